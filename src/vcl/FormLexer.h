// Splits form resource text into tokens. Line breaks are plain blanks to the grammar (a value
// may continue on the next line); each token remembers the line it starts on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TFormTokenKind {
    End,         // end of the text
    Identifier,  // letters, digits, '_' and inner dots: Font.Name
    Integer,     // 12, -11, $1F
    StringPart,  // 'text' with '' for a quote, already decoded
    CharCode,    // #233, as its UTF-8 encoding
    Binary,      // { hex digits }, decoded
    Symbol,      // one of = : [ ] , ( ) < > +
};

struct TFormToken {
    TFormTokenKind Kind = TFormTokenKind::End;
    int Line = 1;
    std::string Text;                 // identifier, decoded string part, or the symbol
    std::int32_t Integer = 0;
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
    void SkipBlanks();
    TFormToken ScanIdentifier();
    TFormToken ScanNumber();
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
