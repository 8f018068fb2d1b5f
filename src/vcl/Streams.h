// Byte streams, and the filers through which a component stores and reads its binary
// properties (data that the form resource carries beyond the plain values).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "vcl/Classes.h"

// A write that the stream could not complete.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

class TStream : public TObject {
public:
    // Copy up to `count` bytes and return how many were moved; a count of zero or less moves
    // nothing.
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;

    virtual std::int64_t Position() const = 0;
    // Any position of zero or more; reading past the end yields nothing.
    virtual void SetPosition(std::int64_t position) = 0;
    virtual std::int64_t Size() const = 0;

    // Exactly `count` bytes or EReadError "Erreur de lecture du flux" (the position then is
    // wherever the short read left it).
    void ReadBuffer(void* buffer, int count);
    // Exactly `count` bytes or EWriteError "Erreur d'écriture du flux".
    void WriteBuffer(const void* buffer, int count);
};

// Little-endian 32-bit integers, as binary payloads store them.
std::int32_t ReadInt32(TStream& stream);
void WriteInt32(TStream& stream, std::int32_t value);
// `count` bytes from the current position. A negative count, or one beyond what the stream
// still holds, raises EReadError before anything is allocated.
std::vector<std::uint8_t> ReadBytes(TStream& stream, std::int64_t count);

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    int Read(void* buffer, int count) override;
    // Writing past the end first fills the gap with zeros.
    int Write(const void* buffer, int count) override;
    std::int64_t Position() const override { return position_; }
    void SetPosition(std::int64_t position) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

    std::uint8_t* Memory() { return bytes_.data(); }
    const std::uint8_t* Memory() const { return bytes_.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    void Clear();

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

using TStreamProc = std::function<void(TStream&)>;

// What a component's DefineProperties talks to: the reader while a form is loaded, the
// writer while its binary properties are stored.
class TFiler : public TObject {
public:
    // `readData` gets a stream holding exactly the stored payload, at its start; `writeData`
    // gets an empty stream to fill. Either may be empty (nothing to read, or to write);
    // `hasData` false means there is nothing to store this time.
    virtual void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                                      bool hasData) = 0;
};

// Hands a component the binary values that its resource entry carries.
class TReader : public TFiler {
public:
    // A value found for the component about to be read; `line` is where the resource holds it.
    void AddBinaryProperty(const std::string& name, std::vector<std::uint8_t> payload, int line = 0);

    // Names match without regard to case; each stored value is handed over once.
    void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                              bool hasData) override;

    struct TPendingProperty {
        std::string Name;
        std::vector<std::uint8_t> Payload;
        int Line = 0;
        bool Claimed = false;
    };
    // The values no DefineBinaryProperty call has claimed, in resource order.
    std::vector<const TPendingProperty*> Unclaimed() const;
    // The value being handed to a reader; still set after that reader raised, so that the
    // error can name it. Null otherwise.
    const TPendingProperty* Current() const { return current_; }

private:
    std::vector<TPendingProperty> pending_;
    const TPendingProperty* current_ = nullptr;
};

// Collects what a component's binary properties would store.
class TWriter : public TFiler {
public:
    // Name -> payload of every binary property the component defines with data.
    std::map<std::string, std::vector<std::uint8_t>> WriteComponentBinaryProperties(TPersistent& component);

    void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                              bool hasData) override;

private:
    std::map<std::string, std::vector<std::uint8_t>>* out_ = nullptr;
};
