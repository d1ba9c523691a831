/*
 * Builds the goods select by narrowing it with each filter that is set, so a row must pass them
 * all. The sets are only pointed to and are read when WczytajZBazy asks for the statement, so they
 * must live until then.
 */
#include "outside/business/TDmKLVListaTowarow.h"

#include "library/foundation/TBrlList.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVElement.h"
#include "outside/business/TDmKLVWDWykazy.h"

namespace {

// A goods group as the list filters by it (table Grupa).
class TGrupaFiltru : public TDmKLVElement {
public:
    using TDmKLVElement::TDmKLVElement;

protected:
    AnsiString Tabela() const override { return "Grupa"; }
    AnsiString PoleId() const override { return "GrupaId"; }
};

}  // namespace

TDmKLVListaTowarow::TDmKLVListaTowarow(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool AZWyborem)
    : TDmKLVListaElementow(AOwner, AWykazy, AZWyborem), FiltrGrupa(std::make_unique<TGrupaFiltru>(nullptr, AWykazy)) {}

// Defined here because the header only forward-declares TDmKLVElement, and FiltrGrupa needs the
// full type to delete it.
TDmKLVListaTowarow::~TDmKLVListaTowarow() = default;

AnsiString TDmKLVListaTowarow::Zapytanie() const {
    // The condition that is true for every row lets each filter below simply append its own "
    // and".
    AnsiString sql = "select TowId, Nazwa from Towar where 1 = 1";
    // An empty set selects nothing, and says so without an empty "in ()".
    if (FiltrKategorie) sql += " and KatId in " + TDmKLVWDWykazy::SpiszIdsyDoSQL(*FiltrKategorie);
    if (FiltrAsortymenty) sql += " and AsId in " + TDmKLVWDWykazy::SpiszIdsyDoSQL(*FiltrAsortymenty);
    if (FiltrZbior) sql += " and TowId in " + TDmKLVWDWykazy::SpiszIdsyDoSQL(*FiltrZbior);
    if (FiltrGrupa && FiltrGrupa->GetOdczytany()) sql += " and GrupaId = " + IntToStr(FiltrGrupa->GetId());
    if (FiltrWysylajNaSI) sql += " and WysylajNaSI <> 0";
    // Id 0 is a filter too; only a negative id switches it off.
    if (FiltrId >= 0) sql += " and TowId = " + IntToStr(FiltrId);
    if (FiltrZmienioneOd != 0)
        sql += " and Zmiana >= " + TdtTools(FiltrZmienioneOd).ToDBField(TdtTools::fmtSQLAnyDateTime);
    return sql;
}
