// The texts of an imported order (delivery method, history, payment,
// realising document, delivery address), its totals, the type of the
// document that will realise it, and the customer's print data.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TKLVTekstyZamowienia.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"

using namespace klv_import;

namespace {

// Numbers of document texts, as used with GetTekst and SetTekst. Text 8 is only read here and has
// to be set before; the others are written.
constexpr int ZNTX_RODZAJ_REALIZACJI = 8;
constexpr int ZNTX_PLATNOSC = 71;
constexpr int ZNTX_REALIZACJA = 72;
constexpr int ZNTX_SPOSOB_DOSTAWY = 73;
constexpr int ZNTX_ADRES_DOSTAWY = 75;
constexpr int ZNTX_HISTORIA = 96;
constexpr int ZNTX_KRAJ = 111;
constexpr int ZNTX_TYP_REALIZUJACEGO = 179;
constexpr int ZNTX_ADRES_PIERWSZY = 188;  // 188 to 193
constexpr int ZNTX_OPIS_72 = 194;

// Adds to what the text already holds and puts the separator only between two parts: "A" and then
// "B" with ", " give "A, B", while an empty text gets "B" alone. A second call with the same part
// adds it again.
void Dopisz(TDmKLVDokument* Dok, int Znaczenie, const AnsiString& Czesc, const AnsiString& Separator) {
    const AnsiString tekst = Dok->GetTekst(Znaczenie);
    Dok->SetTekst(Znaczenie, tekst.empty() ? Czesc : tekst + Separator + Czesc);
}

}  // namespace

// Runs when the positions are complete, since it sums them for the totals. The order of the steps
// matters: the payer is settled before the type of the realising document is chosen, because that
// type can depend on who pays.
void XmlImport::UstawTekstyIDokumentRealizujacy(DaneImportuZamowienia& Dane) {
    TDmKLVDokument* dok = Dane.Dokument.get();
    // The delivery method.
    if (Konfig->SposobDostTekst3 && !Dane.Dostawa.Nazwa.empty()) {
        // A delivery without cost is written as free instead of as the amount 0.
        const AnsiString czesc =
            Dane.Dostawa.Nazwa + ", " +
            (Dane.Dostawa.WartoscBrutto == 0 ? Ansi(" darmowa przesyłka")
                                             : TxfTools(Dane.Dostawa.WartoscBrutto).ToString(2, 2));
        Dopisz(dok, ZNTX_SPOSOB_DOSTAWY, czesc, ", ");
    }
    // The totals.
    dok->WysumujPozycje(false);
    // The tax and net are those from the summing just above; a position added later would not be
    // in this total.
    dok->SetRazem(dok->GetPodatek() + dok->GetNetto());
    dok->SetDokZeSklepuInt(true);
    dok->SetStatusPotwierdzeniaZamOdb(-1);
    // The history line.
    static const AnsiString Uzytkownik = Ansi("; Użytkownik: ");
    AnsiString historia = TdtTools(Now()).ToString(TdtTools::fmtDateTime) +
                          "; Status: " + NazwaStatusuZamOdb(dok->GetStatusZamOdb()) + Uzytkownik +
                          " o id = " + IntToStr(dok->GetUzId()) + "; Import ze sklepu internetowego";
    // Keeps the line to 255 characters: 256 are cut to 255, and 255 stay as they are. What gets
    // lost is the end of the line.
    if (historia.size() >= 256) historia.resize(255);
    // Replaces the text, unlike the texts that go through Dopisz.
    dok->SetTekst(ZNTX_HISTORIA, historia);
    // The payment.
    if (Konfig->PlatnosciTekst1) {
        bool flaga1 = false, flaga2 = false;
        int liczba1 = -1, liczba2 = -1;
        DekodujPlatnosciFeldgate(dok->GetTekst(KLV_ZNTX_PLATNOSCI_FELDGATE), flaga1, flaga2, liczba1, liczba2);
        const int forma = dok->GetFormaPlatnosci();
        // The payment form is an index into the list of names, so it is checked against both ends
        // before the name is read.
        if (Dane.FormaUstawiona && forma >= 0 && forma < NazwyFormPlatnosci.Count()) {
            const AnsiString nazwa = NazwyFormPlatnosci.Strings(forma);
            AnsiString czesc = Ansi("Forma płatności: ") + nazwa;
            // The shop's name for the payment is added only when it differs: "Przelew" with the
            // mapped name "Przelew online" gives "Forma płatności: Przelew(Przelew online)".
            if (!Dane.NazwaZMapowania.empty() && TxTools(Dane.NazwaZMapowania).Compare(nazwa, true) != 0)
                czesc += "(" + Dane.NazwaZMapowania + ")";
            Dopisz(dok, ZNTX_PLATNOSC, czesc, ", ");
        }
        if (flaga2) Dopisz(dok, ZNTX_PLATNOSC, Ansi("Termim płatności: ") + IntToStr(liczba1), ", ");
    }
    // The realising document kind.
    if (Konfig->RealizacjaTekst2 && !dok->GetTekst(ZNTX_RODZAJ_REALIZACJI).empty())
        Dopisz(dok, ZNTX_REALIZACJA, Ansi("Dokument realizujący: ") + dok->GetTekst(ZNTX_RODZAJ_REALIZACJI), ", ");
    // The payer of a paid order.
    if (DekodujZaplaconoZaZamowienie(dok->GetTekst(KLV_ZNTX_ZAPLACONO_ZA_ZAMOWIENIE))) UstawPlatnikaZamowienia(dok);
    // The realising document's type and the print data.
    const bool innyPlatnik = dok->GetPlatnikId() >= 0 && dok->GetPlatnikId() != dok->GetKontrId();
    // The configured type for foreign currency orders, used directly below or handed to the choice
    // by customer.
    const int typWalutowy = SkIntKLVKonfig::TypDokRodzajuRealizacji(Konfig->ZamWalutoweRealizowac);
    bool ustalony = false;
    // With ZamWalutoweOsFiz off, a currency order gets the configured type whoever the customer
    // is, and ustalony keeps both later calls from overwriting it. With it on, the choice waits
    // until the customer's record is read.
    if (Dane.Walutowe && !Konfig->ZamWalutoweOsFiz) {
        dok->SetTekst(ZNTX_TYP_REALIZUJACEGO, IntToStr(typWalutowy));
        ustalony = true;
    }
    // Runs at most once per order: for the customer who pays for himself, or else for the separate
    // payer. Without a wanted invoice it writes a type just for a currency order of a natural
    // person with ZamWalutoweOsFiz on; otherwise the text stays as it was.
    const auto typDlaKontrahenta = [&](TDmKLVKontrahent* kontrahent) {
        if (Dane.WystawFakture)
            dok->SetTekst(
                ZNTX_TYP_REALIZUJACEGO,
                IntToStr(TKLVZamowienieOdbiorcyUtils::UstalTypDokumentuRealizujacegoDlaZamowieniaZeSklepuInternetowego(
                    kontrahent, true, true, Dane.Walutowe, typWalutowy)));
        else if (Dane.Walutowe && Konfig->ZamWalutoweOsFiz && kontrahent->GetOsobaFizyczna())
            dok->SetTekst(ZNTX_TYP_REALIZUJACEGO, IntToStr(typWalutowy));
    };
    auto kontrahent = std::make_unique<TDmKLVKontrahent>(nullptr, Wykazy);
    // An order without a customer skips this whole part; a separate payer is still handled at the
    // end.
    if (dok->GetKontrId() >= 0) {
        kontrahent->Odczytaj(dok->GetKontrId());
        if (!ustalony && !innyPlatnik) typDlaKontrahenta(kontrahent.get());
        // The record of a forgotten person is not copied to the print data. The first argument
        // tells the customer (false) from the payer (true).
        if (!kontrahent->CzyOsobaZapomniana()) dok->NadpiszDaneKontrahentaDlaWydruku(false, kontrahent.get());
        if (Dane.WezelDanychDostawy) {
            // The customer's descriptions 63 and 68 stand in only when the shop sent no delivery
            // name, so the delivery method is never written both here and above.
            if (Konfig->SposobDostTekst3 && Dane.Dostawa.Nazwa.empty()) {
                AnsiString czesc = kontrahent->GetOpisy(63);
                const AnsiString opis68 = kontrahent->GetOpisy(68);
                if (!opis68.empty()) czesc = czesc.empty() ? opis68 : czesc + ", " + opis68;
                Dopisz(dok, ZNTX_SPOSOB_DOSTAWY, czesc, ", ");
            }
            // Description 61 holds the number of the customer's addresses as text; zero or less
            // means the loop does not run.
            const int adresy = Calkowita(kontrahent->GetOpisy(61));
            for (int a = 0; a < adresy; ++a) {
                // Field 1 is the name of the address. The first one named NazwaDanychDostawy is
                // taken, and the break below ends the search.
                if (kontrahent->GetPoleAdresu(a, 1) != NazwaDanychDostawy) continue;
                // The place in this array picks the text: field 16 goes to 188, field 2 to 189,
                // and so on to field 4 in 193. Reordering it would mix up the parts of the
                // address.
                const int pola[] = {16, 2, 14, 15, 3, 4};  // texts 188 to 193
                for (int p = 0; p < 6; ++p)
                    dok->SetTekst(ZNTX_ADRES_PIERWSZY + p, kontrahent->GetPoleAdresu(a, pola[p]));
                if (Konfig->AdresDostTekst5) {
                    AnsiString linia;
                    // Each part ends with a semicolon even when empty, so a part keeps its place
                    // in the line. Description 72 follows the last one.
                    for (int p = 0; p < 6; ++p) linia += dok->GetTekst(ZNTX_ADRES_PIERWSZY + p) + ";";
                    Dopisz(dok, ZNTX_ADRES_DOSTAWY, linia + kontrahent->GetOpisy(72), " ");
                }
                break;
            }
            // Outside the loop, so it is written also when no address has the delivery name.
            dok->SetTekst(ZNTX_OPIS_72, kontrahent->GetOpisy(72));
        }
        if (CzyDokumentSprzedazyWWalucieObcej(dok)) {
            AnsiString kraj;
            TDmKLVKontrahent::ZnajdzKontrahentKrajIdDlaKontrId(dok->GetWykazy(), dok->GetKontrId(), kraj);
            dok->SetTekst(ZNTX_KRAJ, kraj);
        }
    }
    // With a separate payer the type follows the payer's record, not the customer's, unless it was
    // already fixed for the currency.
    if (innyPlatnik) {
        auto platnik = std::make_unique<TDmKLVKontrahent>(nullptr, Wykazy);
        platnik->Odczytaj(dok->GetPlatnikId());
        if (!ustalony) typDlaKontrahenta(platnik.get());
        if (!platnik->CzyOsobaZapomniana()) dok->NadpiszDaneKontrahentaDlaWydruku(true, platnik.get());
    }
}
