// The committed pictures: the skin bitmap read byte by byte against the window region, the tray
// animation's image-list stream, the application icon and its theme icons.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../tools/artgen/SkinRegion.h"
#include "app/IconSizes.h"
#include "platform/qt/TrayIconSizes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// resources/art beside tests/, found from the fixtures directory by name alone (it need not exist).
const std::string kArt =
    (std::filesystem::path(LIGNOSCOPE_FIXTURES).parent_path().parent_path() / "resources" / "art").string() + "/";

Bytes ReadArt(const std::string& name) {
    std::ifstream in(kArt + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The committed picture NAME-SIZE.png.
QImage ArtPng(const std::string& name, int size) {
    return QImage(QString::fromStdString(kArt + name + "-" + std::to_string(size) + ".png"))
        .convertToFormat(QImage::Format_ARGB32);
}

std::uint32_t U16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
std::int32_t I32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

// The fields of a BMP file's two headers that the pictures depend on.
struct BmpHeader {
    std::uint32_t fileSize, pixelOffset, infoSize;
    std::int32_t width, height;
    std::uint32_t planes, bitCount, compression;
};

BmpHeader ParseBmpHeader(const Bytes& b) {
    EXPECT_EQ(b.at(0), 'B');
    EXPECT_EQ(b.at(1), 'M');
    return {U32(b, 2), U32(b, 10), U32(b, 14), I32(b, 18), I32(b, 22), U16(b, 26), U16(b, 28), U32(b, 30)};
}

struct Rgb {
    int r, g, b;
    bool black() const { return r == 0 && g == 0 && b == 0; }
    bool whiteish() const { return r >= 230 && g >= 230 && b >= 230; }
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    bool operator==(const Rgb&) const = default;
};

// The skin bitmap, decoded by hand from its bottom-up, 4-byte-padded 24-bit rows.
class Skin {
public:
    explicit Skin(Bytes bytes) : bytes_(std::move(bytes)), header_(ParseBmpHeader(bytes_)) {}
    const BmpHeader& header() const { return header_; }
    Rgb at(int x, int y) const {
        const std::size_t stride = (static_cast<std::size_t>(header_.width) * 3 + 3) / 4 * 4;
        const std::size_t at = header_.pixelOffset + stride * static_cast<std::size_t>(header_.height - 1 - y) +
                               static_cast<std::size_t>(x) * 3;
        return {bytes_.at(at + 2), bytes_.at(at + 1), bytes_.at(at)};
    }

private:
    Bytes bytes_;
    BmpHeader header_;
};

// The region's extent in one row, [left, right), if the row has one.
std::optional<skin::Rect> RowSpan(int row) {
    for (const skin::Rect& r : skin::kRegionRects)
        if (row >= r.top && row < r.bottom) return r;
    return std::nullopt;
}

class SkinArtTest : public ::testing::Test {
protected:
    Skin skin{ReadArt("skin.bmp")};
};

TEST(SkinRegionTable, RectanglesRunTopToBottomAndFillTheirBounds) {
    int nextTop = skin::kRegionBounds.top;
    int left = skin::kRegionBounds.right, right = skin::kRegionBounds.left;
    for (const skin::Rect& r : skin::kRegionRects) {
        EXPECT_EQ(r.top, nextTop);
        EXPECT_LT(r.top, r.bottom);
        EXPECT_LT(r.left, r.right);
        nextTop = r.bottom;
        left = std::min(left, r.left);
        right = std::max(right, r.right);
    }
    EXPECT_EQ(nextTop, skin::kRegionBounds.bottom);
    EXPECT_EQ(left, skin::kRegionBounds.left);
    EXPECT_EQ(right, skin::kRegionBounds.right);
}

TEST_F(SkinArtTest, IsAnUncompressedBottomUp24BitBitmapOfTheSkinSize) {
    const BmpHeader& h = skin.header();
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, skin::kPictureWidth);
    EXPECT_EQ(h.height, skin::kPictureHeight);  // positive: bottom-up
    EXPECT_EQ(h.planes, 1u);
    EXPECT_EQ(h.bitCount, 24u);
    EXPECT_EQ(h.compression, 0u);  // BI_RGB
    EXPECT_EQ(h.pixelOffset, 54u);
    EXPECT_EQ(h.fileSize, 54u + 796u * 91u);
    EXPECT_EQ(ReadArt("skin.bmp").size(), h.fileSize);
    EXPECT_EQ(QImage(QString::fromStdString(kArt + "skin.bmp")).size(), QSize(265, 91));
}

// Every row is drawn exactly from one column left of the region to the region's last column,
// without a black pixel in between, and the transparent colour (the bottom-left pixel) is black.
TEST_F(SkinArtTest, EachRowCoversItsRegionSpanPlusOneColumnOnTheLeft) {
    EXPECT_TRUE(skin.at(0, skin::kPictureHeight - 1).black());
    for (int y = 0; y < skin::kPictureHeight; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        const std::optional<skin::Rect> span = RowSpan(y);
        ASSERT_EQ(span.has_value(), y < skin::kRegionBounds.bottom);
        int firstDrawn = -1, lastDrawn = -1, blackInside = 0;
        for (int x = 0; x < skin::kPictureWidth; ++x) {
            const bool inside = span && x >= span->left - 1 && x < span->right;
            if (skin.at(x, y).black()) {
                if (inside) ++blackInside;
                continue;
            }
            if (firstDrawn < 0) firstDrawn = x;
            lastDrawn = x;
        }
        EXPECT_EQ(blackInside, 0);
        if (span) {
            EXPECT_EQ(firstDrawn, span->left - 1);
            EXPECT_EQ(lastDrawn, span->right - 1);
        } else {
            EXPECT_EQ(firstDrawn, -1);
        }
    }
}

TEST_F(SkinArtTest, TabHasAFlatDarkBedForTheGauge) {
    const Rgb bed = skin.at(179, 1);
    EXPECT_LT(bed.luma(), 40);
    for (int y = 1; y <= 10; ++y)
        for (int x = 179; x <= 241; ++x) ASSERT_EQ(skin.at(x, y), bed) << x << "," << y;
    // The frame around it is lighter, so the bed reads as a slot.
    for (auto [x, y] : {std::pair{200, 0}, std::pair{200, 11}, std::pair{176, 5}})
        EXPECT_GT(skin.at(x, y).luma(), bed.luma() + 60) << x << "," << y;
}

TEST_F(SkinArtTest, TextRowsOfThePanelStayDarkForWhiteText) {
    for (int y = 16; y <= 44; ++y) {
        const std::optional<skin::Rect> span = RowSpan(y);
        ASSERT_TRUE(span);
        // Away from the rim: the text never comes closer than this to the panel's sides.
        for (int x = span->left + 6; x < span->right - 6; ++x)
            ASSERT_LT(skin.at(x, y).luma(), 90) << x << "," << y;
    }
}

TEST_F(SkinArtTest, ArrowIsWhiteAndStaysInItsBox) {
    // Shaft top, shaft, head's shoulders and the body of the head.
    for (auto [x, y] : {std::pair{44, 57}, std::pair{45, 57}, std::pair{44, 63}, std::pair{45, 68}, std::pair{43, 70},
                        std::pair{46, 70}, std::pair{44, 75}, std::pair{45, 75}})
        EXPECT_TRUE(skin.at(x, y).whiteish()) << x << "," << y;
    for (int y = 48; y < skin::kRegionBounds.bottom; ++y)
        for (int x = 0; x < skin::kPictureWidth; ++x) {
            const bool inBox = x >= 42 && x <= 47 && y >= 57 && y <= 79;
            if (!inBox) {
                ASSERT_FALSE(skin.at(x, y).whiteish()) << x << "," << y;
            }
        }
}

// ---- tray animation -------------------------------------------------------------------------

struct ImageList {
    std::int32_t count = 0, width = 0, height = 0;
    Bytes colour, mask;
};

ImageList ParseImageList(const Bytes& b) {
    ImageList list;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "LSIL");
    list.count = I32(b, 4);
    list.width = I32(b, 8);
    list.height = I32(b, 12);
    const std::size_t colourSize = U32(b, 16);
    list.colour.assign(b.begin() + 20, b.begin() + 20 + static_cast<std::ptrdiff_t>(colourSize));
    const std::size_t maskAt = 20 + colourSize;
    const std::size_t maskSize = U32(b, maskAt);
    list.mask.assign(b.begin() + static_cast<std::ptrdiff_t>(maskAt + 4),
                     b.begin() + static_cast<std::ptrdiff_t>(maskAt + 4 + maskSize));
    EXPECT_EQ(maskAt + 4 + maskSize, b.size()) << "trailing bytes";
    return list;
}

TEST(TrayArt, ImageListHoldsThreeMaskedFramesOf16Pixels) {
    const Bytes bytes = ReadArt("imagelist.bin");
    ASSERT_GT(bytes.size(), 24u);
    const ImageList list = ParseImageList(bytes);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.width, 16);
    EXPECT_EQ(list.height, 16);

    const BmpHeader colourHeader = ParseBmpHeader(list.colour);
    EXPECT_EQ(colourHeader.bitCount, 16u);
    EXPECT_EQ(colourHeader.fileSize, list.colour.size());
    const BmpHeader maskHeader = ParseBmpHeader(list.mask);
    EXPECT_EQ(maskHeader.bitCount, 1u);
    EXPECT_EQ(maskHeader.fileSize, list.mask.size());

    const QImage colour = QImage::fromData(list.colour.data(), static_cast<int>(list.colour.size()), "BMP");
    const QImage mask = QImage::fromData(list.mask.data(), static_cast<int>(list.mask.size()), "BMP");
    ASSERT_EQ(colour.size(), QSize(48, 16));
    ASSERT_EQ(mask.size(), QSize(48, 16));
    auto transparent = [&](int x, int y) { return qGray(mask.pixel(x, y)) >= 128; };
    std::vector<QImage> frames;
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const int x0 = 16 * f;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 0}, std::pair{0, 15}, std::pair{15, 15}})
            EXPECT_TRUE(transparent(x0 + x, y)) << x << "," << y;
        EXPECT_FALSE(transparent(x0 + 7, 8));
        EXPECT_FALSE(transparent(x0 + 14, 14)) << "the shadow's corner";
        frames.push_back(colour.copy(x0, 0, 16, 16));
    }
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_NE(frames[0], frames[2]);
}

QImage TrayPng(int frame, int size) { return ArtPng("tray" + std::to_string(frame), size); }

// The frames at 16 pixels are the image list's: transparent exactly where its mask is, and of
// the same colour elsewhere, within the list's 16-bit colour steps.
TEST(TrayArt, SixteenPixelPngsAreTheImageListFrames) {
    const ImageList list = ParseImageList(ReadArt("imagelist.bin"));
    const QImage colour = QImage::fromData(list.colour.data(), static_cast<int>(list.colour.size()), "BMP");
    const QImage mask = QImage::fromData(list.mask.data(), static_cast<int>(list.mask.size()), "BMP");
    ASSERT_EQ(colour.size(), QSize(48, 16));
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    };
    for (int f = 0; f < 3; ++f) {
        const QImage png = TrayPng(f, 16);
        ASSERT_EQ(png.size(), QSize(16, 16)) << f;
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool transparent = qGray(mask.pixel(16 * f + x, y)) >= 128;
                if (transparent != (qAlpha(png.pixel(x, y)) == 0))
                    ++wrong;
                else if (!transparent && !near(png.pixel(x, y), colour.pixel(16 * f + x, y)))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "frame " << f;
    }
}

// At every size panels draw, each frame is drawn at that size: opaque or transparent pixels in
// the 16-pixel frame's colours only (a scaled or smoothed picture has blends), the card filling
// the square as at 16 pixels (its transparent margin one pixel in sixteen), with lines no
// thicker than one pixel in sixteen, and no size a smaller one blown up.
TEST(TrayArt, FramesAreDrawnAtEachPanelSize) {
    for (int f = 0; f < 3; ++f) {
        const QImage small = TrayPng(f, 16);
        std::set<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (qAlpha(small.pixel(x, y)) != 0) colours.insert(small.pixel(x, y));
        for (int size : {22, 24, 32, 48, 64}) {
            SCOPED_TRACE("frame " + std::to_string(f) + " at " + std::to_string(size));
            const QImage png = TrayPng(f, size);
            ASSERT_EQ(png.size(), QSize(size, size));
            int stray = 0, left = size, right = -1, top = size, bottom = -1;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb c = png.pixel(x, y);
                    if (qAlpha(c) == 0) continue;
                    if (qAlpha(c) != 255 || !colours.count(c)) ++stray;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            EXPECT_EQ(stray, 0);
            // At 16 pixels the card and its shadow span columns 0-14 and rows 1-14.
            EXPECT_EQ(left, 0);
            EXPECT_NEAR(right + 1, size * 15 / 16.0, 1.0);
            EXPECT_NEAR(top, size / 16.0, 1.0);
            EXPECT_NEAR(bottom + 1, size * 15 / 16.0, 1.0);
            // The card's outline, along the middle row from the left edge.
            const QRgb outline = png.pixel(0, size / 2);
            int width = 0;
            while (width < size && png.pixel(width, size / 2) == outline) ++width;
            EXPECT_GE(width, 1);
            EXPECT_LE(width, size / 16);
        }
        for (int a : {16, 22, 24, 32, 48, 64})
            for (int b : {16, 22, 24, 32, 48, 64})
                if (a < b) {
                    EXPECT_NE(TrayPng(f, a).scaled(b, b), TrayPng(f, b)) << f << ": " << a << " scaled to " << b;
                }
    }
    for (int size : {16, 22, 24, 32, 48, 64}) {
        EXPECT_NE(TrayPng(0, size), TrayPng(1, size)) << size;
        EXPECT_NE(TrayPng(1, size), TrayPng(2, size)) << size;
        EXPECT_NE(TrayPng(0, size), TrayPng(2, size)) << size;
    }
}

// The program carries each frame and its icon at every size they are drawn at, smallest first,
// byte for byte the committed files, which the tray reads as the pictures drawn; nothing for a
// frame it does not have.
TEST(TrayArt, TheProgramCarriesEachPictureAtEverySize) {
    struct Case {
        std::string Name;
        std::vector<std::string_view> Carried;
    };
    for (const Case& c : {Case{"tray0", TrayFrameSizeFiles(0)}, Case{"tray1", TrayFrameSizeFiles(1)},
                          Case{"tray2", TrayFrameSizeFiles(2)}, Case{"lignoscope", AppIconSizeFiles()}}) {
        const std::vector<int> sizes{16, 22, 24, 32, 48, 64};
        ASSERT_EQ(c.Carried.size(), sizes.size()) << c.Name;
        const std::vector<QImage> pictures = platform::PicturesFromFiles(c.Carried);
        ASSERT_EQ(pictures.size(), sizes.size()) << c.Name;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::string file = c.Name + "-" + std::to_string(sizes[i]) + ".png";
            EXPECT_TRUE(Bytes(c.Carried[i].begin(), c.Carried[i].end()) == ReadArt(file)) << file;
            EXPECT_EQ(pictures[i], ArtPng(c.Name, sizes[i])) << file;
        }
    }
    EXPECT_TRUE(TrayFrameSizeFiles(3).empty());
    EXPECT_EQ(TrayFrameThemeName(2), "io.github.lignoscope.Lignoscope-tray2");
    EXPECT_EQ(AppIconThemeName(), "io.github.lignoscope.Lignoscope");
}

// ---- application icon -----------------------------------------------------------------------

TEST(AppIconArt, IcoHoldsA32AndA16ImageOf16Colours) {
    const Bytes b = ReadArt("mainicon.ico");
    ASSERT_GE(b.size(), 6u + 2 * 16u);
    EXPECT_EQ(U16(b, 0), 0u);
    EXPECT_EQ(U16(b, 2), 1u);  // icon
    ASSERT_EQ(U16(b, 4), 2u);
    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        const int size = sizes[i];
        EXPECT_EQ(b.at(entry), size);
        EXPECT_EQ(b.at(entry + 1), size);
        EXPECT_EQ(b.at(entry + 2), 16);     // colours
        EXPECT_EQ(U16(b, entry + 6), 4u);  // bits per pixel
        const std::size_t length = U32(b, entry + 8), at = U32(b, entry + 12);
        ASSERT_LE(at + length, b.size());
        // BITMAPINFOHEADER, height doubled for the AND mask, then 16 palette entries, the 4-bit
        // colour rows and the 1-bit mask rows, each padded to 4 bytes.
        EXPECT_EQ(U32(b, at), 40u);
        EXPECT_EQ(I32(b, at + 4), size);
        EXPECT_EQ(I32(b, at + 8), 2 * size);
        EXPECT_EQ(U16(b, at + 14), 4u);
        EXPECT_EQ(U32(b, at + 16), 0u);
        const std::size_t xorRow = (size * 4 + 31) / 32 * 4, andRow = (size + 31) / 32 * 4;
        EXPECT_EQ(length, 40 + 16 * 4 + (xorRow + andRow) * size);
        // The standard palette: index 9 red, stored blue, green, red, 0.
        EXPECT_EQ(U32(b, at + 40 + 9 * 4), 0x00FF0000u);
        EXPECT_EQ(U32(b, at + 40 + 4 * 4), 0x00000080u);  // index 4: dark blue
        // The top-left pixel is transparent: mask bit 1 on the top row (stored last).
        const std::size_t andTopRow = at + 40 + 64 + xorRow * size + andRow * (size - 1);
        EXPECT_TRUE(b.at(andTopRow) & 0x80);
    }

    QImageReader reader(QString::fromStdString(kArt + "mainicon.ico"));
    EXPECT_EQ(reader.imageCount(), 2);
    const QImage first = reader.read();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(first.pixel(16, 16)), 255);
}

QImage ThemePng(int size) { return ArtPng("lignoscope", size); }

// Every theme size is sharp pixel art: fully opaque or fully transparent pixels of the 16
// standard colours only (a smoothed or blurred picture has blends between them).
TEST(AppIconArt, ThemePngsAreSharpSixteenColourArtOfTheirSize) {
    const std::set<QRgb> palette{0xFF000000u, 0xFF800000u, 0xFF008000u, 0xFF808000u, 0xFF000080u, 0xFF800080u,
                                 0xFF008080u, 0xFFC0C0C0u, 0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u,
                                 0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage png = ThemePng(size);
        ASSERT_EQ(png.size(), QSize(size, size)) << size;
        EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(png.pixel(size - 1, 0)), 0) << size;
        int opaque = 0, stray = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb c = png.pixel(x, y);
                if (qAlpha(c) == 0) continue;
                ++opaque;
                if (qAlpha(c) != 255 || !palette.count(c)) ++stray;
            }
        EXPECT_EQ(stray, 0) << size;
        EXPECT_GT(opaque, size * size / 3) << size;  // the globe fills much of the square
    }
}

// 64, 128 and 256 pixels are the 32-pixel design with each pixel an exact square of 2, 4 or 8.
TEST(AppIconArt, LargeThemePngsAreThe32PixelDesignInWholeSquares) {
    const QImage design = ThemePng(32);
    ASSERT_EQ(design.size(), QSize(32, 32));
    for (int size : {64, 128, 256}) {
        const QImage png = ThemePng(size);
        ASSERT_EQ(png.size(), QSize(size, size)) << size;
        const int f = size / 32;
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) wrong += png.pixel(x, y) != design.pixel(x / f, y / f);
        EXPECT_EQ(wrong, 0) << size;
    }
}

// The scalable icon draws the 32-pixel design, pixel for pixel, on a 32-unit view box with
// crisp edges: its rectangles painted onto a transparent grid give the PNG back.
TEST(AppIconArt, ScalableIconDrawsThe32PixelDesign) {
    QFile file(QString::fromStdString(kArt + "lignoscope.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QImage drawn(32, 32, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QRgb fill = 0;
    int rects = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == u"svg") {
            EXPECT_EQ(a.value("viewBox"), u"0 0 32 32");
            EXPECT_EQ(a.value("shape-rendering"), u"crispEdges");
        } else if (xml.name() == u"g") {
            fill = QColor(a.value("fill").toString()).rgba();
        } else if (xml.name() == u"rect") {
            ++rects;
            const int x = a.value("x").toInt(), y = a.value("y").toInt();
            const int w = a.value("width").toInt(), h = a.value("height").toInt();
            ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 32 && y + h <= 32);
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) drawn.setPixel(i, j, fill);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(rects, 0);
    const QImage design = ThemePng(32);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb a = drawn.pixel(x, y), b = design.pixel(x, y);
            wrong += qAlpha(a) != qAlpha(b) || (qAlpha(b) != 0 && a != b);
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
