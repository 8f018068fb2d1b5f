// What an assistive technology (a screen reader, through Qt's AT-SPI bridge) sees of a form's
// window. The form draws its controls into one picture, so Qt sees no widgets in it: the window
// gets an interface of its own whose children are the controls the form describes (static
// texts with the Text interface, a progress bar with its value, push buttons with a press
// action), placed where the window is now on the screen, and last a notification that holds
// the form's status: a screen reader speaks a notification that shows, whichever window has
// the focus, so a change of status is heard once, where a changed caption is only read when
// the user goes to it.
//
// Qt asks for these interfaces only once an assistive technology has asked for the
// application's tree; they are made by the factory that InstallAccessibleFactory installs.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/Windows.h"

namespace platform {

class FormWindow;

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* window);
    ~FormAccessible() override;

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The interface of the described control `id`, made on first use; null for none.
    QAccessibleInterface* ChildFor(std::uintptr_t id) const;
    // The notification that holds the form's status; null while the form tells none.
    QAccessibleInterface* StatusChild() const;
    // The events that tell listeners what changed between two descriptions of the form (the
    // current one is `after`): those a QLabel sends for a new text, the window's children
    // changing, and a new status shown by the notification (after a first one: the status the
    // form starts with is not news).
    std::vector<std::unique_ptr<QAccessibleEvent>> ChangeEvents(const AccessibleForm& before,
                                                                const AccessibleForm& after) const;
    // Sends them.
    void Changed(const AccessibleForm& before, const AccessibleForm& after);

private:
    FormWindow* Window() const;
    void Forget(std::uintptr_t id);

    mutable std::map<std::uintptr_t, QAccessible::Id> children_;  // by the form's id
    mutable QAccessible::Id status_ = 0;                            // the notification's
};

// Tells the listeners of `window`'s interface that the described control `id` took the
// keyboard focus.
void NotifyAccessibleFocus(FormWindow* window, std::uintptr_t id);

// Tells the listeners of `window`'s interface what changed, as a QLabel's would (a name and a
// text change); nothing when nothing did.
void NotifyAccessibleChanges(FormWindow* window, const AccessibleForm& before, const AccessibleForm& after);

// Makes Qt build the program's own interfaces for its form windows and its popup menu.
void InstallAccessibleFactory();

}  // namespace platform
