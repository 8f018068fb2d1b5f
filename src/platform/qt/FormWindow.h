// A form's top-level window: an override-redirect X window (no window manager places it, so it
// may hang partly off the screen, and it has no taskbar entry) that shows the picture its form
// drew, clipped to the form's mask, and reports the mouse and close requests to the form.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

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

    void SetBounds(const QRect& bounds);
    void SetImage(const QImage& image, const QRegion& dirty);
    void SetMaskRegion(const QRegion& region);
    // What can be seen now, in window pixels: the mask's bounds, on the screen.
    QRect ShownArea() const;
    void SetShown(bool shown);
    // Puts the window above the others, unless a menu or a dialog is open (it would cover them).
    void StayOnTop();

    // The form's idea of the mouse buttons and keys: ssShift 1, ssAlt 2, ssCtrl 4, ssLeft 8,
    // ssRight 16, ssMiddle 32.
    static unsigned ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    // 0 left, 1 right, 2 middle; -1 for buttons the form does not know.
    static int ButtonNumber(Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <typename F>
    void CallClient(const char* what, F&& call);

    // The bounds of the mask within the window, or the whole window without a mask.
    QRect VisibleBounds() const;

    IWindowClient* client_;
    QImage image_;      // the form's picture, as far as it was handed over
    QRegion copied_;    // the part of image_ that holds the form's pixels
    int clientCalls_ = 0;
};

}  // namespace platform
