#pragma once
// The second FTP module, exported from the program by name for plug-ins of
// the retail product: the same kind of work as the exchange client (connect
// with the same TLS settings, upload under a temporary name and rename,
// download and delete, test), driven by its own settings record, reporting
// each step to a progress form and a log callback, with localized texts.
//
// The program is linked so that its symbols are visible to the plug-ins it
// loads; a plug-in finds the module pointer `DmKLVFTP` and the members with
// dlsym.
#include <functional>

#include "exchange/net/TKLVKlientFtp.h"
#include "exchange/net/TKonfig.h"
#include "platform/Exception.h"
#include "platform/TComponent.h"
#include "platform/TStrings.h"

class TFmKLVFTPProgress;

struct TKLVFTPKonfig {
    AnsiString Host;
    AnsiString Uzytkownik;
    AnsiString Haslo;
    int Port = -1;  // -1 keeps the usual 21
    AnsiString KatalogFTP;
    int TimeoutOdczytu = -1;
    AnsiString Maski;  // for receiving, separated by ";"
    unsigned char Pasywny = 0;
    unsigned char TrybTLS = tlsBrak;  // a TTrybTLS
    unsigned char WersjaTLS = 0;      // a TWersjaTLS
    AnsiString PlikDoWyslania;
    AnsiString KatalogLokalny;
};

// The exchange client's settings record for the same server: the usual 21
// for a port of -1, and no dial-up line. The one place where the module's
// record becomes the exchange client's.
TKonfig KonfiguracjaFtp(const TKLVFTPKonfig& Konfig);

class TDmKLVFTP : public TComponent {
    BRL_CLASS(TDmKLVFTP, TComponent)
    using TLogowanie = std::function<void(const AnsiString& Tekst, bool Blad)>;

    static bool PolaczIWyslijPlik(TKLVFTPKonfig Ustawienia, TFmKLVFTPProgress* Progres, TLogowanie Logowanie);
    static bool PolaczIOdbierzPliki(TKLVFTPKonfig Ustawienia, TFmKLVFTPProgress* Progres, TLogowanie Logowanie);
    static bool PolaczIPrzetestuj(TKLVFTPKonfig Ustawienia, TFmKLVFTPProgress* Progres, TLogowanie Logowanie);

    explicit TDmKLVFTP(TComponent* AOwner);
    ~TDmKLVFTP() override;

    bool PolaczFTP(const TKLVFTPKonfig& Ustawienia);
    bool RozlaczFTP();
    bool WyslijPlik(const TKLVFTPKonfig& Ustawienia);
    bool Plik_Wyslij(const AnsiString& KatalogZdalny, const AnsiString& PlikLokalny, bool Nadpisz);
    bool OdbierzDowolnyPlik(const TKLVFTPKonfig& Ustawienia);
    void DowolnyPlik_Odbierz(const AnsiString& KatalogZdalny, AnsiString KatalogLokalny, const AnsiString& Maski,
                             TStrings* Odebrane);
    bool FTP_XListFiles(const AnsiString& Maski, TStrings* Nazwy);
    bool FTP_ChangeDir(const AnsiString& Katalog, AnsiString& Bledy);
    bool FTP_FileExists(const AnsiString& Nazwa, bool& Istnieje, AnsiString& Bledy);
    bool FTP_Delete(const AnsiString& Nazwa, AnsiString& Bledy);
    bool FTP_Rename(const AnsiString& Stara, const AnsiString& Nowa, AnsiString& Bledy);
    bool FTP_SendFile(const AnsiString& PlikLokalny, const AnsiString& NazwaZdalna, AnsiString& Bledy);
    bool FTP_ReceiveFile(const AnsiString& NazwaZdalna, const AnsiString& PlikLokalny);
    bool Test(const TKLVFTPKonfig& Ustawienia);
    void Log(const AnsiString& Tekst, bool Blad);
    void LogException(const Exception* Wyjatek, const AnsiString& Kontekst);

    void IndyFtpStatus(bool Gotowy);
    void IndyFtpWork(int64_t Zrobione, int64_t Calosc);

    TKLVFTPKonfig Konfig;
    bool Gotowy = false;
    AnsiString Bledy;
    TFmKLVFTPProgress* Progres = nullptr;
    TStringList* Odebrane;
    TLogowanie Logowanie;
    bool Transfer = false;
    int RozmiarTransferu = 0;

    // The folder the connection test writes its file into ("test.txt"); the
    // program's own folder unless set.
    static AnsiString KatalogProgramu;

private:
    void Posluj(int Kod, const AnsiString& Tekst, const AnsiString& Status);
    void BladOperacji(const Exception* Wyjatek, const AnsiString& Tekst, const AnsiString& Status,
                      AnsiString& BledyWywolujacego);

    TKLVKlientFtp IndyFtp;
};

// The module the program's plug-ins reach by name; null while none exists.
extern TDmKLVFTP* DmKLVFTP;
