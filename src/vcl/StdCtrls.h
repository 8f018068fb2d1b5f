// Text labels: windowless, drawn by their form, no word wrap.
#pragma once

#include <string>

#include "vcl/Controls.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    bool ParentColor = true;
    bool ParentFont = true;
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& f);

    void Paint(QPainter& painter) override;
    // A static text with its caption; a label that takes clicks is a push button.
    bool DescribeAccessible(platform::AccessibleItem& item) const override;
    void Loaded() override;
    bool LayOut(const std::optional<QRect>& seen) override;

    // The font the label draws with: its own, or its form's.
    const TFont& EffectiveFont() const;

private:
    // AutoSize: the size follows the text at the next layout pass.
    void AdjustSize();
    void Measure();
    bool RowsShown(const QRect& seen) const;

    std::string caption_;
    bool autoSize_ = true;
    bool transparent_ = false;
    bool sizeStale_ = false;  // the text changed since the label last took its size
    TColor color_ = clBtnFace;
    TFont font_;
};

// The Qt font that stands in for a stored font.
QFont ToQFont(const TFont& font);
