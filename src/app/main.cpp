// The program's entry: the platform first (the Linux services and the Qt window system, with
// the application icon), then the application creates the main window and runs.
#include "app/Resources.h"
#include "app/Unit1.h"
#include "platform/linux/LinuxServices.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/XServerCheck.h"

namespace {
// The program's icon in the desktop's icon theme (hicolor), installed with the desktop entry.
constexpr const char* kThemeIconName = "io.github.lignoscope.Lignoscope";
}  // namespace

int main(int argc, char** argv) {
    // Without an X server Qt would abort with a message of its own: say what is missing.
    if (!platform::XServerReachableOrExplain()) return 1;
    SetProgramPath(argv[0]);
    platform::InstallLinuxServices();
    platform::QtWindowSystem& windows = platform::InstallQtWindowSystem(argc, argv);
    TApplication application;
    application.Icon()->LoadFromIconFile(MainIconFile(), 16);
    // The tray hands this name along with the pixels to hosts that draw theme icons.
    windows.NameTrayThemeIcon(application.Icon()->Image(), QString::fromLatin1(kThemeIconName));
    application.OnEndSession = [] { TerminaisonParLeSysteme(); };

    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    // A second copy in a directory where one already counts ends at once, with status 1.
    return AutreCopieCompte() ? 1 : 0;
}
