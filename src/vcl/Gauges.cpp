/*
 * Draws a bar whose filled width and optional text both come from one whole percentage. The
 * setters keep the position between the bounds and invalidate the control; Paint then shows the
 * percentage, while DescribeAccessible reports the raw position and bounds.
 */
#include "vcl/Gauges.h"

#include <algorithm>

TGauge::TGauge(TComponent* owner) : TGraphicControl(owner) {
    width_ = 100;
    height_ = 100;
}

void TGauge::SetMinValue(int v) {
    // A minimum above the maximum is cut to it: with a maximum of 100, 150 becomes 100. To raise
    // both bounds, set the maximum first.
    min_ = std::min(v, max_);
    SetProgress(progress_);
    // The percentage can change while the position stays: 50 is 50% of 0..100 but 0% of 50..100.
    Invalidate();
}

void TGauge::SetMaxValue(int v) {
    max_ = std::max(v, min_);
    SetProgress(progress_);
    Invalidate();
}

int TGauge::PercentDone() const {
    // 64-bit arithmetic keeps wide bounds and the product by 100 from overflowing.
    long long span = static_cast<long long>(max_) - min_;
    return span == 0 ? 0 : static_cast<int>((static_cast<long long>(progress_) - min_) * 100 / span);
}

void TGauge::SetProgress(int v) {
    v = std::clamp(v, min_, max_);
    if (v == progress_) return;
    int before = PercentDone();
    progress_ = v;
    // With bounds 0..1000, going from 500 to 509 stays at 50% and repaints nothing; 510 does.
    if (PercentDone() != before) Invalidate();
}

void TGauge::SetForeColor(TColor c) {
    if (c == fore_) return;
    fore_ = c;
    Invalidate();
}

void TGauge::SetBackColor(TColor c) {
    if (c == back_) return;
    back_ = c;
    Invalidate();
}

void TGauge::Paint(QPainter& painter) {
    QRect area(0, 0, width_, height_);
    QRgb rgb;
    if (BorderStyle == TGaugeBorderStyle::bsSingle) {
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, width_ - 1, height_ - 1);
        area.adjust(1, 1, -1, -1);
    }
    if (ColorToRgb(back_, rgb)) painter.fillRect(area, QColor(rgb));
    int filled = area.width() * PercentDone() / 100;
    // A foreground of no colour paints nothing: the background shows through.
    if (filled > 0 && ColorToRgb(fore_, rgb)) painter.fillRect(area.x(), area.y(), filled, area.height(), QColor(rgb));
    if (ShowText) {
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter, QString::number(PercentDone()) + QLatin1Char('%'));
    }
}

bool TGauge::DescribeAccessible(platform::AccessibleItem& item) const {
    item.Role = platform::AccessibleRole::ProgressBar;
    item.Name = AccessibleName;
    item.Value = progress_;
    item.Minimum = min_;
    item.Maximum = max_;
    return true;
}
