/*
 * Ties the library's component classes to the names form resources use, and turns a resource's
 * colour value into a TColor. RegisterStandardClasses records each factory and parent class first,
 * then runs the four property-table functions, which live apart from it.
 */
#include "vcl/StandardClasses.h"

#include <utility>

#include "vcl/ExtCtrls.h"
#include "vcl/FormClasses.h"
#include "vcl/Gauges.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

namespace {

// The factory lambda captures nothing: T is fixed when the template is instantiated, and the owner
// arrives only when the component is created.
template <typename T>
void registerClass(const char* name, const char* inheritsFrom) {
    RegisterComponentClass(name, [](TComponent* owner) -> TComponent* { return new T(owner); }, inheritsFrom);
}

}  // namespace

void RegisterStandardClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call returns at once.
    done = true;
    registerClass<TLabel>("TLabel", "TControl");
    registerClass<TShape>("TShape", "TControl");
    registerClass<TImage>("TImage", "TControl");
    registerClass<TGauge>("TGauge", "TControl");
    registerClass<TTimer>("TTimer", "TComponent");
    registerClass<TPopupMenu>("TPopupMenu", "TComponent");
    registerClass<TMenuItem>("TMenuItem", "TComponent");
    registerClass<TImageList>("TImageList", "TComponent");
    RegisterControlProperties();
    RegisterStdCtrlsProperties();
    RegisterExtCtrlsProperties();
    RegisterMenuAndImageListProperties();
}

TColor ColorFromFormValue(const TFormValue& value) {
    // A number becomes the colour as it stands; only identifiers go through the table.
    if (value.Kind == TFormValueKind::Integer) return value.AsInteger();
    static const std::pair<const char*, TColor> names[] = {
        {"clBlack", clBlack}, {"clRed", clRed},     {"clGreen", clGreen}, {"clYellow", clYellow},
        {"clLime", clLime},   {"clWhite", clWhite}, {"clNone", clNone},   {"clCaptionText", clCaptionText},
        {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    };
    const std::string& name = value.AsIdentifier();
    for (const auto& [known, color] : names)
        if (SameName(name, known)) return color;
    throw EReadError("couleur inconnue " + Quoted(name));
}
