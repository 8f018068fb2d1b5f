// Property table of TLabel.
#include "vcl/StdCtrls.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/FormValueConversions.h"
#include "vcl/resource/StandardPropertyTables.h"

namespace {

// Any Font.* gives the label a font of its own, starting from the one it showed until then
// (its form's while ParentFont holds), so that the properties not stored keep their look.
template <typename Change>
void registerFontProperty(const char* name, Change change) {
    RegisterPropertyOf<TLabel>("TLabel", name, [change](TLabel& l, const TFormValue& v) {
        TFont font = l.EffectiveFont();
        change(font, v);
        l.SetFont(font);
    });
}

}  // namespace

void RegisterStdCtrlsProperties() {
    RegisterPropertyOf<TLabel>("TLabel", "Caption", [](TLabel& l, const TFormValue& v) { l.SetCaption(v.AsString()); });
    RegisterPropertyOf<TLabel>("TLabel", "AutoSize", [](TLabel& l, const TFormValue& v) { l.SetAutoSize(v.AsBoolean()); });
    RegisterPropertyOf<TLabel>("TLabel", "Alignment", [](TLabel& l, const TFormValue& v) {
        l.Alignment = v.AsEnum<TAlignment>({{"taLeftJustify", TAlignment::taLeftJustify},
                                            {"taRightJustify", TAlignment::taRightJustify},
                                            {"taCenter", TAlignment::taCenter}});
    });
    RegisterPropertyOf<TLabel>("TLabel", "Transparent",
                               [](TLabel& l, const TFormValue& v) { l.SetTransparent(v.AsBoolean()); });
    RegisterPropertyOf<TLabel>("TLabel", "Color", [](TLabel& l, const TFormValue& v) { l.SetColor(ColorFromFormValue(v)); });
    RegisterPropertyOf<TLabel>("TLabel", "ParentColor", [](TLabel& l, const TFormValue& v) { l.ParentColor = v.AsBoolean(); });
    RegisterPropertyOf<TLabel>("TLabel", "ParentFont", [](TLabel& l, const TFormValue& v) { l.ParentFont = v.AsBoolean(); });
    registerFontProperty("Font.Charset", [](TFont&, const TFormValue&) {});
    registerFontProperty("Font.Color", [](TFont& f, const TFormValue& v) { f.Color = ColorFromFormValue(v); });
    registerFontProperty("Font.Height", [](TFont& f, const TFormValue& v) { f.Height = v.AsInteger(); });
    registerFontProperty("Font.Name", [](TFont& f, const TFormValue& v) { f.Name = v.AsString(); });
    registerFontProperty("Font.Style", [](TFont&, const TFormValue& v) { v.AsSet(); });
    // Labels here draw a single line.
    RegisterPropertyOf<TLabel>("TLabel", "WordWrap", [](TLabel&, const TFormValue& v) {
        if (v.AsBoolean()) throw EReadError("WordWrap = True n'est pas pris en charge");
    });
}
