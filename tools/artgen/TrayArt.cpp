#include "TrayArt.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace artgen {

namespace {

// Colours of the card and of the marks.
constexpr QRgb kShadow = qRgb(0, 0, 0);
constexpr QRgb kOutline = qRgb(24, 40, 168);
constexpr QRgb kTab = qRgb(96, 120, 232);
constexpr QRgb kLitEdge = qRgb(240, 236, 255);
constexpr QRgb kFace = qRgb(196, 184, 248);
constexpr QRgb kYellow = qRgb(255, 232, 0);
constexpr QRgb kDarkYellow = qRgb(200, 160, 0);
constexpr QRgb kRed = qRgb(232, 16, 16);
constexpr QRgb kDarkRed = qRgb(152, 0, 0);
constexpr QRgb kBlue = qRgb(32, 72, 224);
constexpr QRgb kNavy = qRgb(16, 24, 128);
constexpr QRgb kLightBlue = qRgb(96, 160, 255);

// A square mark of 2 x 2 units: its upper half in one colour, the lower half's left and right
// in two others (the lower right is the shaded corner).
struct Square {
    int x, y;
    QRgb top, lowerLeft, lowerRight;
};
// A cross of 3 x 3 units.
struct Cross {
    int x, y;
};

constexpr std::array<Square, 6> kSquares0{{{2, 6, kYellow, kYellow, kDarkYellow},
                                           {6, 6, kRed, kRed, kDarkRed},
                                           {10, 6, kYellow, kYellow, kDarkYellow},
                                           {2, 9, kRed, kRed, kDarkRed},
                                           {6, 9, kYellow, kYellow, kDarkYellow},
                                           {10, 9, kRed, kRed, kDarkRed}}};
constexpr std::array<Square, 6> kSquares1{{{2, 6, kBlue, kBlue, kNavy},
                                           {6, 6, kLightBlue, kBlue, kNavy},
                                           {10, 6, kBlue, kBlue, kNavy},
                                           {2, 9, kLightBlue, kBlue, kNavy},
                                           {6, 9, kBlue, kBlue, kNavy},
                                           {10, 9, kYellow, kYellow, kDarkYellow}}};
constexpr std::array<Cross, 4> kCrosses2{{{3, 5}, {8, 5}, {3, 9}, {8, 9}}};

// Draws on the grid of one frame: units of the 16-unit design mapped onto pixels.
class Canvas {
public:
    explicit Canvas(int size) : image_(size, size, QImage::Format_ARGB32), size_(size) {
        image_.fill(Qt::transparent);
    }

    // The pixel where unit `u` begins.
    int At(int u) const { return (u * size_ + kTrayFrameSize / 2) / kTrayFrameSize; }
    // A line's width: one pixel up to 32 pixels of size, then one more for every 24 pixels, so
    // that larger frames get finer lines, not the 16-pixel frame's lines blown up.
    int Line() const { return std::max(1, (size_ + 8) / 24); }

    void Fill(int x0, int y0, int x1, int y1, QRgb colour) {
        for (int y = std::max(0, y0); y < std::min(size_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(size_, x1); ++x) image_.setPixel(x, y, colour);
    }
    void Clear(int x0, int y0, int x1, int y1) { Fill(x0, y0, x1, y1, qRgba(0, 0, 0, 0)); }
    QImage Image() const { return image_; }

private:
    QImage image_;
    int size_;
};

// The card: a tab on top of a body with an outline, a lit edge along the top and left of its
// face, and a shadow cast down and to the right.
void drawCard(Canvas& c) {
    const int t = c.Line();
    const int left = c.At(0), right = c.At(14), top = c.At(3), bottom = c.At(14);
    c.Fill(left + t, top + t, right + t, bottom + t, kShadow);
    c.Fill(left, top, right, bottom, kOutline);
    c.Fill(left + t, top + t, right - t, bottom - t, kLitEdge);
    c.Fill(left + 2 * t, top + 2 * t, right - t, bottom - t, kFace);
    // The tab: outlined on three sides, its upper corners cut.
    const int tabRight = c.At(7), tabTop = c.At(1);
    c.Fill(left, tabTop, tabRight, top, kOutline);
    c.Fill(left + t, tabTop + t, tabRight - t, top, kTab);
    c.Clear(left, tabTop, left + t, tabTop + t);
    c.Clear(tabRight - t, tabTop, tabRight, tabTop + t);
}

void drawSquare(Canvas& c, const Square& s) {
    const int x0 = c.At(s.x), xm = c.At(s.x + 1), x1 = c.At(s.x + 2);
    const int y0 = c.At(s.y), ym = c.At(s.y + 1), y1 = c.At(s.y + 2);
    c.Fill(x0, y0, x1, ym, s.top);
    c.Fill(x0, ym, xm, y1, s.lowerLeft);
    c.Fill(xm, ym, x1, y1, s.lowerRight);
}

// Both diagonals of the cross's square, each as wide as a line.
void drawCross(Canvas& c, const Cross& cross) {
    const int x0 = c.At(cross.x), y0 = c.At(cross.y);
    const int n = std::min(c.At(cross.x + 3) - x0, c.At(cross.y + 3) - y0);
    const int t = c.Line();
    for (int dy = 0; dy < n; ++dy)
        for (int dx = 0; dx < n; ++dx)
            if (2 * std::abs(dx - dy) < t + 1 || 2 * std::abs(dx + dy - (n - 1)) < t + 1)
                c.Fill(x0 + dx, y0 + dy, x0 + dx + 1, y0 + dy + 1, kRed);
}

}  // namespace

std::vector<QImage> drawTrayFrames(int size) {
    std::vector<QImage> frames;
    for (int f = 0; f < kTrayFrameCount; ++f) {
        Canvas canvas(size);
        drawCard(canvas);
        if (f == 0)
            for (const Square& s : kSquares0) drawSquare(canvas, s);
        if (f == 1)
            for (const Square& s : kSquares1) drawSquare(canvas, s);
        if (f == 2)
            for (const Cross& cross : kCrosses2) drawCross(canvas, cross);
        frames.push_back(canvas.Image());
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
