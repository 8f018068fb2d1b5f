// What an assistive technology sees of the popup menu: a popup menu whose entries are menu
// items named by their captions (without the access key's mark), a check item with its state,
// each with a press action that chooses it as a click would.
#pragma once

#include <QAccessibleWidget>
#include <vector>

namespace platform {

class PopupMenuWidget;

class PopupMenuAccessible : public QAccessibleWidget {
public:
    explicit PopupMenuAccessible(PopupMenuWidget* menu);
    ~PopupMenuAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    PopupMenuWidget* Menu() const;
    mutable std::vector<QAccessible::Id> children_;  // by entry, 0 until first asked for
};

}  // namespace platform
