#pragma once
// The base of the list modules: the records of one retail table that a
// module's filters select (customers of some kinds, goods changed since a
// time, the warehouses ...), read at once, walked by position. Each record
// gives its id and a description text (its name); a module may keep further
// columns of its select and read them through Pole(...).
//
// A module supplies its select through Zapytanie(); the base adds the
// order chosen with UstawPoleSortowania / UstawSortowanieRosnace, runs it on
// the hub's connection and keeps the rows.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/TComponent.h"
#include "platform/Text.h"

class TBrlSetOfIntegers;
class TDmKLVElement;
class TDmKLVWDWykazy;
class TKLVBazaDanych;
class TKMQuery;

class TDmKLVListaElementow : public TComponent {
    BRL_CLASS(TDmKLVListaElementow, TComponent)
    // AZWyborem: the list is a pick list of a dialog (rows can be marked).
    TDmKLVListaElementow(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool AZWyborem);
    ~TDmKLVListaElementow() override;

    TDmKLVWDWykazy* GetWykazy() const { return FWykazy; }
    TKLVBazaDanych* GetBazaDanych() const;

    // Runs the module's select and replaces the rows; the position goes to
    // the first row (or none).
    virtual void WczytajZBazy();
    int GetIlosc() const { return static_cast<int>(FWiersze.size()); }
    // Moves to the row at a 0-based index; EKLVExceptionBase outside the rows.
    void SetPozycja(int AIndeks);
    int GetPozycja() const { return FPozycja; }
    // The id and the description of the current row; EKLVExceptionBase
    // when there is none.
    int GetId() const;
    AnsiString GetOpis() const;
    // A further column of the current row's select; empty when null or
    // when the select has no such column.
    AnsiString Pole(const AnsiString& ANazwa) const;
    // Whether the current row was made by the program and not yet stored
    // (lists read from the database hold none).
    bool GetNowy() const;
    // Sets a further column of the current row; a column the select did
    // not have is added, empty in the other rows.
    void UstawPole(const AnsiString& ANazwa, const AnsiString& AWartosc);
    // The record module of the current row, read by its id on first use
    // and owned by the list until its rows are read again or removed; null
    // for a list whose rows have no record module.
    TDmKLVElement* GetElement();

    // Removes the current row from the list (not from the database).
    void Usun();
    void UsunWszystko();

    // The order of the next WczytajZBazy: a column of the select, ascending
    // unless told otherwise. Empty: the module's own order.
    virtual void UstawPoleSortowania(const AnsiString& APole);
    void UstawSortowanieRosnace(bool ARosnaco) { FRosnaco = ARosnaco; }
    // Marks the rows of the given ids in a pick list.
    void ZaznaczWieleWWykazie(const std::vector<int>& AIdsy);
    // The multi-select window over the rows read: the rows whose ids are in
    // AWybrane start marked; true when the user confirms, the marked ids
    // then in AWybrane (untouched on a cancel). The other arguments are the
    // window's options; its callers pass false, null and false. The window
    // is the one the program that shows windows puts in OknoWyboru; without
    // one there is nobody to confirm, so the choice counts as cancelled.
    bool ZaznaczWieleWWykazie(TBrlSetOfIntegers& AWybrane, bool AJedenWybor, TBrlSetOfIntegers* ADrugiZbior,
                              bool AZNowymi);
    using TOknoWyboru = std::function<bool(TDmKLVListaElementow& ALista, TBrlSetOfIntegers& AWybrane)>;
    static TOknoWyboru OknoWyboru;
    bool GetZaznaczony() const;

protected:
    // The module's select: its first two columns are the id and the
    // description; it has no "order by" of its own.
    virtual AnsiString Zapytanie() const = 0;
    // Gives the select's parameters their values; a select with none needs
    // nothing. A value passed as a parameter keeps the statement's text the
    // same from read to read, so the link prepares it once.
    virtual void UstawParametry(TKMQuery& /*AZapytanie*/) const {}
    // The order when none was chosen ("" for none).
    virtual AnsiString DomyslneSortowanie() const { return AnsiString(); }
    // A new, unread record module of the rows' kind; null when they have none.
    virtual std::unique_ptr<TDmKLVElement> NowyElement() const;
    // Replaces the rows by rows a module read itself (id and description,
    // no further columns), as WczytajZBazy would from a select of the two;
    // the position goes to the first row (or none).
    void PrzyjmijWiersze(const std::vector<std::pair<int, AnsiString>>& AWiersze);
    // Inserts a row of id AId made by the program (not stored) at AIndeks,
    // 0 to GetIlosc(), and makes it the current one; returns its index.
    int WstawWiersz(int AIndeks, int AId);
    // The record kept with the current row, for a module that reads its
    // rows' records itself; empty until set.
    std::shared_ptr<TDmKLVElement>& ElementWiersza();

private:
    struct TWiersz {
        int Id = 0;
        AnsiString Opis;
        std::vector<AnsiString> Pola;
        bool Zaznaczony = false;
        bool Nowy = false;
        std::shared_ptr<TDmKLVElement> Element;  // read on first GetElement
    };
    const TWiersz& Biezacy() const;

    TDmKLVWDWykazy* FWykazy;
    bool FZWyborem;
    std::vector<TWiersz> FWiersze;
    std::map<std::string, int> FKolumny;  // lower-case column name -> index in Pola
    int FPozycja = -1;
    AnsiString FPoleSortowania;
    bool FRosnaco = true;
};
