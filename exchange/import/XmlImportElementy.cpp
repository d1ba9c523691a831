// The header elements of an order, read once in document order and applied
// to the opened order document; the positions and the description texts are
// added where their elements stand.
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TKLVTekstyZamowienia.h"

using namespace klv_import;

namespace {
constexpr int KLV_ZNTX_RODZAJ_REALIZACJI = 8;
constexpr int KLV_ZNTX_PELNA_REALIZACJA = 117;
constexpr int KLV_ZNTX_ID_DOKUMENTU_SKLEPU = 178;
constexpr int KLV_ZNTX_TYP_DOKUMENTU_REALIZUJACEGO = 179;
}  // namespace

// Takes each child of the order once, in the order of the file, into the branch for its trimmed
// name; an unknown name changes nothing and is not logged. A header element that comes twice is
// applied twice, so for a plain field the later valid value stays.
void XmlImport::UstawElementyNaglowka(const TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane) {
    TDmKLVDokument* dok = Dane.Dokument.get();
    for (int i = 0; i < Zamowienie.getCount(); ++i) {
        const TQXmlNode& element = Zamowienie.getNode(i);
        const AnsiString nazwa = Trim(element.getName());
        const AnsiString wartosc = Trim(element.getValue());
        if (nazwa == "dok_id") {
            // The id is kept twice: as a number in Param1 and as the trimmed text, so "007" keeps
            // its zeros only in the text.
            dok->SetParam1(Calkowita(wartosc, 0));
            dok->SetTekst(KLV_ZNTX_ID_DOKUMENTU_SKLEPU, wartosc);
        } else if (nazwa == "numer_dokumentu") {
            // An empty number must leave before the lines below, or the document would get a blank
            // number with its automatic numbering switched off.
            if (wartosc.empty()) continue;
            dok->SetNrDok(wartosc);
            dok->SetNrDokUzytkownika(wartosc);
            dok->NadajNumer = false;
        } else if (nazwa == "nr_sklepu" || nazwa == "nr_seryjny_sklepu") {
        } else if (nazwa == "data_zamowienia") {
            dok->SetData(SkIntKLVKonfig::TekstNaDate(wartosc));
        } else if (nazwa == "data_realizacji_zamowienia") {
            dok->SetDataDod(SkIntKLVKonfig::TekstNaDate(wartosc));
        } else if (nazwa == "wymagac_pelnej_realizacji") {
            // Only "Y" writes the text; "N" or an empty value leaves whatever the opened document
            // already holds.
            if (wartosc == "Y") dok->SetTekst(KLV_ZNTX_PELNA_REALIZACJA, "1");
        } else if (nazwa == "rezerwacja_stanu_towarow") {
            // Both the setting with value 2 and the file's "Y" are needed; the flag is never
            // cleared here.
            if (Konfig->RezerwacjaStanuZamOdb == 2 && wartosc == "Y") dok->SetZamOdbBlokujeStany(true);
        } else if (nazwa == "auto_realizacja") {
            if (wartosc == "Y") dok->SetTekst(KLV_ZNTX_REALIZUJ_AUTOMATYCZNIE, "1");
        } else if (nazwa == "uzytkownik_id") {
            const int uzId = Calkowita(wartosc);
            if (uzId >= 1) dok->SetUzId(uzId);
        } else if (nazwa == "poziom_cen") {
            const int poziom = Calkowita(wartosc);
            // Levels 1 to 4 are accepted. A 5 is only logged, and the document keeps the level it
            // had.
            if (poziom >= 1 && poziom <= 4) dok->SetPoziomCen(poziom);
            else Loguj(Ansi("Błędny poziom Cen w dokumencie: ") + NazwaDoLogu(wartosc), plInfo);
        } else if (nazwa == "rabat_procentowy") {
            // LiczbaZPliku throws on NaN, an infinity or a number beyond its limit. Nothing here
            // catches that, so a bad discount ends the whole loop and the later elements are not
            // applied.
            dok->SetRabatProcentowy(static_cast<double>(LiczbaZPliku(nazwa, wartosc)));
        } else if (nazwa == "kwota_netto" || nazwa == "kwota_vat" || nazwa == "kwota_brutto") {
            // The totals are summed from the positions.
        } else if (nazwa == "kwota_do_zaplaty") {
            dok->SetDoZaplaty(static_cast<double>(LiczbaZPliku(nazwa, wartosc)));
        } else if (nazwa == "platnosc_id") {
            UstawFormePlatnosci(wartosc, Dane);
        } else if (nazwa == "termin_platnosci" || nazwa == "platnosc_w_dniach") {
            UstawTerminPlatnosci(element.getValue(), Dane);
        } else if (nazwa == "czy_rozliczone") {
            if (wartosc == "Y") dok->SetTekst(KLV_ZNTX_ZAPLACONO_ZA_ZAMOWIENIE, ZakodujZaplaconoZaZamowienie(true));
        } else if (nazwa == "kwota_rozliczenia") {
            // Kept in Dane as long double and not written to the document here.
            Dane.KwotaRozliczenia = LiczbaZPliku(nazwa, wartosc);
        } else if (nazwa == "waluta_id") {
        } else if (nazwa == "dokument_finansowy") {
            if (wartosc.empty()) continue;
            // An unknown kind leaves before the document is touched, so neither the kind nor the
            // executing document type changes.
            if (!SkIntKLVKonfig::CzyRodzajRealizacji(wartosc)) {
                Loguj(Ansi("UWAGA: nie rozpoznana nazwa typu dokumentu finansowego: ") + NazwaDoLogu(wartosc), plInfo);
                continue;
            }
            dok->SetTekst(KLV_ZNTX_RODZAJ_REALIZACJI, wartosc);
            // Kind 8 is passed on through the WystawFakture flag and gets no type text. Every
            // other known kind stores its type number, except when the lookup answers 999.
            if (wartosc == SkIntKLVKonfig::NazwaRodzajuRealizacji(8)) {
                Dane.WystawFakture = true;
            } else {
                const int typ = SkIntKLVKonfig::TypDokDlaNazwyRealizacji(wartosc);
                if (typ != 999) dok->SetTekst(KLV_ZNTX_TYP_DOKUMENTU_REALIZUJACEGO, IntToStr(typ));
            }
        } else if (nazwa == "opis_zamowienia") {
            if (element.getCount() > 0) UstawTekstyZamowienia(element, dok);
        } else if (nazwa == "pozycje_zamowienia") {
            // Positions are added to the document as it stands at this point. A header element
            // placed after them, such as poziom_cen, is set only once they are already in.
            if (element.getCount() == 0)
                Loguj(Ansi("Brak pozycji zamówienia w dokumencie o id: ") + IntToStr(Dane.DokIdIstniejacego), plInfo);
            else DodajPozycjeZamowienia(element, dok, Dane.Receptury);
        }
    }
}

// Finds the payment form in one of two ways, through the configured mapping or as a plain number,
// with -1 meaning none was found. Only a form of 0 or more reaches the document and sets
// FormaUstawiona.
void XmlImport::UstawFormePlatnosci(const AnsiString& Wartosc, DaneImportuZamowienia& Dane) {
    TDmKLVDokument* dok = Dane.Dokument.get();
    int forma = -1;
    // Reset before the lookup, so an unmatched id, or an import without mapping, ends with -1 and
    // not with the parameter of an earlier platnosc_id.
    Dane.ParametrZMapowania = -1;
    if (Konfig->MapowanieFormPlatnosci) {
        if (const TSkIntFormaPlatnosci* wpis = Konfig->ZnajdzFormePlatnosci(Wartosc)) {
            forma = wpis->FormaPlatnosciId;
            Dane.ParametrZMapowania = wpis->FormaPlatnosciTillroId;
            Dane.NazwaZMapowania = wpis->Nazwa;
        } else {
            Loguj(Ansi("Błędne id płatności: ") + NazwaDoLogu(Wartosc) +
                      Ansi(". Forma płatności o takiej nazwie nie została zdefiniowana w konfiguracji Feldgate."),
                  plWarning);
        }
    } else {
        forma = Calkowita(Wartosc);
        // Without mapping the value is the form itself, valid from 0 to MaxFormaPlat inclusive.
        // With PlatnosciZam on, a bad value is dropped without a log line.
        if (forma < 0 || forma > MaxFormaPlat) {
            forma = -1;
            if (!Konfig->PlatnosciZam) Loguj(Ansi("Błędne id płatności: ") + NazwaDoLogu(Wartosc), plInfo);
        }
    }
    // A mapping entry with a negative form also leaves here, but its parameter and name stay in
    // Dane although the document is unchanged.
    if (forma < 0) return;
    dok->SetFormaPlatnosci(forma);
    Dane.FormaUstawiona = true;
    bool flaga1 = false, flaga2 = false;
    int liczba1 = -1, liczba2 = -1;
    // One text holds four parts shared with UstawTerminPlatnosci: flaga1 and liczba2 belong to the
    // payment form, flaga2 and liczba1 to the term. Each method decodes the text and puts the
    // other's parts back unchanged, so the two elements may come in either order. With a term of
    // 14 already stored and a mapped parameter of 7, the text is written with liczba1 14 and
    // liczba2 7.
    DekodujPlatnosciFeldgate(dok->GetTekst(KLV_ZNTX_PLATNOSCI_FELDGATE), flaga1, flaga2, liczba1, liczba2);
    if (flaga1 != Konfig->PlatnosciZam || liczba2 != Dane.ParametrZMapowania)
        dok->SetTekst(KLV_ZNTX_PLATNOSCI_FELDGATE,
                      ZakodujPlatnosciFeldgate(Konfig->PlatnosciZam, flaga2, liczba1, Dane.ParametrZMapowania));
}

void XmlImport::UstawTerminPlatnosci(const AnsiString& Wartosc, DaneImportuZamowienia& Dane) {
    const int dni = Calkowita(Wartosc);
    // A negative term is ignored and the stored one stays; 0 days is a valid term and is written.
    if (dni < 0) return;
    TDmKLVDokument* dok = Dane.Dokument.get();
    bool flaga1 = false, flaga2 = false;
    int liczba1 = -1, liczba2 = -1;
    DekodujPlatnosciFeldgate(dok->GetTekst(KLV_ZNTX_PLATNOSCI_FELDGATE), flaga1, flaga2, liczba1, liczba2);
    // Written only when the flag or the day count differs. The form's flaga1 and liczba2 go back
    // as decoded; replacing them with defaults would lose the form set by an earlier platnosc_id.
    if (flaga2 != Konfig->PlatnosciZam || liczba1 != dni)
        dok->SetTekst(KLV_ZNTX_PLATNOSCI_FELDGATE,
                      ZakodujPlatnosciFeldgate(flaga1, Konfig->PlatnosciZam, dni, liczba2));
}
