#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/TKLVPasmaWydruku.h"

#include <utility>

#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVPartieDokumentu.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/TKLVListyTekstowDok.h"
#include "outside/business/TKLVNominaly.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
#include "platform/Exception.h"

namespace {
TDmKLVWydrukDok::TDrukowanie& Drukowanie() {
    static TDmKLVWydrukDok::TDrukowanie drukowanie;
    return drukowanie;
}

// The document inside ADokument's currency view when that view exists.
TDmKLVDokument* DokumentWidoku(TDmKLVDokument* ADokument) {
    if (ADokument == nullptr || !ADokument->CzyZainicjowanoDokumentWalutowy()) return nullptr;
    return ADokument->GetDokumentWalutowy()->Dokument;
}
}  // namespace

void TDmKLVWydrukDok::Wydrukuj(TDmKLVDokument* ADokument, int ATryb, const AnsiString& ANazwaPliku,
                               const AnsiString& AKatalog, bool AFlaga1, bool AFlaga2, TKLVWydrukSeryjny* ASeryjny,
                               int AWartosc1, int AWartosc2, AnsiString& ASciezka) {
    if (Drukowanie()) {
        Drukowanie()(ADokument, ATryb, ANazwaPliku, AKatalog, AFlaga1, AFlaga2, ASeryjny, AWartosc1, AWartosc2,
                     ASciezka);
        return;
    }
    ASciezka = Wydrukuj(ADokument, AFlaga1, ATryb, nullptr, nullptr, AKatalog, ANazwaPliku, AFlaga2, ASeryjny);
}

TDmKLVWydrukDok::TDrukowanie TDmKLVWydrukDok::UstawDrukowanie(TDrukowanie ADrukowanie) {
    return std::exchange(Drukowanie(), std::move(ADrukowanie));
}

TDmKLVWydrukDok::TDmKLVWydrukDok(TDmKLVDokument* ADokument, bool ACennik)
    : FDokument(ADokument),
      FCennik(ACennik),
      FCzasWydruku(Now()),
      FPasma(std::make_unique<TKLVPasmaWydruku>()),
      FDostawaPaliwa(std::make_unique<TKLVDostawaPaliwa>()),
      FStanZbiornika(std::make_unique<TKLVStanZbiornikaLubWeza>()) {
    FPartie = std::make_unique<TDmKLVPartieDokumentu>();
    FTypDok = ADokument != nullptr ? ADokument->GetTypDok() : -1;
    FLpWgWierszyWydruku = ACennik || FTypDok == 14 || FTypDok == 16 || FTypDok == 17 || FTypDok == 88;
    WyczyscLuzneTeksty();
    PodepnijZdarzenia();
}

TDmKLVWydrukDok::~TDmKLVWydrukDok() { WyczyscListeWalut(FWlasnaListaWalut.get()); }

TDmKLVWDWykazy* TDmKLVWydrukDok::GetWykazy() const { return FDokument != nullptr ? FDokument->GetWykazy() : nullptr; }

TDmKLVPozycjeDok* TDmKLVWydrukDok::GetPozycje() const {
    if (FDokumentPozycji != nullptr) return FDokumentPozycji->GetPozycje();
    if (FDokumentZbiorczy != nullptr) return FDokumentZbiorczy->GetPozycje();
    return FDokument != nullptr ? FDokument->GetPozycje() : nullptr;
}

TDmKLVPozycjeDok* TDmKLVWydrukDok::GetPozycjeWalutowe() const {
    TDmKLVDokument* d = FDokumentPozycji != nullptr    ? FDokumentPozycji
                        : FDokumentZbiorczy != nullptr ? FDokumentZbiorczy
                                                       : FDokument;
    TDmKLVDokument* widok = DokumentWidoku(d);
    return widok != nullptr ? widok->GetPozycje() : nullptr;
}

TDmKLVDokument* TDmKLVWydrukDok::GetDokumentWalutowy() const {
    TDmKLVDokument* d = FDokumentZbiorczy != nullptr ? FDokumentZbiorczy : FDokument;
    TDmKLVDokument* widok = DokumentWidoku(d);
    return widok != nullptr ? widok : d;
}

void TDmKLVWydrukDok::WyczyscLuzneTeksty() {
    FLuznyTekstPobrany.fill(false);
    FLuzneTeksty.fill(AnsiString());
}

TKLVDostawaPaliwa* TDmKLVWydrukDok::GetDostawaPaliwa() {
    FDostawaPaliwa->Dekoduj(GetPozycje());
    return FDostawaPaliwa.get();
}

TKLVStanZbiornikaLubWeza* TDmKLVWydrukDok::GetStanZbiornikaLubWeza() {
    FStanZbiornika->Dekoduj(GetPozycje());
    return FStanZbiornika.get();
}
