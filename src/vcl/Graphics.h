// Colours, fonts, brushes, pens and pictures (icons and bitmaps).
#pragma once

#include <QImage>
#include <string_view>
#include <cstdint>
#include <string>

#include "vcl/Classes.h"

// Colours are 24-bit values stored blue-green-red; a few special values name system colours.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clCaptionText = static_cast<TColor>(0x80000009);  // system caption-text colour
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);   // system window-text colour
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);

// The RGB colour that a TColor paints with; clNone has none (false).
bool ColorToRgb(TColor color, QRgb& rgb);

class TFont : public TPersistent {
public:
    std::string Name = "MS Sans Serif";
    int Height = -11;
    TColor Color = clWindowText;
};

enum class TBrushStyle { bsSolid, bsClear };
enum class TPenStyle { psSolid, psClear };

class TBrush : public TPersistent {
public:
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

class TPen : public TPersistent {
public:
    TColor Color = clBlack;
    TPenStyle Style = TPenStyle::psSolid;
};

// A picture held as an ARGB image. Handle() identifies the current picture for the platform
// (the tray icon is given that handle).
class TGraphic : public TPersistent {
public:
    bool Empty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    const QImage& Image() const { return image_; }
    virtual void SetImage(const QImage& image) { image_ = image; }

protected:
    QImage image_;
};

class TIcon : public TGraphic {
public:
    TIcon() = default;
    ~TIcon() override;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    void Assign(const TIcon* source);  // copies the picture
    void SetImage(const QImage& image) override;
    // Takes the picture of an icon file (.ico) whose width is nearest to `size`; an empty icon
    // when none reads.
    void LoadFromIconFile(std::string_view ico, int size);
    std::uintptr_t Handle();           // 0 for an empty icon

private:
    std::uintptr_t handle_ = 0;
};

class TBitmap : public TGraphic {};
