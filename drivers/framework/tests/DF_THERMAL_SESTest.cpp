// The thermal session without a device: its texts, settings, item names and
// the parsing of the printer's replies. The replies come through a derived
// session that replaces the byte-level slots (SendFrame, ReadByte), the
// way the other printer families replace them.

#include "drivers/framework/DF_THERMAL_SES.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Exception.h"

namespace {

// Kept at file level because the setting callback is a plain function with no pointer to the
// fixture. It outlives a single test, so SetUp empties it.
std::map<std::string, std::string> Settings;

// A name without an entry gets an empty text and the same return of 0 as a found one, so the
// session meets a missing setting as an empty answer, not as a failed call.
int KLV_STDCALL OnSetting(int, int, const char* name, char* answer) {
    const auto found = Settings.find(name);
    std::strcpy(answer, found == Settings.end() ? "" : found->second.c_str());
    return 0;
}

// Keyed by section and key joined with a bar, as in "drvhol_FunTherm|DF_THERMGetErrMsmsg_00052".
std::map<std::string, std::string> Language;

// The -1 for an absent key leaves the session with its built-in Polish text; error 83 in
// PrinterErrorTextsAndTheirKeys depends on that.
int KLV_STDCALL OnLanguage(char* buffer, int size, const char* section, const char* key) {
    const auto found = Language.find(std::string(section) + "|" + key);
    if (found == Language.end()) return -1;
    std::strncpy(buffer, found->second.c_str(), static_cast<std::size_t>(size));
    return static_cast<int>(found->second.size());
}

// A session whose line is a script: what it sends is kept, what it reads
// comes from the queue, and an empty queue is a printer that says nothing.
class TScriptedSession : public DF_THERMAL_SES {
public:
    using DF_THERMAL_SES::DF_THERMAL_SES;

    // The frame is stored by count, not as a C string, because BuildFrame can end it with a zero
    // byte that the expected strings must also contain.
    bool SendFrame(const char* bytes, int count) override {
        Sent.emplace_back(bytes, static_cast<std::size_t>(count));
        return true;
    }
    // Running out of input raises the session's own no-answer error, so a reply that stops too
    // early ends the test's call instead of blocking it.
    unsigned char ReadByte() override {
        if (Input.empty()) ThrowSesError(sesBrakOdpowiedzi);
        const unsigned char byte = static_cast<unsigned char>(Input.front());
        Input.pop_front();
        return byte;
    }
    // Bytes are appended behind whatever an earlier reply left unread. A test whose previous call
    // stopped in the middle of a reply has to clear Input first.
    void Reply(const std::string& bytes) { Input.insert(Input.end(), bytes.begin(), bytes.end()); }

    std::vector<std::string> Sent;
    std::deque<char> Input;
};

const std::string ESC = "\x1b";

std::string InfoReply(const std::string& text) { return ESC + text + ESC + "\\"; }

// Nine integers split by semicolons, then seven rates, the receipt number 42, seven sales totals,
// the cash state and a text, all split by slashes: 26 fields. The cash state has three decimals so
// that its rounding can be seen.
const char* FullInfo =
    "P2#X0;1;2;3;4;5;6;7;8/23.00/8.00/5.00/0.00/100.00/101.00/8.50/42/123.00/108.00/0.00/10.00/50.00/0.00/"
    "0.00/1234.565/ABC12345678";

class ThermalSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings.clear();
        Language.clear();
        // Only settings are answered by default. A test that wants translations registers
        // OnLanguage itself; until then the built-in texts come back.
        Lib.RegisterCallback(reinterpret_cast<KLVCallback>(&OnSetting), KLV_CB_SETTING);
    }

    // Turns an exception into its text so that it can be compared directly. The text for the quiet
    // case differs from the expected error messages, so a missing exception fails the comparison.
    std::string Raised(const std::function<void()>& work) {
        try {
            work();
        } catch (const Exception& e) {
            return e.GetAnsiMessage();
        }
        return "(nothing raised)";
    }

    // Lib must be declared before Session: the session is built with its address, and members are
    // destroyed in reverse order, so the library outlives the session.
    DF_THERMAL_LIB Lib{1};
    TScriptedSession Session{&Lib, 5};
};

// Number 0 means no error and has an empty text. 14 and -1 lie outside the table and get a text
// that carries the number, so an unknown code still yields a message.
TEST_F(ThermalSessionTest, SessionErrorTextsByNumber) {
    EXPECT_EQ(Session.GetErrMsgSes(4), Ansi("Drukarka nie odpowiada"));
    EXPECT_EQ(Session.GetErrMsgSes(1), Ansi("Brak pamięci dla inicjacji zmiennej"));
    EXPECT_EQ(Session.GetErrMsgSes(13), Ansi("W pierwszej linii jest opakowanie"));
    EXPECT_EQ(Session.GetErrMsgSes(0), "");
    EXPECT_EQ(Session.GetErrMsgSes(14), Ansi("Niezdefiniowany błąd typu SES o numerze 14"));
    EXPECT_EQ(Session.GetErrMsgSes(-1), Ansi("Niezdefiniowany błąd typu SES o numerze -1"));
}

TEST_F(ThermalSessionTest, PrinterErrorTextsAndTheirKeys) {
    EXPECT_EQ(Session.GetErrMsgDev(51), Ansi("Błąd pola <kwota>"));
    EXPECT_EQ(Session.GetErrMsgDev(0), Ansi("Drukarka przysłała nieprawidłowy kod błędu: 0"));
    EXPECT_EQ(Session.GetErrMsgDev(52), Ansi("Nieznany błąd przysłany przez drukarkę: 52"));
    EXPECT_EQ(Session.GetErrMsgDev(100), Ansi("Nieznany błąd przysłany przez drukarkę: 100"));
    EXPECT_EQ(Session.GetErrMsgDev(-3), Ansi("Nieznany błąd przysłany przez drukarkę: -3"));

    Lib.RegisterCallback(reinterpret_cast<KLVCallback>(&OnLanguage), KLV_CB_LANGUAGE);
    // The number in the key is not the printer's error number: 82 is looked up under 00052 and 99
    // under 00064, a shift of 30 in one case and 35 in the other. Session error 4 likewise uses
    // 00003. Renumbering the keys would detach existing translations.
    Language["drvhol_FunTherm|DF_THERMGetErrMsmsg_00052"] = "Printer error 82";
    Language["drvhol_FunTherm|DF_THERMGetErrMsmsg_00064"] = "Printer error 99";
    Language["drvhol_FunTherm|DF_THERMGetErrMsreturn_00003"] = "The printer does not answer";
    // This entry is a format, not a finished text: error 70 has no text of its own, so its number
    // replaces the %d.
    Language["drvhol_FunTherm|_THERMGetErrMsmsgsprintf"] = "Unknown printer error %d";
    EXPECT_EQ(Session.GetErrMsgDev(82), "Printer error 82");
    EXPECT_EQ(Session.GetErrMsgDev(99), "Printer error 99");
    EXPECT_EQ(Session.GetErrMsgDev(83), Ansi("Zła wartość kaucji przesłanej w $z"));
    EXPECT_EQ(Session.GetErrMsgSes(4), "The printer does not answer");
    EXPECT_EQ(Session.GetErrMsgDev(70), "Unknown printer error 70");
}

TEST_F(ThermalSessionTest, InformationTexts) {
    EXPECT_EQ(Session.GetText(3), "kasjera");
    EXPECT_EQ(Session.GetText(4), "?");
    EXPECT_EQ(Session.GetTextKwoty(-10, 20, -5),
              Ansi("Przychód (-10.00), Gotówka (20.00), Stan kasy (-5.00). Ujemne kwoty zostały na raporcie "
                   "wyzerowane"));
}

// Each raised message holds all errors so far, joined by CR LF. An empty error adds neither text
// nor separator but still raises, and OstatniBlad ends up equal to the last message.
TEST_F(ThermalSessionTest, ErrorsAccumulateOverTheSession) {
    EXPECT_EQ(Raised([&] { Session.ThrowError("A"); }), "A");
    EXPECT_EQ(Raised([&] { Session.ThrowError("B"); }), "A\r\nB");
    EXPECT_EQ(Raised([&] { Session.ThrowError(""); }), "A\r\nB");
    EXPECT_EQ(Session.OstatniBlad, "A\r\nB");
}

TEST_F(ThermalSessionTest, SettingsAreReadWithTheirFallbacks) {
    struct {
        std::map<std::string, std::string> answers;
        std::string port, currency;
        bool longName, unitInName;
        int timeout, nipMode;
    } cases[] = {
        {{{"PortDF", "COM3"},
          {"NazwaWaluty", "EURO"},
          {"DlugaNazwaTow", "1"},
          {"JMiaryWNazwie", "5"},
          {"TimeoutRFsek", "30"},
          {"NIPMode", "2"}},
         "COM3",
         "EUR",
         true,
         true,
         30,
         2},
        {{{"NazwaWaluty", "PLN"},
          {"DlugaNazwaTow", "0"},
          {"JMiaryWNazwie", "x"},
          {"TimeoutRFsek", "abc"},
          {"NIPMode", "y"}},
         "",
         "PLN",
         false,
         false,
         2,
         0},
        {{}, "", "", false, false, 2, 0},
    };
    for (const auto& c : cases) {
        Settings = c.answers;
        DF_THERMAL_SES session(&Lib, 1);
        // These are the constructor's values, and ReadConfig does not keep them as fallbacks: with
        // no settings at all the port becomes empty and the timeout 2. The other cases show EURO
        // cut to three letters, a flag of "5" counting as set, and text that is no number giving
        // false, 2 or 0.
        EXPECT_EQ(session.Konfig.PortDF, "COM1");
        EXPECT_EQ(session.Konfig.TimeoutRFsek, 2000);
        session.ReadConfig();
        EXPECT_EQ(session.Konfig.PortDF, c.port);
        EXPECT_EQ(session.Konfig.NazwaWaluty, c.currency);
        EXPECT_EQ(session.Konfig.DlugaNazwaTow, c.longName);
        EXPECT_EQ(session.Konfig.JMiaryWNazwie, c.unitInName);
        EXPECT_EQ(session.Konfig.TimeoutRFsek, c.timeout);
        EXPECT_EQ(session.Konfig.NIPMode, c.nipMode);
    }
}

TEST_F(ThermalSessionTest, ItemNamesAreCutPaddedAndCarryTheUnit) {
    const std::string fifty(50, 'n');
    // A name has at most 40 characters. A shorter one is filled up with blanks only when
    // DlugaNazwaTow is set: "Mleko" has 5 letters and gets 35 blanks.
    EXPECT_EQ(Session.BuildItemName(fifty.c_str(), "szt"), std::string(40, 'n'));
    EXPECT_EQ(Session.BuildItemName("Mleko", "l"), "Mleko");
    Session.Konfig.DlugaNazwaTow = true;
    EXPECT_EQ(Session.BuildItemName("Mleko", "l"), "Mleko" + std::string(35, ' '));
    Session.Konfig.DlugaNazwaTow = false;
    Session.Konfig.JMiaryWNazwie = true;
    // The unit is kept whole and the name gives way: " (szt)" takes 6 of the 40 characters, which
    // leaves 34 for the name.
    EXPECT_EQ(Session.BuildItemName(fifty.c_str(), "szt"), std::string(34, 'n') + " (szt)");
    EXPECT_EQ(Session.BuildItemName("Mleko", "l"), "Mleko (l)");
    // Polish letters go out in Mazovia; control bytes cannot end the frame.
    Session.Konfig.JMiaryWNazwie = false;
    EXPECT_EQ(Session.BuildItemName(Ansi("Żółć").c_str(), ""), "\xA1\xA2\x92\x8D");
    // ESC and CR each become one blank, so the text keeps its length. The byte 0xE9 below is not a
    // Polish letter and passes through unchanged.
    EXPECT_EQ(Session.BuildItemName("Chleb\x1b\rX", ""), "Chleb  X");
    EXPECT_EQ(Session.BuildItemName("caf\xE9", ""), "caf\xE9");
}

TEST_F(ThermalSessionTest, FramesCarryTheirCheck) {
    unsigned char check = 0;
    Session.CheckByte("1#e", 3, check);
    // The check is the XOR of the body's bytes and 0xFF: 0x31 ^ 0x23 ^ 0x65 = 0x77, and 0x77 ^
    // 0xFF = 0x88. The leading ESC P is not part of it.
    EXPECT_EQ(check, 0x88);
    // The length is given because the frame ends in a zero byte that a plain literal would lose:
    // ten bytes with it, nine when the second argument is false.
    EXPECT_EQ(Session.BuildFrame("1#e"), std::string("\x1bP1#e88\x1b\\\0", 10));
    EXPECT_EQ(Session.BuildFrame("1#e", false), "\x1bP1#e88\x1b\\");
    // 0xFF ^ 0x54 = 0xAB: upper-case digits.
    EXPECT_EQ(Session.BuildFrame("T", false), "\x1bPTAB\x1b\\");
}

TEST_F(ThermalSessionTest, CurrencyLinesAreShortenedPastSixteenCharacters) {
    EXPECT_EQ(DF_THERMAL_SES::LiniaWaluty(10, "EUR", 4.315L), "10.00EUR*4.3150");
    // With two decimals, "1234.50EUR*4.3150" would have 17 characters, so the amount loses its
    // trailing zero and the line has exactly 16. For 1000 both zeros and the point go. The rate
    // keeps its four decimals.
    EXPECT_EQ(DF_THERMAL_SES::LiniaWaluty(1234.50L, "EUR", 4.315L), "1234.5EUR*4.3150");
    EXPECT_EQ(DF_THERMAL_SES::LiniaWaluty(1000, "EUR", 4.315L), "1000EUR*4.3150");
}

TEST_F(ThermalSessionTest, PrinterInformationFillsTheSession) {
    Session.Reply(InfoReply(FullInfo));
    EXPECT_TRUE(Session.OdczytajInfoDrukarki());
    // The query goes out without check digits, unlike the frames from BuildFrame, and its closing
    // zero byte makes it nine bytes long.
    EXPECT_EQ(Session.Sent.at(0), std::string("\x1bP23#s\x1b\\\0", 9));
    EXPECT_EQ(Session.NrBleduDrukarki, 0);
    // The first of the nine integers goes to NrBleduDrukarki and the other eight to InfoLiczby, so
    // index 7 holds the last one, 8.
    EXPECT_EQ(Session.InfoLiczby[7], 8);
    EXPECT_EQ(Session.StawkiDrukarki[6], 8.5L);
    EXPECT_EQ(Session.NrParagonu, 42u);
    EXPECT_EQ(Session.SprzedazStawek[0], 123.0L);
    // The reply says 1234.565; the session stores the amount rounded to hundredths, with the half
    // going up.
    EXPECT_DOUBLE_EQ(static_cast<double>(Session.StanKasy), 1234.57);
    EXPECT_STREQ(Session.InfoTekst, "ABC12345678");
}

TEST_F(ThermalSessionTest, PrinterInformationTextIsCutAndMustExist) {
    // Everything up to the last slash is complete, so the three replies differ only in the closing
    // text: it is cut to 13 characters, ends at the first blank, and raises an error when empty.
    const std::string head = "P2#X0;0;0;0;0;0;0;0;0/1/2/3/4/5/6/7/9/1/1/1/1/1/1/1/1/";
    Session.Reply(InfoReply(head + "ABCDEFGHIJKLMNOPQRSTU"));
    Session.OdczytajInfoDrukarki();
    EXPECT_STREQ(Session.InfoTekst, "ABCDEFGHIJKLM");
    Session.Reply(InfoReply(head + "AB CD"));
    Session.OdczytajInfoDrukarki();
    EXPECT_STREQ(Session.InfoTekst, "AB");
    Session.Reply(InfoReply(head));
    EXPECT_EQ(Raised([&] { Session.OdczytajInfoDrukarki(); }), Ansi("Błędna odpowiedź drukarki"));
}

TEST_F(ThermalSessionTest, BrokenRepliesAreSessionErrorFive) {
    const std::string bad = Ansi("Błędna odpowiedź drukarki");
    const std::string twentyFive = "P2#X7;0;0;0;0;0;0;0;0/1/2/3/4/5/6/7/9/1/1/1/1/1/1/1/1";
    const std::string cases[] = {
        InfoReply(twentyFive),                     // a field short
        "P" + InfoReply(FullInfo).substr(1),       // no ESC first
        ESC + FullInfo + ESC + "X",                // no "\" after the closing ESC
        ESC + std::string(250, 'x') + ESC + "\\",  // no closing ESC within the limit
        InfoReply("P2#Y0"),                        // another answer
    };
    for (const std::string& reply : cases) {
        SCOPED_TRACE(reply);
        // A case can fail before its reply is read to the end, and the rest would otherwise be
        // taken for the start of the next one.
        Session.Input.clear();
        Session.Reply(reply);
        const std::string message = Raised([&] { Session.OdczytajInfoDrukarki(); });
        // Only the end is compared because errors accumulate over the session: from the second
        // case on, the message begins with the earlier ones.
        EXPECT_EQ(message.substr(message.size() - bad.size()), bad);
    }
    // A failed scan keeps the integers it read; the amounts stay as they were.
    Session.Input.clear();
    Session.NrBleduDrukarki = 0;
    // A marker value. The 25th field of the short reply is the cash state, 1, so a 5 afterwards
    // proves that no amount was taken over, while the error number 7 and the receipt number 9
    // were.
    Session.StanKasy = 5;
    Session.Reply(InfoReply(twentyFive));
    Raised([&] { Session.OdczytajInfoDrukarki(); });
    EXPECT_EQ(Session.NrBleduDrukarki, 7);
    EXPECT_EQ(Session.NrParagonu, 9u);
    EXPECT_EQ(Session.StanKasy, 5);
}

TEST_F(ThermalSessionTest, ARefusedCommandRaisesThePrinterError) {
    // 0x60: refused; the information reply names error 22.
    Session.Reply("\x60" + InfoReply("P2#X22;0;0;0;0;0;0;0;0/1/2/3/4/5/6/7/9/1/1/1/1/1/1/1/1/T"));
    // One call consumes both queued parts: CheckStatus reads the status byte and, as 0x60 lacks
    // the bit 0x04 that the accepted 0x64 has, asks for the printer information and raises the
    // text of the error found there.
    EXPECT_EQ(Raised([&] { Session.CheckStatus(); }), Ansi("Błąd storno"));
    // Refused, but the printer knows of no error: the operation goes on.
    Session.Reply("\x60" + InfoReply("P2#X0;0;0;0;0;0;0;0;0/1/2/3/4/5/6/7/9/1/1/1/1/1/1/1/1/T"));
    EXPECT_TRUE(Session.CheckStatus());
}

TEST_F(ThermalSessionTest, StatusBytesAreFoundAmongTenBytes) {
    // The status is the tenth byte here and is still found. In the second reply ten other bytes
    // come first, so the 0x64 in eleventh place is too late. That string needs its explicit length
    // because it contains zero bytes.
    Session.Reply(std::string(9, '\x05') + "\x64");
    EXPECT_TRUE(Session.CheckStatus());
    Session.Reply(std::string("\x00\x05\x11\x13\x00\x05\x11\x13\x00\x11", 10) + "\x64");
    EXPECT_EQ(Raised([&] { Session.CheckStatus(); }), Ansi("Błędna odpowiedź drukarki"));
}

TEST_F(ThermalSessionTest, ClockNumbersComeInTheirOrder) {
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    // WaitStatus needs the port; the scripted line answers it directly.
    class TClock : public TScriptedSession {
    public:
        using TScriptedSession::TScriptedSession;
        bool WaitStatus(int) override { return true; }
    } session(&Lib, 1);
    // Six numbers arrive and the first five fill the arguments from left to right. With only
    // three, as further down, the call raises an error instead of returning a partial clock.
    session.Reply(InfoReply("P1#C24;5;17;14;3;0"));
    EXPECT_TRUE(session.ReadClock(&a, &b, &c, &d, &e));
    EXPECT_EQ(session.Sent.at(0), std::string("\x1bP0#c\x1b\\\0", 8));
    EXPECT_EQ((std::vector<int>{a, b, c, d, e}), (std::vector<int>{24, 5, 17, 14, 3}));
    session.Reply(InfoReply("P1#C24;5;17"));
    EXPECT_EQ(Raised([&] { session.ReadClock(&a, &b, &c, &d, &e); }), Ansi("Błędna odpowiedź drukarki"));
}

TEST_F(ThermalSessionTest, AClosedSessionCannotSend) {
    DF_THERMAL_SES closed(&Lib, 1);
    // No port was opened, so the very first frame of the transaction fails. Closing such a
    // session, even twice, must pass without an exception.
    EXPECT_EQ(Raised([&] { closed.RozpoczecieTransakcji(); }), Ansi("Błąd wysłania danych na port drukarki"));
    closed.ZamknijPort();
    closed.ZamknijPort();
}

// A printer on a 9600-baud line, on the test's clock: it takes what it is
// sent in order, a millisecond a byte, and answers each ENQ with its status
// once it has got that far; a stall holds it back, and it then catches up in
// order, as a printer busy for a while does.
uint32_t LineNow = 0;
uint32_t ReadLineNow() { return LineNow; }

// Replaces the link slots and not SendFrame and ReadByte, so the session's own handling of
// statuses runs. LinkWrite books when the printer will be done and queues its answers; LinkRead
// moves LineNow, so waiting costs no real time.
class TSlowPrinterSession : public DF_THERMAL_SES {
public:
    using DF_THERMAL_SES::DF_THERMAL_SES;

    // Counted from the present moment, and the maximum keeps a short stall from cutting a longer
    // one that is still running.
    void Stall(uint32_t milliseconds) { FFreeAt = std::max(FFreeAt, LineNow + milliseconds); }
    int Booked = 0;
    bool Open = false;

protected:
    bool LinkOpen() const override { return true; }
    bool LinkWrite(const char* bytes, int count) override {
        // Answers that have already arrived are dropped before a new frame goes out. Those still
        // due later stay queued and come in after it, which is the situation the test is about.
        LinkDiscardInput();
        const std::string frame(bytes, static_cast<std::size_t>(count));
        // A frame starts once the printer is free and takes one tick a byte: free at 6000 with the
        // clock at 1500, ten bytes are finished at 6010.
        FFreeAt = std::max(FFreeAt, LineNow) + static_cast<uint32_t>(count);
        if (frame == "\x05") {
            // The status is fixed when the ENQ is written, which is right because frames are
            // handled in order, but it can be read only from FFreeAt on. Bit 0x02 marks an open
            // receipt: 0x66 while open, 0x64 once closed.
            FAnswers.push_back({FFreeAt, static_cast<char>(0x64 | (Open ? 0x02 : 0))});
        } else if (frame.find("$h") != std::string::npos) {
            Open = true;
        } else if (frame.find("$y") != std::string::npos && Open) {
            Open = false;
            ++Booked;
        }
        return true;
    }
    std::optional<unsigned char> LinkRead(int milliseconds) override {
        // A wait lasts at least one tick; otherwise a caller polling with zero would never move
        // the clock and could loop for ever.
        const uint32_t until = LineNow + static_cast<uint32_t>(std::max(milliseconds, 1));
        if (!FAnswers.empty() && FAnswers.front().first <= until) {
            // The clock stops at the moment the answer arrives, not at the end of the wait: at
            // 1000 with a wait of 200 and an answer due at 1050, it moves to 1050.
            LineNow = std::max(LineNow, FAnswers.front().first);
            const char byte = FAnswers.front().second;
            FAnswers.pop_front();
            return static_cast<unsigned char>(byte);
        }
        LineNow = until;
        return std::nullopt;
    }
    bool LinkHasInput() override { return !FAnswers.empty() && FAnswers.front().first <= LineNow; }
    void LinkDiscardInput() override {
        while (LinkHasInput()) FAnswers.pop_front();
    }
    void LinkClose() override {}

private:
    uint32_t FFreeAt = 0;
    // Pairs of due time and byte. FFreeAt never goes back, so the queue is ordered by time and
    // looking at its front is enough.
    std::deque<std::pair<uint32_t, char>> FAnswers;
};

TEST_F(ThermalSessionTest, APrinterThatAnsweredLateDoesNotPutTheStatusesOutOfStep) {
    // Stalled for five seconds at the first line, the printer answers the
    // ENQs of the lines the session gave up on after it has moved on; the
    // receipt it then closes must read as closed.
    struct TLineClock {
        // Declared before the session, so the real clock returns only after the session is
        // destroyed, and also when the test is left early.
        TClockSource Saved = SetClockSource({.Tick = &ReadLineNow});
        ~TLineClock() { SetClockSource(Saved); }
    } clock;
    LineNow = 1000;
    TSlowPrinterSession session(&Lib, 5);
    session.Stawki[0] = 2300;
    session.RozpoczecieTransakcji();
    session.Stall(5000);
    // Five lines of 1 x 1.50 make the 7.50 passed to the closing call. They are sent while the
    // printer is stalled, so their statuses arrive late.
    for (int line = 0; line < 5; ++line) session.SprzedazTowaru("Towar", "", 2300, 1, 1.5L, 0);
    EXPECT_EQ(Raised([&] { session.ZakonczenieTransakcji(1, 7.5L, 0, 0, 0); }), "(nothing raised)");
    // Booked exactly once and no longer open: the session neither repeated the closing nor took an
    // old status from the open receipt for the final one.
    EXPECT_EQ(session.Booked, 1);
    EXPECT_FALSE(session.Open);
}

}  // namespace
