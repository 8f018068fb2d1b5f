// Builds the main window from its form resource.
#include "app/ComponentClasses.h"
#include "app/Resources.h"
#include "app/Unit1.h"
#include "vcl/resource/FormLoader.h"

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    RegisterApplicationClasses();
    const TFormLoadResult loaded = ReadFormResource(*this, FormResourceText("TFORM1"));
    // The creation handler runs inside the construction, right after loading; an error
    // escaping it is reported and the window is still shown; not by a copy that found
    // another one counting in its directory, which ends at once.
    DoCreate();
    if (loaded.VisibleAfterLoad && !AutreCopieCompte()) SetVisible(true);
}
