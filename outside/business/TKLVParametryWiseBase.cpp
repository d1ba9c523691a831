/*
 * Loads parameter groups and their parameters, and presents them as a flat list of rows that can
 * be pruned to what one goods item uses. FGrupy and FParametry hold the data once read, while
 * FWiersze holds only indexes into them and is the part that pruning changes. For each item,
 * SpiszParametryUzywane collects the ids, WczytajZBazy restores all rows and
 * UsunParametryBezWartosci then drops the unused ones.
 */
#include "outside/business/TKLVParametryWiseBase.h"

#include <map>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

void TKLVParametryWiseBase::WczytajZBazy() {
    if (!FWczytane) {
        if (!FWykazy || !FWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Parametry bez połączenia z bazą"));
        TKMQuery q(nullptr);
        FWykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        // Sorting by GrupaWBId after Kolejnosc keeps the rows of a group together even when two
        // groups share a Kolejnosc; the loop below opens a new group at each change of id. The
        // join leaves out groups without parameters.
        q.GetSQL()->SetText(
            "select G.GrupaWBId, G.Nazwa as NazwaGrupy, P.ParamWBId, P.Nazwa from GrupaWB G, ParametrWB P "
            "where P.GrupaWBId = G.GrupaWBId order by G.Kolejnosc, G.GrupaWBId, P.Kolejnosc, P.ParamWBId");
        q.Open();
        FGrupy.clear();
        FParametry.clear();
        int last = -1;
        for (; !q.GetEof(); q.Next()) {
            const int group = q.FieldByName("GrupaWBId")->GetAsInteger();
            // The empty test opens the first group whatever its id, even one equal to the starting
            // -1.
            if (FGrupy.empty() || group != last) {
                FGrupy.emplace_back(group, q.FieldByName("NazwaGrupy")->GetAsString());
                FParametry.emplace_back();
                last = group;
            }
            FParametry.back().push_back(
                {q.FieldByName("ParamWBId")->GetAsInteger(), q.FieldByName("Nazwa")->GetAsString()});
        }
        // Set only after the last row, so a read broken by an exception is repeated from the start
        // by the next call.
        FWczytane = true;
    }
    // Rebuilt on every call, which undoes earlier pruning. Groups of two and one parameters give
    // (0,-1), (0,0), (0,1), (1,-1), (1,0).
    FWiersze.clear();
    for (size_t g = 0; g < FGrupy.size(); ++g) {
        FWiersze.push_back({static_cast<int>(g), -1});
        for (size_t p = 0; p < FParametry[g].size(); ++p)
            FWiersze.push_back({static_cast<int>(g), static_cast<int>(p)});
    }
}

void TKLVParametryWiseBase::UsunParametryBezWartosci(const TBrlSetOfIntegers& AUzywane) {
    std::vector<TWiersz> kept;
    for (size_t i = 0; i < FWiersze.size(); ++i) {
        const TWiersz& row = FWiersze[i];
        if (row.Parametr >= 0) {
            if (AUzywane.Contains(FParametry[row.Grupa][row.Parametr].Id)) kept.push_back(row);
            continue;
        }
        bool used = false;
        // Relies on a group's parameter rows following its own row directly; the scan ends at the
        // next group or at the first used parameter.
        for (size_t j = i + 1; j < FWiersze.size() && FWiersze[j].Grupa == row.Grupa && !used; ++j)
            used = FWiersze[j].Parametr >= 0 && AUzywane.Contains(FParametry[row.Grupa][FWiersze[j].Parametr].Id);
        if (used) kept.push_back(row);
    }
    FWiersze = std::move(kept);
}

const TKLVGrupaParametrowWiseBase* TKLVParametryWiseBase::Wiersz2GrupaJesliGrupa(int ARow) const {
    if (ARow < 0 || ARow >= IleWierszyDrzewka() || FWiersze[ARow].Parametr >= 0) return nullptr;
    return &FGrupy[FWiersze[ARow].Grupa];
}

const TKLVParametrWiseBase* TKLVParametryWiseBase::Wiersz2ParametrJesliParametr(int ARow) const {
    if (ARow < 0 || ARow >= IleWierszyDrzewka() || FWiersze[ARow].Parametr < 0) return nullptr;
    return &FParametry[FWiersze[ARow].Grupa][FWiersze[ARow].Parametr];
}

void TKLVWartosciWiseBase::SpiszParametryUzywane(TBrlSetOfIntegers& ASet) const {
    ASet.Clear();
    for (const TKLVWartoscWiseBase& v : FWartosci) ASet.Add(v.GetParamId());
}

// With several values for one parameter the first added wins. The index suits GetKolejna, which
// answers null for -1.
int TKLVWartosciWiseBase::Znajdz(int AParamId) const {
    for (size_t i = 0; i < FWartosci.size(); ++i)
        if (FWartosci[i].GetParamId() == AParamId) return static_cast<int>(i);
    return -1;
}

const TKLVWartoscWiseBase* TKLVWartosciWiseBase::GetKolejna(int AIndeks) const {
    if (AIndeks < 0 || AIndeks >= GetIle()) return nullptr;
    return &FWartosci[AIndeks];
}
