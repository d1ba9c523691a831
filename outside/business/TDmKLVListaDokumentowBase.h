#pragma once
// A list of documents named by their id and shop: the documents that one
// document settles (a receipt settled by an invoice ...), from table
// DokRozliczenie. A row's shop id is negative for a central document.

#include "outside/business/TDmKLVListaElementow.h"

class TDmKLVDokument;

class TDmKLVListaDokumentowBase : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaDokumentowBase, TDmKLVListaElementow)
    // The documents ADokument settles (a central document or a shop copy).
    TDmKLVListaDokumentowBase(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, const TDmKLVDokument* ADokument);

    // The current row's document id and shop id; false without a row.
    bool ZidentyfikujDokument(int& ADokId, int& ASklepId) const;
    int GetTypDok() const;

protected:
    AnsiString Zapytanie() const override;
    AnsiString DomyslneSortowanie() const override { return "Nr"; }

private:
    int FDokId;
    int FSklepId;
};
