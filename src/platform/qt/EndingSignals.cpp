#include "platform/qt/EndingSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

#include "platform/qt/GuardedCall.h"

namespace platform {
namespace {

// The write end the handler uses; the newest EndingSignals owns it.
std::atomic<int> writeEnd{-1};

extern "C" void onEndingSignal(int signal) {
    const int saved = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] ssize_t written = ::write(fd, &byte, 1);  // a full pipe already holds a wake-up
    }
    errno = saved;
}

}  // namespace

std::vector<int> EndingSignals::Handled() {
    std::vector<int> handled = {SIGTERM, SIGINT,  SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR};
#ifdef SIGSTKFLT
    handled.push_back(SIGSTKFLT);
#endif
    // Every real-time signal ends the process by default; the C library keeps the first few
    // for itself and SIGRTMIN starts after them.
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) handled.push_back(s);
    return handled;
}

EndingSignals::EndingSignals(std::function<void(int)> ending) : ending_(std::move(ending)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;  // without a pipe the default actions stay: the program ends unrecorded
    }
    previousWriteEnd_ = writeEnd.exchange(pipe_[1]);
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });

    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    signals_ = Handled();
    previous_.resize(signals_.size());
    for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &action, &previous_[i]);

    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe_);
}

EndingSignals::~EndingSignals() {
    if (pipe_[0] < 0) return;
    for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
    ::sigaction(SIGPIPE, &previousPipe_, nullptr);
    writeEnd.store(previousWriteEnd_);
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void EndingSignals::Drain() {
    unsigned char bytes[16];
    ssize_t n;
    int last = 0;
    while ((n = ::read(pipe_[0], bytes, sizeof bytes)) > 0) last = bytes[n - 1];
    if (last != 0 && ending_) GuardedCall("signal de fin", [&] { ending_(last); });
}

}  // namespace platform
