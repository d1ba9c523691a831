#pragma once
// A list of documents named by their id and shop: the documents that one
// document settles (a receipt settled by an invoice ...), from table
// DokRozliczenie. A row's shop id is negative for a central document.

#include <memory>

#include "outside/business/TDmKLVListaElementow.h"
#include "platform/SysUtils.h"

class TDmKLVDokument;

class TDmKLVListaDokumentowBase : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaDokumentowBase, TDmKLVListaElementow)
    // The documents ADokument settles (a central document or a shop copy),
    // or with ARozliczajace the documents that settle ADokument, in the
    // order of their shop and id (a settling shop copy's type reads -1).
    TDmKLVListaDokumentowBase(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, const TDmKLVDokument* ADokument,
                              bool ARozliczajace = false);

    // The current row's document id and shop id; false without a row.
    bool ZidentyfikujDokument(int& ADokId, int& ASklepId) const;
    int GetTypDok() const;
    ~TDmKLVListaDokumentowBase() override;

    // --- The current settlement (0 or empty where the row holds none) ------
    long double GetRozliczenie() const { return Kwota("Rozliczenie"); }
    long double GetDodRozliczenie() const { return Kwota("DodRozliczenie"); }
    long double GetPomRozliczenie() const { return Kwota("PomRozliczenie"); }
    bool GetPomRozliczenieIsNull() const { return Pole("PomRozliczenie").empty(); }
    long double GetZaplacono() const { return Kwota("Zaplacono"); }
    long double GetZaplaconoPodatek() const { return Kwota("ZaplaconoPodatek"); }
    long double GetDoZaplaty() const { return Kwota("DoZaplaty"); }
    long double GetSaldo() const { return Kwota("Saldo"); }
    AnsiString GetZaCo() const { return Pole("ZaCo"); }
    AnsiString GetKomentarzWB() const { return Pole("KomentarzWB"); }
    // A bank settlement's commission and interest.
    long double GetProwizja() const { return Kwota("Prowizja"); }
    long double GetOdsetki() const { return Kwota("Odsetki"); }
    void SetKomentarzWB(const AnsiString& AKomentarz) { UstawPole("KomentarzWB", AKomentarz); }
    // The row's own additional date, which the settled document's gives way
    // to.
    void SetDataDod(TDateTime AData);

    // --- Rows the program adds (not stored) ----------------------------------
    // A row for the stored central document ADokId before the current row,
    // respectively after the last; it becomes current. Returns its index.
    int WstawStary(int ADokId);
    int DodajStary(int ADokId);
    // The balance after each row, in list order, into its "Saldo": from
    // APoczatek, less each row's payment (with AMalejace, else plus it),
    // rounded to two places. The current row stays.
    void AktualizujSaldo(long double APoczatek, bool AMalejace);

    // --- The current settled document --------------------------------------
    // Read (a central document or a shop copy) on first use and kept with
    // the row; null without a row.
    TDmKLVDokument* GetDokument();
    AnsiString GetNrDok();
    TDateTime GetData();
    TDateTime GetDataDod();
    // Its customer; negative for none.
    int GetKontrId();
    long double GetNetto();
    long double GetBrutto();
    long double GetNettoDet();
    long double GetBruttoDet();
    long double GetNettoMag();
    long double GetBruttoMag();

protected:
    AnsiString Zapytanie() const override;
    AnsiString DomyslneSortowanie() const override { return FRozliczajace ? "R.SklepId, R.DokId" : "Nr"; }

private:
    long double Kwota(const AnsiString& APole) const;

    int FDokId;
    int FSklepId;
    bool FRozliczajace;
    // The row's document type as read; ADokId's when the program adds one.
    int Dodaj(int AIndeks, int ADokId);
};
