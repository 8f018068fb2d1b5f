// The connection monitor: start-up of the monitor state and the one-second tick.
#include "app/PiconeBarreTache.h"
#include "app/Unit1.h"
#include "rtl/SysUtils.h"
#include "vcl/Dialogs.h"

namespace {
// Another copy counts in this directory: this one says so and ends, with no window, no tray
// icon and no tick, before anything reads or writes the log.
void RenoncerAuDecompte() {
    Form1->Timer1->SetEnabled(false);
    Form1->Timer2->SetEnabled(false);
    Form1->PiconeBarreTache1->SetPetiteIconeVisible(false);
    Application->ShowMainForm = false;
    MessageDlg(MessageAutreCopie, TMsgDlgType::mtError, 0, 0);
    Application->Terminate();
}
}  // namespace

void TForm1::FormCreate(TObject*) {
    if (!VerrouillerLog()) {
        RenoncerAuDecompte();
        return;
    }
    // Only the pointer hangs from the top edge; the window spans the screen.
    Form1->SetTop(CheckedNeg(origine->Top()));
    Form1->SetWidth(Screen->Width());

    DeterminerTypeOS();
    NumeroImage = 0;
    SecondesConnexion = 0;
    EtatPrecedent = Deconnecte;
    Form1->SetAccessibleStatus(Deconnecte);
    DemarrageLog();
    DemarrageStatistiques();
    PiconeBarreTache1->SetDescription(DescriptionIcone());
}

void TForm1::Timer1Timer(TObject*) {
    if (TestConnexion()) {
        Gauge1->SetForeColor(clYellow);
        Gauge1->SetBackColor(clRed);
        if (EtatPrecedent == Deconnecte) {
            EtatPrecedent = Connecte;
            SecondesConnexion = CheckedAdd(SecondesConnexion, 10);  // fixed surcharge per connection
        }
        Form1->SetColor(clRed);
        Shape1->SetBrushColor(clRed);
        ImageList1->GetIcon(NumeroImage, Form1->Icon());
        PiconeBarreTache1->SetIcone(Form1->Icon());
        NumeroImage = CheckedAdd(NumeroImage, 1);
        if (NumeroImage > 2) NumeroImage = 0;
        SecondesConnexion = CheckedAdd(SecondesConnexion, 1);
        PointDEtape();
        RafraichirStatistiques();
    } else {
        Gauge1->SetForeColor(clLime);
        Gauge1->SetBackColor(clGreen);
        Shape1->SetBrushColor(clGreen);
        Form1->SetColor(clGreen);
        PiconeBarreTache1->SetIcone(Application->Icon());
        if (EtatPrecedent == Connecte) FinDeConnexion();
    }

    const std::string texteTotal = IntToStr(Heures) + "h" + IntToStr(Minutes) + "m" + IntToStr(Secondes) +
                                   "s, depuis " + DateDebut;
    if (Form1->Color() == clRed) Label1->SetCaption(texteTotal);
    if (Form1->Color() == clRed)
        Label8->SetCaption(IntToStr(SecondesConnexion) + " s à " + Label4->Caption() + " Kb");
    if (Form1->Color() == clGreen) Label1->SetCaption(Trim(texteTotal));
    if (Form1->Color() == clGreen) Label8->SetCaption(Deconnecte);
    // What a screen reader says once when a connection starts or ends: the state this tick saw.
    Form1->SetAccessibleStatus(Form1->Color() == clRed ? Connecte : Deconnecte);
    // What the tray icon tells hosts that read it, beside its tooltip.
    PiconeBarreTache1->SetDescription(DescriptionIcone());
}
