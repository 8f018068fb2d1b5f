/*
 * Presents the popup menu to assistive technologies as a parent interface with one child per
 * entry. The parent makes a child when it is first asked for, registers it with QAccessible and
 * keeps just its id. A child stores only the widget and an entry index: it reads caption, place
 * and state from the widget at each call, and its press goes back through the widget's Choose.
 */
#include "platform/qt/PopupMenuAccessible.h"

#include <QPointer>

#include "platform/qt/PopupMenuWidget.h"

namespace platform {
namespace {

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(PopupMenuWidget* menu, int entry) : menu_(menu), entry_(entry) {}

    // A client can hold the interface after the widget is destroyed; the QPointer is null by then,
    // and the methods that need the menu test it first.
    bool isValid() const override { return menu_ != nullptr; }
    // Entries are painted by the menu and have no QObject of their own, so they are reached
    // through their registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return menu_ != nullptr ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return menu_ != nullptr ? QAccessible::queryAccessibleInterface(menu_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (menu_ == nullptr) return {};
        if (t == QAccessible::Name) return menu_->Caption(entry_).Text;
        // For the caption "E&xit" the name is "Exit" and the accelerator "X".
        if (t == QAccessible::Accelerator) {
            const QChar key = menu_->Caption(entry_).Key();
            return key.isNull() ? QString() : QString(key.toUpper());
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (menu_ == nullptr || !menu_->isVisible()) return {};
        const QRect r = menu_->EntryRects()[static_cast<std::size_t>(entry_)];
        return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (menu_ == nullptr) {
            state.invalid = true;
            return state;
        }
        const MenuEntry& e = menu_->Entry(entry_);
        state.focusable = true;
        state.selectable = true;
        // An entry that is checked without being declared checkable is still reported as
        // checkable.
        state.checkable = e.Checkable || e.Checked;
        state.checked = e.Checked;
        state.disabled = !e.Enabled;
        // The highlight stands for the focus, in step with the Focus event that the widget sends
        // when it moves.
        state.focused = state.selected = menu_->Highlighted() == entry_;
        state.invisible = !menu_->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast picks the action base, whose address differs from that of the whole object
        // under multiple inheritance.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Choose ignores a disabled entry.
        if (name == pressAction() && menu_ != nullptr) menu_->Choose(entry_);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const QString key = text(QAccessible::Accelerator);
        return name == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList{};
    }

private:
    QPointer<PopupMenuWidget> menu_;
    int entry_;
};

}  // namespace

PopupMenuAccessible::PopupMenuAccessible(PopupMenuWidget* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {
    children_.assign(menu->EntryRects().size(), 0);
}

PopupMenuAccessible::~PopupMenuAccessible() {
    // QAccessible owns the registered children; deleting by id frees the object too.
    for (QAccessible::Id id : children_)
        if (id != 0) QAccessible::deleteAccessibleInterface(id);
}

PopupMenuWidget* PopupMenuAccessible::Menu() const { return static_cast<PopupMenuWidget*>(widget()); }

int PopupMenuAccessible::childCount() const { return static_cast<int>(children_.size()); }

QAccessibleInterface* PopupMenuAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    QAccessible::Id& id = children_[static_cast<std::size_t>(index)];
    // An id whose interface is gone falls through, and a new child replaces it.
    if (id != 0)
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(id)) return known;
    auto* made = new MenuItemAccessible(Menu(), index);
    id = QAccessible::registerAccessibleInterface(made);
    return made;
}

int PopupMenuAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Children not yet made have id 0 and cannot match.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i] != 0 && QAccessible::accessibleInterface(children_[i]) == child) return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* PopupMenuAccessible::childAt(int x, int y) const {
    // The frame and the gap between columns belong to no entry and give -1.
    const int entry = Menu()->EntryAt(Menu()->mapFromGlobal(QPoint(x, y)));
    return entry >= 0 ? child(entry) : nullptr;
}

}  // namespace platform
