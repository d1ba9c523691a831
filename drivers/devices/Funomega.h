#pragma once
// The Elzab Omega and Mera 3.01 sessions: fiscal work through the printer
// maker's library, loaded at session open, and the cash documents and shift
// reports written straight to the same serial port as non-fiscal printouts.
//
// The library (outside/elzab/elzabdr.h) is located as the installation
// tells: the machine hive's "Sterowniki" value under the installation key,
// else the folder of this plug-in, else "Binaria" (which the plug-in's
// folder, always known, shadows: it stays as the last word of the order,
// never reached). It is loaded from a path that always holds a "/", so no
// system search can pick another file of that name, with its symbols kept
// to itself, and every entry point is bound on that handle only. The
// library is never unloaded: a session that ends leaves it for the next.
//
// The port belongs to one side at a time: the library between
// CommunicationInit and CommunicationEnd, the session's own printout port
// in between. A printout ends the library's communication, prints, and
// opens the communication again; when that reopening fails, every later
// operation fails with "Błąd inicjacji portu" without calling a library
// that holds no port.
//
// A call the library refuses goes to the host's error callback with the
// library's text and the operation answers false, which the export passes
// on. A refusal before anything is sent (a rate the printer does not have,
// too many deposit names, a deposit quantity that is no whole number, a
// discount the printer refused after taking its line) is an Exception, so
// the export cancels the receipt.
//
// A receipt whose begin, line or end failed is broken off: the printer may
// hold it with lines missing, so every later line, deposit and end of it
// fails with "Paragon przerwany po błędzie ..." and sends nothing, until a
// cancel the printer took or a new begin. A refused call does not cancel
// the receipt itself; the host does.
//
// A receipt end is done only on the printer's word: the end's own answer,
// or, when the line lost that answer, the printer's report that the receipt
// it had open is closed now.
//
// The communication log is "df.dbg" in the current folder, when that file
// is there as the session opens.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drivers/framework/TKLVHostLink.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/elzab/elzabdr.h"
#include "platform/Text.h"

class TMFile;
class TMLgExtTools;

class DF_OMEGA_LIB : public TKLVHostLink {
    BRL_CLASS(DF_OMEGA_LIB, TKLVHostLink)
    explicit DF_OMEGA_LIB(int hostValue);
    ~DF_OMEGA_LIB() override;

    // Types 6 to 10 store the callback; 34 replaces the language object by
    // one on the given provider; every other type is ignored.
    void RegisterCallback(KLVCallback callback, int type);
    TMLgExtTools* GetLgTools() const { return LgTools.get(); }

private:
    std::unique_ptr<TMLgExtTools> LgTools;
};

class DF_MERA301_LIB : public DF_OMEGA_LIB {
    BRL_CLASS(DF_MERA301_LIB, DF_OMEGA_LIB)
    using DF_OMEGA_LIB::DF_OMEGA_LIB;
};

// The session's texts by number (GetText).
enum TOmegaText : int {
    otBrakBiblioteki = 1,
    otBrakFunkcji = 2,
    otNaglowekLogu = 3,
    otKarta = 4,
    otCzek = 5,
    otBon = 6,
    otSprzedazBrutto = 11,
    otInicjacjaPortu = 12,
    otWyslanieDanych = 13,
    otBrakPotwierdzenia = 14,
    otGotowka = 16,
    otNiezdefiniowanaStawka = 17,
    otZaDuzoOpakowan = 18,
    otUlamekOpakowan = 19,
    otParagonPrzerwany = 20,
};

// The maker's library entry points, typed from its header.
struct TElzabEntryPoints {
    decltype(&::pCharsInArticleName) pCharsInArticleName = nullptr;
    decltype(&::CommunicationInit) CommunicationInit = nullptr;
    decltype(&::CommunicationEnd) CommunicationEnd = nullptr;
    decltype(&::DailyReport) DailyReport = nullptr;
    decltype(&::DailyReportNumber) DailyReportNumber = nullptr;
    decltype(&::PeriodReport) PeriodReport = nullptr;
    decltype(&::pDeviceName) pDeviceName = nullptr;
    decltype(&::pDllVersion) pDllVersion = nullptr;
    decltype(&::pErrMessage) pErrMessage = nullptr;
    decltype(&::ErasePayments) ErasePayments = nullptr;
    decltype(&::EraseLines) EraseLines = nullptr;
    decltype(&::pFillPayment) pFillPayment = nullptr;
    decltype(&::pFillLines) pFillLines = nullptr;
    decltype(&::LockedArticlesReport) LockedArticlesReport = nullptr;
    decltype(&::MonthlyReport) MonthlyReport = nullptr;
    decltype(&::NumberReport) NumberReport = nullptr;
    decltype(&::OpenDrawer) OpenDrawer = nullptr;
    decltype(&::PrintControl) PrintControl = nullptr;
    decltype(&::PrintResume) PrintResume = nullptr;
    decltype(&::PrinterStatusReport) PrinterStatusReport = nullptr;
    decltype(&::PackageItem) PackageItem = nullptr;
    decltype(&::PrintSubtotal) PrintSubtotal = nullptr;
    decltype(&::ReceiptBegin) ReceiptBegin = nullptr;
    decltype(&::ReceiptEnd) ReceiptEnd = nullptr;
    decltype(&::pReceiptItem) pReceiptItem = nullptr;
    decltype(&::ReceiptCancel) ReceiptCancel = nullptr;
    decltype(&::ReceiptNumber) ReceiptNumber = nullptr;
    decltype(&::ReceiptConditions) ReceiptConditions = nullptr;
    decltype(&::pReadClock) pReadClock = nullptr;
    decltype(&::ReadUniqueNumber) ReadUniqueNumber = nullptr;
    decltype(&::ReadVAT) ReadVAT = nullptr;
    decltype(&::SetVAT) SetVAT = nullptr;
    decltype(&::WriteLineFeed) WriteLineFeed = nullptr;
    decltype(&::pReadTotal) pReadTotal = nullptr;
    decltype(&::pReadSelTotal) pReadSelTotal = nullptr;
    decltype(&::OpenPort) OpenPort = nullptr;
    decltype(&::ClosePort) ClosePort = nullptr;
    decltype(&::pReceiptPurchaserNIP) pReceiptPurchaserNIP = nullptr;
};

class DF_OMEGA_SES : public TObject {
    BRL_CLASS(DF_OMEGA_SES, TObject)
    static constexpr const char* LogFileName = "df.dbg";
    static constexpr const char* TextSection = "drvopi_FunOmega";
    static constexpr const char* InstallKey = "SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja";
    static constexpr int PackageSlots = 50;
    static constexpr int RateSlots = 7;
    static constexpr std::size_t LibraryTextSize = 301;

    DF_OMEGA_SES(DF_OMEGA_LIB* lib, int hostContext);
    ~DF_OMEGA_SES() override;

    // --- Library, port, settings
    // Locates, loads and binds the library; false (reported) when it fails.
    bool LoadDriverLibrary();
    AnsiString GetInstallFolder() const;
    virtual void BindDriverFunctions(void* handle);
    // Opens the library's communication; reports a failure itself and
    // leaves PortOpen false.
    virtual void OtworzPort();
    virtual void ZamknijPort();
    void ReadConfig();
    void LoadCashier();
    bool Bound() const { return Entry.CommunicationInit != nullptr; }

    // --- Receipts
    virtual bool RozpoczecieTransakcji();
    virtual bool ZakonczenieTransakcji(long double cash, long double card, long double cheque, long double voucher,
                                       int systemNumber);
    virtual bool ZakonczenieTransakcjiEuro(long double cash, long double card, long double cheque, long double voucher,
                                           int systemNumber, long double euroValue, long double euroAmount,
                                           long double euroRate);
    virtual bool PrzerwijTransakcje();
    virtual bool CzyTransakcjaOtwarta();
    virtual bool DokonczenieDrukowania();
    virtual bool SprzedazTowaru(const char* name, const char* unit, short rate, long double quantity, long double price,
                                long double discount);
    virtual bool AnulowanieSprzedazyTowaru(const char* name, const char* unit, short rate, long double quantity,
                                           long double price, long double discount);
    virtual bool SprzedazOpakowania(const char* name, long double quantity, long double price, bool returned);
    virtual bool AnulowanieSprzedazyOpakowania(const char* name, long double quantity, long double price,
                                               bool returned);
    virtual bool AnulowanieBiezacegoParagonu();
    // Runs one line, deposit or end of the receipt (`step` answers whether
    // the printer took it) unless the receipt is broken off; a step that
    // fails breaks it off.
    template <class Step>
    bool ReceiptStep(Step&& step) {
        if (receiptState == TReceiptState::Broken) {
            Lib->ReportError(GetText(otParagonPrzerwany));
            return false;
        }
        const bool taken = step();
        if (!taken) receiptState = TReceiptState::Broken;
        return taken;
    }
    void BreakOffReceipt() { receiptState = TReceiptState::Broken; }

    // --- Reports, rates, counters
    virtual bool DrukujStanKasy(long double) { return true; }
    virtual bool PodajStanKasy(KLVExtended* amount);
    virtual bool RaportDobowyFiskalny();
    virtual bool RaportOkresowyFiskalny(const char* from, const char* to);
    virtual bool RaportOkresowyPodsumowanie(const char* from, const char* to);
    virtual bool PodajStawkiISprzedaz(int* flags, short* rates, KLVExtended* nets, KLVExtended* taxes);

    // --- Printouts
    virtual bool PokwitowanieWplaty(long double amount, const char* first, const char* second, const char* third);
    virtual bool PokwitowanieWyplaty(long double amount, const char* first, const char* second, const char* third);
    virtual bool ZamkniecieZmianyKasjera(long double a1, long double a2, long double a3, long double a4, long double a5,
                                         long double a6, long double a7, long double a8, long double a9,
                                         long double a10, long double a11, int i1, int i2, int i3, long double a12);
    virtual bool ZamkniecieZmianyKasjeraEuro(long double a1, long double a2, long double a3, long double a4,
                                             long double a5, long double a6, long double a7, long double a8,
                                             long double a9, long double a10, long double a11, int i1, int i2, int i3,
                                             long double a12, long double e1, long double e2, long double e3);
    virtual bool ZakonczenieTransakcjiFullWypas(long double cash, long double card, long double cheque,
                                                long double voucher, int systemNumber, long double euroValue,
                                                long double euroAmount, long double euroRate, long double extra,
                                                const char* extraText);
    virtual bool ZamkniecieZmianyKasjeraFullWypas(long double a1, long double a2, long double a3, long double a4,
                                                  long double a5, long double a6, long double a7, long double a8,
                                                  long double a9, long double a10, long double a11, int i1, int i2,
                                                  int i3, long double a12, long double e1, long double e2,
                                                  long double e3, long double e4, const char* text);
    virtual bool OtwarcieZmianyKasjera() { return true; }
    virtual bool PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber);
    virtual bool OtwarcieSzuflady(short drawer);
    virtual bool PodajStawki(int* flags, short* rates);
    virtual bool SciagnijStawki(int* flags, short* rates);
    virtual void UstawNIP(const char* text);

    // --- Helpers the Mera session shares
    bool CheckResult(int code, const char* logText);
    AnsiString GetText(int n) const;
    [[noreturn]] void Raise(int text) const;
    void LogLine(const char* prefix, const AnsiString& text);
    void OpenLog(const char* path);
    static void ToCP852(char* text);
    AnsiString FormatItemName(const char* name) const;
    // The printer's VAT index (from 1) of a rate the table holds in use;
    // raises "Niezdefiniowana stawka VAT" for any other.
    int VatIndex(short rate) const;
    void PrintNipFooter();
    // Raises "Błąd inicjacji portu" unless the library's communication is
    // open: nothing is asked of a library that holds no port.
    void RequireOpen() const;
    static long double WartoscPozycjiOmega(long double a, long double b);
    // An amount in whole hundredths, as the library takes money.
    static int Hundredths(long double amount);

    // The printout mechanism: the port handed over from the library and
    // back, with `print` run in between; false (reported) on failure.
    bool DirectPrintout(const std::function<void()>& print);
    void OpenDirectPort();
    void SendRaw(const std::string& bytes);
    void PrintNonFiscal(const std::string& header, const std::string& body);
    std::string AmountField(long double amount) const;

    DF_OMEGA_LIB* Lib;
    int KontekstHosta;
    std::unique_ptr<TMSerialPort> directPort;
    std::array<short, 8> rates{};
    std::array<int, RateSlots> rateFlags{};
    int rateCount = RateSlots;
    struct KONFIG {
        AnsiString PortDF = "COM1";
        TMBaudRate SpeedDF = br__9600;
        int NIPMode = 0;
    } Konfig;
    std::unique_ptr<TMFile> Log;
    int cashierNumber = 0;
    int cashierExtra = 0;
    char cashierName[33] = {};
    char errText[LibraryTextSize] = {};
    short minNameChars = 0;
    AnsiString NIP;
    long double saleTotal = 0;
    long double depositsSold = 0;
    long double depositsReturned = 0;
    void* libraryHandle = nullptr;
    TElzabEntryPoints Entry;
    std::array<AnsiString, PackageSlots> packageNames;
    bool portOpen = false;

protected:
    // None: no receipt begun since the last end or cancel; Open: begun and
    // every step of it taken; Broken: a step of it failed (ReceiptStep).
    enum class TReceiptState { None, Open, Broken };
    TReceiptState receiptState = TReceiptState::None;
    // ReceiptEnd, and the printer's word that the receipt is closed.
    bool EndReceipt();
    // An item line's fields as the library takes them.
    struct TItemLine {
        AnsiString Name;
        AnsiString Unit;
        int VatIndex = 0;
        int Quantity = 0;
        int Decimals = 0;
    };
    TItemLine PrepareItemLine(const char* name, const char* unit, short rate, long double quantity) const;
    // One item call of the library; the sale total follows what it took.
    bool SendItemCall(const char* name, const char* unit, short rate, long double quantity, long double unitPrice,
                      int discountFlag, bool storno);
    // An item line whose value is `value` to the grosz: one call at the unit
    // price that comes to it, or, when no price in hundredths does, all but
    // one unit at the rounded price and the last unit at what is left.
    bool SendLineAtValue(const char* name, const char* unit, short rate, long double quantity, long double value,
                         int discountFlag, bool storno);
    bool SendSaleLine(const char* name, const char* unit, short rate, long double quantity, long double price,
                      long double discount, bool storno);
    bool SendPackageLine(const char* name, long double quantity, long double price, bool returned, bool storno);
    int PackageNumber(const AnsiString& name);
    bool PeriodReport(int kind, const char* from, const char* to);
    bool ShiftReport(long double a3, long double a7, long double a9, long double a10);
    bool PaidEnd(long double cash, long double card, long double cheque, long double voucher, int systemNumber,
                 long double euroValue, long double euroAmount, long double euroRate, long double extra,
                 const char* extraText, bool plain);
};

// How a failing receipt export cancels the receipt: it is broken off first,
// so that no later operation of it reports success when the cancel fails.
void KLVCancelOpenReceipt(DF_OMEGA_SES& session);

class DF_MERA301_SES : public DF_OMEGA_SES {
    BRL_CLASS(DF_MERA301_SES, DF_OMEGA_SES)
    using DF_OMEGA_SES::DF_OMEGA_SES;

    void BindDriverFunctions(void* handle) override;
    bool SprzedazTowaru(const char* name, const char* unit, short rate, long double quantity, long double price,
                        long double discount) override;
    bool AnulowanieSprzedazyTowaru(const char* name, const char* unit, short rate, long double quantity,
                                   long double price, long double discount) override;
    bool ZakonczenieTransakcjiFullWypas(long double cash, long double card, long double cheque, long double voucher,
                                        int systemNumber, long double euroValue, long double euroAmount,
                                        long double euroRate, long double extra, const char* extraText) override;
    bool ZamkniecieZmianyKasjeraFullWypas(long double a1, long double a2, long double a3, long double a4,
                                          long double a5, long double a6, long double a7, long double a8,
                                          long double a9, long double a10, long double a11, int i1, int i2, int i3,
                                          long double a12, long double e1, long double e2, long double e3,
                                          long double e4, const char* text) override;

    bool ItemDiscount(long double amount);
    void FillPayment(int index, const char* name, long double amount);

    decltype(&::DiscountOrSurcharge) DiscountOrSurcharge = nullptr;

private:
    bool SendSaleLine(const char* name, const char* unit, short rate, long double quantity, long double price,
                      long double discount, bool storno);
};
