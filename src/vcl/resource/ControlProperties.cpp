// Property tables of TComponent, TControl and the form.
#include "vcl/Menus.h"
#include "vcl/resource/PropertyTable.h"
#include "vcl/resource/StandardPropertyTables.h"

void RegisterControlProperties() {
    // A non-visual component's position on the designer's form, without effect here.
    PropertyTable<TComponent>("TComponent").Integer("Left").Integer("Top");

    RegisterClassParent("TControl", "TComponent");
    PropertyTable<TControl>("TControl")
        .Integer("Left", &TControl::SetLeft)
        .Integer("Top", &TControl::SetTop)
        .Integer("Width", &TControl::SetWidth)
        .Integer("Height", &TControl::SetHeight)
        .Boolean("Visible", &TControl::SetVisible)
        .Boolean("Enabled", &TControl::SetEnabled)
        .Enum("Align", &TControl::SetAlign, {{"alNone", TAlign::alNone}, {"alClient", TAlign::alClient}})
        .Reference("PopupMenu", &TControl::PopupMenu)
        .Event("OnClick", &TControl::OnClick)
        .Event("OnMouseMove", &TControl::OnMouseMove)
        // Accepted for compatibility with stored forms, without effect here.
        .Set("Anchors")
        .Any("Cursor")
        .String("Hint")
        .Boolean("ParentShowHint")
        .Boolean("ShowHint");

    // The root object of a resource; a form class without a table of its own uses this one.
    // Visible is kept by the loader: the form is shown once it is complete.
    RegisterClassParent("TForm", "TControl");
    PropertyTable<TCustomForm>("TForm")
        .Integer("ClientWidth", &TCustomForm::SetClientWidth)
        .Integer("ClientHeight", &TCustomForm::SetClientHeight)
        .Color("Color", &TCustomForm::SetColor)
        .String("Caption", &TCustomForm::Caption)
        .Enum("BorderStyle", &TCustomForm::BorderStyle,
              {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}, {"bsSizeable", TBorderStyle::bsSizeable}})
        .Color("Font.Color", Nested(&TCustomForm::Font, &TFont::Color))
        .Integer("Font.Height", Nested(&TCustomForm::Font, &TFont::Height))
        .String("Font.Name", Nested(&TCustomForm::Font, &TFont::Name))
        .Enum("FormStyle", &TCustomForm::FormStyle, {{"fsNormal", TFormStyle::fsNormal}, {"fsStayOnTop", TFormStyle::fsStayOnTop}})
        .Enum("Position", &TCustomForm::Position, {{"poDesigned", TPosition::poDesigned}, {"poDefault", TPosition::poDefault}})
        .Event("OnClose", &TCustomForm::OnClose)
        .Event("OnCreate", &TCustomForm::OnCreate)
        .Event("OnResize", &TCustomForm::OnResize)
        // Accepted for compatibility with stored forms, without effect here.
        .Set("BorderIcons")
        .Boolean("Ctl3D")
        .Any("Font.Charset")
        .Set("Font.Style")
        .Boolean("OldCreateOrder")
        .Integer("PixelsPerInch")
        .Integer("TextHeight");
}
