// The notification-area icon component: a tray icon with a tooltip, the popup menu on the
// right button and the main window back on the left one; it also governs the application's
// taskbar entry and can turn a close request on its form into hiding.
#pragma once

#include <memory>
#include <string>

#include "platform/Shell.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

class TPiconeBarreTache;

constexpr unsigned WM_ICONE_NOTIFICATION = 0x0464;

// The message window to which the shell sends the icon's mouse activity.
class TPourHandle : public TWinControl {
public:
    explicit TPourHandle(TPiconeBarreTache* owner);
    void MessageIcone(TMessage& message);

protected:
    std::uintptr_t CreateHandle() override;

private:
    TPiconeBarreTache* composant_;
};

class TPiconeBarreTache : public TComponent {
public:
    explicit TPiconeBarreTache(TComponent* owner);
    ~TPiconeBarreTache() override;

    // Published properties, in order.
    TPopupMenu* MenuPop() const { return menuPop_; }
    void SetMenuPop(TPopupMenu* menu);
    bool ReduireSiFin() const { return reduireSiFin_; }
    void SetReduireSiFin(bool v) { reduireSiFin_ = v; }
    bool PetiteIconeVisible() const { return petiteIconeVisible_; }
    void SetPetiteIconeVisible(bool v);
    bool GrandeIconeVisible() const { return grandeIconeVisible_; }
    void SetGrandeIconeVisible(bool v);
    bool ApplicationCachee() const { return applicationCachee_; }
    void SetApplicationCachee(bool v);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& text);
    TIcon* Icone() const { return icone_.get(); }
    void SetIcone(TIcon* icon);
    // What the icon says of the program's state, beside the tooltip (hosts name the icon by it
    // for assistive technologies); kept, and handed over again whenever the icon is added.
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& text);

    void Loaded() override;

    // Chained in front of the owner form's OnClose and of Application.OnActivate.
    void FermetureFiche(TObject* sender, TCloseAction& action);
    void ActivationApplication(TObject* sender);

    const platform::NOTIFYICONDATAA& DonneesIcone() const { return donneesIcone_; }
    bool IconeAjoutee() const { return iconeAjoutee_; }
    TPourHandle* PourHandle() const { return pourHandle_; }

private:
    void RemplirDonneesIcone();
    void AjouterIcone();
    // Hosts that draw an icon's menu themselves get MenuPop's items, each running its OnClick.
    void PublierMenu();

    std::unique_ptr<TIcon> icone_;
    TPourHandle* pourHandle_ = nullptr;  // owned through the component list
    platform::NOTIFYICONDATAA donneesIcone_{};
    bool iconeAjoutee_ = false;
    bool composantCharge_ = false;
    TPopupMenu* menuPop_ = nullptr;
    bool reduireSiFin_ = false;
    bool petiteIconeVisible_ = false;
    bool grandeIconeVisible_ = false;
    bool applicationCachee_ = false;
    std::string hint_;
    std::string description_;
    TCustomForm* ficheProprietaire_ = nullptr;
    TCloseEvent ancienOnClose_;
    TNotifyEvent ancienOnActivate_;
    bool chaine_ = false;
};
