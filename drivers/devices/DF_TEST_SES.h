#pragma once
// The test driver's session: it talks to no device and writes one
// time-stamped line per operation into a text file named after its port
// setting, "Test_" + PortDF + ".txt", so that a host's use of the driver
// interface can be followed without a printer. Like a printer it keeps the
// receipt state and refuses what a printer would refuse.
//
// The output folder is the environment variable KLV_DRVQEN_DIR, else the
// current directory. The time stamps come from the platform clock, so
// KLV_CLOCK (platform/Clock.h) stops them at one moment and a run's output
// can be compared byte for byte.

#include <array>
#include <memory>

#include "drivers/framework/DF_TEST_LIB.h"
#include "drivers/framework/TKaucje.h"
#include "interfaces/KLVDriverApi.h"
#include "platform/SysUtils.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TMFile;

// The test driver's settings record.
struct KONFIG {
    AnsiString PortDF = "COM1";
    AnsiString Tekst2;  // the three further texts are read by nothing
    AnsiString Tekst3;
    AnsiString Tekst4;
};

class DF_TEST_SES : public TObject {
    BRL_CLASS(DF_TEST_SES, TObject)
    DF_TEST_SES(DF_TEST_LIB* lib, int hostContext);
    DF_TEST_SES(const DF_TEST_SES&) = delete;
    DF_TEST_SES& operator=(const DF_TEST_SES&) = delete;
    ~DF_TEST_SES() override;

    // Adds the text to the session's error text (see KLVAppendError) and
    // raises Exception with it.
    [[noreturn]] virtual void ThrowError(const AnsiString& text);
    virtual bool OdczytajInfoDrukarki();
    virtual bool ReadConfig();
    // Writes a deposit line; kind 6 sold, 7 its storno, 10 returned, 11 its storno.
    virtual bool SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity, long double price);
    // Polish letters of Windows-1250 to the Mazovia code page, in place.
    virtual void ToMazovia(char* text);
    // Opens the output file. Never fails: a file that cannot be opened, or a
    // port setting that would leave the output folder, leaves the session
    // without a file, writing nothing but working otherwise; the reason goes
    // to the host as an information text (callback 8).
    virtual void OtworzPort();
    virtual void ZamknijPort();
    virtual bool RozpoczecieTransakcji();
    virtual bool ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                                       long double vouchers);
    virtual bool PrzerwijTransakcje();
    virtual bool CzyTransakcjaOtwarta();
    virtual bool DokonczenieDrukowania();
    virtual bool SprzedazTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                long double price, long double discount);
    virtual bool AnulowanieSprzedazyTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                           long double price, long double discount);
    virtual bool SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price);
    virtual bool AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                               long double price);
    virtual bool AnulowanieBiezacegoParagonu();
    virtual bool DrukujStanKasy(long double amount);
    virtual bool PodajStanKasy(KLVExtended* cash);
    virtual bool RaportDobowyFiskalny();
    virtual bool RaportOkresowyFiskalny(const char* from, const char* to);
    virtual bool PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* vatAmounts, KLVExtended* netAmounts);
    virtual bool PokwitowanieWplaty(const char* text1, const char* text2, long double amount, const char* text3);
    virtual bool PokwitowanieWyplaty(const char* text1, const char* text2, long double amount, const char* text3);
    virtual bool ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income, long double outgoings,
                                         long double cash, long double cards, long double cheques, long double vouchers,
                                         long double cashIn, long double depositsTaken, long double cashOut,
                                         long double depositsReturned, long double cashState, int stornos,
                                         long double counted);
    virtual bool OtwarcieZmianyKasjera();
    virtual bool PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber);
    virtual bool OtwarcieSzuflady(short drawer);
    virtual bool PodajStawki(int* states, short* rates);
    virtual bool SciagnijStawki(int* states, short* rates);

    DF_TEST_LIB* Lib;
    int KontekstHosta;

private:
    // A time-stamped line, and a line without time stamp; both only while
    // the output file is open.
    void Pisz(const AnsiString& text);
    void PiszDalej(const AnsiString& text);
    bool PlikOtwarty() const;
    AnsiString SciezkaPliku() const;
    void WczytajKasjera();
    // Ends an opening that failed: no file, and the reason to the host.
    void PracujBezPliku(const AnsiString& przyczyna);

    std::unique_ptr<TMFile> Plik;
    bool ParagonOtwarty = false;
    std::array<short, KLV_RATE_COUNT> Stawki{};
    int LiczbaStawek = KLV_RATE_COUNT;
    KONFIG Konfig;
    TKaucje KaucjeSprzedane;
    TKaucje KaucjeZwrocone;
    int KasjerNumer = 0;
    int KasjerDodatkowa = 0;
    AnsiString KasjerNazwa;
    AnsiString OstatniBlad;
};

// The test driver's line value: a x b rounded half away from zero to two places.
long double WartoscPozycjiTest(long double a, long double b);
