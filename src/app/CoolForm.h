// The skin control: a picture that cuts its form's window to a stored region, makes the form
// borderless, fills its client area and drags the window with the left button.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Regions.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Streams.h"

class TCoolForm;

// Holds the region handle that the skin control exposes as Mask.
class TRegionType : public TPersistent {
public:
    platform::HRGN Handle = 0;
    TCoolForm* Owner = nullptr;
};

class TCoolForm : public TImage {
public:
    explicit TCoolForm(TComponent* owner);
    ~TCoolForm() override;

    TRegionType* Mask() const { return mask_; }
    // A null holder is ignored; otherwise the component takes the holder (and frees it).
    void SetMask(TRegionType* value);
    bool Draggable = true;

    // The position and size under their lower-case names; top and left always resolve to 0.
    virtual void ChangeTop(int value);
    virtual void ChangeLeft(int value);
    virtual void ChangeWidth(int value);
    virtual void ChangeHeight(int value);

    void DefineProperties(TFiler& filer) override;
    void ReadMask(TStream& stream);
    void WriteMask(TStream& stream);

    void SetParent(TWinControl* parent) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& message) override;

    // Whether the region in the holder is still the component's (not yet handed to a window).
    bool OwnsRegion() const { return mask_->Handle != 0 && ownsRegion_; }
    std::int32_t RegionSize() const { return regionSize_; }

private:
    void PictureChange(TObject* sender);
    void ForgetRegion();

    TRegionType* mask_;
    std::unique_ptr<std::uint8_t[]> regionData_;
    std::int32_t regionSize_ = 0;
    bool ownsRegion_ = false;
};
