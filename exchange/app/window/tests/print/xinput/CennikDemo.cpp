/*
 * Builds a SQLite demo database with one saved invoice and turns that invoice into a price list on
 * request. The constructor does the database work and keeps the session and invoice behind F;
 * Przygotuj runs a new print module over that invoice on each call.
 */
#include "exchange/app/window/tests/print/xinput/CennikDemo.h"

#include <algorithm>
#include <vector>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "platform/Exception.h"

struct TCennikDemo::TStan {
    std::unique_ptr<eksporttest::TSesjaEksportu> Sesja;
    // Declared after Sesja so it is destroyed first: the document was given the session's Wykazy
    // pointer.
    std::unique_ptr<TDmKLVDokument> Faktura;
};

TCennikDemo::TCennikDemo(const std::string& AKatalog) : F(std::make_unique<TStan>()) {
    setenv("KELVORA_POLACZENIA", eksporttest::ConnectionsFile("sqlite").c_str(), 1);
    eksporttest::NowaBazaDemo("sqlite", 20, false);
    F->Sesja = std::make_unique<eksporttest::TSesjaEksportu>("sqlite", eksporttest::CzystyKatalog(AKatalog));
    F->Sesja->Exec("update Towar set Nazwa = 'Herbata Zzyzx' where TowId = 4");
    TDmKLVWDWykazy* wykazy = F->Sesja->Wykazy.get();
    wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TDmKLVDokument nowy(nullptr, wykazy);
    nowy.OtworzNowy();
    nowy.SetTypDok(33);
    nowy.SetKontrId(2);
    for (int tow = 1; tow <= 3; ++tow) {
        nowy.GetPozycje()->Dodaj(tow);
        nowy.GetPozycje()->UstawJakPZ(10, tow, 0, 0);
    }
    nowy.ZapiszZmiany();
    // The local nowy ends with this constructor, so the kept invoice is read back by id, which
    // needs the save above.
    F->Faktura = std::make_unique<TDmKLVDokument>(nullptr, wykazy);
    F->Faktura->Odczytaj(nowy.GetId());
}

// Defaulted here because deleting TStan needs its full definition.
TCennikDemo::~TCennikDemo() = default;

std::string TCennikDemo::Przygotuj() {
    TDmKLVWydrukDok modul(F->Faktura.get(), true);
    modul.FPoziomCennika = 2;
    try {
        modul.PrzygotujCennikZDokumentu();
    } catch (const EAbort&) {
        return "cancelled";
    }
    std::vector<int> idsy;
    for (const TKLVWierszCennika& w : *modul.FWierszeCennika) idsy.push_back(w.TowId);
    // Rows ordered 3, 1, 2 still give "1,2,3"; no rows give an empty string.
    std::sort(idsy.begin(), idsy.end());
    std::string wynik;
    for (int id : idsy) wynik += (wynik.empty() ? "" : ",") + std::to_string(id);
    return wynik;
}
