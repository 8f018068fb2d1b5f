// What the main window's form resource may name: the form's component fields and handlers.
#include "app/CoolForm.h"
#include "app/PiconeBarreTache.h"
#include "app/Unit1.h"
#include "vcl/Published.h"

namespace {
// The returned setter keeps a reference to the form's own pointer, so it must not be called after
// the form is gone. A component of another type, or null, stores null and returns false: a TLabel
// offered for Timer1 leaves Timer1 null, even if it was set before.
template <typename T>
std::function<bool(TComponent*)> Field(T*& field) {
    return [&field](TComponent* c) {
        field = dynamic_cast<T*>(c);
        return field != nullptr;
    };
}
}  // namespace

// Each call builds new tables bound to this form. The compiler checks the members but not the
// quoted names, so a renamed member must keep the spelling the resource uses.
TPublished TForm1::Published() {
    TPublished p;
    p.Fields = {
        {"Timer1", Field(Timer1)},
        {"PopupMenu1", Field(PopupMenu1)},
        {"Quitter1", Field(Quitter1)},
        {"Rduite1", Field(Rduite1)},
        {"ImageList1", Field(ImageList1)},
        {"Rinitialiserlecompteur1", Field(Rinitialiserlecompteur1)},
        {"Aproposde1", Field(Aproposde1)},
        {"Timer2", Field(Timer2)},
        {"Gauge1", Field(Gauge1)},
        {"PiconeBarreTache1", Field(PiconeBarreTache1)},
        {"Label3", Field(Label3)},
        {"Label2", Field(Label2)},
        {"Label4", Field(Label4)},
        {"Label5", Field(Label5)},
        {"Label6", Field(Label6)},
        {"Label7", Field(Label7)},
        {"origine", Field(origine)},
        {"Label1", Field(Label1)},
        {"Label8", Field(Label8)},
        {"CoolForm1", Field(CoolForm1)},
        {"Shape1", Field(Shape1)},
    };
    // Fits handlers that take only the sender. FormClose and CoolForm1MouseMove have more
    // parameters and are wrapped by hand below, with the close action passed by reference so that
    // caNone reaches the caller.
    auto notify = [this](void (TForm1::*m)(TObject*)) { return TMethod(TNotifyEvent([this, m](TObject* s) { (this->*m)(s); })); };
    // FormActivate has no entry: the constructor that loads the resource assigns OnActivate
    // itself.
    p.Methods = {
        {"Timer1Timer", notify(&TForm1::Timer1Timer)},
        {"FormCreate", notify(&TForm1::FormCreate)},
        {"Quitter1Click", notify(&TForm1::Quitter1Click)},
        {"Rduite1Click", notify(&TForm1::Rduite1Click)},
        {"Rinitialiserlecompteur1Click", notify(&TForm1::Rinitialiserlecompteur1Click)},
        {"FormClose", TMethod(TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }))},
        {"FormResize", notify(&TForm1::FormResize)},
        {"Aproposde1Click", notify(&TForm1::Aproposde1Click)},
        {"Timer2Timer", notify(&TForm1::Timer2Timer)},
        {"origineClick", notify(&TForm1::origineClick)},
        {"CoolForm1MouseMove",
         TMethod(TMouseMoveEvent([this](TObject* s, TShiftState sh, int x, int y) { CoolForm1MouseMove(s, sh, x, y); }))},
    };
    return p;
}
