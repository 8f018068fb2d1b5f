// Draws the program's pictures and writes them into the directory given on the command line:
// the skin bitmap, the tray animation as an image-list stream, the application icon, the tray
// frames drawn at each size panels draw (PNGs from 16 to 64 pixels, for the icon theme and for
// the program itself), and the icon for the desktop's icon theme (PNGs from 16 to 256 pixels and
// an SVG).
#include <QImage>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "BmpEncode.h"
#include "ByteWriter.h"
#include "IcoEncode.h"
#include "IconArt.h"
#include "SvgEncode.h"
#include "SkinArt.h"
#include "TrayArt.h"

namespace {

void savePng(const QImage& image, const std::string& path) {
    if (!image.save(QString::fromStdString(path), "PNG")) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> imageListStream(const std::vector<QImage>& frames) {
    const QImage strip = artgen::trayStrip(frames);
    const auto colour = artgen::encodeBmp565(strip);
    const auto mask = artgen::encodeMaskBmp(strip);
    artgen::ByteWriter out;
    out.text("LSIL");
    out.i32(static_cast<std::int32_t>(frames.size()));
    out.i32(artgen::kTrayFrameSize);
    out.i32(artgen::kTrayFrameSize);
    out.i32(static_cast<std::int32_t>(colour.size()));
    out.append(colour);
    out.i32(static_cast<std::int32_t>(mask.size()));
    out.append(mask);
    return out.bytes();
}

// Sizes drawn at their own size; the icon's design is on a 32-pixel grid, so the larger theme
// sizes are that design with each pixel a square of 2, 4 or 8 pixels: crisp, never blurred.
constexpr int kDrawnSizes[] = {16, 22, 24, 32, 48};
constexpr int kScaledSizes[] = {64, 128, 256};

void writeThemeIcons(const std::string& dir, const QImage& icon32) {
    for (int size : kDrawnSizes)
        savePng(size == 32 ? icon32 : artgen::drawAppIcon(size), dir + "/lignoscope-" + std::to_string(size) + ".png");
    for (int size : kScaledSizes)
        savePng(icon32.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                dir + "/lignoscope-" + std::to_string(size) + ".png");
    const std::string svg = artgen::encodePixelSvg(icon32);
    artgen::writeFile(dir + "/lignoscope.svg", std::vector<std::uint8_t>(svg.begin(), svg.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lignoscope_artgen OUTPUT_DIRECTORY\n";
        return 2;
    }
    const std::string dir = argv[1];
    try {
        artgen::writeFile(dir + "/skin.bmp", artgen::encodeBmp24(artgen::drawSkin()));

        artgen::writeFile(dir + "/imagelist.bin", imageListStream(artgen::drawTrayFrames()));
        for (int size : artgen::kTrayIconSizes) {
            const std::vector<QImage> frames = artgen::drawTrayFrames(size);
            for (std::size_t i = 0; i < frames.size(); ++i)
                savePng(frames[i], dir + "/tray" + std::to_string(i) + "-" + std::to_string(size) + ".png");
        }

        const QImage icon32 = artgen::drawAppIcon(32);
        const QImage icon16 = artgen::drawAppIcon(16);
        artgen::writeFile(dir + "/mainicon.ico", artgen::encodeIco4({icon32, icon16}));
        savePng(icon32, dir + "/mainicon-32.png");
        writeThemeIcons(dir, icon32);
    } catch (const std::exception& e) {
        std::cerr << "lignoscope_artgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
