// A print template's field text as outside input: expanded by the text
// resolver at band loading, then by the page and copy resolvers and the
// record resolvers of the bands that need no database (VAT rows, payments
// due, interest, advances, excise groups, GTU marks), over a document held
// in memory. A malformed field raises the print error (or the silent abort
// of a free text nobody answers); nothing crashes, and a text without a
// percent sign comes back from every record resolver as it went in.
//
// The module is built once per process (its constructor lays out the
// transfer form's band, which costs twenty times what an input does), and
// what the resolvers may move is set back before each input. That nothing
// else carries over is checked: one input in a hundred is run on two fresh
// modules as well, and the kept module must give what a fresh one gives
// (either of the two, so that a field of the clock ticking between them is
// no finding).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVOdsetki.h"
#include "exchange/print/TKLVRekordyRozliczen.h"
#include "exchange/print/TKLVTekstPola.h"
#include "fuzz/FuzzSupport.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

struct TDruk {
    TKLVBazaDanych Baza{0, "fuzz", 0};
    TDmKLVWDWykazy Wykazy{nullptr, nullptr, &Baza, nullptr};
    TDmKLVDokument Dokument{nullptr, &Wykazy};
    TKLVFakturyZaliczkowe Zaliczki{&Wykazy};
    std::vector<TKLVWartoscWGrupieAkcyzowej> Grupy{{1, "Piwo", "P1", 2, 3.5L}};
    TKLVOdsetki Odsetki;

    TDruk() {
        Dokument.OtworzNowy();
        Dokument.SetTypDok(33);
        Dokument.SetNrDok("FV/1");
        TDmKLVPozycjeDok* p = Dokument.GetPozycje();
        p->Dodaj(1);
        p->UstawJakFakture(10, 2, 5, 0, 0);
        auto& wiersze = Dokument.GetRozbicie()->Wiersze();
        wiersze.resize(1);
        wiersze[0].Stawka = 2300;
        wiersze[0].Netto = 19;
        Dokument.GetListaDokDoZaplatyWgWalut()->Dodaj({true, 100, 40, "FV/2", 46000, 46010, 3});
        Zaliczki.DodajZaliczke("Z/1", 46000, 50);
        Odsetki.NrDok = "FV/3";
        Odsetki.DataOd = 46000;
        Odsetki.DataDo = 46030;
    }
};

bool BezProcentu(const std::string& ATekst) { return ATekst.find('%') == std::string::npos; }

// What an input may have moved in the module, and what the target gives it.
void Przygotuj(TDmKLVWydrukDok& modul, TDruk& druk) {
    modul.FTrybWsadowy = true;
    modul.FFakturyZaliczkowe = &druk.Zaliczki;
    modul.FGrupyAkcyzowe = &druk.Grupy;
    modul.FOdsetki = &druk.Odsetki;
    modul.FPlatnosciNaDzien = druk.Dokument.GetListaDokDoZaplatyWgWalut()->GetDokDoZaplatyWWalucie(0);
    modul.FIndeksStawki = 0;
    modul.FWynikOkreslony = true;
    modul.FWierszPartii = false;
    modul.FDokumentPozycji = nullptr;
    modul.FWierszCennika = -1;
}

// Every resolver over the input; what each gave, in order: its text, or
// the error it raised.
std::vector<std::string> Rozwin(TDmKLVWydrukDok& modul, const std::string& wejscie) {
    std::vector<std::string> wyniki;
    TKLVTekstPola tekst = TKLVTekstPola::Szablon(wejscie);
    try {
        TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
        modul.RozwinTekstPola(tekst, flagi, false);
    } catch (const Exception& blad) {
        // A malformed field: the print error, or the free text nobody answers.
        wyniki.push_back("! " + blad.GetAnsiMessage());
    }
    wyniki.push_back(tekst.Tekst);
    using TPole = void (TDmKLVWydrukDok::*)(TMPrintField*, TKLVTekstPola&, int);
    const TPole pola[] = {&TDmKLVWydrukDok::PoleRozbiciaVat, &TDmKLVWydrukDok::PolePlatnosciNaDzien,
                          &TDmKLVWydrukDok::PoleOdsetek,     &TDmKLVWydrukDok::PolaZaliczek,
                          &TDmKLVWydrukDok::PolaAkcyzy,      &TDmKLVWydrukDok::PolaOznaczenGTU};
    for (const TPole pole : pola) {
        for (const std::string& zrodlo : {wejscie, tekst.Tekst}) {
            TKLVTekstPola t = TKLVTekstPola::Szablon(zrodlo);
            try {
                (modul.*pole)(nullptr, t, 1);
            } catch (const Exception& blad) {
                wyniki.push_back("! " + blad.GetAnsiMessage());
                continue;
            }
            if (BezProcentu(zrodlo)) fuzz::Require(t.Tekst == zrodlo, "a text without a keyword comes back unchanged");
            wyniki.push_back(t.Tekst);
        }
    }
    TKLVTekstPola strony = tekst;
    modul.PoleStrony(strony, "1", "2");
    wyniki.push_back(strony.Tekst);
    for (int kopia = 0; kopia <= 2; ++kopia) {
        TKLVTekstPola kopie = tekst;
        try {
            modul.PoleKopii(kopie, kopia);
        } catch (const Exception& blad) {
            wyniki.push_back("! " + blad.GetAnsiMessage());
            continue;
        }
        wyniki.push_back(kopie.Tekst);
    }
    return wyniki;
}

std::vector<std::string> NaSwiezymModule(TDruk& druk, const std::string& wejscie) {
    TDmKLVWydrukDok swiezy(&druk.Dokument, false);
    Przygotuj(swiezy, druk);
    return Rozwin(swiezy, wejscie);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static TDruk druk;
    static TDmKLVWydrukDok modul(&druk.Dokument, false);
    static unsigned wejscia = 0;
    const std::string wejscie(reinterpret_cast<const char*>(data), size);
    const bool sprawdz = wejscia++ % 100 == 0;
    std::vector<std::string> przed;
    if (sprawdz) przed = NaSwiezymModule(druk, wejscie);
    Przygotuj(modul, druk);
    const std::vector<std::string> wyniki = Rozwin(modul, wejscie);
    if (sprawdz)
        fuzz::Require(wyniki == przed || wyniki == NaSwiezymModule(druk, wejscie),
                      "the kept module gives what a fresh one gives");
    return 0;
}
