// The program's entry: the platform first (the Linux services and the Qt window system, with
// the application icon), then the application creates the main window and runs.
#include <cstdio>
#include <cstdlib>

#include "app/Resources.h"
#include "app/Unit1.h"
#include "platform/Services.h"
#include "platform/qt/QtWindowSystem.h"

namespace {
int Run(int argc, char** argv) {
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
}  // namespace

int main(int argc, char** argv) {
    const int code = Run(argc, argv);
    // By now the form and its tray icon are freed and every write of the log was flushed to
    // disk. The Qt application object lives on (see InstallQtWindowSystem) with its X event
    // thread still running, and destroying Qt's globals under that thread at exit could hang
    // the end of the program: leave without running them.
    std::fflush(nullptr);
    std::_Exit(code);
}
