/*
 * Builds the customer select from the filters as they stand when WczytajZBazy asks for it, so they
 * must be set before that call.
 */
#include "outside/business/TDmKLVListaKontrahentow.h"

#include "library/foundation/TdtTools.h"

AnsiString TDmKLVListaKontrahentow::Zapytanie() const {
    const AnsiString shop = "exists (select 1 from Sklep S where S.SklepId = K.KontrId)";
    const AnsiString card = "coalesce(K.KodKarty, '') <> ''";
    AnsiString kinds;
    auto kind = [&](bool AOn, const AnsiString& ACondition) {
        if (!AOn) return;
        if (!kinds.empty()) kinds += " or ";
        kinds += "(" + ACondition + ")";
    };
    kind(FiltrOdbiorcy, "K.Odbiorca <> 0");
    kind(FiltrStali, card);
    kind(FiltrProducenci, "K.Producent <> 0");
    kind(FiltrDostawcy, "K.Dostawca <> 0");
    kind(FiltrSklepy, shop);
    // The coalesce calls count a null flag or card code as unset; a bare comparison with null
    // would drop such customers from this kind.
    kind(FiltrPozostali,
         "coalesce(K.Odbiorca, 0) = 0 and coalesce(K.Producent, 0) = 0 and "
         "coalesce(K.Dostawca, 0) = 0 and not (" +
             card + ") and not " + shop);
    // With no kind switched on, "1 = 0" gives an empty list. The brackets around the kinds make
    // the time limit below apply to all of them.
    AnsiString sql =
        "select K.KontrId, K.Nazwa, (select S.NrSklepu from Sklep S where S.SklepId = K.KontrId) as NrSklepu, "
        "K.Zmiana from Kontrahent K where " +
        (kinds.empty() ? AnsiString("1 = 0") : "(" + kinds + ")");
    if (FiltrZmienioneOd != 0)
        sql += " and K.Zmiana >= " + TdtTools(FiltrZmienioneOd).ToDBField(TdtTools::fmtSQLAnyDateTime);
    return sql;
}
