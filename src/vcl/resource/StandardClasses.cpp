/*
 * Registers the standard component classes under their resource names, each with a factory and the
 * name of its parent class, then runs the four functions that register the property tables.
 */
#include "vcl/resource/StandardClasses.h"

#include "vcl/ExtCtrls.h"
#include "vcl/Gauges.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/StandardPropertyTables.h"

namespace {

template <typename T>
void registerClass(const char* name, const char* inheritsFrom) {
    // The lambda captures nothing, since T alone selects the class to build; the owner is handed
    // to the constructor.
    RegisterComponentClass(name, [](TComponent* owner) -> TComponent* { return new T(owner); }, inheritsFrom);
}

}  // namespace

void RegisterStandardClasses() {
    // Kept for the whole process, so that a second call does not register everything again.
    static bool done = false;
    if (done) return;
    done = true;
    registerClass<TLabel>("TLabel", "TControl");
    registerClass<TShape>("TShape", "TControl");
    registerClass<TImage>("TImage", "TControl");
    registerClass<TGauge>("TGauge", "TControl");
    registerClass<TTimer>("TTimer", "TComponent");
    registerClass<TPopupMenu>("TPopupMenu", "TComponent");
    registerClass<TMenuItem>("TMenuItem", "TComponent");
    registerClass<TImageList>("TImageList", "TComponent");
    RegisterControlProperties();
    RegisterStdCtrlsProperties();
    RegisterExtCtrlsProperties();
    RegisterMenuAndImageListProperties();
}
