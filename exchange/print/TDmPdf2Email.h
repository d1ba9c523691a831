#pragma once
// The sender that mails a realising document to the customer as a PDF.
//
// The document printout that makes the PDF is not part of the program yet:
// this sender sets itself up without a PDF exporter, says so in the log, and
// answers every mailing with false, which the confirmation follow-up treats
// as a document that could not be sent.
#include <functional>

#include "platform/TComponent.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;
class TDmKLVDokument;
class TSrvLog;

class TDmPdf2Email : public TComponent {
    BRL_CLASS(TDmPdf2Email, TComponent)
    TDmPdf2Email(TComponent* AOwner, TDmKLVWDWykazy* Wykazy, TSrvLog* Log);

    // Prepares the PDF exporter and the mail module where printers exist.
    void Inicjalizuj();
    // Prints the order's realising document to PDF and mails it; true when
    // the mail went out. Virtual so that the sender can be stood in for.
    virtual bool WyslijDokumentRealizacji(TDmKLVDokument* Zamowienie, bool Flaga);

    // (level, text) of every line the sender writes.
    std::function<void(int Poziom, const AnsiString& Tekst)> OnLog;

    AnsiString SzablonTematu;
    AnsiString SzablonTresci;
    int TrybPoczty = 0;
    bool OpcjaPoczty = true;

private:
    void Loguj(int Poziom, const AnsiString& Tekst);

    TDmKLVWDWykazy* FWykazy;
    TSrvLog* FLog;
    bool FGotowy = false;
};
