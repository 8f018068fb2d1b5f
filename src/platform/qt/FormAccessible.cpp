#include "platform/qt/FormAccessible.h"

#include <QAccessibleInterface>
#include <algorithm>

#include "platform/qt/FormWindow.h"
#include "platform/qt/PopupMenuAccessible.h"
#include "platform/qt/PopupMenuWidget.h"

namespace platform {
namespace {

// The described control `id` in `form`, or null.
const AccessibleItem* FindItem(const AccessibleForm& form, std::uintptr_t id) {
    auto it = std::find_if(form.Items.begin(), form.Items.end(), [id](const AccessibleItem& i) { return i.Id == id; });
    return it != form.Items.end() ? &*it : nullptr;
}

QAccessible::Role QtRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::StaticText: return QAccessible::StaticText;
        case AccessibleRole::ProgressBar: return QAccessible::ProgressBar;
        case AccessibleRole::PushButton: return QAccessible::Button;
    }
    return QAccessible::NoRole;
}

// One described control. It holds the form's id, not the description: it reads the window's
// current description at each question, so it never tells a stale caption or place.
// A child of the form window's interface with no children of its own, which reads what it
// tells from the window's current description.
class FormLeafAccessible : public QAccessibleInterface {
public:
    explicit FormLeafAccessible(FormWindow* window) : window_(window) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ != nullptr ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return window_ != nullptr ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    QPointer<FormWindow> window_;
};

class FormItemAccessible : public FormLeafAccessible,
                           public QAccessibleTextInterface,
                           public QAccessibleValueInterface,
                           public QAccessibleActionInterface {
public:
    FormItemAccessible(FormWindow* window, std::uintptr_t id) : FormLeafAccessible(window), id_(id) {}

    bool isValid() const override { return Item() != nullptr; }

    QString text(QAccessible::Text t) const override {
        const AccessibleItem* item = Item();
        if (item == nullptr) return {};
        switch (t) {
            case QAccessible::Name: return QString::fromStdString(item->Name);
            case QAccessible::Value:
                return item->Role == AccessibleRole::ProgressBar ? QString::number(item->Value) : QString();
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const AccessibleItem* item = Item();
        return item != nullptr ? window_->ScreenRect(item->Bounds) : QRect();
    }
    QAccessible::Role role() const override {
        const AccessibleItem* item = Item();
        return item != nullptr ? QtRole(item->Role) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const AccessibleItem* item = Item();
        if (item == nullptr) {
            state.invalid = true;
            return state;
        }
        // A control out of the part of the form that shows (the skin's outline, on the
        // screen) cannot be seen: it says so. Nothing takes the focus.
        if (!window_->isVisible() || !item->Bounds.intersects(window_->ShownArea())) {
            state.invisible = true;
            state.offscreen = true;
        }
        if (item->Role == AccessibleRole::StaticText) state.readOnly = true;
        if (item->TabStop) {
            state.focusable = true;
            state.focused = window_->isActiveWindow() && window_->FocusedItem() == id_;
        }
        return state;
    }
    // A static text that names a control labels it (a screen reader says the label, then the
    // control's own text), and is named as its label.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
        const AccessibleItem* item = Item();
        if (item == nullptr) return found;
        auto* form = dynamic_cast<FormAccessible*>(parent());
        if (form == nullptr) return found;
        if ((match & QAccessible::Label) && item->LabelledBy != 0)
            if (QAccessibleInterface* label = form->ChildFor(item->LabelledBy))
                found.append({label, QAccessible::Label});
        if (match & QAccessible::Labelled)
            for (const AccessibleItem& other : window_->Accessible().Items)
                if (other.LabelledBy == id_)
                    if (QAccessibleInterface* named = form->ChildFor(other.Id)) found.append({named, QAccessible::Labelled});
        return found;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        const AccessibleItem* item = Item();
        if (item == nullptr) return nullptr;
        if (type == QAccessible::TextInterface && item->Role == AccessibleRole::StaticText)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface && item->Role == AccessibleRole::ProgressBar)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::ActionInterface && item->Pressable)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // ---- text: the caption, read-only, no selection ----
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString all = text(QAccessible::Name);
        if (startOffset < 0 || endOffset < startOffset || startOffset > all.size()) return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(text(QAccessible::Name).size()); }
    // The form draws the text: the label's rectangle stands for each of its characters.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(offset, characterCount());
        return {};
    }

    // ---- value: the progress bar's, read-only ----
    QVariant currentValue() const override { return Number(&AccessibleItem::Value); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Number(&AccessibleItem::Maximum); }
    QVariant minimumValue() const override { return Number(&AccessibleItem::Minimum); }
    QVariant minimumStepSize() const override { return 1; }

    // ---- action: the press, as a click ----
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && Item() != nullptr) window_->PressAccessible(id_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const AccessibleItem* Item() const { return window_ != nullptr ? FindItem(window_->Accessible(), id_) : nullptr; }
    QVariant Number(int AccessibleItem::*field) const {
        const AccessibleItem* item = Item();
        return item != nullptr ? QVariant(item->*field) : QVariant();
    }

    std::uintptr_t id_;
};

// The form's status as a notification: named by it, invisible (it is told, not shown), no
// children.
class FormStatusAccessible : public FormLeafAccessible {
public:
    using FormLeafAccessible::FormLeafAccessible;

    bool isValid() const override { return window_ != nullptr && !window_->Accessible().Status.empty(); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || window_ == nullptr) return {};
        return QString::fromStdString(window_->Accessible().Status);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The window's place (a tree reader asks every child for one); marked invisible all the
    // same, so nothing reviews it as text on the screen.
    QRect rect() const override { return window_ != nullptr ? window_->ScreenRect(window_->NativeArea()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* form = dynamic_cast<FormWindow*>(object)) return new FormAccessible(form);
    if (auto* menu = dynamic_cast<PopupMenuWidget*>(object)) return new PopupMenuAccessible(menu);
    return nullptr;
}

}  // namespace

FormAccessible::FormAccessible(FormWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

FormAccessible::~FormAccessible() {
    for (const auto& [id, accessibleId] : children_) QAccessible::deleteAccessibleInterface(accessibleId);
    if (status_ != 0) QAccessible::deleteAccessibleInterface(status_);
}

QAccessibleInterface* FormAccessible::StatusChild() const {
    if (Window()->Accessible().Status.empty()) return nullptr;
    if (status_ != 0)
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(status_)) return known;
    auto* made = new FormStatusAccessible(Window());
    status_ = QAccessible::registerAccessibleInterface(made);
    return made;
}

FormWindow* FormAccessible::Window() const { return static_cast<FormWindow*>(widget()); }

QString FormAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) return QString::fromStdString(Window()->Accessible().Name);
    return QAccessibleWidget::text(t);
}

QRect FormAccessible::rect() const {
    FormWindow* window = Window();
    return window->isVisible() ? window->ScreenRect(window->NativeArea()) : QRect();
}

// The described controls, then the status's notification when there is one.
int FormAccessible::childCount() const {
    const AccessibleForm& form = Window()->Accessible();
    return static_cast<int>(form.Items.size()) + (form.Status.empty() ? 0 : 1);
}

QAccessibleInterface* FormAccessible::child(int index) const {
    const std::vector<AccessibleItem>& items = Window()->Accessible().Items;
    if (index == static_cast<int>(items.size())) return StatusChild();
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return ChildFor(items[static_cast<std::size_t>(index)].Id);
}

int FormAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const AccessibleForm& form = Window()->Accessible();
    const std::vector<AccessibleItem>& items = form.Items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto it = children_.find(items[i].Id);
        if (it != children_.end() && QAccessible::accessibleInterface(it->second) == child) return static_cast<int>(i);
    }
    if (!form.Status.empty() && status_ != 0 && QAccessible::accessibleInterface(status_) == child)
        return static_cast<int>(items.size());
    return -1;
}

QAccessibleInterface* FormAccessible::childAt(int x, int y) const {
    // The topmost control under the point: the last in z-order.
    FormWindow* window = Window();
    const std::vector<AccessibleItem>& items = window->Accessible().Items;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (window->ScreenRect(it->Bounds).contains(x, y)) return ChildFor(it->Id);
    return nullptr;
}

QAccessibleInterface* FormAccessible::ChildFor(std::uintptr_t id) const {
    auto it = children_.find(id);
    if (it != children_.end()) {
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) return known;
        children_.erase(it);  // Qt's cache let it go
    }
    if (FindItem(Window()->Accessible(), id) == nullptr) return nullptr;
    // Qt's cache owns the interface from here; it goes when the control does (Forget) or
    // with the window's interface.
    auto* made = new FormItemAccessible(Window(), id);
    children_[id] = QAccessible::registerAccessibleInterface(made);
    return made;
}

void FormAccessible::Forget(std::uintptr_t id) {
    auto it = children_.find(id);
    if (it == children_.end()) return;
    QAccessible::deleteAccessibleInterface(it->second);
    children_.erase(it);
}

std::vector<std::unique_ptr<QAccessibleEvent>> FormAccessible::ChangeEvents(const AccessibleForm& before,
                                                                            const AccessibleForm& after) const {
    std::vector<std::unique_ptr<QAccessibleEvent>> events;
    auto* self = const_cast<FormAccessible*>(this);
    if (before.Name != after.Name) events.push_back(std::make_unique<QAccessibleEvent>(self, QAccessible::NameChanged));
    // A control gone or shown changes the window's children.
    const bool gone = std::any_of(before.Items.begin(), before.Items.end(),
                                  [&](const AccessibleItem& i) { return FindItem(after, i.Id) == nullptr; });
    if (gone) events.push_back(std::make_unique<QAccessibleEvent>(self, QAccessible::ObjectReorder));
    for (const AccessibleItem& now : after.Items) {
        const AccessibleItem* was = FindItem(before, now.Id);
        // Most changes are a value or a place, read when asked: no interface is needed for them.
        if (was != nullptr && was->Name == now.Name) continue;
        QAccessibleInterface* child = ChildFor(now.Id);
        if (child == nullptr) continue;
        if (was == nullptr) {
            events.push_back(std::make_unique<QAccessibleEvent>(child, QAccessible::ObjectCreated));
            continue;
        }
        // What a QLabel sends when its text changes: the name, and the text.
        events.push_back(std::make_unique<QAccessibleEvent>(child, QAccessible::NameChanged));
        if (now.Role == AccessibleRole::StaticText)
            events.push_back(std::make_unique<QAccessibleTextUpdateEvent>(child, 0, QString::fromStdString(was->Name),
                                                                          QString::fromStdString(now.Name)));
    }
    // A new status shows its notification, which a screen reader speaks at once; its name
    // goes first, so that what the reader holds of it is the new one.
    if (before.Status != after.Status && !before.Status.empty() && !after.Status.empty()) {
        if (QAccessibleInterface* status = StatusChild()) {
            events.push_back(std::make_unique<QAccessibleEvent>(status, QAccessible::NameChanged));
            events.push_back(std::make_unique<QAccessibleEvent>(status, QAccessible::ObjectShow));
        }
    }
    // A progress bar's value (the gauge's animation, ten times a second) and the places of
    // the controls are read when asked: no event, so nothing is announced by itself.
    return events;
}

void FormAccessible::Changed(const AccessibleForm& before, const AccessibleForm& after) {
    for (const auto& event : ChangeEvents(before, after)) QAccessible::updateAccessibility(event.get());
    for (const AccessibleItem& item : before.Items)
        if (FindItem(after, item.Id) == nullptr) Forget(item.Id);
}

void NotifyAccessibleChanges(FormWindow* window, const AccessibleForm& before, const AccessibleForm& after) {
    if (before == after) return;
    if (auto* form = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(window)))
        form->Changed(before, after);
}

void NotifyAccessibleFocus(FormWindow* window, std::uintptr_t id) {
    auto* form = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(window));
    if (form == nullptr) return;
    if (QAccessibleInterface* child = form->ChildFor(id)) {
        QAccessibleEvent focus(child, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void InstallAccessibleFactory() { QAccessible::installFactory(Factory); }

}  // namespace platform
