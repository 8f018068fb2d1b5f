/*
 * Words the form reader's errors in French and raises them as EReadError.
 */
#include "vcl/resource/FormErrors.h"

#include "rtl/SysUtils.h"

std::string Quoted(const std::string& text) { return "« " + text + " »"; }

void RaiseFormError(int line, const std::string& what) {
    throw EReadError("Ressource de fiche, ligne " + std::to_string(line) + " : " + what);
}
