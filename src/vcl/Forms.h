// Forms. The application object and the screen, which forms use, come with them.
#pragma once

#include <QImage>
#include <QRegion>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/Windows.h"
#include "vcl/Application.h"
#include "vcl/Controls.h"
#include "vcl/Screen.h"

enum class TBorderStyle { bsNone, bsSingle, bsSizeable };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TPosition { poDesigned, poDefault };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// The members a form resource may name (vcl/Published.h).
struct TPublished;

class TCustomForm : public TWinControl, private platform::IWindowClient {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    TFormStyle FormStyle = TFormStyle::fsNormal;
    TPosition Position = TPosition::poDesigned;
    TFont Font;
    std::string Caption;
    TIcon* Icon() const { return icon_.get(); }

    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState s);

    void SetVisible(bool v) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Show() { SetVisible(true); }
    TCustomForm* AsForm() override { return this; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnResize;
    TCloseEvent OnClose;
    // The form's window became the active one (it has the keyboard focus).
    TNotifyEvent OnActivate;

    // The form's state in a few words, for an assistive technology: each change of it is told
    // once, whichever window has the focus (a caption that changes is only read when the user
    // goes to it).
    const std::string& AccessibleStatus() const { return accessibleStatus_; }
    void SetAccessibleStatus(const std::string& status);

    // A close request: OnClose decides; caNone keeps the form.
    void Close();

    // The form's picture: its background and its graphic controls in z-order.
    void InvalidateRect(const QRect& r);
    // Draws what was invalidated and hands it to the window. Called after every event.
    void FlushPaint();
    const QImage& Picture() const { return picture_; }
    // The part of the form that can be seen now: nothing when the window system does not say
    // (then all of it counts as seen), an empty rectangle while the form is hidden.
    std::optional<QRect> SeenArea() const;
    // A control's size must follow its content again: the next layout pass sizes it.
    void RequestLayout() { layoutRequested_ = true; }
    // The layout pass, run before drawing and before the mouse is given to a control: every
    // control takes its size where it can be seen. A control still out of sight waits; the
    // pass runs again once the seen part changes.
    void RunLayout();
    // The control that takes the mouse at a client point: the topmost shown and enabled one.
    TControl* ControlAtPos(int x, int y) const;

    void WndProc(TMessage& message) override;

    // The members a form resource may name; a form class lists its own.
    virtual TPublished Published();

protected:
    std::uintptr_t CreateHandle() override;
    // Runs OnCreate, reporting an error that escapes it.
    void DoCreate();

private:
    // IWindowClient
    void WindowMouseDown(platform::MouseButton button, TShiftState shift, int x, int y) override;
    void WindowMouseMove(TShiftState shift, int x, int y) override;
    void WindowMouseUp(platform::MouseButton button, TShiftState shift, int x, int y) override;
    void WindowCloseRequested() override;
    void WindowMaximizeRequested() override;
    void WindowSystemEnding() override;
    void WindowMoved(int left, int top) override;
    platform::AccessibleForm WindowAccessible() override;
    void WindowAccessiblePress(std::uintptr_t id) override;
    void WindowActivated() override;
    void WindowContextMenuKey(std::uintptr_t id) override;

    void PaintInvalid();
    void DescribeControls(const TWinControl* parent, QPoint origin, std::vector<platform::AccessibleItem>& items) const;
    TControl* ControlById(const TWinControl* parent, std::uintptr_t id) const;
    void PaintControls(QPainter& painter, TWinControl* parent, QPoint origin);
    void LayOutFor(const std::optional<QRect>& seen);
    static bool LayOutControls(TWinControl* parent, const std::optional<QRect>& seen);
    TControl* HitTest(int x, int y);

    TColor color_ = clBtnFace;
    std::unique_ptr<TIcon> icon_;
    TWindowState windowState_ = TWindowState::wsNormal;
    QImage picture_;
    QRegion dirty_;
    TControl* pressed_ = nullptr;  // the control that took the last button press
    std::string accessibleStatus_;
    bool layoutRequested_ = false;
    bool accessibleStale_ = false;         // something was invalidated since the window was told
    bool layoutWaiting_ = false;           // a control waits to come into view
    std::optional<QRect> layoutWaitedAt_;  // the part seen when it began to wait
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};
