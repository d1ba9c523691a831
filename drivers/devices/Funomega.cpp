// The Elzab session's life: the library object, locating, loading and
// binding the maker's library, opening and closing its communication, the
// return-code check, the texts, the log and the code page.

#include "drivers/devices/Funomega.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVExportEdge.h"
#include "drivers/framework/KLVLogSwitch.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TMLgExtTools.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace {

// A session's way to the printer runs through a table of functions looked up by name in the
// maker's library. LoadDriverLibrary has to succeed first, because OtworzPort calls through that
// table without testing it. OtworzPort then reads the settings and the cashier, starts the
// communication and sets portOpen, which RequireOpen tests for later operations. Failures travel
// in two ways: CheckResult reports the library's own text to the host and answers false, while
// Raise throws one of the numbered texts. ZamknijPort ends the communication and drops the log,
// and the destructor runs it as well.
constexpr int CommunicationMode = 5;
// This port and the speed below apply when a setting yields no number: "COM" alone means port 1.
constexpr int DefaultPort = 1;
constexpr int DefaultSpeed = 9600;
constexpr int MinNameChars = 5;

// The position in this table is the number GetText takes, so the order must match TOmegaText:
// otKarta is 4 and finds "KARTA". Entry 0 only fills the place, and a text inserted in the middle
// would shift all those after it.
constexpr TKLVText Texts[] = {
    {"?", nullptr},
    {"Brak biblioteki '" ELZAB_LIBRARY_FILE "'", "DF_OMEGAGetTextreturn"},
    {"Nie udało się załadować jednej z funkcji bibliotecznych. Sprawdź, czy masz aktualną "
     "bibliotekę " ELZAB_LIBRARY_FILE,
     "DF_OMEGAGetTextreturn_00001"},
    {"====== Log komunikacji z drukarką. Ravencol - sterownik drvopi.dll ======", "DF_OMEGAGetTextreturn_00002"},
    {"KARTA", "DF_OMEGAGetTextreturn_00003"},
    {"CZEK", "DF_OMEGAGetTextreturn_00004"},
    {"BON", "DF_OMEGAGetTextreturn_00005"},
    {"KARTĄ", "DF_OMEGAGetTextreturn_00006"},
    {"CZEKIEM", "DF_OMEGAGetTextreturn_00007"},
    {"BONEM", "DF_OMEGAGetTextreturn_00008"},
    {"GOTÓWKĄ", "DF_OMEGAGetTextreturn_00009"},
    {"Sprzedaż brutto w stawce", "DF_OMEGAGetTextreturn_00010"},
    {"Błąd inicjacji portu", "DF_OMEGAGetTextreturn_00011"},
    {"Błąd podczas wysłania danych na port drukarki", "DF_OMEGAGetTextreturn_00012"},
    {"Brak potwierdzenia rozpoczęcia wydruku niefiskalnego", "DF_OMEGAGetTextreturn_00013"},
    {"Drukarka od dłuższego czasu przetwarza wydruk, sprawdź urządzenie", "DF_OMEGAGetTextreturn_00014"},
    {"GOTOWKA", "DF_OMEGAGetTextreturn_00015"},
    {"Niezdefiniowana stawka VAT", "DF_OMEGAGetTextreturn_00016"},
    {"Zbyt wiele rodzajów opakowań w sesji", "DF_OMEGAGetTextreturn_00017"},
    {"Ilość opakowań musi być liczbą całkowitą", "DF_OMEGAGetTextreturn_00018"},
    {"Paragon przerwany po błędzie: anuluj go i rozpocznij nowy", "DF_OMEGAGetTextreturn_00019"},
};

// The folder of the module this code is linked into, with its "/".
AnsiString OwnModuleFolder() {
    // dladdr finds the module that holds the given address. Passing this function's own address
    // therefore gives the plug-in's path, not the host program's.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&OwnModuleFolder), &info) == 0 || !info.dli_fname) return AnsiString();
    const AnsiString path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// A value of the installation key, read without creating anything; empty
// for any failure.
AnsiString InstallValue(const char* name) {
    try {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKeyReadOnly(DF_OMEGA_SES::InstallKey)) return AnsiString();
        return registry.ReadString(name);
    } catch (const Exception&) {
        // A missing key and a failed read look the same to GetInstallFolder, which simply tries
        // its next place.
        return AnsiString();
    }
}

// The whole number of the text from `from` on, `fallback` when it starts
// with no number.
int NumberFrom(const AnsiString& text, std::size_t from, int fallback) {
    // Without this test a short text would put the start pointer past its end.
    if (text.size() <= from) return fallback;
    const char* start = text.c_str() + from;
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    // strtol leaves end at start when it finds no digits, which tells "no number" from a real 0.
    // "COM12" read from position 3 gives 12, and "COMx" gives the fallback.
    return end == start ? fallback : static_cast<int>(value);
}

}  // namespace

// --- Library object ------------------------------------------------------------

DF_OMEGA_LIB::DF_OMEGA_LIB(int hostValue) : TKLVHostLink(hostValue) {}

// Defined here because the header only declares TMLgExtTools, and the unique_ptr needs the full
// type to delete it.
DF_OMEGA_LIB::~DF_OMEGA_LIB() = default;

void DF_OMEGA_LIB::RegisterCallback(KLVCallback callback, int type) {
    if (StoreCallback(callback, type)) return;
    if (type != KLV_CB_LANGUAGE) return;
    // The old object goes before the new one is made; should the making throw, GetLgTools answers
    // null, which GetText passes on.
    LgTools.reset();
    LgTools = KLVMakeLgTools(callback);
}

// --- Session life --------------------------------------------------------------

DF_OMEGA_SES::DF_OMEGA_SES(DF_OMEGA_LIB* lib, int hostContext) : Lib(lib), KontekstHosta(hostContext) {}

DF_OMEGA_SES::~DF_OMEGA_SES() {
    // An exception leaving a destructor would end the program, hence KLVQuietly. The call reaches
    // this class's ZamknijPort even for a derived session, whose own part is already gone by now.
    KLVQuietly([&] { ZamknijPort(); });
}

AnsiString DF_OMEGA_SES::GetText(int n) const {
    // Numbers outside 1 to 20 answer "?", so a wrong number never reads beyond the table.
    if (n <= 0 || n >= static_cast<int>(std::size(Texts))) return "?";
    return KLVTranslate(Texts[n], TextSection, Lib ? Lib->GetLgTools() : nullptr);
}

void DF_OMEGA_SES::Raise(int text) const { throw Exception(AnsiToUnicode(GetText(text))); }

AnsiString DF_OMEGA_SES::GetInstallFolder() const {
    AnsiString folder = InstallValue("Sterowniki");
    if (folder.empty()) folder = OwnModuleFolder();
    // The plug-in's own folder is always known, so "Binaria" is never
    // reached; it stays as the last place of the installation's order.
    if (folder.empty()) folder = InstallValue("Binaria");
    // The file name is appended directly, so "/opt/elzab" has to become "/opt/elzab/". An empty
    // folder stays empty for the caller to deal with.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool DF_OMEGA_SES::LoadDriverLibrary() {
    AnsiString folder = GetInstallFolder();
    // A bare file name would send the loader through the system's search.
    if (folder.empty()) folder = "./";
    const AnsiString path = folder + ELZAB_LIBRARY_FILE;
    // RTLD_NOW makes unresolved function symbols fail here, at load, and not at a first call in
    // the middle of a receipt.
    libraryHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!libraryHandle) {
        Lib->ReportError(GetText(otBrakBiblioteki));
        return false;
    }
    try {
        BindDriverFunctions(libraryHandle);
    } catch (...) {
        // Binding may have filled part of the table before it failed. Clearing it makes Bound
        // answer false, so ZamknijPort calls nothing.
        Entry = TElzabEntryPoints{};
        const AnsiString message = KLVCaughtMessage();
        Lib->ReportError(message);
        return false;
    }
    return true;
}

void DF_OMEGA_SES::BindDriverFunctions(void* handle) {
    bool missing = false;
    // A missing name is only noted, so the remaining ones are still looked up and a single
    // exception follows at the end.
    auto bind = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(handle, name));
        if (!entry) missing = true;
    };
    TElzabEntryPoints& e = Entry;
    bind(e.pCharsInArticleName, "pCharsInArticleName");
    bind(e.CommunicationInit, "CommunicationInit");
    bind(e.CommunicationEnd, "CommunicationEnd");
    bind(e.DailyReport, "DailyReport");
    bind(e.DailyReportNumber, "DailyReportNumber");
    bind(e.PeriodReport, "PeriodReport");
    bind(e.pDeviceName, "pDeviceName");
    bind(e.pDllVersion, "pDllVersion");
    bind(e.pErrMessage, "pErrMessage");
    bind(e.ErasePayments, "ErasePayments");
    bind(e.EraseLines, "EraseLines");
    bind(e.pFillPayment, "pFillPayment");
    bind(e.pFillLines, "pFillLines");
    bind(e.LockedArticlesReport, "LockedArticlesReport");
    bind(e.MonthlyReport, "MonthlyReport");
    bind(e.NumberReport, "NumberReport");
    bind(e.OpenDrawer, "OpenDrawer");
    bind(e.PrintControl, "PrintControl");
    bind(e.PrintResume, "PrintResume");
    bind(e.PrinterStatusReport, "PrinterStatusReport");
    bind(e.PackageItem, "PackageItem");
    bind(e.PrintSubtotal, "PrintSubtotal");
    bind(e.ReceiptBegin, "ReceiptBegin");
    bind(e.ReceiptEnd, "ReceiptEnd");
    bind(e.pReceiptItem, "pReceiptItem");
    bind(e.ReceiptCancel, "ReceiptCancel");
    bind(e.ReceiptNumber, "ReceiptNumber");
    bind(e.ReceiptConditions, "ReceiptConditions");
    bind(e.pReadClock, "pReadClock");
    // This function may be exported under either of two names. The first is tried without the
    // helper, so its absence does not count as missing unless the second is absent too.
    e.ReadUniqueNumber = reinterpret_cast<decltype(e.ReadUniqueNumber)>(::dlsym(handle, "ReadUniqueNumber"));
    if (!e.ReadUniqueNumber) bind(e.ReadUniqueNumber, "pReadUniqueNumber");
    bind(e.ReadVAT, "ReadVAT");
    bind(e.SetVAT, "SetVAT");
    bind(e.WriteLineFeed, "WriteLineFeed");
    bind(e.pReadTotal, "pReadTotal");
    bind(e.pReadSelTotal, "pReadSelTotal");
    bind(e.OpenPort, "OpenPort");
    bind(e.ClosePort, "ClosePort");
    bind(e.pReceiptPurchaserNIP, "pReceiptPurchaserNIP");
    if (missing) Raise(otBrakFunkcji);
}

void DF_OMEGA_SES::ReadConfig() {
    Konfig.PortDF = Lib->GetParam("PortDF");
    // A speed text that is not recognised falls back to 9600, and a NIPMode that is no number to
    // 0.
    Konfig.SpeedDF = TMSerialPort::String2BaudRate(Lib->GetParam("SpeedDF"), br__9600);
    Konfig.NIPMode = StrToIntDef(Lib->GetParam("NIPMode"), 0);
}

void DF_OMEGA_SES::LoadCashier() {
    char name[KLV_CASHIER_BUFFER] = {};
    Lib->GetCashier(&cashierNumber, name, &cashierExtra);
    // Ends the text even if the host filled the whole buffer.
    name[sizeof name - 1] = '\0';
    // The name goes into footer lines and printouts: no control byte of
    // the host's may break one.
    std::size_t n = 0;
    // At most 32 bytes are kept, leaving room for the closing zero. The cast matters where char is
    // signed: letters above 0x7F would otherwise compare as negative and be dropped.
    for (const char* p = name; *p && n < sizeof cashierName - 1; ++p)
        if (static_cast<unsigned char>(*p) >= 0x20) cashierName[n++] = *p;
    cashierName[n] = '\0';
    ToCP852(cashierName);
}

void DF_OMEGA_SES::OtworzPort() {
    // Cleared first, so an opening that fails or throws on the way leaves the session marked
    // closed.
    portOpen = false;
    if (!Log) OpenLog(LogFileName);
    ReadConfig();
    LoadCashier();
    // Reading starts after the three letters of "COM", so "COM3" gives port 3.
    const int port = NumberFrom(Konfig.PortDF, 3, DefaultPort);
    const int speed = NumberFrom(TMSerialPort::BaudRate2String(Konfig.SpeedDF), 0, DefaultSpeed);
    const int result = Entry.CommunicationInit(port, speed, CommunicationMode);
    if (result != 0) {
        Entry.pErrMessage(result, errText);
        errText[sizeof errText - 1] = '\0';
        // The text is copied out of the shared buffer before ZamknijPort calls the library again.
        // The host hears of the failure last, when the session is already closed.
        const AnsiString text = errText;
        ZamknijPort();
        Lib->ReportError(text);
        return;
    }
    // Set before the rates are read, so that a RequireOpen on that way passes.
    portOpen = true;
    minNameChars = MinNameChars;
    PodajStawki(rateFlags.data(), rates.data());
}

void DF_OMEGA_SES::ZamknijPort() {
    // A library that failed to bind has nothing to end.
    if (Bound()) Entry.CommunicationEnd();
    portOpen = false;
    Log.reset();
}

void DF_OMEGA_SES::RequireOpen() const {
    if (!portOpen || !Bound()) Raise(otInicjacjaPortu);
}

bool DF_OMEGA_SES::CheckResult(int code, const char* logText) {
    if (code == 0) return true;
    Entry.pErrMessage(code, errText);
    errText[sizeof errText - 1] = '\0';
    Lib->ReportError(errText);
    // A logText of "0" keeps the failure out of the log; the host is told either way.
    if (std::strcmp(logText, "0") != 0) {
        LogLine("    ", AnsiString("### Error: ") + errText);
        LogLine("  <-!", logText);
    }
    return false;
}

// --- Log and code page ----------------------------------------------------------

void DF_OMEGA_SES::OpenLog(const char* path) {
    Log = KLVOpenLogWhenPresent(path);
    if (!Log) return;
    // The heading is written only into an empty file, so a log continued by later sessions carries
    // it once.
    if (Log->GetSize() == 0) Log->WriteLine(GetText(otNaglowekLogu), "\r\n");
}

void DF_OMEGA_SES::LogLine(const char* prefix, const AnsiString& text) {
    if (!Log) return;
    KLVQuietly([&] {
        // In this format "nn" stands for minutes, because "mm" is the month.
        const AnsiString line = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) + " " + prefix + " " + text;
        Log->WriteLine(line, "\r\n");
    });
}

void DF_OMEGA_SES::ToCP852(char* text) { KLVToLatin2(text); }
