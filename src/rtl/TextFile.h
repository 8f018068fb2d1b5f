// Text files, as the program reads and writes its log: bind a name, open for reading or
// create for writing, line by line, close. Every failure raises EInOutError.
//
// Only regular files are read or written (symbolic links followed): a FIFO, a device, a socket
// or a directory is refused with "Accès au fichier refusé" without being opened, so nothing
// blocks. Reading is bounded: a file over 64 KiB or a line over 4 KiB is refused with "Erreur
// E/S 27" (the system's "file too large"), the file untouched.
//
// Writing never damages the file already there: Rewrite writes into a temporary file in the
// same directory, and CloseFile flushes it to disk and renames it over the target, so a failure
// at any step leaves the previous content byte for byte. A target that is a symbolic link is
// rewritten where it points. The rename is used only where it gives what a write in place
// would: the user may write the file and owns it, and its group and mode are kept. Otherwise
// (another user's file, a read-only one, a directory that takes no new file) the target is
// written in place, where the system applies the file's own permissions, in an order that
// never leaves a second line reading as a number other than the old or the new one (see
// CommitInPlace in TextFile.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "rtl/SysCalls.h"
#include "rtl/SysUtils.h"

struct TextFile {
    std::string Name;  // as bound, resolved against the working directory at each open
    enum class Mode { Closed, Input, Output } FileMode = Mode::Closed;
    // Implementation state.
    std::string Input;  // the whole file, read at Reset (a log is small; see TextFile.cpp)
    std::size_t InputPos = 0;
    int OutFd = -1;
    std::string TargetPath;               // the file the output replaces (symbolic links followed)
    std::string TempPath;                 // empty when writing in place
    std::string Pending;                  // output not yet handed to write()
    std::optional<std::string> Previous;  // written in place: the content it replaces, if read

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();  // closes silently; an output not closed is discarded
};

void AssignFile(TextFile& f, const std::string& name);
void Reset(TextFile& f);                             // open an existing file for reading from its start
void Rewrite(TextFile& f);                           // create or replace, for writing
void ReadLn(TextFile& f, std::string& line);         // line ends at CR LF or LF; past the end: ""
void WriteLn(TextFile& f, const std::string& text);  // text then CR LF
void WriteLn(TextFile& f, std::int32_t value);       // decimal integer then CR LF
void CloseFile(TextFile& f);                         // for output: commits the new content

// Removes temporary files that an interrupted rewrite of `name` left in its directory.
void RemoveStaleTemporaryFiles(const std::string& name);

// The platform's input/output error for an errno value.
EInOutError InOutErrorFromErrno(int err);
