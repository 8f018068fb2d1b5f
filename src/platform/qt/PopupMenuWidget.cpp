#include "platform/qt/PopupMenuWidget.h"

#include "platform/qt/XwaylandClickCatcher.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <qdrawutil.h>

namespace platform {
namespace {

// Classic menu metrics, in pixels: a raised 3D frame, a left margin that holds the check mark,
// and an etched vertical line in the gap between two columns.
constexpr int kFrame = 3;
constexpr int kColumnGap = 8;
constexpr int kTextRightPad = 16;
constexpr int kCheckMarkWidth = 7;

int entryHeight(const QFontMetrics& fm) { return fm.height() + 6; }
int checkAreaWidth(const QFontMetrics& fm) { return std::max(fm.height(), kCheckMarkWidth + 6) + 2; }

// Places [pos, pos + len) within [lo, hi): where it overflows the far edge it goes to the other
// side of the point it was opened at, and failing that it is pushed back in.
int fitSpan(int pos, int len, int lo, int hi) {
    if (pos + len > hi) pos = pos - len >= lo ? pos - len : hi - len;
    return std::max(pos, lo);
}

}  // namespace

PopupMenuWidget::PopupMenuWidget(const std::vector<MenuEntry>& entries)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), entries_(entries) {
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(QLatin1String(kWindowTitle));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (const MenuEntry& e : entries_) captions_.push_back(ParseMenuCaption(e.Caption));
    Layout();
}

void PopupMenuWidget::Layout() {
    const QFontMetrics fm(font());
    const int rowHeight = entryHeight(fm);
    const int textLeft = checkAreaWidth(fm);

    // Entries go down a column until one with a bar break starts the next column.
    std::vector<std::vector<int>> columns(1);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].BarBreak && !columns.back().empty()) columns.emplace_back();
        columns.back().push_back(static_cast<int>(i));
    }

    entryRects_.assign(entries_.size(), QRect());
    columnOf_.assign(entries_.size(), 0);
    separatorXs_.clear();
    int x = kFrame;
    int tallest = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            separatorXs_.push_back(x + kColumnGap / 2 - 1);
            x += kColumnGap;
        }
        int width = textLeft + kTextRightPad;
        for (int i : columns[c])
            width = std::max(width, textLeft + fm.horizontalAdvance(captions_[static_cast<std::size_t>(i)].Text) +
                                        kTextRightPad);
        int y = kFrame;
        for (int i : columns[c]) {
            entryRects_[static_cast<std::size_t>(i)] = QRect(x, y, width, rowHeight);
            columnOf_[static_cast<std::size_t>(i)] = static_cast<int>(c);
            y += rowHeight;
        }
        tallest = std::max(tallest, y - kFrame);
        x += width;
    }
    setFixedSize(x + kFrame, std::max(tallest, rowHeight / 2) + 2 * kFrame);
}

QPoint PopupMenuWidget::PlaceOnScreen(QPoint at, QSize size, const QRect& screen) {
    return QPoint(fitSpan(at.x(), size.width(), screen.left(), screen.left() + screen.width()),
                  fitSpan(at.y(), size.height(), screen.top(), screen.top() + screen.height()));
}

int PopupMenuWidget::Exec(QPoint at) {
    chosen_ = -1;
    armed_ = false;
    openedAt_ = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    move(screen != nullptr ? PlaceOnScreen(at, size(), screen->geometry()) : at);
    // The popup takes the keyboard by its grab; it is not made the active window, so the X focus
    // stays where it was and is still there when the menu closes (a window that had it, such as
    // the skin used from the keyboard, would otherwise lose it to the root window).
    // Under Xwayland the grab hears no click on a Wayland window or the bare desktop: a
    // transparent window behind the menu, while it is open, turns those into clicks outside it.
    const XwaylandClickCatcher catcher(*this);
    show();
    setFocus(Qt::PopupFocusReason);
    if (KeyboardOpening::Active()) {
        auto first = std::find_if(entries_.begin(), entries_.end(), [](const MenuEntry& e) { return e.Enabled; });
        if (first != entries_.end()) Highlight(static_cast<int>(first - entries_.begin()));
    }
    QEventLoop loop;
    loop_ = &loop;
    // The loop also ends when the application leaves its message loop (system ending).
    if (isVisible()) loop.exec();
    loop_ = nullptr;
    hide();
    return chosen_;
}

int PopupMenuWidget::EntryAt(QPoint p) const {
    for (std::size_t i = 0; i < entryRects_.size(); ++i)
        if (entryRects_[i].contains(p)) return static_cast<int>(i);
    return -1;
}

void PopupMenuWidget::Highlight(int entry) {
    if (entry == highlighted_) return;
    if (highlighted_ >= 0) update(entryRects_[static_cast<std::size_t>(highlighted_)]);
    highlighted_ = entry;
    if (highlighted_ >= 0) update(entryRects_[static_cast<std::size_t>(highlighted_)]);
    // An assistive technology follows the highlight as the focus, as in a QMenu.
    if (highlighted_ >= 0 && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(highlighted_);
        QAccessible::updateAccessibility(&focus);
    }
}

void PopupMenuWidget::Choose(int entry) {
    if (entry < 0 || !entries_[static_cast<std::size_t>(entry)].Enabled) return;
    chosen_ = entry;
    close();
}

void PopupMenuWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QAccessible::isActive()) {
        QAccessibleEvent started(this, QAccessible::PopupMenuStart);
        QAccessible::updateAccessibility(&started);
    }
}

void PopupMenuWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (QAccessible::isActive()) {
        QAccessibleEvent ended(this, QAccessible::PopupMenuEnd);
        QAccessible::updateAccessibility(&ended);
    }
    if (loop_ != nullptr) loop_->exit();
}

// ---- mouse ----

void PopupMenuWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!rect().contains(p)) {  // a press anywhere else dismisses the menu
        close();
        return;
    }
    armed_ = true;
    Highlight(EntryAt(p));
}

void PopupMenuWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->globalPosition().toPoint() != openedAt_) armed_ = true;
    const QPoint p = event->position().toPoint();
    Highlight(rect().contains(p) ? EntryAt(p) : -1);
}

void PopupMenuWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!armed_) return;
    Choose(EntryAt(event->position().toPoint()));
}

// ---- keyboard ----

void PopupMenuWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape: close(); return;
        case Qt::Key_Up: MoveVertically(-1); return;
        case Qt::Key_Down: MoveVertically(1); return;
        case Qt::Key_Left: MoveToColumn(-1); return;
        case Qt::Key_Right: MoveToColumn(1); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: Choose(highlighted_); return;
        default: break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) ChooseByAccessKey(typed.at(0));
}

void PopupMenuWidget::MoveVertically(int step) {
    if (entries_.empty()) return;
    if (highlighted_ < 0) {
        Highlight(step > 0 ? 0 : static_cast<int>(entries_.size()) - 1);
        return;
    }
    // Up and down stay in the column, wrapping round at its ends.
    std::vector<int> column;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (columnOf_[i] == columnOf_[static_cast<std::size_t>(highlighted_)]) column.push_back(static_cast<int>(i));
    const int n = static_cast<int>(column.size());
    const int row = static_cast<int>(std::find(column.begin(), column.end(), highlighted_) - column.begin());
    Highlight(column[static_cast<std::size_t>((row + step % n + n) % n)]);
}

void PopupMenuWidget::MoveToColumn(int step) {
    if (entries_.empty()) return;
    if (highlighted_ < 0) {
        Highlight(0);
        return;
    }
    // Left and right keep the row, or take the last entry of a shorter column.
    const int columns = columnOf_.back() + 1;
    const int from = columnOf_[static_cast<std::size_t>(highlighted_)];
    const int to = ((from + step) % columns + columns) % columns;
    const int row = static_cast<int>(std::count(columnOf_.begin(), columnOf_.begin() + highlighted_, from));
    int target = -1;
    int seen = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (columnOf_[i] != to) continue;
        target = static_cast<int>(i);
        if (seen++ == row) break;
    }
    Highlight(target);
}

void PopupMenuWidget::ChooseByAccessKey(QChar typed) {
    std::vector<int> matches;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Enabled && MatchesAccessKey(captions_[i].Key(), typed)) matches.push_back(static_cast<int>(i));
    if (matches.size() == 1) {
        Choose(matches.front());
        return;
    }
    // Several entries share the key: each press moves to the next of them.
    auto next = std::upper_bound(matches.begin(), matches.end(), highlighted_);
    if (!matches.empty()) Highlight(next != matches.end() ? *next : matches.front());
}

// ---- painting ----

void PopupMenuWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QBrush face = pal.brush(QPalette::Button);
    qDrawWinPanel(&painter, rect(), pal, false, &face);
    for (int x : separatorXs_) {
        const int top = kFrame + 1, bottom = height() - kFrame - 2;
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(x, top, x, bottom);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(x + 1, top, x + 1, bottom);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) PaintEntry(painter, static_cast<int>(i));
}

void PopupMenuWidget::PaintEntry(QPainter& painter, int entry) {
    const auto index = static_cast<std::size_t>(entry);
    const MenuEntry& e = entries_[index];
    const MenuCaption& caption = captions_[index];
    const QRect r = entryRects_[index];
    const QPalette& pal = palette();
    const QFontMetrics fm(font());
    const bool lit = entry == highlighted_;

    painter.fillRect(r, lit ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
    const QColor ink = !e.Enabled ? pal.color(QPalette::Disabled, QPalette::Text)
                       : lit      ? pal.color(QPalette::HighlightedText)
                                  : pal.color(QPalette::ButtonText);
    const int textX = r.left() + checkAreaWidth(fm);
    const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();

    auto drawCaption = [&](QPoint offset, const QColor& color) {
        painter.setPen(color);
        painter.drawText(QPoint(textX, baseline) + offset, caption.Text);
        if (caption.KeyIndex < 0) return;
        const int keyX = textX + fm.horizontalAdvance(caption.Text.left(caption.KeyIndex));
        const int keyWidth = fm.horizontalAdvance(caption.Text.at(caption.KeyIndex));
        const int underlineY = baseline + std::max(1, fm.underlinePos());
        painter.fillRect(QRect(QPoint(keyX, underlineY) + offset, QSize(keyWidth, std::max(1, fm.lineWidth()))), color);
    };
    auto drawCheck = [&](QPoint offset, const QColor& color) {
        // A 7-pixel tick, three pixels thick, centred in the left margin.
        const int left = r.left() + (checkAreaWidth(fm) - kCheckMarkWidth) / 2 + offset.x();
        const int mid = r.top() + r.height() / 2 + offset.y();
        painter.setPen(color);
        for (int thick = 0; thick < 3; ++thick) {
            painter.drawLine(left, mid - 2 + thick, left + 2, mid + thick);
            painter.drawLine(left + 2, mid + thick, left + 6, mid - 4 + thick);
        }
    };

    // A disabled entry looks engraved: a light copy one pixel down and right, then the grey.
    if (!e.Enabled && !lit) {
        drawCaption(QPoint(1, 1), pal.color(QPalette::Light));
        if (e.Checked) drawCheck(QPoint(1, 1), pal.color(QPalette::Light));
    }
    drawCaption(QPoint(0, 0), ink);
    if (e.Checked) drawCheck(QPoint(0, 0), ink);
}

}  // namespace platform
