/*
 * Draws rectangles and pictures on a form and runs periodic handlers. An image owns its picture
 * and listens to its OnChange: a new graphic or a changed drawing option rebuilds a ready-to-draw
 * copy and asks for a repaint, and Paint only places that copy. A timer holds at most one platform
 * timer, which is stopped and, where the settings allow, started afresh when they change.
 */
#include "vcl/ExtCtrls.h"

#include "platform/Services.h"
#include "vcl/Forms.h"

// ---- TShape ----

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
    width_ = 65;
    height_ = 65;
}

void TShape::SetBrushColor(TColor c) {
    if (c == brush_.Color) return;
    brush_.Color = c;
    Invalidate();
}

void TShape::Paint(QPainter& painter) {
    QRgb rgb;
    if (brush_.Style == TBrushStyle::bsSolid && ColorToRgb(brush_.Color, rgb))
        painter.fillRect(0, 0, width_, height_, QColor(rgb));
    if (pen_.Style != TPenStyle::psClear && ColorToRgb(pen_.Color, rgb)) {
        painter.setPen(QColor(rgb));
        // Qt's one-pixel outline reaches a pixel past the given size, so a 65 by 65 shape passes
        // 64 by 64 to stay inside its bounds.
        painter.drawRect(0, 0, width_ - 1, height_ - 1);
    }
}

// ---- TPicture ----

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (OnChange) OnChange(this);
}

TBitmap* TPicture::Bitmap() {
    if (auto* b = dynamic_cast<TBitmap*>(graphic_.get())) return b;
    // Raises OnChange and destroys a graphic of another kind, so earlier pointers to that graphic
    // no longer hold.
    SetGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(graphic_.get());
}

// ---- TImage ----

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    width_ = 105;
    height_ = 105;
    // Assigning another OnChange to the picture replaces this reaction; the drawing options still
    // work, as they call PictureChanged directly.
    picture_->OnChange = [this](TObject* s) { PictureChanged(s); };
}

TImage::~TImage() = default;

void TImage::PictureChanged(TObject*) {
    RebuildDrawable();
    Invalidate();
}

void TImage::RebuildDrawable() {
    TGraphic* g = picture_->Graphic();
    if (g == nullptr || g->Empty()) {
        drawable_ = QImage();
        return;
    }
    // This format lets the loop below treat a line as QRgb values. Writing to it detaches the
    // copy, so the graphic's own image keeps its pixels.
    drawable_ = g->Image().convertToFormat(QImage::Format_ARGB32);
    if (transparent_ && dynamic_cast<TBitmap*>(g) != nullptr) {
        // The bottom-left pixel's colour is the transparent one.
        QRgb key = drawable_.pixel(0, drawable_.height() - 1) | 0xFF000000u;
        for (int y = 0; y < drawable_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(drawable_.scanLine(y));
            for (int x = 0; x < drawable_.width(); ++x)
                if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
    }
}

// The drawing options run the image's own reaction whenever they change their value.
void TImage::SetDrawingFlag(bool& flag, bool v) {
    if (v == flag) return;
    flag = v;
    PictureChanged(this);
}

void TImage::SetTransparent(bool v) { SetDrawingFlag(transparent_, v); }

void TImage::SetProportional(bool v) { SetDrawingFlag(proportional_, v); }

void TImage::SetStretch(bool v) { SetDrawingFlag(stretch_, v); }

void TImage::SetCenter(bool v) { SetDrawingFlag(center_, v); }

// Proportional alone only shrinks; with Stretch it enlarges too. In a 105 by 105 control, a 210 by
// 100 picture with Proportional gets scale min(0.5, 1.05) = 0.5 and becomes 105 by 50; Center then
// puts it at y = (105 - 50) / 2 = 27.
QRect TImage::DestRect() const {
    int w = drawable_.width(), h = drawable_.height();
    if (stretch_ || (proportional_ && (w > width_ || h > height_))) {
        if (proportional_ && w > 0 && h > 0) {
            double scale = std::min(double(width_) / w, double(height_) / h);
            w = int(w * scale);
            h = int(h * scale);
        } else {
            w = width_;
            h = height_;
        }
    }
    int x = center_ ? (width_ - w) / 2 : 0;
    int y = center_ ? (height_ - h) / 2 : 0;
    return QRect(x, y, w, h);
}

void TImage::Paint(QPainter& painter) {
    if (drawable_.isNull()) return;
    QRect dest = DestRect();
    if (dest.size() == drawable_.size())
        painter.drawImage(dest.topLeft(), drawable_);
    else
        painter.drawImage(dest, drawable_);
}

// ---- TTimer ----

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
    // The timer's callback holds a pointer to this object, so it must be stopped before the object
    // goes.
    if (id_ != 0) platform::WindowSystem().StopTimer(id_);
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    UpdateTimer();
}

void TTimer::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    // Handlers cannot be compared, so binding even the same one again restarts the count.
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (id_ != 0) {
        platform::WindowSystem().StopTimer(id_);
        id_ = 0;
    }
    // With any of these conditions unmet the timer stays stopped and id_ stays 0.
    if (!enabled_ || interval_ <= 0 || !onTimer_ || Designing()) return;
    id_ = platform::WindowSystem().StartTimer(interval_, [this] {
        Application->Dispatch([this] {
            if (onTimer_) onTimer_(this);
        });
    });
}
