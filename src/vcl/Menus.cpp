/*
 * Turns menu items into entries for the window system, shows them and clicks the chosen item.
 * Captions, entries and Items keep one order, so the returned index picks the item directly.
 */
#include "vcl/Menus.h"

#include <cctype>
#include <set>

#include "platform/Windows.h"
#include "vcl/Forms.h"

std::vector<std::string> TPopupMenu::DisplayCaptions() const {
    std::vector<std::string> out;
    std::set<char> taken;
    for (const TMenuItem* item : Items) {
        std::string caption = item->Caption;
        std::size_t amp = caption.find('&');
        if (amp != std::string::npos && amp + 1 < caption.size()) {
            // Keys are stored in upper case, so "o" and "O" count as the same key.
            taken.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(caption[amp + 1]))));
        } else if (AutoHotkeys == TMenuAutoFlag::maAutomatic) {
            // "Open" then "Options" become "&Open" and "O&ptions". Bytes from 0x80 up are passed
            // over, so the mark never splits a UTF-8 character; a caption with no free letter or
            // digit stays unmarked.
            for (std::size_t i = 0; i < caption.size(); ++i) {
                unsigned char ch = static_cast<unsigned char>(caption[i]);
                if (ch < 0x80 && std::isalnum(ch) && !taken.count(static_cast<char>(std::toupper(ch)))) {
                    taken.insert(static_cast<char>(std::toupper(ch)));
                    caption.insert(caption.begin() + static_cast<std::ptrdiff_t>(i), '&');
                    break;
                }
            }
        }
        out.push_back(caption);
    }
    return out;
}

std::vector<platform::MenuEntry> TPopupMenu::Entries() const {
    std::vector<platform::MenuEntry> entries;
    std::vector<std::string> captions = DisplayCaptions();
    for (std::size_t i = 0; i < Items.size(); ++i)
        entries.push_back({captions[i], Items[i]->Break == TMenuBreak::mbBarBreak, Items[i]->Checked, Items[i]->Enabled,
                           Items[i]->Checkable});
    return entries;
}

void TPopupMenu::Popup(int x, int y) {
    int chosen = platform::WindowSystem().PopupMenu(Entries(), platform::Point{x, y});
    // An index outside the list clicks nothing.
    if (chosen >= 0 && chosen < static_cast<int>(Items.size())) Items[static_cast<std::size_t>(chosen)]->Click();
}
