// The program's entry: the platform first (the Linux services and the Qt window system, with
// the application icon), then the application creates the main window and runs.
#include "app/Resources.h"
#include "app/Unit1.h"
#include "platform/Services.h"
#include "platform/qt/QtWindowSystem.h"

int main(int argc, char** argv) {
    SetProgramPath(argv[0]);
    platform::InstallLinuxServices();
    platform::InstallQtWindowSystem(argc, argv);
    TApplication application;
    application.Icon()->SetImage(MainIcon(16));
    application.OnEndSession = [] { TerminaisonParLeSysteme(); };

    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    // A second copy in a directory where one already counts ends at once, with status 1.
    return AutreCopieCompte() ? 1 : 0;
}
