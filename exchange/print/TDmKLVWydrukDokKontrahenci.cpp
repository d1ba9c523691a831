// The parties and records a printout reads beside its document: the
// customer and the payer with whether their personal data may print, the
// customer data a correction document changes, the company, and the cash
// desk and bank account the document names.
#include <memory>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKasa.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TKLVHistoryczneDaneKontrahenta.h"
#include "platform/SysUtils.h"

namespace {

// The meanings of the document texts that keep a party's data for print:
// name, street, flat and house number, postcode, city, tax number.
struct TTekstyStrony {
    int Nazwa, Ulica, NrLokalu, NrDomu, Kod, Miasto, NIP;
};
constexpr TTekstyStrony TekstyKontrahenta{88, 89, 146, 145, 90, 91, 93};
constexpr TTekstyStrony TekstyPlatnika{157, 158, 166, 165, 159, 160, 162};
// Which parties' data a correction document changes: one or two items of
// 0 (the customer) or 1 (the payer), separated by ";".
constexpr int TekstKorygowanychStron = 140;

void PrzepiszDaneStrony(TDmKLVKontrahent& ADo, const TDmKLVDokument& AZ, const TTekstyStrony& ATeksty) {
    ADo.SetNazwa(AZ.GetTekst(ATeksty.Nazwa));
    ADo.SetUlica(AZ.GetTekst(ATeksty.Ulica));
    ADo.SetNrLokalu(AZ.GetTekst(ATeksty.NrLokalu));
    ADo.SetNrDomu(AZ.GetTekst(ATeksty.NrDomu));
    ADo.SetKod(AZ.GetTekst(ATeksty.Kod));
    ADo.SetMiasto(AZ.GetTekst(ATeksty.Miasto));
    ADo.SetNIP(AZ.GetTekst(ATeksty.NIP));
}

}  // namespace

bool TDmKLVWydrukDok::CzyPokazacDaneOsoby(const TDmKLVKontrahent& AKontrahent) const {
    if (AKontrahent.CzyOsobaZapomniana()) return false;
    return !AKontrahent.GetOsobaFizyczna() || FPrawo268;
}

void TDmKLVWydrukDok::WczytajKontrahentow() {
    FPokazKontrahenta = FPokazPlatnika = true;
    FPokazKontrahentaKorygowanego = FPokazPlatnikaKorygowanego = true;
    const int kontrId = FDokument->GetKontrId();
    if (kontrId >= 0) {
        FKontrahent = PodajKontrahenta(kontrId);
        if (FKontrahent != nullptr) FPokazKontrahenta = CzyPokazacDaneOsoby(*FKontrahent);
    }
    // The party a document is issued on behalf of; without one the issuer
    // stands in (WczytajDaneDokumentu).
    if (FDokument->GetExtKontrId() >= 0) FExtKontrahent = PodajKontrahenta(FDokument->GetExtKontrId());
    if (FDokument->GetPoprzedniDokId() >= 1) WczytajDaneKorygowanychStron();
    // A document without a payer prints its customer as the payer.
    const int platnikId = FDokument->GetPlatnikId();
    if (platnikId >= 1) FPlatnik = PodajKontrahenta(platnikId);
    else if (kontrId >= 1) FPlatnik = PodajKontrahenta(kontrId);
    if (FPlatnik != nullptr && (platnikId >= 1 || kontrId >= 1)) FPokazPlatnika = CzyPokazacDaneOsoby(*FPlatnik);
}

void TDmKLVWydrukDok::WczytajDaneKorygowanychStron() {
    auto poprzedni = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
    poprzedni->Odczytaj(FDokument->GetPoprzedniDokId());

    auto kontrahent = std::make_unique<TDmKLVKontrahent>(nullptr, GetWykazy());
    kontrahent->OtworzNowy();
    PrzepiszDaneStrony(*kontrahent, *poprzedni, TekstyKontrahenta);
    if (poprzedni->GetKontrId() >= 1)
        if (TDmKLVKontrahent* k = PodajKontrahenta(poprzedni->GetKontrId()))
            FPokazKontrahentaKorygowanego = CzyPokazacDaneOsoby(*k);

    FPoprzedniMaDanePlatnika = poprzedni->CzySaJakiesDaneKontrahentaDlaWydruku(true);
    FMaDanePlatnika = FDokument->CzySaJakiesDaneKontrahentaDlaWydruku(true);
    auto platnik = std::make_unique<TDmKLVKontrahent>(nullptr, GetWykazy());
    platnik->OtworzNowy();
    PrzepiszDaneStrony(*platnik, *poprzedni, FPoprzedniMaDanePlatnika ? TekstyPlatnika : TekstyKontrahenta);
    if (poprzedni->GetPlatnikId() >= 1)
        if (TDmKLVKontrahent* k = PodajKontrahenta(poprzedni->GetPlatnikId()))
            FPokazPlatnikaKorygowanego = CzyPokazacDaneOsoby(*k);

    FKontrahentKorygowany = kontrahent.get();
    FPlatnikKorygowany = platnik.get();
    FWlasneRekordy.push_back(std::move(kontrahent));
    FWlasneRekordy.push_back(std::move(platnik));

    const AnsiString strony = Trim(FDokument->GetTekst(TekstKorygowanychStron));
    if (strony.empty()) return;
    const size_t srednik = strony.find(';');
    auto korekta = [this](int AStrona) {
        if (AStrona == 0) FKorektaDanychOdbiorcy = true;
        if (AStrona == 1) FKorektaDanychPlatnika = true;
    };
    korekta(StrToIntDef(Trim(strony.substr(0, srednik)), 0));
    if (srednik != AnsiString::npos) {
        const size_t dalej = strony.find(';', srednik + 1);
        korekta(
            StrToIntDef(Trim(strony.substr(srednik + 1, dalej == AnsiString::npos ? dalej : dalej - srednik - 1)), -1));
    }
}

void TDmKLVWydrukDok::WczytajFirme() {
    auto firma = std::make_unique<TDmKLVKontrahent>(nullptr, GetWykazy());
    firma->OtworzNowy();
    // The company as it was on the document's day.
    const TDateTime dzien = TKLVHistoryczneDaneKontrahenta::UstalDateDoSzukaniaDanychHistorycznychKontrahenta(
        FDokument->GetTypDok(), FDokument->GetData(), FDokument->GetDataDod());
    firma->UstawJakDlaSklepu(-1, static_cast<int>(dzien), -1);
    FFirma = firma.get();
    FWlasneRekordy.push_back(std::move(firma));
}

void TDmKLVWydrukDok::WczytajKaseIKonto() {
    const bool kopia = FDokument->GetKopiaZeSklepu();
    const int sklep = FDokument->GetSklepIdKopii();
    // A shop's copy names the shop's records by the shop's own ids.
    auto czytaj = [&](auto ARekord, int AId) {
        if (kopia) ARekord->OdczytajKopieZeSklepu(sklep, AId, false);
        else ARekord->Odczytaj(AId);
        auto* wynik = ARekord.get();
        FWlasneRekordy.push_back(std::move(ARekord));
        return wynik;
    };
    const int kasaId = kopia ? FDokument->GetSklepKasaId() : FDokument->GetKasaId();
    if (kasaId >= 0) FKasa = czytaj(std::make_unique<TDmKLVKasa>(nullptr, GetWykazy()), kasaId);
    // An account the shop never sent prints as none, unlike the other
    // records: no account and no bank.
    const int kontoId = kopia ? FDokument->GetSklepKBId() : FDokument->GetKBId();
    if (kontoId < 0) return;
    if (kopia && !TDmKLVKontoBankowe::CzySklepKontoBankoweIstnieje(GetWykazy(), sklep, kontoId)) return;
    FKontoBankowe = czytaj(std::make_unique<TDmKLVKontoBankowe>(nullptr, GetWykazy()), kontoId);
    const int bankId = kopia ? FKontoBankowe->GetSklepBankId() : FKontoBankowe->GetBankId();
    if (bankId >= 0) FBank = czytaj(std::make_unique<TDmKLVBank>(nullptr, GetWykazy()), bankId);
}
