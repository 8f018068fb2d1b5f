// Property tables of TShape, TImage, TTimer and TGauge.
#include "vcl/ExtCtrls.h"
#include "vcl/Gauges.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/FormValueConversions.h"
#include "vcl/resource/PictureStreams.h"
#include "vcl/resource/StandardPropertyTables.h"

namespace {

void registerShape() {
    RegisterPropertyOf<TShape>("TShape", "Shape", [](TShape& s, const TFormValue& v) {
        s.Shape = v.AsEnum<TShapeType>({{"stRectangle", TShapeType::stRectangle}});
    });
    RegisterPropertyOf<TShape>("TShape", "Brush.Color",
                               [](TShape& s, const TFormValue& v) { s.SetBrushColor(ColorFromFormValue(v)); });
    RegisterPropertyOf<TShape>("TShape", "Brush.Style", [](TShape& s, const TFormValue& v) {
        s.Brush().Style = v.AsEnum<TBrushStyle>({{"bsSolid", TBrushStyle::bsSolid}, {"bsClear", TBrushStyle::bsClear}});
        s.Invalidate();
    });
    RegisterPropertyOf<TShape>("TShape", "Pen.Color", [](TShape& s, const TFormValue& v) {
        s.Pen().Color = ColorFromFormValue(v);
        s.Invalidate();
    });
    RegisterPropertyOf<TShape>("TShape", "Pen.Style", [](TShape& s, const TFormValue& v) {
        s.Pen().Style = v.AsEnum<TPenStyle>({{"psSolid", TPenStyle::psSolid}, {"psClear", TPenStyle::psClear}});
        s.Invalidate();
    });
}

void registerImage() {
    RegisterPropertyOf<TImage>("TImage", "Picture.Data", [](TImage& i, const TFormValue& v) {
        TMemoryStream stream(v.AsBinary());
        ReadPictureData(*i.Picture(), stream);
    });
    RegisterPropertyOf<TImage>("TImage", "Transparent", [](TImage& i, const TFormValue& v) { i.SetTransparent(v.AsBoolean()); });
    RegisterPropertyOf<TImage>("TImage", "Proportional",
                               [](TImage& i, const TFormValue& v) { i.SetProportional(v.AsBoolean()); });
    RegisterPropertyOf<TImage>("TImage", "Stretch", [](TImage& i, const TFormValue& v) { i.SetStretch(v.AsBoolean()); });
    RegisterPropertyOf<TImage>("TImage", "Center", [](TImage& i, const TFormValue& v) { i.SetCenter(v.AsBoolean()); });
}

void registerTimer() {
    RegisterPropertyOf<TTimer>("TTimer", "Enabled", [](TTimer& t, const TFormValue& v) { t.SetEnabled(v.AsBoolean()); });
    RegisterPropertyOf<TTimer>("TTimer", "Interval", [](TTimer& t, const TFormValue& v) { t.SetInterval(v.AsInteger()); });
    RegisterEventOf<TTimer, TNotifyEvent>("TTimer", "OnTimer", [](TTimer& t, const TNotifyEvent& e) { t.SetOnTimer(e); });
}

void registerGauge() {
    RegisterPropertyOf<TGauge>("TGauge", "Kind", [](TGauge& g, const TFormValue& v) {
        g.Kind = v.AsEnum<TGaugeKind>({{"gkHorizontalBar", TGaugeKind::gkHorizontalBar}});
    });
    RegisterPropertyOf<TGauge>("TGauge", "MinValue", [](TGauge& g, const TFormValue& v) { g.SetMinValue(v.AsInteger()); });
    RegisterPropertyOf<TGauge>("TGauge", "MaxValue", [](TGauge& g, const TFormValue& v) { g.SetMaxValue(v.AsInteger()); });
    RegisterPropertyOf<TGauge>("TGauge", "Progress", [](TGauge& g, const TFormValue& v) { g.SetProgress(v.AsInteger()); });
    RegisterPropertyOf<TGauge>("TGauge", "ShowText", [](TGauge& g, const TFormValue& v) { g.ShowText = v.AsBoolean(); });
    RegisterPropertyOf<TGauge>("TGauge", "BorderStyle", [](TGauge& g, const TFormValue& v) {
        g.BorderStyle = v.AsEnum<TGaugeBorderStyle>(
            {{"bsNone", TGaugeBorderStyle::bsNone}, {"bsSingle", TGaugeBorderStyle::bsSingle}});
    });
    RegisterPropertyOf<TGauge>("TGauge", "BackColor",
                               [](TGauge& g, const TFormValue& v) { g.SetBackColor(ColorFromFormValue(v)); });
    RegisterPropertyOf<TGauge>("TGauge", "ForeColor",
                               [](TGauge& g, const TFormValue& v) { g.SetForeColor(ColorFromFormValue(v)); });
}

}  // namespace

void RegisterExtCtrlsProperties() {
    registerShape();
    registerImage();
    registerTimer();
    registerGauge();
}
