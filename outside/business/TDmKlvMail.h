#pragma once
// The mail module: one message with attachments to one customer, sent over
// SMTP with libcurl.
//
// The account (server, port, TLS mode, user, password, sender) is the one of
// the e-mail configuration (TDmKLVKonfigEmail) of kind TypKonfiguracji of the
// signed-in user, read by UstawKonfiguracjeEMail; a module without a
// database is given one with UstawKonto. The password is only ever handed to
// libcurl, and only over TLS: STARTTLS is required on a plain port, or the
// connection is TLS from the start; the server's certificate is verified
// unless the account says otherwise. libcurl's trace goes only to a callback
// that keeps the server's last reply line; no line the client sends (and so
// no AUTH line) is kept or reaches any output. Error texts name the server,
// libcurl's reason and the server's own refusal, never a credential.
//
// A server that does not answer never holds the caller: connecting, the
// greeting and every reply are each bounded by CzasOczekiwania, a stalled
// upload by the same time without a byte, and CzyPrzerwac (polled about
// once a second) ends a send at once, except that once the whole message is
// out the server is given a few seconds more for its answer. The answer to
// the whole message is awaited CzasOczekiwania at most, the goodbye after
// it included. A message that the server accepted (its 250 after the data)
// counts as sent whatever happens after it, so the caller never sends it
// again; one whose whole text went out and whose answer did not come within
// that bound, or before a stop, is BezOdpowiedzi: the server may hold it,
// and the caller decides whether it goes once more (then with the same
// IdWiadomosci, so that it reads as the same message). A connection that
// breaks before that answer (a reset, a close, an error receiving or
// sending) is a transfer that failed, Serwer, however much of the message
// went out; but when the server had acknowledged the whole of it and then
// closed the connection instead of resetting it (a relay whose filter dies
// once it queued the message), the server may hold it too, and
// MoglaDotrzec says so.
//
// The recipient is the customer's e-mail address, else the payer's; it must
// be exactly one address.
#include <functional>
#include <string>
#include <vector>

#include "outside/business/TDmKLVKonfigEmail.h"
#include "platform/SysUtils.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVWDWykazy;

// Why the last send failed: what the caller may expect of another try.
enum class TKLVBladPoczty {
    Brak,
    // The account cannot work as it stands (password refused, no TLS, an
    // untrusted certificate): no message goes until it is put right.
    Konfiguracja,
    // The server could not be reached, did not answer in time before the
    // data's end, or the connection broke before it answered the message:
    // it may heal, and no other message goes through it now either.
    Serwer,
    // This message was refused for good or could not be built (a 5xx
    // refusal, no address, no attachment).
    Wiadomosc,
    // The server refused this message for now (a 4xx reply but 421): it
    // may take it later, as a mail server would retry it.
    OdmowaChwilowa,
    // The whole message went out and the server's answer to it never came
    // (it did not answer in time with the connection open, or a stop came
    // while it was awaited): the server may have taken it.
    BezOdpowiedzi,
    // CzyPrzerwac asked to stop.
    Przerwano,
};

class TDmKlvMail : public TComponent {
    BRL_CLASS(TDmKlvMail, TComponent)
    TDmKlvMail(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);

    // The account of a module that has no database (AWykazy null); an
    // account without a server leaves mail unconfigured.
    void UstawKonto(const TKLVKontoPoczty& AKonto) { FKontoBezBazy = AKonto; }

    // The message, written by the caller before WyslijEmail.
    AnsiString Temat;
    AnsiString Tresc;
    TDmKLVDokument* Dokument = nullptr;
    int TypKonfiguracji = 0;
    bool BezDialogu = true;
    bool Opcja1 = false, Opcja2 = false, Opcja3 = false, Opcja4 = false;
    // The message's Message-ID: one given before WyslijEmail (a message
    // sent once more) is used when it is a sound one, else a new one is
    // made; after WyslijEmail it is the one the message carried.
    std::string IdWiadomosci;
    // Read after WyslijEmail.
    bool Wyslano = false;
    AnsiString Adres;
    // libcurl's reason and the server's last refusal when the last send
    // failed (no credential in it), and what kind of failure it was.
    AnsiString BladWysylki;
    TKLVBladPoczty RodzajBledu = TKLVBladPoczty::Brak;
    // The last send failed once the whole message had gone out and the
    // server never answered it: it may hold the message, and a caller that
    // sends it again keeps IdWiadomosci. Always so for BezOdpowiedzi, and
    // for a Serwer whose connection the server closed after the message.
    bool MoglaDotrzec = false;
    // The last send was ended by PrzedTrescia's false, before its text.
    bool WstrzymanoPrzedTrescia = false;

    // Seconds allowed for connecting and for each of the server's replies.
    int CzasOczekiwania = DomyslnyCzasOczekiwania;
    static constexpr int DomyslnyCzasOczekiwania = 30;
    // True when the send is to end now (the service is stopping).
    std::function<bool()> CzyPrzerwac;
    // Called once in a send, when the server has taken the envelope and the
    // message's text is about to go, before its first byte: from then on the
    // server may come to hold the message, and not before. A caller that
    // counts the copies a server may hold counts one here. False ends the
    // send before any of the text goes (Przerwano, WstrzymanoPrzedTrescia).
    std::function<bool()> PrzedTrescia;

    void WstepniePrzygotujWiadomosc();
    // Reads the account: that of configuration AId, or for AId -1 the
    // signed-in user's configuration of kind TypKonfiguracji. True when it
    // names a server and one sender address.
    bool UstawKonfiguracjeEMail(bool APytaj, int AId);
    void SetTypDok(const AnsiString& ATypDok) { FTypDok = ATypDok; }
    const AnsiString& GetTypDok() const { return FTypDok; }
    // The recipient: the customer's address, else the payer's (-1: none).
    void UstalOdbiorceKontrahentPlatnik(int AKontrId, int APlatnikId);
    void SetOdbiorca(const AnsiString& AAdres) { FOdbiorca = Trim(AAdres); }
    const AnsiString& GetOdbiorca() const { return FOdbiorca; }
    void DodajZalacznik(const AnsiString& APlik);
    // Sends the message; Wyslano and Adres tell the outcome. A missing
    // recipient or attachment, or a failed send, leaves Wyslano false.
    void WyslijEmail();

private:
    TDmKLVWDWykazy* FWykazy;
    TKLVKontoPoczty FKonto;
    TKLVKontoPoczty FKontoBezBazy;
    AnsiString FTypDok;
    AnsiString FOdbiorca;
    std::vector<AnsiString> FZalaczniki;
};
