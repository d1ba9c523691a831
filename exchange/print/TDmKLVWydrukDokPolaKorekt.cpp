// The document-level keywords of a document's reasons, of the customer and
// payer data a correction changes, of the receipt and the document's texts,
// and of flights, receipt numbers, production, interest and the discount:
// tried after the people, account and payment keywords. A missing text or
// record prints nothing and the keyword still counts as handled; only the
// two "ZobowNaleznNaWydruku" entries are not recognised at all on other
// document kinds.
#include "exchange/print/detail/TKLVSlowaTekstu_p.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TKLVNazwyDokumentu.h"
#include "outside/business/TKLVRabatKontrahenta.h"

namespace {

using K = TKLVKontekstSlowa;
using M = TDmKLVWydrukDok;

constexpr int ZntxUwagiPowod = 17;
constexpr int ZntxPowod2 = 18;
constexpr int ZntxZamrozenia = 19;
constexpr int ZntxDotyczyDok = 28;
constexpr int ZntxNrParagonu = 29;
constexpr int ZntxZamowienieOdbiorcy = 30;
constexpr int ZntxOsoba = 32;
constexpr int ZntxNazwaOdbiorcy = 88;
constexpr int ZntxAdresOdbiorcy = 92;
constexpr int ZntxNIPOdbiorcy = 93;
constexpr int ZntxPowodKorekty = 144;
constexpr int ZntxNazwaPlatnika = 157;
constexpr int ZntxAdresPlatnika = 161;
constexpr int ZntxNIPPlatnika = 162;

void DodajSlowo(std::vector<TKLVSlowo>& ASlowa, const AnsiString& ANazwa, TKLVObslugaSlowa AObsluga, int AArg = 0,
                bool (*AWarunek)(const M&) = nullptr) {
    TKLVSlowo s;
    s.Nazwa = ANazwa;
    s.Obsluga = AObsluga;
    s.Arg = AArg;
    s.Warunek = AWarunek;
    ASlowa.push_back(s);
}

AnsiString Tekst(K& k, int AZnaczenie) { return k.Dok() != nullptr ? k.Dok()->GetTekst(AZnaczenie) : AnsiString(); }

void PoleTekstu(K& k) { k.Dopisz(Tekst(k, k.Slowo.Arg)); }

// A person's name stands in for its data when their printing is not
// allowed; an empty name stays empty.
AnsiString NazwaOsoby(const AnsiString& ANazwa, bool APokaz) {
    return APokaz || ANazwa.empty() ? ANazwa : Ansi("<osoba fizyczna>");
}

// Arg 0 name, 1 address, 2 tax number of a stored customer record.
void PoleKontrahentaKorygowanego(K& k, const TDmKLVKontrahent* AKontrahent, bool APokaz) {
    if (AKontrahent == nullptr) return;
    switch (k.Slowo.Arg) {
        case 0: return k.Dopisz(NazwaOsoby(AKontrahent->GetNazwa(), APokaz));
        case 1: return APokaz ? k.Dopisz(AKontrahent->GetAdres()) : void();
        default: return APokaz ? k.Dopisz(AKontrahent->GetNIP()) : void();
    }
}

// Which of liabilities and receivables a settling printout names.
AnsiString ZobowiazaniaNaleznosci(int AParametr) {
    if (AParametr == 1) return Ansi("należności");
    if (AParametr == 2) return Ansi("zobowiązania i należności");
    return AnsiString();
}

bool RodzajDok(const M& AModul, std::initializer_list<int> ATypy) {
    if (AModul.FDokument == nullptr) return false;
    const int typ = AModul.FDokument->GetTypDok();
    for (int t : ATypy)
        if (t == typ) return true;
    return false;
}

// A decimal number with at most ADziesietne decimals and no trailing zeros.
AnsiString Liczba(long double AWartosc, int ADziesietne) { return TxfTools(AWartosc).ToString(0, ADziesietne); }

void PoleTekstuModulu(K& k, AnsiString M::*ATekst) { k.Dopisz(k.Modul.*ATekst); }

}  // namespace

void DodajSlowaKorektIParagonow(std::vector<TKLVSlowo>& s) {
    DodajSlowo(s, "Osoba", PoleTekstu, ZntxOsoba);
    DodajSlowo(s, "Powod1", [](K& k) {
        if (k.Dok() == nullptr) return;
        const AnsiString powod = Tekst(k, ZntxUwagiPowod);
        if (!RodzajDok(k.Modul, {32, 39, 4, 26})) return k.Dopisz(powod);
        const AnsiString korekta = Tekst(k, ZntxPowodKorekty);
        k.Dopisz(!korekta.empty() && !powod.empty() ? korekta + ", " + powod : korekta + powod);
    });
    DodajSlowo(s, "Powod2", PoleTekstu, ZntxPowod2);
    DodajSlowo(
        s, "ZobowNaleznNaWydruku", [](K& k) { k.Dopisz(ZobowiazaniaNaleznosci(k.Modul.FParam396)); }, 0,
        [](const M& m) { return RodzajDok(m, {33}); });
    DodajSlowo(
        s, "ZobowNaleznNaWydruku", [](K& k) { k.Dopisz(ZobowiazaniaNaleznosci(k.Modul.FParam397)); }, 0,
        [](const M& m) {
            return RodzajDok(m, {5, 49});
        });

    // Corrections of the customer's data: as stored on the corrected
    // document (PrKor) and as this document holds them (PKor).
    DodajSlowo(s, "KorPowod", [](K& k) { k.Dopisz("Korekta danych odbiorcy:"); });
    const char* const pola[] = {"Nazwa", "Adres", "NIP"};
    for (int i = 0; i < 3; ++i)
        DodajSlowo(
            s, AnsiString("PrKor") + pola[i],
            [](K& k) {
                PoleKontrahentaKorygowanego(k, k.Modul.FKontrahentKorygowany, k.Modul.FPokazKontrahentaKorygowanego);
            },
            i);
    const int tekstyOdbiorcy[] = {ZntxNazwaOdbiorcy, ZntxAdresOdbiorcy, ZntxNIPOdbiorcy};
    for (int i = 0; i < 3; ++i)
        DodajSlowo(
            s, AnsiString("PKor") + pola[i],
            [](K& k) {
                const AnsiString tekst = Tekst(k, k.Slowo.Arg);
                if (k.Slowo.Arg == ZntxNazwaOdbiorcy) return k.Dopisz(NazwaOsoby(tekst, k.Modul.FPokazKontrahenta));
                if (k.Modul.FPokazKontrahenta) k.Dopisz(tekst);
            },
            tekstyOdbiorcy[i]);
    DodajSlowo(s, "KorPlatnikPowod", [](K& k) { k.Dopisz(Ansi("Korekta danych płatnika:")); });
    for (int i = 0; i < 3; ++i)
        DodajSlowo(
            s, AnsiString("PrKorPlatnik") + pola[i],
            [](K& k) {
                PoleKontrahentaKorygowanego(k, k.Modul.FPlatnikKorygowany, k.Modul.FPokazPlatnikaKorygowanego);
            },
            i);
    // Without payer data of its own the document's payer is its customer.
    for (int i = 0; i < 3; ++i)
        DodajSlowo(
            s, AnsiString("PKorPlatnik") + pola[i],
            [](K& k) {
                static const int platnika[] = {ZntxNazwaPlatnika, ZntxAdresPlatnika, ZntxNIPPlatnika};
                static const int odbiorcy[] = {ZntxNazwaOdbiorcy, ZntxAdresOdbiorcy, ZntxNIPOdbiorcy};
                const int i = k.Slowo.Arg;
                const bool pokaz = k.Modul.FPokazPlatnika;
                if (i == 0) {
                    // The permission is judged by the payer's own name text.
                    if (!pokaz && !Tekst(k, ZntxNazwaPlatnika).empty()) return k.Dopisz(Ansi("<osoba fizyczna>"));
                } else if (!pokaz) {
                    return;
                }
                k.Dopisz(Tekst(k, k.Modul.FMaDanePlatnika ? platnika[i] : odbiorcy[i]));
            },
            i);

    // The receipt and the document's texts.
    DodajSlowo(s, "NrParagonu", PoleTekstu, ZntxNrParagonu);
    DodajSlowo(s, "NrUnikatowyKasy", [](K& k) { PoleTekstuModulu(k, &M::FNrUnikatowe); });
    DodajSlowo(s, "InterpretacjaParagonu", [](K& k) {
        if (k.Dok() != nullptr) k.Dopisz(NazwaInterpretacjiZwrotu(k.Dok()->GetInterpretacjaZwrotu(), false));
    });
    DodajSlowo(s, "ZamOdb", PoleTekstu, ZntxZamowienieOdbiorcy);
    DodajSlowo(s, "Zamrozenia", PoleTekstu, ZntxZamrozenia);
    DodajSlowo(s, "DotyczyDok", PoleTekstu, ZntxDotyczyDok);
}

void DodajSlowaLotowIProdukcji(std::vector<TKLVSlowo>& s) {
    DodajSlowo(s, "Lotnisko", [](K& k) { PoleTekstuModulu(k, &M::FLotnisko); });
    DodajSlowo(s, "NrLotu", [](K& k) { PoleTekstuModulu(k, &M::FNrLotu); });
    DodajSlowo(s, "NrKartyPokladowej", [](K& k) { PoleTekstuModulu(k, &M::FNrKartyPokladowej); });
    DodajSlowo(s, "NumerSystemowy", [](K& k) { PoleTekstuModulu(k, &M::FNrParagonu); });
    DodajSlowo(s, "NrFiskPar", [](K& k) { PoleTekstuModulu(k, &M::FNrParagonuFiskalnego); });
    DodajSlowo(s, "NrParagonowZDatami", [](K& k) { PoleTekstuModulu(k, &M::FNrParagonowZDatami); });
    DodajSlowo(s, "NrKartyKlienta", [](K& k) { PoleTekstuModulu(k, &M::FTekstNrKarty); });
    DodajSlowo(s, "KrajTransakcji", PoleTekstu, 111);
    DodajSlowo(s, "NazwaKrajuTransakcji", [](K& k) { PoleTekstuModulu(k, &M::FNazwaKrajuTransakcji); });

    DodajSlowo(s, "WydajnoscPrzypiekowa", [](K& k) { k.Dopisz(Liczba(k.Modul.FProcentGlownegoSkladnika, 2)); });
    DodajSlowo(s, "IloscGlSklKalkulacji", [](K& k) { k.Dopisz(Liczba(k.Modul.FIloscGlownegoSkladnika, 3)); });
    DodajSlowo(s, "GramaturaProduktu", [](K& k) { k.Dopisz(Liczba(k.Modul.FGramatura, 3)); });
    DodajSlowo(s, "FaktZblizTermPlatn", [](K& k) { PoleTekstuModulu(k, &M::FZaleglePlatnosci); });
    DodajSlowo(s, "NrFakturOryginalnych", PoleTekstu, 155);
    DodajSlowo(s, "StatusPlanuProdukcji", [](K& k) {
        if (k.Dok() != nullptr) k.Dopisz(NazwaStatusuPlanuProdukcji(k.Dok()->GetStatusPlanuProdukcji()));
    });
    DodajSlowo(s, "NazwaOdsetek", [](K& k) { PoleTekstuModulu(k, &M::FNazwaOdsetek); });
    DodajSlowo(s, "KomentarzOdsetek", [](K& k) { PoleTekstuModulu(k, &M::FKomentarzOdsetek); });
    DodajSlowo(s, "RbProc", [](K& k) {
        if (k.Dok() == nullptr) return;
        // The document keeps its discount as a fraction, the modifier in
        // per cent.
        TKLVRabatKontrahenta rabat(true, false);
        rabat.SetWartosc(static_cast<double>(k.Dok()->GetRabatProcentowy() * 100));
        k.Dopisz(rabat.GetTekstEdytowany());
    });
}
