// Every text of the database error catalogue, both languages, against the
// table in fixtures/odbc-catalogue-texts.tsv.

#include "library/data/EMOdbcError.h"
#include "library/foundation/tests/CatalogueTable.h"

namespace {

TEST(ErrorCatalogueTable, DatabaseErrors) {
    const auto entries =
        catalogue_table::Entries(std::string(TEST_SOURCE_DIR) + "/tests/fixtures/odbc-catalogue-texts.tsv", "ODBC");
    ASSERT_FALSE(entries.empty());
    catalogue_table::Check(entries, 2999,
                           [](int number, const AnsiString&) { return EMOdbcError(number, 0).GetDescription(); });
}

}  // namespace
