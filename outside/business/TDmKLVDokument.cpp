/*
 * Loads, holds and writes one document row together with its texts, positions, shops and currency
 * view. Reading or opening a record drops parts cached from the previous one, and the getters
 * build them again on first use. ZapiszZmiany writes the row first, since the number and the
 * dependent rows need its id, then the positions, the shops of a new document and the changed
 * texts. It does not call WysumujPozycje itself, so totals are the caller's step before saving.
 * The closed-period functions stand apart: they compare whole days with the last closed one.
 */
#include "outside/business/TDmKLVDokument.h"

#include <memory>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMParam.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVDodatkoweDaneDok.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/detail/OdczytyZachowane_p.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/TKLVBazaDanych.h"

TDmKLVDokument::TDmKLVDokument(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

TDmKLVDokument::~TDmKLVDokument() = default;

int TDmKLVDokument::WystawcaDokumentuPoMagId() const {
    if (GetMagId() < 0) return -1;
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select WystawcaId from Magazyn where MagId = " + IntToStr(GetMagId()));
    q.Open();
    if (q.GetEof() || q.FieldByName("WystawcaId")->GetIsNull()) return -1;
    const int wystawca = q.FieldByName("WystawcaId")->GetAsInteger();
    // A stored id of zero or less counts as no issuer, just like a null.
    return wystawca > 0 ? wystawca : -1;
}

const TKLVDodatkoweDaneDok& TDmKLVDokument::GetDodatkoweDaneDok() {
    if (!FDodatkoweDaneDok) FDodatkoweDaneDok = std::make_unique<TKLVDodatkoweDaneDok>(*this);
    return *FDodatkoweDaneDok;
}

// ASQL has to return the columns Znaczenie and Tekst. Clearing the flag means that texts just
// loaded are not written back until SetTekst changes one.
void TDmKLVDokument::WczytajTeksty(const AnsiString& ASQL) {
    FTeksty.clear();
    FTekstyZmienione = false;
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(ASQL);
    q.Open();
    for (; !q.GetEof(); q.Next())
        FTeksty[q.FieldByName("Znaczenie")->GetAsInteger()] = q.FieldByName("Tekst")->GetAsString();
}

void TDmKLVDokument::Odczytaj(int AId) {
    TDmKLVElement::Odczytaj(AId);
    WczytajTeksty("select Znaczenie, Tekst from TekstDok where DokId = " + IntToStr(AId));
    // These parts are made on first use and then kept, so any left from an earlier row would be
    // served as if they belonged to the new id.
    FPozycje.reset();
    FRozliczane.reset();
    FRozliczajace.reset();
    FDodatkoweDaneDok.reset();
    FWalutowy.reset();
    FSklepIdsy.Clear();
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select SklepId from DokSklep where DokId = " + IntToStr(AId));
    q.Open();
    for (; !q.GetEof(); q.Next()) FSklepIdsy.Add(q.FieldByName("SklepId")->GetAsInteger());
}

void TDmKLVDokument::OdczytajKopieZeSklepu(int ASklepId, int AId, bool AZablokuj) {
    TDmKLVElement::OdczytajKopieZeSklepu(ASklepId, AId, AZablokuj);
    FPozycje.reset();
    FRozliczane.reset();
    FRozliczajace.reset();
    FDodatkoweDaneDok.reset();
    // The shop's texts are selected by shop and document id together, unlike the central ones,
    // which need the id alone.
    WczytajTeksty("select Znaczenie, Tekst from SklepTekstDok where SklepId = " + IntToStr(ASklepId) +
                  " and SklepDokId = " + IntToStr(AId));
}

void TDmKLVDokument::OtworzNowy() {
    TDmKLVElement::OtworzNowy();
    FTeksty.clear();
    FTekstyZmienione = false;
    FPozycje.reset();
    FWalutowy.reset();
    FSklepIdsy.Clear();
    NadajNumer = true;
    SetInt("Aktywny", 1);
}

void TDmKLVDokument::ZapiszZmiany() {
    FObcieteTeksty = 0;
    // Taken before the row is written, because the steps after the write still depend on whether
    // the document was new on entry.
    const bool nowy = GetNowy();
    // The date must be set before numbering, which takes the year from it.
    if (nowy && !CzyJestPole("Data")) SetData(Date());
    // Only a web-shop order without a state gets the waiting one; an Opcja1 set by the caller
    // stays.
    if (nowy && GetTypDok() == KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU && CzyJestPole("Opcja2") && GetInt("Opcja2") == 1 &&
        !CzyJestPole("Opcja1"))
        SetInt("Opcja1", KLV_STAN_ZAMOWIENIA_OCZEKUJACE);
    TDmKLVElement::SetData("Zmiana", Now());
    TDmKLVElement::ZapiszZmiany();
    TKLVBazaDanych* db = GetBazaDanych();
    // The number contains the document's id, so it is composed after the first write and the row
    // is written a second time. Id 120 gives ZS/120/ followed by the year of Data.
    if (nowy && NadajNumer && GetNrDok().empty()) {
        int rok = 0, miesiac = 0, dzien = 0;
        DecodeDate(GetData(), rok, miesiac, dzien);
        SetNrDok("ZS/" + IntToStr(GetId()) + "/" + IntToStr(rok));
        TDmKLVElement::ZapiszZmiany();
    }
    // Positions nobody asked for were never loaded, so the stored ones are left alone. Their count
    // of cut texts adds to the document's own.
    if (FPozycje) FObcieteTeksty += FPozycje->Zapisz(db, GetId(), nowy);
    if (nowy) ZapiszSklepy();
    // Without a SetTekst since the last load or save, the stored texts are neither deleted nor
    // inserted again.
    if (!FTekstyZmienione) return;
    // A document stored a moment ago has no texts yet: its id is new, as its
    // positions take it to be, and no trigger of the schema writes texts.
    if (!nowy) {
        // The id goes as a parameter, so the link prepares the delete once
        // for all the documents of a session.
        TKMQuery usun(nullptr);
        db->PowiazQuery(&usun);
        usun.GetSQL()->SetText("delete from TekstDok where DokId = :DokId");
        usun.SetTypeTable("TekstDok");
        usun.ParamByName("DokId")->SetTypeField("DokId");
        usun.ParamByName("DokId")->SetAsInteger(GetId());
        usun.ExecSQL();
    }
    // The texts go as one multi-row insert. The retail texts hold at most
    // 255 characters; one of NUL characters only is stored empty.
    klv_detail::TWstawianieWierszy teksty(db, GetWykazy() ? GetWykazy()->GetZapytaniaWstawiania() : nullptr, "TekstDok",
                                          "DokId, Znaczenie, Tekst");
    for (const auto& [meaning, text] : FTeksty) {
        // Counted before the cut: a text of 255 characters does not count, one of 256 does.
        // FTeksty itself keeps the full text.
        if (text.size() > 255) ++FObcieteTeksty;
        teksty.NowyWiersz();
        teksty.Int("DokId", GetId());
        teksty.Int("Znaczenie", meaning);
        teksty.Tekst("Tekst", klv_detail::TekstJakWLiterale(text, 255));
    }
    teksty.Wyslij();
    // Cleared only after the insert, so if a statement above throws, the next save still writes
    // the texts.
    FTekstyZmienione = false;
}

void TDmKLVDokument::ZapiszSklepy() {
    if (FSklepIdsy.GetCount() == 0) return;
    // One insert for all the shops, its statement kept by the hub from one
    // document to the next: an import writes a shop row for every order.
    klv_detail::TWstawianieWierszy sklepy(
        GetBazaDanych(), GetWykazy() ? GetWykazy()->GetZapytaniaWstawiania() : nullptr, "DokSklep", "DokId, SklepId");
    for (int i = 0; i < FSklepIdsy.GetCount(); ++i) {
        sklepy.NowyWiersz();
        sklepy.Int("DokId", GetId());
        sklepy.Int("SklepId", FSklepIdsy.GetValues(i));
    }
    sklepy.Wyslij();
}

// A new or never read document starts with an empty list. Calling this also makes the list part of
// the next ZapiszZmiany, which skips positions that were never requested.
TDmKLVPozycjeDok* TDmKLVDokument::GetPozycje() {
    if (!FPozycje) {
        FPozycje = std::make_unique<TDmKLVPozycjeDok>(this);
        if (GetOdczytany() && !GetNowy()) FPozycje->Wczytaj(GetBazaDanych(), GetId(), GetSklepIdKopii());
    }
    return FPozycje.get();
}

TDmKLVDokKursy* TDmKLVDokument::GetKursy() {
    if (!FKursy) FKursy = std::make_unique<TDmKLVDokKursy>(this);
    return FKursy.get();
}

// The sums are rounded once at the end, not position by position: three net values of 0.334 add up
// to 1.002 and are stored as 1.00, where rounding each first would give 0.99. GetPozycje loads
// stored positions if needed.
void TDmKLVDokument::WysumujPozycje(bool /*AFlaga*/) {
    double netto = 0, podatek = 0, brutto = 0, nettoWal = 0, podatekWal = 0, bruttoWal = 0;
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
        const TKLVPozycjaDok& p = pozycje->Pozycja(i);
        netto += p.Netto;
        podatek += p.Podatek;
        brutto += p.Brutto;
        nettoWal += p.NettoWal;
        podatekWal += p.PodatekWal;
        bruttoWal += p.BruttoWal;
    }
    SetLiczba("Netto", TfTools::Round(netto, 2));
    SetLiczba("Podatek", TfTools::Round(podatek, 2));
    SetLiczba("Brutto", TfTools::Round(brutto, 2));
    // Currency totals are written only once InicjujDokumentWalutowy has made the view; they then
    // go both to this document's Wal fields and to the view's own document.
    if (!FWalutowy) return;
    SetLiczba("NettoWal", TfTools::Round(nettoWal, 2));
    SetLiczba("PodatekWal", TfTools::Round(podatekWal, 2));
    SetLiczba("BruttoWal", TfTools::Round(bruttoWal, 2));
    FWalutowy->Dokument->SetLiczba("Netto", TfTools::Round(nettoWal, 2));
    FWalutowy->Dokument->SetLiczba("Podatek", TfTools::Round(podatekWal, 2));
}

void TDmKLVDokument::InicjujDokumentWalutowy(TDmKLVDokument* /*AWzor*/, bool /*AFlaga1*/, bool /*AFlaga2*/) {
    if (FWalutowy) return;
    FWalutowy = std::make_unique<TKLVDokumentWalutowy>(this);
    // An unsaved document's caller fills the view itself, as the order
    // import does position by position.
    if (!GetNowy()) FWalutowy->PrzepiszDaneDokumentu();
}

AnsiString TDmKLVDokument::GetKodWalutyPlatnosci() const {
    const int walId = GetWalIdPlatnosci();
    TDmKLVWDWykazy* wykazy = GetWykazy();
    // A negative id is replaced by the default currency's, so the wykazy object must be present.
    return TDmKLVWaluta::KodWaluty(wykazy, walId < 0 ? wykazy->GetWalIdWalutyDomyslnej() : walId);
}

AnsiString TDmKLVDokument::GetKodWaluty(int ASlot) {
    const int walId = GetKursy()->GetWalId(ASlot);
    // Any id below 1 means no currency here, with no fallback to the default one as in
    // GetKodWalutyPlatnosci.
    return walId < 1 ? AnsiString() : TDmKLVWaluta::KodWaluty(GetWykazy(), walId);
}

void TDmKLVDokument::NadpiszDaneKontrahentaDlaWydruku(bool APlatnik, TDmKLVKontrahent* AKontrahent) {
    // The four texts take consecutive meanings from this base: 211 to 214 for the payer, 201 to
    // 204 for the customer. Changing either base or the order moves the data that printouts look
    // up.
    const int od = APlatnik ? KLV_ZNTX_WYDRUK_PLATNIK : KLV_ZNTX_WYDRUK_KONTRAHENT;
    SetTekst(od, AKontrahent->GetNazwa());
    SetTekst(od + 1, AKontrahent->GetNIP());
    // Trim removes the joining space when the street or the house number is empty.
    SetTekst(od + 2, Trim(AKontrahent->GetTekst("Ulica") + " " + AKontrahent->GetTekst("NrDomu")));
    SetTekst(od + 3, Trim(AKontrahent->GetTekst("KodPocztowy") + " " + AKontrahent->GetTekst("Miasto")));
}

namespace {

// The last closed day; 0 when no period is closed.
TDateTime KoniecOkresuZamknietego(TDmKLVWDWykazy* AWykazy) {
    // The temporary document serves only to reach the database link and is gone after this
    // statement.
    TKLVBazaDanych* db = TDmKLVDokument(nullptr, AWykazy).GetBazaDanych();
    // Not max(): SQLite gives an aggregate no column type, and the date
    // would come back as a plain text. Asked for every order an import
    // writes, so the hub keeps the read.
    bool nowy = false;
    TKMQuery& q =
        *AWykazy->GetOdczytyZachowane()->Odczyt(db, TDmKLVDokument::ZapytanieKoncaOkresuZamknietego, nowy).Zapytanie;
    q.Open();
    // The query is kept by the hub and outlives this call, so it has to be closed on both return
    // paths.
    const TKMQueryCloser zamknij(q);
    if (q.GetEof() || q.FieldByName("DataDo")->GetIsNull()) return 0;
    return q.FieldByName("DataDo")->GetAsDateTime();
}

}  // namespace

// Sorting downwards puts the latest closed day in the first row; an empty table gives no row,
// which the reader turns into 0. The column is read by name, so it must stay DataDo.
const char* const TDmKLVDokument::ZapytanieKoncaOkresuZamknietego =
    "select top 1 DataDo from OkresZamkniety order by DataDo desc";

bool TDmKLVDokument::CzyDataWOkresieZamknietym(TDateTime AData, TDateTime AKoniec) {
    // The whole part of a TDateTime is the day and the fraction the time. Dropping the fraction
    // keeps the last closed day closed until midnight: 45000.75 against an end of 45000 is still
    // inside.
    return AKoniec != 0 && static_cast<int>(AData) <= static_cast<int>(AKoniec);
}

bool TDmKLVDokument::PrzesunDateZaOkresZamkniety(TDateTime& AData, TDateTime AKoniec) {
    if (!CzyDataWOkresieZamknietym(AData, AKoniec)) return false;
    // The time of day is lost in the move: with an end of 45000, a date of 44990.5 becomes 45001,
    // midnight of the first open day.
    AData = static_cast<int>(AKoniec) + 1;
    return true;
}

bool TDmKLVDokument::CzyDokumentWOkresieZamknietym(TDmKLVWDWykazy* AWykazy, TDateTime AData, bool& AOstrzezenie,
                                                   bool /*AFlaga*/) {
    // The warning output is reset on every call and never raised, so only the return value carries
    // the answer.
    AOstrzezenie = false;
    return CzyDataWOkresieZamknietym(AData, KoniecOkresuZamknietego(AWykazy));
}

bool TDmKLVDokument::PrzesunDateNaOkresOtwarty(TDmKLVWDWykazy* AWykazy, TDateTime& AData, bool /*AFlaga*/) {
    return PrzesunDateZaOkresZamkniety(AData, KoniecOkresuZamknietego(AWykazy));
}

// The lookup uses find rather than the index operator, which would add an empty entry that a later
// save would store.
AnsiString TDmKLVDokument::GetTekst(int AZnaczenie) const {
    const auto found = FTeksty.find(AZnaczenie);
    return found == FTeksty.end() ? AnsiString() : found->second;
}

void TDmKLVDokument::SetTekst(int AZnaczenie, const AnsiString& ATekst) {
    // The integer overload stores a text by meaning, while the one taking a field name, as in
    // SetNrDok, sets a column of the row. Any call marks the whole set for rewriting, even when
    // the text is unchanged.
    FTeksty[AZnaczenie] = ATekst;
    FTekstyZmienione = true;
}
