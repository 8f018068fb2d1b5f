// The connection-time log: two lines, the date counting began and the total of connected
// seconds. Every write goes through the text file's atomic rewrite, so a failed write leaves
// the previous file as it was.
#include <cstdio>

#include "app/Unit1.h"
#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

void DecouperTotal(std::int32_t total) {
    Heures = CheckedDiv(total, 3600);
    Minutes = CheckedDiv(CheckedSub(total, CheckedMul(Heures, 3600)), 60);
    Secondes = CheckedSub(CheckedSub(total, CheckedMul(Minutes, 60)), CheckedMul(Heures, 3600));
}

namespace {
// Reads the log's two lines: the date counting began and the total, as text.
void LireLog(std::string& date, std::string& total) {
    Reset(FichierLog);
    ReadLn(FichierLog, date);
    ReadLn(FichierLog, total);
    CloseFile(FichierLog);
}

// The connection's seconds that no checkpoint has stored yet.
std::int32_t SecondesNonEnregistrees() { return CheckedSub(SecondesConnexion, SecondesEnregistrees); }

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
        LireLog(DateDebut, LigneTotal);
    } else {
        Rewrite(FichierLog);
        WriteLn(FichierLog, DateTimeToStr(Now()));
        DateDebut = DateTimeToStr(Now());
        WriteLn(FichierLog, 0);
        LigneTotal = "0";
        CloseFile(FichierLog);
    }
    DecouperTotal(StrToInt(LigneTotal));
}

void FinDeConnexion() {
    LireLog(DateDebut, LigneTotal);
    // What the checkpoints of this connection already stored is in the total read.
    TotalSecondes = CheckedAdd(StrToInt(LigneTotal), SecondesNonEnregistrees());

    EcrireLog(DateDebut, TotalSecondes);

    // Only now is the connection's time safely in the file: a failed write above keeps its
    // seconds, and the state "Connecté", for the retry at the next tick.
    DecouperTotal(TotalSecondes);
    SecondesConnexion = 0;
    SecondesEnregistrees = 0;
    ProchainPointDEtape = SecondesEntrePointsDEtape;
    EtatPrecedent = Deconnecte;
}

void PointDEtape() {
    if (SecondesNonEnregistrees() < ProchainPointDEtape) return;
    // The date and total are read into locals: the window keeps showing the total as of the
    // last end of connection, and the connection itself goes on.
    try {
        std::string date, total;
        LireLog(date, total);
        EcrireLog(date, CheckedAdd(StrToInt(total), SecondesNonEnregistrees()));
        SecondesEnregistrees = SecondesConnexion;
        ProchainPointDEtape = SecondesEntrePointsDEtape;
    } catch (const std::exception& e) {
        // The seconds stay in memory for the next checkpoint or the end of the connection,
        // which reports its own failure; a box here would come back every minute for nothing.
        std::fprintf(stderr, "lignoscope: point d'étape non enregistré (nouvel essai dans une minute) : %s\n",
                     WithVisibleNulBytes(ErrorText(e)).c_str());
        ProchainPointDEtape = CheckedAdd(SecondesNonEnregistrees(), SecondesEntrePointsDEtape);
    }
}

// The old log goes in the same atomic replacement that puts the fresh one in place (no deletion
// first): a failed reset leaves the previous file whole, and a log that is a symbolic link is
// written where it points, as at the end of a connection.
void ReinitialiserLog() {
    AssignFile(FichierLog, NomFichierLog);
    EcrireLog(DateTimeToStr(Now()), 0);
}
