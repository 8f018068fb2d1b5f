// Property tables of TPopupMenu, TMenuItem and TImageList.
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/resource/PictureStreams.h"
#include "vcl/resource/PropertyTable.h"
#include "vcl/resource/StandardPropertyTables.h"

namespace {
// Wraps the property's bytes in a stream, which is what the image list reader takes; its two
// parameters fit the setter that Binary calls.
void readBitmap(TImageList& list, const std::vector<std::uint8_t>& data) {
    TMemoryStream stream(data);
    ReadImageListBitmap(list, stream);
}
}  // namespace

void RegisterMenuAndImageListProperties() {
    // Each table is a temporary: the calls register handlers that hold their own copy of the
    // setter, so nothing needs the table after the statement.
    PropertyTable<TPopupMenu>("TPopupMenu")
        .Boolean("AutoPopup", &TPopupMenu::AutoPopup)
        .Enum("AutoHotkeys", &TPopupMenu::AutoHotkeys,
              {{"maAutomatic", TMenuAutoFlag::maAutomatic}, {"maManual", TMenuAutoFlag::maManual}});

    PropertyTable<TMenuItem>("TMenuItem")
        .String("Caption", &TMenuItem::Caption)
        .Enum("Break", &TMenuItem::Break,
              {{"mbNone", TMenuBreak::mbNone}, {"mbBreak", TMenuBreak::mbBreak}, {"mbBarBreak", TMenuBreak::mbBarBreak}})
        .Boolean("Checked", &TMenuItem::Checked)
        .Boolean("Enabled", &TMenuItem::Enabled)
        .Event("OnClick", &TMenuItem::OnClick);

    // Reading Bitmap also sets Width and Height from its header, replacing values assigned before
    // it.
    PropertyTable<TImageList>("TImageList")
        .Integer("Width", &TImageList::Width)
        .Integer("Height", &TImageList::Height)
        .Boolean("Masked", &TImageList::Masked)
        .Binary("Bitmap", readBitmap);
}
