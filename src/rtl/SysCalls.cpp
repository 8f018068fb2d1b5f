/*
 * Wraps POSIX file calls in lambdas that pass arguments, result and errno through unchanged, and
 * keeps one replaceable table of them for the process.
 */
#include "rtl/SysCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

SysCalls SysCalls::Real() {
    SysCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.write = [](int fd, const void* buf, size_t count) { return ::write(fd, buf, count); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
    calls.ftruncate = [](int fd, off_t length) { return ::ftruncate(fd, length); };
    return calls;
}

SysCalls& ActiveSysCalls() {
    // Handed out by reference, so a member replaced by one caller is what later callers get.
    static SysCalls calls = SysCalls::Real();
    return calls;
}
