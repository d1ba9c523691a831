// Order header validation: required elements, ids checked against the
// caches, the goods buffer and the database, the order's shop. Nothing is
// written; the findings go into the order element for the reject file.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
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
        Pozostale += Ansi(" Błędny format daty: ") + Nazwa + " (wymagany format YYYY-MM-DD, w pliku data: " + tekst +
                     ")";
    }
}

}  // namespace

bool XmlImport::SprawdzNaglowek(TQXmlNode& Zamowienie) {
    AnsiString braki, brakiPozycji, pozostale;
    const auto jest = [&](const char* nazwa) { return CzyNiepustyZnacznik(Zamowienie, nazwa); };
    const auto wartosc = [&](const char* nazwa) { return WartoscZnacznika(Zamowienie, nazwa); };

    // 1. The shop's document id. An id of 0 can never be found again by a
    // later file, so such an order would be created anew on every read: it
    // is refused like a negative one.
    int dokId = -1;
    if (!jest("dok_id")) {
        braki += "dok_id ";
    } else {
        dokId = Calkowita(wartosc("dok_id"));
        if (dokId < 1) pozostale += Ansi(" Błędne id dokumentu: ") + wartosc("dok_id");
    }
    // 2.
    if (!jest("numer_dokumentu")) braki += "numer_dokumentu ";
    // 3. The shop.
    {
        int sklepId = -1;
        AnsiString nrSeryjny, nrSklepu;
        if (jest("nr_seryjny_sklepu")) {
            nrSeryjny = wartosc("nr_seryjny_sklepu");
            sklepId = SklepPoNrSeryjnym(nrSeryjny);
        }
        if (sklepId < 0 && jest("nr_sklepu")) {
            nrSklepu = wartosc("nr_sklepu");
            sklepId = SklepPoNrSklepu(Calkowita(nrSklepu));
        }
        if (!jest("nr_seryjny_sklepu") && !jest("nr_sklepu"))
            braki += "nr_seryjny_sklepu ";
        else if (sklepId < 0)
            pozostale += Ansi(" Dokument odrzucony - ponieważ nie udało się ustalić sklepu po nr seryjnym (") +
                         nrSeryjny + ") oraz nr sklepu (" + nrSklepu + ").";
    }
    // 4, 5.
    SprawdzDate(Zamowienie, "data_zamowienia", braki, pozostale);
    SprawdzDate(Zamowienie, "data_realizacji_zamowienia", braki, pozostale);
    // 6.
    if (!jest("magazyn_id")) {
        braki += "magazyn_id ";
    } else {
        const int magId = Calkowita(wartosc("magazyn_id"));
        if (magId < 0 || !CzyMagazyn(magId)) pozostale += Ansi(" Błędne id magazynu: ") + wartosc("magazyn_id");
    }
    // 7.
    if (jest("uzytkownik_id")) {
        const int uzId = Calkowita(wartosc("uzytkownik_id"));
        if (uzId < 0 || !CzyUzytkownik(uzId)) pozostale += Ansi(" Błędne id użytkownika: ") + wartosc("uzytkownik_id");
    }
    // 8.
    if (!jest("poziom_cen")) {
        braki += "poziom_cen ";
    } else {
        const int poziom = Calkowita(wartosc("poziom_cen"));
        if (poziom < 1 || poziom > 4) pozostale += Ansi(" Błędny poziom Cen: ") + wartosc("poziom_cen");
    }
    // 9. The payment.
    if (!jest("platnosc_id")) {
        if (!(Konfig->PlatnosciZam && !Konfig->MapowanieFormPlatnosci)) braki += "platnosc_id ";
    } else if (Konfig->MapowanieFormPlatnosci) {
        if (!Konfig->ZnajdzFormePlatnosci(wartosc("platnosc_id")))
            pozostale += Ansi(" Błędna nazwa formy płatności (w polu platnosc_id): ") + wartosc("platnosc_id") +
                         Ansi(". W konfiguracji nie zdefiniowano takiej formy płatności. ");
    } else {
        const int forma = Calkowita(wartosc("platnosc_id"));
        if (forma > MaxFormaPlat || (forma < 0 && !Konfig->PlatnosciZam))
            pozostale += Ansi(" Błędne id form płatności: ") + wartosc("platnosc_id");
    }
    // 10.
    if (!jest("dokument_finansowy"))
        braki += "dokument_finansowy ";
    else if (!SkIntKLVKonfig::CzyRodzajRealizacji(wartosc("dokument_finansowy")))
        pozostale += Ansi(" Błedny rodzaj dokumentu finansowego: ") + wartosc("dokument_finansowy");
    // 11. The customer.
    if (!jest("czy_nowy_kontrahent")) {
        braki += "czy_nowy_kontrahent ";
    } else if (wartosc("czy_nowy_kontrahent") != Konfig->TekstTak && wartosc("czy_nowy_kontrahent") != Konfig->TekstNZ) {
        const TQXmlNode* nowy = Zamowienie.getNodePtr("nowy_kontrahent");
        if (jest("kontrahent_id")) {
            const int kontrId = Calkowita(wartosc("kontrahent_id"));
            if (kontrId < 0 || !CzyKontrahent(kontrId))
                pozostale += Ansi(" Brak kontrahenta o id: ") + wartosc("kontrahent_id");
        } else if (nowy && (CzyNiepustyZnacznik(*nowy, "kod") || CzyNiepustyZnacznik(*nowy, "nip") ||
                            CzyNiepustyZnacznik(*nowy, "email"))) {
            if (ZnajdzKontrahenta(nowy, false) < 0)
                pozostale += Ansi(" Brak kontrahenta o ExtId: ") + WartoscZnacznika(*nowy, "kod") + ", NIP: " +
                             WartoscZnacznika(*nowy, "nip") + ", email: " + WartoscZnacznika(*nowy, "email");
        } else {
            pozostale += Ansi(" Brak <kontrahent_id>, <kod>, <nip>, <email> gdy znacznik nowego kontrahenta "
                              "ustawiony na nie. ");
        }
    }
    // 12. The positions.
    const TQXmlNode* pozycje = Zamowienie.getNodePtr("pozycje_zamowienia");
    if (!pozycje) {
        braki += "pozycje_zamowienia ";
    } else if (pozycje->getCount() == 0) {
        brakiPozycji += "pozycja_zamowienia ";
    } else {
        for (int i = 0; i < pozycje->getCount(); ++i) {
            const TQXmlNode& pozycja = pozycje->getNode(i);
            if (CzyNiepustyZnacznik(pozycja, "towar_id")) {
                const int towId = Calkowita(WartoscZnacznika(pozycja, "towar_id"));
                if (towId < 0 || !CzyTowarWBuforze(towId))
                    pozostale += Ansi(" Brak towaru o id: ") + WartoscZnacznika(pozycja, "towar_id");
            } else if (CzyNiepustyZnacznik(pozycja, "kod")) {
                if (ZnajdzTowarPoKodzie(WartoscZnacznika(pozycja, "kod")) < 1)
                    pozostale += Ansi(" Brak towaru o kodzie głównym: ") + WartoscZnacznika(pozycja, "kod");
            } else {
                brakiPozycji += "towar_id lub kod";
            }
            if (!CzyNiepustyZnacznik(pozycja, "ilosc")) brakiPozycji += "ilosc ";
            if (!CzyNiepustyZnacznik(pozycja, "cena_po_rabacie") && !CzyNiepustyZnacznik(pozycja, "wartosc_brutto"))
                brakiPozycji += "(cena_po_rabacie lub wartosc_brutto) ";
        }
    }

    if (braki.empty() && brakiPozycji.empty() && pozostale.empty()) return true;
    if (dokId >= 0)
        Loguj(Ansi("UWAGA: Dokument o id ") + IntToStr(dokId) + Ansi("zostaje odrzucony. Powody odrzucenia poniżej:"),
              plSevere);
    const auto dodaj = [&](const char* nazwa, const AnsiString& linia, const AnsiString& tekst, int poziom) {
        Loguj(linia, poziom);
        Zamowienie.addNode(TQXmlNode(nazwa, tekst));
    };
    if (!braki.empty()) {
        const AnsiString linia = Ansi("UWAGA: Brakujące wymagane tagi w dokumencie zamówienia: ") + braki;
        dodaj("braki_dokument", linia, linia, plSevere);
    }
    if (!brakiPozycji.empty()) {
        const AnsiString linia = Ansi("UWAGA: Brakujące wymagane tagi w pozycjach dokumentu zamówienia: ") + brakiPozycji;
        dodaj("braki_pozycje", linia, linia, plSevere);
    }
    if (!pozostale.empty()) dodaj("braki_pozostale", pozostale, pozostale, plInfo);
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

int PierwszySklep(TDmKLVWDWykazy* Wykazy, const AnsiString& Warunek) {
    TKMQuery q(nullptr);
    Wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select top 1 S.SklepId from Sklep S join Kontrahent K on K.KontrId = S.SklepId where " +
                        Warunek + " and K.Aktywny <> 0");
    q.Open();
    return q.GetEof() ? -1 : q.FieldByName("SklepId")->GetAsInteger();
}

}  // namespace

int XmlImport::SklepPoNrSeryjnym(const AnsiString& NrSeryjny) {
    return PierwszySklep(Wykazy, "S.NrSeryjny = " + TxTools(NrSeryjny).ToDBField(-1));
}

int XmlImport::SklepPoNrSklepu(int NrSklepu) {
    if (NrSklepu < 0) return -1;
    return PierwszySklep(Wykazy, "S.NrSklepu = " + IntToStr(NrSklepu));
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
            if (!k->NIP.empty() && rowne(k->NIP, cyfry)) return id;
    }
    if (!email.empty()) {
        for (const auto& [id, k] : Kontrahenci)
            if (!k->EMail.empty() && rowne(k->EMail, email)) return id;
    }
    if (!nazwa.empty() && !miejscowosc.empty()) {
        for (const auto& [id, k] : Kontrahenci)
            if (!k->Nazwa.empty() && !k->Miasto.empty() && rowne(k->Nazwa, nazwa) && rowne(k->Miasto, miejscowosc))
                return id;
    }
    return -1;
}
