/*
 * Finds a country by its code or by its name. Both lookups are the same query in Znajdz with the
 * two columns swapped, and the other column comes back through the reference parameter.
 */
#include "outside/business/TDmKLVKraj.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// The first country (by id) whose column equals the value; its id and the
// other column, or -1.
int Znajdz(TDmKLVWDWykazy* AWykazy, const AnsiString& APole, const AnsiString& AWartosc, const AnsiString& AInne,
           AnsiString& AInnaWartosc) {
    // Cleared before the query, so a miss returns -1 with an empty text and not the caller's old
    // value. AWartosc must therefore not be the same variable as AInnaWartosc.
    AInnaWartosc.clear();
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // The column names go into the SQL as they are, so they must be fixed names from the code.
    q.GetSQL()->SetText("select KrajId, " + AInne + " from Kraj where " + APole + " = " +
                        TxTools(AWartosc).ToDBField(-1) + " order by KrajId");
    q.Open();
    if (q.GetEof()) return -1;
    AInnaWartosc = q.FieldByName(AInne)->GetAsString();
    return q.FieldByName("KrajId")->GetAsInteger();
}

}  // namespace

int TDmKLVKraj::ZnajdzKrajPoKodzie(TDmKLVWDWykazy* AWykazy, const AnsiString& AKod, AnsiString& ANazwa) {
    return Znajdz(AWykazy, "Kod", AKod, "Nazwa", ANazwa);
}

int TDmKLVKraj::ZnajdzKrajPoNazwie(TDmKLVWDWykazy* AWykazy, const AnsiString& ANazwa, AnsiString& AKod) {
    return Znajdz(AWykazy, "Nazwa", ANazwa, "Kod", AKod);
}
