// Language files: the open-text form byte for byte, both forms round-tripped,
// merging and header rules, the backup copy and the replace-by-rename save,
// and a table of damaged scrambled files with the reader's codes.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "library/foundation/TMLgTools.h"
#include "library/foundation/tests/FileTestSupport.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// A database record as plain values, so that a test can write down a whole expected record and
// compare it in one step. The defaults are those of a header line that gives no more than the two
// ids.
struct TRecord {
    AnsiString ModuleId, StringId;
    bool ArgUsed = false, Dfm = false;
    AnsiString Context;
    TMLgToolsStringStatus Status = mlgssNew;
    AnsiString OriginalText, ServedText;

    // The generated comparison covers each field, and a field added later is included without
    // further work.
    bool operator==(const TRecord&) const = default;
};

// gtest uses this to print records that differ. It has to stay in the namespace of TRecord to be
// found there. The two flags are printed as digits side by side, so "10" means ArgUsed without
// Dfm.
std::ostream& operator<<(std::ostream& out, const TRecord& r) {
    return out << r.ModuleId << "/" << r.StringId << " " << r.ArgUsed << r.Dfm << " [" << r.Context << "] " << r.Status
               << " @" << r.OriginalText << " >" << r.ServedText;
}

// Stores a complete record: the value true before the flags, the status and each of the two texts
// goes with the part that follows it. The round-trip tests count on all parts being set.
void Put(TMLgTools& db, const TRecord& r) {
    db.SetEncodedString(r.ModuleId, r.StringId, true, r.ArgUsed, r.Dfm, r.Context, true, r.Status, true, r.OriginalText,
                        true, r.ServedText);
}

// Reads the database by index, which gives the order of the ids and not that of insertion. In the
// reader test the record Z stands before Y in the file and comes out after it.
std::vector<TRecord> Records(TMLgTools& db) {
    std::vector<TRecord> records;
    for (int i = 0; i < db.GetStringCount(); ++i) {
        TRecord r;
        db.GetEncodedStringByIdx(i, r.ModuleId, r.StringId, r.ArgUsed, r.Dfm, r.Context, r.Status, r.OriginalText,
                                 r.ServedText);
        records.push_back(r);
    }
    return records;
}

// Cuts at CR LF pairs only, so a lone CR or LF stays inside its line. Empty lines in the middle
// are kept, and a final CR LF adds no empty line: "a", CR LF, CR LF, "b", CR LF gives "a", "" and
// "b". Tests address lines by index and depend on this.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Keeps a last line that has no line end.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Puts back what SplitLines took apart, with a CR LF after each line. An empty list gives an empty
// file, which one of the damage cases needs.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The record line layout, built independently of the library's writer.
std::string ScrambleByHand(const std::string& plain, const std::string& key) {
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    // Holds the exclusive-or of all plain bytes so far, so each scrambled byte depends on those
    // before it.
    unsigned char running = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        running ^= static_cast<unsigned char>(plain[i]);
        // The key repeats over the line and must not be empty, as its size is the divisor. With
        // the key "k" (6B) the text "AB" becomes "2A68": 41^6B is 2A, then 41^42 is 03 and 03^6B
        // is 68.
        const unsigned char byte = running ^ static_cast<unsigned char>(key[i % key.size()]);
        line += digits[byte >> 4];
        line += digits[byte & 15];
    }
    return line;
}

// Lays out a record before scrambling: one byte for the text checksum, one for the header
// checksum, eight position digits, four length digits, then the block, so 14 bytes come before the
// text. Nothing is checked here, which lets the damage tests pass in digits that are wrong.
std::string PlainRecord(unsigned char textChecksum, unsigned char headerChecksum, const std::string& position,
                        const std::string& length, const std::string& block) {
    return std::string(1, static_cast<char>(textChecksum)) + static_cast<char>(headerChecksum) + position + length +
           block;
}

// Pads with zeros, so 61 becomes "0061". The value must not exceed 9999: with five digits the
// unsigned subtraction would wrap around.
std::string Digits4(size_t value) {
    const std::string text = std::to_string(value);
    return std::string(4 - text.size(), '0') + text;
}

// The checksum by exclusive-or. It is 0 for an empty text and does not depend on the order of the
// bytes, so it cannot notice two that changed places.
unsigned char Xor(const std::string& text) {
    unsigned char sum = 0;
    for (const char c : text) sum ^= static_cast<unsigned char>(c);
    return sum;
}

class LanguageFileTest : public FileTest {
protected:
    // The base class goes first, since PathOf needs the folder it creates. Only the path is set;
    // the file does not exist until a test writes it.
    void SetUp() override {
        FileTest::SetUp();
        FPath = PathOf("jezyk.lng");
        FDb.SetFilePath(FPath);
    }
    void TearDown() override {
        // The key is a static setting shared by all databases, so a test that changed it would
        // otherwise pass its key on to the next one.
        TMLgTools::SetScrambleKey(TMLgTools::DefaultScrambleKey);
        FileTest::TearDown();
    }

    // Loads FPath into a fresh database in the given format.
    std::vector<TRecord> Reload(TMLgToolsFileFormat format, bool* loaded = nullptr, int* code = nullptr) {
        // A second database is used so that nothing still held in FDb can pass for something read
        // from the file.
        TMLgTools other(nullptr);
        other.SetFilePath(FPath);
        other.FileFormat = format;
        // Both flags are on: records are cleared first and header texts are taken from the file.
        // The records are returned even if loading fails, so that a test can see how far it got.
        const bool ok = other.LoadStringsFromFile(true, true, code);
        if (loaded != nullptr) *loaded = ok;
        // The bars keep empty texts visible: a file without header texts gives "||". The next
        // Reload overwrites this.
        FReloadedHeader = other.GetProduct() + "|" + other.GetVersion() + "|" + other.GetLanguage();
        return Records(other);
    }

    // Lists the whole folder, so that a temporary file left behind by a save shows up. The names
    // are sorted because the iterator promises no order.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TMLgTools FDb{nullptr};
    std::string FPath;
    std::string FReloadedHeader;
};

// Records that exercise every field and the escapes the writers must keep.
const std::vector<TRecord>& SampleRecords() {
    // Between them the records have both flags in both states, empty texts on either side, doubled
    // backslashes and keywords in small letters. In the source each backslash is written twice, so
    // four stand for a doubled one in the record.
    static const std::vector<TRecord> records = {
        {"KlvImKo_DKlvFTP", "TDmKLVFTFTP_Fileerr", false, true, "TDmKLVFTFTP.Connect", mlgssNew,
         "B\\HEX0142\\HEX0105d pliku\\ENDL\\\\serwer\\\\", "File error\\ENDL\\\\server\\\\"},
        {"KlvImKo_DKlvFTP", "TDmKLVFTFTP_Fileerr_00001", true, false, "", mlgssUpdated, "",
         "\\ARG \\IF(A=1)plik\\ELSE:pliki\\ENDIF"},
        {"KlvImKo_DKlvFTP", "Tabela", false, false, "x", mlgssChecked, "a\\TABb", "a\\tabb\\endl"},
        {"KlvPdf_Print", "Caf", true, true, Ansi("opis z odstępem: ąę"), mlgssLocked, "Caf\\HEX00E9", "\\HEX015Bcie"},
        {"KlvPdf_Print", "E", false, false, "", mlgssEdited, "\\ENDL\\ENDL", ""},
    };
    return records;
}

// The open form leaves out header texts that are not set, while the scrambled form writes all of
// them, even an empty version, and adds the count. Its reader expects each of these lines in its
// place and gives code 10 if one has another keyword.
TEST_F(LanguageFileTest, AnEmptyDatabaseWritesTheFirstLineAndTheHeaderTextsThatAreSet) {
    FDb.SaveStringsToFile();
    EXPECT_EQ(ReadBytes(FPath), "MLGXFileFormatOpenText\r\n");
    FDb.SetProduct("Brassel");
    FDb.SetLanguage("EN");
    FDb.SaveStringsToFile();
    EXPECT_EQ(ReadBytes(FPath), "MLGXFileFormatOpenText\r\n\\PRODUCT:Brassel\r\n\\LANGUAGE:EN\r\n");
    FDb.FileFormat = mlgffScrambled;
    FDb.SaveStringsToFile();
    EXPECT_EQ(ReadBytes(FPath),
              "MLGXFileFormatScrambled\r\n\\PRODUCT:Brassel\r\n\\VERSION:\r\n\\LANGUAGE:EN\r\n\\STRINGS:0\r\n");
}

TEST_F(LanguageFileTest, OpenTextRecordsAreWrittenAsHeaderAndCutTextLines) {
    FDb.SetVersion("1.0");
    // The blanks around the context are dropped. The text is cut after \ENDL into two ">" lines,
    // and the empty original text gets no "@" line at all.
    Put(FDb, {"M", "Dwa", true, false, "  opis  ", mlgssLocked, "", "Dwa\\ENDLwyrazy"});
    // Status 9 matches no known status; it is written as N and read back as new. The doubled
    // backslash stands for a plain one, so the ENDL after it is ordinary text and the line is not
    // cut there.
    Put(FDb, {"M", "Jeden", false, true, "", static_cast<TMLgToolsStringStatus>(9), "a\\\\ENDLb", "x\\endl"});
    FDb.SaveStringsToFile();
    EXPECT_EQ(ReadBytes(FPath),
              "MLGXFileFormatOpenText\r\n"
              "\\VERSION:1.0\r\n"
              "\r\n"
              "\\MODULE:M \\STRING:Dwa \\ARGUSED:Y \\DFM:N \\STATUS:L \\CONTEXT:opis\r\n"
              ">Dwa\\ENDL\r\n"
              ">wyrazy\r\n"
              "\r\n"
              "\\MODULE:M \\STRING:Jeden \\ARGUSED:N \\DFM:Y \\STATUS:N \\CONTEXT:\r\n"
              "@a\\\\ENDLb\r\n"
              ">x\\endl\r\n");
    // Reading joins the cut lines again without adding anything, because \ENDL itself was kept at
    // the end of the first one.
    const std::vector<TRecord> back = Reload(mlgffOpenText);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (TRecord{"M", "Dwa", true, false, "opis", mlgssLocked, "", "Dwa\\ENDLwyrazy"}));
    EXPECT_EQ(back[1], (TRecord{"M", "Jeden", false, true, "", mlgssNew, "a\\\\ENDLb", "x\\endl"}));
}

TEST_F(LanguageFileTest, ThePolishVariantWritesTheEighteenLettersAsBytes) {
    // Two escapes here stand for Polish letters and become single Windows-1250 bytes: 0105 gives
    // B9 and 015a gives 8C. The others stay as they are: 00E9 is not a Polish letter, the doubled
    // backslash makes the next one plain text, and \HEX01 has too few digits.
    Put(FDb, {"M", "S", false, false, "", mlgssNew, "\\HEX0105 \\hex015a \\HEX00E9 \\\\HEX0105 \\HEX01",
              "\\HEX017C\\HEX017B"});
    FDb.FileFormat = mlgffOpenTextPL;
    FDb.SaveStringsToFile();
    const std::vector<std::string> lines = SplitLines(ReadBytes(FPath));
    // The first line, a blank line, the record header and one line for each text, which puts the
    // texts at 3 and 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "@\xB9 \x8C \\HEX00E9 \\\\HEX0105 \\HEX01");
    EXPECT_EQ(lines[4], ">\xBF\xAF");
    // Both variants read alike and decode to the same letters.
    const std::vector<TRecord> back = Reload(mlgffOpenText);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(TMLgTools::DecodeString(back[0].ServedText, 0), u"żŻ");
    // Decoding turns the doubled backslash into one and leaves nothing of the cut-off \HEX01.
    EXPECT_EQ(TMLgTools::DecodeString(back[0].OriginalText, 0), u"ą Ś é \\HEX0105 ");
}

// A malformed \HEX swallows the next eight bytes when decoded, so a letter
// escape among them must stay as it is: saving in the Polish form and
// loading back decodes every text as before.
TEST_F(LanguageFileTest, ThePolishVariantKeepsWhatMalformedEscapesSwallow) {
    // Take "\hex\HEX0105 tail": if the letter escape shrank to one byte, the malformed \hex before
    // it would reach further and swallow part of " tail" as well.
    const std::vector<AnsiString> texts = {
        "\\HEX\\HEX0105",
        "\\hex\\HEX0105 tail",
        "\\HEX12\\HEX0105\\HEX0105",
        "\\HEXzz\\HEX015A",
        "a\\HEX0105\\HEX",
        "\\HEX0\\HEX0105",
        "\\\\\\HEX\\HEX0105",
        "\\HEX\\\\HEX0105",
        // A backslash ends a condition; a letter in its place would join it.
        "\\IF(-=\\HEX015A)B\\ENDIF",
        "\\if(1=(1)\\hex0105)x\\ELIF(2\\HEX0119)y\\ENDIF",
    };
    for (size_t i = 0; i < texts.size(); ++i)
        Put(FDb, {"M", "S" + IntToStr(static_cast<int>(i)), false, false, "", mlgssNew, texts[i], texts[i]});
    FDb.FileFormat = mlgffOpenTextPL;
    FDb.SaveStringsToFile();
    const std::vector<TRecord> back = Reload(mlgffOpenTextPL);
    ASSERT_EQ(back.size(), texts.size());
    for (const TRecord& r : back) {
        // The id holds the index of the text, so the comparison does not depend on the order in
        // which records come back.
        const AnsiString& text = texts[static_cast<size_t>(StrToInt(r.StringId.substr(1)))];
        SCOPED_TRACE(text);
        // Decoded texts are compared, since the stored ones may differ: a letter may return as a
        // byte instead of an escape.
        EXPECT_EQ(TMLgTools::DecodeString(r.OriginalText, 0), TMLgTools::DecodeString(text, 0));
        EXPECT_EQ(TMLgTools::DecodeString(r.ServedText, 0), TMLgTools::DecodeString(text, 0));
        EXPECT_EQ(TMLgTools::DecodeString(TMLgTools::MakePLCharsAnsiInEncodedStr(text), 0),
                  TMLgTools::DecodeString(text, 0));
    }
}

TEST_F(LanguageFileTest, EveryFormRoundTripsEveryField) {
    FDb.SetProduct("Brassel");
    FDb.SetVersion("3.1");
    FDb.SetLanguage("EN");
    for (const TRecord& r : SampleRecords()) Put(FDb, r);
    // The expected records are taken from the database and not from the list, so they are already
    // in the order in which a reload returns them.
    const std::vector<TRecord> saved = Records(FDb);
    for (const TMLgToolsFileFormat format : {mlgffOpenText, mlgffOpenTextPL, mlgffScrambled}) {
        SCOPED_TRACE(format);
        FDb.FileFormat = format;
        FDb.SaveStringsToFile();
        bool loaded = false;
        int code = -1;
        const std::vector<TRecord> back = Reload(format, &loaded, &code);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(FReloadedHeader, "Brassel|3.1|EN");
        ASSERT_EQ(back.size(), saved.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            // The Polish form cannot give back identical texts: \HEX0105 is saved as the byte B9
            // and stays a byte. The original text is therefore compared after the same conversion
            // and the served text after decoding.
            if (format != mlgffOpenTextPL) {
                EXPECT_EQ(back[i], saved[i]);
                continue;
            }
            // Escapes of Polish letters come back as the letters' bytes.
            EXPECT_EQ(back[i].OriginalText, TMLgTools::MakePLCharsAnsiInEncodedStr(saved[i].OriginalText));
            EXPECT_EQ(TMLgTools::DecodeString(back[i].ServedText, 2), TMLgTools::DecodeString(saved[i].ServedText, 2));
        }
    }
}

TEST_F(LanguageFileTest, OpenTextReaderRules) {
    // The file mixes CR LF, LF and CR as line ends, puts other words before the format name, has a
    // text line before the first record and a comment between records, and ends without a line
    // end. None of this may stop the reader. The record with an empty module is dropped together
    // with its text line.
    WriteBytes(FPath,
               "naglowek mlgxfileformatopentext\r\n"
               "\\product:Pierwszy\n"
               "\\PRODUCT:Drugi\r"
               "\\VERSION:2 0\r\n"
               "@sierota bez naglowka\r\n"
               "   \\module:M  \\string:Z\\ArgUsed: xY \\dfm:n \\status: ql \\context:  przed\\po \r\n"
               "@Linia\\ENDL\r\n"
               "@dalej\r\n"
               "komentarz\r\n"
               "\\MODULE:   \\STRING:BezModulu\r\n"
               ">zgubiony\r\n"
               "\\MODULE:M \\STRING:Y \\STATUS:?\r\n"
               ">ostatni");
    TMLgTools db(nullptr);
    db.SetFilePath(FPath);
    EXPECT_TRUE(db.LoadStringsFromFile(true, true));
    // The first \PRODUCT line wins, whatever its letter case, and the later "Drugi" is ignored.
    EXPECT_EQ(db.GetProduct(), "Pierwszy");
    // The blank inside "2 0" is removed.
    EXPECT_EQ(db.GetVersion(), "20");
    const std::vector<TRecord> back = Records(db);
    ASSERT_EQ(back.size(), 2u);
    // An unknown status letter counts as new, and missing flags count as no.
    EXPECT_EQ(back[0], (TRecord{"M", "Y", false, false, "", mlgssNew, "", "ostatni"}));
    // "xY" is read as yes and "ql" as locked, so an extra letter in front does no harm. The
    // context ends at the backslash, which leaves "przed".
    EXPECT_EQ(back[1], (TRecord{"M", "Z", true, false, "przed", mlgssLocked, "Linia\\ENDLdalej", ""}));
}

TEST_F(LanguageFileTest, AWrongFirstLineOrAnEmptyFileLoadsNothing) {
    // An empty file, the name of the other format, and the right name on the second line instead
    // of the first. The record that follows in the last two must not be loaded.
    for (const char* bytes : {"", "MLGXFileFormatScrambled\r\n\\MODULE:M \\STRING:S\r\n>x\r\n",
                              "\r\nMLGXFileFormatOpenText\r\n\\MODULE:M \\STRING:S\r\n"}) {
        WriteBytes(FPath, bytes);
        // Starts as true, so that the check below sees a value set by the load.
        bool loaded = true;
        EXPECT_TRUE(Reload(mlgffOpenText, &loaded).empty());
        EXPECT_FALSE(loaded);
    }
}

TEST_F(LanguageFileTest, HeaderTextsAreTakenOnlyWithTheHeaderFlag) {
    WriteBytes(FPath, "MLGXFileFormatOpenText\r\n\\PRODUCT:Nowy\r\n");
    FDb.SetProduct("Stary");
    FDb.SetLanguage("PL");
    // Without the header flag the load succeeds and leaves both texts as they were.
    EXPECT_TRUE(FDb.LoadStringsFromFile(false, false));
    EXPECT_EQ(FDb.GetProduct() + FDb.GetLanguage(), "StaryPL");
    EXPECT_TRUE(FDb.LoadStringsFromFile(false, true));
    // With the flag the language becomes empty, though the file has no \LANGUAGE line: the header
    // is replaced as a whole, and old texts are not kept for missing lines.
    EXPECT_EQ(FDb.GetProduct() + "|" + FDb.GetLanguage(), "Nowy|");
}

TEST_F(LanguageFileTest, LoadingWithoutClearingMergesTheFileIntoTheDatabase) {
    Put(FDb, {"M", "A", true, true, "plik", mlgssChecked, "a", "A"});
    Put(FDb, {"M", "B", false, false, "", mlgssNew, "b", "B"});
    FDb.SaveStringsToFile();
    FDb.ClearStrings();
    // These ids differ from the file's M/A in letter case alone and must meet the same record. The
    // spelling already in the database stays, while flags, context, status and texts come from the
    // file.
    Put(FDb, {"m", "a", false, false, "baza", mlgssLocked, "x", "X"});
    Put(FDb, {"M", "C", false, false, "", mlgssNew, "c", "C"});
    EXPECT_TRUE(FDb.LoadStringsFromFile(false, false));
    const std::vector<TRecord> merged = Records(FDb);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0], (TRecord{"m", "a", true, true, "plik", mlgssChecked, "a", "A"}));
    EXPECT_EQ(merged[1].ServedText, "B");
    // C is not in the file and survives the merge. The second load clears first, so just the
    // file's A and B remain.
    EXPECT_EQ(merged[2].ServedText, "C");
    EXPECT_TRUE(FDb.LoadStringsFromFile(true, false));
    EXPECT_EQ(FDb.GetStringCount(), 2);
}

TEST_F(LanguageFileTest, AContextKeepsToItsHeaderLine) {
    // A backslash ends the context when it is read back; a line break would
    // let the rest pass for lines of their own and is written as a blank.
    Put(FDb, {"M", "S", false, false, "przed\\po", mlgssNew, "", "x"});
    // Written as it stands, this context would add a record Obcy/Wpis to the file. With the line
    // breaks turned into blanks it stays on one line, and reading stops at the backslash before
    // MODULE.
    Put(FDb, {"M", "T", false, false, "jeden\r\n\\MODULE:Obcy \\STRING:Wpis\r\n>y", mlgssNew, "", "z"});
    for (const TMLgToolsFileFormat format : {mlgffOpenText, mlgffScrambled}) {
        SCOPED_TRACE(format);
        FDb.FileFormat = format;
        FDb.SaveStringsToFile();
        const std::vector<TRecord> back = Reload(format);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].Context, "przed");
        EXPECT_EQ(back[1].Context, "jeden");
        EXPECT_EQ(back[1].ServedText, "z");
    }
}

TEST_F(LanguageFileTest, FileFailuresRaiseTheFileError) {
    // SetUp set the path without creating a file, so the load finds nothing.
    ExpectFileError([&] { FDb.LoadStringsFromFile(true, true); }, 104, 0, ENOENT, "CreateFile");
    FDb.SetFilePath(PathOf("brak/jezyk.lng"));
    ExpectFileError([&] { FDb.SaveStringsToFile(); }, 104, 0, ENOENT, "CreateFile");
    FDb.SetFilePath(FFolder);
    ExpectFileError([&] { FDb.SaveStringsToFile(); }, 104, 0, EISDIR, "CreateFile");
    // A path of blanks counts as an empty one. Taken literally it would be a valid file name, and
    // the save would create that file.
    FDb.SetFilePath("  ");
    ExpectFileError([&] { FDb.SaveStringsToFile(); }, 104, 0, ENOENT, "CreateFile");
}

TEST_F(LanguageFileTest, ASaveCopiesThePreviousFileAsideAndKeepsItsPermissions) {
    // Blanks and leading dots are stripped, so the backup is named jezyk.bak.
    FDb.SetBackupExtension(" ..bak ");
    EXPECT_EQ(FDb.GetBackupExtension(), "bak");
    FDb.SaveStringsToFile();
    // There was no earlier file to copy aside at the first save.
    EXPECT_FALSE(std::filesystem::exists(PathOf("jezyk.bak")));
    const std::string first = ReadBytes(FPath);
    ::chmod(FPath.c_str(), 0640);
    Put(FDb, {"M", "S", false, false, "", mlgssNew, "", "x"});
    FDb.SaveStringsToFile();
    EXPECT_EQ(ReadBytes(PathOf("jezyk.bak")), first);
    EXPECT_NE(ReadBytes(FPath), first);
    struct stat info {};
    ASSERT_EQ(::stat(FPath.c_str(), &info), 0);
    // The mask removes the file type bits from the mode. The save puts a new file in place of the
    // old one, so the permissions have to be carried over to it.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"jezyk.bak", "jezyk.lng"}));
}

TEST_F(LanguageFileTest, AFailedBackupWritesNothing) {
    WriteBytes(FPath, "stary plik");
    // A folder under the backup's name makes the copy fail. The save must then stop before it
    // touches the old file, and leave no temporary file behind.
    std::filesystem::create_directory(PathOf("jezyk.old"));
    FDb.SetBackupExtension("old");
    EXPECT_THROW(FDb.SaveStringsToFile(), EInOutError);
    EXPECT_EQ(ReadBytes(FPath), "stary plik");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"jezyk.lng", "jezyk.old"}));
}

TEST_F(LanguageFileTest, ARecordTooLongForTheScrambledFormIsRefusedAndTheOldFileStays) {
    WriteBytes(FPath, "stary plik");
    FDb.FileFormat = mlgffScrambled;
    // The room the header line and the ">" line leave for the text.
    const size_t room = 10000 - TMLgTools::EncodeStringForFile("M", "S", false, false, mlgssNew, "", "", "x").size();
    Put(FDb, {"M", "S", false, false, "", mlgssNew, "", std::string(room, 'x')});
    FDb.SaveStringsToFile();
    EXPECT_EQ(Reload(mlgffScrambled).size(), 1u);

    WriteBytes(FPath, "stary plik");
    // One letter more makes 10000 bytes. The record M/S before it still fits, so the save fails
    // part of the way through and must leave the old file whole.
    Put(FDb, {"M", "T", false, false, "", mlgssNew, "", std::string(room + 1, 'x')});
    ExpectFileError([&] { FDb.SaveStringsToFile(); }, 201, 0);
    // A plain comparison in EXPECT_TRUE keeps a file of some 20000 characters out of the failure
    // message.
    EXPECT_TRUE(ReadBytes(FPath) == "stary plik");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"jezyk.lng"}));
    EXPECT_THROW(TMLgTools::S_Scramble(0, 0, std::string(10000, 'x'), "k"), EMFileError);
}

TEST_F(LanguageFileTest, RecordLinesFollowTheDocumentedLayout) {
    const std::string key = TMLgTools::DefaultScrambleKey;
    ASSERT_EQ(key.size(), 8u);
    const std::string block = "\\MODULE:M \\STRING:S \\ARGUSED:N \\DFM:N \\STATUS:N \\CONTEXT:\r\n>x";
    const unsigned char header = TMLgTools::S_CountHeaderChecksum(" P ", "V", "L", 12);
    // The blanks around P are dropped and the count goes in as decimal digits: 50^56^4C^31^32
    // gives 49.
    EXPECT_EQ(header, Xor("PVL12"));
    EXPECT_EQ(TMLgTools::S_Scramble(header, 7, block, key),
              ScrambleByHand(PlainRecord(Xor(block), header, "00000007", Digits4(block.size()), block), key));
    // A position with more than eight digits is written as 99999999, so the fields after it keep
    // their places.
    EXPECT_EQ(TMLgTools::S_Scramble(header, 123456789, block, key),
              ScrambleByHand(PlainRecord(Xor(block), header, "99999999", Digits4(block.size()), block), key));
    TMLgToolsDescrambleError error;
    EXPECT_EQ(TMLgTools::S_Descramble(error, header, 7, TMLgTools::S_Scramble(header, 7, block, key), key), block);
    EXPECT_EQ(error, mlgdeNone);

    unsigned char value = 0;
    // Takes two hex digits, the high one first and in either letter case.
    EXPECT_TRUE(TMLgTools::S_HexStrToChar(value, 'a', 'F'));
    EXPECT_EQ(value, 0xAF);
    EXPECT_FALSE(TMLgTools::S_HexStrToChar(value, 'g', '0'));
    EXPECT_EQ(TMLgTools::S_CharToHexStr(0x0B), "0B");
}

TEST_F(LanguageFileTest, TheScrambleKeyIsASetting) {
    EXPECT_EQ(TMLgTools::ScrambleKey(), TMLgTools::DefaultScrambleKey);
    Put(FDb, {"M", "S", false, false, "", mlgssNew, "", "x"});
    FDb.FileFormat = mlgffScrambled;
    TMLgTools::SetScrambleKey("inny klucz");
    FDb.SaveStringsToFile();
    // Reload works because the new database uses the same static key.
    EXPECT_EQ(Reload(mlgffScrambled).size(), 1u);
    TMLgTools::SetScrambleKey(TMLgTools::DefaultScrambleKey);
    int code = 0;
    bool loaded = true;
    EXPECT_TRUE(Reload(mlgffScrambled, &loaded, &code).empty());
    EXPECT_FALSE(loaded);
    // Only a code other than 0 is asked for, since which check fails first depends on the two
    // keys.
    EXPECT_NE(code, 0);
    EXPECT_THROW(TMLgTools::SetScrambleKey(""), EInvalidArgument);
    EXPECT_EQ(TMLgTools::ScrambleKey(), TMLgTools::DefaultScrambleKey);
}

// --- Damaged scrambled files ---------------------------------------------------

class ScrambledDamageTest : public LanguageFileTest {
protected:
    void SetUp() override {
        LanguageFileTest::SetUp();
        FDb.SetProduct("Brassel");
        FDb.SetVersion("1");
        FDb.SetLanguage("EN");
        Put(FDb, {"M", "A", false, false, "", mlgssNew, "", "kotka"});
        Put(FDb, {"M", "B", false, false, "", mlgssNew, "", "pies"});
        Put(FDb, {"M", "C", false, false, "", mlgssNew, "", "mysz"});
        FDb.FileFormat = mlgffScrambled;
        FDb.SaveStringsToFile();
        FLines = SplitLines(ReadBytes(FPath));
        // Computed from the same texts and count as the file, so that forged records can carry the
        // header checksum the reader expects.
        FHeader = TMLgTools::S_CountHeaderChecksum("Brassel", "1", "EN", 3);
    }

    std::vector<std::string> FLines;
    unsigned char FHeader = 0;
    const std::string FKey = TMLgTools::DefaultScrambleKey;
};

// Flips `mask` into the scrambled byte at `index` of the line (negative:
// from the end).
std::string AlterByte(std::string line, int index, unsigned char mask) {
    // Counts in bytes, with two digits each: in a line of 10 digits -1 means byte 4, digits 8 and
    // 9. A byte changed in the middle alters two plain bytes, its own and the next, because each
    // is recovered from a scrambled byte and the one before it. The last byte alters just one.
    const size_t at = index < 0 ? line.size() / 2 + index : static_cast<size_t>(index);
    unsigned char byte = 0;
    TMLgTools::S_HexStrToChar(byte, line[2 * at], line[2 * at + 1]);
    return line.replace(2 * at, 2, TMLgTools::S_CharToHexStr(byte ^ mask));
}

TEST_F(ScrambledDamageTest, EachDamageGivesItsCode) {
    const std::string key = FKey;
    const unsigned char header = FHeader;
    // The same block as the one saved for record C, so a forged line differs from the real one
    // just where a case wants it to.
    const std::string goodBlock = "\\MODULE:M \\STRING:C \\ARGUSED:N \\DFM:N \\STATUS:N \\CONTEXT:\r\n>mysz";
    const std::string length = Digits4(goodBlock.size());
    auto forged = [&](const std::string& plain) { return ScrambleByHand(plain, key); };
    auto third = [&](const std::string& plain) {
        // Replaces the third record. The forged line is built right here and stored in the
        // returned function.
        return [line = forged(plain)](std::vector<std::string>& lines) { lines[7] = line; };
    };
    // The last text byte made zero: its running value equals the previous one.
    auto zeroLastByte = [&](std::vector<std::string>& lines) {
        std::string& line = lines[6];
        const size_t n = line.size() / 2;
        unsigned char previous = 0;
        TMLgTools::S_HexStrToChar(previous, line[2 * n - 4], line[2 * n - 3]);
        // A plain byte is zero when the running value does not change. Taking the key byte off the
        // last but one scrambled byte gives that running value, and adding the last key byte
        // scrambles it again. The 8 is the size of the default key.
        const unsigned char last =
            previous ^ static_cast<unsigned char>(key[(n - 2) % 8]) ^ static_cast<unsigned char>(key[(n - 1) % 8]);
        line.replace(2 * n - 2, 2, TMLgTools::S_CharToHexStr(last));
    };

    struct Case {
        const char* Name;
        std::function<void(std::vector<std::string>&)> Damage;
        int Code;
        // Records read before the damaged line stay in the database although the load reports
        // failure, so damage in the second record leaves 1.
        size_t Loaded;
    };
    // The codes also show the order of the checks. Changing the first byte spoils both checksums
    // and gives 4, so the header checksum is tested before the text checksum, which gives 3. "too
    // short" has 13 bytes, one less than the part before the text; "too long" has 10014, one more
    // than 14 plus 9999. A changed count gives 4 and not 12, because the count is part of the
    // header checksum.
    const std::vector<Case> cases = {
        {"intact", [](auto&) {}, 0, 3},
        {"odd length", [](auto& l) { l[6].pop_back(); }, 1, 1},
        {"too short", [](auto& l) { l[6] = l[6].substr(0, 26); }, 1, 1},
        {"too long", [&](auto& l) { l[7] = std::string(2 * 10014, '0'); }, 1, 2},
        {"not hex", [](auto& l) { l[6][40] = 'G'; }, 2, 1},
        {"first byte", [](auto& l) { l[5] = AlterByte(l[5], 0, 0x20); }, 4, 0},
        {"last byte", [](auto& l) { l[5] = AlterByte(l[5], -1, 0x01); }, 3, 0},
        {"last byte zero", zeroLastByte, 8, 1},
        {"lines swapped", [](auto& l) { std::swap(l[5], l[6]); }, 6, 0},
        {"line missing", [](auto& l) { l.pop_back(); }, 12, 2},
        {"empty line", [](auto& l) { l[6].clear(); }, 1, 1},
        {"position digit", third(PlainRecord(Xor(goodBlock), header, "0000000x", length, goodBlock)), 5, 2},
        {"length digit", third(PlainRecord(Xor(goodBlock), header, "00000002", "00I1", goodBlock)), 7, 2},
        {"wrong length",
         third(PlainRecord(Xor(goodBlock), header, "00000002", Digits4(goodBlock.size() - 1), goodBlock)), 8, 2},
        {"forged but sound", third(PlainRecord(Xor(goodBlock), header, "00000002", length, goodBlock)), 0, 3},
        {"zero in text",
         third(PlainRecord(Xor(goodBlock), header, "00000002", Digits4(goodBlock.size() + 1), goodBlock + '\0')), 8, 2},
        {"no ids", third(PlainRecord(Xor(">mysz"), header, "00000002", "0005", ">mysz")), 11, 2},
        {"header text changed", [](auto& l) { l[1] = "\\PRODUCT:Brassel2"; }, 4, 0},
        {"form name", [](auto& l) { l[0] = "MLGXFileFormatOpenText"; }, 10, 0},
        {"keyword missing", [](auto& l) { l[2] = "\\WERSJA:1"; }, 10, 0},
        {"count not a number", [](auto& l) { l[4] = "\\STRINGS: 0x3"; }, 10, 0},
        {"count negative", [](auto& l) { l[4] = "\\strings:-3"; }, 10, 0},
        {"header cut", [](auto& l) { l.resize(3); }, 12, 0},
        {"empty file", [](auto& l) { l.clear(); }, 10, 0},
        {"count changed", [](auto& l) { l[4] = "\\STRINGS: 2 "; }, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case damages its own copy, so the cases do not add up.
        std::vector<std::string> lines = FLines;
        c.Damage(lines);
        WriteBytes(FPath, JoinLines(lines));
        bool loaded = false;
        // Starts at -1, which is no code of the table, so a load that sets none fails the check.
        int code = -1;
        EXPECT_EQ(Reload(mlgffScrambled, &loaded, &code).size(), c.Loaded);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(loaded, c.Code == 0);
    }
}

TEST_F(ScrambledDamageTest, AByteAlteredInsideTheTextGoesUnnoticed) {
    // Both neighbouring text bytes change by the same amount, which the
    // exclusive-or checksum cannot see.
    std::vector<std::string> lines = FLines;
    const size_t textEnd = lines[5].size() / 2 - 1;
    // Hits the "t" of "kotka", third from the end: 74 becomes 75, "u", and the next byte 6B
    // becomes 6A, "j". Two equal changes cancel out in the checksum.
    lines[5] = AlterByte(lines[5], static_cast<int>(textEnd) - 2, 0x01);
    WriteBytes(FPath, JoinLines(lines));
    int code = -1;
    const std::vector<TRecord> back = Reload(mlgffScrambled, nullptr, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].ServedText, "kouja");
}

}  // namespace

// The keywords of a line are found in any letter case, after leading blanks
// only, and a line shorter than its keyword is none.
TEST_F(LanguageFileTest, ALineStartsARecordOrAHeaderTextOnlyWithItsWholeKeyword) {
    struct TCase {
        const char* Line;
        const char* Record;   // the record's module/string, "" for none
        const char* Product;  // the product text the line gives
    };
    // The third row and the last belong together: blanks and control characters before \MODULE are
    // skipped, but a single blank before \PRODUCT is enough for the line not to count.
    const TCase cases[] = {
        {"\\MODULE:M \\STRING:S", "M/S", ""},
        {"\\module:M \\string:S", "M/S", ""},
        {" \t\x01\\MoDuLe:M \\STRING:S", "M/S", ""},
        {"\\MODULE:M \\STRING:S   ", "M/S", ""},
        {"x\\MODULE:M \\STRING:S", "", ""},
        {"\\MODUL:M \\STRING:S", "", ""},
        {"\\MODULE", "", ""},
        {"\\", "", ""},
        {"\\PRODUCT:Nazwa", "", "Nazwa"},
        {"\\product:nazwa", "", "nazwa"},
        {"\\PRODUCT", "", ""},
        {" \\PRODUCT:Nazwa", "", ""},
    };
    for (const TCase& c : cases) {
        // The text line after the tested one must not create a record by itself when the header is
        // not recognised.
        WriteBytes(FPath, std::string("MLGXFileFormatOpenText\r\n") + c.Line + "\r\n>tekst\r\n");
        const std::vector<TRecord> back = Reload(mlgffOpenText);
        const std::string record = back.empty() ? "" : back[0].ModuleId + "/" + back[0].StringId;
        EXPECT_EQ(record, c.Record) << c.Line;
        // No row sets a version or language, so the two bars always close the text.
        EXPECT_EQ(FReloadedHeader, std::string(c.Product) + "||") << c.Line;
    }
}
