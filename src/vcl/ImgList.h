// A list of small masked images of one size.
#pragma once

#include <QImage>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner) : TComponent(owner) {}
    int Width = 16;
    int Height = 16;
    bool Masked = true;

    int Count() const { return static_cast<int>(images_.size()); }
    // Adds an image whose transparent pixels have alpha 0.
    void Add(const QImage& image) { images_.push_back(image.convertToFormat(QImage::Format_ARGB32)); }
    void Clear() { images_.clear(); }
    // Copies image `index` into `icon`; an index out of range leaves an empty icon.
    void GetIcon(int index, TIcon* icon) const;

private:
    std::vector<QImage> images_;
};
