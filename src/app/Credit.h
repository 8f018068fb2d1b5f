// The program's credit line: the tray icon's tooltip (at most 63 characters) and the first
// line of the about box.
#pragma once

inline constexpr const char* CreditLignoscope = "Lignoscope, par les auteurs de Lignoscope (2026)";
