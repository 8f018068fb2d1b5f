// Builds the elements of the main window with the values they hold before the first tick.
#include "app/PiconeBarreTache.h"
#include "app/Unit1.h"
#include "app/Credit.h"

namespace {
TLabel* label(TForm1* form, const char* name, const char* caption, int l, int t, int w, int h, bool visible) {
    auto* lbl = new TLabel(form);
    lbl->SetName(name);
    lbl->SetParent(form);
    lbl->SetAutoSize(false);
    lbl->SetBounds(l, t, w, h);
    lbl->SetVisible(visible);
    lbl->SetCaption(caption);
    return lbl;
}
}  // namespace

// Repeated as-is here would say nothing: the form is built in code, and CreateElements ends by
// running FormCreate.
TForm1::TForm1(TComponent* owner) : TForm(owner) { CreateElements(); }

void TForm1::CreateElements() {
    SetBounds(0, 0, 930, 740);
    // Neither clRed nor clGreen, so until the first tick colours the window, Quitter1Click and
    // DescriptionIcone take it as not connected.
    SetColor(clNone);
    Gauge1 = new TGauge(this);
    Gauge1->SetParent(this);
    Gauge1->SetBounds(178, 2, 63, 7);
    // Timer2Timer steps the gauge from 0 to 10 and then back to 0, so this maximum must match its
    // limit.
    Gauge1->SetMaxValue(10);
    Gauge1->SetForeColor(clNone);
    Gauge1->SetBackColor(clGreen);
    Label2 = label(this, "Label2", "0", 192, 16, 6, 13, true);
    // Hidden carriers of figures: Timer1Timer copies Label4 into Label8's text, and
    // RafraichirStatistiques parses Label5 back into a number.
    Label4 = label(this, "Label4", "Label4", 707, 234, 32, 13, false);
    Label5 = label(this, "Label5", "Label5", 697, 146, 32, 13, false);
    Label6 = label(this, "Label6", "Label6", 715, 92, 32, 13, false);
    origine = label(this, "origine", "", 30, 48, 31, 37, true);
    // This width also sets where the crawl wraps: on a screen 1920 wide, Timer2Timer returns the
    // window to 0 once its left edge passes 1920 - 235 = 1685.
    Label1 = label(this, "Label1", "?", 22, 32, 235, 13, true);
    Label8 = label(this, "Label8", "Déconnecté", 32, 16, 111, 15, true);
    Shape1 = new TShape(this);
    Shape1->SetParent(this);
    Shape1->SetBounds(40, 74, 11, 17);
    Shape1->SetBrushColor(clGreen);
    ImageList1 = new TImageList(this);
    // PopupMenu1 is read through this when the lambda is called, so the menu must exist before the
    // first item is made.
    auto item = [this](const char* caption, void (TForm1::*handler)(TObject*)) {
        auto* it = new TMenuItem(this);
        it->Caption = caption;
        it->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        PopupMenu1->Items.push_back(it);
        return it;
    };
    PopupMenu1 = new TPopupMenu(this);
    Rinitialiserlecompteur1 = item("Réinitialiser le compteur", &TForm1::Rinitialiserlecompteur1Click);
    Rduite1 = item("Masquer", &TForm1::Rduite1Click);
    Quitter1 = item("Quitter", &TForm1::Quitter1Click);
    // Starts a second column behind a vertical bar, which this item and the next one share.
    Quitter1->Break = TMenuBreak::mbBarBreak;
    Aproposde1 = item("A propos de ...", &TForm1::Aproposde1Click);
    PopupMenu = PopupMenu1;
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    PiconeBarreTache1 = new TPiconeBarreTache(this);
    PiconeBarreTache1->SetMenuPop(PopupMenu1);
    PiconeBarreTache1->SetPetiteIconeVisible(true);
    PiconeBarreTache1->SetGrandeIconeVisible(false);
    PiconeBarreTache1->SetHint(CreditLignoscope);
    PiconeBarreTache1->Loaded();
    OnCreate = [this](TObject* s) { FormCreate(s); };
    // Last, because FormCreate uses what is built above: it takes origine's top, 48, and places
    // the window at -48.
    DoCreate();
}
