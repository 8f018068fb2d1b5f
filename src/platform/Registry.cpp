#include "platform/Registry.h"

namespace platform {

namespace {

// Registry names compare without regard to case; only ASCII letters are folded, so the result
// never depends on the user's locale.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}

}  // namespace

std::string NormaliseKeyPath(const std::string& key) {
    const auto first = key.find_first_not_of('\\');
    if (first == std::string::npos) return {};
    const auto last = key.find_last_not_of('\\');
    return AsciiLower(key.substr(first, last - first + 1));
}

std::string NormaliseValueName(const std::string& name) {
    return AsciiLower(name);
}

}  // namespace platform
