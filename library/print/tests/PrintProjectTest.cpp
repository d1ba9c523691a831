// Band project files, byte for byte: listing, reading, writing, deleting,
// damaged files, and the bands held in memory.

#include <gtest/gtest.h>

#include "library/foundation/EMFileError.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintProject.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

class PrintProject : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        Project.SetPath(PathOf("wzory.rvp"));
    }
    std::string Bytes() { return ReadBytes(PathOf("wzory.rvp")); }
    static std::string Record(const std::string& name, const std::string& stream) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08zu", stream.size());
        return digits + name + "\r\n" + stream + "\r\n";
    }
    TMPrintProject Project{nullptr};
};

std::vector<std::string> Names(TMPrintProject& project) {
    TStringList names;
    project.ReadBandNames(&names);
    return LinesOf(names);
}

}  // namespace

TEST_F(PrintProject, FileLayoutIsExactlyHeaderDescriptionsStreamsAndLineEnds) {
    auto band = MakeBand(2, 1);
    AddField(band.get(), 0, 1, 0, 0, "Linia");
    Project.WriteBand(band.get(), "Linie");
    const std::string stream = band->WriteToStream();
    EXPECT_EQ(Bytes(), "RiveltoProject\r\n" + Record("Linie", stream));
    Project.WriteBand(band.get(), "LINIE");  // replaces the band of that name
    EXPECT_EQ(Bytes(), "RiveltoProject\r\n" + Record("LINIE", stream));
}

TEST_F(PrintProject, SeveralBandsListedReadWrittenAndOneDeleted) {
    auto header = MakeBand(1, 1, 2000, 100, "Header");
    AddField(header.get(), 0, 0, 0, 0, "Faktura");
    auto lines = MakeBand(3, 1);
    auto footer = MakeBand(1, 2);
    Project.WriteBand(header.get(), "Naglowek");
    Project.WriteBand(lines.get(), Ansi(" 2 pozycje łączne "));
    Project.WriteBand(footer.get(), "Stopka");
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"Naglowek", "_2pozycjelaczne", "Stopka"}));

    TMPrintBand target(nullptr);
    int placements = 0;
    target.OnPlacement = [&](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription&) { ++placements; };
    target.DesignLeft = 40;
    EXPECT_TRUE(Project.ReadBand(&target, "naglowek", true));  // other letter case
    EXPECT_EQ(target.Fields()->GetFields(0)->GetLines()->Text(), "Faktura\r\n");
    EXPECT_TRUE(target.OnPlacement);  // the band's own handlers stay
    EXPECT_EQ(target.DesignLeft, 40);

    const size_t before = Bytes().size();
    const std::string middle = Record("_2pozycjelaczne", lines->WriteToStream());
    EXPECT_TRUE(Project.DeleteBand("_2pozycjelaczne"));
    EXPECT_EQ(Bytes().size(), before - middle.size());
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"Naglowek", "Stopka"}));
    EXPECT_TRUE(Project.ReadBand(&target, "Stopka", true));  // moved down intact
    EXPECT_EQ(target.Rows()->Count(), 2);
    EXPECT_FALSE(Project.DeleteBand("Nothing"));
}

TEST_F(PrintProject, DamagedAndForeignFilesAreRefusedWithTheirErrors) {
    auto band = MakeBand(1, 1);
    AddField(band.get(), 0, 0, 0, 0, "keep me");
    ReplaceFileContents(PathOf("wzory.rvp"), "Not a project\r\n");
    ExpectPrintError([&] { Names(Project); }, 961, PathOf("wzory.rvp"));
    ExpectPrintError([&] { Project.ReadBand(band.get(), "x", false); }, 961, PathOf("wzory.rvp"));
    ExpectPrintError([&] { Project.WriteBand(band.get(), "x"); }, 961, PathOf("wzory.rvp"));
    EXPECT_EQ(Bytes(), "Not a project\r\n");  // never written over

    // A lower-case header is accepted.
    const std::string stream = band->WriteToStream();
    ReplaceFileContents(PathOf("wzory.rvp"), "riveltoproject\r\n" + Record("Pierwszy", stream));
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"Pierwszy"}));

    // A truncated record is listed but reads as missing and leaves the band
    // emptied; a missing band leaves it untouched.
    const std::string whole = "RiveltoProject\r\n" + Record("Dobry", stream) + Record("Uciety", stream);
    ReplaceFileContents(PathOf("wzory.rvp"), whole.substr(0, whole.size() - 10));
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"Dobry", "Uciety"}));
    EXPECT_FALSE(Project.ReadBand(band.get(), "Brak", false));
    EXPECT_EQ(band->Fields()->Count(), 1);
    EXPECT_FALSE(Project.ReadBand(band.get(), "Uciety", false));
    EXPECT_EQ(band->Fields()->Count(), 0);
    ExpectPrintError([&] { Project.ReadBand(band.get(), " uciety ", true); }, 962, "uciety");

    // A record whose stream is damaged is unusable too.
    std::string broken = stream;
    broken[10] = '\x7F';
    ReplaceFileContents(PathOf("wzory.rvp"), "RiveltoProject\r\n" + Record("Zly", broken));
    EXPECT_FALSE(Project.ReadBand(band.get(), "Zly", false));

    // Writing drops a damaged tail: the file ends with the last good record.
    ReplaceFileContents(PathOf("wzory.rvp"), whole.substr(0, whole.size() - 10));
    auto other = MakeBand(2, 2);
    Project.WriteBand(other.get(), "Nowy");
    EXPECT_EQ(Bytes(), "RiveltoProject\r\n" + Record("Dobry", stream) + Record("Nowy", other->WriteToStream()));

    // A name of nothing usable is refused on writing.
    ExpectPrintError([&] { Project.WriteBand(other.get(), " ?!* "); }, 963, PathOf("wzory.rvp"));
    // A missing file: an empty list, a file error when a band is asked for.
    Project.SetPath(PathOf("none.rvp"));
    EXPECT_TRUE(Names(Project).empty());
    EXPECT_THROW(Project.ReadBand(band.get(), "x", false), EMFileError);
    EXPECT_FALSE(Project.DeleteBand("x"));
}

TEST_F(PrintProject, BandsInMemory) {
    auto a = MakeBand(1, 1), b = MakeBand(2, 1), c = MakeBand(3, 1);
    Project.WriteBand(a.get(), "A");
    Project.WriteBand(b.get(), "B");
    Project.WriteBand(c.get(), "C");
    Project.LoadAllBands();
    ASSERT_EQ(Project.GetBandCount(), 3);
    EXPECT_EQ(Project.BandByName(" b ")->Columns()->Count(), 2);
    ExpectPrintError([&] { Project.BandByName("D"); }, 965, "D");
    ExpectPrintError([&] { Project.SetBandNames(0, "c"); }, 964, "c");
    Project.ExchangeBands(-5, 99);
    EXPECT_EQ(Project.GetBandNames(0), "C");
    EXPECT_EQ(Project.GetBandNames(2), "A");
    Project.SetBandNames(1, "Srodek");
    Project.SaveAllBands();
    EXPECT_EQ(Names(Project), (std::vector<std::string>{"C", "Srodek", "A"}));
    Project.CreateBand();  // unnamed
    ExpectPrintError([&] { Project.SaveAllBands(); }, 963, PathOf("wzory.rvp"));
    Project.DestroyBand(3);
    EXPECT_EQ(Project.GetBandCount(), 3);
}

// A band's name in files keeps the base letters of the Polish letters, the
// other letters, the digits and _, with _ before a leading digit; every
// name of one or two bytes gives what trimming, folding the Polish letters
// and then filtering gave.
TEST(PrintProjectNames, ABandNameKeepsLettersDigitsAndUnderscores) {
    const std::vector<std::pair<AnsiString, AnsiString>> cases = {
        {"Naglowek", "Naglowek"},
        {"  dwa slowa \t", "dwaslowa"},
        {Ansi("Źródło-ŁÓDŹ!"), "ZrodloLODZ"},
        {"1sza", "_1sza"},
        {" 1sza", "_1sza"},
        {"_1", "_1"},
        {"a.b,c;d", "abcd"},
        {"", ""},
        {"\x01\x7f\xff", ""},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(TMPrintProject::ValidateBandName(given), expected) << given;
    const auto before = [](const AnsiString& name) {
        AnsiString result;
        for (char c : TxTools(Trim(name)).NoPl())
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') result += c;
        if (!result.empty() && result[0] >= '0' && result[0] <= '9') result = "_" + result;
        return result;
    };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const AnsiString name{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(TMPrintProject::ValidateBandName(name), before(name)) << a << " " << b;
        }
}
