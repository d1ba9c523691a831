/*
 * Holds what the business modules share over one database connection: the configuration
 * parameters, flags worked out from them, and helper objects such as the goods buffer and the
 * logistic data. WczytajKonfiguracje fills the parameter list and then sets the flags; later
 * lookups go through Parametr to that list without a query. The helpers are built on first request
 * and kept for the hub's lifetime. Questions about the default warehouse and currencies are put to
 * the database when asked, and only the default currency's id is kept.
 */
#include "outside/business/TDmKLVWDWykazy.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMConfig.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVDaneLogistyczne.h"
#include "outside/business/detail/OdczytyZachowane_p.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {

// Parameter names may not start with a digit.
AnsiString NazwaParametru(int ANr) { return "P" + IntToStr(ANr); }

// Parameters of the retail configuration that the hub's flags come from.
// The extended handling of customer orders has a number of its own: 105 is
// the lowest-price flag that decides the list file's elements.
constexpr int ParRozszerzonaObslugaZamowien = 109;
constexpr int ParChronStalychKlientow = 106;

}  // namespace

// ABuforTowarow may be null: GetBuforTowarow then builds a buffer of the hub's own. The
// configuration list starts empty until WczytajKonfiguracje runs.
TDmKLVWDWykazy::TDmKLVWDWykazy(TComponent* AOwner, TKLVBiblioteki* ABiblioteki, TKLVBazaDanych* ABazaDanych,
                               TKLVBuforTowarow* ABuforTowarow)
    : TComponent(AOwner),
      BazaDanych(ABazaDanych),
      Biblioteki(ABiblioteki),
      BuforTowarow(ABuforTowarow),
      FKonfiguracja(std::make_unique<TMConfig>(nullptr)) {}

TDmKLVWDWykazy::~TDmKLVWDWykazy() = default;

// The hub keeps ownership, so callers must not delete the result; each call returns the same
// object.
klv_detail::TZapytaniaWstawiania* TDmKLVWDWykazy::GetZapytaniaWstawiania() {
    if (!FZapytaniaWstawiania) FZapytaniaWstawiania = std::make_unique<klv_detail::TZapytaniaWstawiania>();
    return FZapytaniaWstawiania.get();
}

klv_detail::TOdczytyZachowane* TDmKLVWDWykazy::GetOdczytyZachowane() {
    if (!FOdczytyZachowane) FOdczytyZachowane = std::make_unique<klv_detail::TOdczytyZachowane>();
    return FOdczytyZachowane.get();
}

// A buffer passed to the constructor wins. Otherwise one is built on BazaDanych, owned through
// FWlasnyBufor, and BuforTowarow is pointed at it so that later calls skip this step.
TKLVBuforTowarow* TDmKLVWDWykazy::GetBuforTowarow() {
    if (!BuforTowarow) {
        FWlasnyBufor = std::make_unique<TKLVBuforTowarow>(BazaDanych);
        BuforTowarow = FWlasnyBufor.get();
    }
    return BuforTowarow;
}

void TDmKLVWDWykazy::WczytajKonfiguracje() {
    if (!BazaDanych) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    TKMQuery q(nullptr);
    BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Nr, Wartosc from Parametr order by Nr");
    q.Open();
    TMCfgParams* params = FKonfiguracja->GetParams();
    // A repeated load starts afresh, which also drops the entries Parametr added for missing
    // numbers.
    params->Clear();
    for (; !q.GetEof(); q.Next()) {
        TMCfgParam* p = params->Add();
        p->SetName(NazwaParametru(q.FieldByName("Nr")->GetAsInteger()));
        p->SetValue(q.FieldByName("Wartosc")->GetAsString());
    }
    // Read only after the loop, because Parametr searches the list just filled.
    RozszerzonaObslugaZamowien = Parametr(ParRozszerzonaObslugaZamowien, true)->GetAsInteger() != 0;
    ChronStalychKlientow = Parametr(ParChronStalychKlientow, true)->GetAsInteger() != 0;
    q.Close();
    q.GetSQL()->SetText("select count(*) as Ile from Magazyn where WystawcaId > 0");
    q.Open();
    WystawcaWgMagazynu = !q.GetEof() && q.FieldByName("Ile")->GetAsInteger() > 0;
    q.Close();
    q.GetSQL()->SetText("select TrybCentrali from Instalacja");
    q.Open();
    // No row or a null TrybCentrali counts as false.
    TrybCentrali = !q.GetEof() && !q.FieldByName("TrybCentrali")->GetIsNull() &&
                   q.FieldByName("TrybCentrali")->GetAsInteger() != 0;
}

// Number 107 is looked up as "P107". With ADomyslnyGdyBrak a missing parameter is added without a
// value and stays in the list, so a later strict call for the same number finds it instead of
// throwing.
TMCfgParam* TDmKLVWDWykazy::Parametr(int ANr, bool ADomyslnyGdyBrak) {
    const AnsiString name = NazwaParametru(ANr);
    if (TMCfgParam* found = FKonfiguracja->FindParam(name)) return found;
    if (!ADomyslnyGdyBrak) throw EKLVExceptionBase(Ansi("Brak parametru konfiguracji nr ") + IntToStr(ANr));
    TMCfgParam* p = FKonfiguracja->GetParams()->Add();
    p->SetName(name);
    return p;
}

bool TDmKLVWDWykazy::SprawdzWBazieCzyZmienionoKonfiguracje(TKLVBazaDanych* ABazaDanych, TDateTime AOd) {
    if (!ABazaDanych) return false;
    TKMQuery q(nullptr);
    ABazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // The comparison is strict: a change stamped exactly AOd does not count.
    q.GetSQL()->SetText("select count(*) as Ile from Parametr where Zmiana > " +
                        TdtTools(AOd).ToDBField(TdtTools::fmtSQLAnyDateTime));
    q.Open();
    return q.FieldByName("Ile")->GetAsInteger() > 0;
}

void TDmKLVWDWykazy::WczytajWszystkieTowaryDoBufora(bool /*APokazPostep*/, int /*ALimit*/) {
    GetBuforTowarow()->WczytajWszystkie();
}

void TDmKLVWDWykazy::WczytajZmienioneTowaryDoBufora(bool /*APokazPostep*/) { GetBuforTowarow()->WczytajZmienione(); }

AnsiString TDmKLVWDWykazy::SpiszIdsyDoSQL(const TBrlSetOfIntegers& AIdsy) {
    // An empty set still gives a valid list for an SQL "in"; ids 3 and 7 give "(3,7)".
    if (AIdsy.GetCount() == 0) return "(-1)";
    AnsiString out = "(";
    for (int i = 0; i < AIdsy.GetCount(); ++i) {
        if (i) out += ",";
        out += IntToStr(AIdsy.GetValues(i));
    }
    return out + ")";
}

// Both output numbers are always set to 0; only parameter 107 decides the answer.
bool TDmKLVWDWykazy::CzySklepWSieci(int& ALiczba1, int& ALiczba2, bool /*AFlaga*/) {
    ALiczba1 = 0;
    ALiczba2 = 0;
    return Parametr(107, true)->GetAsInteger() != 0;
}

int TDmKLVWDWykazy::DomyslnyMagazynUzytkownika(bool /*AFlaga*/) {
    const int magId = klv_detail::JednaLiczba(
        BazaDanych, "select MagId from Uzytkownik where UzId = " + IntToStr(BazaDanych->UzId), "MagId", -1);
    // Zero is accepted as a warehouse id; a negative result falls back to the lowest MagId in
    // Magazyn.
    if (magId >= 0) return magId;
    return klv_detail::JednaLiczba(BazaDanych, "select min(MagId) as MagId from Magazyn", "MagId", -1);
}

int TDmKLVWDWykazy::GetWalIdWalutyDomyslnej() {
    // Zero means not looked up yet. Once found, the id is kept, so later changes to Waluta go
    // unnoticed by this hub.
    if (FWalIdDomyslnej == 0)
        FWalIdDomyslnej =
            klv_detail::JednaLiczba(BazaDanych, "select min(WalId) as WalId from Waluta where Kod = 'PLN'", "WalId", 1);
    return FWalIdDomyslnej;
}

bool TDmKLVWDWykazy::CzyDomyslnaWaluta(int AWalId) { return AWalId == GetWalIdWalutyDomyslnej(); }

// Different ids still match when their currency codes are equal, as with two rows coded PLN. An
// empty code matches nothing but its own id.
bool TDmKLVWDWykazy::CzyWalutyTakieSame(int AWalId1, int AWalId2) {
    if (AWalId1 == AWalId2) return true;
    const AnsiString kod = TDmKLVWaluta::KodWaluty(this, AWalId1);
    return !kod.empty() && kod == TDmKLVWaluta::KodWaluty(this, AWalId2);
}

TKLVDaneLogistyczne* TDmKLVWDWykazy::GetDaneLogistyczne() {
    if (!FDaneLogistyczne) FDaneLogistyczne = std::make_unique<TKLVDaneLogistyczne>(BazaDanych);
    return FDaneLogistyczne.get();
}
