// Settings given to the host, judged against a parameter list of every kind.

#include "outside/host/KLVSettingMistakes.h"

#include <gtest/gtest.h>

namespace {

// Builds one declared setting for the tests. A limit that is left out holds the marker Untouched
// and not an empty text, so a number declared without limits, as EthernetPort below, can be told
// from a limited one.
TKLVDeclaredSetting Declared(const char* name, int kind, const char* defaultValue, std::vector<AnsiString> list = {},
                             const char* minimum = TKLVDriverHost::Untouched,
                             const char* maximum = TKLVDriverHost::Untouched) {
    TKLVDeclaredSetting setting;
    setting.Parameter.Kind = kind;
    setting.Parameter.Name = name;
    setting.Parameter.Default = defaultValue;
    setting.Parameter.Minimum = minimum;
    setting.Parameter.Maximum = maximum;
    setting.ListTexts = std::move(list);
    return setting;
}

// Both tests share this declaration, and NamesTheSettingsThereAre expects the names listed in just
// this order. MediumDF and PortDF are of one kind, yet values outside the list can pass for
// PortDF. Drukarka's empty default is missing from its list, which makes the default a case of its
// own.
const std::vector<TKLVDeclaredSetting> Declaration = {
    Declared("MediumDF", KLV_PARAM_LIST_TEXT, "RS232", {"RS232", "TCP/IP"}),
    Declared("PortDF", KLV_PARAM_LIST_TEXT, "COM1", {"COM1", "COM2"}),
    Declared("Drukarka", KLV_PARAM_LIST_TEXT, "", {"Kuchnia"}),
    Declared("NIPMode", KLV_PARAM_LIST_INDEX, "0", {"Nie", "Tak"}),
    Declared("TimeoutRFsek", KLV_PARAM_NUMBER, "20", {}, "0", "600"),
    Declared("EthernetPort", KLV_PARAM_NUMBER, "5001"),
    Declared("Nagl1", KLV_PARAM_TEXT, ""),
};

TEST(KLVSettingMistakes, EachKindJudgesItsValues) {
    // The limits of TimeoutRFsek are tried on both sides: 0 and 600 pass, -1 and 601 are refused,
    // so the range includes its ends. An index counts from 0, hence 1 is the last for a list of
    // two texts.
    const struct {
        const char* name;
        const char* value;
        const char* mistake;  // null: none
    } cases[] = {
        {"MediumDF", "TCP/IP", nullptr},
        {"MediumDF", "tcp", "MediumDF=tcp is not in the setting's list (RS232, TCP/IP)"},
        // The driver compares exactly: another case is another medium.
        {"MediumDF", "tcp/ip", "MediumDF=tcp/ip is not in the setting's list (RS232, TCP/IP)"},
        {"MediumDF", "/dev/ttyS0", "MediumDF=/dev/ttyS0 is not in the setting's list (RS232, TCP/IP)"},
        {"PortDF", "COM2", nullptr},
        {"PortDF", "COM12", nullptr},       // a port the list does not reach
        {"PortDF", "/dev/pts/3", nullptr},  // a device path stands for a port
        {"PortDF", "LPT1", "PortDF=LPT1 is not in the setting's list (COM1, COM2)"},
        {"PortDF", "COM", "PortDF=COM is not in the setting's list (COM1, COM2)"},
        {"Drukarka", "", nullptr},  // the declared default, though not in the list
        {"Drukarka", "Biuro", "Drukarka=Biuro is not in the setting's list (Kuchnia)"},
        {"NIPMode", "1", nullptr},
        {"NIPMode", "2", "NIPMode=2 is not an index of the setting's list (0 Nie, 1 Tak)"},
        {"NIPMode", "-1", "NIPMode=-1 is not an index of the setting's list (0 Nie, 1 Tak)"},
        {"NIPMode", "Tak", "NIPMode=Tak is not an index of the setting's list (0 Nie, 1 Tak)"},
        {"TimeoutRFsek", "600", nullptr},
        {"TimeoutRFsek", "0", nullptr},
        {"TimeoutRFsek", "601", "TimeoutRFsek=601 is above 600"},
        {"TimeoutRFsek", "-1", "TimeoutRFsek=-1 is below 0"},
        {"TimeoutRFsek", "2.5", "TimeoutRFsek=2.5 is not a whole number"},
        {"EthernetPort", "65535", nullptr},  // no limits written: any whole number
        {"EthernetPort", "abc", "EthernetPort=abc is not a whole number"},
        {"Nagl1", "Sklep Pod Lipą", nullptr},
    };
    for (const auto& c : cases) {
        // All cases share the two checks below; the trace tells which name and value failed.
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const std::vector<AnsiString> mistakes = KLVSettingMistakes(Declaration, {{c.name, Ansi(c.value)}});
        if (c.mistake) {
            EXPECT_EQ(mistakes, std::vector<AnsiString>{Ansi(c.mistake)});
        } else {
            // The message is evaluated only when the check fails, which is when there is a first
            // element, so front() is not called on an empty vector.
            EXPECT_TRUE(mistakes.empty()) << mistakes.front();
        }
    }
}

TEST(KLVSettingMistakes, NamesTheSettingsThereAre) {
    // Names are compared with their case: portdf is refused although PortDF with the same value
    // passes. The first unknown name does not end the judging, as the second is reported too.
    const std::vector<AnsiString> mistakes =
        KLVSettingMistakes(Declaration, {{"EthernetPrt", "5000"}, {"portdf", "COM1"}, {"PortDF", "COM1"}});
    const AnsiString known = "(its settings: MediumDF, PortDF, Drukarka, NIPMode, TimeoutRFsek, EthernetPort, Nagl1)";
    EXPECT_EQ(mistakes, (std::vector<AnsiString>{"EthernetPrt is not a setting of this driver " + known,
                                                 "portdf is not a setting of this driver " + known}));
    // With nothing declared there are no names to list, so the message ends differently.
    EXPECT_EQ(KLVSettingMistakes({}, {{"PortDF", "COM1"}}),
              std::vector<AnsiString>{"PortDF is not a setting of this driver (it has none)"});
}

}  // namespace
