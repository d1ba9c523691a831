// Order header validation: required elements, ids checked against the
// caches, the goods buffer and the database, the order's shop. Nothing is
// written; the findings go into the order element for the reject file.
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMParam.h"
#include "library/data/TMParams.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

using namespace klv_import;

bool XmlImport::CzyNiepustyZnacznik(const TQXmlNode& Wezel, const AnsiString& Nazwa) {
    const TQXmlNode* dziecko = Wezel.getNodePtr(Nazwa);
    return dziecko && !dziecko->getValue().empty();
}

AnsiString XmlImport::WartoscZnacznika(const TQXmlNode& Wezel, const AnsiString& Nazwa) {
    return Wezel.getNodeValue(Nazwa);
}

namespace {

// " Błędny format daty: <element> (wymagany format YYYY-MM-DD, w pliku data: <text>)" when the text is no date.
void SprawdzDate(const TQXmlNode& Zamowienie, const char* Nazwa, AnsiString& Braki, AnsiString& Pozostale) {
    if (!XmlImport::CzyNiepustyZnacznik(Zamowienie, Nazwa)) {
        Braki += AnsiString(Nazwa) + " ";
        return;
    }
    const AnsiString tekst = XmlImport::WartoscZnacznika(Zamowienie, Nazwa);
    try {
        SkIntKLVKonfig::TekstNaDate(tekst);
    } catch (const Exception&) {
        Pozostale +=
            Ansi(" Błędny format daty: ") + Nazwa + " (wymagany format YYYY-MM-DD, w pliku data: " + tekst + ")";
    }
}

}  // namespace

// What the header check finds: the required elements missing from the
// order and from its positions, and the other faults, each as the reject
// file states them.
struct XmlImport::TUwagiNaglowka {
    explicit TUwagiNaglowka(const TQXmlNode& AZamowienie) : Zamowienie(AZamowienie) {}
    const TQXmlNode& Zamowienie;
    AnsiString Braki, BrakiPozycji, Pozostale;
    int DokId = -1;

    bool Jest(const char* Nazwa) const { return CzyNiepustyZnacznik(Zamowienie, Nazwa); }
    AnsiString Wartosc(const char* Nazwa) const { return WartoscZnacznika(Zamowienie, Nazwa); }
    // A required element: true when present, else noted as missing.
    bool Wymagany(const char* Nazwa) {
        if (Jest(Nazwa)) return true;
        Braki += AnsiString(Nazwa) + " ";
        return false;
    }
    bool Puste() const { return Braki.empty() && BrakiPozycji.empty() && Pozostale.empty(); }
};

// An id of 0 can never be found again by a later file, so such an order
// would be created anew on every read: it is refused like a negative one.
void XmlImport::SprawdzIdDokumentu(TUwagiNaglowka& U) {
    if (U.Wymagany("dok_id")) {
        U.DokId = Calkowita(U.Wartosc("dok_id"));
        if (U.DokId < 1) U.Pozostale += Ansi(" Błędne id dokumentu: ") + U.Wartosc("dok_id");
    }
    U.Wymagany("numer_dokumentu");
}

void XmlImport::SprawdzSklepZamowienia(TUwagiNaglowka& U) {
    int sklepId = -1;
    AnsiString nrSeryjny, nrSklepu;
    if (U.Jest("nr_seryjny_sklepu")) {
        nrSeryjny = U.Wartosc("nr_seryjny_sklepu");
        sklepId = SklepPoNrSeryjnym(nrSeryjny);
    }
    if (sklepId < 0 && U.Jest("nr_sklepu")) {
        nrSklepu = U.Wartosc("nr_sklepu");
        sklepId = SklepPoNrSklepu(Calkowita(nrSklepu));
    }
    if (!U.Jest("nr_seryjny_sklepu") && !U.Jest("nr_sklepu")) U.Braki += "nr_seryjny_sklepu ";
    else if (sklepId < 0)
        U.Pozostale += Ansi(" Dokument odrzucony - ponieważ nie udało się ustalić sklepu po nr seryjnym (") +
                       nrSeryjny + ") oraz nr sklepu (" + nrSklepu + ").";
}

void XmlImport::SprawdzMagazynUzytkownikaICeny(TUwagiNaglowka& U) {
    if (U.Wymagany("magazyn_id")) {
        const int magId = Calkowita(U.Wartosc("magazyn_id"));
        if (magId < 0 || !CzyMagazyn(magId)) U.Pozostale += Ansi(" Błędne id magazynu: ") + U.Wartosc("magazyn_id");
    }
    if (U.Jest("uzytkownik_id")) {
        const int uzId = Calkowita(U.Wartosc("uzytkownik_id"));
        if (uzId < 0 || !CzyUzytkownik(uzId))
            U.Pozostale += Ansi(" Błędne id użytkownika: ") + U.Wartosc("uzytkownik_id");
    }
    if (U.Wymagany("poziom_cen")) {
        const int poziom = Calkowita(U.Wartosc("poziom_cen"));
        if (poziom < 1 || poziom > 4) U.Pozostale += Ansi(" Błędny poziom Cen: ") + U.Wartosc("poziom_cen");
    }
}

// The payment form, by name when the configuration maps names, else by id;
// and the financial document the order is realised by.
void XmlImport::SprawdzPlatnoscZamowienia(TUwagiNaglowka& U) {
    if (!U.Jest("platnosc_id")) {
        if (!(Konfig->PlatnosciZam && !Konfig->MapowanieFormPlatnosci)) U.Braki += "platnosc_id ";
    } else if (Konfig->MapowanieFormPlatnosci) {
        if (!Konfig->ZnajdzFormePlatnosci(U.Wartosc("platnosc_id")))
            U.Pozostale += Ansi(" Błędna nazwa formy płatności (w polu platnosc_id): ") + U.Wartosc("platnosc_id") +
                           Ansi(". W konfiguracji nie zdefiniowano takiej formy płatności. ");
    } else {
        const int forma = Calkowita(U.Wartosc("platnosc_id"));
        if (forma > MaxFormaPlat || (forma < 0 && !Konfig->PlatnosciZam))
            U.Pozostale += Ansi(" Błędne id form płatności: ") + U.Wartosc("platnosc_id");
    }
    if (U.Wymagany("dokument_finansowy") && !SkIntKLVKonfig::CzyRodzajRealizacji(U.Wartosc("dokument_finansowy")))
        U.Pozostale += Ansi(" Błedny rodzaj dokumentu finansowego: ") + U.Wartosc("dokument_finansowy");
}

// An order for a known customer names it by id, or by code, NIP or e-mail.
void XmlImport::SprawdzKontrahentaZamowienia(TUwagiNaglowka& U) {
    if (!U.Wymagany("czy_nowy_kontrahent")) return;
    const AnsiString czyNowy = U.Wartosc("czy_nowy_kontrahent");
    if (czyNowy == Konfig->TekstTak || czyNowy == Konfig->TekstNZ) return;
    const TQXmlNode* nowy = U.Zamowienie.getNodePtr("nowy_kontrahent");
    if (U.Jest("kontrahent_id")) {
        const int kontrId = Calkowita(U.Wartosc("kontrahent_id"));
        if (kontrId < 0 || !CzyKontrahent(kontrId))
            U.Pozostale += Ansi(" Brak kontrahenta o id: ") + U.Wartosc("kontrahent_id");
    } else if (nowy && (CzyNiepustyZnacznik(*nowy, "kod") || CzyNiepustyZnacznik(*nowy, "nip") ||
                        CzyNiepustyZnacznik(*nowy, "email"))) {
        if (ZnajdzKontrahenta(nowy, false) < 0)
            U.Pozostale += Ansi(" Brak kontrahenta o ExtId: ") + WartoscZnacznika(*nowy, "kod") +
                           ", NIP: " + WartoscZnacznika(*nowy, "nip") + ", email: " + WartoscZnacznika(*nowy, "email");
    } else {
        U.Pozostale += Ansi(
            " Brak <kontrahent_id>, <kod>, <nip>, <email> gdy znacznik nowego kontrahenta "
            "ustawiony na nie. ");
    }
}

// Every position names a goods item by id or by main code, with a quantity
// and a price or value.
void XmlImport::SprawdzPozycjeZamowienia(TUwagiNaglowka& U) {
    const TQXmlNode* pozycje = U.Zamowienie.getNodePtr("pozycje_zamowienia");
    if (!pozycje) {
        U.Braki += "pozycje_zamowienia ";
        return;
    }
    if (pozycje->getCount() == 0) {
        U.BrakiPozycji += "pozycja_zamowienia ";
        return;
    }
    for (int i = 0; i < pozycje->getCount(); ++i) {
        const TQXmlNode& pozycja = pozycje->getNode(i);
        if (CzyNiepustyZnacznik(pozycja, "towar_id")) {
            const int towId = Calkowita(WartoscZnacznika(pozycja, "towar_id"));
            if (towId < 0 || !CzyTowarWBuforze(towId))
                U.Pozostale += Ansi(" Brak towaru o id: ") + WartoscZnacznika(pozycja, "towar_id");
        } else if (CzyNiepustyZnacznik(pozycja, "kod")) {
            if (ZnajdzTowarPoKodzie(WartoscZnacznika(pozycja, "kod")) < 1)
                U.Pozostale += Ansi(" Brak towaru o kodzie głównym: ") + WartoscZnacznika(pozycja, "kod");
        } else {
            U.BrakiPozycji += "towar_id lub kod";
        }
        if (!CzyNiepustyZnacznik(pozycja, "ilosc")) U.BrakiPozycji += "ilosc ";
        if (!CzyNiepustyZnacznik(pozycja, "cena_po_rabacie") && !CzyNiepustyZnacznik(pozycja, "wartosc_brutto"))
            U.BrakiPozycji += "(cena_po_rabacie lub wartosc_brutto) ";
    }
}

// The findings go to the log and into the order element for the reject file.
void XmlImport::ZglosUwagiNaglowka(TQXmlNode& Zamowienie, const TUwagiNaglowka& U) {
    if (U.DokId >= 0)
        Loguj(
            Ansi("UWAGA: Dokument o id ") + IntToStr(U.DokId) + Ansi(" zostaje odrzucony. Powody odrzucenia poniżej:"),
            plSevere);
    const auto dodaj = [&](const char* nazwa, const AnsiString& linia, const AnsiString& tekst, int poziom) {
        Loguj(NazwaDoLogu(linia), poziom);  // the shop's values, escaped
        Zamowienie.addNode(TQXmlNode(nazwa, tekst));
    };
    if (!U.Braki.empty()) {
        const AnsiString linia = Ansi("UWAGA: Brakujące wymagane tagi w dokumencie zamówienia: ") + U.Braki;
        dodaj("braki_dokument", linia, linia, plSevere);
    }
    if (!U.BrakiPozycji.empty()) {
        const AnsiString linia =
            Ansi("UWAGA: Brakujące wymagane tagi w pozycjach dokumentu zamówienia: ") + U.BrakiPozycji;
        dodaj("braki_pozycje", linia, linia, plSevere);
    }
    if (!U.Pozostale.empty()) dodaj("braki_pozostale", U.Pozostale, U.Pozostale, plInfo);
}

bool XmlImport::SprawdzNaglowek(TQXmlNode& Zamowienie) {
    TUwagiNaglowka u{Zamowienie};
    SprawdzIdDokumentu(u);
    SprawdzSklepZamowienia(u);
    SprawdzDate(Zamowienie, "data_zamowienia", u.Braki, u.Pozostale);
    SprawdzDate(Zamowienie, "data_realizacji_zamowienia", u.Braki, u.Pozostale);
    SprawdzMagazynUzytkownikaICeny(u);
    SprawdzPlatnoscZamowienia(u);
    SprawdzKontrahentaZamowienia(u);
    SprawdzPozycjeZamowienia(u);
    if (u.Puste()) return true;
    ZglosUwagiNaglowka(Zamowienie, u);
    return false;
}

void XmlImport::BrakiNowegoKontrahenta(const TQXmlNode& Zamowienie, bool ZKodem, AnsiString& Braki) {
    const TQXmlNode* nowy = Zamowienie.getNodePtr("nowy_kontrahent");
    if (!nowy) {
        Braki += "nowy_kontrahent ";
        return;
    }
    const auto jest = [&](const char* nazwa) { return CzyNiepustyZnacznik(*nowy, nazwa); };
    if (!jest("czy_odbiorca")) Braki += "czy_odbiorca ";
    if (!jest("czy_kontakt_staly") && !jest("czy_kontakt_tymczasowy") && !jest("czy_kontakt_umowa"))
        Braki += "(czy_kontakt_staly lub czy_kontakt_tymczasowy lub czy_kontakt_umowa) ";
    if (!jest("nazwa")) Braki += "nazwa ";
    if (!jest("ulica") && !jest("nazwa_ulicy")) Braki += "(ulica lub nazwa_ulicy) ";
    if (!jest("kod_pocztowy")) Braki += "kod_pocztowy ";
    if (!jest("miejscowosc")) Braki += "miejscowosc ";
    if (ZKodem && !jest("kod")) Braki += "kod ";
}

namespace {

// Sets the value of AWarunek over Sklep S: the parameter Wartosc, which
// AUstaw sets (typed by column AKolumna), so the link prepares the statement
// once for all the orders of a session. A condition on a literal has none.
template <typename TUstaw>
void UstawWarunekSklepu(TKMQuery& q, bool ANowe, const char* AKolumna, TUstaw AUstaw) {
    TMParam* wartosc = q.GetParams()->Find("Wartosc");
    if (!wartosc) return;
    if (ANowe) {
        q.SetTypeTable("Sklep");
        wartosc->SetTypeField(AKolumna);
    }
    AUstaw(*wartosc);
}

// The first active shop that AWarunek over Sklep S names; -1 when none.
template <typename TUstaw>
int PierwszySklep(TKMQuery& q, bool ANowe, const char* AKolumna, TUstaw AUstaw) {
    UstawWarunekSklepu(q, ANowe, AKolumna, AUstaw);
    q.Open();
    const TKMQueryCloser zamknij(q);
    return q.GetEof() ? -1 : q.FieldByName("SklepId")->GetAsInteger();
}

AnsiString ZapytanieSklepu(const AnsiString& AWarunek) {
    return "select top 1 S.SklepId from Sklep S join Kontrahent K on K.KontrId = S.SklepId where " + AWarunek +
           " and K.Aktywny <> 0";
}

// One row: the shop as ZapytanieSklepu finds it (SklepId), the first
// earlier copy of the shop order Param1 (DokId) and the last closed day as
// the document module reads it (DataDo), each null when none.
AnsiString ZapytanieSklepuIKopii(const AnsiString& AWarunek) {
    return "select (" + ZapytanieSklepu(AWarunek) + ") as SklepId, (select top 1 D.DokId from Dok D where " +
           WarunekWczesniejszejKopii() + ") as DokId, (" + TDmKLVDokument::ZapytanieKoncaOkresuZamknietego +
           ") as DataDo";
}

// An id of a column that may be null; -1 for null.
int IdLubBrak(const TMField* APole) { return APole->GetIsNull() ? -1 : APole->GetAsInteger(); }

}  // namespace

TKMQuery& XmlImport::ZapytanieZachowane(const AnsiString& ATekst, bool& ANowe) {
    std::unique_ptr<TKMQuery>& q = FZapytaniaZachowane[ATekst];
    ANowe = !q;
    if (ANowe) {
        q = std::make_unique<TKMQuery>(nullptr);
        q->SetForwardOnly(true);
        q->SetBoundedResult(true);
        q->GetSQL()->SetText(ATekst);
    }
    // After a new connection the query is bound to the new link.
    Wykazy->BazaDanych->PowiazQuery(q.get());
    return *q;
}

int XmlImport::SklepPoNrSeryjnym(const AnsiString& NrSeryjny) {
    if (FSklepZamowienia.Znany && FSklepZamowienia.NrSeryjny == NrSeryjny) return FSklepZamowienia.SklepId;
    // The empty text stays a literal: a parameter would not bind it the
    // same on every driver.
    const auto ustaw = [&](TMParam& P) { P.SetAsString(NrSeryjny); };
    if (FExDokIdZamowienia <= 0) {
        // No earlier copy to look for: the order is refused by its id.
        static const AnsiString poNumerze = ZapytanieSklepu("S.NrSeryjny = :Wartosc");
        static const AnsiString pustyNumer = ZapytanieSklepu("S.NrSeryjny = ''");
        bool nowe = false;
        TKMQuery& q = ZapytanieZachowane(NrSeryjny.empty() ? pustyNumer : poNumerze, nowe);
        const int sklepId = PierwszySklep(q, nowe, "NrSeryjny", ustaw);
        FSklepZamowienia = {true, NrSeryjny, sklepId};
        return sklepId;
    }
    // The order's earlier copy and the last closed day come in the same
    // row: the order asks for both before its transaction, and writes
    // nothing of either.
    static const AnsiString poNumerze = ZapytanieSklepuIKopii("S.NrSeryjny = :Wartosc");
    static const AnsiString pustyNumer = ZapytanieSklepuIKopii("S.NrSeryjny = ''");
    bool nowe = false;
    TKMQuery& q = ZapytanieZachowane(NrSeryjny.empty() ? pustyNumer : poNumerze, nowe);
    UstawWarunekSklepu(q, nowe, "NrSeryjny", ustaw);
    TMParam* exDokId = q.ParamByName("Param1");
    if (nowe) {
        exDokId->SetTypeTable("Dok");
        exDokId->SetTypeField("Param1");
    }
    exDokId->SetAsInteger(FExDokIdZamowienia);
    q.Open();
    const TKMQueryCloser zamknij(q);
    const int sklepId = IdLubBrak(q.FieldByName("SklepId"));
    FSklepZamowienia = {true, NrSeryjny, sklepId};
    FWczesniejszaKopia = {true, FExDokIdZamowienia, IdLubBrak(q.FieldByName("DokId"))};
    const TMField* koniec = q.FieldByName("DataDo");
    FKoniecOkresu = {true, koniec->GetIsNull() ? TDateTime(0) : koniec->GetAsDateTime()};
    return sklepId;
}

bool XmlImport::WezWczesniejszaKopie(int ExDokId, int& ADokId) {
    if (!FWczesniejszaKopia.Znana || FWczesniejszaKopia.ExDokId != ExDokId) return false;
    ADokId = FWczesniejszaKopia.DokId;
    FWczesniejszaKopia = TWczesniejszaKopia();
    return true;
}

int XmlImport::SklepPoNrSklepu(int NrSklepu) {
    if (NrSklepu < 0) return -1;
    static const AnsiString poNumerze = ZapytanieSklepu("S.NrSklepu = :Wartosc");
    bool nowe = false;
    TKMQuery& q = ZapytanieZachowane(poNumerze, nowe);
    return PierwszySklep(q, nowe, "NrSklepu", [&](TMParam& P) { P.SetAsInteger(NrSklepu); });
}

int XmlImport::ZnajdzPodobnegoKontrahenta(const TQXmlNode* NowyKontrahent) const {
    if (!NowyKontrahent) return -1;
    const AnsiString nip = NowyKontrahent->getNodeValue("nip");
    const AnsiString email = NowyKontrahent->getNodeValue("email");
    const AnsiString nazwa = NowyKontrahent->getNodeValue("nazwa");
    const AnsiString miejscowosc = NowyKontrahent->getNodeValue("miejscowosc");
    const auto rowne = [](const AnsiString& a, const AnsiString& b) { return TxTools(a).Compare(b, true) == 0; };
    if (!nip.empty()) {
        const AnsiString cyfry = TxTools(nip).DelAnyOtherChar("0123456789");
        for (const auto& [id, k] : Kontrahenci)
            if (!k.NIP.empty() && rowne(k.NIP, cyfry)) return id;
    }
    if (!email.empty()) {
        for (const auto& [id, k] : Kontrahenci)
            if (!k.EMail.empty() && rowne(k.EMail, email)) return id;
    }
    if (!nazwa.empty() && !miejscowosc.empty()) {
        for (const auto& [id, k] : Kontrahenci)
            if (!k.Nazwa.empty() && !k.Miasto.empty() && rowne(k.Nazwa, nazwa) && rowne(k.Miasto, miejscowosc))
                return id;
    }
    return -1;
}
