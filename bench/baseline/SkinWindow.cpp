/*
 * Shows a picture in a frameless window cut to the skin's outline: the constructor fixes size and
 * mask once, and painting then only copies exposed parts.
 */
#include "SkinWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "artgen/SkinRegion.h"

namespace baseline {

namespace {

QRegion SkinOutline() {
    QRegion region;
    for (const skin::Rect& r : skin::kRegionRects)
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region;
}

}  // namespace

// The same window flags and attributes as the program's form window.
SkinWindow::SkinWindow(QImage skin)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      skin_(std::move(skin)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // With this and the next attribute Qt clears nothing before a paint, so paintEvent must cover
    // every exposed pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(skin_.size());
    setMask(SkinOutline());
}

void SkinWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), skin_, r);
}

}  // namespace baseline
