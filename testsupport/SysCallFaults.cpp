/*
 * Wraps a table of system calls in other functions that may refuse a call, shorten it or pass it
 * on to the table beneath. Hooked asks a hook before each call and turns a nonzero answer into
 * errno and a result of -1; InjectedFault builds such a hook from a predicate and a counter.
 * LimitedDevice replaces only write and ftruncate, and has to be put in use separately.
 * ScopedSysCalls is what makes a table active, through the shared ActiveSysCalls, and its end
 * restores the real calls. Counters live in shared state, because the functions are copied along
 * with the tables.
 */
#include "SysCallFaults.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace testsupport {

const char* NameOf(Call call) {
    switch (call) {
        case Call::Open: return "open";
        case Call::Write: return "write";
        case Call::Fsync: return "fsync";
        case Call::Close: return "close";
        case Call::Rename: return "rename";
        case Call::Fchmod: return "fchmod";
        case Call::Ftruncate: return "ftruncate";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new call is left out.
    return "?";
}

SysCalls Hooked(Hook hook, SysCalls base) {
    // The descriptors opened as directories and not yet closed, so that a hook can tell a
    // directory's flush from a file's.
    auto directories = std::make_shared<std::set<int>>();
    auto on = [hook, directories](Call call, int fd) {
        return hook(Site{call, nullptr, fd, directories->count(fd) != 0});
    };
    // Fails the way a system call does: the reason in errno, -1 as the result.
    auto failWith = [](int err) {
        errno = err;
        return -1;
    };
    SysCalls calls;
    calls.open = [=](const char* path, int flags, mode_t mode) {
        const bool directory = (flags & O_DIRECTORY) != 0;
        if (const int err = hook(Site{Call::Open, path, -1, directory})) return failWith(err);
        const int fd = base.open(path, flags, mode);
        // Only a descriptor really obtained is remembered; a refused or failed open leaves the set
        // as it was.
        if (fd >= 0 && directory) directories->insert(fd);
        return fd;
    };
    calls.write = [=](int fd, const void* buf, size_t count) -> ssize_t {
        if (const int err = on(Call::Write, fd)) return failWith(err);
        return base.write(fd, buf, count);
    };
    calls.fsync = [=](int fd) {
        if (const int err = on(Call::Fsync, fd)) return failWith(err);
        return base.fsync(fd);
    };
    calls.close = [=](int fd) {
        // The hook is asked while the descriptor is still in the set, so it can recognise a
        // directory's close. The entry goes before the real close, since the system may hand the
        // same number to the next open. The injected errno is set last, where the real close can't
        // overwrite it.
        const int err = on(Call::Close, fd);
        directories->erase(fd);
        const int result = base.close(fd);
        return err != 0 ? failWith(err) : result;
    };
    calls.rename = [=](const char* from, const char* to) {
        if (const int err = hook(Site{Call::Rename, from, -1, false})) return failWith(err);
        return base.rename(from, to);
    };
    calls.fchmod = [=](int fd, mode_t mode) {
        if (const int err = on(Call::Fchmod, fd)) return failWith(err);
        return base.fchmod(fd, mode);
    };
    calls.ftruncate = [=](int fd, off_t length) {
        if (const int err = on(Call::Ftruncate, fd)) return failWith(err);
        return base.ftruncate(fd, length);
    };
    return calls;
}

bool IsTemporaryFile(const char* path) { return path != nullptr && std::strstr(path, ".tmp") != nullptr; }

Hook RefuseTemporaryFiles(int err) {
    return [err](const Site& site) { return site.call == Call::Open && IsTemporaryFile(site.path) ? err : 0; };
}

ScopedSysCalls::ScopedSysCalls(SysCalls calls) { ActiveSysCalls() = std::move(calls); }

// Scopes don't nest: the end of any one puts the real calls back, not the table that was active
// before it.
ScopedSysCalls::~ScopedSysCalls() { ActiveSysCalls() = SysCalls::Real(); }

// state_ is declared before scope_ and so exists when the hook copies it. Only calls that the
// predicate accepts are counted: with nth 2, the first passes, the second fails and the third
// passes again.
InjectedFault::InjectedFault(std::function<bool(const Site&)> picks, int nth, int err, SysCalls base)
    : state_(std::make_shared<State>()),
      scope_(Hooked(
          [state = state_, picks = std::move(picks), nth, err](const Site& site) {
              if (!picks(site)) return 0;
              ++state->picked;
              if (nth != 0 && state->picked != nth) return 0;
              ++state->injected;
              return err;
          },
          std::move(base))) {}

InjectedFault::InjectedFault(Call call, int nth, int err)
    : InjectedFault([call](const Site& site) { return site.call == call; }, nth, err) {}

LimitedDevice::LimitedDevice(std::size_t budget, bool failsOnce)
    : state_(std::make_shared<State>(State{budget, failsOnce})) {}

// The tables made here share one state with the device, so they draw on a single budget and
// Failed() sees a failure in any of them.
SysCalls LimitedDevice::Under(SysCalls base) const {
    SysCalls calls = base;
    calls.write = [state = state_, base](int fd, const void* buf, size_t count) -> ssize_t {
        if (state->failed && state->failsOnce) return base.write(fd, buf, count);
        // With a budget of 100 and 90 taken, a write of 30 bytes is cut to 10 and succeeds as a
        // short write; the next one finds no room and fails. Filling the budget exactly is
        // therefore not yet a failure.
        const std::size_t room = state->budget - std::min(state->budget, state->taken);
        if (room == 0) {
            state->failed = true;
            errno = EIO;
            return -1;
        }
        const ssize_t written = base.write(fd, buf, std::min(count, room));
        // Counts what the base accepted, not what was asked for; an error from the base uses up no
        // budget and doesn't mark the device as failed.
        if (written > 0) state->taken += static_cast<std::size_t>(written);
        return written;
    };
    calls.ftruncate = [state = state_, base](int fd, off_t length) {
        if (state->failed && !state->failsOnce) {
            errno = EIO;
            return -1;
        }
        return base.ftruncate(fd, length);
    };
    return calls;
}

}  // namespace testsupport
