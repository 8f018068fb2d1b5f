/*
 * Encodes each image completely before writing the icon's directory, because a directory entry
 * holds the size and position of its image's data. An image becomes a header, the palette, rows of
 * 4-bit colour indices and then rows of mask bits, both sets from bottom to top. One alpha test
 * serves both passes, so the pixels given index 0 for transparency are the same ones whose mask
 * bit is set.
 */
#include "IcoEncode.h"

#include <limits>
#include <stdexcept>

#include "ByteWriter.h"
#include "VgaPalette.h"

namespace artgen {

namespace {

constexpr std::uint32_t kDirSize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Compares squared distances in RGB and ignores alpha. The strict comparison keeps the lowest
// index when two palette colours are equally near.
std::uint8_t nearestIndex(QRgb c) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < 16; ++i) {
        const QRgb p = vga::kPalette[static_cast<std::size_t>(i)];
        const int dr = qRed(c) - qRed(p), dg = qGreen(c) - qGreen(p), db = qBlue(c) - qBlue(p);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

bool transparent(QRgb c) { return qAlpha(c) < 128; }

std::vector<std::uint8_t> encodeImage(const QImage& image) {
    ByteWriter out;
    const int w = image.width(), h = image.height();
    // Both row lengths are rounded up to 4 bytes. A width of 18 takes 9 bytes of colour, stored as
    // 12, and 3 bytes of mask, stored as 4; the loops below must produce the same lengths.
    const std::uint32_t xorRow = ((static_cast<std::uint32_t>(w) * 4u + 31u) / 32u) * 4u;
    const std::uint32_t andRow = ((static_cast<std::uint32_t>(w) + 31u) / 32u) * 4u;
    out.u32(kInfoHeaderSize);
    out.i32(w);
    out.i32(h * 2);  // colour bitmap and mask stacked
    out.u16(1);
    out.u16(4);
    out.u32(0);  // BI_RGB
    out.u32((xorRow + andRow) * static_cast<std::uint32_t>(h));
    out.i32(0);
    out.i32(0);
    out.u32(16);
    out.u32(0);
    // Palette entries are stored as blue, green, red and a zero byte, in the order that the
    // indices from nearestIndex refer to.
    for (QRgb p : vga::kPalette) {
        out.u8(static_cast<std::uint8_t>(qBlue(p)));
        out.u8(static_cast<std::uint8_t>(qGreen(p)));
        out.u8(static_cast<std::uint8_t>(qRed(p)));
        out.u8(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < w; x += 2) {
            // Two pixels share a byte, the left one in the high four bits. With an odd width the
            // last byte has no right pixel, and the check on px fills its place with 0 instead of
            // reading outside the image.
            auto index = [&](int px) -> std::uint8_t {
                if (px >= w) return 0;
                const QRgb c = image.pixel(px, y);
                return transparent(c) ? 0 : nearestIndex(c);
            };
            out.u8(static_cast<std::uint8_t>((index(x) << 4) | index(x + 1)));
        }
        out.padTo4(start);
    }
    // The mask follows the whole colour bitmap. Its bits run from the highest down, and a partly
    // filled last byte is written before the padding.
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        std::uint8_t byte = 0;
        for (int x = 0; x < w; ++x) {
            if (transparent(image.pixel(x, y))) byte = static_cast<std::uint8_t>(byte | (0x80u >> (x % 8)));
            if (x % 8 == 7) {
                out.u8(byte);
                byte = 0;
            }
        }
        if (w % 8 != 0) out.u8(byte);
        out.padTo4(start);
    }
    return out.bytes();
}

}  // namespace

std::vector<std::uint8_t> encodeIco4(const std::vector<QImage>& images) {
    std::vector<std::vector<std::uint8_t>> encoded;
    for (const QImage& image : images) {
        // The directory has one byte for each dimension, where 256 is written as 0 (256 % 256) and
        // smaller sizes as they are. Anything larger would be recorded as a wrong size, so it is
        // refused before any output is built.
        if (image.width() > 256 || image.height() > 256) throw std::invalid_argument("icon image too large");
        encoded.push_back(encodeImage(image));
    }
    ByteWriter out;
    out.u16(0);
    out.u16(1);  // icon
    out.u16(static_cast<std::uint16_t>(images.size()));
    // The first image starts right after the directory. Two images of 32 by 32 take 744 bytes
    // each, so their offsets are 6 + 2 * 16 = 38 and 38 + 744 = 782.
    std::uint32_t offset = kDirSize + kEntrySize * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.u8(static_cast<std::uint8_t>(images[i].width() % 256));
        out.u8(static_cast<std::uint8_t>(images[i].height() % 256));
        out.u8(16);  // colours
        out.u8(0);
        out.u16(1);  // planes
        out.u16(4);  // bits per pixel
        out.u32(static_cast<std::uint32_t>(encoded[i].size()));
        out.u32(offset);
        offset += static_cast<std::uint32_t>(encoded[i].size());
    }
    // The data must follow in the order of the entries, since the offsets were added up in that
    // order.
    for (const auto& image : encoded) out.append(image);
    return out.bytes();
}

}  // namespace artgen
