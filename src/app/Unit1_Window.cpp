// Placement and motion of the main window: it hangs from the top edge with only its pointer
// in view, crawls one pixel to the right every 100 ms and wraps, drops into view when the
// pointer is clicked, rises again under the mouse, and refuses to close.
#include "app/CoolForm.h"
#include "app/PiconeBarreTache.h"
#include "app/Unit1.h"
#include "rtl/SysUtils.h"

void TForm1::Timer2Timer(TObject*) {
    if (Gauge1->Progress() >= 10)
        Gauge1->SetProgress(0);
    else
        Gauge1->SetProgress(CheckedAdd(Gauge1->Progress(), 1));
    Form1->SetLeft(CheckedAdd(Form1->Left(), 1));
    // The limit is the second text line's width, not the window's or the skin's.
    if (CheckedSub(Screen->Width(), Label1->Width()) < Form1->Left()) Form1->SetLeft(0);
    PiconeBarreTache1->SetGrandeIconeVisible(false);
}

void TForm1::CoolForm1MouseMove(TObject*, TShiftState, int, int) { Form1->SetTop(CheckedNeg(origine->Top())); }

void TForm1::origineClick(TObject*) { Form1->SetTop(origine->Top()); }

// Only a screen reader's user activates the window (it takes no focus otherwise): what is read
// comes into view, as a click on the pointer brings it, so that what the reader reviews on the
// screen is there and a sighted helper sees the same lines.
void TForm1::FormActivate(TObject* sender) { origineClick(sender); }

void TForm1::FormResize(TObject*) { Form1->SetWindowState(TWindowState::wsNormal); }

void TForm1::FormClose(TObject*, TCloseAction& action) { action = TCloseAction::caNone; }
