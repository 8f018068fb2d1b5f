// What the tray icon says of the monitor's state, beside its tooltip. StatusNotifierItem hosts
// give it to assistive technologies as the icon's name (GNOME's top bar) and show it under the
// tooltip's title (xfce4-panel, Plasma).
//
// It is heard more than seen, so durations are spelled in words a speech synthesizer reads well
// ("1 heure 5 minutes", not "1h5m0s"), and the connection's length counts whole minutes: the
// text changes once a minute at most while connected, so a screen reader that presents the
// icon's name whenever it changes is not made to speak every second. The state is the one the
// window shows (its colour), the total the one of its total line.
#include <string>

#include "app/Unit1.h"
#include "rtl/SysUtils.h"

namespace {

// "1 minute", "2 minutes"; in French 0 takes the singular too.
std::string EnMots(std::int32_t n, const char* unite) { return IntToStr(n) + " " + unite + (n >= 2 ? "s" : ""); }

// The parts that are not zero, "2 heures 3 secondes"; "0 seconde" when all are.
std::string Duree(std::int32_t heures, std::int32_t minutes, std::int32_t secondes) {
    std::string texte;
    auto ajouter = [&](std::int32_t n, const char* unite) {
        if (n == 0) return;
        if (!texte.empty()) texte += " ";
        texte += EnMots(n, unite);
    };
    ajouter(heures, "heure");
    ajouter(minutes, "minute");
    ajouter(secondes, "seconde");
    return texte.empty() ? EnMots(0, "seconde") : texte;
}

// "Connecté" -> "connecté": the state word inside a sentence.
std::string EnMinuscule(std::string mot) {
    if (!mot.empty() && mot[0] >= 'A' && mot[0] <= 'Z') mot[0] = static_cast<char>(mot[0] - 'A' + 'a');
    return mot;
}

}  // namespace

std::string DescriptionIcone() {
    std::string texte = Application->Title() + " : ";
    if (Form1->Color() == clRed) {
        const std::int32_t minutes = SecondesConnexion / 60;
        texte += EnMinuscule(Connecte) + " depuis " +
                 (minutes == 0 ? std::string("moins d'une minute") : Duree(minutes / 60, minutes % 60, 0));
    } else {
        texte += EnMinuscule(Deconnecte);
    }
    texte += " ; total " + Duree(Heures, Minutes, Secondes);
    if (!DateDebut.empty()) texte += " depuis le " + DateDebut;
    return texte;
}
