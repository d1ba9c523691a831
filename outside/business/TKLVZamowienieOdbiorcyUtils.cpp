/*
 * Helps with customers' orders: it lists the text meanings of outside services, stores the
 * settings of the own code, picks the type of the fulfilling document and collects quantities and
 * dates from the orders a document fulfils. The settings pass through a TMConfig section, with one
 * pair of methods working on a configuration in memory and another pair adding the database around
 * it. The remaining methods share no state.
 */
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"

#include "outside/business/TDmKLVKontrahent.h"

#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMConfig.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

constexpr const char* Sekcja = "KodWlasnyFeldgate";

// Raises an exception for a missing hub or connection, so callers can use the result without a
// test.
TKLVBazaDanych* Baza(TDmKLVWDWykazy* AWykazy) {
    if (!AWykazy || !AWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    return AWykazy->BazaDanych;
}

// A missing parameter and a value that is no number both give the default; blanks around the
// number are ignored.
int Liczba(const TMConfig& AKonfiguracja, const char* ANazwa, int ADomyslna) {
    const TMCfgParam* p = AKonfiguracja.FindParam(ANazwa);
    return p ? StrToIntDef(Trim(p->GetValue()), ADomyslna) : ADomyslna;
}

// Adds a parameter without looking for one of the same name, so the configuration should not hold
// these names yet.
void Dodaj(TMConfig& AKonfiguracja, const char* ANazwa, int AWartosc) {
    TMCfgParam* p = AKonfiguracja.GetParams()->Add();
    p->SetName(ANazwa);
    p->SetValue(IntToStr(AWartosc));
}

}  // namespace

const char* const TKLVZamowienieOdbiorcyUtils::SekcjaKoduWlasnegoFeldgate = Sekcja;

// Adds to what the set already holds; a null set is ignored.
void TKLVZamowienieOdbiorcyUtils::SpiszZntxZewnetrznychSerwisow(TBrlSetOfIntegers* ASet) {
    if (!ASet) return;
    ASet->Add(KLV_ZNTX_ID_ZAMOWIENIA_W_SERWISIE_HANDLOWYM);
    ASet->Add(KLV_ZNTX_ID_ZAMOWIENIA_W_SERWISIE_AUKCYJNYM);
}

void TKLVZamowienieOdbiorcyUtils::OdczytajKonfiguracjeKoduWlasnegoFeldgate(TDmKLVWDWykazy* AWykazy, int& AZnaczenie,
                                                                           bool& AWlaczony, int& ADlugosc,
                                                                           int& APrefiks) {
    TMConfig config(nullptr);
    Baza(AWykazy)->WczytajKonfiguracje(&config, Sekcja);
    OdczytajKonfiguracjeKoduWlasnegoFeldgate(config, AZnaczenie, AWlaczony, ADlugosc, APrefiks);
}

void TKLVZamowienieOdbiorcyUtils::OdczytajKonfiguracjeKoduWlasnegoFeldgate(const TMConfig& AKonfiguracja,
                                                                           int& AZnaczenie, bool& AWlaczony,
                                                                           int& ADlugosc, int& APrefiks) {
    // These names must match the ones DodajKonfiguracjeKoduWlasnegoFeldgate writes, otherwise the
    // default is read back. With nothing stored the code is disabled, with length 0 and -1 for
    // meaning and prefix.
    AZnaczenie = Liczba(AKonfiguracja, "Znaczenie", -1);
    AWlaczony = Liczba(AKonfiguracja, "Wlaczony", 0) != 0;
    ADlugosc = Liczba(AKonfiguracja, "Dlugosc", 0);
    APrefiks = Liczba(AKonfiguracja, "Prefiks", -1);
}

void TKLVZamowienieOdbiorcyUtils::ZapiszKonfiguracjeKoduWlasnegoFeldgate(TDmKLVWDWykazy* AWykazy, int AZnaczenie,
                                                                         bool AWlaczony, int ADlugosc, int APrefiks) {
    // Starting from an empty configuration ensures that each setting is added once.
    TMConfig config(nullptr);
    DodajKonfiguracjeKoduWlasnegoFeldgate(config, AZnaczenie, AWlaczony, ADlugosc, APrefiks);
    Baza(AWykazy)->ZapiszKonfiguracje(&config, Sekcja);
}

void TKLVZamowienieOdbiorcyUtils::DodajKonfiguracjeKoduWlasnegoFeldgate(TMConfig& AKonfiguracja, int AZnaczenie,
                                                                        bool AWlaczony, int ADlugosc, int APrefiks) {
    Dodaj(AKonfiguracja, "Znaczenie", AZnaczenie);
    Dodaj(AKonfiguracja, "Wlaczony", AWlaczony ? 1 : 0);
    Dodaj(AKonfiguracja, "Dlugosc", ADlugosc);
    Dodaj(AKonfiguracja, "Prefiks", APrefiks);
}

// The currency flag decides first and returns the caller's type. Otherwise a natural person gets
// 21 and anyone else 33, a null customer included. The two unnamed flags have no influence.
int TKLVZamowienieOdbiorcyUtils::UstalTypDokumentuRealizujacegoDlaZamowieniaZeSklepuInternetowego(
    TDmKLVKontrahent* AKontrahent, bool, bool, bool AWalutowe, int ATypWalutowy) {
    if (AWalutowe) return ATypWalutowy;
    return AKontrahent && AKontrahent->GetOsobaFizyczna() ? 21 : 33;
}

// Fills the maps from the orders listed in the document's text. The maps are not emptied first,
// and when the text names no order all three outputs stay as the caller set them.
void TKLVZamowienieOdbiorcyUtils::OdczytajDatyIIlosciZZamowienDlaDokRealizujacego(TDmKLVDokument* ADokument,
                                                                                  bool& AWgKolejnosci,
                                                                                  std::map<int, long double>& AIlosci,
                                                                                  std::map<int, TDateTime>& ADaty) {
    constexpr int ZntxRealizowaneZamowienia = 137;
    std::vector<int> zamowienia;
    const AnsiString tekst = ADokument->GetTekst(ZntxRealizowaneZamowienia);
    // The loop also takes the piece after the last separator: "12; 15;" gives 12, 15 and an empty
    // piece, which turns into -1 and is dropped.
    for (size_t poczatek = 0; poczatek <= tekst.size();) {
        size_t koniec = tekst.find(';', poczatek);
        if (koniec == AnsiString::npos) koniec = tekst.size();
        const int id = StrToIntDef(Trim(tekst.substr(poczatek, koniec - poczatek)), -1);
        if (id >= 1) zamowienia.push_back(id);
        poczatek = koniec + 1;
    }
    if (zamowienia.empty()) return;
    // Position numbers are unique only within an order, so they serve as keys for a single order;
    // with several orders the goods id is the key.
    AWgKolejnosci = zamowienia.size() == 1;
    for (int id : zamowienia) {
        // Each order is read into a document of its own that shares the lists hub and is gone at
        // the end of the pass.
        TDmKLVDokument zamowienie(nullptr, ADokument->GetWykazy());
        zamowienie.Odczytaj(id);
        TDmKLVPozycjeDok* pozycje = zamowienie.GetPozycje();
        for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
            // The getters below read the current position, so the index has to be set first.
            pozycje->SetIndeks(i);
            if (AWgKolejnosci) {
                AIlosci[pozycje->GetKolejnosc()] = pozycje->GetIloscEfektywna();
                ADaty[pozycje->GetKolejnosc()] = zamowienie.GetData();
            } else {
                // The same goods may occur in several orders or positions, so quantities add up: 3
                // and 5 give 8. No date is recorded here, as one goods item may come from orders
                // with different dates.
                AIlosci[pozycje->GetTowId()] += pozycje->GetIloscEfektywna();
            }
        }
    }
}
