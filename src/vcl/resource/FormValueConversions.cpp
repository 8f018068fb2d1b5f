/*
 * Turns a form value into a colour: an integer is taken as the colour itself, an identifier is
 * looked up in a fixed table without regard to case, and an unknown name raises EReadError.
 */
#include "vcl/resource/FormValueConversions.h"

#include <utility>

#include "vcl/resource/FormErrors.h"

TColor ColorFromFormValue(const TFormValue& value) {
    if (value.Kind == TFormValueKind::Integer) return value.AsInteger();
    static const std::pair<const char*, TColor> names[] = {
        {"clBlack", clBlack}, {"clRed", clRed},     {"clGreen", clGreen}, {"clYellow", clYellow},
        {"clLime", clLime},   {"clWhite", clWhite}, {"clNone", clNone},   {"clCaptionText", clCaptionText},
        {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    };
    // Raises EReadError for a value that is neither an integer nor an identifier, such as a
    // string.
    const std::string& name = value.AsIdentifier();
    for (const auto& [known, color] : names)
        if (SameName(name, known)) return color;
    throw EReadError("couleur inconnue " + Quoted(name));
}
