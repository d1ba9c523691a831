/*
 * Gathers the advances that a document settles and keeps one payment split, either read from the
 * database or scaled from a document's own breakdown. Both ways finish the new split in a local
 * object before it replaces the held one, and the replacement also drops the copy in the
 * document's currency. That copy is made on demand from the held split and its rate, so a split
 * has to be read or worked out first.
 */
#include "outside/business/TKLVFakturyZaliczkowe.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

constexpr int TypFakturySprzedazy = 33;
constexpr int FakturaZaliczkowa = 1;
constexpr int RozbicieWWalucieDokumentu = 4;

// A negative shop id reads the document by its id alone; from 0 upwards the id is looked up among
// that shop's copies.
std::unique_ptr<TDmKLVDokument> Odczytany(TDmKLVWDWykazy* AWykazy, int ASklepId, int ADokId) {
    auto d = std::make_unique<TDmKLVDokument>(nullptr, AWykazy);
    if (ASklepId >= 0) d->OdczytajKopieZeSklepu(ASklepId, ADokId, false);
    else d->Odczytaj(ADokId);
    return d;
}

}  // namespace

// Appends without clearing: a second call for the same document lists its advances again unless
// UsunZaliczki runs in between.
void TKLVFakturyZaliczkowe::WczytajDotychczasoweZaliczki(int ASklepId, int ADokId, const TDmKLVDokument* APomin) {
    (void)APomin;
    auto zaliczka = Odczytany(FWykazy, ASklepId, ADokId);
    TDmKLVListaDokumentowBase* wczesniejsze = zaliczka->GetDokumentyRozliczane();
    for (int i = 0; i < wczesniejsze->GetIlosc(); ++i) {
        // The getters below take no index and answer for the position set here.
        wczesniejsze->SetPozycja(i);
        if (wczesniejsze->GetTypDok() != TypFakturySprzedazy) continue;
        const TDmKLVDokument* d = wczesniejsze->GetDokument();
        if (d == nullptr || d->GetFakturaZaliczkowa() != FakturaZaliczkowa) continue;
        DodajZaliczke(d->GetNrDok(), d->GetData(), d->GetRazem());
    }
    if (zaliczka->GetTypDok() == TypFakturySprzedazy && zaliczka->GetFakturaZaliczkowa() == FakturaZaliczkowa)
        DodajZaliczke(zaliczka->GetNrDok(), zaliczka->GetData(), zaliczka->GetRazem());
}

bool TKLVFakturyZaliczkowe::OdczytajRozbicieZaplaty(int ASklepId, int ADokId, bool AFlaga) {
    (void)AFlaga;
    if (!FWykazy || !FWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select VatId, Stawka, Netto, Podatek from DokRozbicieZaplaty where DokId = " +
                        IntToStr(ADokId) + " and SklepId = " + IntToStr(ASklepId) + " order by Stawka, VatId");
    q.Open();
    auto rozbicie = std::make_unique<TDmKLVRozbicieDok>();
    for (; !q.GetEof(); q.Next()) {
        const int i = rozbicie->ZnajdzLubDodajStawke(q.FieldByName("VatId")->GetAsInteger(),
                                                     q.FieldByName("Stawka")->GetAsInteger());
        // The amounts are assigned, not added, so a later row that gets the same index replaces
        // the earlier one.
        rozbicie->Wiersze()[static_cast<size_t>(i)].Netto = q.FieldByName("Netto")->GetAsExtended();
        rozbicie->Wiersze()[static_cast<size_t>(i)].Podatek = q.FieldByName("Podatek")->GetAsExtended();
    }
    if (rozbicie->GetIloscStawek() == 0) {
        WyczyscRozbicieZaplaty();
        return false;
    }
    // The rate is read while the old split is still held: if reading the document raises, the
    // object keeps its previous state.
    const long double kurs = Odczytany(FWykazy, ASklepId, ADokId)->GetKursy()->GetKurs(0);
    WyczyscRozbicieZaplaty();
    FRozbicie = std::move(rozbicie);
    FKursRozbicia = kurs;
    return true;
}

// Example: rows 100 + 23 and 100 + 8 have a gross of 231. To pay 50 they become 21.65 + 4.98 and
// 21.65 + 1.73, which is 50.01, so the last net drops to 21.64.
void TKLVFakturyZaliczkowe::ObliczRozbicieZaplaty(TDmKLVDokument* ADokument, long double ADoZaplaty) {
    TDmKLVRozbicieDok* wzor = ADokument->GetRozbicie();
    long double brutto = 0;
    for (int i = 0; i < wzor->GetIloscStawek(); ++i) brutto += wzor->GetNetto(i) + wzor->GetPodatek(i);
    auto rozbicie = std::make_unique<TDmKLVRozbicieDok>();
    long double suma = 0;
    for (int i = 0; i < wzor->GetIloscStawek(); ++i) {
        // A copy of the row, so the document's own breakdown keeps its amounts.
        TKLVWierszRozbicia w = wzor->Wiersze()[static_cast<size_t>(i)];
        // A gross of 0 gives a share of 0: every row comes out zero and the correction after the
        // loop is skipped, whatever ADoZaplaty is.
        const long double udzial = brutto != 0 ? ADoZaplaty / brutto : 0;
        w.Netto = TxfTools::Round(w.Netto * udzial, 2);
        w.Podatek = TxfTools::Round(w.Podatek * udzial, 2);
        // These four are not scaled, so they are zeroed instead of carrying the whole document's
        // amounts.
        w.NettoDet = w.PodatekDet = w.NettoMag = w.PodatekMag = 0;
        suma += w.Netto + w.Podatek;
        rozbicie->Wiersze().push_back(w);
    }
    if (!rozbicie->Wiersze().empty() && brutto != 0)
        rozbicie->Wiersze().back().Netto = TxfTools::Round(rozbicie->Wiersze().back().Netto + ADoZaplaty - suma, 2);
    WyczyscRozbicieZaplaty();
    FRozbicie = std::move(rozbicie);
    FKursRozbicia = ADokument->GetKursy()->GetKurs(0);
}

TDmKLVRozbicieDok* TKLVFakturyZaliczkowe::GetRozbicieDodDok(int AZnaczenie, bool AUtworz) {
    // Clearing sets the rate to 0; this test also keeps the divisions below away from it.
    if (AZnaczenie != RozbicieWWalucieDokumentu || FRozbicie == nullptr || FKursRozbicia <= 0) return nullptr;
    if (FRozbicieWWalucie == nullptr && AUtworz) {
        auto wWalucie = std::make_unique<TDmKLVRozbicieDok>();
        for (TKLVWierszRozbicia w : FRozbicie->Wiersze()) {
            // Net and tax are rounded separately with no correction of the rest: at rate 4.30, 100
            // + 23 gives 23.26 + 5.35 = 28.61, while 123 converts to 28.60.
            w.Netto = TxfTools::Round(w.Netto / FKursRozbicia, 2);
            w.Podatek = TxfTools::Round(w.Podatek / FKursRozbicia, 2);
            w.NettoDet = w.PodatekDet = w.NettoMag = w.PodatekMag = 0;
            wWalucie->Wiersze().push_back(w);
        }
        FRozbicieWWalucie = std::move(wWalucie);
    }
    // The object keeps ownership; the pointer is valid only until the split is cleared or
    // replaced.
    return FRozbicieWWalucie.get();
}

void TKLVFakturyZaliczkowe::UtworzRozbicieZaplatyDlaKopiiFakturyOryginalnej(int ASklepId, int ADokId) {
    if (OdczytajRozbicieZaplaty(ASklepId, ADokId, false)) return;
    auto oryginal = Odczytany(FWykazy, ASklepId, ADokId);
    ObliczRozbicieZaplaty(oryginal.get(), oryginal->GetDoZaplaty());
}
