/*
 * Copies a listed picture into the caller's icon; null is ignored.
 */
#include "vcl/ImgList.h"

void TImageList::GetIcon(int index, TIcon* icon) const {
    if (icon == nullptr) return;
    icon->SetImage(index >= 0 && index < Count() ? images_[static_cast<std::size_t>(index)] : QImage());
}
