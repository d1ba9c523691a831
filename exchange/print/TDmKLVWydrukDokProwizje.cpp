// A bank settlement (type 123) prints the commission and interest its
// settled documents bore: the bank's payment of each becomes a row of its
// own beneath the document it was charged on, and the rows' balance runs
// from the settlement's opening amount.
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/detail/TekstWydruku_p.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "platform/SysUtils.h"

namespace {

constexpr int TypObciazenia = 122;
constexpr int TypPlatnosciBankowej = 121;
constexpr int ZntxKomentarz = 196;
constexpr int ZntxZaCo = 17;
constexpr int RozrachunekProwizji = 2;

// The field is trimmed before it is parsed, and text that is not a number reads as 0, so a blank
// Opcja6 counts as 0 in the tests below.
int PoleLiczbowe(const TDmKLVListaDokumentowBase& ALista, const char* APole) {
    return StrToIntDef(Trim(ALista.Pole(APole)), 0);
}

// The bank's active payment (option 2 of its row: 4) that settles AE2.
TDmKLVDokument* PlatnoscObciazenia(TDmKLVDokument& AE2) {
    // The search moves the cursor of the list AE2 hands out; type, option and document are read
    // from the row it stands on, and the first match ends the search.
    TDmKLVListaDokumentowBase* rozliczajace = AE2.GetDokumentyRozliczajace();
    for (int j = 0; j < rozliczajace->GetIlosc(); ++j) {
        rozliczajace->SetPozycja(j);
        if (rozliczajace->GetTypDok() != TypPlatnosciBankowej || PoleLiczbowe(*rozliczajace, "Opcja2") != 4) continue;
        TDmKLVDokument* e3 = rozliczajace->GetDokument();
        if (e3 != nullptr && e3->GetZaplacono() != 0 && e3->GetAktywny()) return e3;
    }
    return nullptr;
}

}  // namespace

void TDmKLVWydrukDok::PrzygotujProwizjeIOdsetki() {
    TDmKLVListaDokumentowBase& l = *FDokument->GetDokumentyRozliczane();
    // The list grows while it is walked, so its count is read again on each pass and i is moved on
    // to the rows put in.
    for (int i = 0; i < l.GetIlosc(); ++i) {
        l.SetPozycja(i);
        if ((l.GetProwizja() != 0 || l.GetOdsetki() != 0) && PoleLiczbowe(l, "Opcja6") == 0) {
            TDmKLVDokument* d = l.GetDokument();
            // A null d yields an empty vector, so the body can use d without a check of its own.
            for (TDmKLVDokument* e2 : d != nullptr ? d->GetDokumentyNastepne() : std::vector<TDmKLVDokument*>()) {
                if (e2->GetTypDok() != TypObciazenia || (e2->GetOpcja(4) != 2 && e2->GetOpcja(4) != 3)) continue;
                if (!e2->GetAktywny()) continue;
                TDmKLVDokument* e3 = PlatnoscObciazenia(*e2);
                if (e3 == nullptr) continue;
                // A new row goes in at the place of the following one, so the cursor steps on
                // first; the last row has no follower and needs an append. With 5 rows, i = 2
                // inserts at 3, while i = 4 appends.
                if (l.GetIlosc() > i + 1) {
                    l.SetPozycja(++i);
                    // Taking the returned index as i puts the row of a further charge beneath this
                    // one and lets the outer loop go on after it.
                    i = l.WstawStary(e3->GetId());
                } else {
                    i = l.DodajStary(e3->GetId());
                    l.SetPozycja(i);
                }
                // The source document's comment follows the label after a space: "abc" on a
                // commission charge gives "[Prowizja] abc" with the default text, and an empty
                // comment leaves the label alone.
                AnsiString komentarz = d->GetTekst(ZntxKomentarz);
                if (!komentarz.empty()) komentarz = " " + komentarz;
                komentarz = (e2->GetTypRozrachunkuBank() == RozrachunekProwizji
                                 ? TekstWydruku("TDmKLVWykomentar", "[Prowizja]")
                                 : TekstWydruku("TDmKLVWykomentar_00001", "[Odsetki]")) +
                            komentarz;
                l.SetKomentarzWB(komentarz);
                l.SetDataDod(d->GetDataDod());
                l.UstawPole("Zaplacono", TxfTools(e3->GetZaplacono()).ToDBField(0, 6));
                AnsiString zaCo = d->GetTekst(ZntxZaCo);
                // The separator is added only when both texts exist: "A" and "B" give "A / B", a
                // single one stands alone.
                if (!zaCo.empty() && !e3->GetTekst(ZntxZaCo).empty()) zaCo += " / ";
                l.UstawPole("ZaCo", zaCo + e3->GetTekst(ZntxZaCo));
            }
        }
        // A row settled in its own right pays what it bore.
        if (l.GetProwizja() != 0 && PoleLiczbowe(l, "Opcja6") == 1)
            l.UstawPole("Zaplacono", TxfTools(l.GetProwizja()).ToDBField(0, 6));
        if (l.GetOdsetki() != 0 && PoleLiczbowe(l, "Opcja6") == 1)
            l.UstawPole("Zaplacono", TxfTools(l.GetOdsetki()).ToDBField(0, 6));
    }
    // Runs after the loop, once the added rows and their paid amounts are in the list.
    l.AktualizujSaldo(FDokument->GetKwota(5), true);
}
