#pragma once
// The dialog of a payment-form mapping: for each outside payment name in
// the list, the retail payment form and the point-of-sale one it stands
// for. The dialog edits the list's entries (TKLVShoperFPlatnosci) in place
// and may add or remove entries; the caller keeps the list only when the
// dialog is confirmed. The window itself is the one the program that shows
// windows puts in Okno; without one nothing is edited and the dialog counts
// as cancelled.

#include <functional>

class TList;
class TKLVFormyPlatnosci;
class TDmKLVListaFormPlatnosciTillro;

// Which program's payment names a mapping is for.
using TKLVTypKonfFPlatnosci = int;
// The web shop's payment names (the exchange program's mapping).
constexpr TKLVTypKonfFPlatnosci KonfFPlatnosciSklepuInternetowego = 5;

class TFmKLVKonfiguracjaMapyFPlatnosci {
public:
    // AMapa holds TKLVShoperFPlatnosci pointers owned by the caller (an
    // entry the dialog adds is made with new, one it removes is deleted).
    // AFormy and AFormyTillro are the forms offered, read by the caller.
    // True when the user confirms.
    static bool Pokaz(TKLVTypKonfFPlatnosci ATyp, TList* AMapa, TKLVFormyPlatnosci* AFormy,
                      TDmKLVListaFormPlatnosciTillro* AFormyTillro);

    using TOkno = std::function<bool(TKLVTypKonfFPlatnosci ATyp, TList& AMapa, TKLVFormyPlatnosci& AFormy,
                                     TDmKLVListaFormPlatnosciTillro& AFormyTillro)>;
    static TOkno Okno;
};
