// The menu commands, and the end of the program when the system ends it.
#include <cstdio>

#include "app/Credit.h"
#include "app/Unit1.h"
#include "rtl/SysUtils.h"
#include "vcl/Dialogs.h"

void TForm1::Rinitialiserlecompteur1Click(TObject*) {
    if (MessageDlg("Initialiser les valeurs enregistrées", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return;
    ReinitialiserLog();
    // The checkpoints of a connection in progress went into the file the reset has just
    // replaced: the end of the connection charges the whole of it to the fresh total, as it
    // would have without them. Cleared only once the fresh file is in place: a reset that fails
    // leaves the previous file, checkpoints included, whole.
    SecondesEnregistrees = 0;
    ProchainPointDEtape = SecondesEntrePointsDEtape;
}

void TForm1::Rduite1Click(TObject*) {
    // Goes by the check mark, not by whether the window happens to be visible.
    if (Rduite1->Checked) {
        Rduite1->Checked = false;
        Form1->SetVisible(true);
    } else {
        Rduite1->Checked = true;
        Form1->SetVisible(false);
    }
}

namespace {
void Terminer() {
    Form1->SetVisible(true);
    FreeAndNil(RegStats);
    Application->Terminate();
}
}  // namespace

void TForm1::Quitter1Click(TObject*) {
    if (Form1->Color() == clRed) {
        ShowMessage("Impossible en cours de connexion");
        return;
    }
    // A connection whose accounting failed at its end still waits for the retry: it is
    // recorded now, and if that fails too the error is reported and the program stays.
    if (EtatPrecedent == Connecte) FinDeConnexion();
    Terminer();
}

void TForm1::Aproposde1Click(TObject*) {
    ShowMessage(std::string(CreditLignoscope) + "\r\n(temps mort arbitraire = 10 Secondes)");
}

void TerminaisonParLeSysteme() {
    // A whole day online would otherwise never reach the file: the connection in progress is
    // recorded as if it had just ended. There is nobody left to answer a message box, so a
    // failure goes to standard error; the atomic rewrite leaves the previous file intact.
    if (EtatPrecedent == Connecte) {
        try {
            FinDeConnexion();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lignoscope: la connexion en cours n'a pas pu être enregistrée : %s\n",
                         WithVisibleNulBytes(ErrorText(e)).c_str());
        }
    }
    if (Form1 != nullptr) Terminer();
}
