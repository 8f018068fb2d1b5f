// One count per log: the copy that counts holds a lock for as long as it runs, and a second
// copy started in the same directory finds it taken and ends before it touches the log.
//
// The lock is flock on the log's directory (the working directory), not on the log: every write
// replaces the log by a rename, and a copy started after that would open, and lock, the new
// file while the first still held the old one. Not on a lock file beside the log either: where
// the directory takes no new file the log is written in place, and no lock file could be made
// there. flock goes with its process (a crash or SIGKILL leaves no stale lock), and two opens of
// the directory exclude each other even within one process.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "app/Unit1.h"

namespace {
int verrouLog = -1;
bool autreCopie = false;
}  // namespace

bool VerrouillerLog() {
    if (verrouLog >= 0) return true;
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened for reading cannot be locked: the count goes on, as it
    // does on a file system without locks; only a lock held by another copy stops this one.
    if (fd < 0) return true;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        autreCopie = heldElsewhere;
        return !heldElsewhere;
    }
    verrouLog = fd;
    autreCopie = false;
    return true;
}

bool AutreCopieCompte() { return autreCopie; }

void LibererVerrouLog() {
    if (verrouLog >= 0) ::close(verrouLog);
    verrouLog = -1;
    autreCopie = false;
}
