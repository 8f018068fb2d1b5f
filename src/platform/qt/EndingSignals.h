// The system ending the program by a signal (SIGTERM at shutdown, SIGHUP when the terminal or
// session goes, SIGINT): the handler only writes a byte to a pipe, and the event loop reads
// it and runs `ending` there, where the program may do anything.
#pragma once

#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

class QSocketNotifier;

namespace platform {

class EndingSignals {
public:
    explicit EndingSignals(std::function<void(int signal)> ending);
    // Puts the previous handlers back.
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void Drain();

    std::function<void(int)> ending_;
    int pipe_[2] = {-1, -1};
    int previousWriteEnd_ = -1;
    struct sigaction previous_[std::size(kSignals)] = {};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
