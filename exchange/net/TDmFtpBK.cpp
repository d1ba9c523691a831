/*
 * Sends one file to an FTP server, fetches files from it or tests the connection, dialling a line
 * first when the settings ask for it. Each entry point passes its job to Ramka, which creates a
 * fresh module; the job then connects, changes folder, does its work and disconnects. The result
 * travels in the code behind KodWyniku, where 0 means success, and texts gather in Komunikaty.
 * KodWyniku must be set before a job starts, as jobs write through it untested. Gotowy tells
 * whether the session is up, and the destructor closes what is still open.
 */
#include "exchange/net/TDmFtpBK.h"

#include <chrono>
#include <thread>

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/NazwaPliku.h"
#include "exchange/net/TKLVLaczeDodzwaniane.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

// Milliseconds, waited after a hang-up and by RozlaczFTP when there is no session. Czekaj skips 0
// and negative values.
int TDmFtpBK::PrzerwaMs = 2000;

namespace {

void Czekaj(int Ms) {
    if (Ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

AnsiString Wielkie(AnsiString Tekst) { return AnsiUpperCase(Tekst); }

// The text after the last dot, without it; empty without a dot.
AnsiString Rozszerzenie(const AnsiString& Nazwa) {
    const size_t kropka = Nazwa.rfind('.');
    return kropka == AnsiString::npos ? AnsiString() : Nazwa.substr(kropka + 1);
}

// Runs a job with the frame every entry point shares: the caller's code is -1
// until the job sets it, and whatever escapes becomes a message.
template <class TPraca>
bool Ramka(int* KodWyniku, AnsiString* Komunikaty, const TKonfig& Ustawienia, const AnsiString& TekstBledu,
           const AnsiString& TekstNieznanego, TPraca Praca) {
    // Local targets for a caller who passes null, so that the job can write through both pointers.
    int kodWlasny = -1;
    AnsiString komunikatyWlasne;
    int* kod = KodWyniku ? KodWyniku : &kodWlasny;
    AnsiString* tekst = Komunikaty ? Komunikaty : &komunikatyWlasne;
    *kod = -1;
    // The module lives inside the try block, so on an exception its destructor has closed the
    // session and the line before a handler adds its text.
    try {
        TDmFtpBK modul;
        modul.Konfig = Ustawienia;
        Praca(modul, kod, tekst);
    } catch (const Exception& e) {
        const AnsiString blad = KLVTekstWyjatku(&e, TekstBledu);
        if (!tekst->empty()) *tekst += "\r\n";
        *tekst += blad;
    } catch (...) {
        const AnsiString blad = KLVTekstWyjatku(nullptr, TekstNieznanego);
        if (!tekst->empty()) *tekst += "\r\n";
        *tekst += blad;
    }
    // The handlers leave the code alone, so what the job wrote last decides the result.
    return *kod == 0;
}

}  // namespace

TDmFtpBK::TDmFtpBK() : TComponent(nullptr) {
    IndyFtp.OnStatus = [this](bool G) { IndyFtpStatus(G); };
}

// The callback goes first, so that closing no longer reaches IndyFtpStatus, and the session closes
// before the line that carries it.
TDmFtpBK::~TDmFtpBK() {
    // Whatever the job did, the session and the line end with the module.
    IndyFtp.OnStatus = nullptr;
    IndyFtp.Rozlacz();
    RozlaczRAS();
}

bool TDmFtpBK::WyslijPlikNaFTP(int, const AnsiString& Plik, int* KodWyniku, AnsiString* Komunikaty,
                               TKonfig Ustawienia) {
    return Ramka(KodWyniku, Komunikaty, Ustawienia, Ansi("Błąd podczas wysyłania pliku: ") + NazwaDoLogu(Plik),
                 Ansi("Nieznany błąd podczas wysyłania pliku: ") + NazwaDoLogu(Plik),
                 [&](TDmFtpBK& M, int* Kod, AnsiString* Tekst) {
                     M.KodWyniku = Kod;
                     M.Komunikaty = Tekst;
                     M.PlikDoWyslania = Plik;
                     M.WyslijPlik();
                 });
}

// FiltrPlikow returns true for names to leave out. KatalogArchiwum is a folder on the server; when
// it is empty, fetched files are deleted there instead of moved.
bool TDmFtpBK::OdbierzPlikiZFTP(int, const AnsiString& KatalogLokalny, const AnsiString& Prefiks, TKonfig Ustawienia,
                                const AnsiString& Rozszerzenie, TStrings* Odebrane, int* KodWyniku,
                                AnsiString* Komunikaty, TFiltrPlikow FiltrPlikow, const AnsiString& KatalogArchiwum) {
    return Ramka(KodWyniku, Komunikaty, Ustawienia, Ansi("Błąd podczas importu plików "),
                 Ansi("Błąd podczas importu plików "), [&](TDmFtpBK& M, int* Kod, AnsiString* Tekst) {
                     M.KodWyniku = Kod;
                     M.Komunikaty = Tekst;
                     M.FiltrPlikow = FiltrPlikow;
                     M.OdbierzPliki(KatalogLokalny, Prefiks, Rozszerzenie, Odebrane, KatalogArchiwum);
                 });
}

bool TDmFtpBK::TestujPolaczenie(int, int* KodWyniku, AnsiString* Komunikaty, TKonfig Ustawienia) {
    return Ramka(KodWyniku, Komunikaty, Ustawienia, Ansi("Błąd podczas testu połączenia "),
                 Ansi("Nieznany błąd podczas testu połączenia "), [&](TDmFtpBK& M, int* Kod, AnsiString* Tekst) {
                     M.KodWyniku = Kod;
                     M.Komunikaty = Tekst;
                     M.Test();
                 });
}

void TDmFtpBK::IndyFtpStatus(bool NowyGotowy) { Gotowy = NowyGotowy; }

void TDmFtpBK::Dopisz(const AnsiString& Tekst) {
    if (Komunikaty) *Komunikaty += Tekst;
}

// A null `Wyjatek` stands for something thrown that is not an Exception. The text starts on a new
// line when there is earlier text, whereas Dopisz adds no separator.
void TDmFtpBK::LogException(const Exception* Wyjatek, const AnsiString& Kontekst) {
    if (!Komunikaty) return;
    if (!Komunikaty->empty()) *Komunikaty += "\r\n";
    *Komunikaty += KLVTekstWyjatku(Wyjatek, Kontekst);
}

// LaczeDostepne means the line is not this module's to hang up: none is needed, or one was already
// active. Wdzwoniony means this module dialled it, and RozlaczRAS hangs up only then.
bool TDmFtpBK::PolaczRAS() {
    if (Konfig.Dodzwaniane == 0) {
        LaczeDostepne = true;
        return true;
    }
    LaczeDostepne = false;
    IKLVLaczeDodzwaniane& lacze = IKLVLaczeDodzwaniane::Biezace();
    const int aktywne = lacze.IloscAktywnych();
    if (aktywne < 0) {
        Dopisz(Ansi(" Błąd odczytu aktywnych połączeń. "));
        *KodWyniku = -1;
        return false;
    }
    if (aktywne > 0) {
        LaczeDostepne = true;
        return true;
    }
    Wdzwoniony = false;
    AnsiString opis;
    UchwytRAS = lacze.Wybierz(Konfig.KsiazkaTelefoniczna, Konfig.NazwaPolaczenia, Konfig.UzytkownikDodzwaniany,
                              Konfig.HasloDodzwaniane, opis);
    if (UchwytRAS == 0) {
        Dopisz(opis);
        *KodWyniku = -1;
        return false;
    }
    // Dialling goes on in the background, so the state is asked for every 100 ms until the line is
    // up, down or cannot be asked about.
    for (;;) {
        IKLVLaczeDodzwaniane::TStan stan = IKLVLaczeDodzwaniane::stLaczenie;
        if (!lacze.Stan(UchwytRAS, stan)) {
            // A line whose state cannot be asked counts as up.
            Wdzwoniony = true;
            return true;
        }
        if (stan == IKLVLaczeDodzwaniane::stPolaczono) {
            Wdzwoniony = true;
            return true;
        }
        if (stan == IKLVLaczeDodzwaniane::stRozlaczono) {
            lacze.Rozlacz(UchwytRAS);
            UchwytRAS = 0;
            *KodWyniku = -1;
            return false;
        }
        Czekaj(100);
    }
}

bool TDmFtpBK::RozlaczRAS() {
    if (LaczeDostepne || !Wdzwoniony || UchwytRAS == 0) return true;
    const bool rozlaczone = IKLVLaczeDodzwaniane::Biezace().Rozlacz(UchwytRAS);
    Czekaj(PrzerwaMs);
    // The handle and Wdzwoniony stay as they are, so the destructor can try again.
    if (!rozlaczone) return false;
    UchwytRAS = 0;
    Wdzwoniony = false;
    return true;
}

// A failed dial only adds a message, and the connection is tried all the same. The result is
// Gotowy, which the client's callback raises through IndyFtpStatus. On failure the code is still
// -1, set by Ramka, so the jobs can simply return.
bool TDmFtpBK::PolaczFTP() {
    if (!Wdzwoniony && !PolaczRAS()) Dopisz(Ansi(" Brak połączenia z Internetem. "));
    Gotowy = false;
    try {
        IndyFtp.Polacz(UstawieniaKlientaFtp(Konfig));
        if (!Gotowy) Dopisz(Ansi(" Błąd łączenia z ") + Konfig.Host + ". ");
    } catch (const Exception& e) {
        // The session may already be up when Polacz throws; it is closed before the line is.
        if (Gotowy) IndyFtp.Rozlacz();
        Gotowy = false;
        if (Wdzwoniony) RozlaczRAS();
        LogException(&e, Ansi("Błąd podczas łączenia do FTP"));
    } catch (...) {
        if (Gotowy) IndyFtp.Rozlacz();
        Gotowy = false;
        if (Wdzwoniony) RozlaczRAS();
        LogException(nullptr, Ansi("Nieznany błąd podczas łączenia do FTP"));
    }
    return Gotowy;
}

// Exceptions from the closing are logged and stay here, so handlers can call this and then rethrow
// their own. If closing the session throws, the line is not hung up here but left to the
// destructor.
void TDmFtpBK::RozlaczFTP() {
    if (!Gotowy) {
        Czekaj(PrzerwaMs);
        return;
    }
    try {
        IndyFtp.Rozlacz();
        Gotowy = false;
        RozlaczRAS();
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas rozłączania z FTP"));
    } catch (...) {
        LogException(nullptr, Ansi("Nieznany błąd podczas rozłączania z FTP"));
    }
}

void TDmFtpBK::PrzerwijOperacje() {
    *KodWyniku = -1;
    RozlaczFTP();
}

// Sends nothing when the name equals the last folder entered: a relative "in" asked for twice
// would otherwise lead to in/in. BiezacyKatalog changes only after the server has agreed.
// Disconnecting does not reset it, which fits the single connection each module makes.
bool TDmFtpBK::FTP_ChangeDir(const AnsiString& Katalog) {
    if (BiezacyKatalog == Katalog) return true;
    try {
        IndyFtp.ZmienKatalog(Katalog);
        BiezacyKatalog = Katalog;
        return true;
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas zmiany katalogu na: ") + Katalog);
    } catch (...) {
        LogException(nullptr, Ansi("Nieznany błąd podczas zmiany katalogu na: ") + Katalog);
    }
    return false;
}

// The extension is compared without regard to case, the prefix with it. For Rozsz "xml" and
// Prefiks "ZAM", "ZAM1.XML" stays, while "zam1.xml" and "ZAM1.txt" are dropped. Rozsz comes
// without its dot, as the helper Rozszerzenie returns it; an empty Prefiks accepts any start.
bool TDmFtpBK::FTP_ListFiles(const AnsiString& Prefiks, const AnsiString& Rozsz, std::vector<AnsiString>& Nazwy) {
    Nazwy.clear();
    bool wynik = true;
    try {
        Nazwy = IndyFtp.ListaNazw();
    } catch (const Exception& e) {
        LogException(&e, Ansi("Nie powiodło się odczytanie listy plików."));
        // An empty folder is answered with an error that says nothing was
        // found; only other errors fail the listing.
        if (e.GetAnsiMessage().find("found") == AnsiString::npos) {
            Dopisz(Ansi("  Problem z odczytem listy plików "));
            wynik = false;
        }
    } catch (...) {
        LogException(nullptr, Ansi("Nie powiodło się odczytanie listy plików. "));
        wynik = false;
    }
    std::vector<AnsiString> zostaja;
    for (const AnsiString& nazwa : Nazwy) {
        if (Wielkie(Rozszerzenie(nazwa)) != Wielkie(Rozsz)) continue;
        if (!Prefiks.empty() && nazwa.compare(0, Prefiks.size(), Prefiks) != 0) continue;
        if (FiltrPlikow && FiltrPlikow(nazwa)) continue;
        // Tested last, so that only files otherwise wanted are reported as skipped. OdbierzPliki
        // builds local paths from the names that remain.
        if (!KLVFtpNazwaPlikuZListy(nazwa)) {
            Dopisz(Ansi(" Pominięto plik o niedozwolonej nazwie: ") + NazwaDoLogu(nazwa) + ". ");
            continue;
        }
        zostaja.push_back(nazwa);
    }
    Nazwy.swap(zostaja);
    return wynik;
}

// Like the other FTP_ wrappers, turns an exception into a logged message and false instead of
// letting it out.
bool TDmFtpBK::FTP_ReceiveFile(const AnsiString& Nazwa, const AnsiString& SciezkaLokalna) {
    try {
        IndyFtp.Pobierz(Nazwa, SciezkaLokalna);
        return true;
    } catch (const Exception& e) {
        LogException(&e, Ansi("Nie powiodło się: odebranie pliku: ") + NazwaDoLogu(SciezkaLokalna));
    } catch (...) {
        LogException(nullptr, Ansi("Nie powiodło się: odebranie pliku: ") + NazwaDoLogu(SciezkaLokalna));
    }
    return false;
}

// The return value says whether the server could be asked, `Istnieje` what it answered; a negative
// size means no such file. When the result is false, `Istnieje` keeps its old value.
bool TDmFtpBK::FTP_FileExists(const AnsiString& Nazwa, bool& Istnieje) {
    try {
        Istnieje = IndyFtp.Rozmiar(Nazwa) >= 0;
        return true;
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas sprawdzania czy plik: ") + NazwaDoLogu(Nazwa) + " istnieje");
    } catch (...) {
        LogException(nullptr, Ansi("Błąd podczas sprawdzania czy plik: ") + NazwaDoLogu(Nazwa) + " istnieje");
    }
    return false;
}

bool TDmFtpBK::FTP_Delete(const AnsiString& Nazwa) {
    try {
        IndyFtp.Usun(Nazwa);
        return true;
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas usuwania pliku: ") + NazwaDoLogu(Nazwa));
    } catch (...) {
        LogException(nullptr, Ansi("Błąd podczas usuwania pliku: ") + NazwaDoLogu(Nazwa));
    }
    return false;
}

bool TDmFtpBK::FTP_Rename(const AnsiString& Stara, const AnsiString& Nowa) {
    try {
        IndyFtp.ZmienNazwe(Stara, Nowa);
        return true;
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas zmiany nazwy pliku: ") + NazwaDoLogu(Stara) + " na " + NazwaDoLogu(Nowa));
    } catch (...) {
        LogException(nullptr,
                     Ansi("Błąd podczas zmiany nazwy pliku: ") + NazwaDoLogu(Stara) + " na " + NazwaDoLogu(Nowa));
    }
    return false;
}

// The file goes up under a temporary name and is renamed when complete, so a reader of the final
// name does not meet half a file. "paczka.xml" travels as "paczka.xml_tmp"; a local
// "paczka.xml_tmp" travels under its own name and ends as "paczka.xml".
bool TDmFtpBK::FTP_SendFile(const AnsiString& SciezkaLokalna) {
    if (!FileExists(SciezkaLokalna)) return false;
    const AnsiString nazwa = NazwaPliku(SciezkaLokalna);
    AnsiString koncowa = nazwa, tymczasowa = nazwa + "_tmp";
    // The length test keeps the final name from being empty: a file called just "_tmp" is sent as
    // "_tmp_tmp".
    if (nazwa.size() > 4 && Wielkie(nazwa.substr(nazwa.size() - 4)) == "_TMP") {
        koncowa = nazwa.substr(0, nazwa.size() - 4);
        tymczasowa = nazwa;
    }
    bool istnieje = false;
    if (!FTP_FileExists(koncowa, istnieje)) return false;
    if (istnieje) {
        // Never overwritten, and never taken as delivered either: the shop
        // has not read the earlier file yet, and the caller must keep this one.
        Dopisz(Ansi("\tJuż istnieje plik o nazwie: ") + koncowa + Ansi(", plik nie zostanie nadpisany."));
        return false;
    }
    if (!FTP_FileExists(tymczasowa, istnieje)) return false;
    // A temporary file left by an attempt that broke off before the rename is removed first.
    if (istnieje && !FTP_Delete(tymczasowa)) return false;
    try {
        IndyFtp.Wyslij(SciezkaLokalna, tymczasowa);
        IndyFtp.ZmienNazwe(tymczasowa, koncowa);
        return true;
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas wysyłania pliku: ") + NazwaDoLogu(SciezkaLokalna));
    } catch (...) {
        LogException(nullptr, Ansi("Błąd podczas wysyłania pliku: ") + NazwaDoLogu(SciezkaLokalna));
    }
    return false;
}

void TDmFtpBK::WyslijPlik() {
    if (!PolaczFTP()) return;
    try {
        if (!FTP_ChangeDir(Konfig.KatalogZdalny)) {
            PrzerwijOperacje();
            Dopisz(Ansi(" Błąd zmiany katalogu. "));
            return;
        }
        if (!FTP_SendFile(PlikDoWyslania)) {
            PrzerwijOperacje();
            Dopisz(Ansi(" Błąd wysyłania paczki. "));
            return;
        }
        *KodWyniku = 0;
        // The code is already 0 here: the file is delivered, and trouble on closing only adds a
        // message.
        RozlaczFTP();
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas wysyłania pliku: ") + NazwaDoLogu(PlikDoWyslania));
        RozlaczFTP();
        throw;
    }
}

// Each file is fetched, then deleted or archived on the server, then added to Odebrane with its
// local path. Odebrane may be null. It is cleared only once the remote folder is reached, so an
// earlier failure leaves the caller's list as it was.
void TDmFtpBK::OdbierzPliki(const AnsiString& KatalogLokalny, const AnsiString& Prefiks, const AnsiString& Rozsz,
                            TStrings* Odebrane, const AnsiString& KatalogArchiwum) {
    if (!PolaczFTP()) return;
    try {
        if (!FTP_ChangeDir(Konfig.KatalogZdalny)) {
            PrzerwijOperacje();
            *KodWyniku = -1;
            return;
        }
        if (Odebrane) Odebrane->Clear();
        std::vector<AnsiString> nazwy;
        FTP_ListFiles(Prefiks, Rozsz, nazwy);
        if (nazwy.empty()) {
            *KodWyniku = 0;
            RozlaczFTP();
            return;
        }
        for (const AnsiString& nazwa : nazwy) {
            // The listing let only plain file names through.
            AnsiString sciezka;
            JoinInFolder(KatalogLokalny, nazwa, sciezka);
            if (!FTP_ReceiveFile(nazwa, sciezka)) {
                Dopisz(Ansi(" Błąd podczas odbierania pliku z ftp. "));
                // The files taken before stay for the import; say which.
                if (Odebrane && Odebrane->Count() > 0) {
                    AnsiString lista;
                    for (int i = 0; i < Odebrane->Count(); ++i)
                        lista += (i ? ", " : "") + NazwaPliku(Odebrane->Strings(i));
                    Dopisz(Ansi(" Odebrano wcześniej: ") + lista + ". ");
                }
                *KodWyniku = -1;
                RozlaczFTP();
                return;
            }
            // Done only after the download succeeded, so a failed one leaves the server's copy in
            // place. A failed delete or rename adds a message, and the file still counts as
            // received.
            if (KatalogArchiwum.empty()) {
                FTP_Delete(nazwa);
            } else {
                AnsiString archiwum;
                JoinInFolder(KatalogArchiwum, nazwa, archiwum);
                FTP_Rename(nazwa, archiwum);
            }
            if (Odebrane) Odebrane->Add(sciezka);
            *KodWyniku = 0;
        }
        RozlaczFTP();
    } catch (const Exception& e) {
        // An earlier turn of the loop may have written 0, and Ramka returns by the code, so -1 is
        // written again before the exception goes on.
        LogException(&e, Ansi("Nie powiodło się odbieranie plików."));
        *KodWyniku = -1;
        RozlaczFTP();
        throw;
    } catch (...) {
        LogException(nullptr, Ansi("Nie powiodło się odbieranie plików."));
        *KodWyniku = -1;
        RozlaczFTP();
        throw;
    }
}

// Takes the steps of a transfer without moving a file. TestujPolaczenie ignores the bool and goes
// by the code: 0 for success, -1 without a connection, -100 when the folder cannot be entered.
bool TDmFtpBK::Test() {
    if (!PolaczFTP()) {
        Dopisz(Ansi(" Błąd połączenia z serwerem ftp. "));
        return false;
    }
    try {
        if (!FTP_ChangeDir(Konfig.KatalogZdalny)) {
            // PrzerwijOperacje writes -1, so the -100 has to come after it.
            PrzerwijOperacje();
            Dopisz(Ansi(" Błąd zmiany katalogu. "));
            *KodWyniku = -100;
            return false;
        }
        *KodWyniku = 0;
        RozlaczFTP();
        return true;
    } catch (const Exception& e) {
        LogException(&e, Ansi("Błąd podczas wykonywania testu "));
        RozlaczFTP();
        throw;
    } catch (...) {
        LogException(nullptr, Ansi("Nieznany błąd podczas wykonywania testu "));
        RozlaczFTP();
        throw;
    }
}
