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

#include "outside/host/KLVHostScript.h"
#include "outside/host/KLVSettingMistakes.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

// Turns the command line into one driver session. Main loads the driver first, because the options
// are stored straight on the host object as they are read. It then lists what was asked for,
// checks the given settings against the driver's declared ones and, only when there is a script,
// fills in defaults, registers the library and callbacks and runs the lines. Failures thrown as
// Exception on the way end in main as exit status 2.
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

// Needs no registered library object: Main calls it before RejestrujBiblioteke. A property the
// driver did not write shows as the host's Untouched marker.
void ListProperties(TKLVDriverHost& host) {
    std::cout << "type " << host.TypBiblioteki() << "\n";
    for (int code : {1, 2, 3, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510}) {
        std::cout << "property " << code << ": " << Out(host.Wlasciwosci(code)) << "\n";
    }
    // This export is optional; without the check, a driver lacking it would end the listing with
    // EKLVHostError.
    if (host.HasExport("KLVDLLWlasciwosciUrzadzenia"))
        std::cout << "device property 1502: " << Out(host.WlasciwosciUrzadzenia(1502)) << "\n";
}

void ListParameters(const std::vector<TKLVDeclaredSetting>& declared) {
    if (declared.empty()) std::cout << "no parameters\n";
    for (std::size_t index = 0; index < declared.size(); ++index) {
        const TKLVParameterAnswer& p = declared[index].Parameter;
        std::cout << "parameter " << index << ": " << Out(p.Name) << " kind " << p.Kind << " \"" << Out(p.Description)
                  << "\" default \"" << Out(p.Default) << "\"";
        // The limits are shown for numeric settings only.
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
        // Tests for presence, not content, so a setting given as "--set NAME=" stays empty instead
        // of getting the default.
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
        // The file is opened in binary mode, so lines ending in CR LF still carry the CR, which
        // would otherwise become part of the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> parts = KLVHostSplit(line, '|');
        if (parts.size() < 3 || line[0] == '#') continue;
        // The text is cut from the whole line rather than taken from parts[2], so it may itself
        // contain "|". For "A|B|x|y" the offset is 1 + 1 + 2 = 4, the 2 being the separators, and
        // the text is "x|y".
        host.SetLanguageString(parts[0], parts[1], Utf8ToAnsi(line.substr(parts[0].size() + parts[1].size() + 2)));
    }
}

int Main(int argc, char** argv) {
    // A negative status means neither was asked for and the run goes on.
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvhost-cli", Usage); status >= 0) return status;
    if (argc < 2) {
        std::cerr << Usage;
        return 2;
    }
    // The driver comes first: an option in its place is not loaded as one.
    if (argv[1][0] == '-') return RefuseOption("klvhost-cli", argv[1], Usage);
    // Lives until Main returns, so every return below also releases the library and unloads the
    // driver through the destructor.
    TKLVDriverHost host(argv[1]);
    int hostValue = 1;
    bool properties = false, parameters = false;
    std::string script;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read the
        // value as an option. Call it once per value needed.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw EKLVHostError(Utf8ToUtf16(option + " needs a value"));
            return argv[++i];
        };
        if (option == "--set") {
            const std::string setting = value();
            // Splits at the first "=", so the value may contain more: "A=B=C" sets A to "B=C".
            const std::size_t equals = setting.find('=');
            if (equals == std::string::npos) throw EKLVHostError(u"--set needs NAME=VALUE");
            host.SetSetting(Utf8ToAnsi(setting.substr(0, equals)), Utf8ToAnsi(setting.substr(equals + 1)));
        } else if (option == "--settings") {
            host.LoadSettingsFile(value());
        } else if (option == "--cashier") {
            const std::string cashier = value();
            const std::size_t colon = cashier.find(':');
            // Without a colon, find gives npos and substr takes the whole string as the number;
            // the name is then empty.
            host.SetCashier(StrToInt(cashier.substr(0, colon)),
                            colon == std::string::npos ? "" : Utf8ToAnsi(cashier.substr(colon + 1)), 0);
        } else if (option == "--rates") {
            std::array<int, KLV_RATE_COUNT> states{};
            std::array<short, KLV_RATE_COUNT> rates{};
            const std::vector<std::string> parts = KLVHostSplit(value(), ',');
            // Rates beyond KLV_RATE_COUNT are ignored, and slots not given keep state 0.
            // "2300,800" sets the first two rates to 2300 and 800 with state 1 and leaves the rest
            // at zero.
            for (std::size_t k = 0; k < parts.size() && k < rates.size(); ++k) {
                rates[k] = short(StrToInt(parts[k]));
                states[k] = 1;
            }
            host.SetRates(states, rates);
        } else if (option == "--language") {
            LoadLanguage(host, value());
        } else if (option == "--host-text") {
            const std::string text = value();
            // Only the first colon separates, so the text may contain colons of its own.
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos) throw EKLVHostError(u"--host-text needs KIND:TEXT");
            host.SetHostText(StrToInt(text.substr(0, colon)), Utf8ToAnsi(text.substr(colon + 1)));
        } else if (option == "--host-value") {
            // Only remembered here and used at registration after the loop, so its place among the
            // options does not matter.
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
    // The driver's parameter exports are called only if something needs the answer: the listing, a
    // script that wants defaults, or given settings to check. Otherwise the list stays empty and
    // the warning step has nothing to compare.
    const std::vector<TKLVDeclaredSetting> declared = parameters || !script.empty() || !host.Settings().empty()
                                                          ? host.DeclaredSettings()
                                                          : std::vector<TKLVDeclaredSetting>{};
    if (parameters) ListParameters(declared);
    // Has to run before the defaults are added, while the host's settings are still just those the
    // user gave.
    WarnAboutSettings(declared, host);
    // Without a script nothing is registered, so a plain listing never gives the driver a way to
    // call back.
    if (script.empty()) return 0;

    // Comes before registration because the driver can ask for settings as soon as it has the
    // callbacks, and a name without a value is answered with 0.
    ApplyDeclaredDefaults(declared, host);
    host.RejestrujBiblioteke(hostValue);
    host.RejestrujCallbacks();
    // Declared after the host and therefore destroyed before it, so the reference it was given
    // stays valid throughout its life.
    TKLVHostScript run(host);
    if (script == "-") return run.Run(std::cin) ? 0 : 1;
    std::ifstream file(script, std::ios::binary);
    // A script that cannot be opened counts as a failed start, hence 2 and not the 1 of a failed
    // line.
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
