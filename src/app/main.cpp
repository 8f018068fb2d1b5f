// The program's entry: the platform first (the Linux services and the Qt window system, with
// the application icon), then the application creates the main window and runs.
#include "app/IconSizes.h"
#include "app/Resources.h"
#include "app/Unit1.h"
#include "platform/linux/LinuxServices.h"
#include "platform/qt/DesktopEntryLink.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/XServerCheck.h"

int main(int argc, char** argv) {
    // Without an X server Qt would abort with a message of its own: say what is missing.
    if (!platform::XServerReachableOrExplain()) return 1;
    SetProgramPath(argv[0]);
    platform::InstallLinuxServices();
    platform::QtWindowSystem& windows = platform::InstallQtWindowSystem(argc, argv);
    // Desktops show the desktop entry's name and icon for the program's windows.
    platform::LinkWindowsToDesktopEntry(ApplicationId());
    TApplication application;
    application.Icon()->LoadFromIconFile(MainIconFile(), 16);
    // The tray offers its pictures drawn at each size a panel draws, and hands their names in
    // the icon theme to hosts that draw theme icons.
    windows.DescribeTrayPictureFiles(application.Icon()->Image(), AppIconSizeFiles(), AppIconThemeName());
    application.OnEndSession = [] { TerminaisonParLeSysteme(); };

    Application->Initialize();
    Application->CreateForm(Form1);
    // The animation's frames, as the tray will be handed them: the form's image list.
    for (int index = 0; index < Form1->ImageList1->Count(); ++index) {
        TIcon frame;
        Form1->ImageList1->GetIcon(index, &frame);
        windows.DescribeTrayPictureFiles(frame.Image(), TrayFrameSizeFiles(index), TrayFrameThemeName(index));
    }
    Application->Run();
    // A second copy in a directory where one already counts ends at once, with status 1.
    return AutreCopieCompte() ? 1 : 0;
}
