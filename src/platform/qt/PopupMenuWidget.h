// The popup menu: a classic menu drawn in columns (an entry with a bar break starts a new
// column, set off by a vertical line), chosen with the mouse or the keyboard. It runs modally
// in its own event loop and answers the chosen entry's index, or -1 when dismissed.
#pragma once

#include <QEventLoop>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <vector>

#include "platform/Windows.h"
#include "platform/qt/MenuCaption.h"

namespace platform {

class PopupMenuWidget : public QWidget {
public:
    // The name and title an outside observer (an end-to-end test) looks the menu up by.
    static constexpr const char* kObjectName = "LignoscopePopupMenu";
    static constexpr const char* kWindowTitle = "Menu";

    explicit PopupMenuWidget(const std::vector<MenuEntry>& entries);

    // Shows the menu with its top-left at `at` (screen), moved back onto the screen where it
    // would overflow, and waits for a choice.
    int Exec(QPoint at);

    // Layout, in the widget's pixels.
    const std::vector<QRect>& EntryRects() const { return entryRects_; }
    const std::vector<int>& ColumnSeparatorXs() const { return separatorXs_; }
    int Column(int entry) const { return columnOf_[static_cast<std::size_t>(entry)]; }
    const MenuCaption& Caption(int entry) const { return captions_[static_cast<std::size_t>(entry)]; }
    const MenuEntry& Entry(int entry) const { return entries_[static_cast<std::size_t>(entry)]; }
    int Highlighted() const { return highlighted_; }
    int Chosen() const { return chosen_; }
    int EntryAt(QPoint p) const;
    // Chooses an enabled entry and closes the menu (a click on it, or its accessible press).
    void Choose(int entry);

    // Where a menu of `size` opened at `at` goes on a screen whose usable area is `screen`.
    static QPoint PlaceOnScreen(QPoint at, QSize size, const QRect& screen);

    // While one lives, the menus that open were asked for from the keyboard (the menu key):
    // they open with their first entry highlighted, as a keyboard user (and a screen reader,
    // which follows the highlight) expects; one opened by the mouse highlights nothing.
    class KeyboardOpening {
    public:
        KeyboardOpening() { ++depth_; }
        ~KeyboardOpening() { --depth_; }
        KeyboardOpening(const KeyboardOpening&) = delete;
        KeyboardOpening& operator=(const KeyboardOpening&) = delete;
        static bool Active() { return depth_ > 0; }

    private:
        static inline int depth_ = 0;
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Layout();
    void Highlight(int entry);
    void MoveVertically(int step);
    void MoveToColumn(int step);
    void ChooseByAccessKey(QChar typed);
    void PaintEntry(QPainter& painter, int entry);

    std::vector<MenuEntry> entries_;
    std::vector<MenuCaption> captions_;
    std::vector<QRect> entryRects_;
    std::vector<int> columnOf_;
    std::vector<int> separatorXs_;
    int highlighted_ = -1;
    int chosen_ = -1;
    // A release chooses only once the mouse has been pressed in the menu or has moved since it
    // opened: the release of the click that opened the menu must not pick the entry under it.
    bool armed_ = false;
    QPoint openedAt_;
    QEventLoop* loop_ = nullptr;
};

}  // namespace platform
