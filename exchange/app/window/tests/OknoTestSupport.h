#pragma once
// Shared by the window's tests. The retail database lives behind a seam of
// its own (OknoTestSupport.cpp): the ODBC headers and the window layer both
// name HWND, so no file includes both.

#include <memory>
#include <string>

// A demo retail database on SQLite named "Test" in its connections file,
// with an exchange configuration of local folders in `folder` (export,
// import and sent state), export every 60 s, import every 10 min.
class TBazaOkna {
public:
    explicit TBazaOkna(const std::string& folder);
    ~TBazaOkna();

private:
    struct TDane;
    std::unique_ptr<TDane> FDane;
};
