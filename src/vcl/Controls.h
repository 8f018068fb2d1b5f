// Controls: things with a position and a size on a parent window. Graphic controls have no
// window of their own: their form paints them, in z-order, and routes the mouse to them.
#pragma once

#include <QPainter>
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;

enum class TAlign { alNone, alClient };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The platform's flags under their class-library names.
using TShiftState = platform::ShiftFlags;
constexpr TShiftState ssShift = platform::kShiftKey, ssAlt = platform::kAltKey, ssCtrl = platform::kCtrlKey;
constexpr TShiftState ssLeft = platform::kLeftHeld, ssRight = platform::kRightHeld, ssMiddle = platform::kMiddleHeld;

using TMouseEvent = std::function<void(TObject*, TMouseButton, TShiftState, int, int)>;
using TMouseMoveEvent = std::function<void(TObject*, TShiftState, int, int)>;

// Window messages that controls hand to each other through Perform.
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
using platform::WM_LBUTTONDOWN;
using platform::WM_RBUTTONDOWN;
constexpr std::uintptr_t SC_MOVE = 0xF010;

struct TMessage {
    unsigned Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    QRect BoundsRect() const { return QRect(left_, top_, width_, height_); }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    // The form this control lies on, or null.
    TCustomForm* ParentForm() const;
    // The control as a form, or null: asked at every invalidation, cheaper than a dynamic_cast.
    virtual TCustomForm* AsForm() { return nullptr; }

    TPopupMenu* PopupMenu = nullptr;
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    // Mouse handling; the defaults raise the matching events.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();

    // Hands a message to the control's own handling at once and returns its result.
    std::intptr_t Perform(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
    virtual void WndProc(TMessage& message);

    // What an assistive technology is told the control is, when anything: fills in the role,
    // name and value (the form sets the id and the bounds). Most controls are pictures and
    // tell nothing.
    virtual bool DescribeAccessible(platform::AccessibleItem& item) const {
        (void)item;
        return false;
    }
    // The name an assistive technology gives the control in place of its caption (a control
    // that shows no text).
    std::string AccessibleName;
    // Tab reaches the control while its window has the keyboard focus (a screen reader's user
    // moves across the window's lines that way; graphic controls take no focus otherwise).
    bool AccessibleTabStop = false;
    // The text that names the control for an assistive technology (a caption beside a figure).
    TControl* AccessibleLabel = nullptr;

    // Graphic controls draw themselves here, in their own coordinates.
    virtual void Paint(QPainter& painter);
    // Asks the form to draw the control's rectangle again.
    void Invalidate();

    // Re-applies alignment after the parent's client area changed.
    virtual void RequestAlign();
    // The layout pass (see TCustomForm::RunLayout): a control whose size follows its content takes
    // it here, given the part of the form that can be seen (nothing: all of it). Returns false
    // while it still waits to come into view.
    virtual bool LayOut(const std::optional<QRect>& seen) {
        (void)seen;
        return true;
    }

protected:
    friend class TWinControl;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TAlign align_ = TAlign::alNone;
    TWinControl* parent_ = nullptr;
};

class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

// A control with a window of its own (created on demand) and child controls in z-order.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return controls_; }
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);

    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int v) { SetWidth(v); }
    void SetClientHeight(int v) { SetHeight(v); }

    // The platform window; created (with those of its parents) when first asked.
    std::uintptr_t Handle();
    bool HandleAllocated() const { return handle_ != 0; }

    void SetBounds(int left, int top, int width, int height) override;

protected:
    virtual std::uintptr_t CreateHandle();
    void AlignControls();
    std::uintptr_t handle_ = 0;

private:
    std::vector<TControl*> controls_;
};
