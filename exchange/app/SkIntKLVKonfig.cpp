/*
 * Builds the exchange configuration in its default state and resets it on request. Construction
 * takes two order-file limits from the environment, sets the fixed texts, then runs UstawDomyslne,
 * which can be called again later and leaves those limits and texts alone. The list of EU
 * countries is made only when first asked for.
 */
#include "exchange/app/SkIntKLVKonfig.h"

#include "exchange/app/TSkIntKrajeUE.h"

#include <cstdlib>

// Constants at namespace scope are internal to their file by default; the extern declarations in
// the included header make these visible to others.
const char* const KLV_SEKCJA_SKLEP = "SklepInternetowy";
// The stored name is misspelt; it stays so, since stored configurations use it.
const char* const KLV_SEKCJA_KONTRAHENCI = "SklepInternetowy_Kontrahnet";
const char* const KLV_SEKCJA_TOWARY = "SklepInternetowy_Towar";
const char* const KLV_KLUCZ_ZMIANA_KONTR = "DataCzasOstatniejZmianyKontr";
const char* const KLV_KLUCZ_ZMIANA_TOW = "DataCzasOstatniejZmianyTow";

SkIntKLVKonfig::SkIntKLVKonfig()
    : PrefiksWykazow("exp_wyk_"),
      PrefiksPotwierdzen("exp_dok_"),
      PrefiksZamowien("imp_dok_"),
      TekstTak("Y"),
      TekstNie("N"),
      TekstNZ("NZ") {
    UstawDomyslne();
}

// Defined here, where TSkIntKrajeUE is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
SkIntKLVKonfig::~SkIntKLVKonfig() = default;

long long SkIntKLVKonfig::DomyslnyMaksRozmiarPlikuZamowien() {
    // The 64-bit type makes the product below 64-bit too: a setting of 4096 gives 4294967296
    // bytes, more than a 32-bit int holds.
    constexpr long long MiB = 1 << 20;
    const char* ustawienie = std::getenv("FELDGATE_MAKS_PLIK_ZAMOWIEN_MB");
    const int mb = ustawienie ? StrToIntDef(ustawienie, 64) : 64;
    return (mb > 0 ? mb : 64) * MiB;
}

double SkIntKLVKonfig::DomyslnyCzasUstaleniaPlikuZamowien() {
    constexpr int Domyslny = 5;
    const char* ustawienie = std::getenv("FELDGATE_CZAS_USTALENIA_PLIKU_S");
    const int sekundy = ustawienie ? StrToIntDef(ustawienie, Domyslny) : Domyslny;
    // Zero is a valid setting here, unlike in the size limit: "0" gives 0, while "-1" or a text
    // that is no number gives 5.
    return sekundy >= 0 ? sekundy : Domyslny;
}

// The configuration keeps ownership, so callers must not delete the result or use it after this
// object is gone.
TSkIntKrajeUE* SkIntKLVKonfig::KrajeUE() {
    if (!FKrajeUE) FKrajeUE = std::make_unique<TSkIntKrajeUE>();
    return FKrajeUE.get();
}

// The constructor calls this last, so a value here wins over the header's initialiser. A setting
// left out here keeps its current value on a reset.
void SkIntKLVKonfig::UstawDomyslne() {
    KatExportu.clear();
    KatArchiwum.clear();
    KatStanow.clear();
    KatImportu.clear();
    CoIle = 30;
    PoziomLog = 4;
    Rozlaczaj = false;
    WykonujImport = false;
    EksportTowarow = false;
    EkspTowTylkoAktywne = false;
    EksportKontrahentow = false;
    EkspKontrTylkoAktywne = false;
    CoIleImport = 10;
    CoIleSekundImport = 0;
    CoIleEksport = 10;
    CoIleSekundEksport = 0;
    PolskieZnaki = 1;
    SeparatorD = '.';
    CoIleSprawdzWykazy = 5;
    KatalogPSCP.clear();
    FolderFTP.clear();
    HasloFTP.clear();
    UserFTP.clear();
    HostFTP.clear();
    PortFTP = 21;
    TimeoutFTP = 30000;
    WyslijNaFTP = false;
    TrybPasywnyFTP = false;
    SzyfrowanieFTP = 0;
    WersjaTLSFTP = 2;
    KopiaDoArchiwum = false;
    UsunPlikiPoEksporcie = false;
    WysylacOdbiorcy = true;
    WysylacStali = true;
    WysylacProducenci = true;
    WysylacDostawcy = false;
    WysylacSklepy = false;
    WysylacPozostali = false;
    EkspCenyNetto = true;
    EkspCeny2Miejsca = true;
    EkspPromocjeZawsze = false;
    EkspBlokujCenyZak = false;
    EkspBlokujWysylkeStanow = false;
    FiltrGrupaId = -1;
    FiltrGrupaNazwa.clear();
    OdwiedzStrone = false;
    Strona.clear();
    WysylacDodKat = false;
    DodKat.clear();
    DodKatFtp.clear();
    WysylajPotwPdfEMail = false;
    TimeoutEmail = 30;
    DniPonawianiaEmail = 5;
    WysylajPotwPdfFtp = false;
    KatLokalnyPotwPdf.clear();
    KatZdalnyPotwPdf.clear();
    ZipDir.clear();
    ZipEksport = false;
    ZipImport = false;
    PlatnosciZam = false;
    RealWybTypDokiem = false;
    RealizacjaTekst2 = false;
    PlatnosciTekst1 = false;
    SposobDostTekst3 = false;
    AdresDostTekst5 = false;
    MapowanieFormPlatnosci = false;
    LimitEksp = -1;
    LimitPotw = -1;
    LimitTowarow = -1;
    LimitImp = -1;
    LimitImpErr = -1;
    KontrIdDlaZamParag = -1;
    RezerwacjaStanuZamOdb = 0;
    RealizujAutomatycznie = 0;
    StatusDlaNowychZamowien = 0;
    ZamWalutoweRealizowac = 9;
    ZamWalutoweOsFiz = false;
    // Just this field of the services import is reset; the rest of the structure is left as it
    // was.
    KonfiguracjaImpUslug.UslugaAsortUslugiId = -1;
    JakEkspZdjecTowarow = 1;
    RodzajWysylanychT = 0;
    RodzWysPotw = 0;

    DataZmianKontr = 0;
    NowaDataZmianKontr = 0;
    DataZmianTow = 0;
    NowaDataZmianTow = 0;
    NrSklepu = -1;
    NrSeryjnySklepu.clear();
    NazwaStanu = "Stan";
    WymusTowary = false;
    WymusKontrahentow = false;
}
