// The SQLite link of the query data grid test, made apart from the window
// headers: the ODBC headers and the window layer both name HWND.
#include "library/controls/tests/grids_query/QueryDataGridLink.h"

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"

std::unique_ptr<TMCustomDBLink> NewSqliteGridLink() { return OdbcTestEngines::NewConnectedLink("sqlite"); }
