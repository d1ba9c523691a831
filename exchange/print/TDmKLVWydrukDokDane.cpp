// The printout's data caches the resolvers read: the stock of a warehouse,
// loaded once per warehouse.
#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

long double TDmKLVWydrukDok::WczytajStanyMagazynowe(int ATowId, int AMagId) {
    if (AMagId < 0) return 0;
    if (AMagId != FMagIdStanow) {
        // The warehouse counts as loaded only once its rows are in: a failed
        // load is tried again by the next lookup instead of answering from
        // a query that was closed.
        FMagIdStanow = -1;
        FStanyMagazynowe.clear();
        TKMQuery q(nullptr);
        GetWykazy()->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select TowId, StanMag from Istw where MagId = " + IntToStr(AMagId) +
                            " order by TowId asc");
        std::map<int, long double> stany;
        q.Open();
        for (; !q.GetEof(); q.Next())
            stany[q.FieldByName("TowId")->GetAsInteger()] = q.FieldByName("StanMag")->GetAsFloat();
        FStanyMagazynowe = std::move(stany);
        FMagIdStanow = AMagId;
    }
    const auto it = FStanyMagazynowe.find(ATowId);
    return it == FStanyMagazynowe.end() ? 0 : it->second;
}
