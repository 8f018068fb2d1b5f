// Splits form resource text into tokens. Line breaks are plain blanks to the grammar (a value
// may continue on the next line); each token remembers the line it starts on and whether a
// blank separates it from the token before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TFormTokenKind {
    End,         // end of the text
    Identifier,  // letters, digits, '_' and inner dots: Font.Name
    Integer,     // 12, -11, $1F, up to 64 bits
    Float,       // 0.1, -10.0, 1.5E+002, 2.5s (single), 12.34c (currency), 45000d (date)
    StringPart,  // 'text' with '' for a quote, already decoded
    CharCode,    // #233, as its UTF-8 encoding
    Binary,      // { hex digits }, decoded
    Symbol,      // one of = : [ ] , ( ) < > + .
};

// How a floating-point value is stored: the suffix after the number names it.
enum class TFormFloatKind { Extended, Single, Currency, Date };

struct TFormToken {
    TFormToken() = default;
    TFormToken(TFormTokenKind kind, int line) : Kind(kind), Line(line) {}

    TFormTokenKind Kind = TFormTokenKind::End;
    int Line = 1;
    // Nothing (no blank) between this token and the one before: 'a'#13'b' is one string.
    bool Joined = false;
    std::string Text;                 // identifier, decoded string part, symbol, or a float as written
    std::int64_t Integer = 0;
    long double Float = 0;
    TFormFloatKind FloatKind = TFormFloatKind::Extended;
    std::vector<std::uint8_t> Bytes;  // Binary

    bool IsSymbol(char c) const { return Kind == TFormTokenKind::Symbol && Text.size() == 1 && Text[0] == c; }
    bool IsKeyword(const char* word) const;
    // "« = »", "identificateur « end »", "fin du texte"…
    std::string Describe() const;
};

class TFormLexer {
public:
    explicit TFormLexer(const std::string& text);

    const TFormToken& Peek() const { return current_; }
    // Returns the current token and reads the next one.
    TFormToken Take();

private:
    TFormToken Scan();
    TFormToken ScanToken();
    void SkipBlanks();
    // A Ctrl-Z left by old editors ends the text when only blanks follow it.
    bool AtEndOfFileMark() const;
    TFormToken ScanIdentifier();
    TFormToken ScanNumber();
    void ScanFloatRest(TFormToken& t, std::size_t start);
    // "nombre mal formé : « 1.5x »": what was read from `start`, and the character that stopped it.
    [[noreturn]] void RaiseMalformedNumber(std::size_t start) const;
    TFormToken ScanString();
    TFormToken ScanCharCode();
    TFormToken ScanBinary();
    bool AtEnd() const { return pos_ >= text_.size(); }
    unsigned char Ch(std::size_t offset = 0) const;

    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int lastTokenLine_ = 1;  // where the last token ended: the end of the text is reported there
    TFormToken current_;
};

// Appends the UTF-8 encoding of a Unicode code point.
void AppendUtf8(std::string& out, std::uint32_t codePoint);
