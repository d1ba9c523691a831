/*
 * Plays a text script against a loaded driver. Each command line is cut into a command and its
 * fields, the command is looked up in a table of handlers, and the handler converts the fields,
 * makes the driver call through the host and prints the answer. Messages the driver sent meanwhile
 * are printed after it. The handlers share the open session, the fields of the current line and a
 * failure mark that decides what Run returns. Errors in the fields are thrown by the field readers
 * and caught in one place, the line loop.
 */
#include "outside/host/KLVHostScript.h"

#include <array>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SysUtils.h"

// An empty text gives no parts at all, not one empty part, so a command followed by a lone space
// counts as having no fields.
std::vector<std::string> KLVHostSplit(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    // getline reports no further part after a final separator, so the empty last one is added by
    // hand: "a;b;" is read as "a" and "b", and this makes it three parts.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

class TKLVHostScript::TImpl {
public:
    explicit TImpl(TKLVDriverHost& host) : FHost(host) {}

    // Runs every line, a malformed one too: each gets its line of answer,
    // then the texts the driver sent during it. False when a line could not
    // be run or a driver call failed.
    bool Run(std::istream& input) {
        std::string line;
        int number = 0;
        while (std::getline(input, line)) {
            ++number;
            // A script saved with CR LF line ends would otherwise carry the CR into its last
            // field.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            line = line.substr(start);
            // Only the first space separates, so fields may hold spaces: "deposit Crate A;2;1.50"
            // gives the command "deposit" and the fields "Crate A", "2" and "1.50".
            const std::size_t space = line.find(' ');
            const std::string command = line.substr(0, space);
            FArgs = space == std::string::npos ? std::vector<std::string>{} : KLVHostSplit(line.substr(space + 1), ';');
            // Counted before the call so that only errors raised by this line mark it as failed,
            // not those the host had already collected.
            const std::size_t errorsBefore = FHost.Errors().size();
            try {
                if (!Step(command)) Refuse(number, "unknown command " + command);
            } catch (const Exception& e) {
                Refuse(number, command + ": " + e.what());
            }
            // A driver that reports an error has failed the call, whatever
            // the call returns.
            if (FHost.Errors().size() > errorsBefore) FFailed = true;
            // Also reached after a refused line, so texts the driver sent before an exception
            // still appear under the line that caused them.
            ShowMessages();
        }
        return !FFailed;
    }

private:
    // False for an unknown command. Every command but open needs the
    // session, and open needs there to be none: the tool says so instead of
    // handing the driver a missing session or dropping an open one.
    bool Step(const std::string& command) {
        // The name is checked before the session, so a mistyped command is reported as unknown
        // whether or not a session is open.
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

    // Built once, on first use. The handlers capture nothing and get the running object as an
    // argument, so one table serves every instance. A new command needs an entry here and, if it
    // has more than a simple call, a method below.
    static const std::map<std::string, std::function<void(TImpl&)>>& Steps() {
        static const std::map<std::string, std::function<void(TImpl&)>> steps = {
            {"open", [](TImpl& s) { s.Open(); }},
            {"close", [](TImpl& s) { s.Close(); }},
            {"begin", [](TImpl& s) { s.Result("begin", s.FHost.DFRozpoczecieTransakcji(s.FSession)); }},
            {"isopen", [](TImpl& s) { s.Answer("isopen", s.FHost.DFCzyTransakcjaOtwarta(s.FSession)); }},
            {"finish", [](TImpl& s) { s.Result("finish", s.FHost.DFDokonczenieDrukowania(s.FSession)); }},
            {"cancel", [](TImpl& s) { s.Result("cancel", s.FHost.DFAnulowanieBiezacegoParagonu(s.FSession)); }},
            {"sale", [](TImpl& s) { s.Sale(false); }},
            {"storno", [](TImpl& s) { s.Sale(true); }},
            {"deposit", [](TImpl& s) { s.Deposit(false); }},
            {"depositstorno", [](TImpl& s) { s.Deposit(true); }},
            {"end", [](TImpl& s) { s.End(); }},
            {"end-euro", [](TImpl& s) { s.EndEuro(); }},
            {"end-full", [](TImpl& s) { s.EndFull(); }},
            {"cashin", [](TImpl& s) { s.CashReceipt(true); }},
            {"cashout", [](TImpl& s) { s.CashReceipt(false); }},
            {"shiftopen", [](TImpl& s) { s.Result("shiftopen", s.FHost.DFOtwarcieZmianyKasjera(s.FSession)); }},
            {"shiftclose", [](TImpl& s) { s.ShiftClose(); }},
            {"printcash", [](TImpl& s) { s.Result("printcash", s.FHost.DFDrukujStanKasy(s.FSession, s.Amount(0))); }},
            {"cashstate", [](TImpl& s) { s.CashState(); }},
            {"numbers", [](TImpl& s) { s.Numbers(); }},
            {"drawer", [](TImpl& s) { s.Result("drawer", s.FHost.DFOtwarcieSzuflady(s.FSession, short(s.Int(0)))); }},
            {"dailyreport", [](TImpl& s) { s.Result("dailyreport", s.FHost.DFRaportDobowyFiskalny(s.FSession)); }},
            {"periodicreport",
             [](TImpl& s) {
                 // The temporary strings live until the end of the whole call expression, so the
                 // pointers from c_str stay valid while the driver runs.
                 s.Result("periodicreport",
                          s.FHost.DFRaportOkresowyFiskalny(s.FSession, s.Text(0).c_str(), s.Text(1).c_str()));
             }},
            {"periodicsummary",
             [](TImpl& s) {
                 s.Result("periodicsummary",
                          s.FHost.DFRaportOkresowyPodsumowanie(s.FSession, s.Text(0).c_str(), s.Text(1).c_str()));
             }},
            {"hostrates", [](TImpl& s) { s.Rates(true); }},
            {"printerrates", [](TImpl& s) { s.Rates(false); }},
            {"ratesales", [](TImpl& s) { s.RateSales(); }},
            // The transaction parameters answer nothing; their line says they
            // were handed over.
            {"nip",
             [](TImpl& s) {
                 s.FHost.DFUstawTxtParamTransakcji(s.FSession, "NIP", s.Text(0).c_str());
                 std::cout << "nip\n";
             }},
            {"discounts",
             [](TImpl& s) {
                 s.FHost.DFUstawDodParamTransakcji(s.FSession, "SumaRabatow", s.Amount(0), 0);
                 std::cout << "discounts\n";
             }},
            {"text",
             [](TImpl& s) {
                 s.FHost.DFUstawTxtParamTransakcji(s.FSession, s.Text(0).c_str(), s.Text(1).c_str());
                 std::cout << "text\n";
             }},
            {"flag",
             [](TImpl& s) {
                 // The second and third fields are optional and count as 0 when left out; the name
                 // in the first is required.
                 s.FHost.DFUstawDodParamTransakcji(s.FSession, s.Text(0).c_str(), s.HasField(1) ? s.Amount(1) : 0,
                                                   s.HasField(2) ? s.Int(2) : 0);
                 std::cout << "flag\n";
             }},
        };
        return steps;
    }

    // Indexes count from 0 but the message counts from 1: asking for field 3 on a line with three
    // fields answers "argument 4 missing".
    std::string Field(std::size_t i) const {
        if (i >= FArgs.size()) throw EKLVHostError(Utf8ToUtf16("argument " + std::to_string(i + 1) + " missing"));
        return FArgs[i];
    }
    // An empty field counts as present: "flag X;" has two fields, so the second is converted
    // instead of getting the default.
    bool HasField(std::size_t i) const { return i < FArgs.size(); }
    AnsiString Text(std::size_t i) const { return Utf8ToAnsi(Field(i)); }
    int Int(std::size_t i) const { return StrToInt(Field(i)); }
    long double Amount(std::size_t i) const {
        // Works on a copy, so scripts use a decimal point whatever the program's own format
        // settings say, and those settings stay as they are.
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
        // The number counts blank and comment lines too, so it matches what an editor shows for
        // the script.
        std::cout << "line " << number << ": " << reason << "\n";
        FFailed = true;
    }

    void Open() {
        // Without a field the session is opened for context 1.
        const int context = HasField(0) ? Int(0) : 1;
        FSession = FHost.DFOtworzSesje(context);
        if (!FSession) FFailed = true;
        std::cout << "open " << context << " -> " << (FSession ? "session" : "none") << "\n";
    }

    void Close() {
        if (FSession) FHost.DFZamknijSesje(FSession);
        // Clearing the handle is what lets Step accept another open later in the same script.
        FSession = nullptr;
        std::cout << "close\n";
    }

    // Fields are name, unit, VAT rate, quantity, price and an optional discount, 0 when left out.
    // A sale and its storno take the same fields, so a storno line can repeat the sale line it
    // undoes.
    void Sale(bool storno) {
        // Kept in named variables because the driver gets bare pointers into them.
        const AnsiString name = Text(0), unit = Text(1);
        const short vat = short(Int(2));
        const long double discount = HasField(5) ? Amount(5) : 0;
        const int result =
            storno ? FHost.DFAnulowanieSprzedazyTowaru(FSession, name.c_str(), unit.c_str(), vat, Amount(3), Amount(4),
                                                       discount)
                   : FHost.DFSprzedazTowaru(FSession, name.c_str(), unit.c_str(), vat, Amount(3), Amount(4), discount);
        Result(storno ? "storno" : "sale", result);
    }

    // Fields are name, quantity, price and an optional returned mark, 0 when left out.
    void Deposit(bool storno) {
        const AnsiString name = Text(0);
        const int returned = HasField(3) ? Int(3) : 0;
        const int result =
            storno ? FHost.DFAnulowanieSprzedazyOpakowania(FSession, name.c_str(), Amount(1), Amount(2), returned)
                   : FHost.DFSprzedazOpakowania(FSession, name.c_str(), Amount(1), Amount(2), returned);
        Result(storno ? "depositstorno" : "deposit", result);
    }

    // All five fields are required: cash, card, cheque, voucher and the system number. The two
    // longer forms below keep this order and append to it.
    void End() {
        Result("end", FHost.DFZakonczenieTransakcji(FSession, Amount(0), Amount(1), Amount(2), Amount(3), Int(4)));
    }

    void EndEuro() {
        Result("end-euro", FHost.DFZakonczenieTransakcjiEuro(FSession, Amount(0), Amount(1), Amount(2), Amount(3),
                                                             Int(4), Amount(5), Amount(6), Amount(7)));
    }

    void EndFull() {
        // Read before the amounts, so a line that is too short is reported as "argument 10
        // missing" even when earlier fields are missing as well.
        const AnsiString name = Text(9);
        Result("end-full",
               FHost.DFZakonczenieTransakcjiFullWypas(FSession, Amount(0), Amount(1), Amount(2), Amount(3), Int(4),
                                                      Amount(5), Amount(6), Amount(7), Amount(8), name.c_str()));
    }

    // Fields are the amount, the cashier, the other party and the title; the flag picks paying in
    // or paying out.
    void CashReceipt(bool in) {
        const AnsiString cashier = Text(1), who = Text(2), title = Text(3);
        const int result =
            in ? FHost.DFPokwitowanieWplaty(FSession, Amount(0), cashier.c_str(), who.c_str(), title.c_str())
               : FHost.DFPokwitowanieWyplaty(FSession, Amount(0), cashier.c_str(), who.c_str(), title.c_str());
        Result(in ? "cashin" : "cashout", result);
    }

    // Takes 15 fields: eleven amounts (0 to 10), the counts of receipts, cancelled receipts and
    // storno lines (11 to 13), and the counted cash (14). The amounts are read first, so a short
    // line is refused before the driver is called.
    void ShiftClose() {
        std::array<long double, 11> amounts{};
        for (std::size_t i = 0; i < amounts.size(); ++i) amounts[i] = Amount(i);
        Result("shiftclose", FHost.DFZamkniecieZmianyKasjera(FSession, amounts, Int(11), Int(12), Int(13), Amount(14)));
    }

    void CashState() {
        long double cash = 0;
        const int result = FHost.DFPodajStanKasy(FSession, cash);
        if (result == 0) FFailed = true;
        // printf gives the long double two fixed decimals, 1234.5 as "1234.50", without changing
        // the format state of cout; the flush puts the line out before anything written later.
        std::printf("cashstate -> %d, %.2Lf\n", result, cash);
        std::fflush(stdout);
    }

    // Both numbers start at 0, which is what gets printed when the driver fails without writing
    // them.
    void Numbers() {
        int receipt = 0, daily = 0;
        const int result = FHost.DFPodajNrBiezParagonuIRaportuDobowego(FSession, receipt, daily);
        if (result == 0) FFailed = true;
        std::cout << "numbers -> " << result << ", receipt " << receipt << ", daily report " << daily << "\n";
    }

    // Each rate is printed as state:rate, in table order; the flag chooses which of the two
    // queries fills the arrays.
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

    // Prints what was added since the last call, errors before informations, whatever order they
    // came in. The counters start at 0, so messages the host collected before the script appear
    // under its first command.
    void ShowMessages() {
        for (std::size_t i = FShownErrors; i < FHost.Errors().size(); ++i) {
            const TKLVHostMessage& m = FHost.Errors()[i];
            std::cout << "  error (context " << m.Context << "): " << AnsiToUtf8(m.Text) << "\n";
        }
        for (std::size_t i = FShownInfos; i < FHost.Infos().size(); ++i) {
            const TKLVHostMessage& m = FHost.Infos()[i];
            std::cout << "  info (context " << m.Context << "): " << AnsiToUtf8(m.Text) << "\n";
        }
        FShownErrors = FHost.Errors().size();
        FShownInfos = FHost.Infos().size();
    }

    // Held by reference, so the host must outlive the script object.
    TKLVDriverHost& FHost;
    // A handle from the host, which keeps its own set of open sessions and closes in its
    // destructor any that a script leaves open.
    void* FSession = nullptr;
    // Set by any failed line and never reset, so one failure decides the result of the whole run.
    bool FFailed = false;
    std::vector<std::string> FArgs;
    std::size_t FShownErrors = 0;
    std::size_t FShownInfos = 0;
};

TKLVHostScript::TKLVHostScript(TKLVDriverHost& host) : FImpl(std::make_unique<TImpl>(host)) {}

// Defined here because unique_ptr can destroy TImpl only where the class is complete.
TKLVHostScript::~TKLVHostScript() = default;

bool TKLVHostScript::Run(std::istream& input) { return FImpl->Run(input); }
