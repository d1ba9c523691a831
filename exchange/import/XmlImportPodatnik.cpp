// The tax number, the three taxpayer statuses and the bank account of a
// customer written from an order: the number verified online when the
// retail configuration asks for it, the statuses taken from the order when
// its check is newer than the stored one, the national VAT register asked
// for a new customer whose status the order left open, and the account
// stored when it is valid and, for an active VAT taxpayer, verified.
#include <cmath>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/TSkIntKrajeUE.h"
#include "exchange/import/XmlImport.h"
#include "exchange/net/TDmKLVImportDanychKontrahenta.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

constexpr int KLV_OPIS_DATA_VAT = 133;
constexpr int KLV_OPIS_DATA_UE = 134;
constexpr int KLV_OPIS_DATA_NON_UE = 135;
constexpr int KLV_OPIS_DATA_WYKRESLENIA = 144;

int Dni(TDateTime Data) { return static_cast<int>(std::floor(Data)); }

// The date of a description; an empty description is no date (0), an
// unreadable one raises.
TDateTime DataOpisu(const TDmKLVKontrahent* K, int Znaczenie) {
    const AnsiString tekst = Trim(K->GetOpisy(Znaczenie));
    return tekst.empty() ? 0 : TDmKLVKontrahent::DekodujDateUrodzeniaZKontrOpis(tekst);
}

// The same where an unreadable description counts as no date.
TDateTime DataOpisuLubZero(const TDmKLVKontrahent* K, int Znaczenie) {
    try {
        return DataOpisu(K, Znaczenie);
    } catch (const Exception&) {
        return 0;
    }
}

}  // namespace

// A NIP the register rejects is not stored, when the configuration asks
// for the check.
void XmlImport::SprawdzNipKontrahenta(TDmKLVKontrahent* K) {
    if (!K->GetNIP().empty() && Wykazy->Parametr(48, true)->GetAsInteger() == 2) {
        bool werdykt = false;
        AnsiString komunikat;
        if (!TDmKLVImportDanychKontrahenta::SprawdzNIP(K->GetNIP(), werdykt, komunikat) && werdykt) {
            Loguj(Ansi("Nr NIP: ") + K->GetNIP() + Ansi(" niepoprawny. Nie wpisuję nr NIP dla tego kontrahenta: ") +
                      K->GetNazwa() + ". " + komunikat,
                  plInfo);
            K->SetNIP(AnsiString());
        }
    }
}

void XmlImport::UstawStatusyPodatnika(TDmKLVKontrahent* K, const TDanePodatkoweKontrahenta& Dane) {
    TKLVBazaDanych* baza = Wykazy->BazaDanych;
    // A status of the order counts when the order checked it later than the
    // stored check, or, sent without a check date, when it differs from the
    // stored status.
    auto zamowienieWygrywa = [&](int Znaczenie, TDateTime DataZamowienia, bool Rozne) -> bool {
        const TDateTime zapisana = DataOpisuLubZero(K, Znaczenie);
        if (DataZamowienia == 0) {
            if (!Rozne) return false;
            K->SetOpisy(Znaczenie, TDmKLVKontrahent::ZakodujDateUrodzeniaDoKontrOpis(baza->PobierzCzasSerwera()));
            return true;
        }
        if (Dni(DataZamowienia) > 0 && Dni(zapisana) < Dni(DataZamowienia)) {
            K->SetOpisy(Znaczenie, TDmKLVKontrahent::ZakodujDateUrodzeniaDoKontrOpis(DataZamowienia));
            return true;
        }
        return false;
    };
    const bool vatPodany = Dane.StatusVat >= 0 && Dane.StatusVat <= 3;
    if (vatPodany && MoznaZmienicPole(K, 54) &&
        zamowienieWygrywa(KLV_OPIS_DATA_VAT, Dane.DataVat, K->GetCzynnyPodatnikVat() != Dane.StatusVat))
        K->SetCzynnyPodatnikVat(Dane.StatusVat);
    if ((Dane.StatusUE == 0 || Dane.StatusUE == 1) && MoznaZmienicPole(K, 55) &&
        zamowienieWygrywa(KLV_OPIS_DATA_UE, Dane.DataUE, K->GetCzynnyPodatnikUE() != (Dane.StatusUE == 1)))
        K->SetCzynnyPodatnikUE(Dane.StatusUE == 1);
    if ((Dane.StatusNonUE == 0 || Dane.StatusNonUE == 1) && MoznaZmienicPole(K, 56) &&
        zamowienieWygrywa(KLV_OPIS_DATA_NON_UE, Dane.DataNonUE, K->GetCzynnyPodatnikNonUE() != (Dane.StatusNonUE == 1)))
        K->SetCzynnyPodatnikNonUE(Dane.StatusNonUE == 1);
}

void XmlImport::UstawStatusyNowegoPodatnika(TDmKLVKontrahent* K, const TDanePodatkoweKontrahenta& Dane) {
    TKLVBazaDanych* baza = Wykazy->BazaDanych;
    const AnsiString nip = K->GetNIP();
    TSkIntKrajeUE* kraje = Konfig->KrajeUE();
    const UnicodeString kod = AnsiToUnicode(Dane.KodKraju);
    const bool polska = kraje->CzyPolska(Dane.NazwaKraju, kod);
    const bool nipPL = TSkIntKrajeUE::SprawdzNipPL(nip);
    const bool ue = kraje->CzyKrajUE(Dane.NazwaKraju, kod);
    const TDateTime dataVat = DataOpisu(K, KLV_OPIS_DATA_VAT);
    const TDateTime dataUE = DataOpisu(K, KLV_OPIS_DATA_UE);
    const TDateTime dataNonUE = DataOpisu(K, KLV_OPIS_DATA_NON_UE);
    if (nipPL || polska) {
        Loguj(Ansi("Wykonuję sprawdzenie statusu czynnego podatnika VAT dla kontrahenta o NIP-ie: ") + nip, plInfo);
        AnsiString komunikatStatusu, blad;
        int status = 0;
        TDateTime wykreslenie = 0;
        if (!TDmKLVImportDanychKontrahenta::SprawdzStatusVAT(nip, komunikatStatusu, status, blad, wykreslenie)) {
            if (!blad.empty()) Loguj(blad, plInfo);
            if (MoznaZmienicPole(K, 54)) K->SetCzynnyPodatnikVat(0);
        } else if (MoznaZmienicPole(K, 54)) {
            Loguj(Ansi("Dla kontrahenta o nr NIP: ") + nip + Ansi(" odczytano status czynnego podatnika VAT: ") +
                      IntToStr(status),
                  plInfo);
            K->SetCzynnyPodatnikVat(status);
            K->SetOpisy(KLV_OPIS_DATA_VAT,
                        TDmKLVKontrahent::ZakodujDateUrodzeniaDoKontrOpis(baza->PobierzCzasSerwera()));
            if (Dni(wykreslenie) > 0)
                K->SetOpisy(KLV_OPIS_DATA_WYKRESLENIA, TDmKLVKontrahent::ZakodujDateUrodzeniaDoKontrOpis(wykreslenie));
        }
    } else if (MoznaZmienicPole(K, 54) && Dni(dataVat) <= 0) {
        K->SetCzynnyPodatnikVat(0);
    }
    if (MoznaZmienicPole(K, 55)) K->SetCzynnyPodatnikUE(Dni(dataUE) <= 0 && ue);
    if (MoznaZmienicPole(K, 56)) K->SetCzynnyPodatnikNonUE(Dni(dataNonUE) <= 0 && !ue && !polska);
}

void XmlImport::DodajKontoBankowe(TDmKLVKontrahent* K, int KontrId, const TDanePodatkoweKontrahenta& Dane) {
    const AnsiString& konto = Dane.Konto;
    if (konto.empty()) return;
    if (!TDmKLVKontrahent::SprawdzNrKontaBankowego(konto)) {
        Loguj(Ansi("Numer konta bankowego: ") + konto +
                  Ansi(" jest nieprawidłowy i nie będzie zapisany z kontrahentem: ") + K->GetNazwa() + ".",
              plInfo);
        return;
    }
    if (K->GetCzynnyPodatnikVat() != 0 && !Dane.KontoZweryfikowane) {
        Loguj(
            Ansi("Konto: ") + konto + Ansi(" dla czynnego podatnika VAT nie jest zweryfikowane i nie będzie zapisane."),
            plInfo);
        return;
    }
    TDmKLVListaKontBankowychKontr* konta = K->GetKontaBankKontr();
    if (konta->ZnajdzKontoBankowePoNumerze(konto) != 0) return;
    const AnsiString nrRozliczeniowy = TxTools(TxTools(konto).DelAnyOtherChar("0123456789")).ExtractFrom(2, 8);
    const int bankId = TDmKLVListaBankow::WyszukajBankWgNrRozliczeniaBanku(Wykazy, nrRozliczeniowy);
    auto nowe = std::make_unique<TDmKLVKontoBankoweKontr>(nullptr, Wykazy);
    nowe->OtworzNowy();
    nowe->SetNumer(konto);
    nowe->SetKontrId(KontrId);
    nowe->SetBankId(bankId);
    nowe->SetWykazVat(Dane.KontoZweryfikowane);
    if (konta->GetIlosc() == 0) {
        nowe->SetDomyslne(true);
        K->SetKonto(konto);
        if (bankId > 0) {
            TDmKLVBank bank(nullptr, Wykazy);
            bank.Odczytaj(bankId);
            K->SetBank(bank.GetNazwa() + " " + bank.GetAdres());
        }
    } else {
        nowe->SetDomyslne(false);
    }
    konta->DodajElement(nowe.release());
}

void XmlImport::UstawPodatnikaIKonto(TDmKLVKontrahent* K, int KontrId, const TDanePodatkoweKontrahenta& Dane) {
    SprawdzNipKontrahenta(K);
    if (K->GetNIP().empty()) {
        // The statuses start unknown.
        if (MoznaZmienicPole(K, 54)) K->SetCzynnyPodatnikVat(0);
        if (MoznaZmienicPole(K, 55)) K->SetCzynnyPodatnikUE(false);
        if (MoznaZmienicPole(K, 56)) K->SetCzynnyPodatnikNonUE(false);
    } else {
        UstawStatusyPodatnika(K, Dane);
        // A new customer without a VAT status takes the one the register or
        // its country gives.
        const bool vatPodany = Dane.StatusVat >= 0 && Dane.StatusVat <= 3;
        if (KontrId < 0 && !vatPodany) UstawStatusyNowegoPodatnika(K, Dane);
    }
    DodajKontoBankowe(K, KontrId, Dane);
}
