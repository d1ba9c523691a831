#pragma once
// The dial-up line the FTP client can bring up before it connects.
//
// The interface holds the four steps the client takes (list the active
// connections, dial an entry, ask for the state, hang up). The process-wide
// dialer is pppd (TKLVLaczePppd.h) where the system has it; without it the
// dialer answers that it cannot dial. Tests may install another.
#include <memory>

#include "platform/Text.h"

class IKLVLaczeDodzwaniane {
public:
    enum TStan { stLaczenie = 0, stPolaczono = 8192, stRozlaczono = 8193 };

    virtual ~IKLVLaczeDodzwaniane() = default;
    // The number of active connections; -1 when they cannot be listed.
    virtual int IloscAktywnych() = 0;
    // Starts dialling; 0 on failure, else a handle for the calls below.
    // Opis is filled with the reason of a failure.
    virtual long Wybierz(const AnsiString& KsiazkaTelefoniczna, const AnsiString& Polaczenie,
                         const AnsiString& Uzytkownik, const AnsiString& Haslo, AnsiString& Opis) = 0;
    // The line's state; false when it cannot be asked.
    virtual bool Stan(long Uchwyt, TStan& Stan) = 0;
    virtual bool Rozlacz(long Uchwyt) = 0;

    // The dialer the clients use; never null.
    static IKLVLaczeDodzwaniane& Biezace();
    // Installs another dialer (null brings back the built-in one) and
    // returns the one it replaces.
    static std::shared_ptr<IKLVLaczeDodzwaniane> Ustaw(std::shared_ptr<IKLVLaczeDodzwaniane> Lacze);
};
