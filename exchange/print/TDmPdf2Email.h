#pragma once
// The sender that mails a realising document of a web-shop order to the
// customer as a PDF: it prints the document through the document printout
// into a PDF file of the printer module's automatic-PDF folder, hands the
// file to the mail module and reports every step through OnLog.
//
// It is set up only where the system has printers for PDF output (the
// built-in PDF printer always counts): the PDF library is then bound to the
// printer module's printer component. After a message went out, the
// address is stored as the realising document's text 181 ("7;" and the
// address) by itself: the printed document object, which the printout
// rewrote in memory, is never saved.
//
// A message that did not go is logged with the server's reason: at SEVERE
// when the account or the set-up is at fault, at WARNING when the server or
// this message is. OstatniBlad tells the caller which, so that it can keep
// the document for another try.
#include <functional>
#include <memory>
#include <string>

#include "outside/business/TDmKlvMail.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class Exception;
class TDmKLVDokument;
class TDmKLVEksportDoPDF;
class TDmKLVWDWykazy;
class TSrvLog;

class TDmPdf2Email : public TComponent {
    BRL_CLASS(TDmPdf2Email, TComponent)
    TDmPdf2Email(TComponent* AOwner, TDmKLVWDWykazy* Wykazy, TSrvLog* Log);
    ~TDmPdf2Email() override;

    // Prepares the PDF exporter and the mail module where printers exist;
    // called again, it makes only what is missing.
    void Inicjalizuj();
    // Prints the order's realising document to PDF and mails it; true when
    // the mail went out (the server took it), else OstatniBlad says why.
    // Virtual so that the sender can be stood in for.
    virtual bool WyslijDokumentRealizacji(TDmKLVDokument* Zamowienie, bool Flaga);

    // Subject and body of one message from the two templates.
    void PrzygotujTematITresc(const AnsiString& ANrZamowienia, const AnsiString& ANrRealizacji, AnsiString& ATemat,
                              AnsiString& ATresc) const;

    // (level, text) of every line the sender writes.
    std::function<void(int Poziom, const AnsiString& Tekst)> OnLog;

    AnsiString SzablonTematu;
    AnsiString SzablonTresci;
    // The kind of e-mail configuration handed to the mail module.
    int TrybPoczty = 0;
    bool OpcjaPoczty = true;
    // Handed to the mail module with each message: the bound on each wait
    // for the server (seconds) and the question whether to stop now.
    int CzasOczekiwaniaPoczty = TDmKlvMail::DomyslnyCzasOczekiwania;
    std::function<bool()> CzyPrzerwac;
    // Handed to the mail module: asked once the server has taken the
    // envelope, before the message's text goes (TDmKlvMail::PrzedTrescia).
    std::function<bool()> PrzedTresciaPoczty;
    // The Message-ID handed to the mail module (empty: a new message), and
    // after WyslijDokumentRealizacji the one the message carried: a message
    // sent once more goes as the same message.
    std::string IdWiadomosciPoczty;
    // Why the last WyslijDokumentRealizacji sent nothing; Konfiguracja also
    // for a set-up that cannot print or mail at all.
    TKLVBladPoczty OstatniBlad = TKLVBladPoczty::Brak;
    // The failure's reason as logged.
    AnsiString OstatniPowod;
    // The last WyslijDokumentRealizacji failed once the whole message had
    // gone out, unanswered: the server may hold it (TDmKlvMail::MoglaDotrzec).
    bool OstatniaMoglaDotrzec = false;

    bool GetZainicjowany() const { return FMail != nullptr && FEksportDoPDF != nullptr; }

private:
    void Loguj(int Poziom, const AnsiString& Tekst);
    void LogujWyjatek(const Exception* AWyjatek, const AnsiString& AKontekst);
    bool Wyslij(TDmKLVDokument* Zamowienie, TDmKLVDokument* ARealizacja, bool ABezDialogu);
    bool Odmowa(int APoziom, const AnsiString& ATekst, TKLVBladPoczty ARodzaj);

    TDmKLVWDWykazy* FWykazy;
    TSrvLog* FLog;
    std::unique_ptr<TDmKlvMail> FMail;
    std::unique_ptr<TDmKLVEksportDoPDF> FEksportDoPDF;
    bool FBrakKontaZgloszony = false;
};
