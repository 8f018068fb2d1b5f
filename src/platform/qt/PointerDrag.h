// The system move of a window that no window manager handles: the window follows the pointer,
// which it holds grabbed, until the left button goes up.
#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace platform {

// Returns once the left button is released (at once when it is not held). `moved` hears each
// new window position.
void FollowPointerUntilRelease(QWidget* window, const std::function<void(QPoint)>& moved);

}  // namespace platform
