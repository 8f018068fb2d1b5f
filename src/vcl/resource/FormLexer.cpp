/*
 * Cuts the text of a form resource into tokens, keeping one scanned ahead. The constructor scans
 * the first; Take hands over the current one and scans the next, so a malformed token raises while
 * the one before it is being taken. Scan skips blanks and ScanToken picks a scanner by the first
 * character. Lines are counted in SkipBlanks, which is enough because binary data is the only
 * token that spans lines, and its scanner calls SkipBlanks too.
 */
#include "vcl/resource/FormLexer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "vcl/NameCompare.h"
#include "vcl/resource/FormErrors.h"

namespace {

// These tests do not depend on the locale. The 0 that Ch returns past the end belongs to none of
// them, so the scanning loops stop there by themselves.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(unsigned char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// After a number: single, currency, date.
bool isFloatSuffix(unsigned char c) { return c == 's' || c == 'S' || c == 'c' || c == 'C' || c == 'd' || c == 'D'; }

// Hexadecimal digit values by character, -1 for anything else: binary data is read a table
// lookup per digit.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::int8_t>(c - 'A' + 10);
    return values;
}();

int hexValue(unsigned char c) { return kHexValues[c]; }

std::string describeChar(unsigned char c) {
    // Other bytes are shown in hexadecimal, as one byte of a UTF-8 sequence is not printable
    // alone: 0xE9 becomes l'octet $E9, 11 characters, which fits buf.
    if (c > ' ' && c < 0x7F) return Quoted(std::string(1, static_cast<char>(c)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "l'octet $%02X", c);
    return buf;
}

}  // namespace

// The caller must pass a valid code point; nothing is checked here. The first byte tells the
// length and each later one carries 6 bits: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The kind is tested too, so a quoted string that spells a keyword does not count as one.
bool TFormToken::IsKeyword(const char* word) const { return Kind == TFormTokenKind::Identifier && SameName(Text, word); }

std::string TFormToken::Describe() const {
    switch (Kind) {
        case TFormTokenKind::End: return "fin du texte";
        case TFormTokenKind::Identifier: return Quoted(Text);
        // Shows the value, not the spelling: $10 is reported as 16.
        case TFormTokenKind::Integer: return "le nombre " + std::to_string(Integer);
        case TFormTokenKind::Float: return "le nombre " + Text;
        case TFormTokenKind::StringPart:
        case TFormTokenKind::CharCode: return "une chaîne";
        case TFormTokenKind::Binary: return "des données binaires";
        case TFormTokenKind::Symbol: return Quoted(Text);
    }
    return "?";
}

TFormLexer::TFormLexer(const std::string& text) : text_(text) {
    // A byte-order mark is not part of the text.
    if (text_.size() >= 3 && Ch(0) == 0xEF && Ch(1) == 0xBB && Ch(2) == 0xBF) pos_ = 3;
    current_ = Scan();
}

// Giving 0 past the end lets callers look ahead without a bounds test. A zero byte in the text
// looks the same, so AtEnd decides where the difference matters.
unsigned char TFormLexer::Ch(std::size_t offset) const {
    return pos_ + offset < text_.size() ? static_cast<unsigned char>(text_[pos_ + offset]) : 0;
}

void TFormLexer::SkipBlanks() {
    while (!AtEnd() && isBlank(Ch())) {
        // Only the line feed counts, so a CR LF pair is one line.
        if (Ch() == '\n') ++line_;
        ++pos_;
    }
}

TFormToken TFormLexer::Take() {
    TFormToken taken = std::move(current_);
    lastTokenLine_ = line_;
    current_ = Scan();
    return taken;
}

void TFormLexer::RaiseMalformedNumber(std::size_t start) const {
    std::string written = text_.substr(start, pos_ - start);
    // Adds the offending character when it is visible ASCII, so 12x is quoted whole; a byte from
    // 0x7F up is left out, as it may be part of a longer character.
    if (Ch() > ' ' && Ch() < 0x7F) written += static_cast<char>(Ch());
    RaiseFormError(line_, "nombre mal formé : " + Quoted(written));
}

bool TFormLexer::AtEndOfFileMark() const {
    // Byte 0x1A ends the text only when nothing but blanks follow. Anywhere else ScanToken reports
    // it as an unexpected character.
    if (Ch() != 0x1A) return false;
    for (std::size_t i = pos_ + 1; i < text_.size(); ++i)
        if (!isBlank(static_cast<unsigned char>(text_[i]))) return false;
    return true;
}

TFormToken TFormLexer::Scan() {
    const std::size_t before = pos_;
    SkipBlanks();
    // True when no blank separates this token from the one before: in 'a'#13 the code is joined,
    // in 'a' #13 it is not.
    const bool joined = pos_ == before;
    TFormToken t = ScanToken();
    t.Joined = joined;
    return t;
}

TFormToken TFormLexer::ScanToken() {
    if (AtEnd() || AtEndOfFileMark()) {
        return TFormToken{TFormTokenKind::End, lastTokenLine_};
    }
    unsigned char c = Ch();
    if (isIdentStart(c)) return ScanIdentifier();
    // A minus belongs to a number only when a digit or $ follows directly; alone it is an
    // unexpected character.
    if (isDigit(c) || c == '$' || (c == '-' && (isDigit(Ch(1)) || Ch(1) == '$'))) return ScanNumber();
    if (c == '\'') return ScanString();
    if (c == '#') return ScanCharCode();
    if (c == '{') return ScanBinary();
    static const std::string symbols = "=:[],()<>+.";
    if (symbols.find(static_cast<char>(c)) != std::string::npos) {
        ++pos_;
        TFormToken symbol{TFormTokenKind::Symbol, line_};
        symbol.Text = std::string(1, static_cast<char>(c));
        return symbol;
    }
    RaiseFormError(line_, "caractère inattendu : " + describeChar(c));
}

TFormToken TFormLexer::ScanIdentifier() {
    TFormToken t{TFormTokenKind::Identifier, line_};
    std::size_t start = pos_;
    for (;;) {
        while (isIdentChar(Ch())) ++pos_;
        // Dotted names (Font.Name); a dot not followed by a name is left to fail on its own.
        if (Ch() == '.' && isIdentStart(Ch(1)))
            ++pos_;
        else
            break;
    }
    t.Text = text_.substr(start, pos_ - start);
    return t;
}

TFormToken TFormLexer::ScanNumber() {
    TFormToken t{TFormTokenKind::Integer, line_};
    const std::size_t start = pos_;
    const bool negative = Ch() == '-';
    if (negative) ++pos_;
    // Overflow is only noted at first, so that the scan reaches the number's end and the message
    // can quote all of it.
    bool tooBig = false;
    if (Ch() == '$') {
        // Up to 8 digits, hexadecimal is a 32-bit pattern as the format's writers mean it
        // ($80000009 is negative, $FFFFFFFF is -1); 9 to 16 digits are a 64-bit pattern.
        // Leading zeros do not count.
        ++pos_;
        if (hexValue(Ch()) < 0) RaiseFormError(line_, "chiffre hexadécimal attendu après « $ »");
        std::uint64_t bits = 0;
        int significant = 0;
        for (int h; (h = hexValue(Ch())) >= 0; ++pos_) {
            // Counts from the first digit that is not zero: $0000000FF has nine digits but two
            // significant ones, and gives 255.
            if (significant > 0 || h != 0) ++significant;
            if (significant > 16)
                tooBig = true;
            else
                bits = bits << 4 | static_cast<std::uint64_t>(h);
        }
        // The 32-bit cast carries the sign into 64 bits. Nine significant digits skip it:
        // $1FFFFFFFF is 8589934591.
        t.Integer = significant <= 8 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))
                                     : static_cast<std::int64_t>(bits);
        if (negative) {
            // The lowest 64-bit value has no positive counterpart. The negation is done in 64
            // bits, so -$80000000 gives 2147483648.
            if (t.Integer == INT64_MIN)
                tooBig = true;
            else
                t.Integer = -t.Integer;
        }
    } else {
        // Magnitudes up to 2^63, the most a negative 64-bit value needs.
        constexpr std::uint64_t limit = std::uint64_t{1} << 63;
        std::uint64_t magnitude = 0;
        for (; isDigit(Ch()); ++pos_) {
            const auto digit = static_cast<std::uint64_t>(Ch() - '0');
            // Tested before multiplying, so magnitude cannot wrap. After 922337203685477580 a
            // digit 8 is accepted, making exactly 2^63, while for 9 the bound drops to
            // 922337203685477579 and the number is too big.
            if (magnitude > (limit - digit) / 10)
                tooBig = true;
            else
                magnitude = magnitude * 10 + digit;
        }
        // A suffix is enough without a dot: 5d is a Float of kind Date. tooBig is dropped on this
        // path, because ScanFloatRest converts the text afresh.
        if (Ch() == '.' || Ch() == 'e' || Ch() == 'E' || isFloatSuffix(Ch())) {
            ScanFloatRest(t, start);
            return t;
        }
        // 2^63 fits only with a minus sign.
        if (!negative && magnitude == limit) tooBig = true;
        // Subtracting in unsigned arithmetic lets 2^63 become the lowest int64 without signed
        // overflow.
        t.Integer = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    }
    if (isIdentChar(Ch()) || Ch() == '.')
        RaiseMalformedNumber(start);
    if (tooBig) RaiseFormError(line_, "nombre hors limites : " + text_.substr(start, pos_ - start));
    return t;
}

// The decimals and exponent of 1.5E+002 and the kind suffix (s, c, d), from where the integer
// digits stop; `start` is where the number began.
void TFormLexer::ScanFloatRest(TFormToken& t, std::size_t start) {
    t.Kind = TFormTokenKind::Float;
    if (Ch() == '.') {
        ++pos_;
        while (isDigit(Ch())) ++pos_;
    }
    if (Ch() == 'e' || Ch() == 'E') {
        ++pos_;
        if (Ch() == '+' || Ch() == '-') ++pos_;
        // A dot may stand without digits after it, but an exponent needs at least one: 1E+ raises.
        if (!isDigit(Ch()))
            RaiseMalformedNumber(start);
        while (isDigit(Ch())) ++pos_;
    }
    // Marks the end before the suffix: for 1.5s, Text keeps 1.5s while the conversion sees 1.5.
    const std::size_t numberEnd = pos_;
    switch (Ch()) {
        case 's': case 'S': t.FloatKind = TFormFloatKind::Single; ++pos_; break;
        case 'c': case 'C': t.FloatKind = TFormFloatKind::Currency; ++pos_; break;
        case 'd': case 'D': t.FloatKind = TFormFloatKind::Date; ++pos_; break;
        default: break;
    }
    if (isIdentChar(Ch()) || Ch() == '.')
        RaiseMalformedNumber(start);
    t.Text = text_.substr(start, pos_ - start);
    // from_chars, not strtold: the user's locale may want a decimal comma.
    const char* first = text_.data() + start;
    const char* last = text_.data() + numberEnd;
    const auto [end, error] = std::from_chars(first, last, t.Float);
    // Refuses values a double cannot hold, such as 1E999, and a conversion that stops before
    // numberEnd.
    if (error != std::errc() || end != last || !std::isfinite(t.Float))
        RaiseFormError(line_, "nombre hors limites : " + t.Text);
}

TFormToken TFormLexer::ScanString() {
    TFormToken t{TFormTokenKind::StringPart, line_};
    ++pos_;  // opening quote
    for (;;) {
        // A string must close on the line where it opens.
        if (AtEnd() || Ch() == '\n' || Ch() == '\r') RaiseFormError(t.Line, "chaîne non terminée");
        if (Ch() == '\'') {
            // Two quotes in a row stand for one: 'l''eau' gives l'eau.
            if (Ch(1) != '\'') break;
            t.Text += '\'';
            pos_ += 2;
            continue;
        }
        t.Text += static_cast<char>(Ch());
        ++pos_;
    }
    ++pos_;  // closing quote
    return t;
}

TFormToken TFormLexer::ScanCharCode() {
    TFormToken t{TFormTokenKind::CharCode, line_};
    ++pos_;  // '#'
    bool hex = Ch() == '$';
    if (hex) ++pos_;
    std::uint32_t code = 0;
    bool any = false, tooBig = false;
    for (;;) {
        int d = hex ? hexValue(Ch()) : (isDigit(Ch()) ? Ch() - '0' : -1);
        if (d < 0) break;
        any = true;
        // Accumulation stops above 0x10FFFF, so the largest value reached is 0x10FFFFF and code
        // cannot wrap however many digits follow; tooBig stays set.
        if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (code > 0x10FFFF) tooBig = true;
        ++pos_;
    }
    // A separate flag is needed because #0 is accepted and leaves the same code as no digits at
    // all.
    if (!any) RaiseFormError(line_, "code de caractère attendu après « # »");
    // 0xD800 to 0xDFFF are surrogate halves, which have no UTF-8 form of their own.
    if (tooBig || (code >= 0xD800 && code <= 0xDFFF))
        RaiseFormError(line_, "code de caractère invalide : #" + std::string(hex ? "$" : "") +
                                  (tooBig ? std::string("…") : std::to_string(code)));
    AppendUtf8(t.Text, code);
    return t;
}

TFormToken TFormLexer::ScanBinary() {
    TFormToken t{TFormTokenKind::Binary, line_};
    ++pos_;  // '{'
    // At most one byte for two characters up to the closing brace: the bytes are written into a
    // buffer of that size (one allocation), cut to what was read at the end.
    const std::size_t close = text_.find('}', pos_);
    // {0A FF} has 5 characters between the braces, so 2 bytes are set aside. Without a closing
    // brace the rest of the text is measured, and the loop raises at its end.
    t.Bytes.resize(((close == std::string::npos ? text_.size() : close) - pos_) / 2);
    std::uint8_t* out = t.Bytes.data();
    // Kept from one run of digits to the next, so a blank or line break may split a pair.
    int pending = -1;  // high nibble waiting for its low one
    for (;;) {
        SkipBlanks();
        if (AtEnd()) RaiseFormError(t.Line, "« } » attendu pour les données binaires, fin du texte trouvée");
        if (Ch() == '}') break;
        // A run of digits is read straight from the text: a skin picture is a hundred thousand
        // of them, and start-up waits for it.
        // Locals, not members, so that the loop keeps them in registers.
        const auto* const data = reinterpret_cast<const unsigned char*>(text_.data());
        const unsigned char* p = data + pos_;
        const unsigned char* const end = data + text_.size();
        const unsigned char* const runStart = p;
        for (int h; p < end && (h = kHexValues[*p]) >= 0; ++p) {
            if (pending < 0) {
                pending = h;
            } else {
                *out++ = static_cast<std::uint8_t>(pending << 4 | h);
                pending = -1;
            }
        }
        pos_ = static_cast<std::size_t>(p - data);
        // Blanks, the end and the brace were dealt with above, so an empty run means a character
        // that is not a hexadecimal digit.
        if (p == runStart) RaiseFormError(line_, "chiffre hexadécimal attendu, " + describeChar(Ch()) + " trouvé");
    }
    // {ABC} leaves C waiting and raises.
    if (pending >= 0) RaiseFormError(line_, "nombre impair de chiffres hexadécimaux");
    t.Bytes.resize(static_cast<std::size_t>(out - t.Bytes.data()));
    ++pos_;  // '}'
    return t;
}
