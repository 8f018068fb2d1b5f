// Rewrites the connection-time log over and over, in the directory given on the command line,
// so that a test can kill it at a chosen step of a rewrite and look at what the file holds. It
// runs the program on the fake backend: a connected tick, then a disconnected tick that records
// the connection, again and again.
//
//   lignoscope_crashdriver <directory> [<rewrite>:<step>] [in-place] [connected-ticks]
//
// <connected-ticks> (1 unless given) is the length of each connection: a long one keeps the
// driver counting without rewriting, as a copy that holds the directory does.
// With <rewrite>:<step>, the driver stops for good at that step of its rewrite number <rewrite>
// (counted from 0 after start-up), says so and waits to be killed; without it, it runs until
// killed. The steps are the system calls of a rewrite, stopped before the call:
//   open fchmod write fsync close rename   the new content is not in place yet
//   dirsync                         the new file is in place (renamed or written in place),
//                                   its directory not yet flushed
//   ftruncate                       (in place only) a cut of the file
//   done                            the rewrite has returned, before "committed" is said
// A step a rewrite makes several times (write, fsync, ftruncate in place) is named with its
// occurrence, from 1: "write.2" stops before the second write; "write" is "write.1".
// "in-place" makes every temporary file refused, as in a directory that takes no new file, so
// the log is rewritten in place.
//
// On standard output, one line each, written whole before going on:
//   start <total>       the total read from the log at start-up
//   pending <total>     the total the next disconnected tick is about to store
//   at <step> <total>   stopped at that step of the rewrite storing <total>
//   committed <total>   that total is in the file
// Exit status 2 when the program reports an error (the log could not be read or written), 4
// when another copy already counts in the directory.
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Unit1.h"
#include "platform/fake/FakePlatform.h"
#include "rtl/FormatSettings.h"
#include "SysCallFaults.h"
#include "rtl/SysCalls.h"
#include "rtl/SysUtils.h"

namespace {

// One unbuffered write, so that a line either reaches the reader whole or not at all.
void Say(const char* what, std::int32_t total) {
    const std::string line = std::string(what) + " " + IntToStr(total) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

void Tick() { Application->Dispatch([] { Form1->Timer1Timer(Form1->Timer1); }); }

// Where to stop: the rewrite's number, the step's name and its occurrence; none when `step` is
// empty.
struct StopPoint {
    long rewrite = -1;
    std::string step;
    int occurrence = 1;
};
StopPoint stopAt;
long rewrite = 0;               // the rewrite in progress
int occurrences = 0;            // of the chosen step in this rewrite so far
std::int32_t pendingTotal = 0;  // the total it stores

// Called before each step of a rewrite: at the chosen one, say so and wait to be killed.
void Step(const char* step) {
    if (stopAt.step != step || rewrite != stopAt.rewrite || ++occurrences != stopAt.occurrence) return;
    Say((std::string("at ") + step + "." + std::to_string(stopAt.occurrence)).c_str(), pendingTotal);
    for (;;) ::pause();
}

// The real system calls, with a stop before each and, in place, every temporary file refused.
void InstallSteps(bool inPlace) {
    using testsupport::Call;
    const testsupport::Hook refuse = testsupport::RefuseTemporaryFiles(EACCES);
    ActiveSysCalls() = testsupport::Hooked([inPlace, refuse](const testsupport::Site& site) {
        Step(site.call == Call::Open && site.directory ? "dirsync" : testsupport::NameOf(site.call));
        return inPlace ? refuse(site) : 0;
    });
}

}  // namespace

int main(int argc, char** argv) {
    bool inPlace = false;
    int connectedTicks = 1;
    bool usage = argc < 2 || argc > 5;
    for (int i = 2; i < argc && !usage; ++i) {
        const std::string arg = argv[i];
        const std::size_t colon = arg.find(':');
        if (arg == "in-place")
            inPlace = true;
        else if (arg.find_first_not_of("0123456789") == std::string::npos && std::atoi(arg.c_str()) > 0)
            connectedTicks = std::atoi(arg.c_str());
        else if (colon != std::string::npos && colon > 0) {
            stopAt.rewrite = std::atol(arg.substr(0, colon).c_str());
            stopAt.step = arg.substr(colon + 1);
            if (const std::size_t dot = stopAt.step.find('.'); dot != std::string::npos) {
                stopAt.occurrence = std::atoi(stopAt.step.c_str() + dot + 1);
                stopAt.step.resize(dot);
            }
        } else
            usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: %s <directory> [<rewrite>:<step>] [in-place] [connected-ticks]\n", argv[0]);
        return 1;
    }
    if (::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "%s: bad directory\n", argv[0]);
        return 1;
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication qt(argc, argv);

    platform::FakePlatform fake;
    platform::FakeConnectionState& connection = fake.connection;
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
    InstallSteps(inPlace);
    for (;; ++rewrite) {
        connection.Result = 1;
        for (int i = 0; i < connectedTicks; ++i) Tick();
        const std::int32_t pending = CheckedAdd(stored, SecondesConnexion);
        pendingTotal = pending;
        occurrences = 0;
        Say("pending", pending);
        connection.Result = 0;
        Tick();
        Step("done");
        if (TotalSecondes != pending || SecondesConnexion != 0) {
            std::fprintf(stderr, "lignoscope_crashdriver: stored %d, expected %d\n", TotalSecondes, pending);
            return 2;
        }
        stored = pending;
        Say("committed", stored);
    }
}
