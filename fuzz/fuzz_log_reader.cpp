// The connection-time log as the program reads it, on arbitrary file content: the start-up
// step, then the end of a connection. Only the program's own errors may escape. A failed end of
// connection leaves the file byte for byte; a successful one leaves the two lines it read back,
// with the connection's seconds added.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Unit1.h"
#include "rtl/SysCalls.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"

namespace {

std::string ReadAll() {
    std::ifstream in(NomFichierLog, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string workingDirectory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private working directory, in memory where there is one; flushing to disk tells nothing
    // about how the content is read, so it is skipped to keep the runs fast.
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    workingDirectory = (base / "lignoscope-fuzz-log-XXXXXX").string();
    if (::mkdtemp(workingDirectory.data()) == nullptr || ::chdir(workingDirectory.c_str()) != 0) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(workingDirectory, ignored);
    });
    ActiveSysCalls().fsync = [](int) { return 0; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::ofstream(NomFichierLog, std::ios::binary | std::ios::trunc) << content;

    ReinitialiserEtatUnite();
    try {
        DemarrageLog();
    } catch (const Exception&) {
    }
    if (ReadAll() != content) std::abort();  // reading never changes the file

    EtatPrecedent = Connecte;
    SecondesConnexion = 17;
    try {
        FinDeConnexion();
    } catch (const Exception&) {
        if (ReadAll() != content || SecondesConnexion != 17 || EtatPrecedent != Connecte) std::abort();
        return 0;
    }
    if (SecondesConnexion != 0 || EtatPrecedent != Deconnecte) std::abort();
    if (TotalSecondes != StrToInt(LigneTotal) + 17) std::abort();

    TextFile check;
    AssignFile(check, NomFichierLog);
    Reset(check);
    std::string date, total, rest;
    ReadLn(check, date);
    ReadLn(check, total);
    ReadLn(check, rest);
    CloseFile(check);
    if (date != DateDebut || total != IntToStr(TotalSecondes) || !rest.empty()) std::abort();
    if (ReadAll() != DateDebut + "\r\n" + total + "\r\n") std::abort();
    return 0;
}
