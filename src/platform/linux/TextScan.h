// Allocation-free scanning of the short text records that procfs and sysfs hand out: split a
// line into whitespace-separated fields, read a hexadecimal or decimal number. No locale is
// involved, so the result is the same whatever the user's settings.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform::textscan {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Splits `line` into at most `capacity` fields; returns how many were found. Text past the
// last field that fits is ignored.
inline std::size_t SplitFields(std::string_view line, std::string_view* fields, std::size_t capacity) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (count < capacity) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos == line.size()) break;
        const std::size_t start = pos;
        while (pos < line.size() && !IsBlank(line[pos])) ++pos;
        fields[count++] = line.substr(start, pos - start);
    }
    return count;
}

inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The whole of `text` (surrounding blanks allowed) as a number in `base`; nullopt when it is
// empty, holds anything else, or does not fit T.
template <typename T>
std::optional<T> ParseNumber(std::string_view text, int base) {
    text = TrimBlanks(text);
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace platform::textscan
