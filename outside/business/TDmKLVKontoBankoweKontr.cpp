/*
 * Keeps a customer's bank accounts as a list of records and looks up a bank by its settlement
 * number. Wczytaj fills the list, DodajElement adds to it, and Zapisz stores the new accounts once
 * the customer has an id.
 */
#include "outside/business/TDmKLVKontoBankoweKontr.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

AnsiString Cyfry(const AnsiString& A) { return TxTools(A).DelAnyOtherChar("0123456789"); }

}  // namespace

void TDmKLVListaKontBankowychKontr::Wczytaj(int AKontrId) {
    FKonta.clear();
    std::vector<int> ids;
    {
        // The ids are collected first and the query ends with this block, so it is no longer open
        // while Odczytaj reads each account.
        TKMQuery q(nullptr);
        FWykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select KontoId from KontoBankoweKontr where KontrId = " + IntToStr(AKontrId) +
                            " order by KontoId");
        q.Open();
        for (; !q.GetEof(); q.Next()) ids.push_back(q.FieldByName("KontoId")->GetAsInteger());
    }
    for (int id : ids) {
        auto konto = std::make_unique<TDmKLVKontoBankoweKontr>(nullptr, FWykazy);
        konto->Odczytaj(id);
        FKonta.push_back(std::move(konto));
    }
}

int TDmKLVListaKontBankowychKontr::ZnajdzKontoBankowePoNumerze(const AnsiString& ANumer) const {
    const AnsiString szukany = Cyfry(ANumer);
    // Letters and blanks are ignored, so "PL61 1090" matches "611090". The first match in list
    // order decides.
    for (const auto& konto : FKonta)
        if (Cyfry(konto->GetNumer()) == szukany) return konto->GetNowy() ? -1 : konto->GetId();
    return 0;
}

void TDmKLVListaKontBankowychKontr::Zapisz(int AKontrId) {
    for (const auto& konto : FKonta) {
        // Stored accounts are skipped, so changes made to them are not written here.
        if (!konto->GetNowy()) continue;
        konto->SetKontrId(AKontrId);
        konto->ZapiszZmiany();
    }
}

int TDmKLVListaBankow::WyszukajBankWgNrRozliczeniaBanku(TDmKLVWDWykazy* AWykazy, const AnsiString& ANrRozliczeniowy) {
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select min(BankId) as BankId from Bank where NrRozliczeniowy = " +
                        TxTools(ANrRozliczeniowy).ToDBField(8));
    q.Open();
    // min() without grouping gives one row even when no bank matches, with a null in it; hence the
    // null test. Of several matching banks the lowest id is taken.
    if (q.GetEof() || q.FieldByName("BankId")->GetIsNull()) return -1;
    return q.FieldByName("BankId")->GetAsInteger();
}
