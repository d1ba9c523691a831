#pragma once
#include <memory>

#include "library/data/TMCustomDBLink.h"

// A connected link to the SQLite test database.
std::unique_ptr<TMCustomDBLink> NewSqliteGridLink();
