// A form's top-level window: an override-redirect X window (no window manager places it, so it
// may hang partly off the screen, and it has no taskbar entry) that shows the picture its form
// drew, clipped to the form's mask, and reports the mouse and close requests to the form.
//
// The form has a logical size (screen-wide and 740 high for the main window) but only its mask
// can show. The native window covers the mask's bounding box alone, shaped inside it, so that a
// compositor that ignores X shapes (weston) shows nothing more than the skin; with a
// compositing manager it also has an alpha channel, transparent outside the mask. Everything
// the form sees (bounds, mouse coordinates, what is shown) stays logical: the translation is
// done here. A form without a mask gets a window of its full size.
//
// On X the window moves with one one-way ConfigureWindow per step (position and raise), and it
// hears no configure notifications: a step of the crawl wakes nothing and waits for nothing.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Windows.h"

namespace platform {

class FormWindow : public QWidget {
public:
    explicit FormWindow(IWindowClient* client);

    IWindowClient* Client() const { return client_; }
    // The form is going away: no further calls reach it.
    void DetachClient() { client_ = nullptr; }
    // True while a call into the form is on the stack (the window must not be deleted then).
    bool InClientCall() const { return clientCalls_ > 0; }

    // The form's bounds, in pixels of the primary monitor (its top-left corner is (0, 0)).
    void SetBounds(const QRect& bounds);
    QRect Bounds() const { return bounds_; }
    // Moves the form's top-left to `topLeft` (screen pixels), keeping its size.
    void MoveTo(QPoint topLeft);
    // The form's picture (form-sized); `dirty` is the part that changed, in form pixels.
    void SetImage(const QImage& image, const QRegion& dirty);
    // The form's mask, in form pixels; empty: no mask.
    void SetMaskRegion(const QRegion& region);
    // What can be seen now, in form pixels: the mask's bounds, on the screen.
    QRect ShownArea() const;
    void SetShown(bool shown);
    // Puts the window above the others, unless a menu or a dialog is open (it would cover them).
    void StayOnTop();
    // The part of the form the native window covers, in form pixels.
    QRect NativeArea() const { return box_; }
    // The window has an alpha channel (a compositing manager runs).
    bool Translucent() const { return translucent_; }

    // ---- assistive technologies (see FormAccessible) ----
    // The form's description, asked again from the form when it may have changed.
    const AccessibleForm& Accessible();
    // The form's description may have changed: while an assistive technology listens, it is
    // asked again and the listener told what changed; otherwise it is only marked stale.
    void AccessibleChanged();
    // A rectangle of the form, on the X screen: where the window is now, also while it
    // crawls (Qt's own record of the position does not follow the moves made here).
    QRect ScreenRect(const QRect& formRect) const { return formRect.translated(bounds_.topLeft() + ScreenOrigin()); }
    // Presses a described control from the message loop, once the assistive technology's
    // call has returned (the press may open a modal box).
    void PressAccessible(std::uintptr_t id);

    // ---- the keyboard, for a screen reader's user ----
    // A screen reader presents the active window only, and the window takes no focus of its
    // own (no window manager gives an override-redirect window the focus). While an assistive
    // technology runs, the program's own activation (a click on the window, the tray's) makes
    // it the active window with the keyboard focus, as a click activates a window on the system
    // the program was written for; it remembers which window had the focus, to give it back on
    // Escape or when it hides. Without an assistive technology it does nothing.
    void TakeKeyboardFocus();
    void GiveKeyboardFocusBack();
    // A dialog the window opened has closed: the focus it had comes back to it (the window it
    // took the focus from stays the one Escape goes back to).
    void RegainKeyboardFocus();
    // The described control that has the keyboard focus inside the window while it is active
    // (0: none); Tab and Shift+Tab move it across the controls described as tab stops.
    std::uintptr_t FocusedItem() const { return focusedId_; }

    // The form's idea of the keys and mouse buttons held.
    static ShiftFlags ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    // The form's idea of a mouse button; nothing for buttons the form does not know.
    static std::optional<MouseButton> FormButton(Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <typename F>
    void CallClient(const char* what, F&& call);

    // Where the form's (0, 0) is on the X screen: the primary monitor's top-left corner, so that
    // the form's coordinates, like Screen.Width, are the primary monitor's.
    static QPoint ScreenOrigin();
    // The native window's geometry on the X screen.
    QRect NativeGeometry() const { return ScreenRect(box_); }
    // Recomputes the box from the mask and the form's size; reshapes the window and keeps the
    // pixels it already holds.
    void UpdateBox();
    // Brings the native window to NativeGeometry(); `before` is where it was.
    void ApplyGeometry(const QRect& before);
    // Whether the window is moved by its own X requests (Qt's xcb platform, window created).
    bool OwnRequests() const;
    // Creates the native window and notes the events Qt selected on it.
    void EnsureNative();
    bool MayRaise() const;
    // The described tab stops in reading order (top to bottom, then left to right).
    std::vector<std::uintptr_t> TabStops();
    // Gives the keyboard focus inside the window to `id` and tells the assistive technology.
    void FocusItem(std::uintptr_t id);
    // The window became active or inactive.
    void Activated();

    IWindowClient* client_;
    QRect bounds_;       // the form's bounds, in screen pixels
    QRegion region_;     // the form's mask, in form pixels (empty: none)
    QRect box_;          // the part of the form the window covers, in form pixels
    QImage image_;       // the window's copy of the form's picture over box_ (box_-sized)
    QRegion copied_;     // the part of the box (form pixels) that holds the form's pixels
    QSize formImageSize_;
    bool x11_ = false;         // on Qt's xcb platform
    bool translucent_ = false; // ARGB visual, transparent outside the mask
    std::uint32_t nativeId_ = 0;
    std::uint32_t qtEventMask_ = 0;
    int clientCalls_ = 0;
    AccessibleForm accessible_;     // the form's description as last asked
    bool accessibleStale_ = true;   // the form changed since
    std::uintptr_t focusedId_ = 0;  // the described control with the keyboard focus
    std::uint32_t previousFocus_ = 0;  // the X window that had the focus before this one took it
};

}  // namespace platform
