// The dataset backup file: its byte layout against a hand-built file, round
// trips of every value kind, and damaged, truncated and foreign files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "library/data/TMBackup.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMStrBuffer.h"
#include "library/data/tests/DataTestSupport.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/EMFileError.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "platform/testsupport/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs and control bytes exactly as stored, which the layout tests rely
// on. A file that can't be opened gives an empty string rather than an error, so a caller that
// depends on the content has to check for that itself.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content, so a test can write one damaged variant after another to the same
// path. The length comes from the string's size, not from a terminator, so zero bytes inside the
// data are written too.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The fixtures are found relative to this source file through __FILE__, so the path the compiler
// was given must still lead to the source tree when the test runs.
std::string FixturePath(const char* name) { return (fs::path(__FILE__).parent_path() / "fixtures" / name).string(); }

struct FieldDef {
    const char* Name;
    TMFieldType Type;
};

// The fields have to be in place before Open, so the set comes back open, without rows, and with
// field indexes in the order of the list. The names are only borrowed pointers and need to live
// until the call ends.
std::unique_ptr<TMDataSet> MakeSet(std::initializer_list<FieldDef> fields) {
    auto set = std::make_unique<TMDataSet>(nullptr);
    for (const FieldDef& def : fields) {
        TMField* field = set->GetFields()->Add();
        field->SetName(def.Name);
        field->SetType(def.Type);
    }
    set->Open();
    return set;
}

// Shorthand for a field of the current row. The set keeps ownership of the returned pointer, and
// what is read through it changes when the set moves to another row.
TMField* F(TMDataSet& set, int index) { return set.GetFields()->GetFields(index); }

// The golden file's rows: "Towary" with every value kind, "Klienci" with an
// empty text first and a text holding a CR.
void FillTowary(TMDataSet& set) {
    set.Append();
    F(set, 0)->SetAsString(Ansi("Mąka"));
    F(set, 1)->SetAsInteger(5);
    F(set, 2)->SetAsFloat(2.5);
    F(set, 3)->SetAsExtended(12.5L);
    F(set, 4)->SetAsDateTime(EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 6));
    // The second row puts nulls next to values that could be mistaken for them: the text, the
    // float and the date are null, while -1 and an extended 0 are real values.
    set.Append();
    F(set, 0)->SetNull();
    F(set, 1)->SetAsInteger(-1);
    F(set, 2)->SetNull();
    F(set, 3)->SetAsExtended(0);
    F(set, 4)->SetNull();
}

// The cursor is left on the last appended row. WriteBlock starts at the current row, so a caller
// that wants both rows in the file has to call First before writing.
std::unique_ptr<TMDataSet> Towary() {
    auto set = MakeSet({{"Nazwa", mftString},
                        {"Ilosc", mftInteger},
                        {"Cena", mftFloat},
                        {"Wartosc", mftExtended},
                        {"Data", mftDateTime}});
    FillTowary(*set);
    return set;
}

// The empty text is set explicitly and is therefore not null; the reader test checks that the file
// keeps the two apart. The lone CR checks that half of a line end inside a value isn't taken for
// the end of a row.
std::unique_ptr<TMDataSet> Klienci() {
    auto set = MakeSet({{"Kod", mftString}});
    set->Append();
    F(*set, 0)->SetAsString("");
    set->Append();
    F(*set, 0)->SetAsString("A\rB");
    return set;
}

// Param1 stays unset while Param2 has a value, so reading the file back also shows that an empty
// parameter doesn't shift the ones after it.
TMBackupHeader GoldenHeader() {
    TMBackupHeader header;
    header.FileIndex = 3;
    header.BlockSize = 1024;
    header.CurrentBackup = EncodeDate(2024, 9, 9) + EncodeTime(12, 34, 56, 789);
    header.Incremental = true;
    header.PreviousBackup = EncodeDate(2024, 9, 1);
    header.ProgramName = "Brassel";
    header.ProgramVersion = "1.0";
    header.DatabaseID = "DEMO";
    header.BackupType = "Full";
    header.User = "Jan";
    header.Station = "S2";
    header.Comment = Ansi("Zażółć");
    header.Param2 = "p2";
    return header;
}

// Splits at CR LF and drops whatever follows the last one: "a\r\nb\r\nc" gives "a" and "b". Header
// text that is cut right at the first block marker ends in CR LF, so nothing is lost there.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Gives each test a new folder, a target path in it and one TMBackup. Tests write through
// WriteFile, or call the backup directly when they need control over single blocks, and then read
// through OpenForReading, which leaves the error counts of the index in HeaderErrors and
// DataErrors.
class BackupFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/backup-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        Path = Folder + "/data.bak";
    }
    void TearDown() override {
        // The backup object is destroyed before its folder goes, because a test may end with a
        // backup or a restore still active on a file in there.
        Backup.reset();
        fs::remove_all(Folder);
    }

    // Each set from its first row, as many blocks as it takes.
    void WriteFile(const std::vector<std::pair<AnsiString, TMDataSet*>>& sets,
                   const TMBackupHeader& header = TMBackupHeader()) {
        Backup->SetPath(Path);
        Backup->BeginBackup(header);
        for (const auto& [type, set] : sets) {
            set->First();
            // WriteBlock writes rows from the cursor on until the block is full, moves the cursor
            // past them and returns true; with no row left it returns false. A set that fits into
            // one block therefore takes two calls, the second of which ends the loop.
            while (Backup->WriteBlock(type, set)) {
            }
        }
        int blocks = 0;
        TDateTime duration = 0;
        // The final argument marks this file as the last one of the backup; BeginRestore hands the
        // mark back in its own last parameter.
        Backup->EndBackup(blocks, duration, true);
    }

    // Status of BeginRestore; the index is built.
    int OpenForReading(int* blockCount = nullptr) {
        // The returned status is 0 for an intact header, 1 for a damaged or incomplete one and 2
        // for a backup that was not finished. A file whose first line is not the magic line has no
        // status: BeginRestore throws.
        Backup->SetPath(Path);
        TMBackupHeader header;
        int blocks = 0;
        bool last = false;
        const int status = Backup->BeginRestore(header, blocks, last);
        if (blockCount) *blockCount = blocks;
        // The index is built whatever the status was, since blocks can be read behind a damaged
        // header, and ReadBlock refuses to work until the index exists.
        Backup->CreateBlockIndex(HeaderErrors, DataErrors);
        return status;
    }

    // Lists every entry of the test folder, files included. The order of a directory listing is
    // unspecified, so comparing the result with a fixed vector works only while a single entry is
    // expected.
    std::vector<std::string> Folders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
        return names;
    }

    std::string Folder;
    std::string Path;
    std::unique_ptr<TMBackup> Backup = std::make_unique<TMBackup>(nullptr);
    // Both counts start at -1, a value no count of errors can have, so a test that checks them
    // without having built the index fails instead of passing on a lucky zero.
    int HeaderErrors = -1;
    int DataErrors = -1;
};

// ---- Layout ----------------------------------------------------------------

TEST_F(BackupFileTest, WriterProducesTheHandBuiltFileByteForByte) {
    auto towary = Towary();
    auto klienci = Klienci();
    WriteFile({{"Towary", towary.get()}, {"Klienci", klienci.get()}}, GoldenHeader());

    const std::string written = ReadBytes(Path);
    const std::string golden = ReadBytes(FixturePath("backup-golden.bin"));
    ASSERT_FALSE(golden.empty());
    // The byte 1 opens each block and doesn't occur in the header, so its first position is where
    // the header ends. Equal positions in both files also mean headers of equal length.
    const size_t headerEnd = golden.find("\x01");
    ASSERT_EQ(written.find("\x01"), headerEnd);
    // Start, finish and so the checksum depend on the clock; every other
    // header line and every block byte must match.
    std::vector<std::string> got = Lines(written.substr(0, headerEnd));
    std::vector<std::string> want = Lines(golden.substr(0, headerEnd));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Seven characters cover "Start: " and "Finish:" in full and enough of the checksum key to
        // recognise it. The sizes must match as well, because these values have a fixed width even
        // though their content differs from run to run.
        if (i == 5 || i == 6 || i + 1 == got.size()) {
            EXPECT_EQ(got[i].substr(0, 7), want[i].substr(0, 7));
            EXPECT_EQ(got[i].size(), want[i].size());
            continue;
        }
        EXPECT_EQ(got[i], want[i]) << "header line " << i + 1;
    }
    // From the first marker to the end of the file nothing depends on the clock, so this compares
    // block headers, field definitions, rows and checksums in one go.
    EXPECT_EQ(written.substr(headerEnd), golden.substr(headerEnd));
}

TEST_F(BackupFileTest, ReaderTakesTheHandBuiltFile) {
    fs::copy_file(FixturePath("backup-golden.bin"), Path);
    Backup->SetPath(Path);
    TMBackupHeader header;
    // Starts at a value BeginRestore doesn't report, as -1 already stands for an unknown number of
    // blocks. The check for 2 thus proves that the parameter was written.
    int blocks = -5;
    bool last = false;
    ASSERT_EQ(Backup->BeginRestore(header, blocks, last), 0);
    EXPECT_EQ(blocks, 2);
    EXPECT_TRUE(last);
    EXPECT_EQ(header.FileIndex, 3);
    EXPECT_EQ(header.BlockSize, 1024);
    EXPECT_TRUE(header.Incremental);
    EXPECT_DOUBLE_EQ(header.PreviousBackup, EncodeDate(2024, 9, 1));
    // The stored time is exact to the millisecond and passes through a conversion to text. One
    // millisecond is about 1.16e-8 of a day, so a tolerance of 1e-9 allows for rounding but not
    // for a time that is off by a millisecond.
    EXPECT_NEAR(header.CurrentBackup, GoldenHeader().CurrentBackup, 1e-9);
    EXPECT_EQ(header.Comment, Ansi("Zażółć"));
    EXPECT_EQ(header.Param1, "");
    EXPECT_EQ(header.Param2, "p2");
    ASSERT_EQ(Backup->CreateBlockIndex(HeaderErrors, DataErrors), 2);
    EXPECT_EQ(HeaderErrors + DataErrors, 0);

    // This dataset has no fields and isn't open, so ReadBlock takes the field definitions from the
    // block itself. The lower-case name also shows that block types are found regardless of letter
    // case.
    TMDataSet towary(nullptr);
    ASSERT_TRUE(Backup->ReadBlock("towary", 0, &towary, false, false));
    ASSERT_EQ(towary.GetFieldCount(), 5);
    EXPECT_EQ(F(towary, 3)->GetFieldName(), "Wartosc");
    EXPECT_EQ(F(towary, 3)->GetDataType(), mftExtended);
    ASSERT_EQ(towary.GetCount(), 2);
    towary.First();
    EXPECT_EQ(F(towary, 0)->GetAsString(), Ansi("Mąka"));
    EXPECT_DOUBLE_EQ(F(towary, 4)->GetAsDateTime(), EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 6));
    towary.Next();
    EXPECT_TRUE(F(towary, 0)->GetIsNull());
    EXPECT_EQ(F(towary, 1)->GetAsInteger(), -1);

    TMDataSet klienci(nullptr);
    ASSERT_TRUE(Backup->ReadBlock("Klienci", 0, &klienci, false, false));
    ASSERT_EQ(klienci.GetCount(), 2);
    klienci.First();
    // GetAsString gives an empty text for this row, so the null flag has to be checked separately
    // to tell an empty value from a missing one.
    EXPECT_FALSE(F(klienci, 0)->GetIsNull());
    EXPECT_EQ(F(klienci, 0)->GetAsString(), "");
    klienci.Next();
    EXPECT_EQ(F(klienci, 0)->GetAsString(), "A\rB");
}

// ---- Round trips ------------------------------------------------------------

TEST_F(BackupFileTest, EveryValueKindRoundTripsWithNullsAndPolishLetters) {
    auto set = MakeSet({{"Tekst", mftString},
                        {"Liczba", mftInteger},
                        {"Kwota", mftFloat},
                        {"Wartosc", mftExtended},
                        {"Kiedy", mftDateTime}});
    // One row of expected values, used both to fill the set and to check what comes back. When
    // Null is set, the other members are ignored while filling and all five fields are left null.
    struct Row {
        bool Null;
        AnsiString Text;
        int Int;
        double Float;
        long double Extended;
        TDateTime When;
    };
    // The rows cover the limits of int, very small and very large floats, negative zero, outer
    // blanks and control bytes that the format uses itself. The control text is cut into two
    // literals because a hex escape would otherwise swallow the following "A" as another digit.
    // Its length of 11 is 5 bytes from the first literal and 6 from the second; the zero byte is
    // added separately.
    const std::vector<Row> rows = {
        {false, Ansi("Zażółć gęślą jaźń ŻÓŁĆ"), INT_MAX, -1234.5678, 1234567.123456789012L,
         EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 59, 999)},
        {true, "", 0, 0, 0, 0},
        {false,
         AnsiString("\r\n\x04\x05\x03"
                    "A\x03z\x01\x02\x1f",
                    11) +
             AnsiString(1, '\0') + "end",
         INT_MIN, 0.000001, -0.5L, 0},
        {false, "", 0, 1e15, 1e-12L, EncodeDate(1899, 12, 30)},
        {false, " spaces kept ", -7, -0.0, 98765.4321L, EncodeDate(1970, 1, 1)},
    };
    for (const Row& row : rows) {
        set->Append();
        for (int i = 0; i < 5; ++i)
            if (row.Null) F(*set, i)->SetNull();
        // Setting a value would make a field non-null again, so a null row has to skip the setters
        // below.
        if (row.Null) continue;
        F(*set, 0)->SetAsString(row.Text);
        F(*set, 1)->SetAsInteger(row.Int);
        F(*set, 2)->SetAsFloat(row.Float);
        F(*set, 3)->SetAsExtended(row.Extended);
        F(*set, 4)->SetAsDateTime(row.When);
    }
    // The type name is normalised on writing: the blank goes and the Polish letters lose their
    // marks, which turns it into "Danezrodlowe". The read below finds it under that name in upper
    // case.
    WriteFile({{Ansi("Dane źródłowe"), set.get()}});

    ASSERT_EQ(OpenForReading(), 0);
    TMDataSet back(nullptr);
    ASSERT_TRUE(Backup->ReadBlock("DANEZRODLOWE", 0, &back, false, false));
    ASSERT_EQ(back.GetCount(), static_cast<int>(rows.size()));
    for (int i = 0; i < 5; ++i) {
        // The definitions come from the file, so names and types are compared with the source set
        // before any value is.
        EXPECT_EQ(F(back, i)->GetFieldName(), F(*set, i)->GetFieldName());
        EXPECT_EQ(F(back, i)->GetDataType(), F(*set, i)->GetDataType());
    }
    back.First();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Text);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(F(back, i)->GetIsNull(), row.Null);
        if (!row.Null) {
            EXPECT_EQ(F(back, 0)->GetAsString(), row.Text);
            EXPECT_EQ(F(back, 1)->GetAsInteger(), row.Int);
            // This comparison treats -0.0 and 0.0 as equal, so the row with negative zero checks
            // the value but not its sign.
            EXPECT_DOUBLE_EQ(F(back, 2)->GetAsFloat(), row.Float);
            // The subtraction is done in long double and only the small difference is converted.
            // Near 1234567 neighbouring doubles are about 2.3e-10 apart, so converting both sides
            // first would hide errors far above the tolerance of 1e-12.
            EXPECT_NEAR(static_cast<double>(F(back, 3)->GetAsExtended() - row.Extended), 0.0, 1e-12);
            EXPECT_NEAR(F(back, 4)->GetAsDateTime(), row.When, 1e-9);
        }
        back.Next();
    }
}

TEST_F(BackupFileTest, CoderSeesEveryBlockAndItsBytesSurviveEscaping) {
    // Shifting by 'A' turns "A", "B", "C" into the bytes 0, 1 and 2.
    int capacityAsks = 0;
    // The coder is called in two ways: once to say how much room it needs, with no destination,
    // and then to transform a block. The subtraction wraps within a byte, so bytes below 'A'
    // survive too: a CR, 13, is encoded as 204 and decoded to 13 again.
    Backup->OnCodeBlock = [&](TMBackup*, TMBackupCodeMode mode, uint8_t* dest, int& destSize, const uint8_t* src,
                              int srcSize) {
        if (mode == mbcBufferSize) {
            ++capacityAsks;
            EXPECT_EQ(dest, nullptr);
            destSize = srcSize;
            return;
        }
        for (int i = 0; i < srcSize; ++i)
            dest[i] = static_cast<uint8_t>(mode == mbcEncode ? src[i] - 'A' : src[i] + 'A');
        destSize = srcSize;
    };
    auto set = MakeSet({{"ABC", mftString}});
    for (const char* text : {"ABC", "CBA", "AAA"}) {
        set->Append();
        F(*set, 0)->SetAsString(text);
    }
    // The same set is written twice under one type. WriteFile goes back to the first row each
    // time, so both blocks hold all three texts and the second can be read as ordinal 1.
    WriteFile({{"Kody", set.get()}, {"Kody", set.get()}});
    // Two blocks were encoded but the capacity was asked for once, so the answer has to hold for
    // every block of the backup and not just for the first.
    EXPECT_EQ(capacityAsks, 1);

    const std::string bytes = ReadBytes(Path);
    const size_t firstBlock = bytes.find('\x01');
    // The coder turns each "B" into the byte 1, which is also the block marker. Finding exactly
    // two of them after the header shows that coded bytes are escaped, and this is what lets a
    // reader find blocks by looking for the marker.
    EXPECT_EQ(std::count(bytes.begin() + static_cast<long>(firstBlock), bytes.end(), '\x01'), 2);
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    // "ABC" is coded to the bytes 0, 1 and 2, and each is stored as the escape byte 2 followed by
    // its digit. The literal is split so that the digits aren't read as part of the hex escapes.
    EXPECT_NE(bytes.find("\x02"
                         "0\x02"
                         "1\x02"
                         "2"),
              std::string::npos);

    ASSERT_EQ(OpenForReading(), 0);
    TMDataSet back(nullptr);
    // Ordinal 1 is the second block. Reading it without touching the first shows that each block
    // is coded on its own and needs no state from the one before.
    ASSERT_TRUE(Backup->ReadBlock("Kody", 1, &back, false, false));
    std::vector<AnsiString> texts;
    for (back.First(); !back.GetEof(); back.Next()) texts.push_back(F(back, 0)->GetAsString());
    EXPECT_EQ(texts, (std::vector<AnsiString>{"ABC", "CBA", "AAA"}));
}

TEST_F(BackupFileTest, BigSetsSplitIntoBlocksThatReadBackInOrder) {
    auto set = MakeSet({{"N", mftInteger}, {"T", mftString}});
    // The text lengths run from 0 to 49 six times, which makes 6 * 1225 = 7350 characters. With
    // blocks of 1024 bytes that takes at least eight, so the check for more than five holds with
    // room to spare.
    for (int i = 0; i < 300; ++i) {
        set->Append();
        F(*set, 0)->SetAsInteger(i);
        F(*set, 1)->SetAsString(AnsiString(static_cast<size_t>(i % 50), 'x'));
    }
    TMBackupHeader header;
    header.BlockSize = 1024;
    WriteFile({{"Duze", set.get()}}, header);

    int blocks = 0;
    ASSERT_EQ(OpenForReading(&blocks), 0);
    ASSERT_GT(blocks, 5);
    EXPECT_EQ(Backup->CountBlocksOfType("duze"), blocks);
    TMDataSet back(nullptr);
    // The same target is passed for each block. The first read defines its fields and the later
    // ones append, so the rows of the whole set build up in file order.
    for (int ordinal = 0; ordinal < blocks; ++ordinal)
        EXPECT_TRUE(Backup->ReadBlock("Duze", ordinal, &back, false, false));
    // An ordinal behind the last block or below zero is answered with false and not with an error,
    // so a caller can simply read until ReadBlock returns false.
    EXPECT_FALSE(Backup->ReadBlock("Duze", blocks, &back, false, false));
    EXPECT_FALSE(Backup->ReadBlock("Duze", -1, &back, false, false));
    ASSERT_EQ(back.GetCount(), 300);
    int expected = 0;
    for (back.First(); !back.GetEof(); back.Next()) EXPECT_EQ(F(back, 0)->GetAsInteger(), expected++);
}

TEST_F(BackupFileTest, ReadBlockFindsOrdinalsOfOneTypeAmongOthers) {
    auto a = MakeSet({{"V", mftInteger}});
    auto b = MakeSet({{"V", mftInteger}});
    Backup->SetPath(Path);
    Backup->BeginBackup(TMBackupHeader());
    // Blocks of both types alternate in the file, so the ordinal of a block within its type
    // differs from its position: the third block of B is ordinal 2 but the sixth in the file.
    for (int i = 0; i < 3; ++i) {
        a->Append();
        F(*a, 0)->SetAsInteger(i);
        // Without this move to the newest row the block could also take older rows, and valueOf,
        // which looks at the first row, would no longer tell the blocks apart.
        a->Last();
        ASSERT_TRUE(Backup->WriteBlock("A", a.get()));
        b->Append();
        F(*b, 0)->SetAsInteger(100 + i);
        b->Last();
        ASSERT_TRUE(Backup->WriteBlock("B", b.get()));
    }
    int count = 0;
    TDateTime duration = 0;
    Backup->EndBackup(count, duration, true);
    EXPECT_EQ(count, 6);

    ASSERT_EQ(OpenForReading(), 0);
    // Uses a new dataset for each read. Rows are appended to a set that is already open, so with a
    // shared one First would keep returning the value of the earliest read.
    auto valueOf = [&](const char* type, int ordinal) {
        TMDataSet one(nullptr);
        EXPECT_TRUE(Backup->ReadBlock(type, ordinal, &one, false, false));
        one.First();
        return F(one, 0)->GetAsInteger();
    };
    EXPECT_EQ(valueOf("a", 0), 0);
    EXPECT_EQ(valueOf("a", 1), 1);
    EXPECT_EQ(valueOf("a", 2), 2);
    // Going back to ordinal 0 after ordinal 2, and from 2 to 1 for type B, shows that the result
    // doesn't depend on which block was read before.
    EXPECT_EQ(valueOf("a", 0), 0);
    EXPECT_EQ(valueOf("B", 2), 102);
    EXPECT_EQ(valueOf("B", 1), 101);
    EXPECT_EQ(Backup->CountBlocksOfType("b"), 3);
    EXPECT_EQ(Backup->CountBlocksOfType("C"), 0);

    // Definitions can be fetched without reading rows. The return value is the number of fields
    // found, and 0 is the answer for a type that has no block.
    TMFields defs(nullptr);
    EXPECT_EQ(Backup->GetFieldDefsFromBlockOfType(&defs, "B"), 1);
    EXPECT_EQ(defs.GetFields(0)->GetFieldName(), "V");
    EXPECT_EQ(defs.GetFields(0)->GetDataType(), mftInteger);
    EXPECT_EQ(Backup->GetFieldDefsFromBlockOfType(&defs, "missing"), 0);
}

TEST_F(BackupFileTest, AnOpenDatasetGetsOnlyTheFieldsWhoseNamesMatch) {
    auto towary = Towary();
    WriteFile({{"Towary", towary.get()}});
    // An open target keeps its own fields and their order. "CENA" and "nazwa" match "Cena" and
    // "Nazwa" regardless of case, "Inne" has no counterpart and stays null, and the block's other
    // three fields are passed over.
    auto target = MakeSet({{"CENA", mftFloat}, {"Inne", mftString}, {"nazwa", mftString}});
    ASSERT_EQ(OpenForReading(), 0);
    ASSERT_TRUE(Backup->ReadBlock("Towary", 0, target.get(), false, false));
    ASSERT_EQ(target->GetFieldCount(), 3);
    ASSERT_EQ(target->GetCount(), 2);
    target->First();
    EXPECT_DOUBLE_EQ(F(*target, 0)->GetAsFloat(), 2.5);
    EXPECT_TRUE(F(*target, 1)->GetIsNull());
    EXPECT_EQ(F(*target, 2)->GetAsString(), Ansi("Mąka"));
}

TEST_F(BackupFileTest, EventsRenameDropAddSkipAndChangeValues) {
    auto towary = Towary();
    // Called for each field while the definitions are written, and both name and type may be
    // changed. Here "Nazwa" becomes "Opis", "Ilosc" is stored as text, and "Cena" becomes the
    // integer "Extra". An empty name leaves a field out, so "Wartosc" and "Data" vanish and five
    // fields turn into three.
    Backup->OnStoreFieldDefinition = [](TMBackup*, const AnsiString& type, TMCustomDataSet*, int index,
                                        TMFieldType& fieldType, AnsiString& name) {
        EXPECT_EQ(type, "Towary");
        if (index == 0) name = "Opis";
        if (index == 1) fieldType = mftString;
        if (index >= 2 && index <= 4) name = index == 2 ? "Extra" : "";
        if (index == 2) fieldType = mftInteger;
    };
    // Asked once per row, with canStore already true. Positions count from zero, so this keeps the
    // second row and drops the first.
    Backup->OnCanStoreRecord = [](TMBackup*, const AnsiString&, TMCustomDataSet* set, bool& canStore) {
        EXPECT_TRUE(canStore);
        canStore = set->GetPosition() == 1;
    };
    // The type that arrives is the dataset's own, still a float although the definition was
    // changed to integer. The handler therefore has to set the type along with the value. In the
    // stored row "Cena" is null, so the null flag must be cleared too or the 42 would be lost.
    Backup->OnStoreFieldValue = [](TMBackup*, const AnsiString&, TMCustomDataSet*, int index, TMFieldType& type,
                                   bool& isNull, AnsiString& text, int& number, double&, long double&, TDateTime&) {
        if (index != 2) return;
        EXPECT_EQ(type, mftFloat);
        type = mftInteger;
        isNull = false;
        number = 42;
        // The value is taken from the parameter that belongs to the type. With the type set to
        // integer the text is ignored, as the 42 read back below confirms.
        text = "ignored";
    };
    WriteFile({{"Towary", towary.get()}});

    ASSERT_EQ(OpenForReading(), 0);
    TMDataSet back(nullptr);
    ASSERT_TRUE(Backup->ReadBlock("Towary", 0, &back, false, false));
    ASSERT_EQ(back.GetFieldCount(), 3);
    EXPECT_EQ(F(back, 0)->GetFieldName(), "Opis");
    EXPECT_EQ(F(back, 1)->GetDataType(), mftString);
    EXPECT_EQ(F(back, 2)->GetFieldName(), "Extra");
    ASSERT_EQ(back.GetCount(), 1);
    back.First();
    EXPECT_TRUE(F(back, 0)->GetIsNull());
    // The field was declared as text without a value handler for it, so the integer -1 was
    // converted on writing and comes back as "-1".
    EXPECT_EQ(F(back, 1)->GetAsString(), "-1");
    EXPECT_EQ(F(back, 2)->GetAsInteger(), 42);
}

// ---- Header -------------------------------------------------------------------

TEST_F(BackupFileTest, EmptyAndUnfinishedBackupsReportTheirState) {
    WriteFile({});
    // The block count has a fixed width of nine digits, so the number can be filled in at the end
    // without moving anything that follows it in the file.
    EXPECT_NE(ReadBytes(Path).find("\r\nBlocks: 000000000\r\n"), std::string::npos);
    int blocks = -5;
    EXPECT_EQ(OpenForReading(&blocks), 0);
    EXPECT_EQ(blocks, 0);
    Backup->EndRestore();

    // A writer that never finishes: what is on disk so far is readable.
    auto towary = Towary();
    // A second writer is used so that its file can be read while it is still open. Its bytes must
    // be taken before Close, since closing without EndBackup discards the temporary file.
    TMBackup writer(nullptr);
    writer.SetPath(Path);
    writer.BeginBackup(TMBackupHeader());
    towary->First();
    ASSERT_TRUE(writer.WriteBlock("Towary", towary.get()));
    // During a backup GetPath names the temporary file, not the target. The completed block is
    // already on disk at this point, which is what makes an interrupted backup recoverable.
    const std::string unfinished = ReadBytes(writer.GetPath());
    EXPECT_NE(unfinished.find("\r\n<UNFINISHED FILE>\r\n"), std::string::npos);
    writer.Close();
    const std::string copy = Folder + "/crashed.bak";
    WriteBytes(copy, unfinished);
    Path = copy;
    // Status 2 stands for an unfinished backup. The number of blocks is written at the end, so it
    // is reported as -1 here, and the blocks have to be found through the index.
    EXPECT_EQ(OpenForReading(&blocks), 2);
    EXPECT_EQ(blocks, -1);
    TMDataSet back(nullptr);
    ASSERT_TRUE(Backup->ReadBlock("Towary", 0, &back, false, false));
    EXPECT_EQ(back.GetCount(), 2);
}

TEST_F(BackupFileTest, HeaderChecksumGuardsEveryValue) {
    fs::copy_file(FixturePath("backup-golden.bin"), Path);
    const std::string golden = ReadBytes(Path);
    struct Case {
        const char* What;
        std::string From;
        std::string To;
        int Status;
    };
    // The checksum is an exclusive or over the header's bytes, so changing one letter changes it:
    // "a" to "b" flips the bits of 3, "2" to "3" those of 1. Its own digits are read in either
    // case. In the last entry the digit zero is replaced by the letter O.
    const std::vector<Case> cases = {
        {"comment changed", "Comment: Za", "Comment: Zb", 1},
        {"parameter changed", "Param2: p2", "Param2: p3", 1},
        {"checksum digits in lower case", "Checksum: 3A", "Checksum: 3a", 0},
        {"checksum line removed", "Checksum: 3A\r\n", "", 1},
        {"start date unreadable", "Start: 2024", "Start: 2O24", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string bytes = golden;
        // Replaces the first match by its length, so the text may also shrink; removing the
        // checksum line moves the blocks forward in the file, and they still have to be found.
        bytes.replace(bytes.find(c.From), c.From.size(), c.To);
        WriteBytes(Path, bytes);
        EXPECT_EQ(OpenForReading(), c.Status);
        // The blocks stay reachable whatever happened to the header.
        EXPECT_EQ(Backup->GetBlockIndexSize(), 2);
        TMDataSet back(nullptr);
        EXPECT_TRUE(Backup->ReadBlock("Klienci", 0, &back, false, false));
        // Ends the restore before the next round overwrites the file and opens it again.
        Backup->EndRestore();
    }
}

TEST_F(BackupFileTest, ADamagedBlockSizeLeavesLargeBlocksReadable) {
    auto set = MakeSet({{"T", mftString}});
    // Fifty rows of 100 characters make one block of over 5000 bytes. That is below the default
    // size of 16384 but well above the minimum of 1024, so a reader falling back to the minimum
    // for its buffer would fail on it.
    for (int i = 0; i < 50; ++i) {
        set->Append();
        F(*set, 0)->SetAsString(AnsiString(100, static_cast<char>('a' + i % 26)));
    }
    WriteFile({{"Duze", set.get()}});
    std::string bytes = ReadBytes(Path);
    // The pattern is 17 characters long and so is its replacement, so no other byte moves. The
    // header then reports status 1, while the block has to be read without knowing the size it was
    // written with.
    bytes.replace(bytes.find("Block size: 16384"), 17, "Block size: 16x84");
    WriteBytes(Path, bytes);
    ASSERT_EQ(OpenForReading(), 1);
    TMDataSet back(nullptr);
    ASSERT_TRUE(Backup->ReadBlock("Duze", 0, &back, false, false));
    EXPECT_EQ(back.GetCount(), 50);
}

TEST(BackupHeaderTest, ValidateMakesAHeaderFitToBeWritten) {
    TMBackupHeader header;
    header.FileIndex = -4;
    header.BlockSize = 10;
    // The explicit length of 18 carries the text past the zero in the middle and takes in the
    // closing zero of the literal as well. Control characters are removed inside the text too, not
    // just at its ends, so the three words run together.
    header.Comment = AnsiString(" \tline\r\none\0two \n", 18);
    header.Param8 = "\x01 x ";
    // Incremental has not been set at this point, and a backup that isn't incremental has no
    // predecessor, so Validate resets the date to 0.
    header.PreviousBackup = 5;
    header.Validate();
    EXPECT_EQ(header.FileIndex, 0);
    EXPECT_EQ(header.BlockSize, 1024);
    EXPECT_EQ(header.Comment, "lineonetwo");
    EXPECT_EQ(header.Param8, "x");
    EXPECT_EQ(header.PreviousBackup, 0);

    // The upper limit is 1024 * 1024 = 1048576 bytes. For an incremental backup the predecessor
    // can't be later than the backup itself, so 200 is lowered to the current value of 100.
    header.BlockSize = 5000000;
    header.Incremental = true;
    header.CurrentBackup = 100;
    header.PreviousBackup = 200;
    header.Validate();
    EXPECT_EQ(header.BlockSize, 1048576);
    EXPECT_EQ(header.PreviousBackup, 100);
}

TEST(BackupHeaderTest, TypeNamesKeepLettersDigitsAndUnderscores) {
    // Blanks and punctuation are dropped, Polish letters lose their marks and a leading digit gets
    // an underscore in front. Letter case is kept here, as it is ignored only when blocks are
    // looked up, and an empty name stays empty.
    const std::vector<std::pair<AnsiString, AnsiString>> cases = {
        {"Towary", "Towary"},      {"  dwa slowa  ", "dwaslowa"}, {Ansi("Źródło-ŁÓDŹ!"), "ZrodloLODZ"},
        {"1st_type", "_1st_type"}, {"a.b,c;d", "abcd"},           {"", ""},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(TMBackup::ValidateDataType(given), expected) << given;
}

// A header line is its key, leading blanks aside, in any letter case of the
// code page; the value is the rest, trimmed. Each case is also checked
// against the reading the key had before it was compared in place: the
// trimmed key against as long a head of the line, both in upper case.
TEST(BackupHeaderTest, AHeaderLineIsItsKeyInAnyCaseAfterLeadingBlanks) {
    // A plain reference version that copies where the tested function compares in place. The two
    // have to agree on the result and, when a line matches, on the value.
    const auto copied = [](const AnsiString& key, const AnsiString& line, AnsiString& value) {
        const AnsiString trimmedKey = Trim(key);
        size_t start = 0;
        while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ') ++start;
        // This check comes before the substring is taken: a line shorter than the key can't match.
        // An empty key passes it and matches any line, so the trimmed line becomes the value.
        if (line.size() - start < trimmedKey.size()) return false;
        if (AnsiUpperCase(line.substr(start, trimmedKey.size())) != AnsiUpperCase(trimmedKey)) return false;
        value = Trim(line.substr(start + trimmedKey.size()));
        return true;
    };
    struct TCase {
        AnsiString Key, Line;
        bool Matches;
        AnsiString Value;
    };
    // The blanks skipped at the start include every character up to the space, so a byte 1 before
    // the key is no obstacle. Blanks inside the key are, as in "Block s:", and a Polish letter
    // does not match its plain form.
    const std::vector<TCase> cases = {
        {"Blocks:", "Blocks: 000000012", true, "000000012"},
        {"Blocks:", "bLoCkS:12", true, "12"},
        {"Blocks:",
         " \t\x01"
         "Blocks:  7 \t",
         true, "7"},
        {"  Blocks:  ", "Blocks: 7", true, "7"},
        {"Blocks:", "Blocks:", true, ""},
        {"Blocks:", "Blocks", false, ""},
        {"Blocks:", "Block s: 7", false, ""},
        {"Blocks:", "xBlocks: 7", false, ""},
        {"Blocks:", "", false, ""},
        {Ansi("Użytkownik:"), Ansi("UŻYTKOWNIK: Ślęzak"), true, Ansi("Ślęzak")},
        {Ansi("Użytkownik:"), "Uzytkownik: x", false, ""},
        {"", "  anything  ", true, "anything"},
    };
    for (const TCase& c : cases) {
        // A marker text, because a line that doesn't match must leave the caller's value alone. A
        // reader can then try one key after another on the same line without losing what it had.
        AnsiString value = "unchanged";
        ASSERT_EQ(TMBackup::IsHeaderLine(c.Key, c.Line, value), c.Matches) << c.Line;
        if (c.Matches) EXPECT_EQ(value, c.Value) << c.Line;
        else EXPECT_EQ(value, "unchanged") << c.Line;
        AnsiString before;
        EXPECT_EQ(copied(c.Key, c.Line, before), c.Matches) << c.Line;
        if (c.Matches) EXPECT_EQ(before, value) << c.Line;
    }
    // Every line of three pieces against every key of the table.
    const std::vector<AnsiString> pieces = {
        "", " ", "\t", "b", "B", "Blocks:", "blocks:", "Block", "s:", Ansi("ż"), Ansi("Ż"), "\xff", " 9 "};
    // The 13 pieces give 2197 lines for each of the 12 keys. "Block" followed by "s:" makes up a
    // key across two pieces, and the byte 0xff and both cases of the Polish letter test the
    // comparison outside ASCII.
    for (const TCase& c : cases)
        for (const AnsiString& a : pieces)
            for (const AnsiString& b : pieces)
                for (const AnsiString& d : pieces) {
                    const AnsiString line = a + b + d;
                    AnsiString now, before;
                    const bool matches = TMBackup::IsHeaderLine(c.Key, line, now);
                    ASSERT_EQ(matches, copied(c.Key, line, before)) << c.Key << "|" << line;
                    // The values are compared only after a match; without one neither function
                    // promises anything about them beyond leaving them as they were.
                    if (matches) ASSERT_EQ(now, before) << c.Key << "|" << line;
                }
}

TEST(BackupHeaderTest, TheChecksumCountsTheTrimmedLine) {
    // The checksum is the exclusive or of the bytes left after trimming: "AB" gives 0x41 ^ 0x42 =
    // 3, and with a blank between the letters 0x23. Line ends and outer blanks don't count, but an
    // inner blank does.
    const std::vector<std::pair<AnsiString, uint8_t>> cases = {
        {"", 0}, {"  \t ", 0}, {"A", 'A'}, {" A\r\n", 'A'}, {"AB", 'A' ^ 'B'}, {" A B ", 'A' ^ ' ' ^ 'B'},
    };
    for (const auto& [line, expected] : cases) {
        uint8_t checksum = 0;
        TMBackup::ComputeHeaderChecksum(line, checksum);
        EXPECT_EQ(checksum, expected) << line;
    }
}

// ---- Foreign, truncated and damaged files --------------------------------------------

TEST_F(BackupFileTest, FilesThatAreNoBackupOfThisFormatAreRefused) {
    // The magic line is the format's only identification: anything else, a
    // changed name as a later format would have included, is refused.
    const std::string golden = ReadBytes(FixturePath("backup-golden.bin"));
    // The variants are a longer name, lower case, a bare LF, a cut name without a line end, no
    // magic line at all and a block marker in its place.
    const std::vector<std::string> starts = {
        "BRLDATA_BACKUP_FILE2\r\n", "brldata_backup_file\r\n", "BRLDATA_BACKUP_FILE\n", "BRLDATA_BACKUP", "", "\x01",
    };
    for (const std::string& start : starts) {
        SCOPED_TRACE(start);
        // The rest of the golden file follows unchanged after its first line end, so a refusal can
        // come only from the first line. Where the start has no line end, it runs together with
        // the next header line.
        WriteBytes(Path, start + golden.substr(golden.find("\r\n") + 2));
        Backup->SetPath(Path);
        TMBackupHeader header;
        int blocks = 0;
        bool last = false;
        EXPECT_EQ(DataErrorOf([&] { Backup->BeginRestore(header, blocks, last); }), 1302);
        // The refused file is closed again, so the next round can overwrite it and use the same
        // object.
        EXPECT_FALSE(Backup->GetActive());
    }
}

TEST_F(BackupFileTest, HeaderLinesOfALaterWriterCountOnlyForTheChecksum) {
    const std::string golden = ReadBytes(FixturePath("backup-golden.bin"));
    std::string bytes = golden;
    // A key this reader does not know, with the checksum that covers it.
    const std::string extra = "Format: 2";
    // The extra line goes in front of the checksum line, so it belongs to the part of the header
    // that the checksum covers.
    const size_t at = bytes.find("Checksum: ");
    auto checksum = static_cast<uint8_t>(std::stoi(bytes.substr(at + 10, 2), nullptr, 16));
    // With an exclusive or, a new line can be added to the old checksum without going through the
    // header again. The bytes of "Format: 2" combine to 0B, so the golden file's 3A becomes 31.
    for (char c : extra) checksum ^= static_cast<uint8_t>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", checksum);
    // The 12 characters replaced are the key with its blank and the two digits. The line end after
    // them stays and now ends the new checksum line.
    bytes.replace(at, 12, extra + "\r\nChecksum: " + digits);
    WriteBytes(Path, bytes);
    EXPECT_EQ(OpenForReading(), 0);
    EXPECT_EQ(Backup->GetBlockIndexSize(), 2);
}

TEST_F(BackupFileTest, TruncatedFilesKeepWhatIsWhole) {
    const std::string golden = ReadBytes(FixturePath("backup-golden.bin"));
    // Position of the second block, "Klienci", found by searching for the marker from just behind
    // the first one.
    const size_t secondBlock = golden.find('\x01', golden.find('\x01') + 1);

    // Ten bytes don't even hold the magic line, so this counts as a foreign file and raises an
    // error, unlike the cut further down in the header.
    WriteBytes(Path, golden.substr(0, 10));
    Backup->SetPath(Path);
    TMBackupHeader header;
    int blocks = 0;
    bool last = false;
    EXPECT_EQ(DataErrorOf([&] { Backup->BeginRestore(header, blocks, last); }), 1302);

    // The magic line is whole but the header stops before its checksum. That gives status 1 and an
    // index without blocks, not an error.
    WriteBytes(Path, golden.substr(0, golden.find("Station:")));
    EXPECT_EQ(OpenForReading(), 1);
    EXPECT_EQ(Backup->GetBlockIndexSize(), 0);
    Backup->EndRestore();

    // Only the end of the last block is missing. The file header is intact and reports 0, so the
    // loss shows up in the index alone.
    WriteBytes(Path, golden.substr(0, golden.size() - 3));
    EXPECT_EQ(OpenForReading(), 0);
    ASSERT_EQ(Backup->GetBlockIndexSize(), 2);
    EXPECT_EQ(DataErrors, 1);
    EXPECT_TRUE(Backup->GetBlockIndexNodes(1)->DataError);
    // The index records the bytes that are really there, not the size the block declares: the
    // shortened file, less what precedes the second marker and less the 30 bytes that stand before
    // the block's data.
    EXPECT_EQ(Backup->GetBlockIndexNodes(1)->DataSize, static_cast<int>(golden.size() - 3 - secondBlock - 30));
    TMDataSet back(nullptr);
    EXPECT_TRUE(Backup->ReadBlock("Towary", 0, &back, false, false));
    EXPECT_EQ(DataErrorOf([&] { Backup->ReadBlock("Klienci", 0, &back, false, false); }), 1306);
    // Accepting damage gets past the check of the size, but the shortened data then fails while it
    // is being read, so the error changes from 1306 to 1307. Either way the restore stays open for
    // the other blocks.
    EXPECT_EQ(DataErrorOf([&] { Backup->ReadBlock("Klienci", 0, &back, true, true); }), 1307);
    EXPECT_TRUE(Backup->GetActive());
}

TEST_F(BackupFileTest, ADamagedBlockInTheMiddleHidesNoneAfterIt) {
    auto set = MakeSet({{"N", mftInteger}, {"T", mftString}});
    TMBackupHeader header;
    header.BlockSize = 1024;
    Backup->SetPath(Path);
    Backup->BeginBackup(header);
    for (int i = 0; i < 3; ++i) {
        set->Append();
        F(*set, 0)->SetAsInteger(i);
        F(*set, 1)->SetAsString("row of block " + IntToStr(i));
        // Moves to the row just added so that each block holds exactly one row, numbered like the
        // block. The checks at the end can then tell from the rows which blocks were read.
        set->Last();
        ASSERT_TRUE(Backup->WriteBlock("Blok", set.get()));
    }
    int count = 0;
    TDateTime duration = 0;
    Backup->EndBackup(count, duration, true);
    const std::string good = ReadBytes(Path);
    const size_t first = good.find('\x01');
    const size_t middle = good.find('\x01', first + 1);
    // A block's header line ends with CR LF and its data starts right behind. The damage below is
    // placed relative to this position and to the marker.
    const size_t middleData = good.find("\r\n", middle) + 2;
    const size_t last = good.find('\x01', middle + 1);

    // One kind of damage to the middle block, the flags the index should give it and the error
    // numbers of a strict and a lenient read. A 0 means that the read goes through without an
    // error.
    struct Case {
        const char* What;
        std::function<void(std::string&)> Damage;
        bool HeaderError;
        bool DataError;
        int Strict;   // ReadBlock without accepting damage
        int Lenient;  // ReadBlock accepting both kinds
    };
    // Where the index flags damage, a strict read stops with 1305 for the header or 1306 for the
    // data alone. A lenient read goes on and fails with 1307 if the data doesn't hold. A changed
    // byte or a bad escape leaves the sizes right, so the index sees nothing and both reads end in
    // 1307. With just the line checksum or the size wrong, the data can still be recovered.
    const std::vector<Case> cases = {
        {"bytes deleted from its data", [&](std::string& b) { b.erase(middleData + 10, 4); }, false, true, 1306, 1307},
        {"bytes added to its data", [&](std::string& b) { b.insert(middleData + 3, "xyz"); }, false, true, 1306, 1307},
        {"data byte changed", [&](std::string& b) { b[middleData + 2] ^= 0x40; }, false, false, 1307, 1307},
        {"a bad escape", [&](std::string& b) { b[middleData + 2] = '\x02'; }, false, false, 1307, 1307},
        {"line checksum changed", [&](std::string& b) { b[middleData - 3] = b[middleData - 3] == '0' ? '1' : '0'; },
         true, false, 1305, 0},
        {"size digits garbled", [&](std::string& b) { b.replace(middle + 9, 8, "zzzzzzzz"); }, true, true, 1305, 1307},
        {"size set to zero", [&](std::string& b) { b.replace(middle + 9, 8, "00000000"); }, true, true, 1305, 0},
        {"header line end lost", [&](std::string& b) { b.erase(middleData - 2, 2); }, true, true, 1305, 1307},
        {"header line end and data lost", [&](std::string& b) { b.erase(middleData - 2, last - middleData + 2); },
         false, true, 1306, 1307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from a fresh copy of the good file, so the damages don't add up.
        std::string bytes = good;
        c.Damage(bytes);
        WriteBytes(Path, bytes);
        ASSERT_EQ(OpenForReading(), 0);
        // All three blocks are in the index whatever happened to the middle one, because the next
        // marker is found even when the damaged size can't be used to reach it.
        ASSERT_EQ(Backup->GetBlockIndexSize(), 3);
        const TMBackupIndexNode* node = Backup->GetBlockIndexNodes(1);
        EXPECT_EQ(node->HeaderError, c.HeaderError);
        EXPECT_EQ(node->DataError, c.DataError);
        EXPECT_EQ(HeaderErrors, c.HeaderError ? 1 : 0);
        EXPECT_EQ(DataErrors, c.DataError ? 1 : 0);

        // A damaged type name makes the block one of a type of its own.
        const bool sameType = node->BlockType == "Blok";
        // The type is taken from the index, damaged or not. If it is still "Blok" the middle block
        // is ordinal 1 and the last one ordinal 2; otherwise the middle block is ordinal 0 of its
        // own type and the last one moves up to ordinal 1 of "Blok".
        const AnsiString type = node->BlockType;
        auto target = MakeSet({{"N", mftInteger}, {"T", mftString}});
        EXPECT_EQ(DataErrorOf([&] { Backup->ReadBlock(type, sameType ? 1 : 0, target.get(), false, false); }),
                  c.Strict);
        EXPECT_EQ(DataErrorOf([&] { Backup->ReadBlock(type, sameType ? 1 : 0, target.get(), true, true); }), c.Lenient);
        EXPECT_TRUE(Backup->GetActive());
        // In the cases where the lenient read succeeds, the target holds a row from the damaged
        // block. It is removed so that the count below covers the two good blocks alone.
        target->Clear();
        EXPECT_TRUE(Backup->ReadBlock("Blok", 0, target.get(), false, false));
        EXPECT_TRUE(Backup->ReadBlock("Blok", sameType ? 2 : 1, target.get(), false, false));
        ASSERT_EQ(target->GetCount(), 2);
        target->First();
        EXPECT_EQ(F(*target, 0)->GetAsInteger(), 0);
        target->Next();
        EXPECT_EQ(F(*target, 0)->GetAsInteger(), 2);
        EXPECT_EQ(F(*target, 1)->GetAsString(), "row of block 2");
        Backup->EndRestore();
    }
}

// A block whose checksums hold but whose values do not read is damaged on its
// own: no row of it is stored, the file stays open and the next block reads.
TEST_F(BackupFileTest, AValueThatDoesNotReadDamagesOnlyItsBlock) {
    struct Case {
        const char* What;
        AnsiString BadText;  // the text of the bad block's second row
        bool DeclareDate;    // the bad block declares its text field a date
        bool WidenRow;       // the coder adds a value to the row "wide"
    };
    const std::vector<Case> cases = {
        {"a date that does not read", "2024xx", true, false},
        {"a date that does not exist", "20240231120000000", true, false},
        {"a row with more values than definitions", "wide", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A new object for each case, so that a coder set for one case is not still in place for
        // the next.
        Backup = std::make_unique<TMBackup>(nullptr);
        // Changes only the declared type of the text field in the "Bad" block; the values stay
        // texts. The block is therefore well formed, and the fault shows only when the reader
        // turns the text into a date.
        Backup->OnStoreFieldDefinition = [&](TMBackup*, const AnsiString& type, TMCustomDataSet*, int index,
                                             TMFieldType& fieldType, AnsiString&) {
            if (c.DeclareDate && type == "Bad" && index == 1) fieldType = mftDateTime;
        };
        if (c.WidenRow) {
            Backup->OnCodeBlock = [](TMBackup*, TMBackupCodeMode mode, uint8_t* dest, int& destSize, const uint8_t* src,
                                     int srcSize) {
                if (mode == mbcBufferSize) return;
                std::string text(reinterpret_cast<const char*>(src), static_cast<size_t>(srcSize));
                const size_t wide = text.find("wide\r\n");
                // The extra value is put in while decoding, not while writing, so the bytes in the
                // file and their checksums match. The byte 4 separates values: "wide" becomes
                // "wide", separator, "x", one value more than the two definitions.
                if (mode == mbcDecode && wide != std::string::npos) text.insert(wide + 4, "\x04x");
                std::copy(text.begin(), text.end(), dest);
                destSize = static_cast<int>(text.size());
            };
        }
        auto good = MakeSet({{"N", mftInteger}, {"D", mftString}});
        auto bad = MakeSet({{"N", mftInteger}, {"D", mftString}});
        for (int i = 0; i < 2; ++i) {
            good->Append();
            F(*good, 0)->SetAsInteger(10 + i);
            F(*good, 1)->SetAsString("good " + IntToStr(i));
            bad->Append();
            F(*bad, 0)->SetAsInteger(20 + i);
            // The first row of the bad block holds a date that reads well, 2 January 2024,
            // 03:04:05.006. That way the check for an empty target also covers rows that were read
            // before the fault was met.
            F(*bad, 1)->SetAsString(i == 0 ? AnsiString("20240102030405006") : c.BadText);
        }
        good->First();
        Backup->SetPath(Path);
        Backup->BeginBackup(TMBackupHeader());
        ASSERT_TRUE(Backup->WriteBlock("Good", good.get()));
        bad->First();
        while (Backup->WriteBlock("Bad", bad.get())) {
        }
        // The write before left the cursor behind the last row, where WriteBlock would return
        // false, so the set is rewound for the block that follows the bad one.
        good->First();
        ASSERT_TRUE(Backup->WriteBlock("Good", good.get()));
        int blocks = 0;
        TDateTime duration = 0;
        Backup->EndBackup(blocks, duration, true);
        ASSERT_EQ(blocks, 3);

        ASSERT_EQ(OpenForReading(), 0);
        EXPECT_EQ(HeaderErrors + DataErrors, 0);
        auto target = MakeSet({{"N", mftInteger}, {"D", mftString}});
        // The read fails even with both kinds of damage accepted: the two flags relax the checks
        // of header and size, but they don't let unreadable values through.
        EXPECT_EQ(DataErrorOf([&] { Backup->ReadBlock("Bad", 0, target.get(), true, true); }), 1307);
        EXPECT_TRUE(Backup->GetActive());
        EXPECT_EQ(target->GetCount(), 0);
        EXPECT_TRUE(Backup->ReadBlock("Good", 1, target.get(), false, false));
        ASSERT_EQ(target->GetCount(), 2);
        target->Last();
        EXPECT_EQ(F(*target, 0)->GetAsInteger(), 11);
        EXPECT_EQ(F(*target, 1)->GetAsString(), "good 1");
        Backup->EndRestore();
    }
}

// ---- Sizes, modes and the temporary file ---------------------------------------------

TEST_F(BackupFileTest, ARowTooLongForAnEmptyBlockFailsOtherwiseStartsTheNext) {
    TMBackupHeader header;
    header.BlockSize = 1024;
    auto set = MakeSet({{"T", mftString}});
    set->Append();
    F(*set, 0)->SetAsString("short");
    set->Append();
    // With a block size of 1024, 1018 characters are the most a single text field can hold, which
    // leaves 6 bytes for the rest of the row. The short row before it already takes some room, so
    // this one moves to a second block and the count is 2.
    F(*set, 0)->SetAsString(AnsiString(1018, 'x'));  // fills a block of its own
    WriteFile({{"Rows", set.get()}}, header);
    int blocks = 0;
    ASSERT_EQ(OpenForReading(&blocks), 0);
    EXPECT_EQ(blocks, 2);
    Backup->EndRestore();

    WriteBytes(Path, "the previous backup");
    F(*set, 0)->SetAsString(AnsiString(1019, 'x'));
    Backup->BeginBackup(header);
    // Starts at the long row, so it meets an empty block. Starting a further block can't help
    // here, and the write fails with 1304.
    set->Last();
    EXPECT_EQ(DataErrorOf([&] { Backup->WriteBlock("Rows", set.get()); }), 1304);
    // The failed write ends the whole backup: the object is inactive, its path is the target
    // again, the temporary file is gone and the previous backup is untouched.
    EXPECT_FALSE(Backup->GetActive());
    EXPECT_EQ(Backup->GetPath(), Path);
    EXPECT_EQ(ReadBytes(Path), "the previous backup");
    EXPECT_EQ(Folders(), std::vector<std::string>{"data.bak"});

    // Field definitions have to fit into a block as well, and a name of 1030 characters can't,
    // which gives 1303. The temporary string lives until MakeSet returns, and by then the name has
    // been handed to the field.
    auto wide = MakeSet({{AnsiString(1030, 'n').c_str(), mftString}});
    wide->Append();
    Backup->BeginBackup(header);
    EXPECT_EQ(DataErrorOf([&] { Backup->WriteBlock("Rows", wide.get()); }), 1303);
    EXPECT_EQ(Folders(), std::vector<std::string>{"data.bak"});
}

TEST_F(BackupFileTest, TheTargetIsReplacedOnlyWhenTheBackupIsFinished) {
    WriteBytes(Path, "the previous backup");
    ::chmod(Path.c_str(), 0640);
    auto towary = Towary();
    Backup->SetPath(Path);
    Backup->BeginBackup(TMBackupHeader());
    // The backup is written to a temporary file under another name, so the target can still be
    // read in its old state until EndBackup.
    EXPECT_NE(Backup->GetPath(), Path);
    ASSERT_TRUE(Backup->WriteBlock("Towary", towary.get()));
    EXPECT_EQ(ReadBytes(Path), "the previous backup");
    // The argument is a limit in bytes for the file. One small block leaves plenty of room below
    // 1048576, but 32768, twice the default block size, is already refused, so room is kept in
    // reserve beyond what has been written.
    EXPECT_TRUE(Backup->CanWriteMoreBlocks(1u << 20));
    EXPECT_FALSE(Backup->CanWriteMoreBlocks(2 * 16384));
    int blocks = 0;
    TDateTime duration = -1;
    // Passing false says that further files of this backup follow; the restore below has to report
    // the same.
    Backup->EndBackup(blocks, duration, false);
    EXPECT_EQ(blocks, 1);
    EXPECT_GE(duration, 0);
    EXPECT_EQ(Backup->GetPath(), Path);
    EXPECT_EQ(Folders(), std::vector<std::string>{"data.bak"});
    struct stat info {};
    ASSERT_EQ(::stat(Path.c_str(), &info), 0);
    // The finished file comes from the temporary one, yet it has the mode the target had before,
    // so replacing a backup doesn't change who may read it.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    bool last = true;
    TMBackupHeader header;
    EXPECT_EQ(Backup->BeginRestore(header, blocks, last), 0);
    EXPECT_FALSE(last);
    Backup->EndRestore();

    // Abandoned: the file stays as it was, nothing is left beside it.
    const std::string finished = ReadBytes(Path);
    Backup->BeginBackup(TMBackupHeader());
    towary->First();
    Backup->WriteBlock("Towary", towary.get());
    // Close without EndBackup gives the backup up. This is the way to stop without touching the
    // target.
    Backup->Close();
    EXPECT_EQ(ReadBytes(Path), finished);
    EXPECT_EQ(Folders(), std::vector<std::string>{"data.bak"});
}

TEST_F(BackupFileTest, ARefusedRenameIsReportedAndLeavesNoTemporaryFile) {
    Backup->SetPath(Path);
    Backup->BeginBackup(TMBackupHeader());
    // The target becomes a directory only after BeginBackup has accepted the path, so the failure
    // comes at the final rename and not at the check made at the start.
    fs::create_directory(Path);
    fs::create_directory(Path + "/keeps");
    int blocks = 0;
    TDateTime duration = 0;
    try {
        Backup->EndBackup(blocks, duration, true);
        // Reached only if EndBackup didn't throw; without it the test would pass although the
        // refused rename went unreported.
        ADD_FAILURE() << "no error";
    } catch (const EMFileError& e) {
        EXPECT_EQ(e.GetNumber(), 110);
    }
    EXPECT_FALSE(Backup->GetActive());
    EXPECT_TRUE(fs::is_directory(Path));
    EXPECT_EQ(Folders(), std::vector<std::string>{"data.bak"});
}

TEST_F(BackupFileTest, ATargetThatCannotBeWrittenIsNotReplaced) {
    // Returns the error number of BeginBackup, or 0 if the path was accepted. It also checks that
    // a refused call leaves the object inactive, so the next path can be tried on the same object.
    auto refusal = [&](const std::string& path) {
        Backup->SetPath(path);
        try {
            Backup->BeginBackup(TMBackupHeader());
        } catch (const EMFileError& e) {
            EXPECT_FALSE(Backup->GetActive());
            return e.GetNumber();
        }
        return 0;
    };
    fs::create_directory(Path);
    // A directory, an empty path and a missing folder are all turned down before any block is
    // written, and no temporary file is left behind.
    EXPECT_EQ(refusal(Path), 104);
    EXPECT_EQ(refusal(""), 104);
    EXPECT_EQ(refusal(Folder + "/missing/data.bak"), 104);
    EXPECT_EQ(Folders(), std::vector<std::string>{"data.bak"});

    const std::string readOnly = Folder + "/readonly.bak";
    WriteBytes(readOnly, "read only");
    ::chmod(readOnly.c_str(), 0444);
    // The superuser may write to a file whatever its mode says, so this check has to run without
    // those rights; otherwise the file would be accepted when the tests run as root.
    testsupport::RunUnprivileged({Folder}, [&] { EXPECT_EQ(refusal(readOnly), 104); });
    EXPECT_EQ(ReadBytes(readOnly), "read only");
}

TEST_F(BackupFileTest, OperationsOutOfTheirModeAreRefused) {
    auto towary = Towary();
    int a = 0, b = 0;
    TDateTime duration = 0;
    TMDataSet target(nullptr);
    Backup->SetPath(Path);
    // A backup is started through BeginBackup or BeginRestore, which set the mode. Open alone
    // gives no mode and is refused like the other calls on an inactive object.
    EXPECT_EQ(DataErrorOf([&] { Backup->Open(); }), 1301);
    EXPECT_EQ(DataErrorOf([&] { Backup->WriteBlock("T", towary.get()); }), 1301);
    EXPECT_EQ(DataErrorOf([&] { Backup->EndBackup(a, duration, true); }), 1301);
    EXPECT_EQ(DataErrorOf([&] { Backup->CanWriteMoreBlocks(1); }), 1301);
    EXPECT_EQ(DataErrorOf([&] { Backup->EndRestore(); }), 1301);
    EXPECT_EQ(DataErrorOf([&] { Backup->CreateBlockIndex(a, b); }), 1301);
    EXPECT_EQ(DataErrorOf([&] { Backup->CountBlocksOfType("T"); }), 1301);

    WriteFile({{"T", towary.get()}});
    Backup->SetPath(Path);
    TMBackupHeader header;
    bool last = false;
    Backup->BeginRestore(header, a, last);
    // A restore is active here but has no index yet, and ReadBlock needs it to find a block.
    // CreateBlockIndex, two lines on, supplies it and returns the number of blocks.
    EXPECT_EQ(DataErrorOf([&] { Backup->ReadBlock("T", 0, &target, false, false); }), 1301);
    EXPECT_EQ(DataErrorOf([&] { Backup->WriteBlock("T", towary.get()); }), 1301);
    EXPECT_EQ(Backup->CreateBlockIndex(a, b), 1);
    EXPECT_FALSE(Backup->ReadBlockFromPointer(0, 0, 0, nullptr));
    Backup->EndRestore();
    EXPECT_FALSE(Backup->GetActive());
    // The index belongs to the restore and is emptied when it ends, so pointers to its nodes
    // shouldn't be kept beyond EndRestore.
    EXPECT_EQ(Backup->GetBlockIndexSize(), 0);

    // Having nothing to write is not an error. A closed set, a null pointer and a cursor behind
    // the last row all give false, the same answer that ends the writing loops above.
    Backup->BeginBackup(TMBackupHeader());
    TMDataSet closed(nullptr);
    EXPECT_FALSE(Backup->WriteBlock("T", &closed));
    EXPECT_FALSE(Backup->WriteBlock("T", nullptr));
    towary->Last();
    towary->Next();
    EXPECT_FALSE(Backup->WriteBlock("T", towary.get()));
}

TEST_F(BackupFileTest, FetchSizeIsClamped) {
    // The limits are the ones that apply to the block size, 1024 and 1048576. A value on a limit
    // or between the two is kept unchanged.
    const std::vector<std::pair<int, int>> cases = {{0, 1024}, {1024, 1024}, {5000, 5000}, {2000000, 1048576}};
    for (const auto& [given, expected] : cases) {
        Backup->SetFetchSize(given);
        EXPECT_EQ(Backup->GetFetchSize(), expected);
    }
}

TEST(StrBufferTest, TheChunkIsFlushedOnlyWhenMoreCharactersArrive) {
    TMStrBuffer buffer;
    const AnsiString sixtyFour(64, 'a');
    // Exactly 64 characters fill the chunk without emptying it. They are moved to the text only
    // when the next character needs the room, so GetText alone may lack up to 64 characters.
    buffer.AddStr(sixtyFour);
    EXPECT_EQ(buffer.GetText(), "");
    EXPECT_EQ(buffer.GetChunkFill(), 64);
    // Data returns the text together with what is still in the chunk. The fill checked right after
    // shows that it doesn't flush, so it can be called between additions.
    EXPECT_EQ(buffer.Data(), sixtyFour);
    EXPECT_EQ(buffer.GetChunkFill(), 64);
    buffer.AddChar('b');
    EXPECT_EQ(buffer.GetText(), sixtyFour);
    EXPECT_EQ(buffer.GetChunkFill(), 1);
    EXPECT_EQ(buffer.GetCount(), 65);
    // A length of -1 means up to the first zero byte, so "cd" is added and "ef" is not. The next
    // call has a length of 1 and takes only the "g".
    buffer.AddBuff("cd\0ef", -1);
    buffer.AddBuff("gh", 1);
    EXPECT_EQ(buffer.Data(), sixtyFour + "bcdg");
    // Clear has to empty the chunk as well as the text. At this point the chunk still holds
    // "bcdg", which would otherwise turn up in Data.
    buffer.Clear();
    EXPECT_EQ(buffer.GetCount(), 0);
    EXPECT_EQ(buffer.Data(), "");
}

}  // namespace
