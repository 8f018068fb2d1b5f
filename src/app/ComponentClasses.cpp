/*
 * Registers the standard component classes, then the skin control and the tray icon component,
 * each with a factory that builds it for a given owner and a table that ties property names to a
 * field or a setter.
 */
#include "app/ComponentClasses.h"

#include "app/CoolForm.h"
#include "app/PiconeBarreTache.h"
#include "vcl/resource/PropertyTable.h"
#include "vcl/resource/StandardClasses.h"

namespace {

// Whatever top or left is stored, 12 for instance, the control lands on 0, because ChangeTop and
// ChangeLeft ignore their argument; width and height are applied as given.
void RegisterCoolForm() {
    RegisterComponentClass("TCoolForm", [](TComponent* owner) { return new TCoolForm(owner); }, "TImage");
    // The position and size go through the component's own accessors, whatever their case.
    PropertyTable<TCoolForm>("TCoolForm")
        .Boolean("Draggable", &TCoolForm::Draggable)
        .Integer("top", &TCoolForm::ChangeTop)
        .Integer("left", &TCoolForm::ChangeLeft)
        .Integer("width", &TCoolForm::ChangeWidth)
        .Integer("height", &TCoolForm::ChangeHeight);
}

void RegisterPiconeBarreTache() {
    RegisterComponentClass("TPiconeBarreTache", [](TComponent* owner) { return new TPiconeBarreTache(owner); });
    PropertyTable<TPiconeBarreTache>("TPiconeBarreTache")
        .Reference("MenuPop", &TPiconeBarreTache::SetMenuPop)
        .Boolean("ReduireSiFin", &TPiconeBarreTache::SetReduireSiFin)
        .Boolean("PetiteIconeVisible", &TPiconeBarreTache::SetPetiteIconeVisible)
        .Boolean("GrandeIconeVisible", &TPiconeBarreTache::SetGrandeIconeVisible)
        .Boolean("ApplicationCachee", &TPiconeBarreTache::SetApplicationCachee)
        .String("Hint", &TPiconeBarreTache::SetHint);
}

}  // namespace

void RegisterApplicationClasses() {
    // The initializer of a local static runs once, so further calls register nothing twice.
    static const bool done = [] {
        RegisterStandardClasses();
        RegisterCoolForm();
        RegisterPiconeBarreTache();
        return true;
    }();
    (void)done;
}
