#include "app/ComponentClasses.h"

#include "app/CoolForm.h"
#include "app/PiconeBarreTache.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/StandardClasses.h"

namespace {

void RegisterCoolForm() {
    RegisterComponentClass("TCoolForm", [](TComponent* owner) { return new TCoolForm(owner); }, "TImage");
    RegisterPropertyOf<TCoolForm>("TCoolForm", "Draggable", [](TCoolForm& c, const TFormValue& v) { c.Draggable = v.AsBoolean(); });
    // The position and size go through the component's own accessors, whatever their case.
    RegisterPropertyOf<TCoolForm>("TCoolForm", "top", [](TCoolForm& c, const TFormValue& v) { c.ChangeTop(v.AsInteger()); });
    RegisterPropertyOf<TCoolForm>("TCoolForm", "left", [](TCoolForm& c, const TFormValue& v) { c.ChangeLeft(v.AsInteger()); });
    RegisterPropertyOf<TCoolForm>("TCoolForm", "width", [](TCoolForm& c, const TFormValue& v) { c.ChangeWidth(v.AsInteger()); });
    RegisterPropertyOf<TCoolForm>("TCoolForm", "height", [](TCoolForm& c, const TFormValue& v) { c.ChangeHeight(v.AsInteger()); });
}

void RegisterPiconeBarreTache() {
    RegisterComponentClass("TPiconeBarreTache", [](TComponent* owner) { return new TPiconeBarreTache(owner); });
    RegisterReference("TPiconeBarreTache", "MenuPop", [](TComponent& c, TComponent* target) {
        auto* menu = dynamic_cast<TPopupMenu*>(target);
        if (target != nullptr && menu == nullptr) return false;
        CastForProperty<TPiconeBarreTache>(c).SetMenuPop(menu);
        return true;
    });
    RegisterPropertyOf<TPiconeBarreTache>("TPiconeBarreTache", "ReduireSiFin",
                                          [](TPiconeBarreTache& c, const TFormValue& v) { c.SetReduireSiFin(v.AsBoolean()); });
    RegisterPropertyOf<TPiconeBarreTache>("TPiconeBarreTache", "PetiteIconeVisible", [](TPiconeBarreTache& c, const TFormValue& v) {
        c.SetPetiteIconeVisible(v.AsBoolean());
    });
    RegisterPropertyOf<TPiconeBarreTache>("TPiconeBarreTache", "GrandeIconeVisible", [](TPiconeBarreTache& c, const TFormValue& v) {
        c.SetGrandeIconeVisible(v.AsBoolean());
    });
    RegisterPropertyOf<TPiconeBarreTache>("TPiconeBarreTache", "ApplicationCachee", [](TPiconeBarreTache& c, const TFormValue& v) {
        c.SetApplicationCachee(v.AsBoolean());
    });
    RegisterPropertyOf<TPiconeBarreTache>("TPiconeBarreTache", "Hint",
                                          [](TPiconeBarreTache& c, const TFormValue& v) { c.SetHint(v.AsString()); });
}

}  // namespace

void RegisterApplicationClasses() {
    static const bool done = [] {
        RegisterStandardClasses();
        RegisterCoolForm();
        RegisterPiconeBarreTache();
        return true;
    }();
    (void)done;
}
