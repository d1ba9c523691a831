// The customer's country by the order's code and name: found, its stored
// spelling corrected to the order's, or created with the euro (else the
// home currency) when both are given and nothing matches.
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/import/XmlImport.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaWalut.h"
#include "outside/business/TDmKLVWaluta.h"

int XmlImport::ZnajdzLubZalozKraj(const AnsiString& AKod, const AnsiString& Nazwa) {
    // Without a code and a name there is nothing to look for.
    if (AKod.empty() && Nazwa.empty()) return -1;
    const AnsiString kod = AnsiUpperCase(AKod);
    int id = -1;
    AnsiString nazwaZapisana, kodZapisany;
    // By code first; the name is tried when the code found nothing (a
    // negative answer), not when the code search answered 0.
    bool szukajPoNazwie = true;
    if (!kod.empty()) {
        const int wynik = TDmKLVKraj::ZnajdzKrajPoKodzie(Wykazy, kod, nazwaZapisana);
        if (wynik > 0) {
            id = wynik;
            kodZapisany = kod;
        }
        if (wynik == 0) szukajPoNazwie = false;
    }
    // Then by name.
    if (id <= 0 && szukajPoNazwie && !Nazwa.empty()) {
        const int wynik = TDmKLVKraj::ZnajdzKrajPoNazwie(Wykazy, Nazwa, kodZapisany);
        if (wynik > 0) {
            id = wynik;
            nazwaZapisana = Nazwa;
        }
    }
    // A found country takes the file's name and code where they differ.
    if (id > 0) {
        if ((!Nazwa.empty() && Nazwa != nazwaZapisana) || (!kod.empty() && kod != kodZapisany)) {
            TDmKLVKraj kraj(nullptr, Wykazy, true);
            kraj.Odczytaj(id);
            kraj.SetNazwa(Nazwa);
            kraj.SetKod(kod);
            kraj.ZapiszZmiany();
            Loguj(Ansi("Zmieniłem dane kraju [KrajId:") + IntToStr(id) + "] z: " + nazwaZapisana + ", " + kodZapisany +
                      " na: " + NazwaDoLogu(Nazwa) + ", " + NazwaDoLogu(kod),
                  plInfo);
        }
        return id;
    }
    // A new country needs both its code and its name.
    if (kod.empty() || Nazwa.empty()) return -1;
    Loguj(Ansi("Nie znalazłem kraju po kodzie: ") + NazwaDoLogu(kod) +
              Ansi(". Zostanie założony nowy kraj o nazwie: ") + NazwaDoLogu(Nazwa) + Ansi(" i kodzie: ") +
              NazwaDoLogu(kod),
          plInfo);
    TDmKLVKraj kraj(nullptr, Wykazy, true);
    kraj.OtworzNowy();
    kraj.SetKod(kod);
    kraj.SetNazwa(Nazwa);
    int walId = TDmKLVListaWalut::NaprawiajEURO(Wykazy);
    if (walId < 0) walId = TDmKLVWaluta::CzyJestDomyslnaWaluta(Wykazy, -1, -1);
    if (walId < 0) {
        Loguj(Ansi("W bazie nie znaleziono waluty EUR ani domyślnej waluty, kraj nie może być zapisany."), plWarning);
        return -1;
    }
    kraj.SetWalId(walId);
    kraj.ZapiszZmiany();
    Loguj(Ansi("Zapisano nowy kraj, KrajId = ") + IntToStr(kraj.GetId()), plInfo);
    return kraj.GetId();
}
