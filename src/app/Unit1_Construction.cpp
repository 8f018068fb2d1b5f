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
    // The creation handler runs inside the construction, right after loading; an error
    // escaping it is reported and the window is still shown; not by a copy that found
    // another one counting in its directory, which ends at once.
    DoCreate();
    if (loaded.VisibleAfterLoad && !AutreCopieCompte()) SetVisible(true);
}
