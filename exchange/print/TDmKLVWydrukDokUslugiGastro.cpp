// A restaurant prints the services it sells instead of the dishes and
// drinks it served: the positions of a service's VAT rate become one
// position of the service, in the document and in the document its
// correction leads to.
#include <memory>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TKLVUslugiGastro.h"

namespace {

constexpr int TypTowaruUsluga = 2;

double Netto(const TDmKLVPozycjeDok& APozycje) {
    double netto = 0, podatek = 0;
    APozycje.NettoIPodatek(0, netto, podatek);
    return netto;
}

// A new last position of the service's goods, current.
void DodajUsluge(TDmKLVPozycjeDok& APozycje, int ATowId, int AStawka) {
    APozycje.Dodaj(ATowId);
    APozycje.SetIndeks(APozycje.GetIloscPozycji() - 1);
    APozycje.SetStawka(AStawka);
    APozycje.SetTypTowaru(TypTowaruUsluga);
    APozycje.SetSledzeniePartii(0);
}

// The service (the last position) takes position AQ's net value on top of
// what it holds (AZebrane), and position AQ goes.
void PrzeniesNaUsluge(TDmKLVPozycjeDok& APozycje, double ANetto, double AZebrane, int AQ) {
    const double razem = static_cast<double>(TxfTools::Round(ANetto + AZebrane, 4));
    const double ilosc = razem < 0.0001 && razem > -0.0001 ? 0 : 1;
    APozycje.UstawJakFakturePrzezWartosc(razem, razem, ilosc, 0, 0);
    APozycje.SetIndeks(AQ);
    APozycje.UsunBiezaca();
}

// The service at the last position valued at its rate's net in the VAT
// breakdown, which the document's own figures make exact.
void WycenWgRozbicia(TDmKLVDokument& ADokument, int AStawka) {
    TDmKLVPozycjeDok& pozycje = *ADokument.GetPozycje();
    pozycje.SetIndeks(pozycje.GetIloscPozycji() - 1);
    TDmKLVRozbicieDok* rozbicie = ADokument.GetRozbicie();
    const int wiersz = rozbicie->IndeksStawki(AStawka);
    if (wiersz < 0) return;
    const double netto = static_cast<double>(rozbicie->GetNetto(wiersz));
    pozycje.UstawJakFakturePrzezWartosc(static_cast<double>(TxfTools::Round(netto, 4)), netto,
                                        pozycje.GetIloscEfektywna(), 0, 0);
}

}  // namespace

void TDmKLVWydrukDok::ZastapPozycjeUslugamiGastro() {
    if (FDokument == nullptr || FDokument->TrybUslugGastro == 0) return;
    const auto uslugi = std::make_unique<TKLVUslugiGastro>(GetWykazy(), FDokument->TrybUslugGastro == 2 ? 1 : 0);
    uslugi->WczytajUslugiGastro(true);
    TDmKLVPozycjeDok& pozycje = *FDokument->GetPozycje();
    TDmKLVPozycjeDok* powiazane = FDokumentPowiazany != nullptr ? FDokumentPowiazany->GetPozycje() : nullptr;
    // Once a position's rate differs between the two documents, their
    // breakdowns no longer describe the same services.
    bool stawkiZgodne = true;
    for (int s = 0; s < uslugi->GetIloscUslug(); ++s) {
        const int stawka = uslugi->GetStawka(s);
        bool pierwsza = true;
        for (int q = pozycje.GetIloscPozycji() - 1; q >= 0; --q) {
            pozycje.SetIndeks(q);
            if (powiazane != nullptr) {
                powiazane->SetIndeks(q);
                if (powiazane->GetStawka() != pozycje.GetStawka()) {
                    stawkiZgodne = false;
                    continue;
                }
            }
            if (pozycje.GetStawka() != stawka) continue;
            const double netto = Netto(pozycje);
            const double netto2 = powiazane != nullptr ? Netto(*powiazane) : 0;
            double zebrane = 0, zebrane2 = 0;
            if (pierwsza) {
                DodajUsluge(pozycje, uslugi->GetTowId(s), stawka);
                if (powiazane != nullptr) DodajUsluge(*powiazane, uslugi->GetTowId(s), stawka);
                pierwsza = false;
            } else {
                pozycje.SetIndeks(pozycje.GetIloscPozycji() - 1);
                zebrane = Netto(pozycje);
                if (powiazane != nullptr) {
                    powiazane->SetIndeks(powiazane->GetIloscPozycji() - 1);
                    zebrane2 = Netto(*powiazane);
                }
            }
            PrzeniesNaUsluge(pozycje, netto, zebrane, q);
            if (powiazane != nullptr) {
                powiazane->SetIndeks(powiazane->GetIloscPozycji() - 1);
                PrzeniesNaUsluge(*powiazane, netto2, zebrane2, q);
            }
        }
        if (!stawkiZgodne || pierwsza) continue;
        WycenWgRozbicia(*FDokument, stawka);
        if (FDokumentPowiazany != nullptr) WycenWgRozbicia(*FDokumentPowiazany, stawka);
    }
}
