// The connection-time log: two lines, the date counting began and the total of connected
// seconds. Every write goes through the text file's atomic rewrite, so a failed write leaves
// the previous file as it was.
#include "app/Unit1.h"
#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

void DecouperTotal(std::int32_t total) {
    Heures = CheckedDiv(total, 3600);
    Minutes = CheckedDiv(CheckedSub(total, CheckedMul(Heures, 3600)), 60);
    Secondes = CheckedSub(CheckedSub(total, CheckedMul(Minutes, 60)), CheckedMul(Heures, 3600));
}

namespace {
// Writes the two lines of the log; the file is replaced only once both are on disk.
void EcrireLog(const std::string& date, std::int32_t total) {
    Rewrite(FichierLog);
    WriteLn(FichierLog, date);
    WriteLn(FichierLog, total);
    CloseFile(FichierLog);
}
}  // namespace

void DemarrageLog() {
    AssignFile(FichierLog, NomFichierLog);
    RemoveStaleTemporaryFiles(NomFichierLog);
    if (FileExists(NomFichierLog)) {
        Reset(FichierLog);
        ReadLn(FichierLog, DateDebut);
        ReadLn(FichierLog, LigneTotal);
    } else {
        Rewrite(FichierLog);
        WriteLn(FichierLog, DateTimeToStr(Now()));
        DateDebut = DateTimeToStr(Now());
        WriteLn(FichierLog, 0);
        LigneTotal = "0";
    }
    CloseFile(FichierLog);
    DecouperTotal(StrToInt(LigneTotal));
}

void FinDeConnexion() {
    Reset(FichierLog);
    ReadLn(FichierLog, DateDebut);
    ReadLn(FichierLog, LigneTotal);
    CloseFile(FichierLog);
    TotalSecondes = CheckedAdd(StrToInt(LigneTotal), SecondesConnexion);

    EcrireLog(DateDebut, TotalSecondes);

    // Only now is the connection's time safely in the file: a failed write above keeps its
    // seconds, and the state "Connecté", for the retry at the next tick.
    DecouperTotal(TotalSecondes);
    SecondesConnexion = 0;
    EtatPrecedent = Deconnecte;
}

// The old log goes in the same atomic replacement that puts the fresh one in place (no deletion
// first): a failed reset leaves the previous file whole, and a log that is a symbolic link is
// written where it points, as at the end of a connection.
void ReinitialiserLog() {
    AssignFile(FichierLog, NomFichierLog);
    EcrireLog(DateTimeToStr(Now()), 0);
}
