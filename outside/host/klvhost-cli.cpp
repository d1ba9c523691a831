// klvhost-cli: loads a fiscal-printer driver the way the retail program
// does, lists what it says of itself and runs a scripted day of receipts.
// Texts are shown and read in UTF-8.

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outside/host/KLVSettingMistakes.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

constexpr const char* Usage =
    "usage: klvhost-cli DRIVER.so [options]\n"
    "  settings not given answer with the driver's declared defaults\n"
    "  --set NAME=VALUE      a setting the driver gets through callback 6 (repeatable)\n"
    "  --settings FILE       settings from a file of NAME=VALUE lines\n"
    "  --cashier NUMBER:NAME the logged-in cashier\n"
    "  --rates R1,R2,...     VAT rates in hundredths of a percent (-1 exempt), up to 7\n"
    "  --language FILE       language strings: SECTION|KEY|TEXT lines\n"
    "  --host-value N        the host value (default 1)\n"
    "  --host-text KIND:TEXT what callback 35 answers for KIND (repeatable)\n"
    "  --properties          list the driver's properties\n"
    "  --parameters          list the driver's settings and their list texts\n"
    "  --script FILE         run a script of driver calls ('-' reads stdin)\n"
    "script lines (fields after the command separated by ';', '#' starts a comment):\n"
    "  open [CONTEXT] | close | begin | isopen | finish | cancel\n"
    "  sale|storno NAME;UNIT;VAT;QUANTITY;PRICE[;DISCOUNT]\n"
    "  deposit|depositstorno NAME;QUANTITY;PRICE[;RETURNED]\n"
    "  end CASH;CARD;CHEQUE;VOUCHER;NUMBER\n"
    "  end-euro CASH;CARD;CHEQUE;VOUCHER;NUMBER;VALUE;AMOUNT;RATE\n"
    "  end-full CASH;CARD;CHEQUE;VOUCHER;NUMBER;VALUE;AMOUNT;RATE;FURTHER;NAME\n"
    "  cashin|cashout AMOUNT;CASHIER;WHO;TITLE\n"
    "  shiftopen | shiftclose 11 AMOUNTS;RECEIPTS;CANCELLED;STORNOS;COUNTED\n"
    "  printcash AMOUNT | cashstate | numbers | drawer N\n"
    "  dailyreport | periodicreport FROM;TO | periodicsummary FROM;TO\n"
    "  hostrates | printerrates | ratesales | nip TEXT | discounts AMOUNT\n"
    "  text NAME;VALUE (a text transaction parameter) | flag NAME;AMOUNT;FLAG (a numeric one)\n"
    "every script line but a blank one or a comment gets one line of answer, a malformed one\n"
    "too (and the script goes on); the driver's error and information texts follow it, indented\n"
    "exit status: 0 every line ran and every driver call succeeded, 1 a driver call failed\n"
    "or a line could not be run, 2 the tool could not start\n";

std::string Out(const AnsiString& text) { return AnsiToUtf8(text); }

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

class TScript {
public:
    explicit TScript(TKLVDriverHost& host) : FHost(host) {}

    // Runs every line, a malformed one too: each gets its line of answer,
    // then the texts the driver sent during it. False when a line could not
    // be run or a driver call failed.
    bool Run(std::istream& input) {
        std::string line;
        int number = 0;
        while (std::getline(input, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            line = line.substr(start);
            const std::size_t space = line.find(' ');
            const std::string command = line.substr(0, space);
            FArgs = space == std::string::npos ? std::vector<std::string>{} : Split(line.substr(space + 1), ';');
            const std::size_t errorsBefore = FHost.Errors().size();
            try {
                if (!Step(command)) Refuse(number, "unknown command " + command);
            } catch (const Exception& e) {
                Refuse(number, command + ": " + e.what());
            }
            // A driver that reports an error has failed the call, whatever
            // the call returns.
            if (FHost.Errors().size() > errorsBefore) FFailed = true;
            ShowMessages();
        }
        return !FFailed;
    }

private:
    // False for an unknown command. Every command but open needs the
    // session, and open needs there to be none: the tool says so instead of
    // handing the driver a missing session or dropping an open one.
    bool Step(const std::string& command) {
        const auto found = Steps().find(command);
        if (found == Steps().end()) return false;
        if (command == "open" && FSession) {
            std::cout << "open: a session is open already (close it first)\n";
            return true;
        }
        if (command != "open" && !FSession) {
            std::cout << command << ": no session is open (open one first)\n";
            return true;
        }
        found->second(*this);
        return true;
    }

    static const std::map<std::string, std::function<void(TScript&)>>& Steps() {
        static const std::map<std::string, std::function<void(TScript&)>> steps = {
            {"open", [](TScript& s) { s.Open(); }},
            {"close", [](TScript& s) { s.Close(); }},
            {"begin", [](TScript& s) { s.Result("begin", s.FHost.DFRozpoczecieTransakcji(s.FSession)); }},
            {"isopen", [](TScript& s) { s.Answer("isopen", s.FHost.DFCzyTransakcjaOtwarta(s.FSession)); }},
            {"finish", [](TScript& s) { s.Result("finish", s.FHost.DFDokonczenieDrukowania(s.FSession)); }},
            {"cancel", [](TScript& s) { s.Result("cancel", s.FHost.DFAnulowanieBiezacegoParagonu(s.FSession)); }},
            {"sale", [](TScript& s) { s.Sale(false); }},
            {"storno", [](TScript& s) { s.Sale(true); }},
            {"deposit", [](TScript& s) { s.Deposit(false); }},
            {"depositstorno", [](TScript& s) { s.Deposit(true); }},
            {"end", [](TScript& s) { s.End(); }},
            {"end-euro", [](TScript& s) { s.EndEuro(); }},
            {"end-full", [](TScript& s) { s.EndFull(); }},
            {"cashin", [](TScript& s) { s.CashReceipt(true); }},
            {"cashout", [](TScript& s) { s.CashReceipt(false); }},
            {"shiftopen", [](TScript& s) { s.Result("shiftopen", s.FHost.DFOtwarcieZmianyKasjera(s.FSession)); }},
            {"shiftclose", [](TScript& s) { s.ShiftClose(); }},
            {"printcash", [](TScript& s) { s.Result("printcash", s.FHost.DFDrukujStanKasy(s.FSession, s.Amount(0))); }},
            {"cashstate", [](TScript& s) { s.CashState(); }},
            {"numbers", [](TScript& s) { s.Numbers(); }},
            {"drawer", [](TScript& s) { s.Result("drawer", s.FHost.DFOtwarcieSzuflady(s.FSession, short(s.Int(0)))); }},
            {"dailyreport", [](TScript& s) { s.Result("dailyreport", s.FHost.DFRaportDobowyFiskalny(s.FSession)); }},
            {"periodicreport",
             [](TScript& s) {
                 s.Result("periodicreport",
                          s.FHost.DFRaportOkresowyFiskalny(s.FSession, s.Text(0).c_str(), s.Text(1).c_str()));
             }},
            {"periodicsummary",
             [](TScript& s) {
                 s.Result("periodicsummary",
                          s.FHost.DFRaportOkresowyPodsumowanie(s.FSession, s.Text(0).c_str(), s.Text(1).c_str()));
             }},
            {"hostrates", [](TScript& s) { s.Rates(true); }},
            {"printerrates", [](TScript& s) { s.Rates(false); }},
            {"ratesales", [](TScript& s) { s.RateSales(); }},
            // The transaction parameters answer nothing; their line says they
            // were handed over.
            {"nip",
             [](TScript& s) {
                 s.FHost.DFUstawTxtParamTransakcji(s.FSession, "NIP", s.Text(0).c_str());
                 std::cout << "nip\n";
             }},
            {"discounts",
             [](TScript& s) {
                 s.FHost.DFUstawDodParamTransakcji(s.FSession, "SumaRabatow", s.Amount(0), 0);
                 std::cout << "discounts\n";
             }},
            {"text",
             [](TScript& s) {
                 s.FHost.DFUstawTxtParamTransakcji(s.FSession, s.Text(0).c_str(), s.Text(1).c_str());
                 std::cout << "text\n";
             }},
            {"flag",
             [](TScript& s) {
                 s.FHost.DFUstawDodParamTransakcji(s.FSession, s.Text(0).c_str(), s.HasField(1) ? s.Amount(1) : 0,
                                                   s.HasField(2) ? s.Int(2) : 0);
                 std::cout << "flag\n";
             }},
        };
        return steps;
    }

    std::string Field(std::size_t i) const {
        if (i >= FArgs.size()) throw EKLVHostError(Utf8ToUtf16("argument " + std::to_string(i + 1) + " missing"));
        return FArgs[i];
    }
    bool HasField(std::size_t i) const { return i < FArgs.size(); }
    AnsiString Text(std::size_t i) const { return Utf8ToAnsi(Field(i)); }
    int Int(std::size_t i) const { return StrToInt(Field(i)); }
    long double Amount(std::size_t i) const {
        TFormatSettings settings = FormatSettings;
        settings.DecimalSeparator = '.';
        return StrToFloat(Field(i), settings);
    }

    // The result of a call that answers 0 when it failed.
    void Result(const char* what, int result) {
        if (result == 0) FFailed = true;
        Answer(what, result);
    }
    // The result of a query whose 0 is an answer, not a failure.
    void Answer(const char* what, int result) { std::cout << what << " -> " << result << "\n"; }

    // The line's answer when it could not be run; the script goes on.
    void Refuse(int number, const std::string& reason) {
        std::cout << "line " << number << ": " << reason << "\n";
        FFailed = true;
    }

    void Open() {
        const int context = HasField(0) ? Int(0) : 1;
        FSession = FHost.DFOtworzSesje(context);
        if (!FSession) FFailed = true;
        std::cout << "open " << context << " -> " << (FSession ? "session" : "none") << "\n";
    }

    void Close() {
        if (FSession) FHost.DFZamknijSesje(FSession);
        FSession = nullptr;
        std::cout << "close\n";
    }

    void Sale(bool storno) {
        const AnsiString name = Text(0), unit = Text(1);
        const short vat = short(Int(2));
        const long double discount = HasField(5) ? Amount(5) : 0;
        const int result =
            storno ? FHost.DFAnulowanieSprzedazyTowaru(FSession, name.c_str(), unit.c_str(), vat, Amount(3), Amount(4),
                                                       discount)
                   : FHost.DFSprzedazTowaru(FSession, name.c_str(), unit.c_str(), vat, Amount(3), Amount(4), discount);
        Result(storno ? "storno" : "sale", result);
    }

    void Deposit(bool storno) {
        const AnsiString name = Text(0);
        const int returned = HasField(3) ? Int(3) : 0;
        const int result =
            storno ? FHost.DFAnulowanieSprzedazyOpakowania(FSession, name.c_str(), Amount(1), Amount(2), returned)
                   : FHost.DFSprzedazOpakowania(FSession, name.c_str(), Amount(1), Amount(2), returned);
        Result(storno ? "depositstorno" : "deposit", result);
    }

    void End() {
        Result("end", FHost.DFZakonczenieTransakcji(FSession, Amount(0), Amount(1), Amount(2), Amount(3), Int(4)));
    }

    void EndEuro() {
        Result("end-euro", FHost.DFZakonczenieTransakcjiEuro(FSession, Amount(0), Amount(1), Amount(2), Amount(3),
                                                             Int(4), Amount(5), Amount(6), Amount(7)));
    }

    void EndFull() {
        const AnsiString name = Text(9);
        Result("end-full",
               FHost.DFZakonczenieTransakcjiFullWypas(FSession, Amount(0), Amount(1), Amount(2), Amount(3), Int(4),
                                                      Amount(5), Amount(6), Amount(7), Amount(8), name.c_str()));
    }

    void CashReceipt(bool in) {
        const AnsiString cashier = Text(1), who = Text(2), title = Text(3);
        const int result =
            in ? FHost.DFPokwitowanieWplaty(FSession, Amount(0), cashier.c_str(), who.c_str(), title.c_str())
               : FHost.DFPokwitowanieWyplaty(FSession, Amount(0), cashier.c_str(), who.c_str(), title.c_str());
        Result(in ? "cashin" : "cashout", result);
    }

    void ShiftClose() {
        std::array<long double, 11> amounts{};
        for (std::size_t i = 0; i < amounts.size(); ++i) amounts[i] = Amount(i);
        Result("shiftclose", FHost.DFZamkniecieZmianyKasjera(FSession, amounts, Int(11), Int(12), Int(13), Amount(14)));
    }

    void CashState() {
        long double cash = 0;
        const int result = FHost.DFPodajStanKasy(FSession, cash);
        if (result == 0) FFailed = true;
        std::printf("cashstate -> %d, %.2Lf\n", result, cash);
        std::fflush(stdout);
    }

    void Numbers() {
        int receipt = 0, daily = 0;
        const int result = FHost.DFPodajNrBiezParagonuIRaportuDobowego(FSession, receipt, daily);
        if (result == 0) FFailed = true;
        std::cout << "numbers -> " << result << ", receipt " << receipt << ", daily report " << daily << "\n";
    }

    void Rates(bool fromHost) {
        std::array<int, KLV_RATE_COUNT> states{};
        std::array<short, KLV_RATE_COUNT> rates{};
        const int result =
            fromHost ? FHost.DFPodajStawki(FSession, states, rates) : FHost.DFSciagnijStawki(FSession, states, rates);
        if (result == 0) FFailed = true;
        std::cout << (fromHost ? "hostrates" : "printerrates") << " -> " << result << ",";
        for (std::size_t i = 0; i < rates.size(); ++i) std::cout << " " << states[i] << ":" << rates[i];
        std::cout << "\n";
    }

    void RateSales() {
        TKLVRateTable table;
        Result("ratesales", FHost.DFPodajStawkiISprzedaz(FSession, table));
    }

    void ShowMessages() {
        for (std::size_t i = FShownErrors; i < FHost.Errors().size(); ++i) {
            const TKLVHostMessage& m = FHost.Errors()[i];
            std::cout << "  error (context " << m.Context << "): " << Out(m.Text) << "\n";
        }
        for (std::size_t i = FShownInfos; i < FHost.Infos().size(); ++i) {
            const TKLVHostMessage& m = FHost.Infos()[i];
            std::cout << "  info (context " << m.Context << "): " << Out(m.Text) << "\n";
        }
        FShownErrors = FHost.Errors().size();
        FShownInfos = FHost.Infos().size();
    }

    TKLVDriverHost& FHost;
    void* FSession = nullptr;
    bool FFailed = false;
    std::vector<std::string> FArgs;
    std::size_t FShownErrors = 0;
    std::size_t FShownInfos = 0;
};

void ListProperties(TKLVDriverHost& host) {
    std::cout << "type " << host.TypBiblioteki() << "\n";
    for (int code : {1, 2, 3, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510}) {
        std::cout << "property " << code << ": " << Out(host.Wlasciwosci(code)) << "\n";
    }
    if (host.HasExport("KLVDLLWlasciwosciUrzadzenia"))
        std::cout << "device property 1502: " << Out(host.WlasciwosciUrzadzenia(1502)) << "\n";
}

void ListParameters(const std::vector<TKLVDeclaredSetting>& declared) {
    if (declared.empty()) std::cout << "no parameters\n";
    for (std::size_t index = 0; index < declared.size(); ++index) {
        const TKLVParameterAnswer& p = declared[index].Parameter;
        std::cout << "parameter " << index << ": " << Out(p.Name) << " kind " << p.Kind << " \"" << Out(p.Description)
                  << "\" default \"" << Out(p.Default) << "\"";
        if (p.Kind == KLV_PARAM_NUMBER) std::cout << " from " << Out(p.Minimum) << " to " << Out(p.Maximum);
        std::cout << "\n";
        const std::vector<AnsiString>& list = declared[index].ListTexts;
        for (std::size_t item = 0; item < list.size(); ++item)
            std::cout << "  " << item << ": " << Out(list[item]) << "\n";
    }
}

// A misspelt name is never asked for and a value outside its list is taken
// as something else, both without a word from the driver: the host says so
// before the first call.
void WarnAboutSettings(const std::vector<TKLVDeclaredSetting>& declared, const TKLVDriverHost& host) {
    for (const AnsiString& mistake : KLVSettingMistakes(declared, host.Settings()))
        std::cerr << "warning: " << Out(mistake) << "\n";
}

// Settings the user did not give are answered with the defaults the driver
// declares, as the retail program's settings start out; each is shown.
void ApplyDeclaredDefaults(const std::vector<TKLVDeclaredSetting>& declared, TKLVDriverHost& host) {
    for (const TKLVDeclaredSetting& setting : declared) {
        const TKLVParameterAnswer& p = setting.Parameter;
        if (host.HasSetting(p.Name)) continue;
        host.SetSetting(p.Name, p.Default);
        std::cout << "setting " << Out(p.Name) << " = \"" << Out(p.Default) << "\" (the driver's default)\n";
    }
}

void LoadLanguage(TKLVDriverHost& host, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw EKLVHostError(Utf8ToUtf16("cannot read " + path));
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> parts = Split(line, '|');
        if (parts.size() < 3 || line[0] == '#') continue;
        host.SetLanguageString(parts[0], parts[1], Utf8ToAnsi(line.substr(parts[0].size() + parts[1].size() + 2)));
    }
}

int Main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvhost-cli", Usage); status >= 0) return status;
    if (argc < 2) {
        std::cerr << Usage;
        return 2;
    }
    // The driver comes first: an option in its place is not loaded as one.
    if (argv[1][0] == '-') return RefuseOption("klvhost-cli", argv[1], Usage);
    TKLVDriverHost host(argv[1]);
    int hostValue = 1;
    bool properties = false, parameters = false;
    std::string script;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw EKLVHostError(Utf8ToUtf16(option + " needs a value"));
            return argv[++i];
        };
        if (option == "--set") {
            const std::string setting = value();
            const std::size_t equals = setting.find('=');
            if (equals == std::string::npos) throw EKLVHostError(u"--set needs NAME=VALUE");
            host.SetSetting(Utf8ToAnsi(setting.substr(0, equals)), Utf8ToAnsi(setting.substr(equals + 1)));
        } else if (option == "--settings") {
            host.LoadSettingsFile(value());
        } else if (option == "--cashier") {
            const std::string cashier = value();
            const std::size_t colon = cashier.find(':');
            host.SetCashier(StrToInt(cashier.substr(0, colon)),
                            colon == std::string::npos ? "" : Utf8ToAnsi(cashier.substr(colon + 1)), 0);
        } else if (option == "--rates") {
            std::array<int, KLV_RATE_COUNT> states{};
            std::array<short, KLV_RATE_COUNT> rates{};
            const std::vector<std::string> parts = Split(value(), ',');
            for (std::size_t k = 0; k < parts.size() && k < rates.size(); ++k) {
                rates[k] = short(StrToInt(parts[k]));
                states[k] = 1;
            }
            host.SetRates(states, rates);
        } else if (option == "--language") {
            LoadLanguage(host, value());
        } else if (option == "--host-text") {
            const std::string text = value();
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos) throw EKLVHostError(u"--host-text needs KIND:TEXT");
            host.SetHostText(StrToInt(text.substr(0, colon)), Utf8ToAnsi(text.substr(colon + 1)));
        } else if (option == "--host-value") {
            hostValue = StrToInt(value());
        } else if (option == "--properties") {
            properties = true;
        } else if (option == "--parameters") {
            parameters = true;
        } else if (option == "--script") {
            script = value();
        } else {
            std::cerr << "unknown option " << option << "\n" << Usage;
            return 2;
        }
    }
    if (properties) ListProperties(host);
    const std::vector<TKLVDeclaredSetting> declared = parameters || !script.empty() || !host.Settings().empty()
                                                          ? host.DeclaredSettings()
                                                          : std::vector<TKLVDeclaredSetting>{};
    if (parameters) ListParameters(declared);
    WarnAboutSettings(declared, host);
    if (script.empty()) return 0;

    ApplyDeclaredDefaults(declared, host);
    host.RejestrujBiblioteke(hostValue);
    host.RejestrujCallbacks();
    TScript run(host);
    if (script == "-") return run.Run(std::cin) ? 0 : 1;
    std::ifstream file(script, std::ios::binary);
    if (!file) {
        std::cerr << "cannot read " << script << "\n";
        return 2;
    }
    return run.Run(file) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const Exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
}
