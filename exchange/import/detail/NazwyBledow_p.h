#pragma once
// Private to the order import: the names a file set aside or a reject file
// may take, "err_" + the order file's name first and then the numbered names
// beside it ("err_" + stem + "_1" + extension ...). A name is cut at the end
// of its stem so that it fits the file system with room for the atomic
// writer's temporary suffix; it keeps "err_", the shop's prefix and the
// extension by which the export sends reject files back to the shop.
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace klv_import {

class TNazwyBledow {
public:
    static constexpr int Najwiecej = 1000;
    // In bytes of the system's (UTF-8) form: 255 less the temporary's suffix.
    static constexpr size_t NajdluzszaNazwa = 200;

    explicit TNazwyBledow(const AnsiString& ANazwa) {
        const size_t kropka = ANazwa.rfind('.');
        FTrzon = "err_" + (kropka == AnsiString::npos ? ANazwa : ANazwa.substr(0, kropka));
        FRozszerzenie = kropka == AnsiString::npos ? AnsiString() : ANazwa.substr(kropka);
    }

    AnsiString Nazwa(int N) const {
        AnsiString koncowka;
        if (N > 0) koncowka.append("_").append(IntToStr(N));
        koncowka.append(FRozszerzenie);
        AnsiString trzon = FTrzon;
        while (trzon.size() > 4 && AnsiToUtf8(trzon + koncowka).size() > NajdluzszaNazwa) trzon.pop_back();
        return trzon + koncowka;
    }

private:
    AnsiString FTrzon;
    AnsiString FRozszerzenie;
};

// The archive copy's name: the file's name + "_arch", its stem cut as a
// reject name's is when the whole would not fit the file system.
inline AnsiString NazwaArchiwalna(const AnsiString& ANazwa) {
    const AnsiString koncowka = "_arch";
    if (AnsiToUtf8(ANazwa + koncowka).size() <= TNazwyBledow::NajdluzszaNazwa) return ANazwa + koncowka;
    const size_t kropka = ANazwa.rfind('.');
    AnsiString trzon = kropka == AnsiString::npos ? ANazwa : ANazwa.substr(0, kropka);
    const AnsiString reszta = (kropka == AnsiString::npos ? AnsiString() : ANazwa.substr(kropka)) + koncowka;
    while (trzon.size() > 1 && AnsiToUtf8(trzon + reszta).size() > TNazwyBledow::NajdluzszaNazwa) trzon.pop_back();
    return trzon + reszta;
}

}  // namespace klv_import
