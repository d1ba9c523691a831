/*
 * Runs one FTP job at a time: send a file, fetch files by mask, or test the connection. The static
 * entry points build a temporary module, and the job connects with PolaczFTP, works in the remote
 * folder and disconnects. The FTP_ methods turn exceptions of the client into a false result,
 * while the job methods catch what still gets through. Failures collect in Bledy, and steps go to
 * the optional progress form and log callback. Gotowy, set by the client's status event, tells
 * whether there is a session and guards the steps that need one.
 */
#include "exchange/net/TDmKLVFTP.h"

#include <cmath>

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/NazwaPliku.h"
#include "exchange/net/TFmKLVFTPProgress.h"
#include "library/foundation/TMLgTools.h"
#include "platform/FileSystem.h"

TDmKLVFTP* DmKLVFTP = nullptr;
AnsiString TDmKLVFTP::KatalogProgramu;

// The port of -1 is the one value replaced here: -1 becomes 21, while 2121 goes through as it is.
// Pasywny is a byte in the source record, and any value but 0 turns passive mode on.
TKonfig KonfiguracjaFtp(const TKLVFTPKonfig& Konfig) {
    TKonfig k;
    k.Host = Konfig.Host;
    k.Uzytkownik = Konfig.Uzytkownik;
    k.Haslo = Konfig.Haslo;
    k.Port = Konfig.Port == -1 ? 21 : Konfig.Port;
    k.Pasywny = Konfig.Pasywny != 0;
    k.KatalogZdalny = Konfig.KatalogFTP;
    k.TimeoutOdczytu = Konfig.TimeoutOdczytu;
    k.TrybTLS = Konfig.TrybTLS;
    k.WersjaTLS = Konfig.WersjaTLS;
    return k;
}

namespace {

const AnsiString Sekcja = "KlvImKo_DKlvFTP";

// A user text of the module: the translation when one is loaded, else the
// Polish default.
AnsiString T(const char* Klucz, const char* Domyslny) {
    // The default texts are UTF-8 literals, while the lookup works in UTF-16 and the module in
    // ANSI, hence the two conversions around the call.
    return UnicodeToAnsi(TMLgTools::GetString(Sekcja, Klucz, 0, Utf8ToUtf16(Domyslny)));
}

// The line break goes between entries only, so "A" and then "B" give "A\r\nB", and a single error
// stands without a leading empty line.
void DodajBlad(AnsiString& Bledy, const AnsiString& Tekst) {
    if (!Bledy.empty()) Bledy += "\r\n";
    Bledy += Tekst;
}

// Runs a job on a module of its own; the module pointer of the program names
// it while it lives.
template <class TPraca>
bool Uruchom(TFmKLVFTPProgress* Progres, TDmKLVFTP::TLogowanie Logowanie, TPraca Praca) {
    // The module lives on the stack, so its destructor closes the connection also when the job
    // leaves by an exception. Bledy and Odebrane go with it: after the return, the caller has the
    // bool and whatever the progress form and the log callback were told.
    TDmKLVFTP modul(nullptr);
    modul.Progres = Progres;
    modul.Logowanie = std::move(Logowanie);
    return Praca(modul);
}

}  // namespace

// The client's callbacks capture this, so they must not outlive the module; the destructor takes
// them off again. The program-wide pointer is claimed only when it is free: a second module
// created while the first one lives works normally, but DmKLVFTP keeps naming the first.
TDmKLVFTP::TDmKLVFTP(TComponent* AOwner) : TComponent(AOwner), Odebrane(new TStringList) {
    IndyFtp.OnStatus = [this](bool G) { IndyFtpStatus(G); };
    IndyFtp.OnPraca = [this](int64_t Z, int64_t C) { IndyFtpWork(Z, C); };
    if (!DmKLVFTP) DmKLVFTP = this;
}

// The callbacks are removed before the disconnect, so that closing the line cannot call back into
// an object that is being destroyed. The global pointer is cleared only by the module that holds
// it, otherwise a second module's end would hide the first.
TDmKLVFTP::~TDmKLVFTP() {
    IndyFtp.OnStatus = nullptr;
    IndyFtp.OnPraca = nullptr;
    IndyFtp.Rozlacz();
    delete Odebrane;
    if (DmKLVFTP == this) DmKLVFTP = nullptr;
}

// The lambda may hold Ustawienia by reference because Uruchom runs it before returning. The same
// holds for the two entry points below.
bool TDmKLVFTP::PolaczIWyslijPlik(TKLVFTPKonfig Ustawienia, TFmKLVFTPProgress* Progres, TLogowanie Logowanie) {
    return Uruchom(Progres, std::move(Logowanie), [&](TDmKLVFTP& M) { return M.WyslijPlik(Ustawienia); });
}

bool TDmKLVFTP::PolaczIOdbierzPliki(TKLVFTPKonfig Ustawienia, TFmKLVFTPProgress* Progres, TLogowanie Logowanie) {
    return Uruchom(Progres, std::move(Logowanie), [&](TDmKLVFTP& M) { return M.OdbierzDowolnyPlik(Ustawienia); });
}

bool TDmKLVFTP::PolaczIPrzetestuj(TKLVFTPKonfig Ustawienia, TFmKLVFTPProgress* Progres, TLogowanie Logowanie) {
    return Uruchom(Progres, std::move(Logowanie), [&](TDmKLVFTP& M) { return M.Test(Ustawienia); });
}

// The form is optional, so steps report through here without testing Progres themselves. In this
// file code 1 goes with failures and code 2 with the passed test.
void TDmKLVFTP::Posluj(int Kod, const AnsiString& Tekst, const AnsiString& Status) {
    if (Progres) Progres->Komunikat(Tekst, Status, Kod);
}

void TDmKLVFTP::Log(const AnsiString& Tekst, bool Blad) {
    if (Logowanie) Logowanie(Tekst, Blad);
}

// A null Wyjatek stands for an exception of a foreign type, caught by a catch-all, and gives the
// "unknown exception" text. With a context the entry reads "context: text", without one just the
// text.
void TDmKLVFTP::LogException(const Exception* Wyjatek, const AnsiString& Kontekst) {
    if (!Logowanie) return;
    const AnsiString tekst = Wyjatek ? KLVTekstWyjatku(Wyjatek) : T("TDmKLVFTLogExcepstr", "Nieznany wyjątek");
    Logowanie(Kontekst.empty() ? tekst : Kontekst + ": " + tekst, true);
}

// The common end of a failed FTP step: the log gets the exception with its context, the form gets
// the text, and the caller's error string is extended. That string is often the module's own
// Bledy, but Test passes a separate one for its delete.
void TDmKLVFTP::BladOperacji(const Exception* Wyjatek, const AnsiString& Tekst, const AnsiString& Status,
                             AnsiString& BledyWywolujacego) {
    LogException(Wyjatek, Tekst);
    Posluj(1, Tekst, Status);
    DodajBlad(BledyWywolujacego, Tekst);
}

void TDmKLVFTP::IndyFtpStatus(bool NowyGotowy) { Gotowy = NowyGotowy; }

void TDmKLVFTP::IndyFtpWork(int64_t Zrobione, int64_t) {
    // Progress counts only while a send or receive has set Transfer. A size of 0 means it is not
    // known, and leaving here also avoids a division by zero.
    if (!Transfer || RozmiarTransferu <= 0) return;
    // The percentage is taken from RozmiarTransferu and not from the total in the event. It is
    // rounded to the nearest whole: 512 of 2048 bytes gives "25 %", and 2 of 3 gives "67 %".
    const long procent = std::lround(static_cast<double>(Zrobione) * 100.0 / RozmiarTransferu);
    Posluj(102, "", std::to_string(procent) + " %");
}

// Success is judged by Gotowy, which the status event sets during Polacz, and not by Polacz
// returning without an exception. A failure therefore has two routes, a quiet one and a thrown
// one; both end in Bledy and the log and return false, so a caller need not expect a connection
// error as an exception.
bool TDmKLVFTP::PolaczFTP(const TKLVFTPKonfig& Ustawienia) {
    // The copy comes first because the messages below read Konfig.Host, and the jobs later take
    // their folders, masks and file names from Konfig.
    Konfig = Ustawienia;
    Posluj(101, T("FProgresKomunikaAnsiStri", "Łączenie z ") + Konfig.Host, "...");
    // Cleared before connecting, so that a value left from an earlier session cannot pass for
    // success.
    Gotowy = false;
    try {
        IndyFtp.Polacz(UstawieniaKlientaFtp(KonfiguracjaFtp(Konfig)));
        if (Gotowy)
            Posluj(102, T("FProgresKomunikaAnsiStri_00001", "Łączenie z ") + Konfig.Host,
                   T("sKomunikaFKonfigFFTPHost", "OK"));
        else
            Posluj(102, T("FProgresKomunikaAnsiStri_00002", "Łączenie z ") + Konfig.Host,
                   T("sKomunikaFKonfigFFTPHost_00001", "Błąd!!!"));
        if (!Gotowy) {
            DodajBlad(Bledy, T("TDmKLVFTPolaczFTErrMsg", "Nie udało się łączenie z hostem: ") + Konfig.Host);
            Log(T("TDmKLVFTPolaczFTLog", "Nie udało się łączenie z hostem: ") + Konfig.Host, true);
        }
    } catch (const Exception& e) {
        // The exception may come after the status event has already reported a ready session; that
        // session is closed, so that no half-opened one stays behind.
        if (Gotowy) IndyFtp.Rozlacz();
        Gotowy = false;
        DodajBlad(Bledy, T("TDmKLVFTPolaczFTErrMsg_00001", "Nie udało się łączenie z hostem: ") + Konfig.Host +
                             T("zFTErrMsgFKonfigFFTPHost", " err: ") + e.GetAnsiMessage());
        LogException(&e, T("DmKLVFTPolaczFTLogExcepe", "Nie udało się połączyć z hostem: ") + Konfig.Host);
        Posluj(1, Bledy, "");
    }
    return Gotowy;
}

// Returns the session state and not success: false means that there is no session, which is the
// normal outcome. Without a session it does nothing, so calling it twice does no harm.
bool TDmKLVFTP::RozlaczFTP() {
    if (!Gotowy) return Gotowy;
    try {
        IndyFtp.Rozlacz();
        Gotowy = false;
    } catch (const Exception& e) {
        LogException(&e, T("DmKLVFTRozlaczFLogExcepe", "Błąd podczas rozłączania"));
        Posluj(1, T("RozlaczFFProgresKomunika", "Błąd podczas rozłączania"), "");
    }
    return Gotowy;
}

// Like the other FTP_ methods with an error parameter, this one reports a thrown error through
// BladOperacji and returns false. Exceptions of the platform type carry a message, which is
// appended; others are caught separately and reported as unknown.
bool TDmKLVFTP::FTP_ChangeDir(const AnsiString& Katalog, AnsiString& BledyWywolujacego) {
    try {
        IndyFtp.ZmienKatalog(Katalog);
        return true;
    } catch (const Exception& e) {
        BladOperacji(&e, Ansi("Błąd podczas zmiany katalogu na: ") + Katalog + ". Error: " + e.GetAnsiMessage(), "",
                     BledyWywolujacego);
    } catch (...) {
        BladOperacji(nullptr, Ansi("Nieznany błąd podczas zmiany katalogu na: ") + Katalog + ".", "",
                     BledyWywolujacego);
    }
    return false;
}

// The return value tells whether the question could be answered, and Istnieje holds the answer. On
// false, Istnieje keeps its earlier value and must not be used.
bool TDmKLVFTP::FTP_FileExists(const AnsiString& Nazwa, bool& Istnieje, AnsiString& BledyWywolujacego) {
    try {
        // An empty remote file counts as absent.
        Istnieje = IndyFtp.Rozmiar(Nazwa) > 0;
        return true;
    } catch (const Exception& e) {
        BladOperacji(&e,
                     T("TDmKLVFTFTP_Fileerr", "Błąd podczas sprawdzania czy plik: ") + NazwaDoLogu(Nazwa) +
                         T("DmKLVFTFTP_Fileerr_fname", " istnieje. Error: ") + e.GetAnsiMessage(),
                     "", BledyWywolujacego);
    } catch (...) {
        BladOperacji(nullptr,
                     T("TDmKLVFTFTP_Fileerr_00001", "Nieznany błąd podczas sprawdzania czy plik: ") +
                         NazwaDoLogu(Nazwa) + T("DmKLVFTFTP_Fileerr_fname_00001", " istnieje."),
                     "", BledyWywolujacego);
    }
    return false;
}

bool TDmKLVFTP::FTP_Delete(const AnsiString& Nazwa, AnsiString& BledyWywolujacego) {
    try {
        IndyFtp.Usun(Nazwa);
        const AnsiString tekst = T("TDmKLVFTFTP_Delestr", "Plik usunięty: ") + NazwaDoLogu(Nazwa);
        Posluj(101, tekst, "...");
        Log(tekst, false);
        return true;
    } catch (const Exception& e) {
        BladOperacji(&e,
                     T("TDmKLVFTFTP_Deleerr", "Błąd podczas usuwania pliku: ") + NazwaDoLogu(Nazwa) +
                         T("DmKLVFTFTP_Deleerr_fname", ". Error: ") + e.GetAnsiMessage(),
                     "", BledyWywolujacego);
    } catch (...) {
        BladOperacji(
            nullptr,
            T("TDmKLVFTFTP_Deleerr_00001", "Nieznany błąd podczas usuwania pliku: ") + NazwaDoLogu(Nazwa) + ".", "",
            BledyWywolujacego);
    }
    return false;
}

bool TDmKLVFTP::FTP_Rename(const AnsiString& Stara, const AnsiString& Nowa, AnsiString& BledyWywolujacego) {
    try {
        IndyFtp.ZmienNazwe(Stara, Nowa);
        return true;
    } catch (const Exception& e) {
        BladOperacji(&e,
                     T("TDmKLVFTFTP_Renaerr", "Błąd podczas zmiany nazwy pliku: ") + NazwaDoLogu(Stara) +
                         T("KLVFTFTP_Renaerr_oldName", " na ") + NazwaDoLogu(Nowa) +
                         T("KLVFTFTP_Renaerr_newName", ".\nError: ") + e.GetAnsiMessage(),
                     T("FProgresKomunikaerrc_str", "ERR"), BledyWywolujacego);
    } catch (...) {
        BladOperacji(nullptr,
                     T("TDmKLVFTFTP_Renaerr_00001", "Nieznany błąd podczas zmiany nazwy pliku: ") + NazwaDoLogu(Stara) +
                         T("KLVFTFTP_Renaerr_oldName_00001", " na ") + NazwaDoLogu(Nowa) + ".",
                     T("FProgresKomunikaerrc_str_00001", "ERR"), BledyWywolujacego);
    }
    return false;
}

bool TDmKLVFTP::FTP_SendFile(const AnsiString& PlikLokalny, const AnsiString& NazwaZdalna,
                             AnsiString& BledyWywolujacego) {
    if (!FileExists(PlikLokalny)) return false;
    try {
        Transfer = true;
        // The size serves the percentage alone. It is zeroed first, so if the file cannot be
        // opened here the upload is still tried, just without progress.
        RozmiarTransferu = 0;
        if (FILE* f = std::fopen(SystemPath(PlikLokalny).c_str(), "rb")) {
            std::fseek(f, 0, SEEK_END);
            RozmiarTransferu = static_cast<int>(std::ftell(f));
            std::fclose(f);
        }
        IndyFtp.Wyslij(PlikLokalny, NazwaZdalna);
        // Both fields are reset on success and in both handlers, so that work reported after this
        // transfer is not counted against its size.
        Transfer = false;
        RozmiarTransferu = 0;
        return true;
    } catch (const Exception& e) {
        Transfer = false;
        RozmiarTransferu = 0;
        BladOperacji(&e,
                     T("TDmKLVFTFTP_Senderr", "Błąd podczas wysyłania pliku: ") + NazwaDoLogu(PlikLokalny) +
                         T("KLVFTFTP_Senderr_localNa", " na ftp.\n Error: ") + e.GetAnsiMessage(),
                     "", BledyWywolujacego);
    } catch (...) {
        Transfer = false;
        RozmiarTransferu = 0;
        BladOperacji(nullptr,
                     T("TDmKLVFTFTP_Senderr_00001", "Nieznany błąd podczas wysyłania pliku: ") +
                         NazwaDoLogu(PlikLokalny) + T("KLVFTFTP_Senderr_localNa_00001", " na ftp."),
                     "", BledyWywolujacego);
    }
    return false;
}

// Takes no error string: a failure of any kind becomes a plain false. The receiving loop then goes
// on to the next file, and since it deletes only after a true result, the server keeps its copy.
bool TDmKLVFTP::FTP_ReceiveFile(const AnsiString& NazwaZdalna, const AnsiString& PlikLokalny) {
    try {
        const int64_t rozmiar = IndyFtp.Rozmiar(NazwaZdalna);
        // A size that is zero or negative turns the percentage off but does not stop the download.
        RozmiarTransferu = rozmiar > 0 ? static_cast<int>(rozmiar) : 0;
        Transfer = true;
        IndyFtp.Pobierz(NazwaZdalna, PlikLokalny);
        Transfer = false;
        RozmiarTransferu = 0;
        return true;
    } catch (...) {
        Transfer = false;
        RozmiarTransferu = 0;
        return false;
    }
}

// Splits the text at ";" and asks the server once per mask: "*.xml;*.txt" gives two listings
// joined in Nazwy. Blanks are trimmed at the ends of the whole text, not around the separators. A
// failed mask makes the result false, but the names found through the other masks stay in the
// list.
bool TDmKLVFTP::FTP_XListFiles(const AnsiString& Maski, TStrings* Nazwy) {
    Nazwy->Clear();
    bool wynik = true;
    AnsiString tekst = Maski;
    const size_t od = tekst.find_first_not_of(' '), Do = tekst.find_last_not_of(' ');
    tekst = od == AnsiString::npos ? AnsiString() : tekst.substr(od, Do - od + 1);
    // A blank mask text is one empty mask, which lists every file.
    std::vector<AnsiString> lista;
    size_t poczatek = 0;
    for (;;) {
        const size_t srednik = tekst.find(';', poczatek);
        lista.push_back(tekst.substr(poczatek, srednik == AnsiString::npos ? AnsiString::npos : srednik - poczatek));
        if (srednik == AnsiString::npos) break;
        poczatek = srednik + 1;
    }
    for (const AnsiString& maska : lista) {
        try {
            for (const AnsiString& nazwa : IndyFtp.ListaNazw(maska)) Nazwy->Add(nazwa);
        } catch (const Exception& e) {
            // Servers commonly answer a listing without matches with an error such as "no files
            // found". A message containing "found" is therefore taken as an empty result; other
            // errors are logged and make the listing fail.
            if (e.GetAnsiMessage().find("found") == AnsiString::npos) {
                LogException(&e, "");
                wynik = false;
            }
        }
    }
    return wynik;
}

// Uploads under the name with "_tmp" added and renames at the end, so that a reader of the folder
// does not see a partly sent file under its final name: "zam.xml" travels as "zam.xml_tmp". The
// first failing step ends the method with false, and the connection stays open for the caller to
// close.
bool TDmKLVFTP::Plik_Wyslij(const AnsiString& KatalogZdalny, const AnsiString& PlikLokalny, bool Nadpisz) {
    if (!Gotowy) return false;
    const AnsiString nazwa = NazwaPliku(PlikLokalny);
    const AnsiString tymczasowa = nazwa + "_tmp";
    // The folder must be entered first, because the names used in the checks, deletes, upload and
    // rename below are relative to it.
    if (!FTP_ChangeDir(KatalogZdalny, Bledy)) {
        const AnsiString tekst = T("TDmKLVFTPlik_Wysstr_00006", "Nie udało się zmienić katalogu FTP: ") + KatalogZdalny;
        Posluj(1, tekst, "");
        Log(tekst, false);
        return false;
    }
    Posluj(101, T("Plik_WysFProgresKomunika", "Katalog FTP zmieniony"), T("Plik_WysFProgresKomunika_00001", "OK"));
    bool istnieje = false;
    // A temporary file found here is left over from an earlier send that did not reach its rename.
    // It is removed before the new upload begins.
    if (!FTP_FileExists(tymczasowa, istnieje, Bledy)) return false;
    if (istnieje) {
        AnsiString tekst =
            T("TDmKLVFTPlik_Wysstr", "Plik: ") + NazwaDoLogu(tymczasowa) + Ansi(" już istnieje, rozpoczynam usuwanie.");
        Log(tekst, false);
        Posluj(101, tekst, "...");
        if (!FTP_Delete(tymczasowa, Bledy)) return false;
        tekst = T("TDmKLVFTPlik_Wysstr_00001", "Plik: ") + NazwaDoLogu(tymczasowa) + Ansi(" został usunięty.");
        Log(tekst, false);
        Posluj(101, tekst, T("FProgresKomunikastrc_str", "OK"));
    }
    // Many servers refuse to rename onto an existing name, so for overwriting the old file is
    // deleted beforehand. Without Nadpisz the final name is not checked here and the outcome is
    // left to the rename. WyslijPlik passes false, Test passes true.
    if (Nadpisz) {
        if (!FTP_FileExists(nazwa, istnieje, Bledy)) return false;
        if (istnieje) {
            AnsiString tekst = T("TDmKLVFTPlik_Wysstr_00002", "Plik: ") + NazwaDoLogu(nazwa) +
                               T("KLVFTPlik_WysstrjustFile", " już istnieje, rozpoczynam usuwanie.");
            Log(tekst, false);
            Posluj(101, tekst, "...");
            if (!FTP_Delete(nazwa, Bledy)) return false;
            if (Progres) {
                tekst = T("TDmKLVFTPlik_Wysstr_00003", "Plik: ") + NazwaDoLogu(nazwa) +
                        T("KLVFTPlik_WysstrjustFile_00001", " został usunięty.");
                Log(tekst, false);
                Posluj(101, tekst, T("FProgresKomunikastrc_str_00001", "OK"));
            }
        }
    }
    AnsiString tekst = T("TDmKLVFTPlik_Wysstr_00004", "Rozpoczynam wysyłanie pliku: ") + NazwaDoLogu(tymczasowa);
    Log(tekst, false);
    Posluj(101, tekst, "...");
    if (!FTP_SendFile(PlikLokalny, tymczasowa, Bledy)) return false;
    Posluj(101, T("Plik_WysFProgresKomunika_00002", "Zakończono wysyłanie pliku."),
           T("Plik_WysFProgresKomunika_00003", "OK"));
    Log(T("TDmKLVFTPlik_WysLog", "Zakończono wysyłanie pliku."), false);
    // If this fails, the complete upload stays on the server under its temporary name, and the
    // next send of the same file clears it through the check above.
    if (!FTP_Rename(tymczasowa, nazwa, Bledy)) return false;
    tekst = T("TDmKLVFTPlik_Wysstr_00005", "Zmieniono nazwę pliku na: ") + NazwaDoLogu(nazwa);
    Log(tekst, false);
    Posluj(101, tekst, T("FProgresKomunikastrc_str_00002", "OK"));
    return true;
}

bool TDmKLVFTP::WyslijPlik(const TKLVFTPKonfig& Ustawienia) {
    if (!PolaczFTP(Ustawienia)) return false;
    try {
        Posluj(101, T("WyslijPlFProgresKomunika", "Połączono z hostem."), T("WyslijPlFProgresKomunika_00001", "OK"));
        const bool wynik = Plik_Wyslij(Konfig.KatalogFTP, Konfig.PlikDoWyslania, false);
        RozlaczFTP();
        return wynik;
    } catch (const Exception& e) {
        if (Gotowy) RozlaczFTP();
        DodajBlad(Bledy, T("TDmKLVFTWyslijPlErrMsg", "Błąd podczas wysyłania pliku, err: ") + e.GetAnsiMessage());
        LogException(&e, T("DmKLVFTWyslijPlLogExcepe", "Błąd podczas wysyłania pliku"));
        // Without a progress form the exception is passed on, after the disconnect and the log
        // entry, so that the caller learns of it. With a form the user sees the message and the
        // caller gets false.
        if (!Progres) throw;
        Posluj(1, e.GetAnsiMessage(), "");
        return false;
    }
}

// Reports through OdebraneNazwy, which is emptied at the start and holds the names of this run.
// One bad file does not stop the others: the loop goes on with the next name.
void TDmKLVFTP::DowolnyPlik_Odbierz(const AnsiString& KatalogZdalny, AnsiString KatalogLokalny, const AnsiString& Maski,
                                    TStrings* OdebraneNazwy) {
    if (!Gotowy) return;
    OdebraneNazwy->Clear();
    TStringList nazwy;
    if (FTP_ChangeDir(KatalogZdalny, Bledy)) {
        Posluj(101, T("DowolnyPFProgresKomunika", "Katalog FTP zmieniony"), T("DowolnyPFProgresKomunika_00001", "OK"));
        Posluj(101, T("DowolnyPFProgresKomunika_00002", "Szukanie plików"), "...");
        FTP_XListFiles(Maski, &nazwy);
        Posluj(102, T("DowolnyPFProgresKomunika_00003", "Szukanie plików"), T("DowolnyPFProgresKomunika_00004", "OK"));
    }
    if (nazwy.Count() == 0) {
        Posluj(101, T("DowolnyPFProgresKomunika_00009", "Nie znaleziono plików"), "");
        return;
    }
    Posluj(101, T("DowolnyPFProgresKomunika_00005", "Znaleziono plików"), std::to_string(nazwy.Count()));
    for (int i = 0; i < nazwy.Count(); ++i) {
        const AnsiString nazwa = nazwy.Strings(i);
        Posluj(101,
               T("FProgresKomunikaAnsiStri_00003", "Plik ") + std::to_string(i + 1) +
                   T("FProgresKomunikaAnsiStri_00004", " z ") + std::to_string(nazwy.Count()),
               "");
        // A listed name becomes a local path: it must stay a file name.
        AnsiString sciezka;
        // A rejected name is noted in the errors and its file stays on the server; nothing is
        // downloaded for it.
        if (!KLVFtpNazwaPlikuZListy(nazwa) || !JoinInFolder(KatalogLokalny, nazwa, sciezka)) {
            DodajBlad(Bledy, Ansi("Pominięto plik o niedozwolonej nazwie: ") + NazwaDoLogu(nazwa));
            continue;
        }
        Posluj(101, T("FProgresKomunikaAnsiStri_00005", "Odbieranie: ") + NazwaDoLogu(nazwa), "...");
        if (!FTP_ReceiveFile(nazwa, sciezka)) continue;
        Posluj(102, T("FProgresKomunikaAnsiStri_00006", "Odbieranie: ") + NazwaDoLogu(nazwa),
               T("nikarnameTabItemsStrings", "OK"));
        Posluj(101, T("DowolnyPFProgresKomunika_00006", "Usuwanie pliku na serwerze FTP"), "...");
        // The delete comes after the download has succeeded, so the server copy is not removed
        // before there is a local one.
        FTP_Delete(nazwa, Bledy);
        Posluj(102, T("DowolnyPFProgresKomunika_00007", "Usuwanie pliku na serwerze FTP"),
               T("DowolnyPFProgresKomunika_00008", "OK"));
        OdebraneNazwy->Add(NazwaPliku(sciezka));
    }
}

// True means that the run went through without an exception, also when no file was found or some
// could not be received. Which files came is told by Odebrane, as names without their folder.
bool TDmKLVFTP::OdbierzDowolnyPlik(const TKLVFTPKonfig& Ustawienia) {
    if (!PolaczFTP(Ustawienia)) return false;
    try {
        DowolnyPlik_Odbierz(Konfig.KatalogFTP, Konfig.KatalogLokalny, Konfig.Maski, Odebrane);
        RozlaczFTP();
        return true;
    } catch (const Exception& e) {
        if (Gotowy) RozlaczFTP();
        LogException(&e, T("DmKLVFTOdbierzDLogExcepe", "Błąd podczas odbierania pliku"));
        DodajBlad(Bledy, T("TDmKLVFTOdbierzDErrMsg", "odbierania pliku, err: ") + e.GetAnsiMessage());
        if (!Progres) throw;
        Posluj(1, e.GetAnsiMessage(), "");
        return false;
    }
}

// Proves the whole way of a real send: connect, enter the folder, upload, rename and delete. A
// failed connection returns false directly; later failures are thrown as exceptions, so that one
// handler disconnects and reports for them.
bool TDmKLVFTP::Test(const TKLVFTPKonfig& Ustawienia) {
    Posluj(101, T("LVFTTestFProgresKomunika", "Trwa przygotowanie testu."), T("LVFTTestFProgresKomunika_00001", "OK"));
    if (!PolaczFTP(Ustawienia)) return false;
    Posluj(101, T("LVFTTestFProgresKomunika_00002", "Połączono z hostem."), T("LVFTTestFProgresKomunika_00003", "OK"));
    bool wynik = true;
    try {
        AnsiString plikTestowy;
        JoinInFolder(KatalogProgramu.empty() ? AnsiString(".") : KatalogProgramu, "test.txt", plikTestowy);
        // The local test file is created only when missing and is kept for the next test.
        if (!FileExists(plikTestowy) &&
            !ReplaceFileContents(plikTestowy, T("TDmKLVFTTestfileWriteLin", "Test FTP") + "\r\n"))
            throw Exception(Ansi("Nie można utworzyć pliku: ") + plikTestowy);
        if (!Plik_Wyslij(Konfig.KatalogFTP, plikTestowy, true))
            throw Exception(T("TDmKLVFTTestExceptio", "Wysyłanie pliku"));
        // A string of its own keeps the detailed delete error out of Bledy, which gets the shorter
        // text of the exception instead; the log and the form have the detail already. The bare
        // name works because Plik_Wyslij has left the session in the remote folder.
        AnsiString bledyUsuwania;
        if (!FTP_Delete("test.txt", bledyUsuwania)) throw Exception(T("TDmKLVFTTestExceptio_00001", "Usuwanie pliku"));
        RozlaczFTP();
    } catch (const Exception& e) {
        wynik = false;
        if (Gotowy) RozlaczFTP();
        DodajBlad(Bledy, T("TDmKLVFTTestErrMsg", "Błąd podczas testu, err: ") + e.GetAnsiMessage());
        LogException(&e, T("TDmKLVFTTestLogExcepe", "Błąd podczas wysyłania pliku"));
        if (!Progres) throw;
        Posluj(1, Bledy, "");
    }
    if (wynik) Posluj(2, T("LVFTTestFProgresKomunika_00004", "Test zakończony poprawnie!"), "...");
    return wynik;
}
