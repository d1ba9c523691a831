#pragma once
// The exchange configuration: which folders to use, how often to export and
// import, what to send to the web shop and how, the FTP server, the limits
// of the archive, the options of the order import, and the fixed texts that
// name the exchange files. The conversions of texts, numbers, dates, code
// sets and file names that the exchange files share are operations of this
// class because they read its settings.
//
// It lives in the retail database: the section "SklepInternetowy" of the
// configuration store holds the settings as texts, two one-key sections
// ("SklepInternetowy_Kontrahnet", "SklepInternetowy_Towar") the times up to
// which customers and goods were sent, and the table Zasob the payment-form
// mapping. Loading reads every key by its own rule and never fails on a bad
// value (defaults and clamps instead); saving writes the whole section, the
// mapping and the own-code settings of the services import in one
// transaction, so a failed save leaves all of them as they were.
//
// The FTP password is stored protected (OchronaHasla.h); a password stored
// in plain text by an older save still loads. Nothing here logs.
//
// Members are public data: the window edits them, the schedulers and the
// exchange runs read them. One thread at a time.

#include <cstdint>
#include <map>
#include <memory>

#include "exchange/app/TSkIntFormaPlatnosci.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TKLVKonfiguracjaImpUslug.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;
class TKLVBazaDanych;
class TList;
class TMConfig;
class TSkIntKrajeUE;

// The sections of the configuration store.
extern const char* const KLV_SEKCJA_SKLEP;        // "SklepInternetowy"
extern const char* const KLV_SEKCJA_KONTRAHENCI;  // "SklepInternetowy_Kontrahnet"
extern const char* const KLV_SEKCJA_TOWARY;       // "SklepInternetowy_Towar"
extern const char* const KLV_KLUCZ_ZMIANA_KONTR;  // "DataCzasOstatniejZmianyKontr"
extern const char* const KLV_KLUCZ_ZMIANA_TOW;    // "DataCzasOstatniejZmianyTow"
// The payment-form mapping's rows of table Zasob.
constexpr int KLV_ZASOB_FORMY_PLATNOSCI = 1151;

class SkIntKLVKonfig {
public:
    SkIntKLVKonfig();
    ~SkIntKLVKonfig();
    SkIntKLVKonfig(const SkIntKLVKonfig&) = delete;
    SkIntKLVKonfig& operator=(const SkIntKLVKonfig&) = delete;

    // Every stored setting, the last-change times, the shop number, serial
    // number and state-file name back to their defaults; the forcing flags
    // cleared. The fixed texts, the connection and user names, the sets,
    // the mapping, the own-code settings and the run-time members stay.
    void UstawDomyslne();

    // Loads everything from the hub's database session: the shop number,
    // the serial number, the section, the last-change times, the mapping
    // and the own-code settings. Raises what the session raises while a
    // section or the mapping is read.
    void Wczytaj(TDmKLVWDWykazy* Wykazy);
    // Saves the section, the mapping and the own-code settings in one
    // transaction. Returns false, storing nothing, without a hub, a session
    // or an active connection; raises after rolling back when a step fails.
    bool Zapisz(TDmKLVWDWykazy* Wykazy);
    // Store the running export's read time of customers (goods) and make it
    // the stored time; nothing (false) without an active connection.
    bool ZapiszDateZmianyKontrahentow(TDmKLVWDWykazy* Wykazy);
    bool ZapiszDateZmianyTowarow(TDmKLVWDWykazy* Wykazy);

    // The EU member states, made on first use.
    TSkIntKrajeUE* KrajeUE();

    // --- The payment-form mapping ---------------------------------------------
    // Replaces the mapping with the stored rows.
    void WczytajFormyPlatnosci(TDmKLVWDWykazy* Wykazy);
    // Replaces the stored rows with the mapping, inside the session's
    // transaction when one is open, else in one of its own.
    void ZapiszFormyPlatnosci(TDmKLVWDWykazy* Wykazy);
    // The entry of the name, compared byte by byte; null when not mapped.
    // Valid until the mapping next changes.
    const TSkIntFormaPlatnosci* ZnajdzFormePlatnosci(const AnsiString& Nazwa) const;
    // The mapping dialog's copies: a list of TKLVShoperFPlatnosci entries
    // owned by the caller (ZwolnijListeFormPlatnosci frees them).
    void FormyPlatnosciDoListy(TList* Lista) const;
    void FormyPlatnosciZListy(const TList* Lista);

    // --- Conversions of the exchange files ---------------------------------------
    // Removes every character of code 0 to 31.
    static void UsunZnakiSterujace(AnsiString& Tekst);
    // Control characters removed, then & < > " ' as their entities.
    static AnsiString KodujXml(const AnsiString& Tekst);
    // The five entities (lower case) back, each decoded once, left to right.
    static AnsiString DekodujXml(const AnsiString& Tekst);
    // System text to the files' code set (PolskieZnaki) and back.
    AnsiString KonwertujDoPliku(const AnsiString& Tekst) const;
    AnsiString KonwertujZPliku(const AnsiString& Tekst) const;
    // Rounded half away from zero to the places (below 0 count as 0), the
    // shortest form of 15 digits, with SeparatorD.
    AnsiString LiczbaNaTekst(double Wartosc, int Miejsca) const;
    AnsiString WartoscNaTekst(double Wartosc, int Miejsca) const { return LiczbaNaTekst(Wartosc, Miejsca); }
    // The first occurrence of the other separator becomes SeparatorD.
    AnsiString UstawSeparator(const AnsiString& Tekst) const;
    // "." and "," both as the decimal separator; 0 for an empty text and
    // for any text that is no number.
    static long double TekstNaLiczbe(const AnsiString& Tekst);
    // Prefix, the shop number as 4 characters, "_" and the stamp; for list
    // files "_" and the part as 4 characters when it is 0 or more; ".xml"
    // when asked.
    AnsiString NazwaPlikuWykazow(const AnsiString& Znacznik, int Czesc, bool ZRozszerzeniem) const;
    AnsiString NazwaPlikuPotwierdzen(const AnsiString& Znacznik, bool ZRozszerzeniem) const;
    // The digits, slashes, backslashes and blanks that end the street text.
    static AnsiString NumerDomuZUlicy(const AnsiString& Ulica);
    // The realising-document kinds 0 to 9: names and retail document types
    // (999 none).
    static AnsiString NazwaRodzajuRealizacji(unsigned Rodzaj);
    static bool CzyRodzajRealizacji(const AnsiString& Tekst);
    static int TypDokDlaNazwyRealizacji(const AnsiString& Tekst);
    static int TypDokRodzajuRealizacji(int Rodzaj);
    // The XML declaration naming the files' code set, without a line end.
    AnsiString NaglowekXml() const;
    // A date written year-month-day; raises Exception "Błąd wprowadzania
    // daty. Poprawny format: YYYY-MM-DD" for anything else.
    static TDateTime TekstNaDate(const AnsiString& Tekst);

    // --- The names the exchange runs use ----------------------------------------
    // The FTP settings' TLS version code of a WersjaTLSFTP value: 1 gives
    // 4 (TLS 1.1), 2 gives 5 (TLS 1.2), anything else 3 (TLS 1.0).
    static uint8_t MetodaTLS(int WersjaTLS);
    TDateTime& DataCzasOstatniejZmianyTow() { return DataZmianTow; }
    TDateTime& DataCzasOstatniejZmianyKontr() { return DataZmianKontr; }
    TDateTime& NowaDataZmianyTow() { return NowaDataZmianTow; }
    TDateTime& NowaDataZmianyKontr() { return NowaDataZmianKontr; }
    bool& WymusEksportTowarow() { return WymusTowary; }
    bool& WymusEksportKontrahentow() { return WymusKontrahentow; }
    const AnsiString& NumerSeryjny() const { return NrSeryjnySklepu; }
    const AnsiString& PrefiksImportu() const { return PrefiksZamowien; }
    int UslugaAsortUslugiId() const { return KonfiguracjaImpUslug.UslugaAsortUslugiId; }

    // --- The settings ---------------------------------------------------------------
    bool SekcjaWczytana = false;  // the section held parameters at the last load
    TKLVKonfiguracjaImpUslug KonfiguracjaImpUslug;
    std::map<AnsiString, TSkIntFormaPlatnosci> MapaFormPlatnosci;
    AnsiString NazwaPolacznia;  // set by the session after each load; saved, never loaded
    AnsiString Uzytkownik;
    AnsiString KatImportu;
    AnsiString KatExportu;
    AnsiString KatArchiwum;
    int NrSklepu = -1;  // -1 when it could not be read
    AnsiString NrSeryjnySklepu;

    int CoIle = 30;
    bool Rozlaczaj = false;
    bool WykonujImport = false;
    bool EksportTowarow = false;
    bool EksportKontrahentow = false;
    bool EkspTowTylkoAktywne = false;
    bool EkspKontrTylkoAktywne = false;
    bool EkspCenyNetto = true;
    bool EkspCeny2Miejsca = true;
    bool EkspPromocjeZawsze = false;
    bool EkspBlokujCenyZak = false;
    bool EkspBlokujWysylkeStanow = false;
    int CoIleEksport = 10;  // minutes; with the seconds the export interval
    int CoIleSekundEksport = 0;
    int CoIleImport = 10;
    int CoIleSekundImport = 0;
    int CoIleSprawdzWykazy = 5;
    char SeparatorD = '.';
    int PolskieZnaki = 1;  // code set of the exchange files (KonwersjaZnakow.h)
    bool KopiaDoArchiwum = false;
    bool UsunPlikiPoEksporcie = false;
    int PoziomLog = 4;
    bool WyslijNaFTP = false;
    AnsiString KatalogPSCP;
    AnsiString FolderFTP;
    AnsiString HasloFTP;  // in clear in memory; protected only where stored
    AnsiString UserFTP;
    AnsiString HostFTP;
    int PortFTP = 21;
    int TimeoutFTP = 30000;  // milliseconds
    bool TrybPasywnyFTP = false;
    int SzyfrowanieFTP = 0;
    int WersjaTLSFTP = 2;
    bool WysylacDodKat = false;
    AnsiString DodKat;
    AnsiString DodKatFtp;
    AnsiString ZipDir;
    bool ZipEksport = false;
    bool ZipImport = false;
    bool PlatnosciZam = false;
    bool RealWybTypDokiem = false;
    bool PlatnosciTekst1 = false;
    bool RealizacjaTekst2 = false;
    bool SposobDostTekst3 = false;
    bool AdresDostTekst5 = false;
    bool MapowanieFormPlatnosci = false;
    bool WysylajPotwPdfEMail = false;
    // Seconds the mail server is given to accept the connection and for
    // each of its replies; below 1 counts as 1.
    int TimeoutEmail = 30;
    // Days a mail the server refuses for now (a 4xx reply) is tried again,
    // counted from its first refusal; below 1 counts as 1.
    int DniPonawianiaEmail = 5;
    bool WysylajPotwPdfFtp = false;
    AnsiString KatLokalnyPotwPdf;
    AnsiString KatZdalnyPotwPdf;
    int LimitEksp = -1;
    int LimitPotw = -1;
    int LimitImp = -1;
    int LimitImpErr = -1;
    int LimitTowarow = -1;
    int RezerwacjaStanuZamOdb = 0;
    int KontrIdDlaZamParag = -1;
    int RealizujAutomatycznie = 0;
    int StatusDlaNowychZamowien = 0;
    int ZamWalutoweRealizowac = 9;
    bool ZamWalutoweOsFiz = false;
    bool WysylacOdbiorcy = true;
    bool WysylacStali = true;
    bool WysylacProducenci = true;
    bool WysylacDostawcy = false;
    bool WysylacSklepy = false;
    bool WysylacPozostali = false;
    int RodzajWysylanychT = 0;
    int RodzWysPotw = 0;

    TBrlSetOfIntegers Kategorie{100};
    TBrlSetOfIntegers Asortymenty{100};
    int FiltrGrupaId = -1;
    AnsiString FiltrGrupaNazwa;
    TDateTime DataZmianKontr = 0;
    TDateTime NowaDataZmianKontr = 0;
    TDateTime DataZmianTow = 0;
    TDateTime NowaDataZmianTow = 0;
    int JakEkspZdjecTowarow = 1;
    AnsiString KatStanow;
    AnsiString NazwaStanu = "Stan";
    TDateTime CzasWczytaniaKonfiguracji = 0;
    bool TowaryWBuforze = false;
    // An order file larger than this many bytes is refused unread: the
    // import holds a file in memory a few times over while it reads it.
    // 64 MiB unless the environment variable FELDGATE_MAKS_PLIK_ZAMOWIEN_MB
    // says otherwise.
    long long MaksRozmiarPlikuZamowien = DomyslnyMaksRozmiarPlikuZamowien();
    static long long DomyslnyMaksRozmiarPlikuZamowien();
    // An order file is taken only when it has not changed for this many
    // seconds, as the shop's uploader may still be writing it; one that is
    // empty or does not parse waits twelve times as long for the rest before
    // it is refused. 5 unless the environment variable
    // FELDGATE_CZAS_USTALENIA_PLIKU_S says otherwise (0 takes files at once).
    double CzasUstaleniaPlikuZamowien = DomyslnyCzasUstaleniaPlikuZamowien();
    static double DomyslnyCzasUstaleniaPlikuZamowien();
    AnsiString PrefiksWykazow;
    AnsiString PrefiksPotwierdzen;
    AnsiString WersjaProgramu;
    AnsiString PrefiksZamowien;
    bool WymusTowary = false;
    bool WymusKontrahentow = false;
    bool OdwiedzStrone = false;
    AnsiString Strona;
    AnsiString TekstTak;
    AnsiString TekstNie;
    AnsiString TekstNZ;

private:
    std::unique_ptr<TSkIntKrajeUE> FKrajeUE;
};

// Frees every TKLVShoperFPlatnosci of the list and empties it.
void ZwolnijListeFormPlatnosci(TList* Lista);
