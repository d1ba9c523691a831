// The string database: lookups through the process's database with the
// Polish default as fall-back, ID validation and order, record updates,
// MustUpdate, the enumerations and the ID helpers.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "library/foundation/TMLgTools.h"
#include "platform/TStrings.h"

namespace {

// Exercises TMLgTools as a store of encoded strings keyed by module ID and string ID. Tests either
// install a database in the static LgDB pointer and go through GetString, or fill a local database
// and call its record methods directly. Put writes a record, RecordAt reads one back by its sorted
// position into a TRecord, and Lines turns a filled list into a comparable vector. LgDB is shared
// by the whole process, so the fixture that sets it also clears it, and the test without a
// database relies on that.
struct TRecord {
    AnsiString ModuleId, StringId;
    bool ArgUsed = false, Dfm = false;
    AnsiString Context;
    TMLgToolsStringStatus Status = mlgssNew;
    AnsiString OriginalText, ServedText;
};

TRecord RecordAt(TMLgTools& db, int index) {
    TRecord r;
    // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
    // After a bad index the caller goes on with the emptied fields.
    EXPECT_TRUE(db.GetEncodedStringByIdx(index, r.ModuleId, r.StringId, r.ArgUsed, r.Dfm, r.Context, r.Status,
                                         r.OriginalText, r.ServedText));
    return r;
}

void Put(TMLgTools& db, const AnsiString& moduleId, const AnsiString& stringId, const AnsiString& served,
         TMLgToolsStringStatus status = mlgssNew, const AnsiString& original = "") {
    // Turns on the four set flags, so the header, status, original and served text are written
    // together. ArgUsed, Dfm and the context are reset to false, false and empty, also on an
    // existing record.
    db.SetEncodedString(moduleId, stringId, true, false, false, "", true, status, true, original, true, served);
}

std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
}

// A database installed as the process's one for the test's duration.
class LgDBTest : public ::testing::Test {
protected:
    void SetUp() override { TMLgTools::LgDB = &FDb; }
    void TearDown() override { TMLgTools::LgDB = nullptr; }
    TMLgTools FDb{nullptr};
};

TEST(TMLgToolsLookup, WithoutADatabaseTheDefaultIsShownAndNothingIsLearnt) {
    TMLgTools bystander(nullptr);
    // Stops the test if an earlier one left its database installed, because the lookup below would
    // then store its default there.
    ASSERT_EQ(TMLgTools::LgDB, nullptr);
    EXPECT_EQ(TMLgTools::GetString("KlvImKo_DKlvFTP", "TDmKLVFTFTP_Fileerr", 0, u"Błąd pliku \\ARG"),
              u"Błąd pliku \\ARG");
    // Creating a database does not make it the process's one, so the bystander stays empty.
    EXPECT_EQ(bystander.GetStringCount(), 0);
}

TEST_F(LgDBTest, AMissingTextIsLearntOnceAndThenServedDecoded) {
    // Holds a bare line feed, a backslash and a tab, which makes the difference between an
    // unprocessed default and a stored, decoded text visible.
    const UnicodeString polish = u"Nie można otworzyć pliku\nC:\\dane\tźródło";
    // The first lookup returns the default exactly as given, with its bare line feed. Storing it
    // is a side effect that shows in the next lookup.
    EXPECT_EQ(TMLgTools::GetString("KlvImKo_DKlvFTP", "TDmKLVFTFTP_Fileerr", 0, polish), polish);
    ASSERT_EQ(FDb.GetStringCount(), 1);
    const TRecord learnt = RecordAt(FDb, 0);
    EXPECT_EQ(learnt.ModuleId, "KlvImKo_DKlvFTP");
    EXPECT_EQ(learnt.StringId, "TDmKLVFTFTP_Fileerr");
    EXPECT_FALSE(learnt.ArgUsed);
    EXPECT_TRUE(learnt.Dfm);
    EXPECT_EQ(learnt.Context, "");
    EXPECT_EQ(learnt.Status, mlgssNew);
    EXPECT_EQ(learnt.OriginalText, TMLgTools::EcodeStringNoPar(polish));
    EXPECT_EQ(learnt.ServedText, learnt.OriginalText);

    // Stored texts are decoded: the line end comes back as CR LF and the
    // backslash, stored as "\\", as one backslash.
    EXPECT_EQ(TMLgTools::GetString("KlvImKo_DKlvFTP", "TDmKLVFTFTP_Fileerr", 0, u"inny"),
              u"Nie można otworzyć pliku\r\nC:\\dane\tźródło");
    EXPECT_EQ(FDb.GetStringCount(), 1);
}

TEST_F(LgDBTest, AMissingTextAskedWithANumberIsNotLearntAndItsDefaultIsNotDecoded) {
    // A number of 5 differs from the learning case, which passes 0: nothing is stored, and \ARG
    // stays in the text instead of becoming 5.
    EXPECT_EQ(TMLgTools::GetString("M", "Paragon", 5, u"Paragon \\ARG"), u"Paragon \\ARG");
    EXPECT_EQ(FDb.GetStringCount(), 0);
}

TEST_F(LgDBTest, AStoredTranslationIsDecodedWithTheNumber) {
    // The branches are tried in order: 1 meets A=1, 3 fails that but meets A<5, and 7 falls to the
    // ELSE part, where \HEX00F3 supplies the "ó" of "plików".
    Put(FDb, "KlvImKo_DKlvFTP", "Pliki", "\\ARG \\IF(A=1)plik\\ELIF(A<5)pliki\\ELSE:plik\\HEX00F3w\\ENDIF");
    EXPECT_EQ(TMLgTools::GetString("KlvImKo_DKlvFTP", "Pliki", 1, u"x"), u"1 plik");
    EXPECT_EQ(TMLgTools::GetString("klvimko_dklvftp", "PLIKI", 3, u"x"), u"3 pliki");
    EXPECT_EQ(TMLgTools::GetString("KlvImKo_DKlvFTP", "Pliki", 7, u"x"), u"7 plików");
}

TEST_F(LgDBTest, ConcurrentMissesLearnTheTextOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            // i % 50 gives 50 different IDs, each asked for four times by each of the 8 threads.
            // The defaults differ by thread, so which one gets stored depends on timing, and the
            // test checks just the count.
            for (int i = 0; i < 200; ++i)
                TMLgTools::GetString("M", std::string("S") + std::to_string(i % 50), 0,
                                     u"tekst " + std::u16string(1, u'a' + t));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(FDb.GetStringCount(), 50);
}

TEST(TMLgToolsIds, ValidateIdKeepsIdentifierCharacters) {
    // Characters are filtered first and the underscore is added afterwards: " 9-x" becomes "9x"
    // and then "_9x". Polish letters fold to their base letter, while "é" and "ü" are dropped. An
    // ID left empty stays empty and gets no underscore.
    const std::vector<std::pair<AnsiString, AnsiString>> cases = {
        {"2Tekst", "_2Tekst"},
        {"_2Tekst", "_2Tekst"},
        {Ansi("Zażółć_1"), "Zazolc_1"},
        {Ansi("ĄĆĘŁŃÓŚŹŻąćęłńóśźż"), "ACELNOSZZacelnoszz"},
        {"Ala ma kota", "Alamakota"},
        {"   ", ""},
        {"", ""},
        {" 9-x", "_9x"},
        {Ansi("é.ü"), ""},
        {"a\\MODULE:b", "aMODULEb"},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(TMLgTools::ValidateId(id), expected) << id;
    // The description filter differs from the ID filter: dots, brackets, "~" and "!" survive,
    // while the space, the tab and the Polish letters are removed without being folded.
    EXPECT_EQ(TMLgTools::ValidateDescriptionText(Ansi("Brassel 2.0 (ąę)\t~!")), "Brassel2.0()~!");
}

TEST(TMLgToolsRecords, ValidatedAndCaseInsensitiveIdsAddressOneRecord) {
    TMLgTools db(nullptr);
    // False here means that the record was created. mlgssLocked is passed with its flag off, so
    // the new record starts as mlgssNew.
    EXPECT_FALSE(
        db.SetEncodedString("abc", "2Tekst", true, true, false, "ctx", false, mlgssLocked, true, "o", true, "s"));
    AnsiString served;
    EXPECT_TRUE(db.FindEncodedString(served, "ABC", "_2tekst"));
    EXPECT_EQ(served, "s");
    // Search IDs go through the same validation: the spaces vanish, "ę" becomes "e" and the
    // leading 2 gets its underscore, which gives "abc" and "_2Tekst".
    EXPECT_TRUE(db.FindEncodedString(served, " a b c ", Ansi("2Tękst")));
    EXPECT_FALSE(db.FindEncodedString(served, "   ", "_2Tekst"));
    EXPECT_EQ(served, "");
    // The status of a new record is only taken with its flag.
    EXPECT_EQ(RecordAt(db, 0).Status, mlgssNew);
    // The IDs of an existing record keep their first spelling.
    EXPECT_TRUE(db.SetEncodedString("ABC", "_2TEKST", false, false, false, "", false, mlgssNew, false, "", true, "t"));
    EXPECT_EQ(RecordAt(db, 0).ModuleId, "abc");
    EXPECT_EQ(RecordAt(db, 0).StringId, "_2Tekst");
    // A module ID that validates to nothing is refused, also with false. The return value alone
    // cannot tell a refusal from a new record, so the count is checked as well.
    EXPECT_FALSE(db.SetEncodedString("   ", "x", true, false, false, "", true, mlgssNew, true, "", true, ""));
    EXPECT_EQ(db.GetStringCount(), 1);
}

TEST(TMLgToolsRecords, RecordsStandInModuleThenStringOrder) {
    TMLgTools db(nullptr);
    // Inserted out of order and with mixed case. A plain byte comparison would put capitals before
    // small letters and so "A:z" ahead of "a:x_2"; the expected order ignores case in both parts.
    // Records of one module keep their own spelling of its ID.
    for (const char* id : {"b:x", "A:z", "a:Y", "C:a", "a:x_2", "B:a"}) {
        const std::string pair(id);
        Put(db, pair.substr(0, pair.find(':')), pair.substr(pair.find(':') + 1), "");
    }
    std::vector<std::string> order;
    for (int i = 0; i < db.GetStringCount(); ++i)
        order.push_back(RecordAt(db, i).ModuleId + ":" + RecordAt(db, i).StringId);
    EXPECT_EQ(order, (std::vector<std::string>{"a:x_2", "a:Y", "A:z", "B:a", "b:x", "C:a"}));
}

TEST(TMLgToolsRecords, SetFlagsUpdateOnlyTheirGroupOfFields) {
    struct Case {
        const char* Name;
        bool Header, Status, Original, Served;
        TRecord Expected;
    };
    // In each case one flag is on while the call passes new values for the four groups, so a group
    // that ignored its flag would show. The header group covers ArgUsed, Dfm and the context
    // together.
    const std::vector<Case> cases = {
        {"header", true, false, false, false, {"M", "S", false, false, "nowy", mlgssChecked, "oryg", "tlum"}},
        {"status", false, true, false, false, {"M", "S", true, true, "kontekst", mlgssEdited, "oryg", "tlum"}},
        {"original", false, false, true, false, {"M", "S", true, true, "kontekst", mlgssChecked, "O2", "tlum"}},
        {"served", false, false, false, true, {"M", "S", true, true, "kontekst", mlgssChecked, "oryg", "S2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMLgTools one(nullptr);
        // Seeds values that differ from those of the update below; equal ones would hide a wrong
        // write.
        one.SetEncodedString("M", "S", true, true, true, "kontekst", true, mlgssChecked, true, "oryg", true, "tlum");
        EXPECT_TRUE(one.SetEncodedString("m", "s", c.Header, false, false, "nowy", c.Status, mlgssEdited, c.Original,
                                         "O2", c.Served, "S2"));
        const TRecord r = RecordAt(one, 0);
        EXPECT_EQ(r.ArgUsed, c.Expected.ArgUsed);
        EXPECT_EQ(r.Dfm, c.Expected.Dfm);
        EXPECT_EQ(r.Context, c.Expected.Context);
        EXPECT_EQ(r.Status, c.Expected.Status);
        EXPECT_EQ(r.OriginalText, c.Expected.OriginalText);
        EXPECT_EQ(r.ServedText, c.Expected.ServedText);
    }
}

TEST(TMLgToolsRecords, LookupsOutsideTheRecordsEmptyTheirOutputs) {
    TMLgTools db(nullptr);
    db.SetEncodedString("M", "S", true, true, true, "c", true, mlgssLocked, true, "o", true, "s");
    // With a single record, -1 lies before the first index and 1 just past the last.
    for (const int index : {-1, 1}) {
        // Prefilled with values unlike the expected empty ones, so outputs left untouched would
        // fail the checks.
        TRecord r{"x", "x", true, true, "x", mlgssEdited, "x", "x"};
        EXPECT_FALSE(db.GetEncodedStringByIdx(index, r.ModuleId, r.StringId, r.ArgUsed, r.Dfm, r.Context, r.Status,
                                              r.OriginalText, r.ServedText));
        EXPECT_EQ(r.ModuleId + r.StringId + r.Context + r.OriginalText + r.ServedText, "");
        EXPECT_FALSE(r.ArgUsed || r.Dfm);
        EXPECT_EQ(r.Status, mlgssNew);
    }
    TRecord r{"", "", true, true, "x", mlgssEdited, "x", "x"};
    // The search by ID clears its outputs too when the module exists but the string does not.
    EXPECT_FALSE(db.GetEncodedString("M", "T", r.ArgUsed, r.Dfm, r.Context, r.Status, r.OriginalText, r.ServedText));
    EXPECT_EQ(r.Context + r.OriginalText + r.ServedText, "");
    EXPECT_FALSE(r.ArgUsed || r.Dfm);
}

TEST(TMLgToolsRecords, ALockedRecordCannotBeRemoved) {
    TMLgTools db(nullptr);
    Put(db, "M", "Locked", "", mlgssLocked);
    Put(db, "M", "Free", "", mlgssEdited);
    bool found = false;
    // The result says whether the record was removed, and found says whether it existed. A locked
    // record gives false with found true, a missing one false with found false.
    EXPECT_FALSE(db.RemoveString("M", "Locked", found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(db.RemoveString("m", "free", found));
    EXPECT_TRUE(found);
    EXPECT_FALSE(db.RemoveString("M", "Free", found));
    EXPECT_FALSE(found);
    // A blank string ID validates to nothing and counts as not found.
    EXPECT_FALSE(db.RemoveString("M", " ", found));
    EXPECT_FALSE(found);
    EXPECT_EQ(db.GetStringCount(), 1);
    // The lock guards against removal one by one; clearing drops the locked record as well.
    db.ClearStrings();
    EXPECT_EQ(db.GetStringCount(), 0);
}

TEST(TMLgToolsRecords, MustUpdateComparesWhatTheProgramSupplies) {
    TMLgTools db(nullptr);
    // Original and served text differ just in the case of \endl, and the cases below still treat
    // them as equal to each other and to the supplied text.
    db.SetEncodedString("M", "Open", true, true, false, "ctx", true, mlgssChecked, true, "a\\endlb", true, "a\\ENDLb");
    db.SetEncodedString("M", "Translated", true, false, false, "", true, mlgssUpdated, true, "x", true, "y");
    db.SetEncodedString("M", "Locked", true, false, false, "", true, mlgssLocked, true, "x", true, "tlumaczenie");
    struct Case {
        const char* StringId;
        bool ArgUsed;
        AnsiString Context;
        UnicodeString Original;
        int Expected;
        TMLgToolsStringStatus Status;
    };
    // The results read as follows: 1 for a missing record, 0 for nothing to do, 3 for an unlocked
    // record that differs, 2 for a locked one that differs. "a\r\nb" and "a\nb" both match the
    // stored line end, whereas a context of "CTX" does not match "ctx". A locked record may have a
    // differing served text, but a changed original or ArgUsed still counts.
    const std::vector<Case> cases = {
        {"Missing", false, "", u"x", 1, mlgssNew},        {"Open", true, "ctx", u"a\r\nb", 0, mlgssChecked},
        {"Open", true, "ctx", u"a\nb", 0, mlgssChecked},  {"Open", false, "ctx", u"a\nb", 3, mlgssChecked},
        {"Open", true, "CTX", u"a\nb", 3, mlgssChecked},  {"Open", true, "ctx", u"a b", 3, mlgssChecked},
        {"Translated", false, "", u"x", 3, mlgssUpdated},  // served text differs from the original
        {"Locked", false, "", u"x", 0, mlgssLocked},       // only the original counts
        {"Locked", false, "", u"z", 2, mlgssLocked},      {"Locked", true, "", u"x", 2, mlgssLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.StringId) + " " + c.Context);
        // Starts with a status that none of the cases expects, so an output left unwritten would
        // be noticed.
        TMLgToolsStringStatus status = mlgssEdited;
        EXPECT_EQ(db.MustUpdate("M", c.StringId, c.ArgUsed, false, c.Context, c.Original, status), c.Expected);
        EXPECT_EQ(status, c.Status);
    }
}

// Sets up three modules of uneven size: one record in Alfa, 45 in Beta and two in Gamma. The
// enumerations therefore meet a single record, a long run and the end of the database.
class TMLgToolsEnum : public ::testing::Test {
protected:
    void SetUp() override {
        Put(FDb, "Alfa", "S", "");
        // Long enough for the walk to stride over it more than once.
        for (int i = 0; i < 45; ++i) Put(FDb, "Beta", std::string("S") + char('A' + i / 10) + std::to_string(i), "");
        Put(FDb, "Gamma", "S", "");
        Put(FDb, "Gamma", "T", "");
    }
    TMLgTools FDb{nullptr};
    TStringList FList;
};

TEST_F(TMLgToolsEnum, ModulesAreListedOnceEachInOrder) {
    // Must be gone afterwards, since the enumeration replaces the list's contents.
    FList.Add("stale");
    EXPECT_EQ(FDb.EnumModules(&FList), 3);
    EXPECT_EQ(Lines(FList), (std::vector<std::string>{"Alfa", "Beta", "Gamma"}));
}

TEST_F(TMLgToolsEnum, StringsOfOneModuleComeInOrder) {
    EXPECT_EQ(FDb.EnumStringsInModule(&FList, "beta"), 45);
    EXPECT_EQ(FList.Strings(0), "SA0");
    // The last of the 45 records; together with the count it shows that the walk stops exactly at
    // the end of the module.
    EXPECT_EQ(FList.Strings(44), "SE44");
    EXPECT_EQ(FDb.EnumStringsInModule(&FList, "Gamma"), 2);
    EXPECT_EQ(Lines(FList), (std::vector<std::string>{"S", "T"}));
    EXPECT_EQ(FDb.EnumStringsInModule(&FList, "Alfa"), 1);
    // Zeta sorts behind the last module and Aa before the first, so the search has to cope with
    // landing at either end of the records.
    EXPECT_EQ(FDb.EnumStringsInModule(&FList, "Zeta"), 0);
    EXPECT_EQ(FDb.EnumStringsInModule(&FList, "Aa"), 0);
    EXPECT_EQ(FDb.EnumStringsInModule(&FList, ""), 0);
    TMLgTools empty(nullptr);
    EXPECT_EQ(empty.EnumStringsInModule(&FList, "Beta"), 0);
}

TEST_F(TMLgToolsEnum, ModulesHoldingAStringId) {
    // The whole ID must match, regardless of case: Beta's IDs start with S as well, yet Beta is
    // not listed.
    EXPECT_EQ(FDb.EnumModulesWithStringId(&FList, "s"), 2);
    EXPECT_EQ(Lines(FList), (std::vector<std::string>{"Alfa", "Gamma"}));
    EXPECT_EQ(FDb.EnumModulesWithStringId(&FList, "SC20"), 1);
    EXPECT_EQ(FDb.EnumModulesWithStringId(&FList, "Q"), 0);
}

TEST_F(TMLgToolsEnum, UniqueIdsTakeTheFirstFreeNumberedVariant) {
    Put(FDb, "Delta", "Tekst", "");
    Put(FDb, "Delta", "Tekst_00001", "");
    // Stored with a small letter to show that a variant counts as taken whatever its case.
    Put(FDb, "Delta", "tekst_00002", "");
    Put(FDb, "Gamma_001", "S", "");

    AnsiString id = Ansi("Tekst_00001");
    // The number already on the ID is replaced, not extended: from "Tekst_00001" the search goes
    // on with the stem "Tekst", finds 1 and 2 taken and settles on 3. True means that the ID had
    // to change for uniqueness.
    EXPECT_TRUE(FDb.MakeStringIdUniqueInModule(id, "delta"));
    EXPECT_EQ(id, "Tekst_00003");
    id = "Tekst";
    EXPECT_TRUE(FDb.MakeStringIdUniqueInModule(id, "Delta"));
    EXPECT_EQ(id, "Tekst_00003");
    id = Ansi("Nowy tekst");
    // False means that the ID was free, but the caller's variable is still rewritten to its
    // validated form.
    EXPECT_FALSE(FDb.MakeStringIdUniqueInModule(id, "Delta"));
    EXPECT_EQ(id, "Nowytekst");
    id = "Tekst";
    // Uniqueness is judged inside the given module, so Delta's "Tekst" does not matter to Alfa.
    EXPECT_FALSE(FDb.MakeStringIdUniqueInModule(id, "Alfa"));

    id = "gamma";
    // Modules get a three-digit number where strings get five. "Gamma" and "Gamma_001" are taken,
    // so the answer is 002, attached to the caller's own spelling.
    EXPECT_TRUE(FDb.MakeModuleIdUnique(id));
    EXPECT_EQ(id, "gamma_002");
    id = "Gamma_001";
    // Yields 002 again, because making an ID unique does not reserve it in the database.
    EXPECT_TRUE(FDb.MakeModuleIdUnique(id));
    EXPECT_EQ(id, "Gamma_002");
    id = Ansi("Żeta");
    EXPECT_FALSE(FDb.MakeModuleIdUnique(id));
    EXPECT_EQ(id, "Zeta");
}

TEST(TMLgToolsIds, BuildersForTranslationTooling) {
    // The limit applies after validation: six letters of "Zazolc" plus four of "gesla" make ten.
    // In the next call a limit of 0 still yields one character.
    EXPECT_EQ(TMLgTools::MakeStringIdFromOriginalText(u"  Zażółć gęślą jaźń! ", 10), "Zazolcgesl");
    EXPECT_EQ(TMLgTools::MakeStringIdFromOriginalText(u"Plik: 1", 0), "P");
    EXPECT_EQ(TMLgTools::MakeStringIdFromDFMProperty(" TForm1 ", " Button", -1, "Caption", "Hint", 3), "TFoButCapHin");
    // With index 12 the number takes the place of "Caption"; with -1 above, "Caption" is used and
    // no number appears.
    EXPECT_EQ(TMLgTools::MakeStringIdFromDFMProperty("TForm1", "Items", 12, "Caption", "Text", 3), "TFoIte12Tex");
    // A blank second name drops the index along with it, and a piece length of 0 works as 1,
    // leaving one letter from "TForm1" and one from "Text".
    EXPECT_EQ(TMLgTools::MakeStringIdFromDFMProperty("TForm1", "   ", 12, "Caption", "Text", 0), "TT");
    EXPECT_EQ(TMLgTools::MakeStringIdFromContext("TDmKLVFTFTP.FileErr: x", 4, 10), "TDmKFilex");
    // Pieces lose their front characters to fit the room that is left.
    EXPECT_EQ(TMLgTools::MakeStringIdFromContext("TDmKLVFTFTP.FileErr: x", 4, 6), "KFilex");
    // A total of 1 is smaller than the piece length of 3, yet one full piece comes out, taken from
    // the last word.
    EXPECT_EQ(TMLgTools::MakeStringIdFromContext("Alfa Beta", 3, 1), "Bet");
    EXPECT_EQ(TMLgTools::MakeStringIdFromContext(" .: ", 3, 8), "");
}

}  // namespace
