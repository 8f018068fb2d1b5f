/*
 * Sets up the whole program inside a temporary directory and drives its form by calling the event
 * handlers directly. The constructor's order matters: directory and environment first, then
 * services and window system, then application and form. Each later call dispatches a handler
 * through Application and drains Qt's queue before returning, so it needs a live instance of this
 * class.
 */
#include "ProgramOnOffscreen.h"

#include <unistd.h>

#include <QCoreApplication>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/CoolForm.h"
#include "app/Resources.h"
#include "app/Unit1.h"
#include "platform/linux/LinuxServices.h"
#include "platform/qt/QtWindowSystem.h"

namespace bench {

ProgramOnOffscreen::ProgramOnOffscreen(int& argc, char** argv) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) throw std::runtime_error("getcwd");
    previousDir_ = cwd;
    // mkdtemp replaces the X's in place, so the finished name is read back from pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "lignoscope-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    if (::chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir");

    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The offscreen platform warns at every raise() (it has no stacking): kept out of the output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    SetProgramPath(argv[0]);
    platform::InstallLinuxServices();
    platform::InstallQtWindowSystem(argc, argv);
    // Released in the destructor through the global Application.
    auto* application = new TApplication;
    application->Icon()->LoadFromIconFile(MainIconFile(), 16);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Timer1->SetEnabled(false);
    Form1->Timer2->SetEnabled(false);
    Application->Dispatch([] { Form1->Show(); });
    QCoreApplication::processEvents();
}

ProgramOnOffscreen::~ProgramOnOffscreen() {
    delete Application;
    Form1 = nullptr;
    // The directory is left before it is removed; if that fails, it stays on disk.
    if (::chdir(previousDir_.c_str()) != 0) return;
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ProgramOnOffscreen::MonitorTick() {
    Application->Dispatch([] { Form1->Timer1Timer(Form1->Timer1); });
    QCoreApplication::processEvents();
}

void ProgramOnOffscreen::MotionTick() {
    Application->Dispatch([] { Form1->Timer2Timer(Form1->Timer2); });
    QCoreApplication::processEvents();
}

void ProgramOnOffscreen::ShowWholeSkin(bool whole) {
    Application->Dispatch([whole] {
        if (whole)
            Form1->origineClick(Form1->origine);
        else
            Form1->CoolForm1MouseMove(Form1->CoolForm1, 0, 0, 0);
    });
    // Handled here, the events of the switch are not counted in the next measured tick.
    QCoreApplication::processEvents();
}

bool ProgramOnOffscreen::Connected() { return TestConnexion(); }

}  // namespace bench
