/*
 * Keeps one notification-area icon in step with the component's properties. The hint, icon, menu
 * and description setters record their value and tell the shell only while the icon is there;
 * Loaded completes the shared donneesIcone_ record and adds the icon if it was asked for. Mouse
 * messages come back through the helper window's procedure, and menu choices through the callbacks
 * handed over by PublierMenu. Outside design mode the constructor also hooks the form's OnClose
 * and the application's OnActivate, and the destructor restores them.
 */
#include "app/PiconeBarreTache.h"

#include <algorithm>
#include <cstring>

#include "platform/Windows.h"

using platform::NIM_ADD;
using platform::NIM_DELETE;
using platform::NIM_MODIFY;

namespace {
// Keeps the low 32 bits for the record's handle fields, so a handle has to stay below 2^32 to come
// through intact.
std::uint32_t AsHandle32(std::uintptr_t h) { return static_cast<std::uint32_t>(h); }
}  // namespace

// ---- TPourHandle ----

TPourHandle::TPourHandle(TPiconeBarreTache* owner) : TWinControl(owner), composant_(owner) {
    width_ = 0;
    height_ = 0;
}

std::uintptr_t TPourHandle::CreateHandle() {
    std::uintptr_t h = TWinControl::CreateHandle();
    platform::SetWindowProc(h, [this](unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
        if (msg != WM_ICONE_NOTIFICATION) return 0;
        TMessage m{msg, wParam, lParam, 0};
        // The handler works on m by reference and m.Result is read right after, so this relies on
        // Dispatch running it before returning.
        Application->Dispatch([&] { MessageIcone(m); });
        return m.Result;
    });
    return h;
}

void TPourHandle::MessageIcone(TMessage& message) {
    switch (message.LParam) {
        case WM_RBUTTONDOWN: {
            // LParam holds the mouse event, not coordinates, so the menu opens where the cursor is
            // now.
            platform::POINT p{};
            platform::GetCursorPos(&p);
            if (composant_->MenuPop() != nullptr) composant_->MenuPop()->Popup(p.x, p.y);
            break;
        }
        // Reverses the hiding done by FermetureFiche when the owner form is the main form.
        case WM_LBUTTONDOWN:
            if (Application->MainForm() != nullptr) Application->MainForm()->SetVisible(true);
            platform::ShowWindow(Application->Handle(), platform::SW_SHOW);
            break;
        default: break;  // moves, releases, double clicks, the middle button
    }
}

// ---- TPiconeBarreTache ----

TPiconeBarreTache::TPiconeBarreTache(TComponent* owner) : TComponent(owner), icone_(std::make_unique<TIcon>()) {
    pourHandle_ = new TPourHandle(this);
    if (auto* parent = dynamic_cast<TWinControl*>(owner)) pourHandle_->SetParent(parent);
    iconeAjoutee_ = false;
    composantCharge_ = false;
    // At design time the setters only record their values. Returning here leaves both events
    // unhooked and chaine_ false, so the destructor has no handler to restore.
    if (Designing()) {
        reduireSiFin_ = false;
        SetPetiteIconeVisible(true);
        SetGrandeIconeVisible(true);
        SetApplicationCachee(false);
        return;
    }
    icone_->Assign(Application->Icon());
    ficheProprietaire_ = dynamic_cast<TCustomForm*>(owner);
    if (ficheProprietaire_ != nullptr) {
        // Saved before it is replaced: FermetureFiche calls it first, and the destructor puts it
        // back.
        ancienOnClose_ = ficheProprietaire_->OnClose;
        ficheProprietaire_->OnClose = [this](TObject* s, TCloseAction& a) { FermetureFiche(s, a); };
    }
    ancienOnActivate_ = Application->OnActivate;
    Application->OnActivate = [this](TObject* s) { ActivationApplication(s); };
    chaine_ = true;
}

TPiconeBarreTache::~TPiconeBarreTache() {
    if (iconeAjoutee_) {
        platform::Shell_NotifyIconA(NIM_DELETE, &donneesIcone_);
        iconeAjoutee_ = false;
    }
    // Neither event may reach a destroyed component: put the previous handlers back.
    if (chaine_) {
        if (ficheProprietaire_ != nullptr) ficheProprietaire_->OnClose = ancienOnClose_;
        Application->OnActivate = ancienOnActivate_;
    }
}

// hWnd and uID together identify the icon in later NIM_MODIFY and NIM_DELETE calls. The tip is
// left alone because SetHint writes it, possibly before any icon exists.
void TPiconeBarreTache::RemplirDonneesIcone() {
    donneesIcone_.cbSize = sizeof(platform::NOTIFYICONDATAA);
    donneesIcone_.hWnd = AsHandle32(pourHandle_->Handle());
    donneesIcone_.uID = 1;
    donneesIcone_.uFlags = platform::NIF_MESSAGE | platform::NIF_ICON | platform::NIF_TIP;
    donneesIcone_.uCallbackMessage = WM_ICONE_NOTIFICATION;
    donneesIcone_.hIcon = AsHandle32(icone_->Handle());
}

// SetMenuPop and SetDescription skip the shell while the icon is absent, so what they stored is
// handed over here, after each add.
void TPiconeBarreTache::AjouterIcone() {
    platform::Shell_NotifyIconA(NIM_ADD, &donneesIcone_);
    iconeAjoutee_ = true;
    PublierMenu();
    if (!description_.empty()) platform::SetNotifyIconDescription(&donneesIcone_, description_);
}

void TPiconeBarreTache::PublierMenu() {
    platform::TrayMenu menu;
    // Both read MenuPop when called, so the host sees the items as they are then (the check
    // mark of "Masquer" included) and a menu unassigned since runs nothing.
    menu.Entries = [this] { return menuPop_ != nullptr ? menuPop_->Entries() : std::vector<platform::MenuEntry>{}; };
    menu.Choose = [this](int index) {
        Application->Dispatch([this, index] {
            // The index is checked against the menu as it is now: with three items left, 3 or -1
            // runs nothing.
            if (menuPop_ == nullptr || index < 0 || index >= static_cast<int>(menuPop_->Items.size())) return;
            menuPop_->Items[static_cast<std::size_t>(index)]->Click();
        });
    };
    platform::SetNotifyIconMenu(&donneesIcone_, std::move(menu));
}

void TPiconeBarreTache::SetMenuPop(TPopupMenu* menu) {
    menuPop_ = menu;
    if (iconeAjoutee_) PublierMenu();
}

// Until this call PetiteIconeVisible only records its flag, since composantCharge_ is still false;
// a flag already set takes effect here.
void TPiconeBarreTache::Loaded() {
    TComponent::Loaded();
    if (Designing()) return;
    RemplirDonneesIcone();
    composantCharge_ = true;
    if (petiteIconeVisible_) AjouterIcone();
}

void TPiconeBarreTache::SetPetiteIconeVisible(bool v) {
    if (v == petiteIconeVisible_) return;
    petiteIconeVisible_ = v;
    if (Designing() || !composantCharge_) return;
    if (v) {
        if (!iconeAjoutee_) {
            // Filled again before the add so that the record carries the current window and icon
            // handles.
            RemplirDonneesIcone();
            AjouterIcone();
        }
    } else {
        if (iconeAjoutee_) platform::Shell_NotifyIconA(NIM_DELETE, &donneesIcone_);
        iconeAjoutee_ = false;
    }
}

void TPiconeBarreTache::SetGrandeIconeVisible(bool v) {
    grandeIconeVisible_ = v;
    if (Designing()) return;
    // Every assignment acts, even one that repeats the current value.
    platform::ShowWindow(Application->Handle(), v ? platform::SW_SHOW : platform::SW_HIDE);
}

void TPiconeBarreTache::SetApplicationCachee(bool v) {
    applicationCachee_ = v;
    if (Designing()) return;
    TCustomForm* main = Application->MainForm();
    if (v) {
        // With no main form yet there is nothing to hide, so ShowMainForm is cleared instead.
        if (main != nullptr)
            main->SetVisible(false);
        else
            Application->ShowMainForm = false;
    } else if (main != nullptr) {
        main->SetVisible(true);
    }
}

void TPiconeBarreTache::SetHint(const std::string& text) {
    hint_ = text;
    if (Designing()) return;
    // At most 63 characters, then a NUL. The cut never splits a UTF-8 sequence.
    std::size_t n = std::min<std::size_t>(text.size(), sizeof(donneesIcone_.szTip) - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // A 70-byte text with a two-byte character at offsets 62 and 63 starts with n = 63, finds a
    // continuation byte there and steps back to 62, dropping the character whole. hint_ keeps the
    // full text.
    std::memcpy(donneesIcone_.szTip, text.data(), n);
    donneesIcone_.szTip[n] = '\0';
    if (iconeAjoutee_) platform::Shell_NotifyIconA(NIM_MODIFY, &donneesIcone_);
}

void TPiconeBarreTache::SetIcone(TIcon* icon) {
    icone_->Assign(icon);
    if (Designing()) return;
    // The record takes the new handle even while no icon is shown.
    donneesIcone_.hIcon = AsHandle32(icone_->Handle());
    if (iconeAjoutee_) platform::Shell_NotifyIconA(NIM_MODIFY, &donneesIcone_);
}

void TPiconeBarreTache::SetDescription(const std::string& text) {
    // Set every second; it seldom changes.
    if (text == description_) return;
    description_ = text;
    if (Designing()) return;
    if (iconeAjoutee_) platform::SetNotifyIconDescription(&donneesIcone_, description_);
}

// The earlier handler runs first; with ReduireSiFin set, whatever action it chose is then replaced
// by caNone, so the form is hidden and not closed.
void TPiconeBarreTache::FermetureFiche(TObject* sender, TCloseAction& action) {
    if (ancienOnClose_) ancienOnClose_(sender, action);
    if (reduireSiFin_) {
        platform::ShowWindow(Application->Handle(), platform::SW_HIDE);
        if (ficheProprietaire_ != nullptr) ficheProprietaire_->SetVisible(false);
        action = TCloseAction::caNone;
    }
}

// Repeats the hiding at each activation while GrandeIconeVisible is false.
void TPiconeBarreTache::ActivationApplication(TObject* sender) {
    if (ancienOnActivate_) ancienOnActivate_(sender);
    if (!grandeIconeVisible_) platform::ShowWindow(Application->Handle(), platform::SW_HIDE);
}
