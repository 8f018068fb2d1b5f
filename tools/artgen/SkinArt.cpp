#include "SkinArt.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "SkinRegion.h"

namespace artgen {

namespace {

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

QRgb toQRgb(Rgb c) {
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Horizontal extent of the region in one row: [left, right).
struct Span {
    int left = 0;
    int right = 0;
    bool empty() const { return right <= left; }
};

Span regionSpan(int row) {
    for (const skin::Rect& r : skin::kRegionRects)
        if (row >= r.top && row < r.bottom) return {r.left, r.right};
    return {};
}

bool inRegion(int x, int y) {
    const Span s = regionSpan(y);
    return x >= s.left && x < s.right;
}

// Parts of the picture, in picture rows and columns.
constexpr int kPanelTop = 7;
constexpr int kPanelBottom = 47;
constexpr int kTabLeft = 175, kTabRight = 244, kTabBottom = 11;
constexpr int kBedLeft = 179, kBedRight = 241, kBedTop = 1, kBedBottom = 10;
constexpr int kPointerTop = 48;

bool inTab(int x, int y) { return x >= kTabLeft && x <= kTabRight && y <= kTabBottom; }
bool inPanel(int x, int y) { return y >= kPanelTop && y <= kPanelBottom && inRegion(x, y); }

// ---- panel ----------------------------------------------------------------------------------

const Rgb kViolet{80, 16, 111};
const Rgb kVioletGloss{150, 90, 192};
const Rgb kVioletDeep{58, 8, 84};
const Rgb kGoldLight{255, 232, 150};
const Rgb kGold{222, 176, 88};
const Rgb kBronze{150, 98, 40};
const Rgb kBronzeDark{92, 54, 20};

// Distance from (x, y) to the nearest pixel outside the panel, and the unit direction towards
// it, found within a small radius (the rim is narrower than that).
struct EdgeInfo {
    double distance;
    double nx, ny;
};

EdgeInfo panelEdge(int x, int y) {
    constexpr int kRadius = 5;
    double best = kRadius + 1.0;
    double sx = 0, sy = 0;
    for (int dy = -kRadius; dy <= kRadius; ++dy)
        for (int dx = -kRadius; dx <= kRadius; ++dx) {
            if (inPanel(x + dx, y + dy)) continue;
            const double d = std::hypot(dx, dy);
            if (d > kRadius) continue;
            best = std::min(best, d);
            sx += dx / (d * d * d);
            sy += dy / (d * d * d);
        }
    const double n = std::hypot(sx, sy);
    if (n == 0) return {best, 0, 0};
    return {best, sx / n, sy / n};
}

Rgb panelPixel(int x, int y) {
    const EdgeInfo edge = panelEdge(x, y);
    // Light falls from the upper left: edges facing it catch it, the others fall in shadow.
    const double facing = std::clamp(-(edge.nx * 0.55 + edge.ny * 0.835), -1.0, 1.0);
    const double lit = 0.5 + 0.5 * facing;
    // The rim is a raised moulding: an outer slope that faces away from the panel, a crest,
    // and an inner slope down to the panel, which lies in the moulding's shadow at the upper left.
    if (edge.distance < 1.5) return mix(kBronzeDark, kGoldLight, lit);
    if (edge.distance < 2.5) return mix(kBronze, kGoldLight, 0.35 + 0.65 * lit);
    if (edge.distance < 3.5) return mix(kBronzeDark, kGold, 1.0 - lit);
    const double shadow = (edge.distance < 4.5 ? 0.55 : edge.distance < 5.5 ? 0.2 : 0.0) * lit;

    const Span s = regionSpan(y);
    const double u = (x - s.left + 0.5) / (s.right - s.left);  // 0..1 across the row
    const double v = static_cast<double>(y - kPanelTop) / (kPanelBottom - kPanelTop);
    Rgb c = kViolet;
    // Gloss: a soft band across the upper part, brightest just under the rim, gone before the
    // first text line.
    const double band = (1.0 - smoothstep(0.06, 0.27, v)) * smoothstep(0.0, 0.05, v);
    const double across = smoothstep(0.0, 0.18, u) * smoothstep(0.0, 0.18, 1.0 - u);
    c = mix(c, kVioletGloss, band * (0.45 + 0.55 * across));
    // A thin sheen line along the top of the band.
    if (y == kPanelTop + 4) c = mix(c, Rgb{190, 140, 220}, 0.55 * across);
    // Deepen towards the bottom, then a faint reflected light just above the lower rim.
    c = mix(c, kVioletDeep, smoothstep(0.55, 0.92, v) * 0.7);
    c = mix(c, Rgb{110, 44, 140}, smoothstep(0.90, 1.0, v) * 0.6 * across);
    // The light comes from the left: the far end of the panel is a little darker.
    c = mix(c, kVioletDeep, u * 0.25);
    return mix(c, Rgb{30, 0, 44}, shadow);
}

// ---- tab ------------------------------------------------------------------------------------

const Rgb kTabBrown{47, 40, 31};
const Rgb kBed{30, 24, 18};
const Rgb kPaleGold{240, 224, 164};
const Rgb kPaleGoldShade{192, 166, 102};

Rgb tabPixel(int x, int y) {
    if (x >= kBedLeft && x <= kBedRight && y >= kBedTop && y <= kBedBottom) return kBed;
    if (y == 0 || x <= kTabLeft + 1) return kPaleGold;
    if (y == kTabBottom || x == kTabRight) return kPaleGoldShade;
    // The brown walls either side of the bed, a shade lighter where they meet the frame.
    if (x == kTabLeft + 2 || x == kTabRight - 2) return mix(kTabBrown, kPaleGoldShade, 0.18);
    return kTabBrown;
}

// ---- pointer --------------------------------------------------------------------------------

const Rgb kBronzeEdge{96, 56, 22};
const Rgb kBronzeMid{184, 124, 58};
const Rgb kBronzeShine{246, 206, 138};

Rgb pointerPixel(int x, int y) {
    const Span s = regionSpan(y);
    const double centre = (s.left + s.right - 1) / 2.0;
    const double half = (s.right - s.left) / 2.0;
    const double u = (x - centre) / half;  // -1..1 across the funnel
    if (y == kPointerTop) {
        // The collar where the funnel meets the panel.
        return mix(kBronzeDark, kGoldLight, 0.3 + 0.6 * std::sqrt(std::max(0.0, 1.0 - std::abs(u))));
    }
    // Rounded body lit from the upper left: bright a little left of centre, dark at the sides.
    const double w = u + 0.22;
    const double body = std::cos(std::clamp(w, -1.2, 1.2) * 1.3);
    Rgb c = mix(kBronzeEdge, kBronzeMid, std::clamp(body, 0.0, 1.0));
    c = mix(c, kBronzeShine, std::pow(std::max(0.0, 1.0 - std::abs(w) * 2.2), 2.0) * 0.8);
    // Outline on the side walls.
    if (x == s.left || x == s.right - 1) c = mix(c, Rgb{70, 38, 12}, 0.7);
    // The funnel darkens slightly towards its tip.
    c = mix(c, kBronzeEdge, smoothstep(60, 86, y) * 0.25);
    return c;
}

// The down arrow, in pixel-edge coordinates: a shaft and a head, columns 42..47, rows 57..79.
QPainterPath arrowPath() {
    QPainterPath path;
    path.moveTo(44.0, 57.0);
    path.lineTo(46.0, 57.0);
    path.lineTo(46.0, 69.0);
    path.lineTo(48.0, 69.0);
    path.lineTo(45.0, 80.0);
    path.lineTo(42.0, 69.0);
    path.lineTo(44.0, 69.0);
    path.closeSubpath();
    return path;
}

void drawArrow(QImage& image) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A dark halo first so the white stands out on the bright centre of the funnel.
    p.setPen(QPen(QColor(70, 38, 12, 150), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrowPath());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(arrowPath());
}

void verify(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const Span s = regionSpan(y);
        for (int x = 0; x < image.width(); ++x) {
            const bool drawn = !s.empty() && x >= s.left - 1 && x < s.right;
            const bool black = (image.pixel(x, y) & 0xFFFFFFu) == 0;
            if (drawn == black)
                throw std::logic_error("skin pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is wrong");
        }
    }
}

}  // namespace

QImage drawSkin() {
    QImage image(skin::kPictureWidth, skin::kPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y) {
        const Span s = regionSpan(y);
        for (int x = s.left; x < s.right; ++x) {
            Rgb c;
            if (inTab(x, y))
                c = tabPixel(x, y);
            else if (y <= kPanelBottom)
                c = panelPixel(x, y);
            else
                c = pointerPixel(x, y);
            image.setPixel(x, y, toQRgb(c));
        }
    }

    // The arrow may only touch the pointer; paint it on a copy and keep the region's pixels.
    QImage withArrow = image.copy();
    drawArrow(withArrow);
    for (int y = kPointerTop; y < skin::kRegionBounds.bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inRegion(x, y)) image.setPixel(x, y, withArrow.pixel(x, y));

    // Nothing drawn may be pure black, which is the transparent colour.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inRegion(x, y)) {
                const QRgb c = image.pixel(x, y);
                image.setPixel(x, y, qRgb(std::max(qRed(c), 8), std::max(qGreen(c), 5), std::max(qBlue(c), 10)));
            }

    // The window region starts one pixel inside the drawing's left edge: repeat each row's first
    // column there, so the cut runs through solid colour.
    for (int y = 0; y < image.height(); ++y) {
        const Span s = regionSpan(y);
        if (!s.empty()) image.setPixel(s.left - 1, y, image.pixel(s.left, y));
    }

    verify(image);
    return image;
}

}  // namespace artgen
