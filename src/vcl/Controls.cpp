/*
 * Keeps the tree of controls: their bounds, visibility and parent links, and the repaints that
 * changes to them cause. Invalidate walks up to the form and marks a rectangle there; the drawing
 * itself comes later, from the form. Resizing a windowed control makes its client-aligned children
 * take the new size, so a change travels down the tree. Child lists hold plain pointers, so both
 * destructors cut the links between parent and child.
 */
#include "vcl/Controls.h"

#include <algorithm>

#include "platform/Windows.h"
#include "vcl/Forms.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // Invalidate reads the bounds as they stand, so it runs before and after the change: once for
    // the area left behind, once for the area newly covered.
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = true;  // so that the old area is repainted either way
    Invalidate();
    visible_ = v;
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Invalidate();
}

void TControl::SetAlign(TAlign a) {
    align_ = a;
    RequestAlign();
}

void TControl::RequestAlign() {
    if (align_ == TAlign::alClient && parent_ != nullptr)
        SetBounds(0, 0, parent_->ClientWidth(), parent_->ClientHeight());
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_ != nullptr) {
        // Must come before parent_ changes, as the way to the form runs through the old parent.
        Invalidate();
        parent_->RemoveControl(this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->InsertControl(this);
        RequestAlign();
        Invalidate();
    }
}

TCustomForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_ != nullptr) c = c->parent_;
    return const_cast<TControl*>(c)->AsForm();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

std::intptr_t TControl::Perform(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage&) {}

void TControl::Paint(QPainter&) {}

void TControl::Invalidate() {
    if (!visible_) return;
    TCustomForm* form = ParentForm();
    if (form == nullptr || form == this) return;
    // Bounds are relative to the parent, so each parent below the form adds its offset: a control
    // at (5, 5) in a panel at (10, 20) is marked at (15, 25).
    QRect r = BoundsRect();
    for (TWinControl* p = parent_; p != nullptr && p != form; p = p->Parent())
        r.translate(p->Left(), p->Top());
    form->InvalidateRect(r);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Children are not deleted here; they must forget this parent, or their own destructors would
    // call RemoveControl on a dead object.
    for (TControl* c : controls_) c->parent_ = nullptr;
    controls_.clear();
    if (handle_ != 0) platform::DestroyWindowHandle(handle_);
}

void TWinControl::InsertControl(TControl* c) { controls_.push_back(c); }

void TWinControl::RemoveControl(TControl* c) {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it != controls_.end()) controls_.erase(it);
}

std::uintptr_t TWinControl::Handle() {
    if (handle_ == 0) {
        if (parent_ != nullptr) parent_->Handle();
        handle_ = CreateHandle();
    }
    return handle_;
}

std::uintptr_t TWinControl::CreateHandle() {
    return platform::CreateChildWindowHandle(parent_ != nullptr ? parent_->Handle() : 0);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // Compared before the base call overwrites the fields. A mere move needs no alignment, as
    // children are placed relative to this control.
    bool resized = width != width_ || height != height_;
    TControl::SetBounds(left, top, width, height);
    if (resized) AlignControls();
}

void TWinControl::AlignControls() {
    for (TControl* c : controls_) c->RequestAlign();
}
