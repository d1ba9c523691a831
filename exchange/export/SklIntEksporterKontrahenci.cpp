// The customers' reader: the customers of the configured kinds changed
// since they were last sent, handed to the writer as the loaded list.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/XmlEksport.h"
#include "outside/business/TDmKLVListaKontrahentow.h"

// Sets the filters on the list, lets the list load itself and passes it whole to the writer. No
// sent copy is compared here, unlike for the dictionaries; the change date does the selecting.
void SklIntEksporter::EksportujKontrahentow() {
    TDmKLVListaKontrahentow lista(nullptr, FWykazy, false);
    try {
        // Noted before the load, so a customer changed while the list is being read falls after
        // this mark and not before it.
        FKonfig->NowaDataZmianyKontr() = Now();
        // A full send also uses up a pending forced request, since both start from date 0.
        if (FKonfig->WymusEksportKontrahentow() || PelnaWysylka) {
            lista.FiltrZmienioneOd = 0;
            FKonfig->WymusEksportKontrahentow() = false;
        } else {
            lista.FiltrZmienioneOd = FKonfig->DataCzasOstatniejZmianyKontr();
        }
        // A forced export resets only the date; the mode stays 2 unless the whole send is full.
        lista.FiltrTryb = PelnaWysylka ? 0 : 2;
        lista.FiltrOdbiorcy = FKonfig->WysylacOdbiorcy;
        lista.FiltrStali = FKonfig->WysylacStali;
        lista.FiltrProducenci = FKonfig->WysylacProducenci;
        lista.FiltrDostawcy = FKonfig->WysylacDostawcy;
        lista.FiltrSklepy = FKonfig->WysylacSklepy;
        lista.FiltrPozostali = FKonfig->WysylacPozostali;
        lista.WczytajZBazy();
        if (lista.GetIlosc() > 0) {
            Komunikat(Ansi("Rozpoczęto generowanie danych: ") + IntToStr(lista.GetIlosc()) + Ansi(" kontrahentów."),
                      plInfo);
            Formater->DodajKontrahentow(&lista);
            Komunikat(Ansi("Zakończono generowanie danych kontrahentów."), plInfo);
        }
    } catch (const TZatrzymanieEksportu&) {
        // A requested stop passes through without an error message; this handler must stay ahead
        // of the general ones.
        throw;
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("UWAGA: Błąd podczas eksportu kontrahentów "));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("UWAGA: Błąd podczas eksportu kontrahentów"));
        throw;
    }
}
