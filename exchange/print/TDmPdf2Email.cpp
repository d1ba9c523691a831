#include "exchange/print/TDmPdf2Email.h"

TDmPdf2Email::TDmPdf2Email(TComponent* AOwner, TDmKLVWDWykazy* Wykazy, TSrvLog* Log)
    : TComponent(AOwner), FWykazy(Wykazy), FLog(Log) {}

void TDmPdf2Email::Loguj(int Poziom, const AnsiString& Tekst) {
    if (OnLog)
        OnLog(Poziom, Tekst);
}

void TDmPdf2Email::Inicjalizuj() {
    FGotowy = false;
    Loguj(4, Ansi("Wydruk dokumentów do PDF nie jest dostępny. Inicjalizacja wysyłki PDF na Email "
                  "zakończyła się niepowodzeniem."));
}

bool TDmPdf2Email::WyslijDokumentRealizacji(TDmKLVDokument*, bool) {
    if (!FGotowy)
        Loguj(1, Ansi("Wysyłka PDF na Email nie została zainicjowana."));
    return false;
}
