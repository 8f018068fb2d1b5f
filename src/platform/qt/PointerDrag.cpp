#include "platform/qt/PointerDrag.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace platform {
namespace {

// Takes every mouse event while the window is dragged: the form sees neither the moves nor the
// release, as with a move that a window manager runs.
class DragFilter : public QObject {
public:
    DragFilter(QWidget* window, QEventLoop& loop, QPoint start, const std::function<void(QPoint)>& moveTo)
        : window_(window), loop_(loop), moveTo_(moveTo), startWindow_(start), at_(start), startCursor_(QCursor::pos()) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // The native window still sees everything, so Qt's own record of the pressed buttons
        // stays right; only the widgets' copies are taken.
        if (!receiver->isWidgetType()) return false;
        switch (event->type()) {
            case QEvent::MouseMove: {
                const QPoint cursor = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                const QPoint to = startWindow_ + (cursor - startCursor_);
                if (window_ != nullptr && to != at_) {
                    at_ = to;
                    moveTo_(to);
                }
                return true;
            }
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) loop_.exit();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return true;
            default:
                return false;
        }
    }

private:
    QPointer<QWidget> window_;
    QEventLoop& loop_;
    const std::function<void(QPoint)>& moveTo_;
    QPoint startWindow_, at_, startCursor_;
};

}  // namespace

void FollowPointerUntilRelease(QWidget* window, QPoint start, const std::function<void(QPoint)>& moveTo) {
    if (window == nullptr || !window->isVisible()) return;
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    DragFilter filter(window, loop, start, moveTo);
    qApp->installEventFilter(&filter);
    window->grabMouse();
    loop.exec();  // also ends when the application leaves its message loop
    qApp->removeEventFilter(&filter);
    if (guard != nullptr) guard->releaseMouse();
}

}  // namespace platform
