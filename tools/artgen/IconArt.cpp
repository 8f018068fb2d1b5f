#include "IconArt.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "VgaPalette.h"

namespace artgen {

namespace {

// The net: a globe of meridians and parallels in dark blue. Each line is drawn first in grey,
// shifted down and right, so it carries a grey edge on its shaded side.
void drawNet(QPainter& p, double s) {
    const double c = s / 2.0;
    const double r = s * 0.43;
    const double line = s >= 32 ? 2.0 : 1.0;
    QPainterPath path;
    path.addEllipse(QPointF(c, c), r, r);
    path.addEllipse(QPointF(c, c), r * 0.45, r);
    path.moveTo(c, c - r);
    path.lineTo(c, c + r);
    for (double k : {-0.5, 0.0, 0.5}) {
        const double y = c + k * r;
        const double half = std::sqrt(1.0 - k * k) * r;
        path.moveTo(c - half, y);
        path.lineTo(c + half, y);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(vga::kDarkGrey), line, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path.translated(1.0, 1.0));
    p.setPen(QPen(QColor(vga::kDarkBlue), line, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path);
}

// The question mark, on a 32-unit design grid: a hook (part of a ring) that comes round from
// the left over the top and down to the middle, a stem below it, and a dot.
bool inQuestionMark(double x, double y) {
    constexpr double kCx = 16.0, kCy = 10.5, kOuter = 8.0, kInner = 4.0;
    constexpr double kStemLeft = 14.0, kStemRight = 18.0, kStemBottom = 21.5;
    constexpr double kDotTop = 24.0, kDotBottom = 28.0;
    const double dx = x - kCx, dy = kCy - y;
    const double radius = std::hypot(dx, dy);
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;  // counter-clockwise from the right
    if (angle < -90.0) angle += 360.0;
    const bool hook = radius >= kInner && radius <= kOuter && angle >= -90.0 && angle <= 205.0;
    const bool stem = x >= kStemLeft && x <= kStemRight && y >= kCy + kInner && y <= kStemBottom;
    const bool dot = x >= kStemLeft && x <= kStemRight && y >= kDotTop && y <= kDotBottom;
    return hook || stem || dot;
}

// At 16 pixels the ring leaves no hole worth the name; this one is drawn by hand.
constexpr std::array<std::string_view, 16> kSmallQuestionMark{{
    "................",
    ".....RRRRRR.....",
    "....RRRRRRRR....",
    "....RRR..RRR....",
    ".........RRR....",
    "........RRR.....",
    ".......RRR......",
    ".......RR.......",
    ".......RR.......",
    ".......RR.......",
    "................",
    ".......RR.......",
    ".......RR.......",
    "................",
    "................",
    "................",
}};

bool questionMarkAt(int px, int py, double s) {
    if (s == 16) {
        if (px < 0 || py < 0 || px >= 16 || py >= 16) return false;
        return kSmallQuestionMark[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)] == 'R';
    }
    const double scale = 32.0 / s;
    return inQuestionMark((px + 0.5) * scale, (py + 0.5) * scale);
}

}  // namespace

QImage drawAppIcon(int size) {
    const double s = size;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        drawNet(p, s);
    }
    // The question mark stands out of the picture: its dark-red side runs one pixel down and
    // right (two from 32 pixels up).
    const int depth = size >= 32 ? 2 : 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (questionMarkAt(x, y, s)) {
                image.setPixel(x, y, vga::kRed);
                continue;
            }
            for (int d = 1; d <= depth; ++d)
                if (questionMarkAt(x - d, y - d, s)) {
                    image.setPixel(x, y, vga::kDarkRed);
                    break;
                }
        }
    return image;
}

}  // namespace artgen
