// Dial-up statistics: bytes received and sent since start-up, the connect speed, and the
// throughput in ko/s, passed through the hidden labels as decimal text.
#include "app/Unit1.h"
#include "rtl/MathUtils.h"
#include "rtl/SysUtils.h"

namespace {
const char* const CleStatistiques = "\\PerfStats\\StatData";
const char* const ValeurRecus = "Dial-Up Adapter\\BytesRecvd";
const char* const ValeurEmis = "Dial-Up Adapter\\BytesXmit";
const char* const ValeurVitesse = "Dial-Up Adapter\\ConnectSpeed";

// Reads a value into Tampon; a value that is absent leaves Tampon as it was.
void LireValeur(const char* nom) {
    RegStats->ReadBinaryData(nom, Tampon.data(), static_cast<int>(Tampon.size()));
}

// `depart` + b0 + 256·b1 + 65536·b2 + 16777216·b3, every step checked: a counter of 2^31 or
// more overflows instead of turning negative.
std::int32_t DecoderTampon(std::int32_t depart) {
    std::int32_t v = CheckedAdd(depart, Tampon[0]);
    v = CheckedAdd(v, CheckedMul(256, Tampon[1]));
    v = CheckedAdd(v, CheckedMul(65536, Tampon[2]));
    return CheckedAdd(v, CheckedMul(16777216, Tampon[3]));
}
}  // namespace

void DemarrageStatistiques() {
    PrecedentRecus = 0;
    RegStats = new TRegistry;
    RegStats->SetRootKey(HKEY_DYN_DATA);
    RegStats->OpenKey(CleStatistiques, true);
    LireValeur(ValeurRecus);
    DebutRecus = DecoderTampon(0);
    LireValeur(ValeurEmis);
    DebutEmis = DecoderTampon(0);
}

void RafraichirStatistiques() {
    // Start-up may have ended before the accessor existed: then there is nothing to show.
    if (RegStats == nullptr) return;
    LireValeur(ValeurRecus);
    Form1->Label5->SetCaption(IntToStr(DecoderTampon(CheckedNeg(DebutRecus))));
    LireValeur(ValeurEmis);
    Form1->Label6->SetCaption(IntToStr(DecoderTampon(CheckedNeg(DebutEmis))));
    LireValeur(ValeurVitesse);
    Form1->Label4->SetCaption(IntToStr(DecoderTampon(0)));

    const std::int32_t recus = StrToInt(Form1->Label5->Caption());
    const double debit = static_cast<double>(CheckedSub(recus, PrecedentRecus)) / 1000;
    Form1->Label2->SetCaption(CurrToStr(Currency::FromDouble(RoundTo(debit, -2))));
    PrecedentRecus = StrToInt(Form1->Label5->Caption());
}
