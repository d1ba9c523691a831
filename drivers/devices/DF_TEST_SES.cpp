/*
 * Plays a fiscal printer by logging: the host's calls become text lines appended to one file, and
 * only a few, such as the rates, take data from the library object. OtworzPort must come first,
 * since Pisz and PiszDalej drop their text while no file is active; the calls still return their
 * results. ParagonOtwarty, set by the begin and cleared by the end or a cancel, decides whether a
 * begin, a sale or an end is refused. Deposits are held in two lists, sold and returned, against
 * which their stornos are checked.
 */
#include "drivers/devices/DF_TEST_SES.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVExportEdge.h"
#include "interfaces/KLVExtended.h"
#include "library/foundation/EMWin32LastError.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"

namespace {

constexpr int MaxLiczbaOpakowan = 25;
constexpr std::size_t MaxNazwaKasjera = 32;

AnsiString Kwota(long double value) { return TxfTools(value).ToString(1, 10); }

// Sixteen bytes hold the longest 32-bit value, -2147483648, which takes 11 characters and the
// terminator.
AnsiString Liczba(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

// Host texts may be null; they become empty here, so the log lines can be joined without a check
// at each call.
AnsiString Tekst(const char* text) { return text ? AnsiString(text) : AnsiString(); }

// A port name is only ever one part of a file name in the output folder.
bool NazwaPortuDozwolona(const AnsiString& port) {
    // Both kinds of slash are refused, and ".." anywhere in the name: "COM1" passes, "a/b" and
    // "..x" do not.
    return port.find_first_of("/\\") == AnsiString::npos && port.find("..") == AnsiString::npos;
}

// The file error with the system's own text of the call that failed
// beneath it.
AnsiString PrzyczynaZLancucha(const EMException& e) {
    AnsiString tekst = e.GetAnsiMessage();
    // Topics from index 1 on are searched, and each system error found adds its text after ": ";
    // topics of other types are passed over.
    for (int i = 1; i < e.GetTopicCount(); ++i) {
        if (const auto* systemowy = dynamic_cast<const EMWin32LastError*>(e.GetTopics(i)))
            tekst += ": " + systemowy->GetSystemMessage();
    }
    return tekst;
}

}  // namespace

// Opens nothing yet. Lib is kept as a plain pointer that this class does not delete, so the
// library object has to outlive the calls that use it.
DF_TEST_SES::DF_TEST_SES(DF_TEST_LIB* lib, int hostContext) : Lib(lib), KontekstHosta(hostContext) {}

DF_TEST_SES::~DF_TEST_SES() {
    // An exception leaving a destructor would end the process, so a failing close is kept inside.
    // The virtual call reaches this class's own ZamknijPort, even for a derived session.
    KLVQuietly([&] { ZamknijPort(); });
}

void DF_TEST_SES::ThrowError(const AnsiString& text) {
    KLVAppendError(OstatniBlad, text);
    throw Exception(OstatniBlad);
}

bool DF_TEST_SES::OdczytajInfoDrukarki() {
    Pisz(": OdczytajInfoDrukarki()");
    return true;
}

// Runs on every opening, before the path is built, so a changed port setting takes effect at the
// next OtworzPort.
bool DF_TEST_SES::ReadConfig() {
    Konfig.PortDF = Lib->GetParam("PortDF");
    return true;
}

bool DF_TEST_SES::SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity,
                                                    long double price) {
    Pisz(": SprzedazZwrotAnulowanieOpakowania(...): [" + Liczba(kind) + "] " + Tekst(name) + " >>> " + Kwota(quantity) +
         " x " + Kwota(price));
    return true;
}

void DF_TEST_SES::ToMazovia(char* text) { KLVToMazovia(text); }

void DF_TEST_SES::OtworzPort() {
    try {
        // An earlier file is let go before a new one is made, so opening twice does not hold two.
        // The settings must be read before SciezkaPliku, which builds the name from PortDF.
        Plik.reset();
        Plik = std::make_unique<TMFile>(nullptr);
        ReadConfig();
        WczytajKasjera();
        Plik->SetPath(SciezkaPliku());
        Plik->SetReadOnly(false);
        Plik->Open();
        // Writing starts at the end of the file, so a new session adds to the earlier output
        // instead of overwriting it.
        Plik->SetPointer(Plik->GetSize());
        Pisz(": OtworzPort()");
        int states[KLV_RATE_COUNT] = {};
        // Only the rates are kept; the states go into a local array and are dropped. A failure
        // here lands in the same handlers as a failed open, so it too leaves the session without a
        // file.
        PodajStawki(states, Stawki.data());
    } catch (const EMException& e) {
        PracujBezPliku(PrzyczynaZLancucha(e));
    } catch (const Exception& e) {
        PracujBezPliku(e.GetAnsiMessage());
    } catch (...) {
        // Nothing is known about such an exception, so the empty reason makes the host's text end
        // without a ": " part.
        PracujBezPliku(AnsiString());
    }
}

// The session goes on without its file, but the host hears why: without a
// word a run against a folder that is not there looks like a run that worked.
void DF_TEST_SES::PracujBezPliku(const AnsiString& przyczyna) {
    KLVQuietly([&] { ZamknijPort(); });
    Plik.reset();
    AnsiString tekst = Ansi("Sterownik testowy nie zapisuje pliku");
    // SciezkaPliku raises again when the port name itself was refused. The text then goes out
    // without a path, and the reason still follows it.
    KLVQuietly([&] { tekst += " " + SciezkaPliku(); });
    if (!przyczyna.empty()) tekst += ": " + przyczyna;
    // A failing report to the host must not escape either, since OtworzPort promises not to fail.
    KLVQuietly([&] { Lib->ReportInfo(tekst); });
}

void DF_TEST_SES::ZamknijPort() {
    // Without an active file nothing is written, so closing twice, or closing a session that was
    // never opened, does no harm.
    if (PlikOtwarty()) {
        try {
            Pisz(": ZamknijPort()");
            PiszDalej("**********************");
        } catch (...) {
            // When the closing lines cannot be written the file object is dropped before the error
            // goes on, so a later close does not try them again.
            Plik.reset();
            throw;
        }
        Plik->Close();
    }
    Plik.reset();
}

bool DF_TEST_SES::RozpoczecieTransakcji() {
    if (ParagonOtwarty) ThrowError(Ansi("Nie zamknięto poprzedniego paragonu"));
    Pisz(": RozpoczecieTransakcji()");
    // Set only after the line is written: if the write raises, no receipt counts as open and the
    // host can begin again.
    ParagonOtwarty = true;
    return true;
}

bool DF_TEST_SES::ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                                        long double vouchers) {
    if (!ParagonOtwarty) ThrowError(Ansi("Paragon nie został otwarty"));
    // Cleared before the lines are written, so the receipt counts as closed even if one of the
    // writes raises.
    ParagonOtwarty = false;
    Pisz(": ZakonczenieTransakcji(...)");
    PiszDalej(Ansi("gotówka: ") + Kwota(cash));
    PiszDalej("karty: " + Kwota(cards));
    PiszDalej("czeki: " + Kwota(cheques));
    PiszDalej("bony: " + Kwota(vouchers));
    PiszDalej("nr sys.: " + Liczba(systemNumber));
    return true;
}

bool DF_TEST_SES::PrzerwijTransakcje() { return AnulowanieBiezacegoParagonu(); }

bool DF_TEST_SES::CzyTransakcjaOtwarta() { return ParagonOtwarty; }

bool DF_TEST_SES::DokonczenieDrukowania() { return false; }

bool DF_TEST_SES::SprzedazTowaru(const char* name, const char* unit, short, long double quantity, long double price,
                                 long double discount) {
    if (!ParagonOtwarty) ThrowError(Ansi("Paragon nie został otwarty"));
    // The VAT rate is the one argument that does not show up in the line.
    Pisz(": SprzedazTowaru(...): " + Tekst(name) + " >>> " + Tekst(unit) + " " + Kwota(quantity) + " x " +
         Kwota(price) + " - rabat " + Kwota(discount));
    return true;
}

bool DF_TEST_SES::AnulowanieSprzedazyTowaru(const char* name, const char* unit, short, long double quantity,
                                            long double price, long double discount) {
    Pisz(": AnulowanieSprzedazyTowaru(...): " + Tekst(name) + " >>> " + Tekst(unit) + " " + Kwota(quantity) + " x " +
         Kwota(price) + " - rabat " + Kwota(discount));
    return true;
}

bool DF_TEST_SES::SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price) {
    TKaucje& lista = returned ? KaucjeZwrocone : KaucjeSprzedane;
    lista.Dodaj(Tekst(name), quantity, price);
    // Sold and returned deposits share one limit: a combined count of 24 passes, 25 is refused.
    if (KaucjeSprzedane.Licznik + KaucjeZwrocone.Licznik >= MaxLiczbaOpakowan)
        ThrowError(Ansi("Przekroczona liczba opakowań"));
    return SprzedazZwrotAnulowanieOpakowania(returned ? 10 : 6, name, quantity, price);
}

bool DF_TEST_SES::AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                                long double price) {
    TKaucje& lista = returned ? KaucjeZwrocone : KaucjeSprzedane;
    // The storno is looked up in the list of its own direction, so a returned deposit cannot
    // cancel a sold one. If the list does not accept it, the call raises and no line is written.
    if (!lista.Odejmij(Tekst(name), quantity)) {
        ThrowError(returned ? Ansi("Błąd storno zwrotu opakowania") : Ansi("Błąd storno sprzedaży opakowania"));
    }
    return SprzedazZwrotAnulowanieOpakowania(returned ? 11 : 7, name, quantity, price);
}

// Needs no open receipt: cancelling when none is open also writes its line and succeeds.
bool DF_TEST_SES::AnulowanieBiezacegoParagonu() {
    ParagonOtwarty = false;
    Pisz(": AnulowanieBiezacegoParagonu()");
    return true;
}

bool DF_TEST_SES::DrukujStanKasy(long double amount) {
    Pisz(": DrukujStanKasy(...): " + Kwota(amount));
    return true;
}

bool DF_TEST_SES::PodajStanKasy(KLVExtended* cash) {
    // The answer is a fixed 1000, not a sum of the logged operations, and a null pointer is
    // skipped.
    if (cash) *cash = KLVExtendedFrom(1000);
    Pisz(": PodajStanKasy(...) - zwracam tysiaka");
    return true;
}

bool DF_TEST_SES::RaportDobowyFiskalny() {
    Pisz(": RaportDobowyFiskalny()");
    return true;
}

bool DF_TEST_SES::RaportOkresowyFiskalny(const char*, const char*) {
    Pisz(": RaportOkresowyFiskalny()");
    return true;
}

// Success is returned with all four outputs untouched, so a caller sees whatever it put there
// before.
bool DF_TEST_SES::PodajStawkiISprzedaz(int*, short*, KLVExtended*, KLVExtended*) {
    Pisz(": PodajStawkiISprzedaz(...) - nic nie odpowiadam, no bo co");
    return true;
}

bool DF_TEST_SES::PokwitowanieWplaty(const char* text1, const char* text2, long double amount, const char* text3) {
    Pisz(": PokwitowanieWplaty(...): " + Kwota(amount) + ", " + Tekst(text1) + ", " + Tekst(text2) + ", " +
         Tekst(text3));
    return true;
}

bool DF_TEST_SES::PokwitowanieWyplaty(const char* text1, const char* text2, long double amount, const char* text3) {
    Pisz(": PokwitowanieWyplaty(...): " + Kwota(amount) + ", " + Tekst(text1) + ", " + Tekst(text2) + ", " +
         Tekst(text3));
    return true;
}

bool DF_TEST_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income, long double outgoings,
                                          long double cash, long double cards, long double cheques,
                                          long double vouchers, long double cashIn, long double depositsTaken,
                                          long double cashOut, long double depositsReturned, long double cashState,
                                          int stornos, long double counted) {
    // The amounts are written first and the three counts after them, unlike the parameter order;
    // the counted cash closes the block.
    Pisz(": ZamkniecieZmianyKasjera(...)");
    PiszDalej(Ansi("przychód: ") + Kwota(income));
    PiszDalej(Ansi("rozchód: ") + Kwota(outgoings));
    PiszDalej(Ansi("gotówka: ") + Kwota(cash));
    PiszDalej("karty: " + Kwota(cards));
    PiszDalej("czeki: " + Kwota(cheques));
    PiszDalej("bony: " + Kwota(vouchers));
    PiszDalej(Ansi("wpłaty: ") + Kwota(cashIn));
    PiszDalej("kaucja pobrana: " + Kwota(depositsTaken));
    PiszDalej(Ansi("wypłaty: ") + Kwota(cashOut));
    PiszDalej(Ansi("kaucja zwrócona: ") + Kwota(depositsReturned));
    PiszDalej("stan kasy: " + Kwota(cashState));
    PiszDalej(Ansi("ilość paragonów: ") + Liczba(receipts));
    PiszDalej(Ansi("ilość anulowanych: ") + Liczba(cancelled));
    PiszDalej(Ansi("ilość storno: ") + Liczba(stornos));
    PiszDalej("kwota zliczona: " + Kwota(counted));
    return true;
}

bool DF_TEST_SES::OtwarcieZmianyKasjera() {
    Pisz(": OtwarcieZmianyKasjera()");
    return true;
}

bool DF_TEST_SES::PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber) {
    if (receiptNumber) *receiptNumber = 3;
    if (dailyReportNumber) *dailyReportNumber = 5;
    Pisz(": PodajNrBiezParagonuIRaportuDobowego(): zwracam 3 / 5");
    return true;
}

bool DF_TEST_SES::OtwarcieSzuflady(short drawer) {
    Pisz(": OtwarcieSzuflady(...): " + Liczba(drawer));
    return true;
}

// The one query answered with the library's data. It writes no line, and OtworzPort uses it as
// well to fill Stawki.
bool DF_TEST_SES::PodajStawki(int* states, short* rates) {
    Lib->GetRates(states, rates);
    return true;
}

bool DF_TEST_SES::SciagnijStawki(int*, short*) {
    Pisz(": SciagnijStawki(...) - nic nie odpowiadam, no bo co");
    return true;
}

void DF_TEST_SES::Pisz(const AnsiString& text) {
    if (!PlikOtwarty()) return;
    // The text follows the time stamp directly, which is why callers start theirs with ": ".
    Plik->WriteLine(TdtTools(Now()).ToString(TdtTools::fmt4YDateTime) + text, "\r\n");
}

void DF_TEST_SES::PiszDalej(const AnsiString& text) {
    if (!PlikOtwarty()) return;
    Plik->WriteLine(text, "\r\n");
}

// Both tests are needed: during OtworzPort the file object exists before it is active.
bool DF_TEST_SES::PlikOtwarty() const { return Plik && Plik->GetActive(); }

AnsiString DF_TEST_SES::SciezkaPliku() const {
    // Checked before any path is joined, so a refused name raises and reaches no file call.
    if (!NazwaPortuDozwolona(Konfig.PortDF)) throw Exception(u"port name leaves the output folder");
    const AnsiString nazwa = "Test_" + Konfig.PortDF + ".txt";
    const char* folder = std::getenv("KLV_DRVQEN_DIR");
    // An unset and an empty variable are treated alike. With "out" and COM1 the result is
    // "out/Test_COM1.txt", without a folder "Test_COM1.txt".
    if (!folder || !*folder) return nazwa;
    AnsiString sciezka = Utf8ToAnsi(folder);
    if (sciezka.back() != '/') sciezka += '/';
    return sciezka + nazwa;
}

void DF_TEST_SES::WczytajKasjera() {
    char nazwa[KLV_CASHIER_BUFFER] = {};
    Lib->GetCashier(&KasjerNumer, nazwa, &KasjerDodatkowa);
    // The host fills this buffer, so it is terminated before strlen reads it. The name is then cut
    // to 32 characters and converted in place.
    nazwa[KLV_CASHIER_BUFFER - 1] = '\0';
    if (std::strlen(nazwa) > MaxNazwaKasjera) nazwa[MaxNazwaKasjera] = '\0';
    ToMazovia(nazwa);
    KasjerNazwa = nazwa;
}

// For example 1.5 x 0.25 = 0.375 gives 0.38, and -0.375 gives -0.38.
long double WartoscPozycjiTest(long double a, long double b) { return TxfTools::Round(a * b, 2); }
