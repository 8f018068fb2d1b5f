// The monitor's unit-level variables.
#include "app/Unit1.h"

TForm1* Form1 = nullptr;

const char* const Connecte = "Connecté";
const char* const Deconnecte = "Déconnecté";
const char* const NomFichierLog = "decompte_internet.log";
const char* const MessageAutreCopie =
    "Le temps de connexion est déjà compté par une autre copie du programme dans ce dossier. "
    "Cette copie s'arrête.";

// Empty until FormCreate sets Deconnecte; while empty it matches neither state, so no surcharge is
// added and no connection is recorded.
std::string EtatPrecedent;
std::int32_t SecondesConnexion = 0;
std::int32_t SecondesEnregistrees = 0;
std::int32_t ProchainPointDEtape = SecondesEntrePointsDEtape;
std::int32_t NumeroImage = 0;
std::string DateDebut;
std::string LigneTotal;
std::int32_t TotalSecondes = 0;
std::int32_t Heures = 0, Minutes = 0, Secondes = 0;
TextFile FichierLog;
std::string TypeOS;

TRegistry* RegStats = nullptr;
std::array<std::uint8_t, 4> Tampon{};
// PrecedentRecus holds bytes since start-up, not the raw counter: with DebutRecus 2000, a counter
// at 5000 gives 3000, and a previous 1000 makes 2 ko/s.
std::int32_t DebutRecus = 0, DebutEmis = 0, PrecedentRecus = 0;

// Form1 is left as it is. With RegStats freed, RafraichirStatistiques does nothing until
// DemarrageStatistiques runs again.
void ReinitialiserEtatUnite() {
    EtatPrecedent.clear();
    SecondesConnexion = 0;
    SecondesEnregistrees = 0;
    ProchainPointDEtape = SecondesEntrePointsDEtape;
    NumeroImage = 0;
    DateDebut.clear();
    LigneTotal.clear();
    TotalSecondes = 0;
    Heures = Minutes = Secondes = 0;
    AssignFile(FichierLog, "");
    TypeOS.clear();
    FreeAndNil(RegStats);
    Tampon = {};
    DebutRecus = DebutEmis = PrecedentRecus = 0;
    LibererVerrouLog();
}
