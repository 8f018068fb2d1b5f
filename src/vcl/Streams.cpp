/*
 * Moves bytes through streams and runs the exchange between a component's DefineProperties and a
 * filer. On loading, payloads are queued on a TReader, then each DefineBinaryProperty call claims
 * one by name and reads it through a temporary TMemoryStream. On storing, TWriter calls
 * DefineProperties itself and gathers the payloads in a map.
 */
#include "vcl/Streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "rtl/LittleEndian.h"
#include "vcl/NameCompare.h"

// ---- TStream ----

void TStream::ReadBuffer(void* buffer, int count) {
    // The count test comes first because Read returns 0 for a negative count, which would
    // otherwise differ from it and raise.
    if (count > 0 && Read(buffer, count) != count) throw EReadError("Erreur de lecture du flux");
}

void TStream::WriteBuffer(const void* buffer, int count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError("Erreur d'écriture du flux");
}

std::int32_t ReadInt32(TStream& stream) {
    std::uint8_t b[4];
    stream.ReadBuffer(b, 4);
    return static_cast<std::int32_t>(LoadLittleEndian32(b));
}

void WriteInt32(TStream& stream, std::int32_t value) {
    std::uint8_t b[4];
    StoreLittleEndian32(b, static_cast<std::uint32_t>(value));
    stream.WriteBuffer(b, 4);
}

std::vector<std::uint8_t> ReadBytes(TStream& stream, std::int64_t count) {
    // Subtracting avoids the overflow that position plus count could reach. With 10 bytes at
    // position 4, a count of 6 passes and 7 raises; from a position past the end even 0 raises.
    if (count < 0 || count > stream.Size() - stream.Position() || count > std::numeric_limits<int>::max())
        throw EReadError("Erreur de lecture du flux");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    stream.ReadBuffer(bytes.data(), static_cast<int>(count));
    return bytes;
}

// ---- TMemoryStream ----

int TMemoryStream::Read(void* buffer, int count) {
    if (count <= 0 || position_ >= Size()) return 0;
    auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, Size() - position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return static_cast<int>(n);
}

int TMemoryStream::Write(const void* buffer, int count) {
    // A memory stream stays within what an int count can address; a write beyond fails.
    if (count <= 0 || position_ > std::numeric_limits<int>::max() - count) return 0;
    auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
    // With 4 bytes stored and position 6, writing 2 grows the stream to 8 and leaves bytes 4 and 5
    // zero. A write inside the data keeps what follows it.
    if (end > bytes_.size()) bytes_.resize(end, 0);
    std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

void TMemoryStream::SetPosition(std::int64_t position) { position_ = std::max<std::int64_t>(position, 0); }

void TMemoryStream::Clear() {
    bytes_.clear();
    position_ = 0;
}

// ---- TReader ----

void TReader::AddBinaryProperty(const std::string& name, std::vector<std::uint8_t> payload, int line) {
    pending_.push_back({name, std::move(payload), line, false});
}

void TReader::DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc, bool) {
    for (TPendingProperty& p : pending_) {
        if (p.Claimed || !SameName(p.Name, name)) continue;
        // Claimed even when readData is empty: the component knows the name, so Unclaimed does not
        // list it.
        p.Claimed = true;
        if (readData) {
            TMemoryStream stream(p.Payload);
            current_ = &p;
            readData(stream);
            current_ = nullptr;
        }
        return;
    }
}

// The pointers lead into pending_ and hold only until the next AddBinaryProperty, which may move
// the entries.
std::vector<const TReader::TPendingProperty*> TReader::Unclaimed() const {
    std::vector<const TPendingProperty*> out;
    for (const TPendingProperty& p : pending_)
        if (!p.Claimed) out.push_back(&p);
    return out;
}

// ---- TWriter ----

std::map<std::string, std::vector<std::uint8_t>> TWriter::WriteComponentBinaryProperties(TPersistent& component) {
    std::map<std::string, std::vector<std::uint8_t>> out;
    out_ = &out;
    try {
        component.DefineProperties(*this);
    } catch (...) {
        // Without this the writer would keep a pointer to a local map that is gone.
        out_ = nullptr;
        throw;
    }
    out_ = nullptr;
    return out;
}

// A name defined twice keeps the later payload.
void TWriter::DefineBinaryProperty(const std::string& name, TStreamProc, TStreamProc writeData, bool hasData) {
    if (out_ == nullptr || !hasData || !writeData) return;
    TMemoryStream stream;
    writeData(stream);
    (*out_)[name] = stream.Bytes();
}
