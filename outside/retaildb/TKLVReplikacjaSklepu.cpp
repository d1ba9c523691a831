/*
 * Copies a shop's orders from the central tables into that shop's own Sklep... tables, then marks
 * those copies as realised once a realising document is known. Central tables are only read here;
 * every write goes to the shop's tables and carries the shop's id. What is still to be done is
 * read from the data: an order waits while SklepDok has no copy of it, and a realisation waits
 * while the copy lacks its realising-document text. Both passes therefore select their work first
 * and then handle each document in its own transaction, sharing the helpers that copy named
 * records, goods and positions.
 */
#include "outside/retaildb/TKLVReplikacjaSklepu.h"

#include <utility>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

constexpr int TypZamowienia = 49;
// Kind of text whose content is the realising document's id. In SklepTekstDok its mere presence
// means that the realisation has already been returned.
constexpr int ZntxDokumentRealizujacy = 29;
// Lies outside the 0 to 3 that ZwrocRealizacje selects, so an order given this value isn't picked
// up again.
constexpr int StatusZrealizowane = 4;

AnsiString Liczba(int AWartosc) { return IntToStr(AWartosc); }

// Column AId of every row as an integer, with column ATekst's text when one
// is named.
std::vector<std::pair<int, AnsiString>> Wiersze(TKLVBazaDanych* ABaza, const AnsiString& ASql, const char* AId,
                                                const char* ATekst = nullptr) {
    // The whole result is read into memory before returning, because callers go on to write to the
    // very tables the query tests.
    std::vector<std::pair<int, AnsiString>> wynik;
    TKMQuery q(nullptr);
    ABaza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(ASql);
    q.Open();
    for (; !q.GetEof(); q.Next())
        wynik.emplace_back(q.FieldByName(AId)->GetAsInteger(),
                           ATekst ? q.FieldByName(ATekst)->GetAsString() : AnsiString());
    return wynik;
}

}  // namespace

TKLVReplikacjaSklepu::TKLVReplikacjaSklepu(TKLVBazaDanych* ABaza, int ASklepId) : FBaza(ABaza), FSklepId(ASklepId) {
    // Refused here, so the other methods use FBaza without a check.
    if (!FBaza) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
}

// Returns the number of orders selected. An exception on one order ends the loop, so the count
// comes back only when all of them went through.
int TKLVReplikacjaSklepu::PrzekazZamowienia() {
    const auto zamowienia =
        Wiersze(FBaza,
                "select D.DokId from Dok D, DokSklep DS where DS.DokId = D.DokId and DS.SklepId = " + Liczba(FSklepId) +
                    " and D.TypDok = " + Liczba(TypZamowienia) +
                    " and D.Opcja2 = 1 and D.Aktywny <> 0 and not exists (select 1 from SklepDok SD where "
                    "SD.SklepId = DS.SklepId and SD.SklepDokId = D.DokId) order by D.DokId",
                "DokId");
    // Header, named records, texts and positions of an order belong in one transaction: the header
    // alone makes the selection above skip the order, so one left without its positions would
    // never be completed.
    for (const auto& z : zamowienia) FBaza->WTransakcji([&] { SkopiujZamowienie(z.first); });
    return static_cast<int>(zamowienia.size());
}

void TKLVReplikacjaSklepu::SkopiujZamowienie(int ADokId) {
    const AnsiString sklep = Liczba(FSklepId), dok = Liczba(ADokId);
    // The copy starts with a null DokId and Opcja1 at 0, whatever the central row holds; 0 is
    // among the values ZwrocRealizacje looks for.
    FBaza->ExecSQL(
        "insert into SklepDok (SklepId, SklepDokId, DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, "
        "PlatnikId, UzId, MagId, KasaId, KBId, Opcja1, Opcja2, Param1, Zmiana) select " +
        sklep +
        ", D.DokId, null, D.TypDok, "
        "D.NrDok, D.Data, D.DataDod, D.DataPom, D.KontrId, D.PlatnikId, D.UzId, D.MagId, D.KasaId, D.KBId, 0, "
        "D.Opcja2, D.Param1, getdate() from Dok D where D.DokId = " +
        dok);
    SkopiujRekordyDokumentu(ADokId);
    // The realising-document text is held back even if the central order already has it. Copied
    // here, it would make ZwrocRealizacje take the order as done and never set its status.
    FBaza->ExecSQL("insert into SklepTekstDok (SklepId, SklepDokId, Znaczenie, Tekst) select " + sklep +
                   ", T.DokId, T.Znaczenie, T.Tekst from TekstDok T where T.DokId = " + dok + " and T.Znaczenie <> " +
                   Liczba(ZntxDokumentRealizujacy));
    SkopiujPozycje(ADokId);
}

// The shop's copies of the user, warehouse, cash desk and bank account that
// central document ADokId names (and of the account's bank), under the
// central ids, as the shop numbers them; a copy the shop holds stays.
void TKLVReplikacjaSklepu::SkopiujRekordyDokumentu(int ADokId) {
    const AnsiString sklep = Liczba(FSklepId), dok = Liczba(ADokId);
    struct TKopia {
        const char* Tabela;
        const char* Id;
        const char* Kolumny;   // beside the id
        const char* ZRekordu;  // the same of the central record R
        const char* Warunek;   // joins R to the document D
    };
    // Kolumny and ZRekordu must name the same columns in the same order, as they become the two
    // halves of one insert. The bank is found through the central account, so its row doesn't
    // depend on the account's copy.
    static const TKopia kopie[] = {
        {"Uzytkownik", "UzId", "Login, Nazwisko, NrKasjera", "R.Login, R.Nazwisko, R.NrKasjera", "R.UzId = D.UzId"},
        {"Magazyn", "MagId", "Nazwa", "R.Nazwa", "R.MagId = D.MagId"},
        {"Kasa", "KasaId", "Numer, Nazwa", "R.Numer, R.Nazwa", "R.KasaId = D.KasaId"},
        {"KontoBankowe", "KontoId", "Numer, Nazwa, Typ, BankId", "R.Numer, R.Nazwa, R.Typ, R.BankId",
         "R.KontoId = D.KBId"},
        {"Bank", "BankId", "NrRozliczeniowy, Nazwa, Adres", "R.NrRozliczeniowy, R.Nazwa, R.Adres",
         "R.BankId = (select K.BankId from KontoBankowe K where K.KontoId = D.KBId)"},
    };
    for (const TKopia& k : kopie) {
        const AnsiString kopia = AnsiString("Sklep") + k.Tabela, id = k.Id;
        // For Kasa this fills SklepKasa (SklepId, SklepKasaId, Numer, Nazwa) from R.KasaId,
        // R.Numer and R.Nazwa. A document with a null KasaId joins no record and adds nothing.
        FBaza->ExecSQL("insert into " + kopia + " (SklepId, Sklep" + id + ", " + k.Kolumny + ") select " + sklep +
                       ", R." + id + ", " + k.ZRekordu + " from " + k.Tabela + " R, Dok D where D.DokId = " + dok +
                       " and " + k.Warunek + " and not exists (select 1 from " + kopia +
                       " S where S.SklepId = " + sklep + " and S.Sklep" + id + " = R." + id + ")");
    }
}

// The positions of central document ADokId as the shop's copy of it, every
// one of them, in the shop's goods ids: goods the shop has no copy of yet
// (a commission, a courier charge) travel with the document, as the other
// records it names do.
void TKLVReplikacjaSklepu::SkopiujPozycje(int ADokId) {
    // Must come first: the insert below joins SklepTowar, and a position whose goods had no copy
    // would drop out without an error.
    SkopiujTowaryDokumentu(ADokId);
    // Kolejnosc is kept unchanged, which later lets realising and order positions be paired by
    // number. The join counts on one SklepTowar row per goods and shop; a second would yield the
    // position twice.
    FBaza->ExecSQL(
        "insert into SklepPozDok (SklepId, SklepDokId, Kolejnosc, SklepTowId, IloscPlus, IloscMinus, "
        "IleWZgrzewce, Cena, Stawka, Netto, Podatek, Brutto) select ST.SklepId, P.DokId, P.Kolejnosc, "
        "ST.SklepTowId, P.IloscPlus, P.IloscMinus, P.IleWZgrzewce, P.Cena, P.Stawka, P.Netto, P.Podatek, "
        "P.Brutto from PozDok P, SklepTowar ST where P.DokId = " +
        Liczba(ADokId) + " and ST.SklepId = " + Liczba(FSklepId) + " and ST.TowId = P.TowId");
}

// The shop's own id of a goods copy is the next free one of the shop's.
void TKLVReplikacjaSklepu::SkopiujTowaryDokumentu(int ADokId) {
    const AnsiString sklep = Liczba(FSklepId);
    // Distinct, since goods standing on several positions need just one copy.
    const auto brakujace = Wiersze(FBaza,
                                   "select distinct P.TowId from PozDok P where P.DokId = " + Liczba(ADokId) +
                                       " and not exists (select 1 from SklepTowar ST where ST.SklepId = " + sklep +
                                       " and ST.TowId = P.TowId)",
                                   "TowId");
    // One insert per goods, so that each sees the maximum left by the one before: with 7 as the
    // highest id, two missing goods get 8 and 9. A shop with no goods starts at 1.
    for (const auto& towar : brakujace)
        FBaza->ExecSQL("insert into SklepTowar (SklepId, SklepTowId, TowId) select " + sklep +
                       ", coalesce(max(SklepTowId), 0) + 1, " + Liczba(towar.first) +
                       " from SklepTowar where SklepId = " + sklep);
}

// Returns how many orders were marked as realised, leaving out those skipped for want of a usable
// document id.
int TKLVReplikacjaSklepu::ZwrocRealizacje() {
    const auto realizacje = Wiersze(
        FBaza,
        "select SD.SklepDokId, (select top 1 T.Tekst from TekstDok T where T.DokId = SD.SklepDokId and T.Znaczenie = " +
            Liczba(ZntxDokumentRealizujacy) + ") as Realizujacy from SklepDok SD where SD.SklepId = " +
            Liczba(FSklepId) + " and SD.TypDok = " + Liczba(TypZamowienia) +
            " and SD.Opcja1 in (0, 1, 2, 3) and not exists (select 1 from SklepTekstDok ST where ST.SklepId = "
            "SD.SklepId and ST.SklepDokId = SD.SklepDokId and ST.Znaczenie = " +
            Liczba(ZntxDokumentRealizujacy) + ") order by SD.SklepDokId",
        "SklepDokId", "Realizujacy");
    int zrealizowane = 0;
    for (const auto& r : realizacje) {
        // Text that isn't a number gives -1. Such an order is passed over unchanged, so a later
        // run looks at it again.
        const int realizujacy = StrToIntDef(Trim(r.second), -1);
        if (realizujacy <= 0) continue;
        FBaza->WTransakcji([&] { ZwrocRealizacje(r.first, realizujacy); });
        ++zrealizowane;
    }
    return zrealizowane;
}

void TKLVReplikacjaSklepu::ZwrocRealizacje(int ADokId, int ARealizujacyId) {
    const AnsiString sklep = Liczba(FSklepId), dok = Liczba(ADokId), wz = Liczba(ARealizujacyId);
    // A header the shop already holds stays as it is, while the positions and links below are
    // rebuilt each time.
    FBaza->ExecSQL(
        "insert into SklepDok (SklepId, SklepDokId, DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, "
        "PlatnikId, UzId, MagId, KasaId, KBId, Opcja1, Opcja2, Param1, Netto, Podatek, Razem, Zmiana) select " +
        sklep +
        ", D.DokId, D.DokId, "
        "D.TypDok, D.NrDok, D.Data, D.Data, D.Data, D.KontrId, -1, D.UzId, D.MagId, D.KasaId, D.KBId, 0, 0, 0, "
        "D.Netto, D.Podatek, D.Razem, getdate() from Dok D "
        "where D.DokId = " +
        wz + " and not exists (select 1 from SklepDok SD where SD.SklepId = " + sklep +
        " and SD.SklepDokId = D.DokId)");
    SkopiujRekordyDokumentu(ARealizujacyId);
    // SkopiujPozycje inserts without looking for existing rows, so earlier copies have to go
    // first.
    FBaza->ExecSQL("delete from SklepPozDok where SklepId = " + sklep + " and SklepDokId = " + wz);
    SkopiujPozycje(ARealizujacyId);
    // Each realising position realises the order position of its number,
    // as the head office's realisation copied them one for one.
    FBaza->ExecSQL("delete from SklepPozDokPowiazanie where SklepId = " + sklep + " and SklepDokId = " + wz);
    // Reads both documents' positions from SklepPozDok, so it has to follow their copying. If
    // document 812 realises order 500, its position 3 is linked to position 3 of 500; a position
    // whose number the order lacks gets no link.
    FBaza->ExecSQL(
        "insert into SklepPozDokPowiazanie (SklepId, SklepDokId, Kolejnosc, Nr, PowDokId, PowKolejnosc) "
        "select R.SklepId, R.SklepDokId, R.Kolejnosc, 1, " +
        dok +
        ", R.Kolejnosc from SklepPozDok R "
        "where R.SklepId = " +
        sklep + " and R.SklepDokId = " + wz +
        " and exists (select 1 from "
        "SklepPozDok Z where Z.SklepId = R.SklepId and Z.SklepDokId = " +
        dok + " and Z.Kolejnosc = R.Kolejnosc)");
    // Stores the marker that keeps the order out of the next selection.
    FBaza->ExecSQL("insert into SklepTekstDok (SklepId, SklepDokId, Znaczenie, Tekst) values (" + sklep + ", " + dok +
                   ", " + Liczba(ZntxDokumentRealizujacy) + ", '" + wz + "')");
    // The order's DataPom becomes the realising document's date.
    FBaza->ExecSQL("update SklepDok set Opcja1 = " + Liczba(StatusZrealizowane) +
                   ", DataPom = (select D.Data from Dok D where D.DokId = " + wz +
                   "), Zmiana = getdate() "
                   "where SklepId = " +
                   sklep + " and SklepDokId = " + dok);
}
