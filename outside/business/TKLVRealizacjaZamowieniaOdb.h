#pragma once
// The realization of customer orders: for each order added, a realizing
// document (a warehouse issue) is written with the order's positions, and
// the order's text of meaning 29 is set to that document's id, so that the
// order counts as realized from then on.
//
// An order is realized only when every position names a goods that the
// goods buffer holds as active; otherwise the order stays as it was, the
// log callback gets the reason as an error and the warning flag is set.
// Everything of one order is written in one transaction of the session.

#include <functional>
#include <vector>

#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVWDWykazy;

// The document type of the realizing document: the warehouse issue ("WZ"),
// a type the document printout has a template for.
constexpr int KLV_TYPDOK_WYDANIE_REALIZACJI = 5;

class TKLVRealizacjaZamowieniaOdb {
public:
    // (message, prefix, a value the caller may ignore: the order's id, error flag)
    using TOnKomunikat =
        std::function<bool(const AnsiString& Tekst, const AnsiString& Prefiks, int Wartosc, bool Blad)>;

    // With ACalkowita, an order is realized only as a whole (the only form
    // this package offers).
    TKLVRealizacjaZamowieniaOdb(TDmKLVWDWykazy* AWykazy, bool ACalkowita);

    // Keeps the order (not owned) for the next realization.
    void DodajZamowienie(TDmKLVDokument* AZamowienie);
    // Realizes every order added; true when all of them were realized.
    bool WykonajRealizacjeZamowienia();
    // Forgets the orders added and the warning of the last attempt.
    void WyczyscZamowienia();

    // Set by an attempt that left an order unrealized for a reason the
    // operator should see (a goods missing or inactive).
    bool GetOstrzezenie() const { return FOstrzezenie; }
    // The id of the realizing document of each order realized, in order.
    const std::vector<int>& GetDokumentyRealizujace() const { return FDokumenty; }

    TOnKomunikat OnKomunikat;

private:
    bool Realizuj(TDmKLVDokument* AZamowienie);
    void Komunikat(const AnsiString& ATekst, int AWartosc, bool ABlad);

    TDmKLVWDWykazy* FWykazy;
    std::vector<TDmKLVDokument*> FZamowienia;
    std::vector<int> FDokumenty;
    bool FOstrzezenie = false;
};
