#pragma once
// The point-of-sale host of the fiscal-printer drivers, as the retail
// program would be: it loads one driver plug-in with dlopen, registers a
// library object and its callbacks by type, and calls the exports with the
// types of the driver interface. It never links a driver's code.
//
// What the host answers through its callbacks is set on the object:
// settings (from a map or a file), the cashier, the VAT rates and the
// language strings; what the driver tells it (error and information texts,
// the settings it asked for) is collected for the caller to read.
//
// The callbacks find their host by the host value given at registration,
// so several hosts may live side by side with different host values. The
// language provider (type 34) carries no host value: the host that
// registered it last answers it for the whole process.
//
// Texts in and out are Windows-1250, as the drivers see them.

#include <array>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "interfaces/KLVDriverApi.h"
#include "platform/Exception.h"
#include "platform/TObject.h"
#include "platform/Text.h"

// A driver that cannot be loaded, or an export it does not have.
BRL_PLATFORM_EXCEPTION(EKLVHostError, Exception)

// One text the driver sent through callback 7 or 8.
struct TKLVHostMessage {
    int HostValue = 0;
    int Context = 0;
    AnsiString Text;
};

// What KLVDLLParametr wrote; a buffer it left alone holds
// TKLVDriverHost::Untouched, a flag it left alone -1.
struct TKLVParameterAnswer {
    int Kind = 0;
    AnsiString Name, Description, Default, Minimum, Maximum;
    int Flag = -1;
};

// One setting of the driver's own parameter list, with its list texts
// (none for a setting without a list).
struct TKLVDeclaredSetting {
    TKLVParameterAnswer Parameter;
    std::vector<AnsiString> ListTexts;
};

// The arrays of KLVDLLDFPodajStawkiISprzedaz.
struct TKLVRateTable {
    std::array<int, KLV_RATE_COUNT> States{};
    std::array<short, KLV_RATE_COUNT> Rates{};
    std::array<long double, KLV_RATE_COUNT> VatAmounts{};
    std::array<long double, KLV_RATE_COUNT> NetAmounts{};
};

class TKLVDriverHost : public TObject {
    BRL_CLASS(TKLVDriverHost, TObject)
    // What an output buffer holds when the driver did not write it.
    static constexpr const char* Untouched = "\x7F(untouched)";

    // Loads the plug-in; EKLVHostError with dlerror's text when it cannot.
    explicit TKLVDriverHost(const std::string& path);
    TKLVDriverHost(const TKLVDriverHost&) = delete;
    TKLVDriverHost& operator=(const TKLVDriverHost&) = delete;
    // Closes the sessions still open, releases the library object and
    // unloads the plug-in.
    ~TKLVDriverHost() override;

    const std::string& Path() const { return FPath; }
    bool HasExport(const char* name) const;

    // ---- What the callbacks answer ------------------------------------------
    void SetSetting(const AnsiString& name, const AnsiString& value);
    void SetSettings(const std::map<AnsiString, AnsiString>& settings);
    // NAME=VALUE lines in UTF-8; blank lines and lines starting with "#"
    // are skipped; the name is trimmed, the value taken as it stands.
    // EKLVHostError when the file cannot be read or a line has no "=".
    void LoadSettingsFile(const std::string& path);
    // The same from a stream; `name` names it in a complaint.
    void LoadSettings(std::istream& input, const std::string& name);
    void ClearSettings() { FSettings.clear(); }
    bool HasSetting(const AnsiString& name) const { return FSettings.count(name) > 0; }
    const std::map<AnsiString, AnsiString>& Settings() const { return FSettings; }
    void SetCashier(int number, const AnsiString& name, int further);
    void SetRates(const std::array<int, KLV_RATE_COUNT>& states, const std::array<short, KLV_RATE_COUNT>& rates);
    // What callback 35 answers for `kind` (none: the buffer stays as the
    // driver handed it).
    void SetHostText(int kind, const AnsiString& text) { FHostTexts[kind] = text; }
    // The encoded text the language provider gives for (section, key).
    void SetLanguageString(const AnsiString& section, const AnsiString& key, const AnsiString& text);

    // ---- What the driver told the host ----------------------------------------
    const std::vector<TKLVHostMessage>& Errors() const { return FErrors; }
    const std::vector<TKLVHostMessage>& Infos() const { return FInfos; }
    // Setting names as they reached the host, in order.
    const std::vector<AnsiString>& SettingRequests() const { return FSettingRequests; }
    int CashierRequests() const { return FCashierRequests; }
    int RateRequests() const { return FRateRequests; }
    int LanguageRequests() const { return FLanguageRequests; }
    // The kinds callback 35 was asked for, in order.
    const std::vector<int>& HostTextRequests() const { return FHostTextRequests; }
    void ClearMessages();

    // ---- Library and module exports ------------------------------------------
    int TypBiblioteki();
    // The property text; Untouched when the driver wrote nothing.
    AnsiString Wlasciwosci(int code);
    AnsiString WlasciwosciUrzadzenia(int code);
    // Registers the library object under `hostValue`, which must be unique
    // among the living hosts. Returns the library handle.
    void* RejestrujBiblioteke(int hostValue);
    // Registers the host's own callback of `type` (6 to 10, 34, 35).
    void RejestrujCallback(int type);
    // Registers all seven callbacks.
    void RejestrujCallbacks();
    // Hands any function pointer to the driver under any type.
    void RejestrujCallbackRaw(KLVCallback callback, int type);
    void ZwolnijBiblioteke();
    void* Library() const { return FLibrary; }
    TKLVParameterAnswer Parametr(int group, int index);
    // Result of the export; `text` is Untouched when nothing was written.
    int TekstListyParametru(const char* setting, int index, AnsiString& text);
    // Every setting of KLV_PARAM_GROUP in the driver's order, read through
    // the two exports above.
    std::vector<TKLVDeclaredSetting> DeclaredSettings();
    void UstawJezykKomponentow(int language);

    // ---- Sessions ---------------------------------------------------------------
    void* DFOtworzSesje(int hostContext);
    void DFZamknijSesje(void* session);
    void DFUstawDodParamTransakcji(void* session, const char* name, long double value, int flag);
    void DFUstawTxtParamTransakcji(void* session, const char* name, const char* value);
    long double DFWartoscTowaru(long double a, long double b);
    long double DFWartoscOpakowania(long double a, long double b);

    // ---- Fiscal operations (the export's result) ----------------------------------
    int DFRozpoczecieTransakcji(void* session);
    int DFZakonczenieTransakcji(void* session, long double cash, long double card, long double cheque,
                                long double voucher, int systemNumber);
    int DFZakonczenieTransakcjiEuro(void* session, long double cash, long double card, long double cheque,
                                    long double voucher, int systemNumber, long double euroValue,
                                    long double euroAmount, long double euroRate);
    int DFZakonczenieTransakcjiFullWypas(void* session, long double cash, long double card, long double cheque,
                                         long double voucher, int systemNumber, long double euroValue,
                                         long double euroAmount, long double euroRate, long double further,
                                         const char* furtherName);
    int DFCzyTransakcjaOtwarta(void* session);
    int DFDokonczenieDrukowania(void* session);
    int DFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate, long double quantity,
                         long double price, long double discount);
    int DFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit, short vatRate,
                                    long double quantity, long double price, long double discount);
    int DFSprzedazOpakowania(void* session, const char* name, long double quantity, long double price, int returned);
    int DFAnulowanieSprzedazyOpakowania(void* session, const char* name, long double quantity, long double price,
                                        int returned);
    int DFAnulowanieBiezacegoParagonu(void* session);
    int DFDrukujStanKasy(void* session, long double cash);
    // `cash` goes in as the buffer's content and comes back as the driver
    // left it.
    int DFPodajStanKasy(void* session, long double& cash);
    int DFRaportDobowyFiskalny(void* session);
    int DFRaportOkresowyFiskalny(void* session, const char* from, const char* to);
    int DFRaportOkresowyPodsumowanie(void* session, const char* from, const char* to);
    // The table goes in as the arrays' content and comes back as the driver
    // left it.
    int DFPodajStawkiISprzedaz(void* session, TKLVRateTable& table);
    int DFPokwitowanieWplaty(void* session, long double amount, const char* cashier, const char* fromWhom,
                             const char* title);
    int DFPokwitowanieWyplaty(void* session, long double amount, const char* cashier, const char* toWhom,
                              const char* title);
    // The eleven amounts in the export's order.
    int DFZamkniecieZmianyKasjera(void* session, const std::array<long double, 11>& amounts, int receipts,
                                  int cancelledReceipts, int stornoLines, long double countedCash);
    int DFZamkniecieZmianyKasjeraEuro(void* session, const std::array<long double, 11>& amounts, int receipts,
                                      int cancelledReceipts, int stornoLines, long double countedCash,
                                      long double euroValue, long double euroAmount, long double euroRate);
    int DFZamkniecieZmianyKasjeraFullWypas(void* session, const std::array<long double, 11>& amounts, int receipts,
                                           int cancelledReceipts, int stornoLines, long double countedCash,
                                           long double euroValue, long double euroAmount, long double euroRate,
                                           long double further, const char* furtherName);
    int DFOtwarcieZmianyKasjera(void* session);
    int DFPodajNrBiezParagonuIRaportuDobowego(void* session, int& receiptNumber, int& dailyReportNumber);
    int DFOtwarcieSzuflady(void* session, short drawer);
    int DFPodajStawki(void* session, std::array<int, KLV_RATE_COUNT>& states, std::array<short, KLV_RATE_COUNT>& rates);
    int DFSciagnijStawki(void* session, std::array<int, KLV_RATE_COUNT>& states,
                         std::array<short, KLV_RATE_COUNT>& rates);

private:
    friend struct TKLVHostCallbacks;

    // The export by name as a pointer of its declared type; EKLVHostError
    // when the driver does not export it.
    template <class Function>
    Function* Export(const char* name) const;
    void* Symbol(const char* name) const;

    std::string FPath;
    void* FModule = nullptr;
    void* FLibrary = nullptr;
    int FHostValue = 0;
    std::set<void*> FSessions;

    std::map<AnsiString, AnsiString> FSettings;
    int FCashierNumber = 0;
    AnsiString FCashierName;
    int FCashierFurther = 0;
    std::array<int, KLV_RATE_COUNT> FRateStates{};
    std::array<short, KLV_RATE_COUNT> FRates{};
    std::map<std::pair<AnsiString, AnsiString>, AnsiString> FLanguage;
    std::map<int, AnsiString> FHostTexts;
    std::vector<int> FHostTextRequests;

    std::vector<TKLVHostMessage> FErrors;
    std::vector<TKLVHostMessage> FInfos;
    std::vector<AnsiString> FSettingRequests;
    int FCashierRequests = 0;
    int FRateRequests = 0;
    int FLanguageRequests = 0;
};
