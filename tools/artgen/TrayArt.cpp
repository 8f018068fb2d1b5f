#include "TrayArt.h"

#include <QPainter>
#include <array>
#include <stdexcept>
#include <string_view>

namespace artgen {

namespace {

using Grid = std::array<std::string_view, 16>;

// The card: '.' transparent, 'K' shadow, 'B' blue outline, 'T' tab, 'W' lit edge of the face,
// 'L' lavender face.
constexpr Grid kCard{{
    "................",
    ".BBBBB..........",
    "BTTTTTB.........",
    "BBBBBBBBBBBBBB..",
    "BWWWWWWWWWWWWBK.",
    "BWLLLLLLLLLLLBK.",
    "BWLLLLLLLLLLLBK.",
    "BWLLLLLLLLLLLBK.",
    "BWLLLLLLLLLLLBK.",
    "BWLLLLLLLLLLLBK.",
    "BWLLLLLLLLLLLBK.",
    "BWLLLLLLLLLLLBK.",
    "BWLLLLLLLLLLLBK.",
    "BBBBBBBBBBBBBBK.",
    ".KKKKKKKKKKKKKK.",
    "................",
}};

// The marks over the face, one grid per frame: ' ' leaves the card, 'y' yellow, 'o' dark yellow
// (the shaded side of a yellow mark), 'r' red, 'd' dark red, 'b' blue, 'n' navy, 'c' light blue.
constexpr std::array<Grid, 3> kMarks{{
    {{
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
        "  yy  rr  yy    ",
        "  yo  rd  yo    ",
        "                ",
        "  rr  yy  rr    ",
        "  rd  yo  rd    ",
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
    }},
    {{
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
        "  bb  cc  bb    ",
        "  bn  bn  bn    ",
        "                ",
        "  cc  bb  yy    ",
        "  bn  bn  yo    ",
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
    }},
    {{
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
        "   r r  r r     ",
        "    r    r      ",
        "   r r  r r     ",
        "                ",
        "   r r  r r     ",
        "    r    r      ",
        "   r r  r r     ",
        "                ",
        "                ",
        "                ",
        "                ",
    }},
}};

QRgb colourOf(char c) {
    switch (c) {
        case '.': return qRgba(0, 0, 0, 0);
        case 'K': return qRgb(0, 0, 0);
        case 'B': return qRgb(24, 40, 168);
        case 'T': return qRgb(96, 120, 232);
        case 'W': return qRgb(240, 236, 255);
        case 'L': return qRgb(196, 184, 248);
        case 'y': return qRgb(255, 232, 0);
        case 'o': return qRgb(200, 160, 0);
        case 'r': return qRgb(232, 16, 16);
        case 'd': return qRgb(152, 0, 0);
        case 'b': return qRgb(32, 72, 224);
        case 'n': return qRgb(16, 24, 128);
        case 'c': return qRgb(96, 160, 255);
        default: throw std::logic_error(std::string("unknown tray colour ") + c);
    }
}

}  // namespace

std::vector<QImage> drawTrayFrames() {
    std::vector<QImage> frames;
    for (const Grid& marks : kMarks) {
        QImage frame(kTrayFrameSize, kTrayFrameSize, QImage::Format_ARGB32);
        for (int y = 0; y < kTrayFrameSize; ++y)
            for (int x = 0; x < kTrayFrameSize; ++x) {
                const char mark = marks[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                const char card = kCard[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                frame.setPixel(x, y, colourOf(mark != ' ' ? mark : card));
            }
        frames.push_back(frame);
    }
    return frames;
}

QImage trayStrip(const std::vector<QImage>& frames) {
    QImage strip(kTrayFrameSize * static_cast<int>(frames.size()), kTrayFrameSize, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (std::size_t i = 0; i < frames.size(); ++i) p.drawImage(static_cast<int>(i) * kTrayFrameSize, 0, frames[i]);
    return strip;
}

}  // namespace artgen
