/*
 * Builds each bitmap in memory as headers, then masks or a palette where the format has them, then
 * rows from the bottom of the image to the top. The headers come first and already state the size
 * of the pixel data, worked out from width, height and depth, so every row loop must write exactly
 * the number of bytes rowBytes gives. The padding at the end of each row is what keeps the two in
 * step.
 */
#include "BmpEncode.h"

#include "ByteWriter.h"

namespace artgen {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes, of which 15 hold pixels.
std::uint32_t rowBytes(int width, int bitsPerPixel) {
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31u) / 32u) * 4u;
}

// BITMAPFILEHEADER and BITMAPINFOHEADER; `extra` is what lies between them and the pixels
// (bit-field masks or the palette).
void writeHeaders(ByteWriter& out, const QImage& image, int bitsPerPixel, std::uint32_t compression,
                  std::uint32_t extra, std::uint32_t paletteEntries) {
    const std::uint32_t imageSize = rowBytes(image.width(), bitsPerPixel) * static_cast<std::uint32_t>(image.height());
    // For the 565 format, 14 + 40 + 12 puts the pixels at byte 66. A caller must write exactly
    // `extra` bytes before its first row, or this offset points to the wrong place.
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + extra;
    out.text("BM");
    out.u32(offset + imageSize);
    out.u16(0);
    out.u16(0);
    out.u32(offset);
    out.u32(kInfoHeaderSize);
    out.i32(image.width());
    out.i32(image.height());  // positive: bottom-up
    out.u16(1);
    out.u16(static_cast<std::uint16_t>(bitsPerPixel));
    out.u32(compression);
    out.u32(imageSize);
    out.i32(0);
    out.i32(0);
    out.u32(paletteEntries);
    out.u32(0);
}

}  // namespace

std::vector<std::uint8_t> encodeBmp24(const QImage& image) {
    ByteWriter out;
    writeHeaders(out, image, 24, kBiRgb, 0, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        // Padding is counted from the row's start, not from the file's: the headers take 54 bytes,
        // which is not a multiple of 4.
        const std::size_t start = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out.u8(static_cast<std::uint8_t>(qBlue(c)));
            out.u8(static_cast<std::uint8_t>(qGreen(c)));
            out.u8(static_cast<std::uint8_t>(qRed(c)));
        }
        out.padTo4(start);
    }
    return out.bytes();
}

std::vector<std::uint8_t> encodeBmp565(const QImage& image) {
    ByteWriter out;
    writeHeaders(out, image, 16, kBiBitfields, 12, 0);
    // The 12 extra bytes announced to writeHeaders: the red, green and blue masks, matching the
    // shifts used below.
    out.u32(0xF800u);
    out.u32(0x07E0u);
    out.u32(0x001Fu);
    for (int y = image.height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Adding 127 before the division rounds to the nearest level instead of down: a red of
            // 128 gives 4095 / 255 = 16, and 255 gives 31.
            const auto r = static_cast<std::uint16_t>((qRed(c) * 31 + 127) / 255);
            const auto g = static_cast<std::uint16_t>((qGreen(c) * 63 + 127) / 255);
            const auto b = static_cast<std::uint16_t>((qBlue(c) * 31 + 127) / 255);
            out.u16(static_cast<std::uint16_t>((r << 11) | (g << 5) | b));
        }
        out.padTo4(start);
    }
    return out.bytes();
}

std::vector<std::uint8_t> encodeMaskBmp(const QImage& image) {
    ByteWriter out;
    writeHeaders(out, image, 1, kBiRgb, 8, 2);
    out.u32(0x00000000u);  // index 0: black, opaque
    out.u32(0x00FFFFFFu);  // index 1: white, transparent
    for (int y = image.height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        std::uint8_t byte = 0;
        for (int x = 0; x < image.width(); ++x) {
            // The leftmost pixel is the highest bit: x = 0 sets 0x80 in the first byte, x = 9 sets
            // 0x40 in the second.
            if (qAlpha(image.pixel(x, y)) < 128) byte = static_cast<std::uint8_t>(byte | (0x80u >> (x % 8)));
            if (x % 8 == 7) {
                out.u8(byte);
                byte = 0;
            }
        }
        // Writes out a last byte that is only partly filled. A width of 10 leaves two pixels in
        // it, and padTo4 then adds two zero bytes.
        if (image.width() % 8 != 0) out.u8(byte);
        out.padTo4(start);
    }
    return out.bytes();
}

}  // namespace artgen
