// The system ending the program by a signal (SIGTERM at shutdown, SIGHUP when the terminal or
// session goes, SIGINT, and every other signal whose default action would end the process
// unrecorded: SIGQUIT, SIGUSR1, SIGALRM, the real-time signals...): the handler only writes a
// byte to a pipe, and the event loop reads it and runs `ending` there, where the program may do
// anything. SIGPIPE is ignored: a write to a closed pipe or socket fails with EPIPE instead.
// The faults the process raises on itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,
// SIGSYS) keep their default action: after one, nothing in the process can be trusted.
#pragma once

#include <csignal>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform {

class EndingSignals {
public:
    explicit EndingSignals(std::function<void(int signal)> ending);
    // Puts the previous handlers back.
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // The signals handled, in the order they are installed.
    static std::vector<int> Handled();

private:
    void Drain();

    std::function<void(int)> ending_;
    int pipe_[2] = {-1, -1};
    int previousWriteEnd_ = -1;
    std::vector<int> signals_;
    std::vector<struct sigaction> previous_;
    struct sigaction previousPipe_ = {};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
