// The file-backed registry store: hives, keys, typed values, the lock between
// writers and what a damaged or half-written file does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Exception.h"
#include "platform/Registry.h"
#include "platform/TStrings.h"

namespace {

// Exercises the registry store on hive files in a temporary folder that each fixture test gets
// anew. The store root belongs to the class, not to an object, so every TRegistry in the process,
// and in forked children, works on the same files. Tests write through one object and read back
// through another, or compare the raw bytes of the hive. Two of them fork, to check that
// concurrent writers lose nothing and that a kill during a save leaves a whole file. The last two
// turn to the text format, damaged and intact.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brassel-reg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        TRegistry::SetStoreRoot(FFolder);
    }
    void TearDown() override {
        // The root outlives the fixture, so it is reset before the folder it names is removed.
        TRegistry::SetStoreRoot("");
        std::filesystem::remove_all(FFolder);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string FFolder;
};

}  // namespace

TEST_F(RegistryTest, TheTwoHivesAreSeparateFiles) {
    TRegistry user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey("Software\\Varnholt\\Rivelto", true));
    user.WriteString("Driver", "Biuro");
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey("Software\\Varnholt\\Rivelto", true));
    machine.WriteString("Driver", "Magazyn");

    EXPECT_EQ(TRegistry::HiveFile(HKEY_CURRENT_USER), FFolder + "/user.reg");
    EXPECT_EQ(TRegistry::HiveFile(HKEY_LOCAL_MACHINE), FFolder + "/machine.reg");
    EXPECT_EQ(user.ReadString("Driver"), "Biuro");
    EXPECT_EQ(machine.ReadString("Driver"), "Magazyn");
    machine.SetRootKey(HKEY_CURRENT_USER);
    // Changing the hive closes the open key, so the path has to be opened again before anything is
    // read from the new hive.
    EXPECT_EQ(machine.CurrentPath(), "");
    ASSERT_TRUE(machine.OpenKey("Software\\Varnholt\\Rivelto", false));
    EXPECT_EQ(machine.ReadString("Driver"), "Biuro");
}

TEST_F(RegistryTest, KeysAndValueNamesIgnoreLetterCase) {
    TRegistry reg;
    // A leading backslash starts from the top of the hive; without one, the path is taken from the
    // key that is open.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Varnholt\\Rivelto\\RunTime\\Config", true));
    reg.WriteInteger("DeadMarginLeft", 3);
    reg.WriteString(Ansi("Żółć"), "x");
    reg.CloseKey();

    TRegistry other;
    ASSERT_TRUE(other.OpenKey("SOFTWARE\\VARNHOLT\\rivelto\\runtime\\CONFIG", false));
    // The path comes back as it was first created, not as this caller spelled it.
    EXPECT_EQ(other.CurrentPath(), "Software\\Varnholt\\Rivelto\\RunTime\\Config");
    EXPECT_EQ(other.ReadInteger("deadmarginleft"), 3);
    // Case folding covers the Polish letters too, not only A to Z.
    EXPECT_EQ(other.ReadString(Ansi("żÓŁĆ")), "x");
    other.WriteInteger("DEADMARGINLEFT", 4);

    TStrings* names = new TStringList;
    other.GetValueNames(names);
    // Still two: the write under "DEADMARGINLEFT" changed the existing value, which also kept its
    // first spelling.
    EXPECT_EQ(names->Count(), 2);
    EXPECT_EQ(names->Get(0), "DeadMarginLeft");
    ASSERT_TRUE(other.OpenKey("\\software\\varnholt", false));
    other.GetKeyNames(names);
    // Only direct subkeys are listed, so RunTime and Config do not appear. The list is also
    // refilled rather than added to, or the two value names would still count.
    ASSERT_EQ(names->Count(), 1);
    EXPECT_EQ(names->Get(0), "Rivelto");
    delete names;
    // A relative open goes below the open key.
    ASSERT_TRUE(other.OpenKey("RIVELTO\\RunTime", false));
    EXPECT_EQ(other.CurrentPath(), "Software\\Varnholt\\Rivelto\\RunTime");
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndAWrongTypeReadRaises) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    // The text holds characters the hive file uses itself: the equals sign, brackets, the percent
    // sign and line ends. It has to come back unchanged all the same.
    reg.WriteString("Text", Ansi("Łódź = [ok] 100%\r\nnext"));
    // The lowest int, -2147483648, is written as a subtraction because 2147483648 alone does not
    // fit an int.
    reg.WriteInteger("Number", -2147483647 - 1);
    reg.WriteInteger("Max", 2147483647);
    reg.WriteString("Empty", "");

    EXPECT_EQ(reg.GetDataType("Text"), rdString);
    EXPECT_EQ(reg.GetDataType("Number"), rdInteger);
    EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_EQ(reg.ReadString("Text"), Ansi("Łódź = [ok] 100%\r\nnext"));
    EXPECT_EQ(reg.ReadInteger("Number"), -2147483647 - 1);
    EXPECT_EQ(reg.ReadInteger("Max"), 2147483647);
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
    // A missing string reads as "", but a missing integer raises, so callers with optional
    // integers have to ask ValueExists first.
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);

    // A value written again takes the new type.
    reg.WriteString("Number", "7");
    EXPECT_EQ(reg.GetDataType("Number"), rdString);
}

TEST_F(RegistryTest, AReadNeverCreatesAKey) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Nowhere"));
    EXPECT_FALSE(reg.OpenKey("Software\\Nowhere", false));
    EXPECT_FALSE(reg.KeyExists("Software\\Nowhere"));
    // Failed opens and lookups must not even create an empty hive file.
    EXPECT_FALSE(std::filesystem::exists(TRegistry::HiveFile(HKEY_CURRENT_USER)));

    ASSERT_TRUE(reg.OpenKey("Software\\Here", true));
    reg.WriteInteger("A", 1);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Here"));
    const std::string before = Read(TRegistry::HiveFile(HKEY_CURRENT_USER));
    EXPECT_EQ(reg.ReadInteger("A"), 1);
    EXPECT_THROW(reg.WriteInteger("A", 2), ERegistryException);
    EXPECT_THROW(reg.DeleteValue("A"), ERegistryException);
    // The refused writes must leave the file the same byte for byte, not just keep the value.
    EXPECT_EQ(Read(TRegistry::HiveFile(HKEY_CURRENT_USER)), before);

    TRegistry closed;
    // No key was ever opened here, so there is nowhere for the value to go.
    EXPECT_THROW(closed.WriteString("A", "x"), ERegistryException);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\A\\B\\C", true));
    reg.WriteInteger("X", 1);
    // "AB" begins with the name of the key deleted below, so a deletion that compared bare
    // prefixes would take it along.
    ASSERT_TRUE(reg.OpenKey("\\Software\\AB", true));
    EXPECT_TRUE(reg.DeleteValue("Y") == false);
    ASSERT_TRUE(reg.OpenKey("\\Software\\A\\B\\C", false));
    EXPECT_TRUE(reg.DeleteValue("x"));
    EXPECT_FALSE(reg.ValueExists("X"));

    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists("Software\\A\\B"));
    // The whole branch goes, B and C included, and the name is matched without regard to case.
    EXPECT_TRUE(reg.DeleteKey("software\\a"));
    EXPECT_FALSE(reg.KeyExists("Software\\A"));
    EXPECT_FALSE(reg.KeyExists("Software\\A\\B\\C"));
    // A sibling whose name starts the same stays.
    EXPECT_TRUE(reg.KeyExists("Software\\AB"));
    // Deleting a key that is already gone returns false and does not raise.
    EXPECT_FALSE(reg.DeleteKey("Software\\A"));
}

TEST_F(RegistryTest, TwoWritingProcessesLoseNothing) {
    constexpr int PerWriter = 40;
    pid_t children[2] = {};
    for (int w = 0; w < 2; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            TRegistry reg;
            if (!reg.OpenKey("Software\\Shared", true)) _exit(2);
            // The names are distinct, W0_0 to W1_39, so no write replaces another. A writer that
            // saved over the other's changes would leave fewer than 80 values.
            for (int i = 0; i < PerWriter; ++i) reg.WriteInteger("W" + std::to_string(w) + "_" + std::to_string(i), i);
            // _exit keeps the child from going on into the checks below and from running TearDown
            // on the shared folder.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Shared"));
    TStringList names;
    reg.GetValueNames(&names);
    EXPECT_EQ(names.Count(), 2 * PerWriter);
    EXPECT_EQ(reg.ReadInteger("W1_39"), 39);
}

TEST_F(RegistryTest, AWriterKilledWhileSavingLeavesAWholeFile) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Big", true));
        reg.WriteString("Old", "kept");
    }
    // The pipe tells the parent when the first large save is done, so that the kill cannot come
    // before "Large" exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        TRegistry reg;
        if (!reg.OpenKey("Software\\Big", true)) _exit(2);
        // 4 MiB makes each save long enough for a kill to strike while it is under way.
        const AnsiString large(4 * 1024 * 1024, 'x');
        for (int i = 0;; ++i) {
            reg.WriteString("Large", large + std::to_string(i));
            if (i == 0 && write(ready[1], "r", 1) != 1) _exit(3);
        }
    }
    // With its own write end closed, the parent reads end of file if the child dies early, instead
    // of waiting forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Saves follow one another without pause, so the kill lands in one.
    usleep(30000);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Big"));
    EXPECT_EQ(reg.ReadString("Old"), "kept");
    // The counter after the x's depends on when the kill came, so only the fixed 4 MiB are
    // compared. A file cut short would have raised on opening or failed here.
    EXPECT_EQ(reg.ReadString("Large").substr(0, 4 * 1024 * 1024), AnsiString(4 * 1024 * 1024, 'x'));
}

TEST_F(RegistryTest, ADamagedFileRaisesAndIsLeftAlone) {
    // Each case breaks one rule of the format. The integer 2147483648, for instance, is one above
    // the largest allowed, and "[A]" with "[a]" is one key given twice.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"foreign file", "[Software]\ns a=b\n"},
        {"no line end", "BRASSEL REGISTRY 1\n[Software]"},
        {"value before a key", "BRASSEL REGISTRY 1\ns a=b\n"},
        {"unknown type", "BRASSEL REGISTRY 1\n[Software]\nx a=b\n"},
        {"no equals sign", "BRASSEL REGISTRY 1\n[Software]\ns ab\n"},
        {"bad escape", "BRASSEL REGISTRY 1\n[Software]\ns a=%G1\n"},
        {"cut escape", "BRASSEL REGISTRY 1\n[Software]\ns a=%4\n"},
        {"integer overflow", "BRASSEL REGISTRY 1\n[Software]\ni a=2147483648\n"},
        {"integer text", "BRASSEL REGISTRY 1\n[Software]\ni a=12a\n"},
        {"empty key", "BRASSEL REGISTRY 1\n[]\n"},
        {"doubled separator", "BRASSEL REGISTRY 1\n[A\\\\B]\n"},
        {"key twice", "BRASSEL REGISTRY 1\n[A]\n[a]\n"},
        {"value twice", "BRASSEL REGISTRY 1\n[A]\ni v=1\ns V=2\n"},
        {"raw control byte", std::string("BRASSEL REGISTRY 1\n[A]\ns v=\x01\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hive = TRegistry::HiveFile(HKEY_CURRENT_USER);
        Write(hive, c.bytes);
        TRegistry reg;
        EXPECT_THROW(reg.OpenKey("Software", false), ERegistryException);
        // Asking to create the key must not start a new file over the damaged one, since that
        // would destroy whatever could still be recovered.
        EXPECT_THROW(reg.OpenKey("Software", true), ERegistryException);
        EXPECT_EQ(Read(hive), c.bytes);
    }
}

TEST(RegistryFileTest, FormatAndParseAgree) {
    std::vector<RegistryFile::TKey> keys(2);
    keys[0].Path = "Software";
    keys[1].Path = Ansi("Software\\Łąka=[1]%");
    RegistryFile::TValue text;
    text.Name = "a=b";
    // The explicit length keeps the leading zero byte, without which the string would be empty.
    // The other three bytes would break a line or a heading if written raw.
    text.Text = std::string("\0\n\r]", 4);
    RegistryFile::TValue number;
    // A value may have an empty name, and it has to survive the round trip like the others.
    number.Name = "";
    number.Type = rdInteger;
    number.Integer = -5;
    keys[1].Values = {text, number};

    const auto parsed = RegistryFile::Parse(RegistryFile::Format(keys), "test");
    // The first key has no values but still counts, so an empty key is written out and read back.
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1].Path, keys[1].Path);
    ASSERT_EQ(parsed[1].Values.size(), 2u);
    EXPECT_EQ(parsed[1].Values[0].Name, "a=b");
    EXPECT_EQ(parsed[1].Values[0].Text, text.Text);
    EXPECT_EQ(parsed[1].Values[1].Type, rdInteger);
    EXPECT_EQ(parsed[1].Values[1].Integer, -5);
}
