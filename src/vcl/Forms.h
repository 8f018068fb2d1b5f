// Forms, the application object and the screen.
#pragma once

#include <QImage>
#include <QRegion>
#include <exception>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/Windows.h"
#include "vcl/Controls.h"

enum class TBorderStyle { bsNone, bsSingle, bsSizeable };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TPosition { poDesigned, poDefault };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// A form's published members, by name: the handlers a form resource binds to events, and the
// fields that receive the components it creates.
using TMethod = std::variant<TNotifyEvent, TCloseEvent, TMouseMoveEvent>;
struct TPublished {
    std::map<std::string, TMethod> Methods;
    std::map<std::string, std::function<bool(TComponent*)>> Fields;  // false: wrong class
};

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
    // A control put off work while the form showed `seen`; once the seen part changes, the next
    // drawing gives every such control the chance to catch up.
    void NoteDeferredWork(const std::optional<QRect>& seen) {
        deferredWork_ = true;
        deferredSeen_ = seen;
    }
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

    void PaintControls(QPainter& painter, TWinControl* parent, QPoint origin);
    static void CatchUpControls(TWinControl* parent);

    TColor color_ = clBtnFace;
    std::unique_ptr<TIcon> icon_;
    TWindowState windowState_ = TWindowState::wsNormal;
    QImage picture_;
    QRegion dirty_;
    TControl* pressed_ = nullptr;  // the control that took the last button press
    bool deferredWork_ = false;
    std::optional<QRect> deferredSeen_;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    // Creates the form with `reference` set before its construction begins, so that code run
    // while it is built reaches it. The first form becomes the main form.
    template <typename T>
    void CreateForm(T*& reference) {
        pendingReference_ = reinterpret_cast<void**>(&reference);
        T* form = new T(this);
        pendingReference_ = nullptr;
        reference = form;
        // The main form is known only once it is complete: while it is read, components that
        // ask for it find none.
        if (mainForm_ == nullptr) mainForm_ = form;
    }
    // Called by a form's constructor, before it builds anything.
    void RegisterFormUnderConstruction(TCustomForm* form);
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    TCustomForm* MainForm() const { return mainForm_; }
    bool ShowMainForm = true;
    std::uintptr_t Handle() const { return handle_; }
    TIcon* Icon() const { return icon_.get(); }
    TNotifyEvent OnActivate;
    std::string Title() const;

    // Runs an event handler: an exception that escapes it is reported, and every form's
    // changed pixels are drawn afterwards.
    void Dispatch(const std::function<void()>& handler);
    // The default error report: a message box with the error's text, opened from the message
    // loop once the failing handler has returned (so that the timers keep ticking under it).
    // One at a time: while a box is waiting or open, a further error goes to standard error.
    // Both show the whole text, a NUL byte as "\0"; OnErrorReported gets it as it is.
    void HandleException(std::exception_ptr error);
    void ShowException(const std::string& message);
    // Set by an embedding (tests) to follow every reported error.
    std::function<void(const std::string&)> OnErrorReported;
    // The window system is ending (session over, display gone); run before the loop ends.
    std::function<void()> OnEndSession;

    void FlushAllPaints();
    void NoteFormDestroyed(TCustomForm* form);
    void Activate();  // the application became the active one

private:
    TCustomForm* mainForm_ = nullptr;
    void** pendingReference_ = nullptr;
    bool terminated_ = false;
    bool reporting_ = false;
    void OpenErrorBox(const std::string& message);
    std::uintptr_t handle_;
    std::unique_ptr<TIcon> icon_;
    std::vector<TCustomForm*> forms_;
    friend class TCustomForm;
};

class TScreen {
public:
    int Width() const;
    int Height() const;
};

extern TApplication* Application;
extern TScreen* Screen;

// Default title: the program file's name without directory, cut at its first dot, every
// letter after the first in lower case.
std::string DefaultApplicationTitle(const std::string& programPath);
void SetProgramPath(const std::string& path);
