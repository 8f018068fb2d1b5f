// Run-time routines the program is written against: number and text conversion, checked
// 32-bit arithmetic, file existence and deletion, and the exception classes with their
// French messages.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Base of every error the program raises; Message() is the text the error report shows, whole:
// a conversion error quotes text read from a file, which a crash may have left with NUL bytes,
// and what() would stop at the first of them.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// The whole text of any error: Message() for the program's own, what() for the others.
std::string ErrorText(const std::exception& error);

// The text with every NUL byte written as the two characters "\0", for a message box or a
// terminal, which would end the text there or show nothing in its place.
std::string WithVisibleNulBytes(const std::string& text);

// "'%s' n'est pas une valeur entière correcte" and other conversion failures.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// "Débordement d'entier": a 32-bit result out of range.
class EIntOverflow : public Exception {
public:
    EIntOverflow();
};

// "Division par zéro": an integer division by zero.
class EDivByZero : public Exception {
public:
    EDivByZero();
};

// Input/output failure of a text-file operation; ErrorCode is the platform's file error code
// (2 not found, 3 bad name, 4 too many files, 5 access refused, 101 disk full, else errno).
class EInOutError : public Exception {
public:
    EInOutError(int errorCode, const std::string& message) : Exception(message), ErrorCode(errorCode) {}
    int ErrorCode;
};

// Registry failures ("Type de données incorrect pour '%s'", "Echec à l'obtention des données pour '%s'").
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// Stream read failures (a short or malformed binary payload).
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// Decimal text of a signed 32-bit integer: "-" before negatives, no leading zeros or blanks.
std::string IntToStr(std::int32_t value);

// Leading spaces (code 32 only), an optional "+" or "-", then decimal digits, or "$" followed by
// hexadecimal digits (a 32-bit pattern: "$FFFFFFFF" is -1), nothing after them, decimal within
// the signed 32-bit range. Anything else raises EConvertError
// "'<text>' n'est pas une valeur entière correcte" naming the whole text, NUL bytes included.
std::int32_t StrToInt(const std::string& text);

// Removes leading and trailing characters of code 32 or less.
std::string Trim(const std::string& text);

// Checked signed 32-bit arithmetic: a result outside the range raises EIntOverflow.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);
std::int32_t CheckedSub(std::int32_t a, std::int32_t b);
std::int32_t CheckedMul(std::int32_t a, std::int32_t b);
std::int32_t CheckedNeg(std::int32_t a);
std::int32_t CheckedDiv(std::int32_t a, std::int32_t b);  // truncates toward zero; b = 0 raises EDivByZero

// True when a regular file (not a directory) of that name exists; the name is resolved
// against the current working directory.
bool FileExists(const std::string& name);

// Removes the file; false when it could not.
bool DeleteFile(const std::string& name);
