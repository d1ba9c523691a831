// The readers of the shop data and of the six plain dictionaries: units of
// measure, VAT rates, payment forms, currencies, warehouses and users.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/export/detail/CzytnikSlownika_p.h"
#include "exchange/format/XmlEksport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaJednostek.h"
#include "outside/business/TDmKLVListaMagazynow.h"
#include "outside/business/TDmKLVListaUzytkownikow.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/SysUtils.h"

using czytnik::PrzekazZmiany;
using czytnik::ZRaportem;

namespace {

// A forward-only query on the retail database, open on its first row.
std::unique_ptr<TKMQuery> OtworzZapytanie(TDmKLVWDWykazy* Wykazy, const AnsiString& SQL) {
    auto Q = std::make_unique<TKMQuery>(nullptr);
    Wykazy->BazaDanych->PowiazQuery(Q.get());
    Q->GetSQL()->SetText(SQL);
    Q->SetForwardOnly(true);
    Q->Open();
    Q->First();
    return Q;
}

}  // namespace

void SklIntEksporter::EksportujDaneSklepu() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu danych sklepu ", "UWAGA: Błąd podczas eksportu danych sklepu", [&] {
        if (TDmKLVWDWykazy::SprawdzWBazieCzyZmienionoKonfiguracje(FWykazy->BazaDanych,
                                                                  FKonfig->CzasWczytaniaKonfiguracji)) {
            FKonfig->CzasWczytaniaKonfiguracji = Now();
            FWykazy->WczytajKonfiguracje();
        }
        auto P = [this](int Nr) { return FWykazy->Parametr(Nr, true)->GetAsString(); };
        DaneSklepu& D = BiezaceDaneSklepu;
        D.nazwa1 = P(474) + " " + P(475);
        D.ulica = P(476);
        if (!P(482).empty()) {
            D.ulica.append(" ").append(P(482));
            if (!P(483).empty()) D.ulica.append("/").append(P(483));
        }
        D.nazwa_ulicy = P(476);
        D.nr_domu = P(482);
        D.nr_lokalu = P(483);
        D.kod_pocztowy = P(477);
        D.miasto = P(478);
        D.poczta = P(495);
        D.wojewodztwo = P(492);
        D.powiat = P(493);
        D.gmina = P(494);
        D.kod_kraju = P(498);
        D.nazwa_kraju.clear();
        if (const int KrajId = FWykazy->Parametr(497, true)->GetAsInteger(); KrajId >= 0) {
            // A country that cannot be read leaves the name empty; the shop
            // data still goes.
            TDmKLVKraj Kraj(nullptr, FWykazy);
            try {
                Kraj.Odczytaj(KrajId);
                D.nazwa_kraju = Kraj.GetNazwa();
            } catch (const Exception&) {
                Komunikat(Ansi("Nie udało się odcztać kraju o KrajId: ") + IntToStr(KrajId), plInfo);
            }
        }
        D.email = P(479);
        D.telefon = P(480);
        D.fax = P(481);
        D.bank1 = P(484);
        D.konto1 = P(485);
        D.nip = P(486);
        if (const int NrSklepu = FWykazy->Parametr(487, true)->GetAsInteger(); NrSklepu >= 0) D.nr_sklepu = NrSklepu;
        D.nr_seryjny = FKonfig->NumerSeryjny();

        if (CzyZmienioneDaneSklepu(BiezaceDaneSklepu, WyslaneDaneSklepu)) {
            Komunikat("Generowanie danych sklepu", plInfo);
            Formater->DodajDaneSklepu(BiezaceDaneSklepu);
        }
    });
}

void SklIntEksporter::EksportujJednostki() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu jednostek miary ", "UWAGA: Błąd podczas eksportu jednostek miary",
              [&] {
                  Biezace.Jednostki.Zwolnij();
                  TDmKLVListaJednostek Lista(nullptr, FWykazy, false);
                  Lista.WczytajZBazy();
                  for (int i = 0; i < Lista.GetIlosc(); ++i) {
                      Lista.SetPozycja(i);
                      Biezace.Jednostki.Dodaj(
                          Lista.GetId(),
                          std::make_unique<DaneJednostki>(Lista.GetId(), false, Lista.GetNazwa(), Lista.GetPrecyzja()));
                  }
                  PrzekazZmiany(*this, Biezace.Jednostki, Wyslane.Jednostki, " jednostek",
                                [&](const auto& Rekordy) { Formater->DodajJednostki(Rekordy); });
              });
}

void SklIntEksporter::EksportujStawkiVat() {
    Biezace.Stawki.Zwolnij();
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu stawek VAT ", "UWAGA: Błąd podczas eksportu stawek VAT", [&] {
        auto Q = OtworzZapytanie(FWykazy, "select Stawka from Vat");
        for (; !Q->GetEof(); Q->Next()) {
            const int Stawka = Q->FieldByName("Stawka")->GetAsInteger();
            const bool Zwolniona = Stawka == -1;
            Biezace.Stawki.Dodaj(
                Stawka, std::make_unique<DaneStawki>(Stawka, false, NazwaStawkiVat(static_cast<int16_t>(Stawka), true),
                                                     Zwolniona ? 0.0 : Stawka / 100.0, Zwolniona));
        }
        Q->Close();
    });
    // The VAT reader logs no count.
    PrzekazZmiany(*this, Biezace.Stawki, Wyslane.Stawki, nullptr,
                  [&](const auto& Rekordy) { Formater->DodajStawkiVat(Rekordy); });
}

void SklIntEksporter::EksportujFormyPlatnosci() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu form płatności ", "UWAGA: Błąd podczas eksportu form płatności",
              [&] {
                  Biezace.Platnosci.Zwolnij();
                  TKLVFormyPlatnosci Formy(FWykazy);
                  Formy.OdczytajZBazy();
                  // A form's id is its position: the shop knows the forms by
                  // their order.
                  for (int i = 0; i < Formy.GetIlosc(); ++i)
                      Biezace.Platnosci.Dodaj(
                          i, std::make_unique<DanePlatnosci>(i, false, Formy.GetNazwy(i), Formy.GetSkroty(i), true));
                  PrzekazZmiany(*this, Biezace.Platnosci, Wyslane.Platnosci, " form płatności",
                                [&](const auto& Rekordy) { Formater->DodajFormyPlatnosci(Rekordy); });
              });
}

void SklIntEksporter::EksportujWaluty() {
    Biezace.Waluty.Zwolnij();
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu walut", "UWAGA: Błąd podczas eksportu walut", [&] {
        auto Q =
            OtworzZapytanie(FWykazy, "select WalId, Kod, Nazwa, Kurs from Waluta where Aktywny <> 0 order by WalId");
        for (; !Q->GetEof(); Q->Next()) {
            const int Id = Q->FieldByName("WalId")->GetAsInteger();
            Biezace.Waluty.Dodaj(Id, std::make_unique<DaneWaluty>(Id, false, Q->FieldByName("Nazwa")->GetAsString(),
                                                                  Q->FieldByName("Kod")->GetAsString(),
                                                                  Q->FieldByName("Kurs")->GetAsFloat()));
        }
        Q->Close();
    });
    PrzekazZmiany(*this, Biezace.Waluty, Wyslane.Waluty, " walut",
                  [&](const auto& Rekordy) { Formater->DodajWaluty(Rekordy); });
}

void SklIntEksporter::EksportujMagazyny() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu magazynow", "UWAGA: Błąd podczas eksportu magazynow", [&] {
        Biezace.Magazyny.Zwolnij();
        TDmKLVListaMagazynow Lista(nullptr, FWykazy, false);
        Lista.WczytajZBazy();
        for (int i = 0; i < Lista.GetIlosc(); ++i) {
            Lista.SetPozycja(i);
            Biezace.Magazyny.Dodaj(Lista.GetId(), std::make_unique<DaneMagazyn>(Lista.GetId(), false, Lista.GetOpis()));
        }
        PrzekazZmiany(*this, Biezace.Magazyny, Wyslane.Magazyny, " magazynów",
                      [&](const auto& Rekordy) { Formater->DodajMagazyny(Rekordy); });
    });
}

void SklIntEksporter::EksportujUzytkownikow() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu użytkowników", "UWAGA: Błąd podczas eksportu użytkowników", [&] {
        Biezace.Uzytkownicy.Zwolnij();
        TDmKLVListaUzytkownikow Lista(nullptr, FWykazy, false);
        Lista.WczytajZBazy();
        for (int i = 0; i < Lista.GetIlosc(); ++i) {
            Lista.SetPozycja(i);
            auto* U = static_cast<TDmKLVUzytkownik*>(Lista.GetElement());
            Biezace.Uzytkownicy.Dodaj(U->GetId(),
                                      std::make_unique<DaneUzytkownika>(U->GetId(), false, U->GetIdentyfikator(),
                                                                        U->GetNazwisko(), IntToStr(U->GetNrKasjera())));
        }
        PrzekazZmiany(*this, Biezace.Uzytkownicy, Wyslane.Uzytkownicy, " użytkowników",
                      [&](const auto& Rekordy) { Formater->DodajUzytkownikow(Rekordy); });
    });
}
