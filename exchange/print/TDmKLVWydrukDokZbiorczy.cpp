// A flat-rate farmer's invoice (31) and its correction (32) print the
// purchases they settle: the module gathers their positions into one
// collective document, which the position bands then print, and takes the
// rate the purchase was converted at and the one VAT rate that bears tax.
#include <memory>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "platform/Exception.h"

namespace {

// Types 31 and 32 are the two printed documents this module tells apart; wherever one of them is
// tested, the other branch stands for the remaining type.
constexpr int TypFakturyRR = 31;
constexpr int TypKorektyRR = 32;
// A document of this type, found among the following documents, supplies the rate when the printed
// document is not itself a purchase in a foreign currency.
constexpr int TypDokumentuKursu = 39;
constexpr int ZntxNrTabeliKursu = 276;
constexpr int ZntxDataTabeliKursu = 277;
constexpr int ZntxKodWaluty = 18;
constexpr int ZntxWalutaPozycji = 52;

// Of these three types, 4 and 26 may have a preceding document that DodajRozliczanyDoZbiorczego
// reads for its rate, while 2 is the one type a non-VAT invoice (31) accepts.
bool CzyZakup(int ATyp) { return ATyp == 2 || ATyp == 26 || ATyp == 4; }

// The document AX follows: a shop's replica for a shop copy, else the
// central one; null when AX names none.
std::unique_ptr<TDmKLVDokument> PoprzedniDokumentu(TDmKLVDokument& AX) {
    // The caller owns the result and may drop it once it has copied what it needs. A negative
    // identifier means no predecessor, and a shop copy needs both the shop and the document
    // identifier, so one of them at -1 already gives null.
    auto p = std::make_unique<TDmKLVDokument>(nullptr, AX.GetWykazy());
    if (AX.GetKopiaZeSklepu()) {
        if (AX.GetPoprzedniSklepId() < 0 || AX.GetPoprzedniSklepDokId() < 0) return nullptr;
        p->OdczytajKopieZeSklepu(AX.GetPoprzedniSklepId(), AX.GetPoprzedniSklepDokId(), false);
        return p;
    }
    if (AX.GetPoprzedniDokId() < 0) return nullptr;
    p->Odczytaj(AX.GetPoprzedniDokId());
    return p;
}

// Adds amount ANr of AZ to the same amount of ADo, or subtracts it. The running total is rounded
// to 2 places at each step, so binary residue does not build up over many documents: 10.00 less
// 2.50 is stored as 7.50.
void DodajKwote(TDmKLVDokument& ADo, const TDmKLVDokument& AZ, int ANr, bool AOdejmij) {
    const long double kwota = AZ.GetKwota(ANr);
    ADo.SetKwota(ANr, TxfTools::Round(AOdejmij ? ADo.GetKwota(ANr) - kwota : ADo.GetKwota(ANr) + kwota, 2));
}

}  // namespace

// The rate fields are set just for documents that are not VAT RR; for a VAT RR document they keep
// the values they had before. The last step reads the VAT breakdown of the printed document, not
// that of the collective one.
void TDmKLVWydrukDok::PrzygotujDokumentZbiorczy() {
    const bool vatRR = FDokument->CzyFakturaVatRR(true);
    if (!vatRR) PrzygotujKursDokumentuZbiorczego();
    ZbierzDokumentZbiorczy(vatRR);
    UstalStawkeVatZakupu();
}

// Takes the rate from the first source that applies: the document's own currency data, then an
// active following document of type 39, then the default currency at a rate of 1.
void TDmKLVWydrukDok::PrzygotujKursDokumentuZbiorczego() {
    TDmKLVDokument& d = *FDokument;
    // Read before the branches because it holds for two of them; the branch that finds a type 39
    // document replaces it with that document's number.
    FNrTabeliKursu = d.GetTekst(ZntxNrTabeliKursu);
    if (CzyDokumentZakupuWWalucieObcej(&d)) {
        FKurs = d.GetKursy()->GetKurs(0);
        FDataKursu = d.GetKursy()->GetData(0);
        FKodWalutyKursu = d.GetKodWaluty(0);
        // Set before the text is parsed, so that it stands both when the text is empty and when
        // parsing throws. A text that parses replaces it, with the time of day cut off.
        FDataDodKursu = d.GetDataDod();
        const AnsiString dataTabeli = d.GetTekst(ZntxDataTabeliKursu);
        // A date the text does not hold leaves the additional date.
        if (!dataTabeli.empty()) try {
                FDataDodKursu = TdtTools::FromString(dataTabeli, TdtTools::fmtDateTimeCompressed).Date();
            } catch (const Exception&) {
            }
    } else {
        const TDmKLVDokument* kursu = nullptr;
        // The first active document of the type in list order wins; an inactive one is passed over
        // and the search goes on.
        for (const TDmKLVDokument* n : d.GetDokumentyNastepne())
            if (n->GetTypDok() == TypDokumentuKursu && n->GetAktywny()) {
                kursu = n;
                break;
            }
        if (kursu != nullptr) {
            FKurs = kursu->GetKurs10();
            FDataKursu = kursu->GetDataPom();
            FKodWalutyKursu = kursu->GetTekst(ZntxKodWaluty);
            FNrTabeliKursu = kursu->GetNrDok();
            FDataDodKursu = kursu->GetDataDod();
        } else {
            // No rate document was found, so amounts convert one to one. The two rate dates are
            // not touched here and keep their earlier values.
            FKodWalutyKursu = FKodWalutyDomyslnej;
            FKurs = 1.0L;
        }
    }
    // An empty currency code leaves the symbol as it was, so the print does not lose its currency
    // sign.
    if (!FKodWalutyKursu.empty()) FSymbolWaluty = FKodWalutyKursu;
}

// Builds the collective document in three stages: an empty document with the settings of the
// printed one, then the positions of each settled document that passes the type test, then the
// ordering, summing and final amounts. AVatRR is handed on, because it decides which types count
// and with what sign.
void TDmKLVWydrukDok::ZbierzDokumentZbiorczy(bool AVatRR) {
    TDmKLVDokument& d = *FDokument;
    // The module owns the document through FWlasnyDokumentZbiorczy, and FDokumentZbiorczy is a
    // plain pointer to it. Replacing the owner destroys the previous collective document, so the
    // pointer has to be renewed at once.
    FWlasnyDokumentZbiorczy = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
    FDokumentZbiorczy = FWlasnyDokumentZbiorczy.get();
    TDmKLVDokument& z = *FDokumentZbiorczy;
    z.OtworzNowy();
    z.SetTypDok(FTypDok == TypFakturyRR ? 2 : 4);
    // Emptied after opening, so that the document ends up with just the positions gathered below.
    z.GetPozycje()->UsunWszystkie(nullptr);
    z.SetCenyZakupuBrutto(d.GetCenyZakupuBrutto());
    z.SetCenySprzedazyBrutto(d.GetCenySprzedazyBrutto());
    z.SetParam2(d.GetParam2());
    z.SetRodzajZakupu(d.GetRodzajZakupu());
    z.SetTypZakupu(d.GetTypZakupu());
    // Raised by DodajRozliczanyDoZbiorczego through its reference parameter. One settled document
    // in a foreign currency is enough, and later ones do not lower it again.
    bool walutowy = false;
    TDmKLVListaDokumentowBase* rozliczane = d.GetDokumentyRozliczane();
    for (int i = 0; i < rozliczane->GetIlosc(); ++i) {
        rozliczane->SetPozycja(i);
        TDmKLVDokument* e = rozliczane->GetDokument();
        if (e == nullptr) continue;
        // The replica stands in for a type 65 document. Without a replica the document goes on as
        // type 65 and is dropped by the type test, since 65 is not among the purchase types.
        if (e->GetTypDok() == 65 && e->GetReplikaWskazywana() != nullptr) e = e->GetReplikaWskazywana();
        DodajRozliczanyDoZbiorczego(z, *e, AVatRR, walutowy);
    }
    z.GetPozycje()->Uporzadkuj();
    // Waits until all settled documents are in, since any of them can raise the flag, and precedes
    // the summing.
    if (walutowy) z.InicjujDokumentWalutowy(nullptr, false, false);
    z.WysumujPozycje(false);
    // Has to follow the summing: whatever that left in them, amounts 1 and 2 end at 0 and amounts
    // 3 to 12 end as those of the printed document.
    z.SetKwota(1, 0);
    z.SetKwota(2, 0);
    for (int nr = 3; nr <= 12; ++nr) z.SetKwota(nr, d.GetKwota(nr));
}

// Rejects AE by its type, settles the sign, carries over the currency data, and then copies the
// positions. For a correction it also looks up the invoice that settled the preceding purchase. AE
// itself can be changed on the way: its rates and purchase kind may be overwritten in memory.
void TDmKLVWydrukDok::DodajRozliczanyDoZbiorczego(TDmKLVDokument& AZbiorczy, TDmKLVDokument& AE, bool AVatRR,
                                                  bool& AWalutowy) {
    const int k = AE.GetTypDok();
    bool odejmij = false;
    if (AVatRR) {
        if (!CzyZakup(k)) return;
        // On an invoice type 4 is subtracted while 2 and 26 are added; on a correction the signs
        // are reversed, so 4 is added and 2 and 26 are subtracted.
        odejmij = FTypDok == TypFakturyRR ? k == 4 : k != 4;
    } else {
        // A non-VAT invoice takes type 2 alone, whereas a correction takes any of the three
        // purchase types.
        if (FTypDok == TypFakturyRR ? k != 2 : !CzyZakup(k)) return;
        odejmij = FTypDok == TypKorektyRR && (k == 2 || k == 4);
        DodajKwote(AZbiorczy, AE, 1, odejmij);
        DodajKwote(AZbiorczy, AE, 2, odejmij);
        TDmKLVPozycjeDok* jego = AE.GetPozycje();
        if (CzyDokumentZakupuWWalucieObcej(&AE)) {
            AZbiorczy.GetKursy()->KopiujKursy(AE.GetKursy());
            AWalutowy = true;
            // The first position answers for the whole document: if it already carries the
            // currency text, the data is not stored a second time. An empty document has no
            // position to ask and is skipped.
            if (jego->GetIloscPozycji() > 0) {
                jego->SetIndeks(0);
                if (jego->GetTekstyPoz(ZntxWalutaPozycji).empty())
                    TKLVDokumentWalutowy::ZapamietajDaneWalutoweWTekstPozDokOryginalnego(AE.GetDokumentWalutowy());
            }
        } else if ((k == 4 || k == 26) &&
                   (AE.GetPoprzedniDokId() >= 0 || (AE.GetKopiaZeSklepu() && AE.GetPoprzedniSklepDokId() >= 0))) {
            // A correction of a purchase in a currency converts at the
            // purchase's rate.
            const std::unique_ptr<TDmKLVDokument> p = PoprzedniDokumentu(AE);
            // The predecessor lives just for this block, so its rates and purchase kind are copied
            // out of it, to AE and to the collective document alike. A predecessor in the home
            // currency changes nothing.
            if (p && CzyDokumentZakupuWWalucieObcej(p.get())) {
                AE.GetKursy()->KopiujKursy(p->GetKursy());
                AZbiorczy.GetKursy()->KopiujKursy(AE.GetKursy());
                AE.SetRodzajZakupu(p->GetRodzajZakupu());
                AZbiorczy.SetRodzajZakupu(p->GetRodzajZakupu());
                TKLVDokumentWalutowy::ZapamietajDaneWalutoweWTekstPozDokOryginalnego(AE.GetDokumentWalutowy());
                AWalutowy = true;
            }
        }
    }
    TDmKLVPozycjeDok* jego = AE.GetPozycje();
    TDmKLVPozycjeDok* zbiorcze = AZbiorczy.GetPozycje();
    for (int j = 0; j < jego->GetIloscPozycji(); ++j) {
        // The position must be made current first, because both its goods identifier and the copy
        // are taken from wherever the list stands. Afterwards the settled document is left on its
        // last position.
        jego->SetIndeks(j);
        zbiorcze->Dodaj(jego->GetTowId());
        zbiorcze->KopiujBiezacaPozycje(jego, odejmij);
    }
    if (FTypDok != TypKorektyRR || AE.GetPoprzedniDokId() < 1) return;
    // The correction names the farmer's invoice its purchase was settled by.
    TDmKLVDokument q(nullptr, GetWykazy());
    q.Odczytaj(AE.GetPoprzedniDokId());
    TDmKLVListaDokumentowBase* rozliczajace = q.GetDokumentyRozliczajace();
    // The search stops at the first type 31 document. As the method runs once for each settled
    // document, an invoice found for a later one replaces the invoice found earlier.
    for (int i = 0; i < rozliczajace->GetIlosc(); ++i) {
        rozliczajace->SetPozycja(i);
        if (rozliczajace->GetTypDok() != TypFakturyRR) continue;
        int id = -1, sklep = -1;
        rozliczajace->ZidentyfikujDokument(id, sklep);
        // Owner and pointer are both cleared before the reading and set again after it, so an
        // exception in between leaves them null and not aimed at a freed document.
        FWlasnaFaktura.reset();
        FFaktura = nullptr;
        auto faktura = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
        faktura->Odczytaj(id);
        FWlasnaFaktura = std::move(faktura);
        FFaktura = FWlasnaFaktura.get();
        break;
    }
}

// Picks the rate of the one breakdown row whose tax is not zero. With taxes 0, 7.00 and 0 the
// count is 1 and row 1 gives the rate; with no taxed row, or with two, FStawkaVat keeps its
// earlier value.
void TDmKLVWydrukDok::UstalStawkeVatZakupu() {
    TDmKLVRozbicieDok* rozbicie = FDokument->GetRozbicie();
    int opodatkowane = 0, wiersz = -1;
    for (int i = 0; i < rozbicie->GetIloscStawek(); ++i)
        if (rozbicie->GetPodatek(i) != 0) ++opodatkowane, wiersz = i;
    if (opodatkowane == 1) FStawkaVat = static_cast<short>(rozbicie->GetStawka(wiersz));
}
