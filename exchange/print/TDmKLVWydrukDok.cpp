/*
 * Routes a print request to an installed replacement or to the full printing, and manages the
 * lifetime of the module that prints one document. Most data is held twice: a plain pointer that
 * readers use, which may point at something borrowed, and an owning member or list that frees only
 * what the module made. The constructor sets the document first, since the lists hub and the type
 * are derived from it, and binds the band events last. The accessors then choose which document's
 * positions or currency view the resolvers read.
 */
#include "exchange/print/TDmKLVWydrukDok.h"

#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/TKLVOknaWydruku.h"
#include "exchange/print/TKLVPasmaWydruku.h"
#include "exchange/print/detail/TKLVPlanyPol_p.h"
#include "exchange/print/detail/TKLVWyrazeniaPamietane_p.h"

#include <utility>

#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKasa.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVPartieDokumentu.h"
#include "outside/business/TDmKLVUzytkownik.h"
#include "outside/business/TKLVDaneFakturyKorygowanej.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/TKLVKonfiguracjaKsef.h"
#include "outside/business/TKLVListyTekstowDok.h"
#include "outside/business/TKLVNominaly.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
#include "outside/business/TKLVWartoscWGrupieAkcyzowej.h"
#include "platform/Exception.h"

namespace {
// The function-local static is built on first use, so a printing can be installed even while other
// static objects are being initialised. The reference lets UstawDrukowanie swap the stored
// function in place.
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
    // An empty std::function tests false. An installed printing gets every argument, including the
    // two numbers, and has to fill ASciezka itself.
    if (Drukowanie()) {
        Drukowanie()(ADokument, ATryb, ANazwaPliku, AKatalog, AFlaga1, AFlaga2, ASeryjny, AWartosc1, AWartosc2,
                     ASciezka);
        return;
    }
    // The argument order differs between the two forms: AFlaga1 becomes the price-list flag in
    // second place, and the target AKatalog comes before the job name ANazwaPliku. AWartosc1 and
    // AWartosc2 are not passed on, and no events are given.
    ASciezka = Wydrukuj(ADokument, AFlaga1, ATryb, nullptr, nullptr, AKatalog, ANazwaPliku, AFlaga2, ASeryjny);
}

TDmKLVWydrukDok::TDrukowanie TDmKLVWydrukDok::UstawDrukowanie(TDrukowanie ADrukowanie) {
    // The former function is handed back, so a caller can restore it later by installing it again.
    return std::exchange(Drukowanie(), std::move(ADrukowanie));
}

TDmKLVWydrukDok::TDmKLVWydrukDok(TDmKLVDokument* ADokument, bool ACennik)
    : FDokument(ADokument),
      FCennik(ACennik),
      FCzasWydruku(Now()),
      FPasma(std::make_unique<TKLVPasmaWydruku>()),
      FDostawaPaliwa(std::make_unique<TKLVDostawaPaliwa>()),
      FStanZbiornika(std::make_unique<TKLVStanZbiornikaLubWeza>()) {
    FOkna = TKLVOknaWydruku::Programu();
    FPartie = std::make_unique<TDmKLVPartieDokumentu>();
    // GetWykazy reads FDokument, which the initialiser list has already set; without a document
    // the list is given a null hub.
    FWlasneZaliczki = std::make_unique<TKLVFakturyZaliczkowe>(GetWykazy());
    FFakturyZaliczkowe = FWlasneZaliczki.get();
    FTypDok = ADokument != nullptr ? ADokument->GetTypDok() : -1;
    // Until a type step takes a rate, the rate is the home currency's of
    // the document's day.
    if (ADokument != nullptr) FDataKursu = FDataDodKursu = ADokument->GetData();
    // For example, type 16 counts printed lines in either mode, while a module without a document
    // (type -1) does so only as a price list.
    FLpWgWierszyWydruku = ACennik || FTypDok == 14 || FTypDok == 16 || FTypDok == 17 || FTypDok == 88;
    WyczyscLuzneTeksty();
    FKSeFWlaczony = TKLVKonfiguracjaKsef::CzyObslugaKSeFWlaczona(GetWykazy());
    PodepnijZdarzenia();
}

TDmKLVWydrukDok::~TDmKLVWydrukDok() {
    // What the module owns goes in a fixed order: the batches and payment
    // forms, the records (cash desk, accounts and banks, warehouses, people,
    // issuer and company, then the customers), the lists, the documents it
    // read, and last the
    // decoders, the text lists, the denominations and the settlement. A
    // module whose preparation stopped midway frees just what it made.
    FPartie.reset();
    FFormyPlatnosci.reset();
    const TDmKLVElement* rekordy[] = {FKasa,         FKontoBankowe,    FBank,    FKontoBankoweNastepne,
                                      FBankNastepny, FMagazynDocelowy, FMagazyn, FUzytkownik,
                                      FKasjer,       FSklep,           FFirma};
    // ZwolnijRekord skips null and borrowed records. If two of these pointers name one record, the
    // first call frees it and the second finds no entry left.
    for (const TDmKLVElement* r : rekordy) ZwolnijRekord(r);
    FKasa = nullptr;
    FKontoBankowe = FKontoBankoweNastepne = nullptr;
    FBank = FBankNastepny = nullptr;
    FMagazyn = FMagazynDocelowy = nullptr;
    FUzytkownik = FKasjer = nullptr;
    FSklep = FFirma = nullptr;
    // The external customer is a cached customer or a record of its own.
    ZwolnijRekord(FExtKontrahent);
    FKontrahent = FPlatnik = FExtKontrahent = nullptr;
    FKontrahenci.clear();
    for (const TDmKLVElement* r : {FKontrahentKorygowany, FPlatnikKorygowany}) ZwolnijRekord(r);
    FKontrahentKorygowany = FPlatnikKorygowany = nullptr;
    FWlasneRekordy.clear();
    // The list holds raw pointers, so destroying the vector alone would free none of its entries.
    // The argument is null when no list was made.
    WyczyscListeWalut(FWlasnaListaWalut.get());
    FWlasnaListaWalut.reset();
    FListaWalut = nullptr;
    // The deferred fields and the loaded-band list point at fields and bands without owning them.
    // FPasma is not reset in this body, so it is destroyed only after these lists are emptied.
    UsunPolaOdroczone();
    FWczytanePasma.clear();
    FWlasneFakturyKorygowane.reset();
    FFakturyKorygowane = nullptr;
    FWlasneZaliczki.reset();
    FFakturyZaliczkowe = nullptr;
    FWlasnyDokumentZbiorczy.reset();
    FDokumentZbiorczy = nullptr;
    for (auto& d : FWlasnePowiazane) d.reset();
    FDokumentyPowiazane.fill(nullptr);
    FWlasnaFaktura.reset();
    FFaktura = nullptr;
    FDostawaPaliwa.reset();
    FStanZbiornika.reset();
    FListyTekstow.reset();
    FWlasneBony.reset();
    FWlasneKarty.reset();
    FSzczegoloweBony = FSzczegoloweKarty = nullptr;
    TKLVWartoscWGrupieAkcyzowej::WyczyscListeGrup(FWlasneGrupyAkcyzowe.get());
    FWlasneGrupyAkcyzowe.reset();
    FGrupyAkcyzowe = nullptr;
    FWlasneNominaly.reset();
    FNominaly = nullptr;
    FNominalyWaluty = nullptr;
    FRozliczenieFaktury.reset();
}

// Ownership is decided by address: a record not in FWlasneRekordy is left alone. The caller's
// pointer is not cleared, so the caller must null it.
void TDmKLVWydrukDok::ZwolnijRekord(const TDmKLVElement* ARekord) {
    if (ARekord == nullptr) return;
    for (auto it = FWlasneRekordy.begin(); it != FWlasneRekordy.end(); ++it) {
        if (it->get() != ARekord) continue;
        // Erasing destroys the record and invalidates the iterator, so the loop must end here.
        FWlasneRekordy.erase(it);
        return;
    }
}

TDmKLVWDWykazy* TDmKLVWydrukDok::GetWykazy() const { return FDokument != nullptr ? FDokument->GetWykazy() : nullptr; }

TDmKLVPozycjeDok* TDmKLVWydrukDok::GetPozycje() const {
    if (FDokumentPozycji != nullptr) return FDokumentPozycji->GetPozycje();
    if (FDokumentZbiorczy != nullptr) return FDokumentZbiorczy->GetPozycje();
    return FDokument != nullptr ? FDokument->GetPozycje() : nullptr;
}

// Follows the same precedence as GetPozycje, but never falls back to the home-currency positions,
// so callers must handle null.
TDmKLVPozycjeDok* TDmKLVWydrukDok::GetPozycjeWalutowe() const {
    TDmKLVDokument* d = FDokumentPozycji != nullptr    ? FDokumentPozycji
                        : FDokumentZbiorczy != nullptr ? FDokumentZbiorczy
                                                       : FDokument;
    TDmKLVDokument* widok = DokumentWidoku(d);
    return widok != nullptr ? widok->GetPozycje() : nullptr;
}

// Unlike the two methods above, this ignores FDokumentPozycji. While a settled document is being
// walked, the positions come from it but this document does not.
TDmKLVDokument* TDmKLVWydrukDok::GetDokumentWalutowy() const {
    TDmKLVDokument* d = FDokumentZbiorczy != nullptr ? FDokumentZbiorczy : FDokument;
    TDmKLVDokument* widok = DokumentWidoku(d);
    return widok != nullptr ? widok : d;
}

void TDmKLVWydrukDok::WyczyscLuzneTeksty() {
    FLuznyTekstPobrany.fill(false);
    FLuzneTeksty.fill(AnsiString());
}

// Each call overwrites the same record, so a pointer kept from an earlier position shows the later
// position's data. The module owns the record; callers must not delete it.
TKLVDostawaPaliwa* TDmKLVWydrukDok::GetDostawaPaliwa() {
    FDostawaPaliwa->Dekoduj(GetPozycje());
    return FDostawaPaliwa.get();
}

TKLVStanZbiornikaLubWeza* TDmKLVWydrukDok::GetStanZbiornikaLubWeza() {
    // GetPozycje follows FDokumentPozycji, so the decoded state belongs to whichever document is
    // current at the call; without any document a null is passed.
    FStanZbiornika->Dekoduj(GetPozycje());
    return FStanZbiornika.get();
}
