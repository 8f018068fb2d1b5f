#include "vcl/StdCtrls.h"

#include <QFontMetrics>
#include <algorithm>

#include "vcl/Forms.h"

QFont ToQFont(const TFont& font) {
    // "MS Sans Serif" is not on Linux: Liberation Sans at the same pixel height is the
    // nearest in width, so the labels' texts fit the places the layout gives them.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(font.Height < 0 ? -font.Height : (font.Height > 0 ? font.Height : 11));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    width_ = 65;
    height_ = 17;
}

const TFont& TLabel::EffectiveFont() const {
    if (!ParentFont) return font_;
    if (TCustomForm* f = ParentForm()) return f->Font;
    return font_;
}

void TLabel::SetCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    Invalidate();
    AdjustSize();
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustSize();
}

void TLabel::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    Invalidate();
}

void TLabel::SetColor(TColor c) {
    ParentColor = false;
    if (c == color_) return;
    color_ = c;
    Invalidate();
}

void TLabel::SetFont(const TFont& f) {
    font_ = f;
    ParentFont = false;
    Invalidate();
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!autoSize_ || ComponentState().Contains(TComponentStateFlag::Loading)) return;
    TCustomForm* form = ParentForm();
    if (form == nullptr) {
        Measure();  // nothing draws it or hands it the mouse: no pass will come
        return;
    }
    sizeStale_ = true;
    form->RequestLayout();
}

bool TLabel::LayOut(const std::optional<QRect>& seen) {
    if (!autoSize_) sizeStale_ = false;  // AutoSize turned off meanwhile: the size stays
    if (!sizeStale_) return true;
    // Measuring text loads the whole font stack (fontconfig's configuration, FreeType, HarfBuzz):
    // a label out of sight, as the labels are while the window hangs from the top edge, takes
    // its size once it comes into view, before it is drawn or clicked.
    if (seen && !RowsShown(*seen)) return false;
    Measure();
    return true;
}

void TLabel::Measure() {
    sizeStale_ = false;
    QFontMetrics metrics(ToQFont(EffectiveFont()));
    QString text = QString::fromStdString(caption_);
    int w = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    // The left edge stays put.
    SetBounds(left_, top_, w, metrics.height());
}

bool TLabel::RowsShown(const QRect& seen) const {
    int top = top_;
    for (TWinControl* p = parent_; p != nullptr && p->Parent() != nullptr; p = p->Parent()) top += p->Top();
    // The text grows to the right, so any part of the label's rows may show it.
    const int bottom = top + std::max(height_, 1);
    return !seen.isEmpty() && top <= seen.bottom() && seen.top() < bottom;
}

void TLabel::Paint(QPainter& painter) {
    if (!transparent_) {
        QRgb rgb;
        TColor background = ParentColor && ParentForm() != nullptr ? ParentForm()->Color() : color_;
        if (ColorToRgb(background, rgb)) painter.fillRect(0, 0, width_, height_, QColor(rgb));
    }
    const TFont& font = EffectiveFont();
    QRgb rgb;
    if (!ColorToRgb(font.Color, rgb)) return;
    painter.setFont(ToQFont(font));
    painter.setPen(QColor(rgb));
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    flags |= Alignment == TAlignment::taCenter ? Qt::AlignHCenter
             : Alignment == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(QRect(0, 0, width_, height_), flags, QString::fromStdString(caption_));
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustSize();
}

bool TLabel::DescribeAccessible(platform::AccessibleItem& item) const {
    const std::string& name = AccessibleName.empty() ? caption_ : AccessibleName;
    if (OnClick) {
        item.Role = platform::AccessibleRole::PushButton;
        item.Pressable = true;
    } else if (name.empty()) {
        return false;  // an empty label shows nothing
    } else {
        item.Role = platform::AccessibleRole::StaticText;
    }
    item.Name = name;
    return true;
}
