// Property tables of TShape, TImage, TTimer and TGauge.
#include "vcl/ExtCtrls.h"
#include "vcl/Gauges.h"
#include "vcl/resource/PictureStreams.h"
#include "vcl/resource/PropertyTable.h"
#include "vcl/resource/StandardPropertyTables.h"

namespace {

// The pen and the brush are the shape's own: a change to them is redrawn.
void setBrushStyle(TShape& shape, TBrushStyle style) {
    shape.Brush().Style = style;
    shape.Invalidate();
}

// Writes through the reference that Pen() returns, so the repaint has to be asked for separately.
void setPenColor(TShape& shape, TColor color) {
    shape.Pen().Color = color;
    shape.Invalidate();
}

void setPenStyle(TShape& shape, TPenStyle style) {
    shape.Pen().Style = style;
    shape.Invalidate();
}

// The stream works on its own copy of the bytes, and the image's existing picture is filled rather
// than replaced.
void readPicture(TImage& image, const std::vector<std::uint8_t>& data) {
    TMemoryStream stream(data);
    ReadPictureData(*image.Picture(), stream);
}

}  // namespace

// Dotted names such as Brush.Color are single flat keys: the lexer reads them as one identifier,
// and FindProperty compares the whole name. The parents of these four classes are set in
// RegisterStandardClasses.
void RegisterExtCtrlsProperties() {
    PropertyTable<TShape>("TShape")
        .Enum("Shape", &TShape::Shape, {{"stRectangle", TShapeType::stRectangle}})
        .Color("Brush.Color", &TShape::SetBrushColor)
        .Enum("Brush.Style", setBrushStyle, {{"bsSolid", TBrushStyle::bsSolid}, {"bsClear", TBrushStyle::bsClear}})
        .Color("Pen.Color", setPenColor)
        .Enum("Pen.Style", setPenStyle, {{"psSolid", TPenStyle::psSolid}, {"psClear", TPenStyle::psClear}});

    // Position, size and OnClick are not repeated here, since the search goes on to TControl's
    // table.
    PropertyTable<TImage>("TImage")
        .Binary("Picture.Data", readPicture)
        .Boolean("Transparent", &TImage::SetTransparent)
        .Boolean("Proportional", &TImage::SetProportional)
        .Boolean("Stretch", &TImage::SetStretch)
        .Boolean("Center", &TImage::SetCenter);

    // Enabled has to be listed here: TTimer is registered under TComponent, so TControl's Enabled
    // is not on its chain.
    PropertyTable<TTimer>("TTimer")
        .Boolean("Enabled", &TTimer::SetEnabled)
        .Integer("Interval", &TTimer::SetInterval)
        .Event("OnTimer", &TTimer::SetOnTimer);

    // Adds to TControl's properties, as for TShape and TImage.
    PropertyTable<TGauge>("TGauge")
        .Enum("Kind", &TGauge::Kind, {{"gkHorizontalBar", TGaugeKind::gkHorizontalBar}})
        .Integer("MinValue", &TGauge::SetMinValue)
        .Integer("MaxValue", &TGauge::SetMaxValue)
        .Integer("Progress", &TGauge::SetProgress)
        .Boolean("ShowText", &TGauge::ShowText)
        .Enum("BorderStyle", &TGauge::BorderStyle,
              {{"bsNone", TGaugeBorderStyle::bsNone}, {"bsSingle", TGaugeBorderStyle::bsSingle}})
        .Color("BackColor", &TGauge::SetBackColor)
        .Color("ForeColor", &TGauge::SetForeColor);
}
