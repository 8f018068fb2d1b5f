#include "platform/qt/FormWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/qt/GuardedCall.h"

namespace platform {

FormWindow::FormWindow(IWindowClient* client)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      client_(client) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Every pixel comes from the form's picture: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void FormWindow::SetBounds(const QRect& bounds) {
    // The window crawls ten times a second: only a real change reaches the window system, and
    // a move alone repaints nothing.
    if (bounds == geometry()) return;
    const bool moved = bounds.topLeft() != geometry().topLeft();
    setGeometry(bounds);
    if (moved) StayOnTop();
}

void FormWindow::SetImage(const QImage& image, const QRegion& dirty) {
    // The window keeps a copy of the changed pixels only. Holding the form's picture itself
    // would make the form copy all of it at its next drawing (the picture is shared).
    // A new picture is never filled as a whole: only the copied parts take memory.
    const bool resized = image.size() != image_.size();
    if (resized) image_ = QImage(image.size(), QImage::Format_RGB32);
    const QRegion changed = dirty.intersected(image.rect());
    if (!changed.isEmpty()) {
        QPainter painter(&image_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : changed) painter.drawImage(r.topLeft(), image, r);
    }
    if (resized) {
        update(VisibleBounds());
        copied_ = changed;
    } else {
        update(changed.intersected(VisibleBounds()));
        copied_ += changed;
    }
}

void FormWindow::SetMaskRegion(const QRegion& region) {
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
}

QRect FormWindow::VisibleBounds() const {
    const QRegion shape = mask();
    return shape.isEmpty() ? rect() : shape.boundingRect().intersected(rect());
}

QRect FormWindow::ShownArea() const {
    QRect area = VisibleBounds();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = area.intersected(screen->virtualGeometry().translated(-geometry().topLeft()));
    return area;
}

void FormWindow::SetShown(bool shown) {
    if (shown == isVisible()) return;
    if (shown) {
        show();
        StayOnTop();
    } else {
        hide();
    }
}

void FormWindow::StayOnTop() {
    if (!isVisible()) return;
    if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return;
    // No window manager keeps an override-redirect window above the others: it raises itself.
    // A raise is one small request to the X server and repaints nothing.
    raise();
}

bool FormWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) StayOnTop();
    return QWidget::event(event);
}

void FormWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Outside the mask's bounds nothing shows: those pixels are not drawn (a screen-wide
    // window's backing store then takes the memory of its mask only).
    const QRegion painted = event->region().intersected(VisibleBounds());
    for (const QRect& r : painted) {
        const QRegion fromImage = copied_.intersected(r);
        for (const QRect& part : fromImage) painter.drawImage(part.topLeft(), image_, part);
        // Before the first picture, or when the window outgrows it, the rest is black.
        for (const QRect& rest : QRegion(r).subtracted(fromImage)) painter.fillRect(rest, Qt::black);
    }
}

unsigned FormWindow::ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    unsigned shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::AltModifier) shift |= 2;
    if (modifiers & Qt::ControlModifier) shift |= 4;
    if (buttons & Qt::LeftButton) shift |= 8;
    if (buttons & Qt::RightButton) shift |= 16;
    if (buttons & Qt::MiddleButton) shift |= 32;
    return shift;
}

int FormWindow::ButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 0;
        case Qt::RightButton: return 1;
        case Qt::MiddleButton: return 2;
        default: return -1;
    }
}

template <typename F>
void FormWindow::CallClient(const char* what, F&& call) {
    if (client_ == nullptr) return;
    ++clientCalls_;
    GuardedCall(what, std::forward<F>(call));
    --clientCalls_;
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
    const int button = ButtonNumber(event->button());
    if (button < 0) return;
    const unsigned shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint p = event->position().toPoint();
    CallClient("mouse press", [&] { client_->WindowMouseDown(button, shift, p.x(), p.y()); });
}

// The second press of a double click is a press like the first: the form counts clicks itself.
void FormWindow::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
    const unsigned shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint p = event->position().toPoint();
    CallClient("mouse move", [&] { client_->WindowMouseMove(shift, p.x(), p.y()); });
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
    const int button = ButtonNumber(event->button());
    if (button < 0) return;
    const unsigned shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint p = event->position().toPoint();
    CallClient("mouse release", [&] { client_->WindowMouseUp(button, shift, p.x(), p.y()); });
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The form decides whether it closes; the window itself never goes on its own.
    event->ignore();
    CallClient("close request", [&] { client_->WindowCloseRequested(); });
}

}  // namespace platform
