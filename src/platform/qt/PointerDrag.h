// The system move of a window that no window manager handles: the window follows the pointer,
// which it holds grabbed, until the left button goes up.
#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace platform {

// Returns once the left button is released (at once when it is not held). `window` holds the
// pointer meanwhile; `moveTo` moves it to each new place, given from `start` (the window's
// place when the drag began) and the pointer's travel.
void FollowPointerUntilRelease(QWidget* window, QPoint start, const std::function<void(QPoint)>& moveTo);

}  // namespace platform
