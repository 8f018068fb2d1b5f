#include "vcl/Forms.h"

#include <algorithm>

#include "platform/Services.h"
#include "platform/Shell.h"
#include "rtl/SysUtils.h"
#include "vcl/Menus.h"
#include "vcl/Published.h"

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), icon_(std::make_unique<TIcon>()) {
    visible_ = false;
    Application->RegisterFormUnderConstruction(this);
}

TCustomForm::~TCustomForm() {
    // Components go first, while the form still exists for them to refer to.
    ComponentState().Include(TComponentStateFlag::Destroying);
    while (!Components().empty()) delete Components().back();
    Application->NoteFormDestroyed(this);
    if (handle_ != 0) {
        platform::WindowSystem().DestroyFormWindow(handle_);
        handle_ = 0;
    }
}

TPublished TCustomForm::Published() { return {}; }

void TCustomForm::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    InvalidateRect(QRect(0, 0, width_, height_));
}

void TCustomForm::SetWindowState(TWindowState s) {
    if (s == windowState_) return;
    windowState_ = s;
    if (s == TWindowState::wsNormal && HandleAllocated())
        platform::WindowSystem().SetWindowBounds(handle_, left_, top_, width_, height_);
}

void TCustomForm::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (v) {
        Handle();
        InvalidateRect(QRect(0, 0, width_, height_));
        FlushPaint();
    }
    if (HandleAllocated()) platform::WindowSystem().SetWindowVisible(handle_, v);
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
    bool resized = width != width_ || height != height_;
    bool moved = left != left_ || top != top_;
    TWinControl::SetBounds(left, top, width, height);
    if ((resized || moved) && HandleAllocated())
        platform::WindowSystem().SetWindowBounds(handle_, left_, top_, width_, height_);
    if (resized) {
        InvalidateRect(QRect(0, 0, width_, height_));
        if (OnResize) OnResize(this);
    }
}

std::uintptr_t TCustomForm::CreateHandle() {
    // A default position is the window system's choice: for a borderless window, the
    // screen's top-left corner.
    if (Position == TPosition::poDefault) {
        left_ = 0;
        top_ = 0;
    }
    std::uintptr_t h = platform::WindowSystem().CreateFormWindow(this);
    platform::WindowSystem().SetWindowBounds(h, left_, top_, width_, height_);
    return h;
}

void TCustomForm::Close() {
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        SetVisible(false);
}

void TCustomForm::DoCreate() {
    if (!OnCreate) return;
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
}

void TCustomForm::InvalidateRect(const QRect& r) {
    // What changes a picture (a caption, a control shown, hidden or moved) may change what an
    // assistive technology is told: the window hears of it after the drawing.
    accessibleStale_ = true;
    QRect clipped = r.intersected(QRect(0, 0, width_, height_));
    if (clipped.isEmpty()) return;
    // A part out of sight stays invalid and is invalidated again at every change (the gauge, ten
    // times a second): nothing to add then. QRegion::contains(QRect) only tells an overlap, so
    // each of the region's rectangles is asked.
    for (const QRect& part : dirty_) {
        if (part.contains(clipped)) return;
    }
    dirty_ += clipped;
}

std::optional<QRect> TCustomForm::SeenArea() const {
    if (!HandleAllocated()) return std::nullopt;
    std::optional<QRect> area = platform::WindowSystem().ShownArea(handle_);
    if (area && !visible_) return QRect();
    return area;
}

bool TCustomForm::LayOutControls(TWinControl* parent, const std::optional<QRect>& seen) {
    bool done = true;
    for (TControl* c : parent->Controls()) {
        done = c->LayOut(seen) && done;
        if (auto* w = dynamic_cast<TWinControl*>(c)) done = LayOutControls(w, seen) && done;
    }
    return done;
}

void TCustomForm::LayOutFor(const std::optional<QRect>& seen) {
    if (!layoutRequested_ && !(layoutWaiting_ && seen != layoutWaitedAt_)) return;
    layoutRequested_ = false;
    layoutWaiting_ = !LayOutControls(this, seen);
    layoutWaitedAt_ = seen;
}

void TCustomForm::RunLayout() {
    // The seen part is asked for only when there is work, not at every mouse move.
    if (layoutRequested_ || layoutWaiting_) LayOutFor(SeenArea());
}

TControl* TCustomForm::HitTest(int x, int y) {
    RunLayout();
    return ControlAtPos(x, y);
}

void TCustomForm::FlushPaint() {
    PaintInvalid();
    // The window system asks for the description only while an assistive technology listens.
    if (accessibleStale_ && HandleAllocated()) {
        accessibleStale_ = false;
        platform::WindowSystem().AccessibleChanged(handle_);
    }
}

void TCustomForm::PaintInvalid() {
    if (!layoutRequested_ && !layoutWaiting_ && dirty_.isEmpty()) return;
    const std::optional<QRect> seen = SeenArea();
    LayOutFor(seen);
    if (dirty_.isEmpty() || width_ <= 0 || height_ <= 0) return;
    const QRect whole(0, 0, width_, height_);
    if (picture_.size() != whole.size()) {
        // Never filled as a whole: the pages of a part that never shows are never touched, so
        // a screen-wide form whose window shows a small skin costs the memory of the skin.
        picture_ = QImage(width_, height_, QImage::Format_RGB32);
        dirty_ = QRegion(whole);
    }
    // Only what can be seen is drawn (nothing while the form is hidden); the rest stays invalid
    // until it comes into view.
    QRect shown = whole;
    if (seen) shown &= *seen;
    // The usual case ten times a second: the gauge changed above the screen's edge, and what
    // stays invalid (the form outside the skin's box, never seen) is out of sight too. Asking
    // each of the region's few rectangles answers that without building an empty region.
    if (std::none_of(dirty_.begin(), dirty_.end(), [&](const QRect& part) { return part.intersects(shown); })) return;
    const QRegion changed = dirty_.intersected(shown);
    if (changed.isEmpty()) return;
    {
        QPainter painter(&picture_);
        painter.setClipRegion(changed);
        QRgb rgb;
        painter.fillRect(changed.boundingRect(), ColorToRgb(color_, rgb) ? QColor(rgb) : QColor(Qt::black));
        PaintControls(painter, this, QPoint(0, 0));
    }
    dirty_ -= changed;
    if (visible_ && HandleAllocated())
        platform::WindowSystem().UpdateWindowImage(handle_, picture_, changed);
}

void TCustomForm::PaintControls(QPainter& painter, TWinControl* parent, QPoint origin) {
    for (TControl* c : parent->Controls()) {
        if (!c->Visible()) continue;
        QRect r = c->BoundsRect().translated(origin);
        if (!painter.clipRegion().intersects(r)) continue;
        painter.save();
        painter.translate(r.topLeft());
        painter.setClipRect(QRect(0, 0, r.width(), r.height()), Qt::IntersectClip);
        c->Paint(painter);
        painter.restore();
        if (auto* w = dynamic_cast<TWinControl*>(c)) PaintControls(painter, w, r.topLeft());
    }
}

void TCustomForm::DescribeControls(const TWinControl* parent, QPoint origin,
                                   std::vector<platform::AccessibleItem>& items) const {
    for (const TControl* c : parent->Controls()) {
        if (!c->Visible()) continue;
        const QRect r = c->BoundsRect().translated(origin);
        platform::AccessibleItem item;
        if (c->DescribeAccessible(item)) {
            item.Id = reinterpret_cast<std::uintptr_t>(c);
            item.Bounds = r;
            item.TabStop = c->AccessibleTabStop;
            if (c->AccessibleLabel != nullptr && c->AccessibleLabel->Visible())
                item.LabelledBy = reinterpret_cast<std::uintptr_t>(c->AccessibleLabel);
            items.push_back(std::move(item));
        }
        if (auto* w = dynamic_cast<const TWinControl*>(c)) DescribeControls(w, r.topLeft(), items);
    }
}

platform::AccessibleForm TCustomForm::WindowAccessible() {
    platform::AccessibleForm form;
    form.Name = Caption.empty() ? Application->Title() : Caption;
    DescribeControls(this, QPoint(0, 0), form.Items);
    form.Status = accessibleStatus_;
    return form;
}

void TCustomForm::SetAccessibleStatus(const std::string& status) {
    if (status == accessibleStatus_) return;
    accessibleStatus_ = status;
    // Told with the next drawing, as a changed caption is.
    accessibleStale_ = true;
}

void TCustomForm::WindowActivated() {
    Application->Dispatch([this] {
        if (OnActivate) OnActivate(this);
    });
    // The application became the active one with its window.
    Application->Activate();
}


TControl* TCustomForm::ControlById(const TWinControl* parent, std::uintptr_t id) const {
    for (TControl* c : parent->Controls()) {
        if (reinterpret_cast<std::uintptr_t>(c) == id) return c;
        if (auto* w = dynamic_cast<const TWinControl*>(c))
            if (TControl* found = ControlById(w, id)) return found;
    }
    return nullptr;
}

void TCustomForm::WindowAccessiblePress(std::uintptr_t id) {
    Application->Dispatch([&] {
        // The control may have gone or been hidden since it was described: then nothing.
        TControl* c = ControlById(this, id);
        if (c != nullptr && c->Visible() && c->Enabled()) c->Click();
    });
}

TControl* TCustomForm::ControlAtPos(int x, int y) const {
    const auto& list = Controls();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && c->Enabled() && c->BoundsRect().contains(x, y)) return c;
    }
    return nullptr;
}

void TCustomForm::WndProc(TMessage& message) {
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_MOVE) {
        platform::WindowSystem().SystemMove(Handle());
        message.Result = 0;
        return;
    }
    TWinControl::WndProc(message);
}

namespace {
TMouseButton toButton(platform::MouseButton b) {
    switch (b) {
        case platform::MouseButton::Left: return TMouseButton::mbLeft;
        case platform::MouseButton::Right: return TMouseButton::mbRight;
        case platform::MouseButton::Middle: return TMouseButton::mbMiddle;
    }
    return TMouseButton::mbLeft;
}
TPopupMenu* menuFor(TControl* c, TCustomForm* form) {
    for (TControl* p = c; p != nullptr; p = p->Parent())
        if (p->PopupMenu != nullptr) return p->PopupMenu;
    return form->PopupMenu;
}
}  // namespace

void TCustomForm::WindowContextMenuKey(std::uintptr_t id) {
    Application->Dispatch([&] {
        // The menu a right click on the control would open, at its bottom-left corner.
        TControl* c = id != 0 ? ControlById(this, id) : nullptr;
        if (c != nullptr && !c->Visible()) c = nullptr;
        TPopupMenu* menu = menuFor(c, this);
        if (menu == nullptr) return;
        const QPoint at = c != nullptr ? QPoint(Left() + c->Left(), Top() + c->Top() + c->Height()) : QPoint(Left(), Top());
        menu->Popup(at.x(), at.y());
    });
}

void TCustomForm::WindowMouseDown(platform::MouseButton button, TShiftState shift, int x, int y) {
    Application->Dispatch([&] {
        TControl* target = HitTest(x, y);
        pressed_ = target;
        TControl* receiver = target != nullptr ? target : this;
        QPoint local = target != nullptr ? QPoint(x - target->Left(), y - target->Top()) : QPoint(x, y);
        receiver->MouseDown(toButton(button), shift, local.x(), local.y());
    });
}

void TCustomForm::WindowMouseMove(TShiftState shift, int x, int y) {
    Application->Dispatch([&] {
        bool held = (shift & (ssLeft | ssRight | ssMiddle)) != 0;
        TControl* target = held && pressed_ != nullptr ? pressed_ : HitTest(x, y);
        TControl* receiver = target != nullptr ? target : this;
        QPoint local = target != nullptr ? QPoint(x - target->Left(), y - target->Top()) : QPoint(x, y);
        receiver->MouseMove(shift, local.x(), local.y());
    });
}

void TCustomForm::WindowMouseUp(platform::MouseButton button, TShiftState shift, int x, int y) {
    Application->Dispatch([&] {
        TControl* pressed = pressed_;
        pressed_ = nullptr;
        TControl* target = HitTest(x, y);
        TControl* receiver = pressed != nullptr ? pressed : this;
        QPoint local = pressed != nullptr ? QPoint(x - pressed->Left(), y - pressed->Top()) : QPoint(x, y);
        receiver->MouseUp(toButton(button), shift, local.x(), local.y());
        if (button == platform::MouseButton::Left && target == pressed && target != nullptr) target->Click();
        if (button == platform::MouseButton::Right) {
            if (TPopupMenu* menu = menuFor(target, this)) {
                platform::Point at = platform::WindowSystem().CursorPos();
                menu->Popup(at.x, at.y);
            }
        }
    });
}

void TCustomForm::WindowCloseRequested() {
    Application->Dispatch([this] { Close(); });
}

void TCustomForm::WindowMaximizeRequested() {
    Application->Dispatch([this] {
        windowState_ = TWindowState::wsMaximized;
        if (OnResize) OnResize(this);
    });
}

void TCustomForm::WindowMoved(int left, int top) {
    // The window system moved the window (a drag): the form takes the new place as its own, so
    // that the next step of the crawl goes on from there.
    left_ = left;
    top_ = top;
    // Parts that were off the screen may show now: they are drawn at once.
    FlushPaint();
}

void TCustomForm::WindowSystemEnding() {
    Application->Dispatch([] {
        if (Application->OnEndSession) Application->OnEndSession();
        Application->Terminate();
    });
}
