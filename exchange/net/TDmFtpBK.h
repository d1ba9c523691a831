#pragma once
// The FTP exchange client: the road by which every export run delivers its
// files to the shop's server and every import run fetches the shop's orders.
//
// It is used only through its three static jobs. Each builds its own
// instance, runs one job on the caller's thread, frees the instance and
// reports through a result code (0 done, -1 failed, -100 the remote folder
// could not be entered, connection test only) and by appending to the
// caller's message text. Nothing is thrown to the caller, and the line and
// the connection are closed on every path.
#include <functional>
#include <memory>

#include "exchange/net/TKLVKlientFtp.h"
#include "exchange/net/TKonfig.h"
#include "platform/Exception.h"
#include "platform/TComponent.h"

class TStrings;

class TDmFtpBK : public TComponent {
    BRL_CLASS(TDmFtpBK, TComponent)

    using TFiltrPlikow = std::function<bool(const AnsiString& Nazwa)>;

    // Sends one local file into the remote folder, under a temporary name
    // that is renamed when the upload is complete. A file of the final name
    // that is already there is never overwritten: the send then fails with a
    // message, so that the caller keeps its file instead of taking it as
    // delivered.
    static bool WyslijPlikNaFTP(int Nieuzywany, const AnsiString& Plik, int* KodWyniku, AnsiString* Komunikaty,
                                TKonfig Ustawienia);
    // Downloads the remote files whose names match the prefix and the
    // extension, then deletes them on the server or moves them into the
    // archive folder there. The received list holds the local paths of every
    // file taken, also when a later file failed.
    static bool OdbierzPlikiZFTP(int Nieuzywany, const AnsiString& KatalogLokalny, const AnsiString& Prefiks,
                                 TKonfig Ustawienia, const AnsiString& Rozszerzenie, TStrings* Odebrane, int* KodWyniku,
                                 AnsiString* Komunikaty, TFiltrPlikow FiltrPlikow, const AnsiString& KatalogArchiwum);
    // Connects, logs in and enters the remote folder.
    static bool TestujPolaczenie(int Nieuzywany, int* KodWyniku, AnsiString* Komunikaty, TKonfig Ustawienia);

    // The pauses the module takes after a hang-up and when it disconnects an
    // unready session; tests shorten them.
    static int PrzerwaMs;

    TDmFtpBK();
    ~TDmFtpBK() override;

    // The state of the session, as its status event sets it.
    bool Gotowy = false;
    TKonfig Konfig;
    AnsiString BiezacyKatalog = "./";
    AnsiString PlikDoWyslania;

private:
    bool PolaczFTP();
    void RozlaczFTP();
    void PrzerwijOperacje();
    bool PolaczRAS();
    bool RozlaczRAS();
    bool FTP_ChangeDir(const AnsiString& Katalog);
    bool FTP_ListFiles(const AnsiString& Prefiks, const AnsiString& Rozszerzenie, std::vector<AnsiString>& Nazwy);
    bool FTP_ReceiveFile(const AnsiString& Nazwa, const AnsiString& SciezkaLokalna);
    bool FTP_SendFile(const AnsiString& SciezkaLokalna);
    bool FTP_FileExists(const AnsiString& Nazwa, bool& Istnieje);
    bool FTP_Delete(const AnsiString& Nazwa);
    bool FTP_Rename(const AnsiString& Stara, const AnsiString& Nowa);
    void LogException(const Exception* Wyjatek, const AnsiString& Kontekst);
    void Dopisz(const AnsiString& Tekst);

    void WyslijPlik();
    void OdbierzPliki(const AnsiString& KatalogLokalny, const AnsiString& Prefiks, const AnsiString& Rozszerzenie,
                      TStrings* Odebrane, const AnsiString& KatalogArchiwum);
    bool Test();

    void IndyFtpStatus(bool Gotowy);

    TKLVKlientFtp IndyFtp;
    AnsiString* Komunikaty = nullptr;
    int* KodWyniku = nullptr;
    TFiltrPlikow FiltrPlikow;
    bool Wdzwoniony = false;
    bool LaczeDostepne = false;
    long UchwytRAS = 0;
};
