#pragma once
// The printout module over documents held in memory: a database session
// that never connects (its rights are the user's), the hub, documents,
// customers and positions made the way the printout would find them, and
// scripted answers for the printout's windows.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVOknaWydruku.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Text.h"

namespace wydruktest {

// The answers of the printout's windows, in the order they are asked; an
// empty script cancels.
struct TOknaSkrypt : TKLVOknaWydruku {
    struct TOdpowiedz {
        bool Potwierdz = true;
        AnsiString Tekst;
        int Indeks = 0;
    };
    std::deque<TOdpowiedz> Odpowiedzi;
    int Pytania = 0;
    AnsiString OstatniaPropozycja, OstatniPodpis, OstatniTytul;

    bool PokazLuznyTekst(AnsiString& ATekst, const AnsiString& APodpis, const AnsiString& ATytul) override {
        ++Pytania;
        OstatniaPropozycja = ATekst;
        OstatniPodpis = APodpis;
        OstatniTytul = ATytul;
        if (Odpowiedzi.empty()) return false;
        const TOdpowiedz o = Odpowiedzi.front();
        Odpowiedzi.pop_front();
        if (o.Potwierdz) ATekst = o.Tekst;
        return o.Potwierdz;
    }
    bool WybierzAdresKontrahenta(TDmKLVKontrahent*, int& AIndeks) override {
        ++Pytania;
        if (Odpowiedzi.empty()) return false;
        const TOdpowiedz o = Odpowiedzi.front();
        Odpowiedzi.pop_front();
        AIndeks = o.Indeks;
        return o.Potwierdz;
    }
};

// One printout over one in-memory document.
struct TWydruk {
    TKLVBazaDanych Baza{0, "test", 0};
    TDmKLVWDWykazy Wykazy{nullptr, nullptr, &Baza, nullptr};
    std::vector<std::unique_ptr<TDmKLVDokument>> Dokumenty;
    std::vector<std::unique_ptr<TDmKLVKontrahent>> Kontrahenci;
    std::unique_ptr<TDmKLVWydrukDok> Modul;
    TOknaSkrypt Okna;

    TDmKLVDokument* NowyDokument(int ATyp) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, &Wykazy);
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        d->SetAktywny(true);
        Dokumenty.push_back(std::move(d));
        return Dokumenty.back().get();
    }
    TDmKLVKontrahent* NowyKontrahent() {
        auto k = std::make_unique<TDmKLVKontrahent>(nullptr, &Wykazy);
        k->OtworzNowy();
        Kontrahenci.push_back(std::move(k));
        return Kontrahenci.back().get();
    }
    // The module over ADokument, with the scripted windows.
    TDmKLVWydrukDok& Drukuj(TDmKLVDokument* ADokument, bool ACennik = false) {
        Modul = std::make_unique<TDmKLVWydrukDok>(ADokument, ACennik);
        Modul->FOkna = &Okna;
        return *Modul;
    }
};

// A position at a net price before discount, a quantity, a discount and a
// VAT rate in hundredths of a percent (VatId is the rate's id).
inline void DodajPozycje(TDmKLVDokument* ADokument, int ATowId, double ACena, double AIlosc, double ARabat, int AStawka,
                         int AVatId) {
    TDmKLVPozycjeDok* p = ADokument->GetPozycje();
    p->Dodaj(ATowId);
    p->Biezaca().Stawka = AStawka;
    p->Biezaca().VatId = AVatId;
    p->UstawJakFakture(ACena, AIlosc, ARabat, 0, 0);
}

// Runs AKrok and gives the print error's code (0: no error).
template <typename F>
int KodBledu(F AKrok, AnsiString* ATekst = nullptr, bool* AMaPrzyczyne = nullptr) {
    try {
        AKrok();
    } catch (const EKLVPrintError& e) {
        if (ATekst != nullptr) *ATekst = e.GetTekst();
        if (AMaPrzyczyne != nullptr) *AMaPrzyczyne = e.GetMaPrzyczyne();
        return e.GetKod();
    }
    return 0;
}

inline std::string S(const AnsiString& ATekst) { return AnsiToUtf8(ATekst); }

}  // namespace wydruktest
