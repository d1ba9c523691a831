// Writing one order: the decision between create, delete and refuse, the
// fixed order of the steps, the closed period, the payments, the one
// transaction in which the order and its recipes are saved, and the EDI
// export. What raises inside one order because of the order refuses that
// order (after its transaction was rolled back) and the run goes on; a fault
// of the database goes on to the file reader, which leaves the file for the
// next run.
#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVEDI.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVRodzajBleduBazy.h"

using namespace klv_import;

namespace {

AnsiString Data4Y(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }

constexpr int KLV_ZNTX_DOTYCZY_DOKUMENTU = 28;

}  // namespace

bool XmlImport::Odrzuc(TQXmlNode& Zamowienie, const AnsiString& Przyczyna, int Poziom) {
    // The reason quotes the shop's values: the log gets them escaped, the
    // reject file as they came.
    if (Poziom >= 0) Loguj(NazwaDoLogu(Przyczyna), Poziom);
    Zamowienie.addNode(TQXmlNode("przyczyna_bledu", Przyczyna));
    return false;
}

bool XmlImport::OdrzucJakoIstniejacy(TQXmlNode& Zamowienie, int ExDokId) {
    return Odrzuc(Zamowienie, Ansi("UWAGA: Dokument o exDokId: ") + IntToStr(ExDokId) +
                                  Ansi(" istnieje już w bazie. Nie można edytować dokumentów już zapisanych. "
                                       "Dokument zostaje odrzucony."));
}

bool XmlImport::ImportujDokument(TQXmlNode& Zamowienie) {
    DaneImportuZamowienia dane;
    // Made only for an order that fails.
    const auto przyczyna = [] { return Ansi("Problem przy imporcie dokumentu"); };
    // A shop and an earlier copy found for an earlier order are looked up
    // again.
    FSklepZamowienia = TSklepZamowienia();
    FWczesniejszaKopia = TWczesniejszaKopia();
    FKoniecOkresu = TKoniecOkresu();
    const TQXmlNode* dokId = Zamowienie.getNodePtr("dok_id");
    FExDokIdZamowienia = dokId ? Calkowita(dokId->getValue()) : -1;
    try {
        if (OdrzucBledneBajty(Zamowienie)) return false;
        if (!SprawdzNaglowek(Zamowienie)) return false;
        return ZapiszDokument(Zamowienie, dane);
    } catch (const Exception& e) {
        LogujWyjatek(&e, przyczyna() + " ");
        if (CzyAwariaPolaczenia(e, Wykazy->BazaDanych->GetSilnik())) throw;
        return ObsluzWyjatek(Zamowienie, e, dane.ExDokId);
    } catch (const std::exception& e) {
        // Not of the platform's family (the standard library's own, such
        // as an allocation that failed): refused the same way.
        LogujWyjatek(nullptr, przyczyna());
        return Odrzuc(Zamowienie, przyczyna() + ": " + e.what(), -1);
    } catch (...) {
        LogujWyjatek(nullptr, przyczyna());
        return Odrzuc(Zamowienie, przyczyna() + ": " + KLVTekstWyjatku(nullptr), -1);
    }
}

bool XmlImport::PrzyjmijZapisanyWczesniej(int ExDokId) {
    Loguj(Ansi("Dokument o exDokId: ") + IntToStr(ExDokId) +
              Ansi(" został zapisany przy przerwanym wcześniej imporcie tego pliku."),
          plInfo);
    ++Zapisane;
    return true;
}

bool XmlImport::ObsluzWyjatek(TQXmlNode& Zamowienie, const Exception& E, int ExDokId) {
    const AnsiString przyczyna = Ansi("Problem przy imporcie dokumentu");
    // What the shop lookup read may be older than the failed write.
    FWczesniejszaKopia = TWczesniejszaKopia();
    // Another writer stored the same shop order between the lookup and the
    // save; the unique key kept it from being stored twice. Stored from this
    // same file, it is done.
    if (RodzajBleduBazy(E, Wykazy->BazaDanych->GetSilnik()) == TKLVRodzajBleduBazy::NaruszenieUnikalnosci) {
        const int istniejacy = ZnajdzDokIdDlaExDokId(ExDokId);
        if (istniejacy >= 0 && ZPlikuZrodlowego(istniejacy)) return PrzyjmijZapisanyWczesniej(ExDokId);
        if (istniejacy >= 0) return OdrzucJakoIstniejacy(Zamowienie, ExDokId);
    }
    // The driver's text names tables, columns and server internals; the
    // shop gets a plain reason and the log keeps the text.
    if (CzyBladBazy(E))
        return Odrzuc(Zamowienie,
                      przyczyna + Ansi(": baza danych nie przyjęła zapisu zamówienia. Szczegóły w pliku logu "
                                       "programu Feldgate.exe."),
                      -1);
    return Odrzuc(Zamowienie, przyczyna + ": " + KLVTekstWyjatku(&E), -1);
}

bool XmlImport::ZapiszDokument(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane) {
    // The shop's id and the removal flag.
    Dane.Dokument = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    if (const TQXmlNode* dokId = Zamowienie.getNodePtr("dok_id")) Dane.ExDokId = Calkowita(dokId->getValue());
    if (const TQXmlNode* usun = Zamowienie.getNodePtr("do_usuniecia")) Dane.DoUsuniecia = usun->getValue() == "Y";
    // An order is created once; a later file may only cancel it.
    Dane.DokIdIstniejacego = ZnajdzDokIdDlaExDokId(Dane.ExDokId);
    const AnsiString exDokId = IntToStr(Dane.ExDokId);
    if (Dane.DoUsuniecia && Dane.DokIdIstniejacego < 0)
        return Odrzuc(Zamowienie,
                      Ansi("Importowany dokument jest oznaczony jako do usunięcia ale nie ma dla niego odpowiedniego "
                           "dokid w bazie (exDokId: ") +
                          exDokId + "), pomijam ten dokument");
    if (Dane.DoUsuniecia) {
        TDmKLVDokument* dok = Dane.Dokument.get();
        dok->Odczytaj(Dane.DokIdIstniejacego);
        const int status = dok->GetStatusZamOdb();
        if (status == 5 || status == 4 || status == 7)
            return Odrzuc(Zamowienie, Ansi("UWAGA: Dokument zamówienia o exDokId: ") + exDokId +
                                          Ansi(" został już zrealizowany. Takiego zamówienia nie można usunąć."));
        if (WOkresieZamknietym(dok->GetData()))
            return Odrzuc(Zamowienie, Ansi("UWAGA: Nie można usunąć zamówienia o exDokId: ") + exDokId +
                                          Ansi(" ponieważ dokument jest w okresie zamkniętym."));
        dok->SetAktywny(false);
        dok->ZapiszZmiany();
        Loguj(Ansi("Dokument o id: ") + IntToStr(Dane.DokIdIstniejacego) + Ansi(" został zapisany jako nie aktywny."),
              plInfo);
        ++Zapisane;
        return true;
    }
    // Written from this very file by a read that was stopped after its
    // commit: the order is in, and the shop is not told otherwise.
    if (Dane.DokIdIstniejacego >= 0 && ZPlikuZrodlowego(Dane.DokIdIstniejacego))
        return PrzyjmijZapisanyWczesniej(Dane.ExDokId);
    if (Dane.DokIdIstniejacego >= 0) return OdrzucJakoIstniejacy(Zamowienie, Dane.ExDokId);
    // Customer, warehouse, shops and currency.
    if (!UstalKontrahenta(Zamowienie, Dane)) return false;
    UstalMagazyn(Zamowienie, Dane);
    if (!UstalSklep(Zamowienie, Dane)) return false;
    if (!UstalWalute(Zamowienie, Dane)) return false;
    // The document.
    TDmKLVDokument* dok = Dane.Dokument.get();
    dok->OtworzNowy();
    dok->SetKontrId(Dane.KontrId);
    dok->SetMagId(Dane.MagId);
    dok->SetTypDok(KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU);
    dok->SetUzId(Wykazy->BazaDanych->UzId);
    dok->SetZamOdbBlokujeStany(false);
    dok->SetCenySprzedazyBrutto(true);
    dok->SetStatusZamOdb(Konfig->StatusDlaNowychZamowien);
    UstawWaluteDokumentu(Dane);
    dok->GetSklepIdsy()->Add(Dane.SklepId);
    // The header elements, the positions and the description texts.
    UstawElementyNaglowka(Zamowienie, Dane);
    // Positions that block stock, when the order does.
    TDmKLVPozycjeDok* pozycje = dok->GetPozycje();
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        pozycje->SetTypPozycji(dok->GetZamOdbBlokujeStany() ? 4 : 0);
    }
    // The delivery and commission services.
    Dane.Dostawa = CzytajDaneDostawy(Zamowienie);
    Dane.Prowizja = CzytajDaneProwizji(Zamowienie);
    if (!DodajUslugiZamowienia(dok, Dane.Dostawa, Dane.Prowizja))
        return Odrzuc(Zamowienie,
                      Ansi("Nie udało się dodać usługi dostawy lub prowizji do zamówienia. Szczegóły w "
                           "pliku logu programu Feldgate.exe."),
                      -1);
    UstawTekstyIDokumentRealizujacy(Dane);
    PrzesunDateZOkresuZamknietego(Dane);
    // The payments the new order settles.
    Dane.KwotaPlatnosci = 0;
    AnsiString blad;
    if (!TKLVRozliczenieFaktury::UstalPlatnosciNowegoDokumentuBezKomunikatow(dok, Dane.KwotaRozliczenia,
                                                                             Dane.KwotaPlatnosci, blad, nullptr, 0)) {
        Loguj(Ansi("UWAGA: nie można utworzyć płatności do zamówienia extId: ") + IntToStr(dok->GetParam1()) +
                  Ansi(" - błąd: ") + blad,
              plSevere);
        Dane.KwotaRozliczenia = 0;
    }
    // Saved in one transaction, then handed to the EDI export.
    ZapiszWTransakcji(Dane);
    EksportujDoEDI(Dane);
    return true;
}

bool XmlImport::WOkresieZamknietym(TDateTime AData) {
    if (FKoniecOkresu.Znany) return TDmKLVDokument::CzyDataWOkresieZamknietym(AData, FKoniecOkresu.Koniec);
    bool ostrzezenie = false;
    return TDmKLVDokument::CzyDokumentWOkresieZamknietym(Wykazy, AData, ostrzezenie, true);
}

bool XmlImport::PrzesunZaOkresZamkniety(TDateTime& AData) {
    if (FKoniecOkresu.Znany) return TDmKLVDokument::PrzesunDateZaOkresZamkniety(AData, FKoniecOkresu.Koniec);
    return TDmKLVDokument::PrzesunDateNaOkresOtwarty(Wykazy, AData, false);
}

void XmlImport::PrzesunDateZOkresuZamknietego(DaneImportuZamowienia& Dane) {
    TDmKLVDokument* dok = Dane.Dokument.get();
    TDateTime data = dok->GetData();
    if (!WOkresieZamknietym(data)) return;
    const TDateTime stara = data;
    if (!PrzesunZaOkresZamkniety(data)) return;
    dok->SetData(data);
    AnsiString tekst = Ansi("Data zamówienia (") + Data4Y(stara) + ") o extId: " + IntToStr(dok->GetParam1()) +
                       Ansi(" jest w okresie zamkniętym.") +
                       Ansi(" Przenoszę datę zamówienia na pierwszy dzień okresu otwartego: ") + Data4Y(data);
    if (dok->GetDataDod() <= data) {
        dok->SetDataDod(data + 1);
        tekst += Ansi(", a datę realizacji zamówienia na dzień: ") + Data4Y(dok->GetDataDod());
    }
    Loguj(tekst, plWarning);
}

void XmlImport::ZapiszWTransakcji(DaneImportuZamowienia& Dane) {
    TKLVBazaDanych* baza = Wykazy->BazaDanych;
    TDmKLVDokument* dok = Dane.Dokument.get();
    baza->StartTransakcji();
    try {
        dok->ZapiszZmiany();
        const int dokId = dok->GetId();
        ZapiszPochodzenie(dokId);
        if (CzyLogJestSluchany())
            Loguj(Ansi("Zapisano dokument zamówienia: ") + dok->GetNrDok() + ", DokId: " + IntToStr(dokId) +
                      ", extId: " + IntToStr(dok->GetParam1()),
                  plInfo);
        // Said once for the order, however many of its texts were too long.
        if (dok->GetObcieteTeksty() > 0)
            Loguj(Ansi("UWAGA: Teksty dokumentu zamówienia ") + dok->GetNrDok() +
                      " (extId: " + IntToStr(dok->GetParam1()) +
                      Ansi(") obcięto do 255 znaków, liczba obciętych tekstów: ") + IntToStr(dok->GetObcieteTeksty()),
                  plWarning);
        for (auto& receptura : Dane.Receptury) {
            receptura->SetPoprzedniDokId(dokId);
            receptura->SetTekst(KLV_ZNTX_DOTYCZY_DOKUMENTU, dok->GetNrDok() + " z " + Data4Y(dok->GetData()));
            receptura->ZapiszZmiany();
            DodajTekstPoz(dokId, receptura->GetParam1(), receptura->GetId());
            Loguj(Ansi("Zapisano dokument składników: ") + receptura->GetNrDok() + ", DokId: " + IntToStr(dokId) +
                      ", extId: " + IntToStr(dok->GetParam1()),
                  plInfo);
        }
        if (Dane.KwotaRozliczenia != 0)
            TKLVRozliczenieFaktury::ZaplataWTransakcjiZapisuDokumentu(Wykazy, dokId, Dane.KwotaRozliczenia,
                                                                      Dane.KwotaPlatnosci, nullptr, nullptr, -1, 0);
        baza->KoniecTransakcji();
        PochodzenieZatwierdzone();
        ++Zapisane;
    } catch (...) {
        baza->WycofTransakcji();
        Loguj(Ansi("UWAGA: Błąd podczas zapisu dokumentów - wycofuję transackję"), plInfo);
        throw;
    }
}

void XmlImport::EksportujDoEDI(DaneImportuZamowienia& Dane) {
    TDmKLVDokument* dok = Dane.Dokument.get();
    const AnsiString extId = IntToStr(dok->GetParam1());
    try {
        // One export module for the run, its configuration read with the
        // run's first order: nothing in a run changes it.
        if (!FEdi) {
            auto edi = std::make_unique<TDmKLVEDI>(nullptr, Wykazy);
            edi->WczytajKonfiguracje();
            FEdi = std::move(edi);
        }
        TDmKLVEDI& edi = *FEdi;
        if (CzyLogJestSluchany())
            Loguj(
                Ansi("Rozpoczynam eksport dokumentu zamówienia: ") + dok->GetNrDok() + ", extId: " + extId + " do EDI",
                plInfo);
        edi.EksportujDokument(dok, false, 0, nullptr);
        if (CzyLogJestSluchany())
            Loguj(Ansi("Eksport dokumentu zamówienia: ") + dok->GetNrDok() + Ansi(" do EDI zakończony"), plInfo);
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Nie udał się eksport do EDI dokumentu o DokId: ") + IntToStr(dok->GetId()) +
                             Ansi(" o numerze: ") + dok->GetNrDok() + Ansi(" z dnia: ") + DateToStr(dok->GetData()) +
                             ", extId: " + extId + Ansi(" trzeba ten dokument wyeksportować z Tarnelu."));
    } catch (...) {
        Loguj(Ansi("Nie udał się eksport do EDI dokumentu o DokId: ") + IntToStr(dok->GetId()) + Ansi(" o numerze: ") +
                  dok->GetNrDok() + Ansi(" z dnia: ") + DateToStr(dok->GetData()) + ", extId: " + extId +
                  Ansi(" trzeba ten dokument wyeksportować z Tarnelu."),
              plInfo);
    }
}
