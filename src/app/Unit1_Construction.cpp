// Builds the main window from its form resource.
#include "app/ComponentClasses.h"
#include "app/Resources.h"
#include "app/Unit1.h"
#include "vcl/resource/FormLoader.h"

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    RegisterApplicationClasses();
    const TFormLoadResult loaded = ReadFormResource(*this, FormResourceText("TFORM1"));
    // What a screen reader says for the controls that show no words: the pointer, a click on
    // which brings the whole panel into view, and the check item.
    origine->AccessibleName = "Afficher le panneau";
    Rduite1->Checkable = true;
    // From the keyboard, Tab walks the lines in reading order: the state (or the connection's
    // seconds), the throughput figure named by "Débit :", the total, then the pointer.
    for (TControl* arret : {static_cast<TControl*>(Label8), static_cast<TControl*>(Label2),
                            static_cast<TControl*>(Label1), static_cast<TControl*>(origine)})
        arret->AccessibleTabStop = true;
    Label2->AccessibleLabel = Label3;
    OnActivate = [this](TObject* sender) { FormActivate(sender); };
    // The creation handler runs inside the construction, right after loading; an error
    // escaping it is reported and the window is still shown; not by a copy that found
    // another one counting in its directory, which ends at once.
    DoCreate();
    if (loaded.VisibleAfterLoad && !AutreCopieCompte()) SetVisible(true);
}
