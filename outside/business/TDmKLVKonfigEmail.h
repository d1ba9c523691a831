#pragma once
// A user's e-mail configuration of one kind (table KonfigEmail): which
// signature its mails carry, and the mail account they go out through.
//
// The account's password is stored protected, by the protection the
// program that owns the machine's key installs (UstawOchroneHasla): the
// database alone never gives it away. Without a protection installed a
// password is not stored at all; a stored one is then read as it stands,
// so the login fails visibly instead of the setting being lost.

#include <functional>

#include "outside/business/TDmKLVElement.h"

// The kind of an e-mail configuration.
using TKLVEmailTypKonfiguracji = int;

// A mail account.
struct TKLVKontoPoczty {
    AnsiString Serwer;
    int Port = 587;
    // The TLS mode: STARTTLS on a plain connection, or TLS from the start.
    enum TTls { StartTls = 0, OdPoczatku = 1 } Tls = StartTls;
    AnsiString Uzytkownik;
    AnsiString Haslo;
    AnsiString Nadawca;
    // The certificate authorities to trust; empty: the system's.
    AnsiString PlikCA;
    bool SprawdzajCertyfikat = true;
};

// How a password is protected for the database and read back.
struct TKLVOchronaHasla {
    std::function<AnsiString(const AnsiString&)> Zabezpiecz;
    std::function<AnsiString(const AnsiString&)> Odczytaj;
};

class TDmKLVKonfigEmail : public TDmKLVElement {
    BRL_CLASS(TDmKLVKonfigEmail, TDmKLVElement)
    // AId is accepted for the callers' sake; Odczytaj reads the record.
    TDmKLVKonfigEmail(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, int AId);

    // The id of the configuration of kind ARodzaj of user AUzId in AKonfId,
    // -1 when the user has none; true when found.
    static bool OdczytajKonfiguracjeEmail(TDmKLVWDWykazy* AWykazy, int& AKonfId, int AUzId,
                                          TKLVEmailTypKonfiguracji ARodzaj);
    // The signature of the configuration's mails; 0 or less for none.
    int GetTEZIId() const { return GetInt("TEZIId", -1); }

    // The account of the configuration read; no server: none set.
    TKLVKontoPoczty GetKonto() const;
    // Sets the account; ZapiszZmiany stores it. Raises Exception for a
    // password that cannot be protected (nothing is changed then).
    void SetKonto(const TKLVKontoPoczty& AKonto);
    // Stores the account in user AUzId's configuration of kind ARodzaj,
    // made when the user has none; its id.
    static int ZapiszKonto(TDmKLVWDWykazy* AWykazy, int AUzId, TKLVEmailTypKonfiguracji ARodzaj,
                           const TKLVKontoPoczty& AKonto);

    // The protection of stored passwords, for the whole process; set at
    // start-up, before other threads read accounts.
    static void UstawOchroneHasla(const TKLVOchronaHasla& AOchrona);

protected:
    AnsiString Tabela() const override { return "KonfigEmail"; }
    AnsiString PoleId() const override { return "KonfId"; }
};
