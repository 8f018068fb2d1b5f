// Text files, as the program reads and writes its log: bind a name, open for reading or
// create for writing, line by line, close. Every failure raises EInOutError.
//
// Writing never damages the file already there: Rewrite writes into a temporary file in the
// same directory, and CloseFile flushes it to disk and renames it over the target, so a failure
// at any step leaves the previous content byte for byte. A target that is a symbolic link is
// rewritten where it points; the new file keeps the old one's permissions; where the directory
// allows no new file, Rewrite falls back to truncating and writing the target in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "rtl/SysCalls.h"
#include "rtl/SysUtils.h"

struct TextFile {
    std::string Name;         // as bound, resolved against the working directory at each open
    enum class Mode { Closed, Input, Output } FileMode = Mode::Closed;
    // Implementation state.
    std::FILE* In = nullptr;
    int OutFd = -1;
    std::string TargetPath;   // the file the output replaces (symbolic links followed)
    std::string TempPath;     // empty when writing in place
    std::string Pending;      // output not yet handed to write()

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();              // closes silently; an output not closed is discarded
};

void AssignFile(TextFile& f, const std::string& name);
void Reset(TextFile& f);                        // open an existing file for reading from its start
void Rewrite(TextFile& f);                      // create or replace, for writing
void ReadLn(TextFile& f, std::string& line);     // line ends at CR LF or LF; past the end: ""
void WriteLn(TextFile& f, const std::string& text);      // text then CR LF
void WriteLn(TextFile& f, std::int32_t value);           // decimal integer then CR LF
void CloseFile(TextFile& f);                    // for output: commits the new content

// Removes temporary files that an interrupted rewrite of `name` left in its directory.
void RemoveStaleTemporaryFiles(const std::string& name);

// The platform's input/output error for an errno value.
EInOutError InOutErrorFromErrno(int err);
