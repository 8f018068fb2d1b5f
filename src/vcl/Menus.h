// Popup menus and their items.
#pragma once

#include <string>
#include <vector>

#include "platform/Windows.h"
#include "vcl/Classes.h"

enum class TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum class TMenuAutoFlag { maAutomatic, maManual };

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
    std::string Caption;
    TMenuBreak Break = TMenuBreak::mbNone;
    bool Checked = false;
    // A check item: an assistive technology tells its state, checked or not.
    bool Checkable = false;
    bool Enabled = true;
    TNotifyEvent OnClick;
    void Click() {
        if (OnClick) OnClick(this);
    }
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
    bool AutoPopup = true;
    TMenuAutoFlag AutoHotkeys = TMenuAutoFlag::maAutomatic;

    // Items in order; the menu does not own them (their owner, the form, does).
    std::vector<TMenuItem*> Items;

    // Opens the menu at a screen point and runs the chosen item's OnClick.
    void Popup(int x, int y);
    // The items as the window system shows them: captions with their access keys, breaks,
    // check marks and enabled states, in order.
    std::vector<platform::MenuEntry> Entries() const;
    // Captions with access keys marked: with automatic access keys each item without a mark
    // gets the first letter not yet taken.
    std::vector<std::string> DisplayCaptions() const;
};
