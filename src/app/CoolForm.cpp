#include "app/CoolForm.h"

#include "platform/Regions.h"
#include "platform/Windows.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

TCoolForm::TCoolForm(TComponent* owner) : TImage(owner), mask_(new TRegionType) {
    SetAlign(TAlign::alClient);
    mask_->Owner = this;
    // Replaces the image's own reaction: a new picture drops the region instead of repainting.
    Picture()->OnChange = [this](TObject* s) { PictureChange(s); };
    Draggable = true;
}

TCoolForm::~TCoolForm() {
    regionData_.reset();
    ForgetRegion();
    delete mask_;
}

void TCoolForm::ForgetRegion() {
    // A region handed to a window belongs to the window system: only our own is deleted.
    if (mask_->Handle != 0 && ownsRegion_) platform::DeleteObject(mask_->Handle);
    mask_->Handle = 0;
    ownsRegion_ = false;
}

void TCoolForm::SetMask(TRegionType* value) {
    if (value == nullptr || value == mask_) return;
    ForgetRegion();
    delete mask_;
    mask_ = value;
    mask_->Owner = this;
    ownsRegion_ = false;  // a handle that came with the holder is not applied, nor ours to delete
}

void TCoolForm::ChangeTop(int) { TControl::SetTop(0); }
void TCoolForm::ChangeLeft(int) { TControl::SetLeft(0); }
void TCoolForm::ChangeWidth(int value) { TControl::SetWidth(value); }
void TCoolForm::ChangeHeight(int value) { TControl::SetHeight(value); }

void TCoolForm::DefineProperties(TFiler& filer) {
    TImage::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Mask2", [this](TStream& s) { ReadMask(s); }, [this](TStream& s) { WriteMask(s); }, true);
}

void TCoolForm::ReadMask(TStream& stream) {
    const std::int32_t size = ReadInt32(stream);
    if (size < 0) throw EReadError("Masque de région incorrect : longueur négative");
    if (size > stream.Size() - stream.Position())
        throw EReadError("Masque de région incorrect : " + IntToStr(size) + " octets annoncés, " +
                         IntToStr(static_cast<std::int32_t>(stream.Size() - stream.Position())) + " présents");
    // A second read replaces the first.
    regionData_.reset();
    ForgetRegion();
    regionSize_ = size;
    if (size == 0) return;
    regionData_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
    stream.ReadBuffer(regionData_.get(), size);
    mask_->Handle = platform::ExtCreateRegion(nullptr, static_cast<std::uint32_t>(size), regionData_.get());
    ownsRegion_ = mask_->Handle != 0;
    if (!Designing() && mask_->Handle != 0 && Parent() != nullptr) {
        platform::SetWindowRgn(Parent()->Handle(), mask_->Handle, true);
        ownsRegion_ = false;
    }
}

void TCoolForm::WriteMask(TStream& stream) {
    if (mask_->Handle == 0) {
        WriteInt32(stream, 0);
        return;
    }
    if (!ownsRegion_) {
        // The window system owns the region now: write back the bytes that were read.
        WriteInt32(stream, regionSize_);
        if (regionSize_ > 0) stream.WriteBuffer(regionData_.get(), regionSize_);
        return;
    }
    const std::uint32_t size = platform::GetRegionData(mask_->Handle, 0, nullptr);
    auto bytes = std::make_unique<std::uint8_t[]>(size);
    platform::GetRegionData(mask_->Handle, size, bytes.get());
    WriteInt32(stream, static_cast<std::int32_t>(size));
    stream.WriteBuffer(bytes.get(), static_cast<int>(size));
}

void TCoolForm::PictureChange(TObject*) {
    if (Parent() != nullptr) Picture()->Bitmap();  // any other graphic becomes an empty bitmap
    // The window keeps its outline; the component just forgets the region.
    if (mask_->Handle != 0) ForgetRegion();
}

void TCoolForm::SetParent(TWinControl* parent) {
    // The skin only makes sense on a form: a parent that lies on none is refused.
    if (parent != nullptr && parent->ParentForm() == nullptr) throw Exception("Drop the CoolForm on a FORM!");
    TImage::SetParent(parent);
    if (auto* form = dynamic_cast<TCustomForm*>(parent)) form->BorderStyle = TBorderStyle::bsNone;
    ChangeTop(0);
    ChangeLeft(0);
}

void TCoolForm::MouseDown(TMouseButton button, TShiftState, int, int) {
    if (button != TMouseButton::mbLeft) return;
    // Draggable False suppresses the drag.
    if (!Draggable) return;
    platform::WindowSystem().ReleaseCapture();
    if (Parent() != nullptr) Parent()->Perform(WM_SYSCOMMAND, SC_MOVE | 2, 0);
}

void TCoolForm::WndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TImage::WndProc(message);
}
