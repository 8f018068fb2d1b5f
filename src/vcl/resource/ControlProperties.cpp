// Property tables of TComponent, TControl and the form.
#include "vcl/Menus.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/FormValueConversions.h"
#include "vcl/resource/StandardPropertyTables.h"

namespace {
// Accepted for compatibility with stored forms, without effect here.
void acceptInteger(TComponent&, const TFormValue& v) { v.AsInteger(); }
void acceptBoolean(TComponent&, const TFormValue& v) { v.AsBoolean(); }
void acceptSet(TComponent&, const TFormValue& v) { v.AsSet(); }
void acceptString(TComponent&, const TFormValue& v) { v.AsString(); }
void acceptAnything(TComponent&, const TFormValue&) {}
}  // namespace

void RegisterControlProperties() {
    // A non-visual component's position on the designer's form.
    RegisterProperty("TComponent", "Left", acceptInteger);
    RegisterProperty("TComponent", "Top", acceptInteger);

    RegisterClassParent("TControl", "TComponent");
    RegisterPropertyOf<TControl>("TControl", "Left", [](TControl& c, const TFormValue& v) { c.SetLeft(v.AsInteger()); });
    RegisterPropertyOf<TControl>("TControl", "Top", [](TControl& c, const TFormValue& v) { c.SetTop(v.AsInteger()); });
    RegisterPropertyOf<TControl>("TControl", "Width", [](TControl& c, const TFormValue& v) { c.SetWidth(v.AsInteger()); });
    RegisterPropertyOf<TControl>("TControl", "Height",
                                 [](TControl& c, const TFormValue& v) { c.SetHeight(v.AsInteger()); });
    RegisterPropertyOf<TControl>("TControl", "Visible",
                                 [](TControl& c, const TFormValue& v) { c.SetVisible(v.AsBoolean()); });
    RegisterPropertyOf<TControl>("TControl", "Enabled",
                                 [](TControl& c, const TFormValue& v) { c.SetEnabled(v.AsBoolean()); });
    RegisterPropertyOf<TControl>("TControl", "Align", [](TControl& c, const TFormValue& v) {
        c.SetAlign(v.AsEnum<TAlign>({{"alNone", TAlign::alNone}, {"alClient", TAlign::alClient}}));
    });
    RegisterReferenceOf<TControl, TPopupMenu>("TControl", "PopupMenu",
                                              [](TControl& c, TPopupMenu* menu) { c.PopupMenu = menu; });
    RegisterEventOf<TControl, TNotifyEvent>("TControl", "OnClick",
                                            [](TControl& c, const TNotifyEvent& e) { c.OnClick = e; });
    RegisterEventOf<TControl, TMouseMoveEvent>("TControl", "OnMouseMove",
                                               [](TControl& c, const TMouseMoveEvent& e) { c.OnMouseMove = e; });
    RegisterProperty("TControl", "Anchors", acceptSet);
    RegisterProperty("TControl", "Cursor", acceptAnything);
    RegisterProperty("TControl", "Hint", acceptString);
    RegisterProperty("TControl", "ParentShowHint", acceptBoolean);
    RegisterProperty("TControl", "ShowHint", acceptBoolean);

    // The root object of a resource; a form class without a table of its own uses this one.
    // Visible is kept by the loader: the form is shown once it is complete.
    RegisterClassParent("TForm", "TControl");
    RegisterPropertyOf<TCustomForm>("TForm", "ClientWidth",
                                    [](TCustomForm& f, const TFormValue& v) { f.SetClientWidth(v.AsInteger()); });
    RegisterPropertyOf<TCustomForm>("TForm", "ClientHeight",
                                    [](TCustomForm& f, const TFormValue& v) { f.SetClientHeight(v.AsInteger()); });
    RegisterPropertyOf<TCustomForm>("TForm", "Color",
                                    [](TCustomForm& f, const TFormValue& v) { f.SetColor(ColorFromFormValue(v)); });
    RegisterPropertyOf<TCustomForm>("TForm", "Caption",
                                    [](TCustomForm& f, const TFormValue& v) { f.Caption = v.AsString(); });
    RegisterPropertyOf<TCustomForm>("TForm", "BorderStyle", [](TCustomForm& f, const TFormValue& v) {
        f.BorderStyle = v.AsEnum<TBorderStyle>({{"bsNone", TBorderStyle::bsNone},
                                                {"bsSingle", TBorderStyle::bsSingle},
                                                {"bsSizeable", TBorderStyle::bsSizeable}});
    });
    RegisterProperty("TForm", "BorderIcons", acceptSet);
    RegisterProperty("TForm", "Ctl3D", acceptBoolean);
    RegisterProperty("TForm", "Font.Charset", acceptAnything);
    RegisterPropertyOf<TCustomForm>("TForm", "Font.Color",
                                    [](TCustomForm& f, const TFormValue& v) { f.Font.Color = ColorFromFormValue(v); });
    RegisterPropertyOf<TCustomForm>("TForm", "Font.Height",
                                    [](TCustomForm& f, const TFormValue& v) { f.Font.Height = v.AsInteger(); });
    RegisterPropertyOf<TCustomForm>("TForm", "Font.Name",
                                    [](TCustomForm& f, const TFormValue& v) { f.Font.Name = v.AsString(); });
    RegisterProperty("TForm", "Font.Style", acceptSet);
    RegisterPropertyOf<TCustomForm>("TForm", "FormStyle", [](TCustomForm& f, const TFormValue& v) {
        f.FormStyle = v.AsEnum<TFormStyle>({{"fsNormal", TFormStyle::fsNormal}, {"fsStayOnTop", TFormStyle::fsStayOnTop}});
    });
    RegisterProperty("TForm", "OldCreateOrder", acceptBoolean);
    RegisterPropertyOf<TCustomForm>("TForm", "Position", [](TCustomForm& f, const TFormValue& v) {
        f.Position = v.AsEnum<TPosition>({{"poDesigned", TPosition::poDesigned}, {"poDefault", TPosition::poDefault}});
    });
    RegisterProperty("TForm", "PixelsPerInch", acceptInteger);
    RegisterProperty("TForm", "TextHeight", acceptInteger);
    RegisterEventOf<TCustomForm, TCloseEvent>("TForm", "OnClose",
                                              [](TCustomForm& f, const TCloseEvent& e) { f.OnClose = e; });
    RegisterEventOf<TCustomForm, TNotifyEvent>("TForm", "OnCreate",
                                               [](TCustomForm& f, const TNotifyEvent& e) { f.OnCreate = e; });
    RegisterEventOf<TCustomForm, TNotifyEvent>("TForm", "OnResize",
                                               [](TCustomForm& f, const TNotifyEvent& e) { f.OnResize = e; });
}
