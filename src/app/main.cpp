// The program's entry: the platform first (the Linux services and the Qt window system, with
// the application icon), then the application creates the main window and runs.
#include "app/Resources.h"
#include "app/Unit1.h"
#include "platform/Services.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/XServerCheck.h"

int main(int argc, char** argv) {
    // Without an X server Qt would abort with a message of its own: say what is missing.
    if (!platform::XServerReachableOrExplain()) return 1;
    SetProgramPath(argv[0]);
    platform::InstallLinuxServices();
    platform::InstallQtWindowSystem(argc, argv);
    TApplication application;
    application.Icon()->SetImage(MainIcon(16));
    application.OnEndSession = [] { TerminaisonParLeSysteme(); };

    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
