#include "rtl/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "rtl/SysUtils.h"

namespace {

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
    std::string Directory() const
    {
        if (DirPrefix.empty())
            return ".";
        if (DirPrefix == "/")
            return "/";
        return DirPrefix.substr(0, DirPrefix.size() - 1);
    }
};

SplitPath Split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool IsTempSuffixChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string RandomTempSuffix()
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof TempSuffixAlphabet - 2);
    std::string suffix;
    for (std::size_t i = 0; i < TempSuffixLength; ++i)
        suffix += TempSuffixAlphabet[pick(generator)];
    return suffix;
}

bool ReadLink(const std::string& path, std::string& contents)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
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
int ResolveTarget(const std::string& name, std::string& target)
{
    std::string path = name;
    for (int depth = 0;; ++depth) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        if (depth == MaxSymlinkDepth)
            return ELOOP;
        std::string link;
        if (!ReadLink(path, link))
            break;
        // A relative link is relative to the directory that holds it.
        path = !link.empty() && link[0] == '/' ? link : Split(path).DirPrefix + link;
    }
    target = path;
    return 0;
}

[[noreturn]] void ThrowErrno(int err)
{
    throw InOutErrorFromErrno(err);
}

// Closes whatever the file has open without reporting anything; an output not yet committed is
// dropped together with its temporary file.
void DiscardSilently(TextFile& f)
{
    if (f.In != nullptr)
        std::fclose(f.In);
    if (f.OutFd >= 0)
        ::close(f.OutFd);
    if (!f.TempPath.empty())
        ::unlink(f.TempPath.c_str());
    f.In = nullptr;
    f.OutFd = -1;
    f.TargetPath.clear();
    f.TempPath.clear();
    f.Pending.clear();
    f.FileMode = TextFile::Mode::Closed;
}

// Opening a file that is already open closes it first, committing an output.
void CloseBeforeReopen(TextFile& f)
{
    if (f.FileMode != TextFile::Mode::Closed)
        CloseFile(f);
}

// Makes the rename durable. The new content is already in place and visible when this runs,
// so a failure here is not reported: raising would make the caller redo an update that has
// been made (a connection's seconds would then be counted twice). At worst a crash before the
// directory reaches the disk brings back the previous file.
void SyncDirectoryOf(const std::string& path)
{
    SysCalls& sys = ActiveSysCalls();
    const int dirFd = sys.open(Split(path).Directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0)
        return;
    sys.fsync(dirFd);
    sys.close(dirFd);
}

// Undoes an output that could not be committed: the target keeps its previous content.
[[noreturn]] void AbandonOutput(TextFile& f, int err)
{
    DiscardSilently(f);
    ThrowErrno(err);
}

void CommitOutput(TextFile& f)
{
    SysCalls& sys = ActiveSysCalls();

    const char* data = f.Pending.data();
    std::size_t remaining = f.Pending.size();
    while (remaining > 0) {
        const ssize_t written = sys.write(f.OutFd, data, remaining);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            AbandonOutput(f, errno);
        }
        if (written == 0)
            AbandonOutput(f, EIO);  // no progress and no reason given
        data += written;
        remaining -= static_cast<std::size_t>(written);
    }

    // Written in place, the file was not truncated when opened, so a write that fails before
    // any byte went out leaves the previous content whole; the old tail goes only now.
    if (f.TempPath.empty()) {
        struct stat st {};
        if (::fstat(f.OutFd, &st) == 0 && S_ISREG(st.st_mode) &&
            sys.ftruncate(f.OutFd, static_cast<off_t>(f.Pending.size())) != 0)
            AbandonOutput(f, errno);
    }

    if (sys.fsync(f.OutFd) != 0) {
        // A device or pipe written in place cannot be synced, and has nothing to sync.
        if (!(errno == EINVAL && f.TempPath.empty()))
            AbandonOutput(f, errno);
    }

    // The descriptor is released even when close reports an error, so it is not closed twice.
    const int fd = f.OutFd;
    f.OutFd = -1;
    if (sys.close(fd) != 0)
        AbandonOutput(f, errno);

    if (!f.TempPath.empty()) {
        if (sys.rename(f.TempPath.c_str(), f.TargetPath.c_str()) != 0)
            AbandonOutput(f, errno);
        f.TempPath.clear();
        SyncDirectoryOf(f.TargetPath);
    }

    f.TargetPath.clear();
    f.Pending.clear();
    f.FileMode = TextFile::Mode::Closed;
}

// Opens the target itself, where no temporary file can be made beside it. It is not truncated
// here: the commit writes over it from the start and cuts what is left after the new content.
int OpenInPlace(const std::string& target)
{
    const int fd = ActiveSysCalls().open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        ThrowErrno(errno);
    return fd;
}

}  // namespace

TextFile::~TextFile()
{
    DiscardSilently(*this);
}

void AssignFile(TextFile& f, const std::string& name)
{
    DiscardSilently(f);
    f.Name = name;
}

void Reset(TextFile& f)
{
    CloseBeforeReopen(f);
    std::FILE* in = std::fopen(f.Name.c_str(), "rbe");
    if (in == nullptr)
        ThrowErrno(errno);
    // A directory opens for reading but has no lines; refuse it as the file system would.
    struct stat info;
    if (::fstat(::fileno(in), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(in);
        ThrowErrno(EISDIR);
    }
    f.In = in;
    f.FileMode = TextFile::Mode::Input;
}

void Rewrite(TextFile& f)
{
    CloseBeforeReopen(f);
    if (f.Name.empty())
        ThrowErrno(ENOENT);

    std::string target;
    if (const int err = ResolveTarget(f.Name, target); err != 0)
        ThrowErrno(err);

    struct stat info;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        ThrowErrno(EISDIR);

    int fd = -1;
    std::string tempPath;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or pipe cannot be replaced by renaming a file over it.
        fd = OpenInPlace(target);
    } else {
        const std::string tempPrefix = target + TempInfix;
        for (int attempt = 0; attempt < MaxTempNameAttempts; ++attempt) {
            tempPath = tempPrefix + RandomTempSuffix();
            fd = ActiveSysCalls().open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd < 0) {
            const int err = errno;
            // The directory takes no new file, but the file itself may still be writable.
            if (err != EACCES && err != EPERM && err != EROFS)
                ThrowErrno(err);
            tempPath.clear();
            fd = OpenInPlace(target);
        } else if (exists && ActiveSysCalls().fchmod(fd, info.st_mode & 07777) != 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(tempPath.c_str());
            ThrowErrno(err);
        }
    }

    f.OutFd = fd;
    f.TargetPath = target;
    f.TempPath = tempPath;
    f.Pending.clear();
    f.FileMode = TextFile::Mode::Output;
}

void ReadLn(TextFile& f, std::string& line)
{
    if (f.FileMode != TextFile::Mode::Input)
        throw EInOutError(104, "Fichier non ouvert en lecture");
    line.clear();
    int c;
    while ((c = std::getc(f.In)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (c == EOF && std::ferror(f.In)) {
        const int err = errno;
        std::clearerr(f.In);
        ThrowErrno(err);
    }
    if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
}

void WriteLn(TextFile& f, const std::string& text)
{
    if (f.FileMode != TextFile::Mode::Output)
        throw EInOutError(105, "Fichier non ouvert en écriture");
    f.Pending += text;
    f.Pending += "\r\n";
}

void WriteLn(TextFile& f, std::int32_t value)
{
    WriteLn(f, IntToStr(value));
}

void CloseFile(TextFile& f)
{
    switch (f.FileMode) {
    case TextFile::Mode::Closed:
        throw EInOutError(103, "Fichier non ouvert");
    case TextFile::Mode::Input:
        std::fclose(f.In);
        f.In = nullptr;
        f.FileMode = TextFile::Mode::Closed;
        return;
    case TextFile::Mode::Output:
        CommitOutput(f);
        return;
    }
}

void RemoveStaleTemporaryFiles(const std::string& name)
{
    std::string target;
    if (name.empty() || ResolveTarget(name, target) != 0)
        return;
    const SplitPath parts = Split(target);
    const std::string prefix = parts.Base + TempInfix;

    DIR* dir = ::opendir(parts.Directory().c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName.size() != prefix.size() + TempSuffixLength || entryName.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool suffixMatches = true;
        for (std::size_t i = prefix.size(); i < entryName.size(); ++i)
            suffixMatches = suffixMatches && IsTempSuffixChar(entryName[i]);
        if (suffixMatches)
            ::unlink((parts.DirPrefix + entryName).c_str());
    }
    ::closedir(dir);
}

EInOutError InOutErrorFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return EInOutError(2, "Fichier introuvable");
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return EInOutError(3, "Nom de fichier incorrect");
    case EMFILE:
    case ENFILE:
        return EInOutError(4, "Trop de fichiers ouverts");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return EInOutError(5, "Accès au fichier refusé");
    case ENOSPC:
    case EDQUOT:
        return EInOutError(101, "Disque plein");
    default:
        return EInOutError(err, "Erreur E/S " + IntToStr(err));
    }
}
