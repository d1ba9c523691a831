// Every text of every error catalogue of the foundation, both languages,
// against the table in tests/fixtures/catalogue-texts.tsv.

#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/EMDDEError.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/EMFileError.h"
#include "library/foundation/EMFolderDlgError.h"
#include "library/foundation/EMPortError.h"
#include "library/foundation/EMThreadError.h"
#include "library/foundation/tests/CatalogueTable.h"

namespace {

using catalogue_table::Check;

// An empty result is reported here, because a comparison over no rows would prove nothing about
// the family. It is an EXPECT because gtest's fatal ASSERT needs a function returning void.
std::vector<catalogue_table::TEntry> Table(const std::string& family) {
    const auto entries =
        catalogue_table::Entries(std::string(TEST_SOURCE_DIR) + "/tests/fixtures/catalogue-texts.tsv", family);
    EXPECT_FALSE(entries.empty()) << family;
    return entries;
}

// One limit serves all families. The data numbers run past 1300, so a limit that fits the
// three-digit families would be too low.
constexpr int Highest = 2999;

TEST(ErrorCatalogueTable, FilePortThreadAndFolderDialogErrors) {
    Check(Table("F"), Highest, [](int number, const AnsiString&) { return EMFileError(number).GetDescription(); });
    // The port name stays empty, since a name would put a "Port: ..." line before the text in the
    // table.
    Check(Table("COM"), Highest,
          [](int number, const AnsiString&) { return EMPortError(number, AnsiString()).GetDescription(); });
    Check(Table("THR"), Highest, [](int number, const AnsiString&) { return EMThreadError(number).GetDescription(); });
    Check(Table("FDLG"), Highest,
          [](int number, const AnsiString&) { return EMFolderDlgError(number).GetDescription(); });
}

TEST(ErrorCatalogueTable, DdeClientAndServerErrors) {
    // Client and server share one set of rows, so the side must not change the description. No
    // item is given either, as it would add " / zmienna: ...".
    for (bool server : {false, true})
        Check(Table("DDE"), Highest,
              [server](int number, const AnsiString&) { return EMDDEError(server, number).GetDescription(); });
}

TEST(ErrorCatalogueTable, DataErrors) {
    // Here the detail is passed on, because the texts of this family have it inside them.
    Check(Table("DT"), Highest,
          [](int number, const AnsiString& detail) { return EMDataError(number, detail).GetDescription(); });
}

TEST(ErrorCatalogueTable, ControlsErrors) {
    Check(Table("CTRLS"), Highest,
          [](int number, const AnsiString& detail) { return EMCtrlsError(number, detail).GetDescription(); });
}

}  // namespace
