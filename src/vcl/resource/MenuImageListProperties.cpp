// Property tables of TPopupMenu, TMenuItem and TImageList.
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/PictureStreams.h"
#include "vcl/resource/StandardPropertyTables.h"

void RegisterMenuAndImageListProperties() {
    RegisterPropertyOf<TPopupMenu>("TPopupMenu", "AutoPopup",
                                   [](TPopupMenu& m, const TFormValue& v) { m.AutoPopup = v.AsBoolean(); });
    RegisterPropertyOf<TPopupMenu>("TPopupMenu", "AutoHotkeys", [](TPopupMenu& m, const TFormValue& v) {
        m.AutoHotkeys =
            v.AsEnum<TMenuAutoFlag>({{"maAutomatic", TMenuAutoFlag::maAutomatic}, {"maManual", TMenuAutoFlag::maManual}});
    });

    RegisterPropertyOf<TMenuItem>("TMenuItem", "Caption", [](TMenuItem& i, const TFormValue& v) { i.Caption = v.AsString(); });
    RegisterPropertyOf<TMenuItem>("TMenuItem", "Break", [](TMenuItem& i, const TFormValue& v) {
        i.Break = v.AsEnum<TMenuBreak>(
            {{"mbNone", TMenuBreak::mbNone}, {"mbBreak", TMenuBreak::mbBreak}, {"mbBarBreak", TMenuBreak::mbBarBreak}});
    });
    RegisterPropertyOf<TMenuItem>("TMenuItem", "Checked", [](TMenuItem& i, const TFormValue& v) { i.Checked = v.AsBoolean(); });
    RegisterPropertyOf<TMenuItem>("TMenuItem", "Enabled", [](TMenuItem& i, const TFormValue& v) { i.Enabled = v.AsBoolean(); });
    RegisterEventOf<TMenuItem, TNotifyEvent>("TMenuItem", "OnClick",
                                             [](TMenuItem& i, const TNotifyEvent& e) { i.OnClick = e; });

    RegisterPropertyOf<TImageList>("TImageList", "Width", [](TImageList& l, const TFormValue& v) { l.Width = v.AsInteger(); });
    RegisterPropertyOf<TImageList>("TImageList", "Height", [](TImageList& l, const TFormValue& v) { l.Height = v.AsInteger(); });
    RegisterPropertyOf<TImageList>("TImageList", "Masked", [](TImageList& l, const TFormValue& v) { l.Masked = v.AsBoolean(); });
    RegisterPropertyOf<TImageList>("TImageList", "Bitmap", [](TImageList& l, const TFormValue& v) {
        TMemoryStream stream(v.AsBinary());
        ReadImageListBitmap(l, stream);
    });
}
