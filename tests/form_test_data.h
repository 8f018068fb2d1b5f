// Builders for the binary data that form resources carry: little-endian integers, BMP files
// made by hand (so the tests control bit depth and layout), and hexadecimal text.
#pragma once

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace formdata {

using Bytes = std::vector<std::uint8_t>;

inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline Bytes le32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}

inline Bytes le16(int v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A bottom-up BMP: file header, 40-byte info header, optional palette, rows padded to 4 bytes.
inline Bytes bmp(int width, int height, int bitsPerPixel, const Bytes& palette, const std::vector<Bytes>& rowsTopDown) {
    Bytes pixels;
    for (auto row = rowsTopDown.rbegin(); row != rowsTopDown.rend(); ++row) {
        Bytes padded = *row;
        while (padded.size() % 4 != 0) padded.push_back(0);
        append(pixels, padded);
    }
    const int offset = 14 + 40 + static_cast<int>(palette.size());
    Bytes out = text("BM");
    append(out, le32(offset + static_cast<int>(pixels.size())));
    append(out, le32(0));
    append(out, le32(offset));
    append(out, le32(40));
    append(out, le32(width));
    append(out, le32(height));
    append(out, le16(1));
    append(out, le16(bitsPerPixel));
    append(out, le32(0));  // uncompressed
    append(out, le32(static_cast<int>(pixels.size())));
    append(out, le32(2835));
    append(out, le32(2835));
    append(out, le32(static_cast<int>(palette.size() / 4)));
    append(out, le32(0));
    append(out, palette);
    append(out, pixels);
    return out;
}

// 16 bits per pixel, each pixel as its x1r5g5b5 value (0x7C00 red, 0x03E0 green, 0x001F blue).
inline Bytes bmp16(int width, int height, const std::vector<std::uint16_t>& pixelsTopDown) {
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) append(row, le16(pixelsTopDown[static_cast<std::size_t>(y * width + x)]));
        rows.push_back(row);
    }
    return bmp(width, height, 16, {}, rows);
}

// 1 bit per pixel, palette black then white; true pixels are white.
inline Bytes bmpMask(int width, int height, const std::vector<bool>& whiteTopDown) {
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y) {
        Bytes row(static_cast<std::size_t>((width + 7) / 8), 0);
        for (int x = 0; x < width; ++x)
            if (whiteTopDown[static_cast<std::size_t>(y * width + x)])
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        rows.push_back(row);
    }
    return bmp(width, height, 1, {0, 0, 0, 0, 255, 255, 255, 0}, rows);
}

// Any image in a format Qt writes ("BMP", "ICO").
inline Bytes encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

// Picture.Data: class name with its length byte, then for a bitmap its size and the file.
inline Bytes pictureData(const std::string& className, const Bytes& file) {
    Bytes out{static_cast<std::uint8_t>(className.size())};
    append(out, text(className));
    if (className == "TBitmap") append(out, le32(static_cast<std::int32_t>(file.size())));
    append(out, file);
    return out;
}

// The image-list stream: "LSIL", count, width, height, then the images and the mask, each
// with its size.
inline Bytes imageListData(int count, int width, int height, const Bytes& images, const Bytes& mask) {
    Bytes out = text("LSIL");
    append(out, le32(count));
    append(out, le32(width));
    append(out, le32(height));
    append(out, le32(static_cast<std::int32_t>(images.size())));
    append(out, images);
    append(out, le32(static_cast<std::int32_t>(mask.size())));
    append(out, mask);
    return out;
}

// "{ 0102... }" over several lines of at most 24 bytes, as resources write binary data.
inline std::string hexBlock(const Bytes& bytes, const std::string& indent = "    ") {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) out += "\n" + indent;
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out + "}";
}

}  // namespace formdata
