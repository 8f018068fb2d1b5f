// The main window class and the monitor state that lives beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rtl/TextFile.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Gauges.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/Registry.h"
#include "vcl/StdCtrls.h"

class TCoolForm;
class TPiconeBarreTache;

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);

    // Components, named as in the form resource.
    TTimer* Timer1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Quitter1 = nullptr;
    TMenuItem* Rduite1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TMenuItem* Rinitialiserlecompteur1 = nullptr;
    TMenuItem* Aproposde1 = nullptr;
    TTimer* Timer2 = nullptr;
    TGauge* Gauge1 = nullptr;
    TPiconeBarreTache* PiconeBarreTache1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* origine = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label8 = nullptr;
    TCoolForm* CoolForm1 = nullptr;
    TShape* Shape1 = nullptr;

    // Handlers bound by the form resource.
    void Timer1Timer(TObject* sender);
    void FormCreate(TObject* sender);
    void Quitter1Click(TObject* sender);
    void Rduite1Click(TObject* sender);
    void Rinitialiserlecompteur1Click(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormResize(TObject* sender);
    void Aproposde1Click(TObject* sender);
    void Timer2Timer(TObject* sender);
    void origineClick(TObject* sender);
    void CoolForm1MouseMove(TObject* sender, TShiftState shift, int x, int y);
    // The window took the keyboard focus (a screen reader's user activated it).
    void FormActivate(TObject* sender);

    TPublished Published() override;
};

extern TForm1* Form1;

// ---- Monitor state: zero or empty when the program loads ----

extern const char* const Connecte;    // "Connecté"
extern const char* const Deconnecte;  // "Déconnecté"
extern const char* const NomFichierLog;  // "decompte_internet.log"

extern std::string EtatPrecedent;
extern std::int32_t SecondesConnexion;
// Checkpoints: while connected the running total reaches the log once a minute, so that a crash
// costs at most a minute. SecondesEnregistrees is the part of SecondesConnexion already in the
// file; a checkpoint is due once the rest reaches ProchainPointDEtape.
constexpr std::int32_t SecondesEntrePointsDEtape = 60;
extern std::int32_t SecondesEnregistrees;
extern std::int32_t ProchainPointDEtape;
extern std::int32_t NumeroImage;
extern std::string DateDebut;
extern std::string LigneTotal;
extern std::int32_t TotalSecondes;
extern std::int32_t Heures, Minutes, Secondes;
extern TextFile FichierLog;
extern std::string TypeOS;

extern TRegistry* RegStats;
extern std::array<std::uint8_t, 4> Tampon;
extern std::int32_t DebutRecus, DebutEmis, PrecedentRecus;

// Puts every monitor variable back to its load-time value (the program's start, and tests).
void ReinitialiserEtatUnite();

// ---- Connection probe ----
void DeterminerTypeOS();
bool TestConnexion();

// ---- One count per log ----
// Takes the lock of the log in the working directory, held until the program ends; false when
// another copy holds it (that copy counts, this one must not touch the log).
bool VerrouillerLog();
bool AutreCopieCompte();  // the last VerrouillerLog found the lock taken
void LibererVerrouLog();  // tests: as if the program had ended
extern const char* const MessageAutreCopie;

// ---- Connection-time log ----
void DecouperTotal(std::int32_t total);  // into Heures, Minutes, Secondes
void DemarrageLog();
void FinDeConnexion();
// Once a checkpoint is due, stores the connection's seconds not yet in the file without ending
// the connection; a failure goes to standard error, and the next try is a minute later.
void PointDEtape();
void ReinitialiserLog();

// ---- End of the program ----
// The system ends the program (signal, session over): records the connection in progress,
// then ends as "Quitter" does.
void TerminaisonParLeSysteme();

// ---- Dial-up statistics ----
void DemarrageStatistiques();
void RafraichirStatistiques();

// ---- The tray icon's description ----
// What the tray icon says of the state the window shows now: the application's title, connected
// or not (and since how many whole minutes), the total and since when (PiconeBarreTache's
// Description).
std::string DescriptionIcone();
