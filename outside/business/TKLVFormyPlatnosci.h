#pragma once
// The retail payment forms (table FormaPlatnosci): id, name, kind, and
// whether a document's payment may be changed; read at once, looked up by
// id and by name.

#include <vector>

#include "platform/SysUtils.h"
#include "platform/TStrings.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

struct TKLVFormaPlatnosci {
    int Id = -1;
    AnsiString Nazwa;
    int Rodzaj = 0;  // 0 cash, 1 transfer, 2 card, 3 credit, 4 other, 5 compensation
    bool ZmianaDozwolona = true;
};

class TKLVFormyPlatnosci {
public:
    explicit TKLVFormyPlatnosci(TDmKLVWDWykazy* AWykazy);

    // Replaces the forms with the stored ones, in id order.
    void OdczytajZBazy();
    int GetIlosc() const { return static_cast<int>(FFormy.size()); }
    const TKLVFormaPlatnosci& GetForma(int AIndeks) const { return FFormy.at(AIndeks); }
    // Null when there is none.
    const TKLVFormaPlatnosci* ZnajdzPoId(int AId) const;
    // The name compared without regard to case; null when none.
    const TKLVFormaPlatnosci* ZnajdzPoNazwie(const AnsiString& ANazwa) const;
    // The highest id, -1 when there is no form.
    int GetMaxId() const;
    // The name and the short name of the form's kind at a 0-based
    // position (the short names are the kinds' own: "GOT", "PRZ", "KAR",
    // "KRE", "INN"); std::out_of_range outside the forms.
    AnsiString GetNazwy(int AIndeks) const { return FFormy.at(AIndeks).Nazwa; }
    AnsiString GetSkroty(int AIndeks) const;
    // What a document prints of its payment: the form's name, and with a
    // term of days above 0 ", termin N dni (do <date>)" counted from AData;
    // empty for a form the database does not hold.
    AnsiString TekstyNaDokumentach(int AFormaId, int ATermin, TDateTime AData) const;
    // Empties AList and fills it with the names, in id order.
    void WypelnijListeNazwami(TStrings* AList) const;
    // Whether the stored form AFormaId settles by compensation (kind 5):
    // liabilities and receivables set off against each other; false for a
    // form the database does not hold.
    static bool CzyToKompensata(TDmKLVWDWykazy* AWykazy, int AFormaId);

private:
    TDmKLVWDWykazy* FWykazy;
    std::vector<TKLVFormaPlatnosci> FFormy;
};
