/*
 * Loads a driver from a shared object at run time and wraps its exported C functions in methods
 * that take C++ types. Every call finds its export by name, so a driver lacking one fails only
 * when that function is used. Registering the library yields the handle that registering callbacks
 * and opening sessions need, so it comes first; fiscal calls then work on a session. The setters
 * store the values meant for the callbacks, and the destructor undoes everything in reverse order.
 */
#include "outside/host/TKLVDriverHost.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>

#include "interfaces/KLVExtended.h"
#include "outside/host/TKLVHostCallbacks.h"
#include "platform/SysUtils.h"

namespace {

// An output buffer that shows afterwards whether the driver wrote into it.
struct TOutBuffer {
    char Bytes[KLV_TEXT_BUFFER];

    // The marker lets a caller tell a driver that wrote nothing from one that wrote an empty text:
    // the first gives back Untouched, the second "".
    TOutBuffer() {
        std::memset(Bytes, 0, sizeof Bytes);
        std::strcpy(Bytes, TKLVDriverHost::Untouched);
    }
    // The text up to its terminator; the buffer's end bounds a driver that
    // wrote none.
    AnsiString Text() const { return AnsiString(Bytes, strnlen(Bytes, sizeof Bytes)); }
};

// The driver's amount arrays hold KLVExtended, not long double, so they are converted element by
// element. N is deduced from both arguments, so arrays of different length do not compile.
template <std::size_t N>
void ToPacked(const std::array<long double, N>& values, KLVExtended (&packed)[N]) {
    for (std::size_t i = 0; i < N; ++i) packed[i] = KLVExtendedFrom(values[i]);
}

template <std::size_t N>
void FromPacked(const KLVExtended (&packed)[N], std::array<long double, N>& values) {
    for (std::size_t i = 0; i < N; ++i) values[i] = KLVExtendedValue(packed[i]);
}

}  // namespace

TKLVDriverHost::TKLVDriverHost(const std::string& path) : FPath(path) {
    // RTLD_NOW makes a driver with unresolved symbols fail here instead of in the middle of a
    // receipt; RTLD_LOCAL keeps its names from satisfying the lookups of libraries loaded later,
    // since drivers export the same names.
    FModule = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FModule) {
        // dlerror may return null, and then the path serves as the message.
        const char* reason = ::dlerror();
        throw EKLVHostError(Utf8ToUtf16(reason ? reason : path));
    }
}

// The order matters: sessions are closed while the library is still registered, the library is
// released while this host can still be found by the callbacks, and the module is unloaded last
// because all the driver's code lives in it.
TKLVDriverHost::~TKLVDriverHost() {
    // A destructor must not let an exception out, and a missing export throws. Whatever fails in
    // here, the host is still unregistered and the module unloaded.
    try {
        // Goes through a copy, because DFZamknijSesje erases from FSessions and would invalidate
        // the iterator of the loop.
        for (void* session : std::set<void*>(FSessions)) DFZamknijSesje(session);
        if (FLibrary) ZwolnijBiblioteke();
    } catch (...) {
    }
    TKLVHostCallbacks::Unregister(this);
    if (FModule) ::dlclose(FModule);
}

void* TKLVDriverHost::Symbol(const char* name) const { return FModule ? ::dlsym(FModule, name) : nullptr; }

// Asks without throwing, for exports that a driver may lack.
bool TKLVDriverHost::HasExport(const char* name) const { return Symbol(name) != nullptr; }

// Function is a function type, so the result can be called with checked arguments. The check is
// against the declaration in the interface header; dlsym itself knows nothing of types.
template <class Function>
Function* TKLVDriverHost::Export(const char* name) const {
    void* symbol = Symbol(name);
    if (!symbol) throw EKLVHostError(Utf8ToUtf16(FPath + " does not export " + name));
    return reinterpret_cast<Function*>(symbol);
}

// Uses one name twice, as a type and as text: KLV_EXPORT_OF(KLVDLLTypBiblioteki) becomes
// Export<decltype(KLVDLLTypBiblioteki)>("KLVDLLTypBiblioteki"). decltype does not evaluate the
// function, so the host needs no linking against any driver.
#define KLV_EXPORT_OF(name) Export<decltype(name)>(#name)

// ---- What the callbacks answer ------------------------------------------------

void TKLVDriverHost::SetSetting(const AnsiString& name, const AnsiString& value) { FSettings[name] = value; }

// Merges: a name given again is overwritten, and names not mentioned keep their values.
void TKLVDriverHost::SetSettings(const std::map<AnsiString, AnsiString>& settings) {
    for (const auto& [name, value] : settings) FSettings[name] = value;
}

void TKLVDriverHost::LoadSettingsFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw EKLVHostError(Utf8ToUtf16("cannot read the settings file " + path));
    LoadSettings(file, path);
}

// The path only names the source in messages. A bad line stops the reading with an exception, but
// settings from the lines before it are already stored.
void TKLVDriverHost::LoadSettings(std::istream& input, const std::string& path) {
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const AnsiString text = Utf8ToAnsi(line);
        if (Trim(text).empty() || Trim(text)[0] == '#') continue;
        const std::size_t equals = text.find('=');
        if (equals == AnsiString::npos)
            throw EKLVHostError(Utf8ToUtf16(path + ":" + std::to_string(number) + ": NAME=VALUE expected"));
        // Only the name is trimmed, and only the first "=" separates: " Port = a=b" stores " a=b"
        // under "Port". When a name comes twice, the later line wins.
        FSettings[Trim(text.substr(0, equals))] = text.substr(equals + 1);
    }
}

void TKLVDriverHost::SetCashier(int number, const AnsiString& name, int further) {
    FCashierNumber = number;
    FCashierName = name;
    FCashierFurther = further;
}

void TKLVDriverHost::SetRates(const std::array<int, KLV_RATE_COUNT>& states,
                              const std::array<short, KLV_RATE_COUNT>& rates) {
    FRateStates = states;
    FRates = rates;
}

void TKLVDriverHost::SetLanguageString(const AnsiString& section, const AnsiString& key, const AnsiString& text) {
    FLanguage[{section, key}] = text;
}

// Clears the record of what the driver sent and asked, not the settings, rates or cashier. A
// TKLVHostScript remembers how many messages it has shown, so clearing between its lines would
// make it pass over new ones.
void TKLVDriverHost::ClearMessages() {
    FErrors.clear();
    FInfos.clear();
    FSettingRequests.clear();
    FCashierRequests = 0;
    FRateRequests = 0;
    FLanguageRequests = 0;
    FHostTextRequests.clear();
}

// ---- Library and module exports --------------------------------------------------

int TKLVDriverHost::TypBiblioteki() { return KLV_EXPORT_OF(KLVDLLTypBiblioteki)(); }

AnsiString TKLVDriverHost::Wlasciwosci(int code) {
    TOutBuffer out;
    KLV_EXPORT_OF(KLVDLLWlasciwosci)(out.Bytes, code);
    return out.Text();
}

AnsiString TKLVDriverHost::WlasciwosciUrzadzenia(int code) {
    TOutBuffer out;
    KLV_EXPORT_OF(KLVDLLWlasciwosciUrzadzenia)(0, 0, out.Bytes, code);
    return out.Text();
}

void* TKLVDriverHost::RejestrujBiblioteke(int hostValue) {
    // Looked up first, so a driver without this export throws before the host is entered among the
    // callbacks.
    auto* registerLibrary = KLV_EXPORT_OF(KLVDLLRejestrujBiblioteke);
    // Must precede the driver's function, which may already call back while it registers; the host
    // value is the key the host is entered under.
    TKLVHostCallbacks::Register(hostValue, this);
    FHostValue = hostValue;
    FLibrary = registerLibrary(hostValue, 0, 0, 0);
    return FLibrary;
}

void TKLVDriverHost::RejestrujCallback(int type) {
    const KLVCallback callback = TKLVHostCallbacks::ForType(type);
    // An unknown type is refused here, so the driver is not given a null callback under it.
    if (!callback) throw EKLVHostError(Utf8ToUtf16("the host has no callback of type " + std::to_string(type)));
    // Done before the driver gets the callback, so that a language question has a host to answer
    // it from the start.
    if (type == KLV_CB_LANGUAGE) TKLVHostCallbacks::AnswerLanguage(this);
    RejestrujCallbackRaw(callback, type);
}

// Needs RejestrujBiblioteke first, since each registration passes FLibrary on.
void TKLVDriverHost::RejestrujCallbacks() {
    for (int type :
         {KLV_CB_SETTING, KLV_CB_ERROR, KLV_CB_INFO, KLV_CB_CASHIER, KLV_CB_RATES, KLV_CB_LANGUAGE, KLV_CB_HOST_TEXT})
        RejestrujCallback(type);
}

// Hands over any pointer under any type, without the check made in RejestrujCallback.
void TKLVDriverHost::RejestrujCallbackRaw(KLVCallback callback, int type) {
    KLV_EXPORT_OF(KLVDLLRejestrujCallback)(FLibrary, callback, type);
}

void TKLVDriverHost::ZwolnijBiblioteke() {
    KLV_EXPORT_OF(KLVDLLZwolnijBiblioteke)(FLibrary);
    // Cleared so the destructor does not release the library a second time.
    FLibrary = nullptr;
}

// The kind is the function's return value, and 0 means there is no parameter at that index. Texts
// the driver leaves alone come back as the Untouched marker, not as empty ones.
TKLVParameterAnswer TKLVDriverHost::Parametr(int group, int index) {
    TOutBuffer name, description, defaultValue, minimum, maximum;
    TKLVParameterAnswer answer;
    answer.Kind = KLV_EXPORT_OF(KLVDLLParametr)(group, index, name.Bytes, description.Bytes, defaultValue.Bytes,
                                                minimum.Bytes, maximum.Bytes, &answer.Flag);
    answer.Name = name.Text();
    answer.Description = description.Text();
    answer.Default = defaultValue.Text();
    answer.Minimum = minimum.Text();
    answer.Maximum = maximum.Text();
    return answer;
}

// The text is assigned even when the result is 0, so callers must look at the result before using
// it.
int TKLVDriverHost::TekstListyParametru(const char* setting, int index, AnsiString& text) {
    TOutBuffer out;
    const int result = KLV_EXPORT_OF(KLVDLLTekstListyParametru)(setting, index, out.Bytes);
    text = out.Text();
    return result;
}

// The driver gives no count, so indexes are tried from 0 until one answers kind 0: with parameters
// at 0 and 1 and none at 2, two settings come back. A gap would therefore hide whatever follows
// it.
std::vector<TKLVDeclaredSetting> TKLVDriverHost::DeclaredSettings() {
    std::vector<TKLVDeclaredSetting> settings;
    for (int index = 0;; ++index) {
        TKLVDeclaredSetting setting{Parametr(KLV_PARAM_GROUP, index), {}};
        if (setting.Parameter.Kind == 0) break;
        AnsiString text;
        // Asked for every kind; a parameter without a list answers 0 at once and keeps ListTexts
        // empty.
        for (int item = 0; TekstListyParametru(setting.Parameter.Name.c_str(), item, text); ++item)
            setting.ListTexts.push_back(text);
        settings.push_back(std::move(setting));
    }
    return settings;
}

void TKLVDriverHost::UstawJezykKomponentow(int language) { KLV_EXPORT_OF(KLVDLLUstawJezykKomponentow)(language); }

// ---- Sessions -------------------------------------------------------------------

void* TKLVDriverHost::DFOtworzSesje(int hostContext) {
    // Takes the library handle, so the library has to be registered before.
    void* session = KLV_EXPORT_OF(KLVDLLDFOtworzSesje)(FLibrary, hostContext);
    // Remembered so the destructor can close what the caller left open; a null answer means no
    // session and is not kept.
    if (session) FSessions.insert(session);
    return session;
}

void TKLVDriverHost::DFZamknijSesje(void* session) {
    KLV_EXPORT_OF(KLVDLLDFZamknijSesje)(session);
    // Erased after the driver's call, so the destructor does not close the same session again.
    FSessions.erase(session);
}

void TKLVDriverHost::DFUstawDodParamTransakcji(void* session, const char* name, long double value, int flag) {
    KLV_EXPORT_OF(KLVDLLDFUstawDodParamTransakcji)(session, name, value, flag);
}

void TKLVDriverHost::DFUstawTxtParamTransakcji(void* session, const char* name, const char* value) {
    KLV_EXPORT_OF(KLVDLLDFUstawTxtParamTransakcji)(session, name, value);
}

// Needs no session or library handle, just the loaded module.
long double TKLVDriverHost::DFWartoscTowaru(long double a, long double b) {
    return KLV_EXPORT_OF(KLVDLLDFWartoscTowaru)(0, 0, a, b);
}

long double TKLVDriverHost::DFWartoscOpakowania(long double a, long double b) {
    return KLV_EXPORT_OF(KLVDLLDFWartoscOpakowania)(0, 0, a, b);
}

// ---- Fiscal operations --------------------------------------------------------------

int TKLVDriverHost::DFRozpoczecieTransakcji(void* session) {
    // The driver's answer is returned as it is, here and in the calls below; what counts as
    // failure is the caller's business. The host script, for one, takes 0 as failed.
    return KLV_EXPORT_OF(KLVDLLDFRozpoczecieTransakcji)(session);
}

int TKLVDriverHost::DFZakonczenieTransakcji(void* session, long double cash, long double card, long double cheque,
                                            long double voucher, int systemNumber) {
    // Amounts passed by value go on unchanged; only those the driver reaches through a pointer are
    // converted to KLVExtended and back.
    return KLV_EXPORT_OF(KLVDLLDFZakonczenieTransakcji)(session, cash, card, cheque, voucher, systemNumber);
}

int TKLVDriverHost::DFZakonczenieTransakcjiEuro(void* session, long double cash, long double card, long double cheque,
                                                long double voucher, int systemNumber, long double euroValue,
                                                long double euroAmount, long double euroRate) {
    return KLV_EXPORT_OF(KLVDLLDFZakonczenieTransakcjiEuro)(session, cash, card, cheque, voucher, systemNumber,
                                                            euroValue, euroAmount, euroRate);
}

int TKLVDriverHost::DFZakonczenieTransakcjiFullWypas(void* session, long double cash, long double card,
                                                     long double cheque, long double voucher, int systemNumber,
                                                     long double euroValue, long double euroAmount,
                                                     long double euroRate, long double further,
                                                     const char* furtherName) {
    return KLV_EXPORT_OF(KLVDLLDFZakonczenieTransakcjiFullWypas)(session, cash, card, cheque, voucher, systemNumber,
                                                                 euroValue, euroAmount, euroRate, further, furtherName);
}

int TKLVDriverHost::DFCzyTransakcjaOtwarta(void* session) {
    return KLV_EXPORT_OF(KLVDLLDFCzyTransakcjaOtwarta)(session);
}

int TKLVDriverHost::DFDokonczenieDrukowania(void* session) {
    return KLV_EXPORT_OF(KLVDLLDFDokonczenieDrukowania)(session);
}

int TKLVDriverHost::DFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate,
                                     long double quantity, long double price, long double discount) {
    return KLV_EXPORT_OF(KLVDLLDFSprzedazTowaru)(session, name, unit, vatRate, quantity, price, discount);
}

int TKLVDriverHost::DFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit, short vatRate,
                                                long double quantity, long double price, long double discount) {
    return KLV_EXPORT_OF(KLVDLLDFAnulowanieSprzedazyTowaru)(session, name, unit, vatRate, quantity, price, discount);
}

int TKLVDriverHost::DFSprzedazOpakowania(void* session, const char* name, long double quantity, long double price,
                                         int returned) {
    return KLV_EXPORT_OF(KLVDLLDFSprzedazOpakowania)(session, name, quantity, price, returned);
}

int TKLVDriverHost::DFAnulowanieSprzedazyOpakowania(void* session, const char* name, long double quantity,
                                                    long double price, int returned) {
    return KLV_EXPORT_OF(KLVDLLDFAnulowanieSprzedazyOpakowania)(session, name, quantity, price, returned);
}

int TKLVDriverHost::DFAnulowanieBiezacegoParagonu(void* session) {
    return KLV_EXPORT_OF(KLVDLLDFAnulowanieBiezacegoParagonu)(session);
}

int TKLVDriverHost::DFDrukujStanKasy(void* session, long double cash) {
    return KLV_EXPORT_OF(KLVDLLDFDrukujStanKasy)(session, cash);
}

int TKLVDriverHost::DFPodajStanKasy(void* session, long double& cash) {
    // Packed before the call as well as unpacked after it, so if the driver writes nothing the
    // caller gets its own value back instead of garbage.
    KLVExtended packed = KLVExtendedFrom(cash);
    const int result = KLV_EXPORT_OF(KLVDLLDFPodajStanKasy)(session, &packed);
    cash = KLVExtendedValue(packed);
    return result;
}

int TKLVDriverHost::DFRaportDobowyFiskalny(void* session) {
    return KLV_EXPORT_OF(KLVDLLDFRaportDobowyFiskalny)(session);
}

int TKLVDriverHost::DFRaportOkresowyFiskalny(void* session, const char* from, const char* to) {
    return KLV_EXPORT_OF(KLVDLLDFRaportOkresowyFiskalny)(session, from, to);
}

int TKLVDriverHost::DFRaportOkresowyPodsumowanie(void* session, const char* from, const char* to) {
    return KLV_EXPORT_OF(KLVDLLDFRaportOkresowyPodsumowanie)(session, from, to);
}

// States and rates are written straight into the table, while the two amount columns travel
// through packed copies. The copies start from the table's current values, so amounts the driver
// does not write are kept.
int TKLVDriverHost::DFPodajStawkiISprzedaz(void* session, TKLVRateTable& table) {
    KLVExtended vat[KLV_RATE_COUNT];
    KLVExtended net[KLV_RATE_COUNT];
    ToPacked(table.VatAmounts, vat);
    ToPacked(table.NetAmounts, net);
    const int result =
        KLV_EXPORT_OF(KLVDLLDFPodajStawkiISprzedaz)(session, table.States.data(), table.Rates.data(), vat, net);
    FromPacked(vat, table.VatAmounts);
    FromPacked(net, table.NetAmounts);
    return result;
}

int TKLVDriverHost::DFPokwitowanieWplaty(void* session, long double amount, const char* cashier, const char* fromWhom,
                                         const char* title) {
    return KLV_EXPORT_OF(KLVDLLDFPokwitowanieWplaty)(session, amount, cashier, fromWhom, title);
}

int TKLVDriverHost::DFPokwitowanieWyplaty(void* session, long double amount, const char* cashier, const char* toWhom,
                                          const char* title) {
    return KLV_EXPORT_OF(KLVDLLDFPokwitowanieWyplaty)(session, amount, cashier, toWhom, title);
}

int TKLVDriverHost::DFZamkniecieZmianyKasjera(void* session, const std::array<long double, 11>& a, int receipts,
                                              int cancelledReceipts, int stornoLines, long double countedCash) {
    // The export takes the eleven amounts as separate arguments, in array order; the fixed array
    // size makes the compiler refuse any other number of them.
    return KLV_EXPORT_OF(KLVDLLDFZamkniecieZmianyKasjera)(session, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                                                          a[9], a[10], receipts, cancelledReceipts, stornoLines,
                                                          countedCash);
}

int TKLVDriverHost::DFZamkniecieZmianyKasjeraEuro(void* session, const std::array<long double, 11>& a, int receipts,
                                                  int cancelledReceipts, int stornoLines, long double countedCash,
                                                  long double euroValue, long double euroAmount, long double euroRate) {
    return KLV_EXPORT_OF(KLVDLLDFZamkniecieZmianyKasjeraEuro)(
        session, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], receipts, cancelledReceipts,
        stornoLines, countedCash, euroValue, euroAmount, euroRate);
}

int TKLVDriverHost::DFZamkniecieZmianyKasjeraFullWypas(void* session, const std::array<long double, 11>& a,
                                                       int receipts, int cancelledReceipts, int stornoLines,
                                                       long double countedCash, long double euroValue,
                                                       long double euroAmount, long double euroRate,
                                                       long double further, const char* furtherName) {
    // The longest of the three forms: the euro value, amount and rate, then one further amount
    // with its name, follow the arguments of the basic one.
    return KLV_EXPORT_OF(KLVDLLDFZamkniecieZmianyKasjeraFullWypas)(
        session, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], receipts, cancelledReceipts,
        stornoLines, countedCash, euroValue, euroAmount, euroRate, further, furtherName);
}

int TKLVDriverHost::DFOtwarcieZmianyKasjera(void* session) {
    return KLV_EXPORT_OF(KLVDLLDFOtwarcieZmianyKasjera)(session);
}

int TKLVDriverHost::DFPodajNrBiezParagonuIRaportuDobowego(void* session, int& receiptNumber, int& dailyReportNumber) {
    // The driver writes directly into the caller's variables, so they should be set beforehand: a
    // failing call may leave them untouched.
    return KLV_EXPORT_OF(KLVDLLDFPodajNrBiezParagonuIRaportuDobowego)(session, &receiptNumber, &dailyReportNumber);
}

int TKLVDriverHost::DFOtwarcieSzuflady(void* session, short drawer) {
    return KLV_EXPORT_OF(KLVDLLDFOtwarcieSzuflady)(session, drawer);
}

int TKLVDriverHost::DFPodajStawki(void* session, std::array<int, KLV_RATE_COUNT>& states,
                                  std::array<short, KLV_RATE_COUNT>& rates) {
    // Only bare pointers cross over, without a length, so host and driver must agree on
    // KLV_RATE_COUNT entries in each array.
    return KLV_EXPORT_OF(KLVDLLDFPodajStawki)(session, states.data(), rates.data());
}

int TKLVDriverHost::DFSciagnijStawki(void* session, std::array<int, KLV_RATE_COUNT>& states,
                                     std::array<short, KLV_RATE_COUNT>& rates) {
    // Same arguments and layout as DFPodajStawki, but a different export, so callers can compare
    // the two tables entry by entry.
    return KLV_EXPORT_OF(KLVDLLDFSciagnijStawki)(session, states.data(), rates.data());
}
