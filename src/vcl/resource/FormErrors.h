// How the form-resource reader words its faults; the lexer, the parser, the value reads and
// the loader all report through these.
#pragma once

#include <string>

// EReadError "Ressource de fiche, ligne <line> : <what>".
[[noreturn]] void RaiseFormError(int line, const std::string& what);

// « text », the quoting of names in messages.
std::string Quoted(const std::string& text);
