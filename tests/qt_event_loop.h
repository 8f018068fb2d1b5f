// Running Qt's event loop in tests until something has happened, never for a fixed time.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace platform {

// Runs events until `done` holds; false if it never does. The limit only guards against a hang:
// a loaded machine may take many times the usual time, and a test must not fail for that.
template <typename Done>
bool RunEventsUntil(Done done) {
    constexpr int kHangGuardMs = 60'000;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > kHangGuardMs) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs what is queued now: a zero timer queued after it has run once they all have.
inline void RunQueued() {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    ASSERT_TRUE(RunEventsUntil([&] { return ran; }));
}

}  // namespace platform
