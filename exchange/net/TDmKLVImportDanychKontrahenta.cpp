/*
 * Checks a business partner's tax number and fetches the partner's name and address from VIES, the
 * EU's VAT number service. SprawdzNIP sorts the number with AnalizujNIP: a Polish one goes to the
 * local check, a foreign one to the TIN service and then, unless that confirms it, to VIES. A VIES
 * query runs on a temporary module, whose FDaneKontrahenta carries the request in and the answer
 * or message out. Service errors end up as readable text in the Komunikat field of that record.
 */
#include "exchange/net/TDmKLVImportDanychKontrahenta.h"

#include "exchange/app/TSkIntKrajeUE.h"
#include "exchange/net/KlvChTin.h"
#include "exchange/net/KlvTeksty_p.h"
#include "exchange/net/KlvVIES.h"
#include "exchange/net/TKLVSoapKlient.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "library/foundation/TxTools.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* kSekcja = "KlvImKo_DKlvIKSP_001";
constexpr const char* kCyfry = "0123456789";

AnsiString T(const char* klucz, const std::string& domyslny) { return KlvTekst(kSekcja, klucz, domyslny); }

bool Cyfra(char c) { return c >= '0' && c <= '9'; }

void DopiszLinie(AnsiString& komunikat, const AnsiString& tekst) {
    if (!komunikat.empty()) komunikat += "\n";
    komunikat += tekst;
}

// The contact address is read from the current network settings at each call and placed inside the
// default text.
AnsiString TekstKontaktu(const char* klucz) {
    const std::string kontakt = AnsiToUtf8(TKLVUstawieniaSieci::Biezace().KontaktVIES);
    return T(klucz, "Proszę wykonać ponowne sprawdzenie później lub kontakt pod adresem " + kontakt +
                        " w celu uzyskania dodatkowych informacji: ");
}

// The hint for a number that came without its country code: which default
// was used and where it came from.
AnsiString PodpowiedzKoduKraju(const TKLVDaneImpKontrahenta& dane) {
    // A source of 1 means the country in the partner's card; other values are worded as the
    // company settings. The caller asks for the hint only when the source is not 0.
    return Ansi(
               "\r\n\r\nPodany NIP kontrahenta nie miał wskazanego kodu kraju.\r\n"
               "Kod kraju jaki został ustawiony do wyszukania danych kontrahenta to \"") +
           dane.KodKraju + Ansi(" według ") +
           (dane.ZrodloKoduKraju == 1 ? Ansi("wskazanego kraju w karcie kontrahenta.\r\n")
                                      : Ansi("ustawień w zakładce FIRMA.\r\n")) +
           Ansi(
               "Jeżeli domyślnie ustawiony kod kraju NIPu jest niepoprawny to proszę o podanie właściwego kodu kraju "
               "i ponowienie wyszukiwania.");
}

}  // namespace

// Prepares both SOAP clients, also when just one of them will be used. The register client is set
// to SOAP 1.2 and gets its address and three handlers here; the VIES client keeps its defaults.
// The handlers capture this, which holds because the module owns the client they are attached to.
TDmKLVImportDanychKontrahenta::TDmKLVImportDanychKontrahenta(TComponent* AOwner)
    : TComponent(AOwner),
      HTTPRIOVIES(std::make_unique<TKLVSoapKlient>()),
      HTTPRIOGus(std::make_unique<TKLVSoapKlient>()),
      FKluczUzytkownika(TKLVUstawieniaSieci::Biezace().KluczRejestru) {
    HTTPRIOGus->Wersja = TKlvWersjaSoap::Soap12;
    HTTPRIOGus->URL = AdresRejestru();
    HTTPRIOGus->OnBeforeExecute = [this](const AnsiString& m, std::string& z) { HTTPRIOGusBeforeExecute(m, z); };
    HTTPRIOGus->OnBeforePost = [this](std::vector<std::string>& n) { HTTPRIOGusHTTPWebNode1BeforePost(n); };
    HTTPRIOGus->OnAfterExecute = [this](const AnsiString& m, std::string& o) { HTTPRIOGusAfterExecute(m, o); };
}

TDmKLVImportDanychKontrahenta::~TDmKLVImportDanychKontrahenta() = default;

AnsiString TDmKLVImportDanychKontrahenta::ZostawZnaki(const AnsiString& Tekst, const AnsiString& Znaki) {
    return TxTools(Tekst).DelAnyOtherChar(Znaki);
}

AnsiString TDmKLVImportDanychKontrahenta::UsunZnaki(const AnsiString& Tekst, const AnsiString& Znaki) {
    return TxTools(Tekst).DelAnyChar(Znaki);
}

// Sorts a number by its form alone, after removing blanks and hyphens. The result is true for a
// Polish one: "PL 123-456-78-90" becomes 12 characters starting with "PL", and "1234567890" has 10
// without a letter prefix. "DE123456789" gives false with the prefix "DE" and PrefiksLiterowy set.
// An empty number sets both Pusty and ZaKrotki.
bool TDmKLVImportDanychKontrahenta::AnalizujNIP(const AnsiString& Nip, bool& Pusty, bool& ZaKrotki,
                                                bool& PrefiksLiterowy, AnsiString& Prefiks) {
    const AnsiString nip = Trim(UsunZnaki(Nip, " -"));
    Pusty = nip.empty();
    ZaKrotki = nip.size() < 3;
    PrefiksLiterowy = false;
    Prefiks.clear();
    // Must come before the lines below, which read the first two characters.
    if (Pusty || ZaKrotki) return false;
    Prefiks = nip.substr(0, 2);
    // Both characters must be non-digits; one digit among them is enough for the number to count
    // as having no country prefix.
    PrefiksLiterowy = !Cyfra(nip[0]) && !Cyfra(nip[1]);
    return (nip.size() == 12 && Prefiks == "PL") || (nip.size() == 10 && !PrefiksLiterowy);
}

// The return value says whether the number was confirmed, and Werdykt whether the answer can be
// relied on. False with Werdykt true means a number that was not confirmed; false with Werdykt
// false means that VIES could not be asked properly, with the reason in Komunikat.
bool TDmKLVImportDanychKontrahenta::SprawdzNIP(AnsiString Nip, bool& Werdykt, AnsiString& Komunikat) {
    Werdykt = true;
    Komunikat.clear();
    bool pusty = false, zaKrotki = false, prefiksLiterowy = false;
    AnsiString prefiks;
    const bool polski = AnalizujNIP(Nip, pusty, zaKrotki, prefiksLiterowy, prefiks);
    if (pusty || zaKrotki) return false;
    if (polski) return TSkIntKrajeUE::SprawdzNipPL(Nip);
    // Not Polish in form and without a country prefix: there is no country to ask about, so no
    // service is called.
    if (!prefiksLiterowy) return false;

    // A foreign number: the TIN service first; any failure of it only means
    // that VIES is asked next.
    try {
        auto port = NS_checkTinService::GetcheckTinPortType(false, "", nullptr);
        NS_checkTinService::checkTin zapytanie;
        zapytanie.countryCode = AnsiToUnicode(prefiks);
        zapytanie.tinNumber = AnsiToUnicode(Nip.size() > 2 ? Nip.substr(2) : AnsiString());
        const auto odpowiedz = port->checkTin(&zapytanie);
        // Only a confirmation ends the check here. A negative or missing answer goes on to VIES
        // just as an exception does.
        if (odpowiedz && odpowiedz->validSyntax.value_or(false)) return true;
    } catch (const Exception&) {
    }

    try {
        TKLVDaneImpKontrahenta dane;
        dane.Czysc();
        dane.NIP = Nip;
        dane.KodKraju = prefiks;
        PobierzDaneVIES(dane);
        const bool wynik = dane.DanePobrane && dane.Wazny != 0;
        if (!dane.Komunikat.empty()) {
            Komunikat = dane.Komunikat;
            Werdykt = false;
        }
        return wynik;
    } catch (const Exception& e) {
        Komunikat = e.GetAnsiMessage();
        Werdykt = false;
        return false;
    }
}

// Dane is replaced as a whole when the query went through. When it failed, just Komunikat is
// copied back and the caller's other fields stay as they were. False with no new message therefore
// means that VIES answered but gave no name.
bool TDmKLVImportDanychKontrahenta::PobierzDaneVIES(TKLVDaneImpKontrahenta& Dane) {
    TDmKLVImportDanychKontrahenta modul(nullptr);
    modul.FDaneKontrahenta = Dane;
    if (!modul.WewnWykonajZapytanieVIES()) {
        Dane.Komunikat = modul.FDaneKontrahenta.Komunikat;
        return false;
    }
    if (modul.FDaneKontrahenta.Znaleziony) modul.FDaneKontrahenta.DanePobrane = true;
    Dane = modul.FDaneKontrahenta;
    return Dane.Znaleziony;
}

// Returns true when the service answered, whether or not it knew the partner; Znaleziony tells
// that. False means an exception, whose explanation has been added to the record's Komunikat after
// any text already there.
bool TDmKLVImportDanychKontrahenta::WewnWykonajZapytanieVIES() {
    TKLVDaneImpKontrahenta& dane = FDaneKontrahenta;
    try {
        auto port = NS_checkVatService::GetcheckVatPortType(false, "", HTTPRIOVIES.get());
        AnsiString kraj = dane.KodKraju;
        AnsiString numer;
        if (dane.KodKraju == "PL") {
            // The service takes the country and the number separately, so a "PL" in front must go:
            // "PL 123-456-78-90" is sent as "1234567890".
            numer = ZostawZnaki(dane.NIP, kCyfry);
        } else {
            kraj = dane.NIP.substr(0, 2);
            numer = dane.NIP;
            // The two letters are cut off because they already travel as the country: "DE
            // 123-456-789" gives "DE" and "123456789".
            if (kraj.size() == 2 && !Cyfra(kraj[0]) && !Cyfra(kraj[1])) numer = numer.substr(2);
            numer = UsunZnaki(Trim(numer), " -");
        }
        NS_checkVatService::checkVat zapytanie;
        zapytanie.countryCode = AnsiToUnicode(kraj);
        zapytanie.vatNumber = AnsiToUnicode(numer);
        const auto odpowiedz = port->checkVat(&zapytanie);
        // The record is filled only when the answer carries a name; otherwise its fields stay
        // untouched and the query still counts as done.
        if (odpowiedz && odpowiedz->name && !odpowiedz->name->empty()) {
            dane.Znaleziony = true;
            dane.DanePobrane = true;
            dane.Nazwa = UnicodeToAnsi(*odpowiedz->name);
            // VIES sends the address in several lines, which are joined with blanks to fit one
            // field.
            dane.Ulica = TxTools(UnicodeToAnsi(odpowiedz->address.value_or(u""))).Chars2Str('\n', " ");
            dane.Wazny = odpowiedz->valid ? 1 : 0;
        }
        return true;
    } catch (const Exception& e) {
        const AnsiString blad = e.GetAnsiMessage();
        // This is the parser's complaint about a reply with no XML in it, which is shown as a
        // connection problem. It is recognized by its wording, so the text here must stay the same
        // as the one in the exception.
        const AnsiString pustyDokument =
            KlvTekst(kSekcja, "DokumentXMLm", "Dokument XML musi mieć element najwyższego poziomu.");
        if (TxTools(blad).ContainsStr(pustyDokument, false)) {
            DopiszLinie(dane.Komunikat, T("WewnWykoFDaneKonKomunika_00004",
                                          "VIES: Nie udało się logowanie do serwera VIES.\nSprawdź połączenie z "
                                          "internetem i spróbuj ponownie później.\n"));
            return false;
        }
        DopiszLinie(dane.Komunikat, T("WewnWykoFDaneKonKomunika_00005", "Błąd: ") + blad);
        // The raw error goes first and the description after it, when there is one: "Błąd:
        // TIMEOUT" is followed by ": " and the timeout text.
        const AnsiString opis = PobierzOpisBleduVIES(blad);
        if (!opis.empty()) dane.Komunikat += ": " + opis;
        // A source other than 0 means that the country code was filled in by default, so a wrong
        // default may be the cause of the error.
        if (dane.ZrodloKoduKraju != 0) dane.Komunikat += PodpowiedzKoduKraju(dane);
        return false;
    }
}

// Compares the whole error text, regardless of case: "timeout" is recognized, but a longer message
// that merely contains the code is not.
AnsiString TDmKLVImportDanychKontrahenta::PobierzOpisBleduVIES(const AnsiString& Blad) {
    const AnsiString kod = AnsiUpperCase(Blad);
    if (kod == "INVALID_INPUT")
        return T("TDmKLVImPobierzOreturn", "Podany kod kraju jest nieprawidłowy lub numer VAT jest pusty.");
    if (kod == "GLOBAL_MAX_CONCURRENT_REQ")
        return T("TDmKLVImPobierzOstr",
                 "Zapytanie o sprawdzenie podanika VAT nie został przetworzony; osiągnięto maksymalną liczbę "
                 "jednoczesnych żądań.\n") +
               TekstKontaktu("TDmKLVImPobierzOstr_00001") +
               T("TDmKLVImPobierzOstr_00002",
                 "Żądanie nie może zostać przetworzone ze względu na duży ruch w aplikacji internetowej.\n") +
               T("TDmKLVImPobierzOstr_00003", "Spróbuj ponownie później.");
    if (kod == "MS_MAX_CONCURRENT_REQ")
        return T("TDmKLVImPobierzOstr_00004",
                 "Your Request for VAT validation has not been processed; the maximum number of concurrent "
                 "requests for this Member State has been reached.\n") +
               TekstKontaktu("TDmKLVImPobierzOstr_00005") +
               T("TDmKLVImPobierzOstr_00006",
                 "Żądanie nie można było wykonać ze względu na duży ruch w kierunku państwa członkowskiego, do "
                 "którego jest próba wysłania żądania.\n") +
               T("TDmKLVImPobierzOstr_00007", "Spróbuj ponownie później.");
    if (kod == "SERVICE_UNAVAILABLE")
        return T("TDmKLVImPobierzOreturn_00001",
                 "Napotkano błąd na poziomie sieci lub aplikacji internetowej, spróbuj ponownie później.");
    if (kod == "MS_UNAVAILABLE")
        return T("TDmKLVImPobierzOstr_00008",
                 "Aplikacja w państwie członkowskim nie odpowiada lub jest niedostępna.\n") +
               T("TDmKLVImPobierzOstr_00009",
                 "Proszę zapoznać się ze stroną Informacje techniczne, aby sprawdzić status serwisu żądanego "
                 "państwa członkowskiego.\n") +
               T("TDmKLVImPobierzOstr_00010", "Spróbuj ponownie później.");
    if (kod == "TIMEOUT")
        return T("TDmKLVImPobierzOreturn_00002",
                 "Został przekroczony czas odpowiedzi z serwisu VIES. Spróbuj ponownie później.");
    // An empty text marks an unknown code; the caller then shows the raw error alone.
    return {};
}
