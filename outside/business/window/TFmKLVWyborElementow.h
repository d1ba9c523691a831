#pragma once
// The multi-select pick window over the rows of a list module (the goods
// a price list prints, ...): a filter line above a grid of the rows, each
// with its mark and its name. Typing into the filter shows only the rows
// whose name holds the typed text (without regard to case); a click on a
// row's mark, or Space on the current row, marks or unmarks it, and the
// marks of rows the filter hides stay. OK (Enter) confirms the marked
// rows, Esc cancels. Built into the window module.
#include <vector>

#include "platform/windows/Forms.h"

class TBrlSetOfIntegers;
class TButton;
class TDmKLVListaElementow;
class TEdit;
class TLabel;
class TMHeader;
class TMTextGrid;

class TFmKLVWyborElementow : public TForm {
    BRL_CLASS(TFmKLVWyborElementow, TForm)
    explicit TFmKLVWyborElementow(TComponent* AOwner);

    // Takes the list's rows (its position is put back), with the ids of
    // AWybrane marked.
    void Wypelnij(TDmKLVListaElementow& ALista, const TBrlSetOfIntegers& AWybrane);
    // Shows the rows whose name holds AFiltr.
    void Filtruj(const AnsiString& AFiltr);
    // Marks or unmarks the shown row ARow (0-based).
    void Przelacz(int ARow);
    // The marked ids, in the list's order.
    std::vector<int> Wybrane() const;
    int IloscWidocznych() const { return static_cast<int>(FWidoczne.size()); }
    AnsiString NazwaWidocznego(int ARow) const;
    int IdWidocznego(int ARow) const;
    bool CzyZaznaczony(int ARow) const;

    // The installed window's call (TDmKLVListaElementow::TOknoWyboru).
    static bool Pokaz(TDmKLVListaElementow& ALista, TBrlSetOfIntegers& AWybrane);

    TLabel* LblFiltr = nullptr;
    TEdit* EdFiltr = nullptr;
    TMHeader* HdWiersze = nullptr;
    TMTextGrid* GrWiersze = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnAnuluj = nullptr;

private:
    struct TWiersz {
        int Id = 0;
        AnsiString Nazwa;
        bool Zaznaczony = false;
    };
    std::vector<TWiersz> FWiersze;
    std::vector<size_t> FWidoczne;  // indexes into FWiersze, in order
};

// Makes this window the list modules' pick window.
void ZainstalujOknoWyboruElementow();
