/*
 * Hooks into Qt's logging to pick a pair of integers out of the debug lines of one category.
 * Filter forces that category's debug output on, Handler parses each such line and stores the
 * point, and TakeTrayHostPoint empties the store. The mutex guards the stored point, since Qt runs
 * the handler on whichever thread logs.
 */
#include "platform/qt/TrayHostPoint.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kTrayCategory = "qt.qpa.tray";

std::once_flag listening;
QLoggingCategory::CategoryFilter previousFilter = nullptr;
QtMessageHandler previousHandler = nullptr;
std::atomic<bool> userWantsTrayDebug{false};

std::mutex pointLock;
std::optional<QPoint> lastPoint;

bool IsTrayCategory(const char* name) { return name != nullptr && qstrcmp(name, kTrayCategory) == 0; }

// Called by Qt for every category, now and as new ones appear, with its registry locked: no
// logging from here.
void Filter(QLoggingCategory* category) {
    // Still null while installFilter runs Filter over the categories that exist already; those
    // keep the state they had.
    if (previousFilter != nullptr) previousFilter(category);
    if (!IsTrayCategory(category->categoryName())) return;
    // Read after the former filter has ruled and before debug is forced on below: afterwards the
    // answer would be true whatever the user chose.
    userWantsTrayDebug = category->isDebugEnabled();
    category->setEnabled(QtDebugMsg, true);
}

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg && IsTrayCategory(context.category)) {
        static const QRegularExpression point(QStringLiteral("^(-?\\d+) (-?\\d+)$"));
        const QRegularExpressionMatch match = point.match(message);
        if (match.hasMatch()) {
            // Held for this block only, so the lock is free again before PassOn runs another
            // handler.
            const std::lock_guard<std::mutex> hold(pointLock);
            lastPoint = QPoint(match.captured(1).toInt(), match.captured(2).toInt());
        }
        if (!userWantsTrayDebug) return;
    }
    PassOn(type, context, message);
}

}  // namespace

void ListenForTrayHostPoints() {
    std::call_once(listening, [] {
        // The handler goes in first: once the filter turns debug on, the lines it lets through
        // already meet Handler.
        previousHandler = qInstallMessageHandler(Handler);
        previousFilter = QLoggingCategory::installFilter(Filter);
    });
}

std::optional<QPoint> TakeTrayHostPoint() {
    const std::lock_guard<std::mutex> hold(pointLock);
    std::optional<QPoint> point = lastPoint;
    lastPoint.reset();
    return point;
}

}  // namespace platform
