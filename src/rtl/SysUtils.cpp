/*
 * Turns 32-bit integers into text and back, does 32-bit arithmetic that throws where a result does
 * not fit, and answers small questions about text and files. Parsing is a single pass over blanks,
 * sign, base marker and digits, with the sign applied last. Malformed numbers and arithmetic
 * failures surface as exceptions, while the file functions return a plain bool. No state is kept
 * between calls.
 */
#include "rtl/SysUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

EIntOverflow::EIntOverflow() : Exception("Débordement d'entier") {}

EDivByZero::EDivByZero() : Exception("Division par zéro") {}

std::string ErrorText(const std::exception& error) {
    const auto* ours = dynamic_cast<const Exception*>(&error);
    return ours != nullptr ? ours->Message() : std::string(error.what());
}

std::string WithVisibleNulBytes(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (c == '\0')
            shown += "\\0";
        else
            shown += c;
    }
    return shown;
}

std::string IntToStr(std::int32_t value) {
    // Work on the magnitude as unsigned so that INT32_MIN needs no special case.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The longest text, -2147483648, takes 11 characters. Digits are filled in from the end
    // because division yields the lowest first: 120 gives 0, 2, 1.
    char digits[12];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    return std::string(p, end);
}

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void ThrowNotAnInteger(const std::string& text) {
    throw EConvertError("'" + text + "' n'est pas une valeur entière correcte");
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Only spaces: a tab or a control byte before the number is damage, not layout.
    while (i < n && text[i] == ' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    }

    // Rejects empty text, blanks alone and a lone sign or "$"; the digit loops would otherwise run
    // zero times and return 0.
    if (i == n) ThrowNotAnInteger(text);

    std::uint64_t magnitude = 0;
    if (hex) {
        // Hexadecimal text may use all 32 bits: "$FFFFFFFF" is -1.
        for (; i < n; ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0) ThrowNotAnInteger(text);
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
            // Checked after each digit, so the next multiplication starts below 2^32 and 64 bits
            // cannot overflow, however long the text: "$100000000" fails at its ninth digit.
            if (magnitude > 0xFFFFFFFFu) ThrowNotAnInteger(text);
        }
        // A minus negates the pattern modulo 2^32: "-$FFFFFFFF" is 1.
        const std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }

    // The negative side reaches one further: 2147483648 passes only after a minus.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') ThrowNotAnInteger(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) ThrowNotAnInteger(text);
    }
    // Negating in unsigned arithmetic keeps -2147483648 within range.
    const std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string Trim(const std::string& text) {
    // Without the cast, where char is signed, bytes from 128 up, such as those of UTF-8 accents,
    // would be negative and count as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t result;
    if (__builtin_add_overflow(a, b, &result)) throw EIntOverflow();
    return result;
}

std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
    std::int32_t result;
    if (__builtin_sub_overflow(a, b, &result)) throw EIntOverflow();
    return result;
}

std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
    std::int32_t result;
    if (__builtin_mul_overflow(a, b, &result)) throw EIntOverflow();
    return result;
}

// Throws for INT32_MIN alone, since 2147483648 does not fit.
std::int32_t CheckedNeg(std::int32_t a) { return CheckedSub(0, a); }

std::int32_t CheckedDiv(std::int32_t a, std::int32_t b) {
    if (b == 0) throw EDivByZero();
    // The one quotient that does not fit: INT32_MIN / -1.
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1) throw EIntOverflow();
    return a / b;
}

bool FileExists(const std::string& name) {
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts and a dangling one does not.
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// unlink removes a symbolic link itself, not the file it points to.
bool DeleteFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }
