#include "rtl/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>

#include "rtl/SysUtils.h"

namespace {

// The program's log is two short lines (a date and a total: under 50 bytes). Reading refuses
// anything far larger, so that a hostile file (a link to an endless device, a line of hundreds of
// megabytes) costs one error instead of the machine's memory and a core: a file of at most
// 64 KiB, read at once, and lines of at most 4 KiB (a line goes whole into an error message when
// it is not a number). Both are hundreds of times the largest log the program writes.
constexpr std::size_t MaxFileSize = 64 * 1024;
constexpr std::size_t MaxLineLength = 4 * 1024;

// Written in place, the new content's second line begins with this byte until the very last
// write puts its real first byte; no number begins with it. See CommitInPlace.
constexpr char HeldInvalid = '?';

// The kernel's own limit on symbolic links followed in one lookup.
constexpr int MaxSymlinkDepth = 40;
constexpr int MaxTempNameAttempts = 100;
constexpr const char* TempInfix = ".tmp";
constexpr std::size_t TempSuffixLength = 6;
constexpr char TempSuffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A path cut at its last slash: "dir/" (or "" for a bare name) and the file name.
struct SplitPath {
    std::string DirPrefix;
    std::string Base;
    std::string Directory() const {
        if (DirPrefix.empty()) return ".";
        if (DirPrefix == "/") return "/";
        return DirPrefix.substr(0, DirPrefix.size() - 1);
    }
};

SplitPath Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool IsTempSuffixChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string RandomTempSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof TempSuffixAlphabet - 2);
    std::string suffix;
    for (std::size_t i = 0; i < TempSuffixLength; ++i) suffix += TempSuffixAlphabet[pick(generator)];
    return suffix;
}

bool ReadLink(const std::string& path, std::string& contents) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            contents.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the symbolic links that `name` ends in, so that a rewrite replaces the file the link
// points to and leaves the link itself alone. A name that does not exist (or a dangling link's
// destination) is returned as it is: the rewrite creates it. Returns ELOOP for a cycle or a
// chain too long to follow, 0 otherwise.
int ResolveTarget(const std::string& name, std::string& target) {
    std::string path = name;
    for (int depth = 0;; ++depth) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (depth == MaxSymlinkDepth) return ELOOP;
        std::string link;
        if (!ReadLink(path, link)) break;
        // A relative link is relative to the directory that holds it.
        path = !link.empty() && link[0] == '/' ? link : Split(path).DirPrefix + link;
    }
    target = path;
    return 0;
}

[[noreturn]] void ThrowErrno(int err) { throw InOutErrorFromErrno(err); }

// Closes whatever the file has open without reporting anything; an output not yet committed is
// dropped together with its temporary file.
void DiscardSilently(TextFile& f) {
    if (f.OutFd >= 0) ::close(f.OutFd);
    if (!f.TempPath.empty()) ::unlink(f.TempPath.c_str());
    f.Input.clear();
    f.InputPos = 0;
    f.OutFd = -1;
    f.TargetPath.clear();
    f.TempPath.clear();
    f.Pending.clear();
    f.Previous.reset();
    f.FileMode = TextFile::Mode::Closed;
}

// Opening a file that is already open closes it first, committing an output.
void CloseBeforeReopen(TextFile& f) {
    if (f.FileMode != TextFile::Mode::Closed) CloseFile(f);
}

// Makes the rename durable. The new content is already in place and visible when this runs,
// so a failure here is not reported: raising would make the caller redo an update that has
// been made (a connection's seconds would then be counted twice). At worst a crash before the
// directory reaches the disk brings back the previous file.
void SyncDirectoryOf(const std::string& path) {
    SysCalls& sys = ActiveSysCalls();
    const int dirFd = sys.open(Split(path).Directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0) return;
    sys.fsync(dirFd);
    sys.close(dirFd);
}

// Undoes an output that could not be committed: the target keeps its previous content.
[[noreturn]] void AbandonOutput(TextFile& f, int err) {
    DiscardSilently(f);
    ThrowErrno(err);
}

// Reads a regular file whole, never more than MaxFileSize bytes. Anything else is refused
// before it is opened, and checked again on the opened descriptor (the name may have changed
// in between): a FIFO, a device or a socket is never read, and opening never blocks. Returns 0
// or the errno value: EISDIR for a directory, EACCES for any other file that is not a regular
// one, EFBIG for a file too large.
int ReadRegularFile(const std::string& path, std::string& content) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return EACCES;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    if (::fstat(fd, &info) != 0)
        err = errno;
    else if (!S_ISREG(info.st_mode))
        err = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
    else if (info.st_size > static_cast<off_t>(MaxFileSize))
        err = EFBIG;
    // The size is read again as the bytes come: the file may grow while it is read.
    content.clear();
    char buffer[4096];
    while (err == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            err = errno;
        else if (n == 0)
            break;
        else if (content.size() + static_cast<std::size_t>(n) > MaxFileSize)
            err = EFBIG;
        else
            content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return err;
}

// Writes all of `data` at `offset`, through the swappable write call; false with errno set.
bool WriteAllAt(int fd, std::size_t offset, const std::string& data) {
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    const char* next = data.data();
    std::size_t remaining = data.size();
    while (remaining > 0) {
        const ssize_t written = ActiveSysCalls().write(fd, next, remaining);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;  // no progress and no reason given
            return false;
        }
        next += written;
        remaining -= static_cast<std::size_t>(written);
    }
    return true;
}

// Where the second line of `content` begins, if it has a byte there.
std::optional<std::size_t> SecondLineStart(const std::string& content) {
    const std::size_t eol = content.find('\n');
    if (eol == std::string::npos || eol + 1 >= content.size()) return std::nullopt;
    return eol + 1;
}

// Puts `content` into the file in place so that every state the file goes through on the way
// has a second line that is not a number, until one last one-byte write completes it: the
// file is emptied, the content written with HeldInvalid as its second line's first byte,
// flushed, and that byte written last. Returns false with errno set when a step fails.
bool WriteHeldInvalid(int fd, const std::string& content) {
    SysCalls& sys = ActiveSysCalls();
    const std::optional<std::size_t> flip = SecondLineStart(content);
    std::string held = content;
    if (flip) held[*flip] = HeldInvalid;
    if (sys.ftruncate(fd, 0) != 0 || !WriteAllAt(fd, 0, held) || sys.fsync(fd) != 0) return false;
    return !flip || WriteAllAt(fd, *flip, content.substr(*flip, 1));
}

// Commits an output written in place. A write that stops partway (a failing device, a kill)
// must never leave a total that reads as a number other than the old or the new one: the
// start of the new content over the rest of the old one reads "1099" for 9999 becoming 10016,
// and 8,900 seconds would be gone without a word. So first one byte makes the old second line
// unreadable as a number (a one-byte write is done whole or not at all: a failure there leaves
// the previous file byte for byte); then the new content goes in held invalid the same way and
// is completed by its last byte. A failure on the way puts the previous content back the same
// way where it can; where even that fails, the file stays unreadable as a total, which the
// next read reports, and never holds a wrong one.
void CommitInPlace(TextFile& f) {
    SysCalls& sys = ActiveSysCalls();
    const int fd = f.OutFd;
    bool started;
    if (f.Previous) {
        const std::optional<std::size_t> second = SecondLineStart(*f.Previous);
        started = !second || WriteAllAt(fd, *second, std::string(1, HeldInvalid));
    } else {
        // The previous content could not be read: nothing to keep, nothing to put back.
        started = sys.ftruncate(fd, 0) == 0;
    }
    if (!started) AbandonOutput(f, errno);
    if (!WriteHeldInvalid(fd, f.Pending)) {
        const int err = errno;
        if (f.Previous) WriteHeldInvalid(fd, *f.Previous);
        AbandonOutput(f, err);
    }
    // The new content is what every reader sees from here on: a failure to flush it or to
    // close is not reported, or the caller would redo an update that has been made (as for
    // the directory flush after a rename). At worst a crash brings back the content held
    // invalid, which is reported, not misread.
    sys.fsync(fd);
    f.OutFd = -1;
    sys.close(fd);
}

// Opens the target itself, to write it in place. It is not truncated here: the commit does
// that in an order that never mixes the old and the new content (CommitInPlace). The previous
// content, when it can be read, is kept to be put back if the write fails.
int OpenInPlace(TextFile& f, const std::string& target, bool exists) {
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // An existing file is opened without O_CREAT: in a sticky world-writable directory the
    // system refuses O_CREAT on another user's file even where writing it is allowed.
    if (!exists) flags |= O_CREAT;
    const int fd = ActiveSysCalls().open(target.c_str(), flags, 0666);
    if (fd < 0) ThrowErrno(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        ThrowErrno(EACCES);
    }
    std::string previous;
    if (!exists)
        f.Previous = std::string();
    else if (ReadRegularFile(target, previous) == 0)
        f.Previous = std::move(previous);
    else
        f.Previous.reset();
    return fd;
}

void CommitOutput(TextFile& f) {
    SysCalls& sys = ActiveSysCalls();

    if (f.TempPath.empty()) {
        CommitInPlace(f);
    } else {
        if (!WriteAllAt(f.OutFd, 0, f.Pending)) AbandonOutput(f, errno);
        if (sys.fsync(f.OutFd) != 0) AbandonOutput(f, errno);
        // The descriptor is released even when close reports an error, so it is not closed twice.
        const int fd = f.OutFd;
        f.OutFd = -1;
        if (sys.close(fd) != 0) AbandonOutput(f, errno);
        if (sys.rename(f.TempPath.c_str(), f.TargetPath.c_str()) != 0) AbandonOutput(f, errno);
        f.TempPath.clear();
        SyncDirectoryOf(f.TargetPath);
    }

    f.TargetPath.clear();
    f.Pending.clear();
    f.Previous.reset();
    f.FileMode = TextFile::Mode::Closed;
}

// Whether renaming a new file over the target gives what writing it in place would: the user
// may write the file, it is the user's own (a new file would be), and its group can be kept.
// Returns false where the replacement would change owner, group or the file's own refusal.
bool ReplacementKeepsTheFile(const std::string& target, const struct stat& info, int tempFd) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 || info.st_uid != ::geteuid()) return false;
    struct stat temp;
    if (::fstat(tempFd, &temp) != 0) return false;
    return temp.st_gid == info.st_gid || ::fchown(tempFd, static_cast<uid_t>(-1), info.st_gid) == 0;
}

}  // namespace

TextFile::~TextFile() { DiscardSilently(*this); }

void AssignFile(TextFile& f, const std::string& name) {
    DiscardSilently(f);
    f.Name = name;
}

void Reset(TextFile& f) {
    CloseBeforeReopen(f);
    std::string content;
    if (const int err = ReadRegularFile(f.Name, content); err != 0) ThrowErrno(err);
    f.Input = std::move(content);
    f.InputPos = 0;
    f.FileMode = TextFile::Mode::Input;
}

void Rewrite(TextFile& f) {
    CloseBeforeReopen(f);
    if (f.Name.empty()) ThrowErrno(ENOENT);

    std::string target;
    if (const int err = ResolveTarget(f.Name, target); err != 0) ThrowErrno(err);

    struct stat info;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) ThrowErrno(EISDIR);
    // A FIFO, a device or a socket is no log: refused without opening it (opening a FIFO for
    // writing blocks until someone reads it).
    if (exists && !S_ISREG(info.st_mode)) ThrowErrno(EACCES);

    int fd = -1;
    std::string tempPath;
    const std::string tempPrefix = target + TempInfix;
    for (int attempt = 0; attempt < MaxTempNameAttempts; ++attempt) {
        tempPath = tempPrefix + RandomTempSuffix();
        fd = ActiveSysCalls().open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        // The directory takes no new file, but the file itself may still be writable.
        if (err != EACCES && err != EPERM && err != EROFS) ThrowErrno(err);
        tempPath.clear();
    } else if (exists && !ReplacementKeepsTheFile(target, info, fd)) {
        // Renaming would change the file's owner or group, or override its own refusal:
        // write it in place instead, where the system applies the file's permissions.
        ::close(fd);
        ::unlink(tempPath.c_str());
        tempPath.clear();
        fd = -1;
    } else if (exists && ActiveSysCalls().fchmod(fd, info.st_mode & 07777) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        ThrowErrno(err);
    }
    if (tempPath.empty()) fd = OpenInPlace(f, target, exists);

    f.OutFd = fd;
    f.TargetPath = target;
    f.TempPath = tempPath;
    f.Pending.clear();
    f.FileMode = TextFile::Mode::Output;
}

void ReadLn(TextFile& f, std::string& line) {
    if (f.FileMode != TextFile::Mode::Input) throw EInOutError(104, "Fichier non ouvert en lecture");
    const std::size_t eol = std::min(f.Input.find('\n', f.InputPos), f.Input.size());
    line.assign(f.Input, f.InputPos, eol - f.InputPos);
    f.InputPos = std::min(eol + 1, f.Input.size());
    if (eol < f.Input.size() && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > MaxLineLength) ThrowErrno(EFBIG);
}

void WriteLn(TextFile& f, const std::string& text) {
    if (f.FileMode != TextFile::Mode::Output) throw EInOutError(105, "Fichier non ouvert en écriture");
    f.Pending += text;
    f.Pending += "\r\n";
}

void WriteLn(TextFile& f, std::int32_t value) { WriteLn(f, IntToStr(value)); }

void CloseFile(TextFile& f) {
    switch (f.FileMode) {
        case TextFile::Mode::Closed: throw EInOutError(103, "Fichier non ouvert");
        case TextFile::Mode::Input:
            f.Input.clear();
            f.InputPos = 0;
            f.FileMode = TextFile::Mode::Closed;
            return;
        case TextFile::Mode::Output: CommitOutput(f); return;
    }
}

void RemoveStaleTemporaryFiles(const std::string& name) {
    std::string target;
    if (name.empty() || ResolveTarget(name, target) != 0) return;
    const SplitPath parts = Split(target);
    const std::string prefix = parts.Base + TempInfix;

    DIR* dir = ::opendir(parts.Directory().c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName.size() != prefix.size() + TempSuffixLength || entryName.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool suffixMatches = true;
        for (std::size_t i = prefix.size(); i < entryName.size(); ++i)
            suffixMatches = suffixMatches && IsTempSuffixChar(entryName[i]);
        if (suffixMatches) ::unlink((parts.DirPrefix + entryName).c_str());
    }
    ::closedir(dir);
}

EInOutError InOutErrorFromErrno(int err) {
    switch (err) {
        case ENOENT: return EInOutError(2, "Fichier introuvable");
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP: return EInOutError(3, "Nom de fichier incorrect");
        case EMFILE:
        case ENFILE: return EInOutError(4, "Trop de fichiers ouverts");
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY: return EInOutError(5, "Accès au fichier refusé");
        case ENOSPC:
        case EDQUOT: return EInOutError(101, "Disque plein");
        default: return EInOutError(err, "Erreur E/S " + IntToStr(err));
    }
}
