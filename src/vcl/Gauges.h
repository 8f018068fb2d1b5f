// A horizontal progress bar.
#pragma once

#include "vcl/Controls.h"

enum class TGaugeKind { gkHorizontalBar };
enum class TGaugeBorderStyle { bsNone, bsSingle };

class TGauge : public TGraphicControl {
public:
    explicit TGauge(TComponent* owner);

    TGaugeKind Kind = TGaugeKind::gkHorizontalBar;
    int MinValue() const { return min_; }
    void SetMinValue(int v);
    int MaxValue() const { return max_; }
    void SetMaxValue(int v);
    int Progress() const { return progress_; }
    // Kept between MinValue and MaxValue; redraws when the percentage changes.
    void SetProgress(int v);
    TColor ForeColor() const { return fore_; }
    void SetForeColor(TColor c);
    TColor BackColor() const { return back_; }
    void SetBackColor(TColor c);
    bool ShowText = true;
    TGaugeBorderStyle BorderStyle = TGaugeBorderStyle::bsSingle;

    int PercentDone() const;
    void Paint(QPainter& painter) override;
    // A progress bar with its value and bounds.
    bool DescribeAccessible(platform::AccessibleItem& item) const override;

private:
    int min_ = 0, max_ = 100, progress_ = 0;
    TColor fore_ = clBlack, back_ = clWhite;
};
