#pragma once
// The window tests' retail database, behind a seam of its own
// (BazaOkna.cpp): the ODBC headers and the window layer both name HWND, so
// no file includes both.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SkIntKLVKonfig;

// The engines the tests run on ("sqlite", and "postgresql" where it runs).
std::vector<std::string> SilnikiOkna();

// A demo retail database on the engine named "Test" in its connections file,
// with an exchange configuration of local folders in `folder` (export,
// import and sent state), export every 60 s, import every 10 min.
class TBazaOkna {
public:
    // Ustaw changes the configuration before it is stored.
    TBazaOkna(const std::string& folder, const std::string& silnik,
              const std::function<void(SkIntKLVKonfig&)>& Ustaw = nullptr);
    // The exchange configuration as the database holds it now.
    void Wczytaj(SkIntKLVKonfig& k) const;
    ~TBazaOkna();

private:
    struct TDane;
    std::unique_ptr<TDane> FDane;
};
