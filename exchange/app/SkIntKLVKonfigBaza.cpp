// Loading and saving the configuration through the database session: the
// key table, the rules applied on load, the list pieces, the last-change
// sections and the one transaction of a save.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "exchange/app/OchronaHasla.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/SkIntKLVKonfig_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/TMConfig.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

using K = SkIntKLVKonfig;

// How a key's text becomes its member and back.
enum class TRodzaj {
    Tekst,
    TylkoZapis,  // a text that is saved but never loaded
    Haslo,       // a text stored protected
    Liczba,
    Flaga1,       // true only for the number 1
    FlagaNie0,    // true for any number but 0
    Separator,    // one character, '.' or ','
    UslugaAsort,  // the services import's assortment
    Kategorie,    // id lists in pieces
    Asortymenty,
};

using TPole = std::variant<std::monostate, AnsiString K::*, int K::*, bool K::*, char K::*>;

struct TKlucz {
    const char* Nazwa;
    TRodzaj Rodzaj;
    TPole Pole;
    int Zly = 0;  // the number a text that is no whole number counts as
};

// Every stored key, in the order of a save.
const TKlucz Klucze[] = {
    {"KatExportu", TRodzaj::Tekst, &K::KatExportu},
    {"KatArchiwum", TRodzaj::Tekst, &K::KatArchiwum},
    {"KatStanow", TRodzaj::Tekst, &K::KatStanow},
    {"NazwaPolacznia", TRodzaj::TylkoZapis, &K::NazwaPolacznia},
    {"Uzytkownik", TRodzaj::TylkoZapis, &K::Uzytkownik},
    {"KatImportu", TRodzaj::Tekst, &K::KatImportu},
    {"CoIle", TRodzaj::Liczba, &K::CoIle, 30},
    {"PoziomLog", TRodzaj::Liczba, &K::PoziomLog, 2},
    {"Rozlaczaj", TRodzaj::Flaga1, &K::Rozlaczaj},
    {"WykonujImport", TRodzaj::Flaga1, &K::WykonujImport},
    {"EksportTowarow", TRodzaj::Flaga1, &K::EksportTowarow},
    {"EkspTowTylkoAktywne", TRodzaj::Flaga1, &K::EkspTowTylkoAktywne},
    {"EksportKontrahentow", TRodzaj::Flaga1, &K::EksportKontrahentow},
    {"EkspKontrTylkoAktywne", TRodzaj::Flaga1, &K::EkspKontrTylkoAktywne},
    {"CoIleImport", TRodzaj::Liczba, &K::CoIleImport, 10},
    {"CoIleSekundImport", TRodzaj::Liczba, &K::CoIleSekundImport, 10},
    {"CoIleEksport", TRodzaj::Liczba, &K::CoIleEksport, 10},
    {"CoIleSekundEksport", TRodzaj::Liczba, &K::CoIleSekundEksport, 0},
    {"PolskieZnaki", TRodzaj::Liczba, &K::PolskieZnaki, 1},
    {"SeparatorD", TRodzaj::Separator, &K::SeparatorD},
    {"CoIleSprawdzWykazy", TRodzaj::Liczba, &K::CoIleSprawdzWykazy, 5},
    {"KatalogPSCP", TRodzaj::Tekst, &K::KatalogPSCP},
    {"FolderFTP", TRodzaj::Tekst, &K::FolderFTP},
    {"HasloFTP", TRodzaj::Haslo, &K::HasloFTP},
    {"UserFTP", TRodzaj::Tekst, &K::UserFTP},
    {"HostFTP", TRodzaj::Tekst, &K::HostFTP},
    {"PortFTP", TRodzaj::Liczba, &K::PortFTP, 21},
    {"TimeoutFTP", TRodzaj::Liczba, &K::TimeoutFTP, 30000},
    {"WyslijNaFTP", TRodzaj::FlagaNie0, &K::WyslijNaFTP},
    {"TrybPasywnyFTP", TRodzaj::FlagaNie0, &K::TrybPasywnyFTP},
    {"SzyfrowanieFTP", TRodzaj::Liczba, &K::SzyfrowanieFTP, 0},
    {"WersjaTLSFTP", TRodzaj::Liczba, &K::WersjaTLSFTP, 2},
    {"KopiaDoArchiwum", TRodzaj::FlagaNie0, &K::KopiaDoArchiwum},
    {"UsunPlikiPoEksporcie", TRodzaj::FlagaNie0, &K::UsunPlikiPoEksporcie},
    {"WysylacOdbiorcy", TRodzaj::FlagaNie0, &K::WysylacOdbiorcy},
    {"WysylacStali", TRodzaj::FlagaNie0, &K::WysylacStali},
    {"WysylacProducenci", TRodzaj::FlagaNie0, &K::WysylacProducenci},
    {"WysylacDostawcy", TRodzaj::FlagaNie0, &K::WysylacDostawcy},
    {"WysylacSklepy", TRodzaj::FlagaNie0, &K::WysylacSklepy},
    {"WysylacPozostali", TRodzaj::FlagaNie0, &K::WysylacPozostali},
    {"EkspCenyNetto", TRodzaj::Flaga1, &K::EkspCenyNetto, 1},
    {"EkspCeny2Miejsca", TRodzaj::Flaga1, &K::EkspCeny2Miejsca, 1},
    {"EkspPromocjeZawsze", TRodzaj::FlagaNie0, &K::EkspPromocjeZawsze},
    {"EkspBlokujCenyZak", TRodzaj::FlagaNie0, &K::EkspBlokujCenyZak},
    {"EkspBlokujWysylkeStanow", TRodzaj::FlagaNie0, &K::EkspBlokujWysylkeStanow},
    {"FiltrGrupaId", TRodzaj::Liczba, &K::FiltrGrupaId, -1},
    {"FiltrGrupaNazwa", TRodzaj::Tekst, &K::FiltrGrupaNazwa},
    {"OdwiedzStrone", TRodzaj::Flaga1, &K::OdwiedzStrone},
    {"Strona", TRodzaj::Tekst, &K::Strona},
    {"WysylacDodKat", TRodzaj::Flaga1, &K::WysylacDodKat},
    {"DodKat", TRodzaj::Tekst, &K::DodKat},
    {"DodKatFtp", TRodzaj::Tekst, &K::DodKatFtp},
    {"WysylajPotwPdfEMail", TRodzaj::Flaga1, &K::WysylajPotwPdfEMail},
    {"TimeoutEmail", TRodzaj::Liczba, &K::TimeoutEmail, 30},
    {"DniPonawianiaEmail", TRodzaj::Liczba, &K::DniPonawianiaEmail, 5},
    {"WysylajPotwPdfFtp", TRodzaj::Flaga1, &K::WysylajPotwPdfFtp},
    {"KatLokalnyPotwPdf", TRodzaj::Tekst, &K::KatLokalnyPotwPdf},
    {"KatZdalnyPotwPdf", TRodzaj::Tekst, &K::KatZdalnyPotwPdf},
    {"ZipDir", TRodzaj::Tekst, &K::ZipDir},
    {"ZipEksport", TRodzaj::Flaga1, &K::ZipEksport},
    {"ZipImport", TRodzaj::Flaga1, &K::ZipImport},
    {"PlatnosciZam", TRodzaj::Flaga1, &K::PlatnosciZam},
    {"RealWybTypDokiem", TRodzaj::Flaga1, &K::RealWybTypDokiem},
    {"RealizacjaTekst2", TRodzaj::Flaga1, &K::RealizacjaTekst2},
    {"PlatnosciTekst1", TRodzaj::Flaga1, &K::PlatnosciTekst1},
    {"SposobDostTekst3", TRodzaj::Flaga1, &K::SposobDostTekst3},
    {"AdresDostTekst5", TRodzaj::Flaga1, &K::AdresDostTekst5},
    {"MapowanieFormPlatnosci", TRodzaj::Flaga1, &K::MapowanieFormPlatnosci},
    {"LimitEksp", TRodzaj::Liczba, &K::LimitEksp, -1},
    {"LimitPotw", TRodzaj::Liczba, &K::LimitPotw, -1},
    {"LimitTowarow", TRodzaj::Liczba, &K::LimitTowarow, -1},
    {"LimitImp", TRodzaj::Liczba, &K::LimitImp, -1},
    {"LimitImpErr", TRodzaj::Liczba, &K::LimitImpErr, -1},
    {"KontrIdDlaZamParag", TRodzaj::Liczba, &K::KontrIdDlaZamParag, -1},
    {"RezerwacjaStanuZamOdb", TRodzaj::Liczba, &K::RezerwacjaStanuZamOdb, 0},
    {"RealizujAutomatycznie", TRodzaj::Liczba, &K::RealizujAutomatycznie, 0},
    {"StatusDlaNowychZamowien", TRodzaj::Liczba, &K::StatusDlaNowychZamowien, 0},
    {"ZamWalutoweRealizowac", TRodzaj::Liczba, &K::ZamWalutoweRealizowac, 9},
    {"ZamWalutoweOsFiz", TRodzaj::FlagaNie0, &K::ZamWalutoweOsFiz},
    {"UslugaAsortUslugiId", TRodzaj::UslugaAsort, std::monostate{}, -1},
    {"JakEkspZdjecTowarow", TRodzaj::Liczba, &K::JakEkspZdjecTowarow, 1},
    {"Kategorie", TRodzaj::Kategorie, std::monostate{}},
    {"Asortymenty", TRodzaj::Asortymenty, std::monostate{}},
    {"RodzajWysylanychT", TRodzaj::Liczba, &K::RodzajWysylanychT, 0},
    {"RodzWysPotw", TRodzaj::Liczba, &K::RodzWysPotw, 0},
};

constexpr size_t DlugoscKawalka = 255;
const char* const FlagiTekstow[] = {"PlatnosciTekst1", "RealizacjaTekst2", "SposobDostTekst3", "AdresDostTekst5"};

// The section's stored values by name, found as a parameter set finds them,
// letter case ignored: the session hands over only names that a set holds
// (letters, digits and "_", the first of each name), so ASCII's case folding
// is the set's, and every name looked up here is one of those.
class TWartosciSekcji {
public:
    explicit TWartosciSekcji(const TKLVBazaDanych::TWierszeKonfiguracji& wiersze) {
        FPoNazwie.reserve(wiersze.size());
        for (const auto& [nazwa, wartosc] : wiersze)
            if (!nazwa.empty()) FPoNazwie.emplace(std::string_view(nazwa), &wartosc);
    }
    const AnsiString* Znajdz(std::string_view nazwa) const {
        const auto it = FPoNazwie.find(nazwa);
        return it == FPoNazwie.end() ? nullptr : it->second;
    }

private:
    static char Mala(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    struct THash {
        size_t operator()(std::string_view t) const {
            size_t h = 14695981039346656037u;
            for (char c : t) h = (h ^ static_cast<unsigned char>(Mala(c))) * 1099511628211u;
            return h;
        }
    };
    struct TRowne {
        bool operator()(std::string_view a, std::string_view b) const {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (Mala(a[i]) != Mala(b[i])) return false;
            return true;
        }
    };
    // Views of the rows' names, which outlive this.
    std::unordered_map<std::string_view, const AnsiString*, THash, TRowne> FPoNazwie;
};

int Liczba(const AnsiString& tekst, int zly) {
    int wartosc = 0;
    return CzytajLiczbeCalkowita(tekst, wartosc) ? wartosc : zly;
}

// A save's rows, in the order of the save: its names are the table's above
// and their pieces, so no parameter set needs to check them.
using TWiersze = TKLVBazaDanych::TWierszeKonfiguracji;

void Dodaj(TWiersze& wiersze, const AnsiString& nazwa, const AnsiString& wartosc) {
    wiersze.emplace_back(nazwa, wartosc);
}

AnsiString Flaga(bool f) { return f ? "1" : "0"; }

// --- Id lists: ascending ids joined by ";", in pieces of 255 characters ---

void ZapiszListe(TWiersze& zbior, const AnsiString& nazwa, const TBrlSetOfIntegers& zbiorIdow) {
    AnsiString tekst;
    for (int i = 0; i < zbiorIdow.GetCount(); ++i) {
        if (i) tekst += ';';
        tekst += IntToStr(zbiorIdow.GetValues(i));
    }
    for (size_t kawalek = 0; kawalek * DlugoscKawalka < tekst.size(); ++kawalek)
        Dodaj(zbior, nazwa + "_" + IntToStr(static_cast<int64_t>(kawalek)),
              tekst.substr(kawalek * DlugoscKawalka, DlugoscKawalka));
}

void WczytajListe(const TWartosciSekcji& zbior, const AnsiString& nazwa, bool pojedynczyKlucz, TBrlSetOfIntegers& cel) {
    AnsiString tekst;
    if (const AnsiString* p = pojedynczyKlucz ? zbior.Znajdz(nazwa) : nullptr) {
        tekst = *p;
    } else {
        for (int kawalek = 0;; ++kawalek) {
            const AnsiString* p = zbior.Znajdz(nazwa + "_" + IntToStr(kawalek));
            if (!p) break;
            tekst += *p;
        }
    }
    size_t poczatek = 0;
    while (poczatek <= tekst.size()) {
        size_t koniec = tekst.find(';', poczatek);
        if (koniec == AnsiString::npos) koniec = tekst.size();
        int id = 0;
        if (CzytajLiczbeCalkowita(Trim(tekst.substr(poczatek, koniec - poczatek)), id) && id >= 0) cel.Add(id);
        poczatek = koniec + 1;
    }
}

// --- Protected passwords: longer than one stored value may be ---------------
// The protected form takes 61 + 2 x the password's length, so a password that
// an older save stored in plain text may not fit one value once protected.
// What does not fit goes on under the key with "_1", "_2" …, so that every
// password a load accepts can be saved again.

void ZapiszHaslo(TWiersze& zbior, const AnsiString& nazwa, const AnsiString& haslo) {
    const AnsiString zapisane = ZabezpieczHaslo(haslo);
    Dodaj(zbior, nazwa, zapisane.substr(0, DlugoscKawalka));
    for (size_t kawalek = 1; kawalek * DlugoscKawalka < zapisane.size(); ++kawalek)
        Dodaj(zbior, nazwa + "_" + IntToStr(static_cast<int64_t>(kawalek)),
              zapisane.substr(kawalek * DlugoscKawalka, DlugoscKawalka));
}

AnsiString WczytajHaslo(const TWartosciSekcji& zbior, const AnsiString& nazwa, const AnsiString& pierwszy) {
    AnsiString zapisane = pierwszy;
    for (int kawalek = 1;; ++kawalek) {
        const AnsiString* p = zbior.Znajdz(nazwa + "_" + IntToStr(kawalek));
        if (!p) break;
        zapisane += *p;
    }
    return OdczytajHaslo(zapisane);
}

// The number of the installation's own shop: the shop that the first row
// of Instalacja names, when it is a customer with a shop row; -1 otherwise,
// and when the read fails (the file names then carry the number -1; nothing
// is reported). The customer module gives the same number, but it reads the
// whole customer with its descriptions and addresses in three statements
// where the load wants one number. The first row is the one of the least
// id (the table's key) rather than "top 1" of the rows in order: a text
// without a row limit is the same on every engine, so the connection sends
// it as it stands instead of rewriting it at every load, and the link keeps
// it prepared.
int NrWlasnegoSklepu(TKLVBazaDanych& baza) {
    int nr = -1;
    try {
        baza.CzytajZachowane(
            "select s.NrSklepu from Instalacja i join Kontrahent k on k.KontrId = i.SklepId"
            " join Sklep s on s.SklepId = k.KontrId where i.InstId = (select min(InstId) from Instalacja)",
            [&](TKMQuery& q) {
                if (!q.GetEof()) nr = q.GetFields()->GetFields(0)->GetAsInteger();
            });
    } catch (...) {
        return -1;
    }
    return nr;
}

bool ZaPolaczeniem(TDmKLVWDWykazy* wykazy) {
    return wykazy && wykazy->BazaDanych && wykazy->BazaDanych->GetPolaczenieAktywne();
}

// Frees the parameter set also when a step raises.
std::unique_ptr<TMConfig> NowyZbior() { return std::make_unique<TMConfig>(nullptr); }

void WczytajDateZmiany(const TKLVBazaDanych::TWierszeKonfiguracji& wiersze, const char* klucz, TDateTime& data,
                       TDateTime& nowa) {
    const AnsiString* p = TWartosciSekcji(wiersze).Znajdz(klucz);
    if (!p) return;
    try {
        data = nowa = TdtTools::FromString(*p, TdtTools::fmtDateTimeCompressed).Value();
    } catch (const Exception&) {
        // A stamp that does not parse counts as never sent: the next export
        // sends everything again.
    }
}

bool ZapiszDateZmiany(TDmKLVWDWykazy* wykazy, const char* sekcja, const char* klucz, TDateTime nowa, TDateTime& data) {
    if (!ZaPolaczeniem(wykazy)) return false;
    const TWiersze wiersze{{klucz, TdtTools(nowa).ToString(TdtTools::fmtDateTimeCompressed)}};
    wykazy->BazaDanych->ZapiszKonfiguracje({{nullptr, sekcja, &wiersze}});
    data = nowa;
    return true;
}

}  // namespace

void SkIntKLVKonfig::Wczytaj(TDmKLVWDWykazy* Wykazy) {
    if (!Wykazy || !Wykazy->BazaDanych) throw Exception(Ansi("Brak połączenia z bazą danych"));
    UstawDomyslne();
    SekcjaWczytana = false;
    TKLVBazaDanych& baza = *Wykazy->BazaDanych;

    NrSklepu = NrWlasnegoSklepu(baza);
    NrSeryjnySklepu = baza.NrSeryjny;

    bool flagaTekstu = false;
    TKLVBazaDanych::TWierszeKonfiguracji wiersze, kontrahenci, towary;
    const auto kodWlasny = NowyZbior();
    // The section, the two last-change sections and the own-code settings
    // in one statement; the values of all but the last (which its module
    // reads from a set) are only looked up, so they come as rows.
    baza.WczytajKonfiguracje({{nullptr, KLV_SEKCJA_SKLEP, &wiersze},
                              {nullptr, KLV_SEKCJA_KONTRAHENCI, &kontrahenci},
                              {nullptr, KLV_SEKCJA_TOWARY, &towary},
                              {kodWlasny.get(), TKLVZamowienieOdbiorcyUtils::SekcjaKoduWlasnegoFeldgate}});
    const TWartosciSekcji zbior(wiersze);
    if (!wiersze.empty()) {
        SekcjaWczytana = true;
        Kategorie.Clear();
        Asortymenty.Clear();
        ZamWalutoweRealizowac = 9;
        ZamWalutoweOsFiz = false;
        bool dodKatFtp = false, katZdalny = false;
        for (const TKlucz& k : Klucze) {
            if (k.Rodzaj == TRodzaj::Kategorie) {
                WczytajListe(zbior, k.Nazwa, true, Kategorie);
                continue;
            }
            if (k.Rodzaj == TRodzaj::Asortymenty) {
                WczytajListe(zbior, k.Nazwa, false, Asortymenty);
                continue;
            }
            const AnsiString* p = zbior.Znajdz(k.Nazwa);
            if (!p) continue;
            const AnsiString& wartosc = *p;
            const std::string_view nazwa = k.Nazwa;
            if (nazwa == "DodKatFtp") dodKatFtp = true;
            if (nazwa == "KatZdalnyPotwPdf") katZdalny = true;
            for (const char* f : FlagiTekstow)
                if (nazwa == f) flagaTekstu = true;
            switch (k.Rodzaj) {
                case TRodzaj::Tekst: this->*std::get<AnsiString K::*>(k.Pole) = wartosc; break;
                case TRodzaj::Haslo:
                    this->*std::get<AnsiString K::*>(k.Pole) = WczytajHaslo(zbior, k.Nazwa, wartosc);
                    break;
                case TRodzaj::Liczba: this->*std::get<int K::*>(k.Pole) = Liczba(wartosc, k.Zly); break;
                case TRodzaj::Flaga1: this->*std::get<bool K::*>(k.Pole) = Liczba(wartosc, k.Zly) == 1; break;
                case TRodzaj::FlagaNie0: this->*std::get<bool K::*>(k.Pole) = Liczba(wartosc, k.Zly) != 0; break;
                case TRodzaj::Separator:
                    if (!wartosc.empty() && (wartosc[0] == '.' || wartosc[0] == ',')) SeparatorD = wartosc[0];
                    break;
                case TRodzaj::UslugaAsort: KonfiguracjaImpUslug.UslugaAsortUslugiId = Liczba(wartosc, k.Zly); break;
                default: break;
            }
        }
        // The rules that clamp what was read.
        if (!zbior.Znajdz("PoziomLog")) PoziomLog = 4;
        PoziomLog = std::clamp(PoziomLog, 0, 4);
        for (auto [minuty, sekundy] :
             {std::pair{&K::CoIleEksport, &K::CoIleSekundEksport}, std::pair{&K::CoIleImport, &K::CoIleSekundImport}}) {
            int& m = this->*minuty;
            int& s = this->*sekundy;
            s = std::clamp(s, 0, 59);
            if (m < 0) m = 0;
            if (m == 0 && s == 0) m = 10;
        }
        if (!dodKatFtp && !FolderFTP.empty()) DodKatFtp = FolderFTP;
        if (!katZdalny && !FolderFTP.empty()) KatZdalnyPotwPdf = FolderFTP;
        if (RezerwacjaStanuZamOdb < 0 || RezerwacjaStanuZamOdb > 2) RezerwacjaStanuZamOdb = 0;
        if (RealizujAutomatycznie < 0 || RealizujAutomatycznie > 2) RealizujAutomatycznie = 0;
        if (StatusDlaNowychZamowien < 0 || StatusDlaNowychZamowien > 9) StatusDlaNowychZamowien = 0;
        if (ZamWalutoweRealizowac != 9 && ZamWalutoweRealizowac != 0 && ZamWalutoweRealizowac != 2 &&
            ZamWalutoweRealizowac != 3)
            ZamWalutoweRealizowac = 9;
    }

    WczytajDateZmiany(kontrahenci, KLV_KLUCZ_ZMIANA_KONTR, DataZmianKontr, NowaDataZmianKontr);
    WczytajDateZmiany(towary, KLV_KLUCZ_ZMIANA_TOW, DataZmianTow, NowaDataZmianTow);

    WczytajFormyPlatnosci(Wykazy);
    TKLVKonfiguracjaImpUslug& u = KonfiguracjaImpUslug;
    TKLVZamowienieOdbiorcyUtils::OdczytajKonfiguracjeKoduWlasnegoFeldgate(
        *kodWlasny, u.KodWlasnyZnaczenie, u.KodWlasnyWlaczony, u.KodWlasnyDlugosc, u.KodWlasnyPrefiks);

    if (!flagaTekstu) {
        const bool wszystkie = !SekcjaWczytana;
        PlatnosciTekst1 = RealizacjaTekst2 = SposobDostTekst3 = AdresDostTekst5 = wszystkie;
    }
}

bool SkIntKLVKonfig::Zapisz(TDmKLVWDWykazy* Wykazy) {
    if (!ZaPolaczeniem(Wykazy)) return false;
    TKLVBazaDanych& baza = *Wykazy->BazaDanych;

    TWiersze zbior;
    zbior.reserve(std::size(Klucze) + 8);
    for (const TKlucz& k : Klucze) {
        switch (k.Rodzaj) {
            case TRodzaj::Tekst:
            case TRodzaj::TylkoZapis: Dodaj(zbior, k.Nazwa, this->*std::get<AnsiString K::*>(k.Pole)); break;
            case TRodzaj::Haslo: ZapiszHaslo(zbior, k.Nazwa, this->*std::get<AnsiString K::*>(k.Pole)); break;
            case TRodzaj::Liczba: Dodaj(zbior, k.Nazwa, IntToStr(this->*std::get<int K::*>(k.Pole))); break;
            case TRodzaj::Flaga1:
            case TRodzaj::FlagaNie0: Dodaj(zbior, k.Nazwa, Flaga(this->*std::get<bool K::*>(k.Pole))); break;
            case TRodzaj::Separator: Dodaj(zbior, k.Nazwa, AnsiString(1, SeparatorD)); break;
            case TRodzaj::UslugaAsort: Dodaj(zbior, k.Nazwa, IntToStr(KonfiguracjaImpUslug.UslugaAsortUslugiId)); break;
            case TRodzaj::Kategorie: ZapiszListe(zbior, k.Nazwa, Kategorie); break;
            case TRodzaj::Asortymenty: ZapiszListe(zbior, k.Nazwa, Asortymenty); break;
        }
    }

    const auto kodWlasny = NowyZbior();
    const TKLVKonfiguracjaImpUslug& u = KonfiguracjaImpUslug;
    TKLVZamowienieOdbiorcyUtils::DodajKonfiguracjeKoduWlasnegoFeldgate(
        *kodWlasny, u.KodWlasnyZnaczenie, u.KodWlasnyWlaczony, u.KodWlasnyDlugosc, u.KodWlasnyPrefiks);

    baza.StartTransakcji();
    try {
        // The section and the own-code settings in one delete and one insert.
        baza.ZapiszKonfiguracje({{nullptr, KLV_SEKCJA_SKLEP, &zbior},
                                 {kodWlasny.get(), TKLVZamowienieOdbiorcyUtils::SekcjaKoduWlasnegoFeldgate}});
        ZapiszFormyPlatnosci(Wykazy);
        baza.KoniecTransakcji();
    } catch (...) {
        baza.WycofTransakcji();
        throw;
    }
    return true;
}

bool SkIntKLVKonfig::ZapiszDateZmianyKontrahentow(TDmKLVWDWykazy* Wykazy) {
    return ZapiszDateZmiany(Wykazy, KLV_SEKCJA_KONTRAHENCI, KLV_KLUCZ_ZMIANA_KONTR, NowaDataZmianKontr, DataZmianKontr);
}

bool SkIntKLVKonfig::ZapiszDateZmianyTowarow(TDmKLVWDWykazy* Wykazy) {
    return ZapiszDateZmiany(Wykazy, KLV_SEKCJA_TOWARY, KLV_KLUCZ_ZMIANA_TOW, NowaDataZmianTow, DataZmianTow);
}
