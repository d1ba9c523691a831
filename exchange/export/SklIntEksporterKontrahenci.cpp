// The customers' reader: the customers of the configured kinds changed
// since they were last sent, handed to the writer as the loaded list.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/XmlEksport.h"
#include "outside/business/TDmKLVListaKontrahentow.h"

void SklIntEksporter::EksportujKontrahentow() {
    TDmKLVListaKontrahentow Lista(nullptr, FWykazy, false);
    try {
        FKonfig->NowaDataZmianyKontr() = Now();
        if (FKonfig->WymusEksportKontrahentow() || PelnaWysylka) {
            Lista.FiltrZmienioneOd = 0;
            FKonfig->WymusEksportKontrahentow() = false;
        } else {
            Lista.FiltrZmienioneOd = FKonfig->DataCzasOstatniejZmianyKontr();
        }
        Lista.FiltrTryb = PelnaWysylka ? 0 : 2;
        Lista.FiltrOdbiorcy = FKonfig->WysylacOdbiorcy;
        Lista.FiltrStali = FKonfig->WysylacStali;
        Lista.FiltrProducenci = FKonfig->WysylacProducenci;
        Lista.FiltrDostawcy = FKonfig->WysylacDostawcy;
        Lista.FiltrSklepy = FKonfig->WysylacSklepy;
        Lista.FiltrPozostali = FKonfig->WysylacPozostali;
        Lista.WczytajZBazy();
        if (Lista.GetIlosc() > 0) {
            Komunikat(Ansi("Rozpoczęto generowanie danych: ") + IntToStr(Lista.GetIlosc()) + Ansi(" kontrahentów."),
                      plInfo);
            Formater->DodajKontrahentow(&Lista);
            Komunikat(Ansi("Zakończono generowanie danych kontrahentów."), plInfo);
        }
    } catch (const TZatrzymanieEksportu&) {
        throw;
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("UWAGA: Błąd podczas eksportu kontrahentów "));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("UWAGA: Błąd podczas eksportu kontrahentów"));
        throw;
    }
}
