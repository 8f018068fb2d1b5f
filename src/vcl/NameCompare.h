// Names in form resources (classes, components, properties, handlers) match without regard to
// the case of their ASCII letters.
#pragma once

#include <algorithm>
#include <string>

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), LowerAscii);
    return name;
}

inline bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}
