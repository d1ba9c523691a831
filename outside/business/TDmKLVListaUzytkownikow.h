#pragma once
// The list of active users, by id; each row's record module is the user.

#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVUzytkownik.h"

class TDmKLVListaUzytkownikow : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaUzytkownikow, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

protected:
    AnsiString Zapytanie() const override { return "select UzId, Nazwisko from Uzytkownik where Aktywny <> 0"; }
    AnsiString DomyslneSortowanie() const override { return "UzId"; }
    std::unique_ptr<TDmKLVElement> NowyElement() const override {
        return std::make_unique<TDmKLVUzytkownik>(nullptr, GetWykazy());
    }
};
