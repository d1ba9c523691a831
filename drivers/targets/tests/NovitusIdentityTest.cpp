// Who drvjep and drvlot are without a session: one table of cases over both
// plug-ins (properties, settings, list texts and their name matching, the
// translation of drvjep's texts), and the device-property export that
// stores the host context in the library object it names.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "drivers/framework/TKLVHostLink.h"
#include "drivers/targets/tests/DriverTestSupport.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Text.h"

namespace {

using driver_test::PluginPath;

// Selects which host call a row makes and so which of its fields are read: Property uses only code
// and answer, ListText adds setting, and Parameter adds kind and defaultValue.
enum class TAsk { Property, ListText, Parameter };

// One row of the table. Rows are filled by position, so a new field belongs at the end with a
// default, or every row shifts. A null answer stands for a refusal in list-text and parameter rows
// only; a property row needs a text, because its branch doesn't test for null.
struct TIdentityCase {
    const char* driver;
    TAsk ask;
    const char* setting;  // the list-text name
    int code;             // property code, list index or parameter index
    const char* answer;   // text, name of the parameter; null: answered 0
    int kind = 0;         // parameters: the kind
    // Compared only when answer names a parameter, so the rows past the last index can leave it
    // null.
    const char* defaultValue = nullptr;
};

// GoogleTest finds this by argument lookup and uses it to show a failing row. The setting is null
// in property and parameter rows, and a null char pointer must not be streamed.
void PrintTo(const TIdentityCase& c, std::ostream* out) {
    *out << c.driver << " " << (c.setting ? c.setting : "") << " " << c.code;
}

// The rows sit on both sides of each limit. On drvlot PortDF index 8 gives COM9 and 9 is refused.
// Name matching differs by name: drvlot takes "mediumdf" and "PortDFx", but refuses "Port",
// "nipmode" and "jmiarywnazwie", while drvjep refuses "PortDFx".
const TIdentityCase Cases[] = {
    {"drvjep", TAsk::Property, nullptr, 1, "Novitus Delio, Quarto, Vivo, Vento, Wiking"},
    {"drvlot", TAsk::Property, nullptr, 1, "Novitus HD E, HD, Deon, Bono Online (protokół NOVITUS)"},
    {"drvjep", TAsk::Property, nullptr, 2, "DF_VIVO"},
    {"drvlot", TAsk::Property, nullptr, 2, "DF_VIVO2"},
    {"drvjep", TAsk::Property, nullptr, 3, "Vivo 1.11\r\nQuarto 1.10, OES 1.15SP2"},
    {"drvlot", TAsk::Property, nullptr, 3,
     "Novitus HD E 1.05, OES 1.06\nNovitus HD Online\nNovitus Deon Online\nNovitus Bono Online 1.10"},
    {"drvjep", TAsk::Property, nullptr, 505, "80"},
    {"drvlot", TAsk::Property, nullptr, 505, "255"},
    {"drvlot", TAsk::Property, nullptr, 502, "1"},
    {"drvjep", TAsk::Property, nullptr, 510, ""},

    {"drvlot", TAsk::ListText, "mediumdf", 1, "TCP/IP"},
    {"drvlot", TAsk::ListText, "MEDIUMDF", 0, "RS232"},
    {"drvlot", TAsk::ListText, "MediumDF", 2, nullptr},
    {"drvlot", TAsk::ListText, "PortDFx", 3, "COM4"},
    {"drvlot", TAsk::ListText, "portdf", 8, "COM9"},
    {"drvlot", TAsk::ListText, "PortDF", 9, nullptr},
    {"drvlot", TAsk::ListText, "nipmode", 3, nullptr},
    {"drvlot", TAsk::ListText, "Port", 0, nullptr},
    {"drvjep", TAsk::ListText, "PortDFx", 0, nullptr},
    {"drvjep", TAsk::ListText, "MediumDF", 0, nullptr},
    {"drvjep", TAsk::ListText, "PortDF", 0, "COM1"},
    {"drvjep", TAsk::ListText, "NIPMode", 3, "W polu NIP"},
    {"drvlot", TAsk::ListText, "NIPMode", 3, "W polu NIP"},
    {"drvjep", TAsk::ListText, "NIPMode", 4, nullptr},
    {"drvlot", TAsk::ListText, "NIPMode", 4, nullptr},
    {"drvjep", TAsk::ListText, "DlugaNazwaTow", 1, "Tak"},
    {"drvlot", TAsk::ListText, "JMiaryWNazwie", 0, "Nie"},
    {"drvlot", TAsk::ListText, "jmiarywnazwie", 0, nullptr},

    {"drvjep", TAsk::Parameter, nullptr, 0, "PortDF", 2, "COM1"},
    {"drvjep", TAsk::Parameter, nullptr, 1, "NazwaWaluty", 1, "EUR"},
    {"drvjep", TAsk::Parameter, nullptr, 4, "NIPMode", 7, "3"},
    {"drvjep", TAsk::Parameter, nullptr, 5, nullptr},
    {"drvlot", TAsk::Parameter, nullptr, 0, "MediumDF", 2, "RS232"},
    {"drvlot", TAsk::Parameter, nullptr, 2, "EthernetIP", 1, "192.168.1.100"},
    {"drvlot", TAsk::Parameter, nullptr, 3, "EthernetPort", 4, "5001"},
    {"drvlot", TAsk::Parameter, nullptr, 7, "NIPMode", 7, "3"},
    {"drvlot", TAsk::Parameter, nullptr, 8, nullptr},
};

class NovitusIdentityTest : public ::testing::TestWithParam<TIdentityCase> {};

// Each row gets a fresh host and registers no library, so the answers must come from the plug-in
// alone.
TEST_P(NovitusIdentityTest, Answers) {
    const TIdentityCase& c = GetParam();
    TKLVDriverHost host(PluginPath(c.driver));
    switch (c.ask) {
        case TAsk::Property: EXPECT_EQ(host.Wlasciwosci(c.code), Ansi(c.answer)); break;
        case TAsk::ListText: {
            AnsiString text;
            EXPECT_EQ(host.TekstListyParametru(c.setting, c.code, text), c.answer ? 1 : 0);
            // A refusal has to leave the caller's text as it was: returning 0 after writing an
            // empty string would fail here.
            EXPECT_EQ(text, c.answer ? Ansi(c.answer) : AnsiString(TKLVDriverHost::Untouched));
            break;
        }
        case TAsk::Parameter: {
            // The row's code is the parameter index. drvjep answers 0 to 4, so index 5 must give
            // kind 0 and an untouched name.
            const TKLVParameterAnswer answer = host.Parametr(501, c.code);
            EXPECT_EQ(answer.Kind, c.answer ? c.kind : 0);
            EXPECT_EQ(answer.Name, c.answer ? AnsiString(c.answer) : AnsiString(TKLVDriverHost::Untouched));
            if (c.answer) {
                EXPECT_EQ(answer.Default, c.defaultValue);
            }
            // Not even the number has limits written.
            EXPECT_EQ(answer.Minimum, TKLVDriverHost::Untouched);
            EXPECT_EQ(answer.Maximum, TKLVDriverHost::Untouched);
            break;
        }
    }
}

// Tests are named by row position, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(BothPlugins, NovitusIdentityTest, ::testing::ValuesIn(Cases));

TEST(NovitusIdentity, OnlyDrvjepTranslatesAndNeverItsPortNames) {
    for (const char* driver : {"drvjep", "drvlot"}) {
        SCOPED_TRACE(driver);
        // Both plug-ins are given the same translations below; this flag alone decides which text
        // is expected back.
        const bool translates = std::string(driver) == "drvjep";
        TKLVDriverHost host(PluginPath(driver));
        AnsiString text;
        // No library registered yet: the Polish texts.
        host.TekstListyParametru("NIPMode", 3, text);
        EXPECT_EQ(text, Ansi("W polu NIP"));
        host.SetLanguageString("drvjep_DLLVivo", "KLVDLLTestrcpytekst_00005", "In the tax-number field");
        host.SetLanguageString("drvjep_DLLVivo", "KLVDLLPastrcpyopis_00002", "How to print the buyer's number");
        host.RejestrujBiblioteke(5);
        host.RejestrujCallbacks();
        host.TekstListyParametru("NIPMode", 3, text);
        EXPECT_EQ(text, translates ? AnsiString("In the tax-number field") : Ansi("W polu NIP"));
        // Port names stay as they are even with a library registered, in drvjep too.
        host.TekstListyParametru("PortDF", 0, text);
        EXPECT_EQ(text, "COM1");
        // The same parameter, NIPMode, sits at index 4 in drvjep and 7 in drvlot, as in the table
        // above.
        EXPECT_EQ(host.Parametr(501, translates ? 4 : 7).Description,
                  translates ? AnsiString("How to print the buyer's number") : Ansi("Sposób drukowania NIP klienta"));
    }
}

using DeviceProperties = void (*)(int, int, char*, int);

// The device-property export as a host with a 32-bit handle calls it.
void AskDeviceProperty(const std::string& driver, int library, int hostContext, char* out) {
    // RTLD_NOLOAD yields a handle only if the plug-in is already loaded, so the caller must keep a
    // TKLVDriverHost for it alive. The call then reaches the same instance that holds the host's
    // libraries, not a second copy. It also takes a reference, which dlclose gives back.
    void* module = ::dlopen(PluginPath(driver).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto* ask = reinterpret_cast<DeviceProperties>(::dlsym(module, "KLVDLLWlasciwosciUrzadzenia"));
    ASSERT_NE(ask, nullptr);
    ask(library, hostContext, out, 1502);
    ::dlclose(module);
}

// Keeps the low 32 bits of the address: 0x7f1234567890 becomes 0x34567890. On a 64-bit build the
// result is no longer an address, only a number to match against one.
int Handle(void* library) { return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(library))); }

// Registers a library, stores a context through its handle, then asks with handles that must
// change nothing: a shifted one, zero and a released one.
TEST(NovitusIdentity, TheDevicePropertyExportStoresTheContextOnlyInItsOwnLibrary) {
    for (const char* driver : {"drvjep", "drvlot"}) {
        SCOPED_TRACE(driver);
        TKLVDriverHost host(PluginPath(driver));
        void* library = host.RejestrujBiblioteke(6);
        // Reads the stored context straight from the object. The cast holds only while the pointer
        // handed out is that of the TKLVHostLink itself.
        auto* link = static_cast<TKLVHostLink*>(library);
        char out[KLV_TEXT_BUFFER] = {};

        AskDeviceProperty(driver, Handle(library), 77, out);
        EXPECT_STREQ(out, "2");
        EXPECT_EQ(link->KontekstHosta, 77);

        // Not a library of this plug-in: answered, nothing stored.
        AskDeviceProperty(driver, Handle(library) + 64, 78, out);
        AskDeviceProperty(driver, 0, 79, out);
        EXPECT_STREQ(out, "2");
        // Still 77: neither 78 nor 79 from the two calls above reached this library.
        EXPECT_EQ(link->KontekstHosta, 77);

        // A released one is no longer held (the sanitizer sees any write).
        TKLVDriverHost other(PluginPath(driver));
        // The number is taken before the release, while the library still exists; afterwards it
        // serves only as a stale handle.
        const int released = Handle(other.RejestrujBiblioteke(7));
        other.ZwolnijBiblioteke();
        AskDeviceProperty(driver, released, 80, out);
        EXPECT_STREQ(out, "2");
    }
}

}  // namespace
