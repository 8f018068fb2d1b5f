// The system calls through which text files write, gathered so that tests can make any one of
// them fail (disk full, I/O error, access refused) and check that nothing is lost.
#pragma once

#include <sys/types.h>

#include <functional>

struct SysCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* buf, size_t count)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(int fd, mode_t mode)> fchmod;
    std::function<int(int fd, off_t length)> ftruncate;

    static SysCalls Real();
};

// The calls in use; tests swap them and put Real() back.
SysCalls& ActiveSysCalls();
