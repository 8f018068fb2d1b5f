// Shapes, images with their pictures, and timers.
#pragma once

#include <memory>

#include "platform/Windows.h"
#include "vcl/Controls.h"

enum class TShapeType { stRectangle };

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* owner);
    TShapeType Shape = TShapeType::stRectangle;
    TBrush& Brush() { return brush_; }
    TPen& Pen() { return pen_; }
    // Changing the brush colour repaints the shape (only when it changes).
    void SetBrushColor(TColor c);
    void Paint(QPainter& painter) override;

private:
    TBrush brush_;
    TPen pen_;
};

// A picture holding one graphic (a bitmap or an icon), with a change notification.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return graphic_.get(); }
    // Takes the graphic; null empties the picture. Raises OnChange.
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // The graphic as a bitmap: any other graphic, or none, is first replaced by a new empty
    // bitmap, which is a further change.
    TBitmap* Bitmap();
    TNotifyEvent OnChange;

private:
    std::unique_ptr<TGraphic> graphic_;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture* Picture() const { return picture_.get(); }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);

    void Paint(QPainter& painter) override;

protected:
    // The image's own reaction to a picture change: repaint, apply Transparent.
    void PictureChanged(TObject* sender);
    QRect DestRect() const;

private:
    void SetDrawingFlag(bool& flag, bool v);
    void RebuildDrawable();
    std::unique_ptr<TPicture> picture_;
    bool transparent_ = false, proportional_ = false, stretch_ = false, center_ = false;
    QImage drawable_;  // the picture with its transparent colour removed, ready to draw
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    TNotifyEvent OnTimer() const { return onTimer_; }
    // A timer counts from the moment its handler is bound.
    void SetOnTimer(TNotifyEvent handler);

private:
    void UpdateTimer();
    int interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    platform::TimerId id_ = 0;
};
