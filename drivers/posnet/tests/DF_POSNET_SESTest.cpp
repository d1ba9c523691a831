// The session's own rules, without a printer: settings, rounding to the
// printer's integers, the rate index, and the receipt state.

#include "drivers/posnet/DF_POSNET_SES.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "drivers/posnet/tests/PosnetTestSupport.h"

namespace {

using posnet_test::MessageOf;

std::map<std::string, std::string> Settings;
std::array<int, 7> RateStates{};
std::array<short, 7> Rates{};

int KLV_STDCALL Setting(int, int, const char* name, char* answer) {
    const auto found = Settings.find(name);
    if (found != Settings.end()) std::strcpy(answer, found->second.c_str());
    return 1;
}

int KLV_STDCALL GiveRates(int, int, int* states, short* rates) {
    std::copy(RateStates.begin(), RateStates.end(), states);
    std::copy(Rates.begin(), Rates.end(), rates);
    return 1;
}

class DF_POSNET_SESTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings.clear();
        RateStates = {1, 1, 0, 0, 0, 0, 0};
        Rates = {2300, 800, 0, 0, 0, 0, 0};
        Lib.RegisterCallback(reinterpret_cast<KLVCallback>(&Setting), KLV_CB_SETTING);
        Lib.RegisterCallback(reinterpret_cast<KLVCallback>(&GiveRates), KLV_CB_RATES);
    }
    DF_POSNET_LIB Lib{1};
};

TEST_F(DF_POSNET_SESTest, Long2IntRoundsHalfAwayFromZero) {
    DF_POSNET_SES session(&Lib, 1);
    EXPECT_EQ(session.long2Int(12.125L, 2), 1213);
    EXPECT_EQ(session.long2Int(-12.125L, 2), -1213);
    EXPECT_EQ(session.long2Int(1.5L, 0), 2);
    EXPECT_EQ(session.long2Int(1.2345L, 4), 12345);
    EXPECT_EQ(session.long2Int(4.3211L, 4), 43211);
    EXPECT_EQ(MessageOf<Exception>([&] { session.long2Int(1, 5); }),
              Ansi("Błąd programisty: (long2Int) nieprawidłowa ilość po przecinku"));
    // An amount the printer's field cannot hold is refused, not wrapped.
    EXPECT_EQ(MessageOf<Exception>([&] { session.long2Int(30000000, 2); }), Ansi("Kwota poza zakresem drukarki"));
    EXPECT_NEAR(static_cast<double>(WartoscPozycjiPosnet(3, 0.125L)), 0.38, 1e-12);
}

TEST_F(DF_POSNET_SESTest, RateIndex) {
    DF_POSNET_SES session(&Lib, 1);
    EXPECT_EQ(session.IndeksStawki(2300), 0);
    EXPECT_EQ(session.IndeksStawki(800), 1);
    EXPECT_EQ(MessageOf<Exception>([&] { session.IndeksStawki(500); }), Ansi("Niezdefiniowana stawka VAT"));
    // A rate that is not in use does not count.
    RateStates = {0, 1, 0, 0, 0, 0, 0};
    DF_POSNET_SES unused(&Lib, 1);
    EXPECT_THROW(unused.IndeksStawki(2300), Exception);
    // -1 with state -1 answers for every rate asked after the entries before it.
    RateStates = {1, -1, 1, 0, 0, 0, 0};
    Rates = {2300, -1, 800, 0, 0, 0, 0};
    DF_POSNET_SES wildcard(&Lib, 1);
    EXPECT_EQ(wildcard.IndeksStawki(2300), 0);
    EXPECT_EQ(wildcard.IndeksStawki(800), 1);
    EXPECT_EQ(wildcard.IndeksStawki(123), 1);
}

TEST_F(DF_POSNET_SESTest, TheMediumAndSettingsThatAreNotNumbers) {
    // Only an empty text or exactly "RS232" is the serial line. The first
    // command shows which medium the session chose: the serial port fails
    // on the missing device, TCP on the empty address at the default port.
    const std::pair<const char*, bool> media[] = {{"", false}, {"RS232", false}, {"rs232", true}, {"TCP/IP", true}};
    for (const auto& [medium, tcp] : media) {
        Settings = {{"MediumDF", medium}, {"EthernetPort", "abc"}, {"NIPMode", ""}, {"PortDF", " /nonexistent/tty "}};
        DF_POSNET_SES session(&Lib, 1);  // sends nothing yet
        const AnsiString message = MessageOf<Exception>([&] { session.OtwarcieSzuflady(); });
        EXPECT_EQ(message == Ansi("Nieznany adres drukarki: :5001"), tcp) << medium << ": " << message;
    }
    EXPECT_EQ(Lib.GetParam("PortDF"), "/nonexistent/tty");
}

}  // namespace
