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
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

EndingSignals::~EndingSignals() {
    if (pipe_[0] < 0) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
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
    if (last != 0 && ending_) GuardedCall("ending signal", [&] { ending_(last); });
}

}  // namespace platform
