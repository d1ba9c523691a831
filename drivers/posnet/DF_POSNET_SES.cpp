// The session's construction, its shared routines and the operations that
// only touch its state.

#include "drivers/posnet/DF_POSNET_SES.h"

#include <cmath>
#include <cstdlib>

#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVLogSwitch.h"
#include "drivers/posnet/TLowProtocol.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"

namespace {

constexpr const char* Section = "drvaxo_FunPosnet";

// GetText numbers these from 1, so their order must match the Text constants here and in the
// receipt's code; a new text goes at the end.
constexpr TKLVText Texts[] = {
    {"Błąd programisty: (long2Int) nieprawidłowa ilość po przecinku", "DF_POSNEGetTextreturn"},
    {"W trybie rozliczania opakowań nie można sprzedawać towarów", "DF_POSNEGetTextreturn_00001"},
    {"Niezdefiniowana stawka VAT", "DF_POSNEGetTextreturn_00002"},
    {"Kwota poza zakresem drukarki", "DF_POSNEGetTextreturn_00003"},
};

constexpr int TextPlaces = 1;
constexpr int TextUnknownRate = 3;
constexpr int TextOutOfRange = 4;

constexpr const char* LogFile = "df.dbg";

// A test seam's value in milliseconds, or `otherwise`.
int Milliseconds(const char* variable, int otherwise) {
    const char* text = std::getenv(variable);
    if (!text) return otherwise;
    const int value = StrToIntDef(text, -1);
    return value >= 0 ? value : otherwise;
}

}  // namespace

// Rounding by line keeps the running total equal to the sum of the line values: three lines of
// 1.99 x 0.333 add 0.66 each and give 1.98, where the unrounded sum 1.988 would give 1.99.
long double WartoscPozycjiPosnet(long double a, long double b) { return TxfTools::Round(a * b, 2); }

DF_POSNET_SES::DF_POSNET_SES(DF_POSNET_LIB* lib, int hostContext) : Lib(lib), KontekstHosta(hostContext) {
    const AnsiString medium = Lib->GetParam("MediumDF");
    // Only an empty setting or exactly RS232 selects the serial port; any other spelling selects
    // TCP.
    Medium = medium.empty() || medium == "RS232" ? TLowProtocol::MediumSerial : TLowProtocol::MediumTcp;
    PortDF = Lib->GetParam("PortDF");
    EthernetIP = Lib->GetParam("EthernetIP");
    EthernetPort = StrToIntDef(Lib->GetParam("EthernetPort"), 5001);
    NIPMode = StrToIntDef(Lib->GetParam("NIPMode"), 0);
    RabateMode = StrToIntDef(Lib->GetParam("RabateMode"), 0);
    const int timeout = Milliseconds("KLV_DRVAXO_TIMEOUT_MS", -1);
    if (timeout >= 0) Timeout = ReportTimeout = timeout;

    Protocol = std::make_unique<TLowProtocol>(Medium, PortDF, EthernetIP, EthernetPort, Timeout, LgTools());
    Protocol->SetBusyPause(Milliseconds("KLV_DRVAXO_PAUSE_MS", TLowProtocol::BusyPauseMs));
    if (auto log = KLVOpenLogWhenPresent(LogFile)) Protocol->openLog(std::move(log));

    // Needs Protocol, since logging goes through it. Without a host rate table both arrays stay
    // zero and a goods line fails with text 3.
    Operation(Ansi("Inicjalizacja sesji"), [&] { PodajStawki(StanyStawek.data(), Stawki.data()); });
    WyczyscTransakcje();
}

DF_POSNET_SES::~DF_POSNET_SES() = default;

AnsiString DF_POSNET_SES::GetText(int number) const {
    if (number < 1 || number > static_cast<int>(std::size(Texts))) return "?";
    return KLVTranslate(Texts[number - 1], Section, LgTools());
}

void DF_POSNET_SES::Log(const char* direction, const AnsiString& text) { Protocol->log(direction, text); }

const TPacketIn& DF_POSNET_SES::Send(const TPacketOut& packet) { return Protocol->send(packet); }

// 12.34 with 2 places gives 1234, so the largest amount is 21474836.47. The range test is negated
// so that a NaN, for which <= is false, is refused too.
int DF_POSNET_SES::long2Int(long double value, int places) const {
    static constexpr long double Scale[] = {1, 10, 100, 1000, 10000};
    if (places < 0 || places > 4) throw Exception(GetText(TextPlaces));
    const long double scaled = TxfTools::Round(value * Scale[places], 0);
    // An amount the printer's 32-bit field cannot hold must not wrap into
    // another amount.
    if (!(std::fabs(scaled) <= 2147483647.0L)) throw Exception(GetText(TextOutOfRange));
    return static_cast<int>(scaled);
}

int DF_POSNET_SES::IndeksStawki(int rate) const {
    for (int i = 0; i < KLV_RATE_COUNT; ++i) {
        // A matching rate counts only while its slot has state 1: with 2300 and 800 in slots 0 and
        // 1, both at state 1, rate 800 gives index 1.
        if (Stawki[i] == rate && StanyStawek[i] == 1) return i;
        if (Stawki[i] == -1 && StanyStawek[i] == -1) return i;
    }
    throw Exception(GetText(TextUnknownRate));
}

// Also drops the tax number and the discount total, so SetNip and UstawDodParamTransakcji must
// follow RozpoczecieTransakcji, which calls this. Only this reset lifts the aborted mark set by
// PrzerwijTransakcje.
void DF_POSNET_SES::WyczyscTransakcje() {
    SumaParagonu = 0;
    SumaRabatow = 0;
    KaucjeWydane.Wyczysc();
    KaucjePrzyjete.Wyczysc();
    TrybTransakcji = 0;
    ParagonPrzerwany = false;
    Nip.clear();
}

void DF_POSNET_SES::PodajStawki(int* states, short* rates) { Lib->GetRates(states, rates); }
