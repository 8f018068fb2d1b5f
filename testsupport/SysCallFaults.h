// System calls made to fail on purpose, for the tests of what a failed or interrupted write of
// a text file leaves behind, and for the crash driver that stops at each call of a rewrite. They
// replace the calls of SysCalls (src/rtl/SysCalls.h), through which text files write.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "rtl/SysCalls.h"

namespace testsupport {

enum class Call { Open, Write, Fsync, Close, Rename, Fchmod, Ftruncate };

// "open", "write", ...: the call's own name.
const char* NameOf(Call call);

// A call about to be made, as a hook sees it.
struct Site {
    Call call;
    const char* path = nullptr;  // what Open opens or Rename renames; null for the others
    int fd = -1;                 // the descriptor the others work on
    bool directory = false;      // opens a directory, or works on a descriptor opened as one
};

// Asked before each call: 0 lets it through, an errno value makes it fail with that error
// instead. A close made to fail still releases its descriptor, as Linux's close does.
using Hook = std::function<int(const Site&)>;

// The calls of `base` with `hook` asked before each one.
SysCalls Hooked(Hook hook, SysCalls base = SysCalls::Real());

// A file the writer creates beside the target and renames over it ("<name>.tmp<suffix>").
bool IsTemporaryFile(const char* path);

// Refuses to open any temporary file with `err`, as a directory that takes no new file does, so
// that files are rewritten in place.
Hook RefuseTemporaryFiles(int err);

// Puts `calls` in use for as long as it lives, then the real calls back.
class ScopedSysCalls {
public:
    explicit ScopedSysCalls(SysCalls calls);
    ~ScopedSysCalls();
    ScopedSysCalls(const ScopedSysCalls&) = delete;
    ScopedSysCalls& operator=(const ScopedSysCalls&) = delete;
};

// While it lives, the calls that `picks` chooses fail with `err`: the nth of them (from 1), or
// every one with nth 0. The others go through `base`. The real calls are back afterwards.
class InjectedFault {
public:
    InjectedFault(std::function<bool(const Site&)> picks, int nth, int err, SysCalls base = SysCalls::Real());
    // Every call of one kind.
    InjectedFault(Call call, int nth, int err);

    int Picked() const { return state_->picked; }      // calls chosen so far
    int Injected() const { return state_->injected; }  // of those, made to fail

private:
    struct State {
        int picked = 0;
        int injected = 0;
    };
    std::shared_ptr<State> state_;
    ScopedSysCalls scope_;
};

// A device that takes `budget` bytes in all and then fails with EIO: every write from then on,
// and every cut of a file as well, so that a file stays as the failed write left it (as a kill
// at that byte leaves it). With `failsOnce` only the first write past the budget fails and
// everything goes through afterwards.
class LimitedDevice {
public:
    LimitedDevice(std::size_t budget, bool failsOnce);

    // `base` with its writes and cuts going to this device.
    SysCalls Under(SysCalls base) const;
    bool Failed() const { return state_->failed; }

private:
    struct State {
        std::size_t budget;
        bool failsOnce;
        std::size_t taken = 0;
        bool failed = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace testsupport
