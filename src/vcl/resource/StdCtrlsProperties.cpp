// Property table of TLabel.
#include "vcl/StdCtrls.h"
#include "vcl/resource/PropertyTable.h"
#include "vcl/resource/StandardPropertyTables.h"

namespace {

// Any Font.* gives the label a font of its own, starting from the one it showed until then
// (its form's while ParentFont holds), so that the properties not stored keep their look.
template <typename V>
auto ownFont(V TFont::*field) {
    return [field](TLabel& label, const V& value) {
        TFont font = label.EffectiveFont();
        font.*field = value;
        label.SetFont(font);
    };
}

// Font.Charset and Font.Style change nothing that is drawn here, but they still give the label
// a font of its own.
template <typename Value>
void ownFontUnchanged(TLabel& label, const Value&) {
    TFont font = label.EffectiveFont();
    label.SetFont(font);
}

// Labels here draw a single line.
void refuseWordWrap(TLabel&, bool wordWrap) {
    if (wordWrap) throw EReadError("WordWrap = True n'est pas pris en charge");
}

}  // namespace

void RegisterStdCtrlsProperties() {
    PropertyTable<TLabel>("TLabel")
        .String("Caption", &TLabel::SetCaption)
        .Boolean("AutoSize", &TLabel::SetAutoSize)
        .Enum("Alignment", &TLabel::Alignment,
              {{"taLeftJustify", TAlignment::taLeftJustify},
               {"taRightJustify", TAlignment::taRightJustify},
               {"taCenter", TAlignment::taCenter}})
        .Boolean("Transparent", &TLabel::SetTransparent)
        .Color("Color", &TLabel::SetColor)
        .Boolean("ParentColor", &TLabel::ParentColor)
        .Boolean("ParentFont", &TLabel::ParentFont)
        .Any("Font.Charset", ownFontUnchanged<TFormValue>)
        .Color("Font.Color", ownFont(&TFont::Color))
        .Integer("Font.Height", ownFont(&TFont::Height))
        .String("Font.Name", ownFont(&TFont::Name))
        .Set("Font.Style", ownFontUnchanged<std::vector<std::string>>)
        .Boolean("WordWrap", refuseWordWrap);
}
