// Rewrites the connection-time log as fast as it can, in the directory given on the command
// line, so that a test can kill it at random moments and look at what the file holds. It runs
// the program on the fake backend: a connection seen for N ticks, then a disconnected tick that
// records it, over and over until killed.
//
// On standard output, one line each, written whole before going on:
//   start <total>       the total read from the log at start-up
//   pending <total>     the total the next disconnected tick is about to store
//   committed <total>   that total is in the file
// Exit status 2 when the program reports an error (the log could not be read or written), 4
// when another copy already counts in the directory.
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Unit1.h"
#include "platform/Services.h"
#include "platform/fake/FakeConnectionState.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/fake/FakeVersionQuery.h"
#include "platform/fake/FakeWindowSystem.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

namespace {

// One unbuffered write, so that a line either reaches the reader whole or not at all.
void Say(const char* what, std::int32_t total) {
    const std::string line = std::string(what) + " " + IntToStr(total) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

void Tick() { Application->Dispatch([] { Form1->Timer1Timer(Form1->Timer1); }); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <directory> [connected-ticks]\n", argv[0]);
        return 1;
    }
    const int connectedTicks = argc == 3 ? std::atoi(argv[2]) : 1;
    if (connectedTicks < 1 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "%s: bad directory or tick count\n", argv[0]);
        return 1;
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication qt(argc, argv);

    platform::FakeConnectionState connection;
    platform::FakeVersionQuery version;
    platform::FakeRegistry dynData;
    platform::FakeRegistry localMachine;
    platform::FakeWindowSystem windows;
    platform::Services& services = platform::Current();
    services.Connection = &connection;
    services.Version = &version;
    services.DynData = &dynData;
    services.LocalMachine = &localMachine;
    services.Windows = &windows;
    FormatSettings() = TFormatSettings::French();

    TApplication application;
    Application->OnErrorReported = [](const std::string& message) {
        std::fprintf(stderr, "lignoscope_crashdriver: %s\n", message.c_str());
        std::exit(2);
    };
    Application->CreateForm(Form1);
    if (AutreCopieCompte()) return 4;  // another copy counts in this directory

    std::int32_t stored = StrToInt(LigneTotal);
    Say("start", stored);
    for (;;) {
        connection.Result = 1;
        for (int i = 0; i < connectedTicks; ++i) Tick();
        const std::int32_t pending = CheckedAdd(stored, SecondesConnexion);
        Say("pending", pending);
        connection.Result = 0;
        Tick();
        if (TotalSecondes != pending || SecondesConnexion != 0) {
            std::fprintf(stderr, "lignoscope_crashdriver: stored %d, expected %d\n", TotalSecondes, pending);
            return 2;
        }
        stored = pending;
        Say("committed", stored);
    }
}
