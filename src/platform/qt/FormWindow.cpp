#include "platform/qt/FormWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/qt/FormAccessible.h"
#include "platform/qt/GuardedCall.h"
#include "platform/qt/PopupMenuWidget.h"
#include "platform/qt/XcbRequests.h"

namespace platform {

FormWindow::FormWindow(IWindowClient* client)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      client_(client),
      x11_(xcb::Available()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Under a compositing manager the window gets an alpha channel (Qt picks a 32-bit ARGB
    // visual for a translucent window): outside the mask it is transparent, also where the
    // compositor ignores the X shape. Without one, the shape alone cuts the window.
    translucent_ = x11_ && xcb::CompositingManagerRunning();
    if (translucent_) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // Every pixel comes from the form's picture: nothing to erase first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    setMouseTracking(true);
}

// Under a scale factor Qt's coordinates are not X pixels: Qt's own way then.
bool FormWindow::OwnRequests() const { return x11_ && nativeId_ != 0 && devicePixelRatio() == 1.0; }

void FormWindow::EnsureNative() {
    if (nativeId_ != 0) return;
    const WId id = winId();
    if (!x11_) return;
    nativeId_ = static_cast<std::uint32_t>(id);
    qtEventMask_ = xcb::EventMask(nativeId_);
    xcb::SetInputShape(nativeId_, region_.isEmpty() ? QRegion() : region_.translated(-box_.topLeft()));
}

bool FormWindow::MayRaise() const {
    return isVisible() && QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() == nullptr;
}

void FormWindow::SetBounds(const QRect& bounds) {
    // The window crawls ten times a second: only a real change reaches the window system, and
    // a move alone repaints nothing.
    if (bounds == bounds_) return;
    const QRect before = NativeGeometry();
    const bool resized = bounds.size() != bounds_.size();
    bounds_ = bounds;
    if (resized) UpdateBox();
    ApplyGeometry(before);
}

void FormWindow::MoveTo(QPoint topLeft) { SetBounds(QRect(topLeft, bounds_.size())); }

void FormWindow::ApplyGeometry(const QRect& before) {
    const QRect native = NativeGeometry();
    if (!OwnRequests() || !isVisible()) {
        // Hidden, or not on X: Qt's own way (a hidden window only records it).
        if (native == geometry()) return;
        const bool moved = native.topLeft() != geometry().topLeft();
        setGeometry(native);
        if (moved) StayOnTop();
        return;
    }
    if (native == before) return;
    if (native.size() != before.size()) {
        // Qt resizes from its own idea of the position, which the moves below do not update:
        // the position follows at once.
        resize(native.size());
        xcb::ConfigureWindow(nativeId_, native.x(), native.y(), MayRaise());
        return;
    }
    // One step of the crawl, the drop, the rise or the drag: one request, no reply.
    xcb::ConfigureWindow(nativeId_, native.x(),
                         native.y() != before.y() ? std::optional<int>(native.y()) : std::nullopt, MayRaise());
}

void FormWindow::UpdateBox() {
    const QRect whole(QPoint(0, 0), bounds_.size());
    QRect box = region_.isEmpty() ? whole : region_.boundingRect().intersected(whole);
    if (box.isEmpty()) box = whole;
    const QRegion shape = region_.isEmpty() ? QRegion() : region_.translated(-box.topLeft());
    if (box != box_) {
        // Keep the pixels already handed over that the new box still covers.
        QImage kept(box.size(), QImage::Format_RGB32);
        copied_ &= box;
        if (!copied_.isEmpty() && !image_.isNull()) {
            QPainter painter(&kept);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : copied_)
                painter.drawImage(r.topLeft() - box.topLeft(), image_, r.translated(-box_.topLeft()));
        }
        image_ = kept;
        box_ = box;
        update();
    }
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
    // Qt shapes the window's outline only; the pointer goes by the input shape, which some
    // compositors read alone.
    if (nativeId_ != 0) xcb::SetInputShape(nativeId_, shape);
}

void FormWindow::SetImage(const QImage& image, const QRegion& dirty) {
    // The window keeps a copy of the changed pixels inside its box only. Holding the form's
    // picture itself would make the form copy all of it at its next drawing (the picture is
    // shared).
    const bool resized = image.size() != formImageSize_;
    if (resized) {
        formImageSize_ = image.size();
        copied_ = QRegion();
    }
    const QRegion changed = dirty.intersected(image.rect()).intersected(box_);
    if (!changed.isEmpty()) {
        QPainter painter(&image_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : changed) painter.drawImage(r.topLeft() - box_.topLeft(), image, r);
    }
    copied_ += changed;
    if (resized)
        update();
    else
        update(changed.translated(-box_.topLeft()));
}

void FormWindow::SetMaskRegion(const QRegion& region) {
    if (region == region_) return;
    const QRect before = NativeGeometry();
    region_ = region;
    UpdateBox();
    ApplyGeometry(before);
}

QPoint FormWindow::ScreenOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().topLeft() : QPoint();
}

namespace {

// The screens' whole area, asked for at each drawing (ten times a second) where Qt builds it
// from the list of screens each time: kept, and forgotten when a screen comes, goes or changes.
struct ScreensAreaCache {
    std::optional<std::optional<QRect>> area;  // outer: known; inner: nullopt without a screen
    QPointer<QGuiApplication> watched;  // null again once that application is gone
};

void WatchScreen(ScreensAreaCache& cache, QScreen* screen) {
    const auto forget = [&cache] { cache.area.reset(); };
    QObject::connect(screen, &QScreen::geometryChanged, qApp, forget);
    QObject::connect(screen, &QScreen::virtualGeometryChanged, qApp, forget);
}

std::optional<QRect> ScreensArea() {
    static ScreensAreaCache cache;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app != cache.watched.data()) {
        // A new application object (tests make several): watch its screens.
        cache = ScreensAreaCache{};
        cache.watched = app;
        if (app != nullptr) {
            const auto forget = [] { cache.area.reset(); };
            QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, forget);
            QObject::connect(app, &QGuiApplication::screenRemoved, app, forget);
            QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* screen) {
                cache.area.reset();
                WatchScreen(cache, screen);
            });
            for (QScreen* screen : QGuiApplication::screens()) WatchScreen(cache, screen);
        }
    }
    if (app == nullptr) return std::nullopt;
    if (!cache.area) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        cache.area = screen != nullptr ? std::optional<QRect>(screen->virtualGeometry()) : std::nullopt;
    }
    return *cache.area;
}

}  // namespace

QRect FormWindow::ShownArea() const {
    QRect area = box_;
    if (const std::optional<QRect> screens = ScreensArea())
        area = area.intersected(screens->translated(-(bounds_.topLeft() + ScreenOrigin())));
    return area;
}

void FormWindow::SetShown(bool shown) {
    if (shown == isVisible()) return;
    EnsureNative();
    // Qt must hear the map and the unmap (it paints only a window it knows mapped); the
    // configure notifications that moves would bring are off the rest of the time.
    if (OwnRequests()) xcb::SetEventMask(nativeId_, qtEventMask_, true);
    if (shown) {
        // Qt's record of the position is not kept up to date by the moves: set it first.
        setGeometry(NativeGeometry());
        show();
    } else {
        // A hidden window keeps no focus: it goes back where it came from, not to the root.
        GiveKeyboardFocusBack();
        hide();
    }
    if (OwnRequests()) {
        xcb::SetEventMask(nativeId_, qtEventMask_, false);
        if (shown) xcb::ConfigureWindow(nativeId_, NativeGeometry().x(), NativeGeometry().y(), MayRaise());
    } else if (shown) {
        StayOnTop();
    }
}

void FormWindow::StayOnTop() {
    if (!MayRaise()) return;
    // No window manager keeps an override-redirect window above the others: it raises itself.
    // A raise is one small request to the X server and repaints nothing.
    if (OwnRequests())
        xcb::ConfigureWindow(nativeId_, std::nullopt, std::nullopt, true);
    else
        raise();
}

bool FormWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) StayOnTop();
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) Activated();
    return handled;
}

void FormWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRegion painted = event->region().intersected(rect());
    const QRegion fromImage = copied_.translated(-box_.topLeft()).intersected(painted);
    for (const QRect& part : fromImage) painter.drawImage(part.topLeft(), image_, part);
    // Before the first picture the rest is black.
    for (const QRect& rest : painted.subtracted(fromImage)) painter.fillRect(rest, Qt::black);
    // With an alpha channel, nothing outside the mask may show.
    if (translucent_ && !region_.isEmpty()) {
        const QRegion outside = painted.subtracted(region_.translated(-box_.topLeft()));
        for (const QRect& r : outside) painter.fillRect(r, Qt::transparent);
    }
}

ShiftFlags FormWindow::ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    ShiftFlags shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= kShiftKey;
    if (modifiers & Qt::AltModifier) shift |= kAltKey;
    if (modifiers & Qt::ControlModifier) shift |= kCtrlKey;
    if (buttons & Qt::LeftButton) shift |= kLeftHeld;
    if (buttons & Qt::RightButton) shift |= kRightHeld;
    if (buttons & Qt::MiddleButton) shift |= kMiddleHeld;
    return shift;
}

std::optional<MouseButton> FormWindow::FormButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return MouseButton::Left;
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

const AccessibleForm& FormWindow::Accessible() {
    if (accessibleStale_) {
        accessibleStale_ = false;
        AccessibleForm fresh;
        CallClient("description pour l'accessibilité", [&] { fresh = client_->WindowAccessible(); });
        accessible_ = std::move(fresh);
    }
    return accessible_;
}

void FormWindow::AccessibleChanged() {
    accessibleStale_ = true;
    // Qt's bridge is active only once an assistive technology has asked: until then a change
    // costs this test alone.
    if (!QAccessible::isActive()) return;
    // Accessible() replaces the stale description: taken, not copied.
    const AccessibleForm before = std::move(accessible_);
    NotifyAccessibleChanges(this, before, Accessible());
    // The control with the focus went out of sight: the focus goes to the first one left.
    if (isActiveWindow() && focusedId_ != 0) {
        const std::vector<std::uintptr_t> stops = TabStops();
        if (std::find(stops.begin(), stops.end(), focusedId_) == stops.end())
            stops.empty() ? void(focusedId_ = 0) : FocusItem(stops.front());
    }
}

void FormWindow::PressAccessible(std::uintptr_t id) {
    // Queued to the window itself: a window destroyed meanwhile gets nothing.
    QMetaObject::invokeMethod(
        this, [this, id] { CallClient("action d'accessibilité", [&] { client_->WindowAccessiblePress(id); }); },
        Qt::QueuedConnection);
}

void FormWindow::TakeKeyboardFocus() {
    if (!QAccessible::isActive() || !isVisible() || isActiveWindow()) return;
    if (OwnRequests()) {
        // The window is mapped by now: the map request went before this one on the same
        // connection, and no window manager holds it back.
        const std::uint32_t current = xcb::InputFocus();
        if (current == nativeId_ || !xcb::SetInputFocus(nativeId_)) return;
        previousFocus_ = current;
    } else {
        activateWindow();
    }
}

void FormWindow::RegainKeyboardFocus() {
    if (!QAccessible::isActive() || !isVisible()) return;
    // Asked of the X server: Qt's idea of the active window may lag behind the box's closing.
    if (OwnRequests()) {
        if (xcb::InputFocus() != nativeId_) xcb::SetInputFocus(nativeId_);
    } else if (!isActiveWindow()) {
        activateWindow();
    }
}

void FormWindow::GiveKeyboardFocusBack() {
    // Focus that went elsewhere since (a click on another window, the window manager's
    // switcher) stays where it went.
    if (!isActiveWindow() || !OwnRequests()) return;
    // The window that had the focus may have gone meanwhile: then the focus follows the pointer,
    // the X server's default (also what it was when no window had it).
    constexpr std::uint32_t kPointerRoot = 1;
    if (previousFocus_ <= kPointerRoot || !xcb::SetInputFocus(previousFocus_)) xcb::SetInputFocus(kPointerRoot);
    previousFocus_ = 0;
}

std::vector<std::uintptr_t> FormWindow::TabStops() {
    std::vector<const AccessibleItem*> stops;
    for (const AccessibleItem& item : Accessible().Items)
        if (item.TabStop) stops.push_back(&item);
    std::stable_sort(stops.begin(), stops.end(), [](const AccessibleItem* a, const AccessibleItem* b) {
        return std::pair(a->Bounds.top(), a->Bounds.left()) < std::pair(b->Bounds.top(), b->Bounds.left());
    });
    std::vector<std::uintptr_t> ids;
    for (const AccessibleItem* item : stops) ids.push_back(item->Id);
    return ids;
}

void FormWindow::FocusItem(std::uintptr_t id) {
    focusedId_ = id;
    NotifyAccessibleFocus(this, id);
}

void FormWindow::Activated() {
    // The focus comes back to the control that had it, or to the first one.
    const std::vector<std::uintptr_t> stops = TabStops();
    if (stops.empty()) {
        focusedId_ = 0;
    } else {
        FocusItem(std::find(stops.begin(), stops.end(), focusedId_) != stops.end() ? focusedId_ : stops.front());
    }
    CallClient("activation de la fenêtre", [&] { client_->WindowActivated(); });
}

bool FormWindow::focusNextPrevChild(bool next) {
    const std::vector<std::uintptr_t> stops = TabStops();
    if (stops.empty()) return true;
    auto at = std::find(stops.begin(), stops.end(), focusedId_);
    std::size_t index = 0;
    if (at == stops.end())
        index = next ? 0 : stops.size() - 1;
    else
        index = (static_cast<std::size_t>(at - stops.begin()) + (next ? 1 : stops.size() - 1)) % stops.size();
    FocusItem(stops[index]);
    return true;
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        const PopupMenuWidget::KeyboardOpening fromKeyboard;
        CallClient("touche de menu", [&] { client_->WindowContextMenuKey(focusedId_); });
        return;
    }
    switch (event->key()) {
        case Qt::Key_Escape: GiveKeyboardFocusBack(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            const AccessibleForm& form = Accessible();
            auto item = std::find_if(form.Items.begin(), form.Items.end(),
                                     [&](const AccessibleItem& i) { return i.Id == focusedId_; });
            if (item != form.Items.end() && item->Pressable) PressAccessible(focusedId_);
            return;
        }
        default: QWidget::keyPressEvent(event);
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
    const std::optional<MouseButton> button = FormButton(event->button());
    if (!button) return;
    // A click activates the window, for a screen reader's user (nothing happens without one).
    if (*button == MouseButton::Left) TakeKeyboardFocus();
    const ShiftFlags shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint p = event->position().toPoint() + box_.topLeft();
    CallClient("bouton de la souris enfoncé", [&] { client_->WindowMouseDown(*button, shift, p.x(), p.y()); });
}

// The second press of a double click is a press like the first: the form counts clicks itself.
void FormWindow::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
    const ShiftFlags shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint p = event->position().toPoint() + box_.topLeft();
    CallClient("mouvement de la souris", [&] { client_->WindowMouseMove(shift, p.x(), p.y()); });
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<MouseButton> button = FormButton(event->button());
    if (!button) return;
    const ShiftFlags shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint p = event->position().toPoint() + box_.topLeft();
    CallClient("bouton de la souris relâché", [&] { client_->WindowMouseUp(*button, shift, p.x(), p.y()); });
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The form decides whether it closes; the window itself never goes on its own.
    event->ignore();
    CallClient("demande de fermeture", [&] { client_->WindowCloseRequested(); });
}

}  // namespace platform
