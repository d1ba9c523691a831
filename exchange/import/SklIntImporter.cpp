// One import run: FTP download, unpacking, the order files one by one.
#include "exchange/import/SklIntImporter.h"

#include <errno.h>
#include <string.h>

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/NazwaPliku.h"
#include "exchange/app/Pakowanie7z.h"
#include "exchange/app/PlikWymiany.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "exchange/import/detail/NazwyBledow_p.h"
#include "exchange/import/detail/PlikZamowien_p.h"
#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TKonfig.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVRodzajBleduBazy.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

using namespace klv_import;

namespace {

// The names joined here are those of order files that arrived from outside,
// so they go through the check that keeps them inside the folder.
AnsiString WKatalogu(const AnsiString& Katalog, const AnsiString& Nazwa) {
    AnsiString sciezka;
    if (!JoinInFolder(Katalog, Nazwa, sciezka)) throw Exception(Ansi("Niedozwolona nazwa pliku: ") + Nazwa);
    return sciezka;
}

// The lead of a file's failure: which file, and that it stays where it is
// for the next run, so whoever reads the log knows nothing of it was lost.
// (A failure of the record that the file was finished comes after the file
// was deleted: then it is not said to stay.)
AnsiString ProblemZPlikiem(const AnsiString& Sciezka) {
    const AnsiString problem = Ansi("Problem z importem dokumentu z pliku ") + NazwaDoLogu(Sciezka);
    if (!FileExists(Sciezka)) return problem;
    return problem + Ansi(" (plik pozostaje w katalogu importu i zostanie odczytany ponownie w następnym przebiegu)");
}

}  // namespace

SklIntImporter::SklIntImporter(TDmKLVWDWykazy* AWykazy, SkIntKLVKonfig* AKonfig, TOnKomunikat AOnKomunikat)
    : Wykazy(AWykazy),
      Konfig(AKonfig),
      OnKomunikat(std::move(AOnKomunikat)),
      FObserwacje(std::make_unique<TObserwacjePlikow>()) {}

SklIntImporter::~SklIntImporter() = default;

void SklIntImporter::Loguj(const AnsiString& Tekst, int Poziom) {
    if (OnKomunikat) OnKomunikat(Tekst, Poziom, true);
}

void SklIntImporter::LogujWyjatek(const Exception* Wyjatek, const AnsiString& Tekst) {
    Loguj(KLVTekstWyjatku(Wyjatek, Tekst), plSevere);
}

bool SklIntImporter::Zatrzymano() {
    if (!CzyZatrzymac || !CzyZatrzymac()) return false;
    Loguj(Ansi("Import przerwany na żądanie zatrzymania"), plInfo);
    return true;
}

bool SklIntImporter::WykonajImport() {
    FZapisane = 0;
    FPobrane.clear();
    TStringList lista;
    try {
        XmlImport import(Konfig, Wykazy, OnKomunikat);
        import.NazwaDanychDostawy = NazwaDanychDostawy;
        import.NazwaDanychFaktury = NazwaDanychFaktury;
        import.InicjujDane();
        if (Konfig->WyslijNaFTP) OdbierzZFTP();
        if (Konfig->ZipImport && import.SpiszPliki(&lista, "zip") > 0) {
            Loguj(Ansi("Wykryto ") + IntToStr(lista.Count()) + Ansi(" plików do rozpakowania"), plInfo);
            if (!RozpakujPliki(&lista)) return false;
        }
        if (import.SpiszPliki(&lista, "xml") == 0) {
            Loguj(Ansi("Nie znaleziono nowych plików do importu"), plFinest);
            return false;
        }
        Loguj(Ansi("Wykryto ") + IntToStr(lista.Count()) + Ansi(" plików do zaimportowania."), plInfo);
        std::set<std::string> listowane;
        for (int i = 0; i < lista.Count(); ++i) listowane.insert(SystemPath(lista.Strings(i)));
        FObserwacje->Zostaw(listowane);
        if (Zatrzymano()) return false;
        if (Konfig->TowaryWBuforze) {
            Wykazy->WczytajZmienioneTowaryDoBufora(false);
        } else {
            Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
            Konfig->TowaryWBuforze = true;
        }
        for (int i = 0; i < lista.Count(); ++i) {
            if (Zatrzymano()) break;
            ImportujPlik(import, lista.Strings(i));
        }
        FZapisane = import.Zapisane;
        return true;
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd podczas importu "));
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("Błąd podczas importu "));
        throw;
    }
}

bool SklIntImporter::WezPlik(const AnsiString& Sciezka, TPlikZamowien& Plik) {
    // A file this run fetched itself was written whole before it got its
    // name: it need not settle.
    const double ustalenie = FPobrane.count(NazwaPliku(Sciezka)) ? 0 : Konfig->CzasUstaleniaPlikuZamowien;
    const TStanPlikuZamowien stan =
        CzytajPlikZamowien(Sciezka, ustalenie, Konfig->MaksRozmiarPlikuZamowien, *FObserwacje, Plik);
    if (Plik.BezPrawaDzierzawy && PierwszyBrakPrawaDzierzawy()) OstrzezBezPrawaDzierzawy(Sciezka);
    switch (stan) {
        case TStanPlikuZamowien::Gotowy: return true;
        case TStanPlikuZamowien::Zniknal: return false;
        case TStanPlikuZamowien::Zapisywany:
            Loguj(Ansi("Plik ") + NazwaDoLogu(Sciezka) +
                      Ansi(" jest jeszcze zapisywany, zostanie zaimportowany w następnym przebiegu"),
                  plInfo);
            return false;
        case TStanPlikuZamowien::Dowiazanie:
            ZglosRaz(Sciezka, Ansi("UWAGA: Plik zamówień ") + NazwaDoLogu(Sciezka) +
                                  Ansi(" jest dowiązaniem symbolicznym; nie zostanie odczytany ani usunięty"));
            return false;
        case TStanPlikuZamowien::Niedostepny:
            ZglosRaz(Sciezka,
                     Ansi("UWAGA: Nie można odczytać pliku zamówień ") + NazwaDoLogu(Sciezka) + ": " +
                         (Plik.Blad == EINVAL ? Ansi("to nie jest zwykły plik") : AnsiString(strerror(Plik.Blad))));
            return false;
        case TStanPlikuZamowien::ZaDuzy:
            Loguj(Ansi("Plik zamówień ") + NazwaDoLogu(Sciezka) + " ma " + IntToStr(Plik.Rozmiar) +
                      Ansi(" bajtów, więcej niż dopuszczalne ") + IntToStr(Konfig->MaksRozmiarPlikuZamowien) +
                      Ansi(" bajtów; plik nie zostanie zaimportowany"),
                  plSevere);
            OdlozBlednyPlik(Sciezka, Plik.Stan);
            return false;
    }
    return false;
}

void SklIntImporter::ImportujPlik(XmlImport& Import, const AnsiString& Sciezka) {
    TPlikZamowien plik;
    if (!WezPlik(Sciezka, plik)) return;
    try {
        Loguj(Ansi("Rozpoczynam import pliku: ") + NazwaDoLogu(Sciezka), plInfo);
        Import.UstalPochodzenie(NazwaPliku(Sciezka), plik.SkrotTresci, plik.SkrotFolderu, plik.SkrotDawny);
        bool odrzucone = false;
        const bool poprawny = Import.ImportujBajty(std::move(plik.Bajty), odrzucone);
        if (!poprawny) Import.ZapomnijPochodzenie();
        if (!poprawny && !Import.PlikDomkniety && WiekNiekompletnegoPliku() > 0 &&
            plik.Wiek < WiekNiekompletnegoPliku()) {
            // Empty or cut short, and not yet unchanged for long: the
            // uploader may not be done.
            Loguj(Ansi("Plik ") + NazwaDoLogu(Sciezka) +
                      Ansi(" jest pusty albo niepełny; poczekam na resztę do następnego przebiegu"),
                  plWarning);
            return;
        }
        if (!poprawny) {
            // The reason, the file's size and how long it stood unchanged:
            // enough to tell a stalled upload from a file that is wrong.
            Loguj(Ansi("Plik ") + NazwaDoLogu(Sciezka) + " (" + IntToStr(plik.Rozmiar) +
                      Ansi(" bajtów, bez zmian od ") + IntToStr(static_cast<long long>(plik.Wiek)) + " s): " +
                      NazwaDoLogu(Import.PrzyczynaBleduPliku.empty() ? Ansi("plik nie jest plikiem zamówień")
                                                                     : Import.PrzyczynaBleduPliku),
                  plSevere);
            OdlozBlednyPlik(Sciezka, plik.Stan);
            return;
        }
        if (odrzucone && !ZapiszPlikOdrzuconych(Import, Sciezka)) {
            Import.ZapomnijPochodzenie();
            return;
        }
        if (Konfig->KopiaDoArchiwum && !Konfig->ZipImport) KopiujDoArchiwum(Sciezka);
        // Recorded once the file is gone: a kill before would leave the file
        // to be read again as a delivery of its own.
        if (!FileExists(Sciezka) || DeleteFile(Sciezka)) Import.ZakonczPochodzenie();
        FObserwacje->Zapomnij(SystemPath(Sciezka));
        Import.ZapomnijPochodzenie();
        FZgloszone.erase(Sciezka);
        Loguj(Ansi("Zakończono import pliku: ") + NazwaDoLogu(Sciezka), plInfo);
    } catch (const Exception& e) {
        Import.ZapomnijPochodzenie();
        LogujWyjatek(&e, ProblemZPlikiem(Sciezka));
        // The database went away: every later file would fail the same way.
        // The run ends; the file stays for the next one, which finds the
        // orders written so far as this file's own.
        if (CzyAwariaPolaczenia(e, Wykazy->BazaDanych->GetSilnik())) throw;
        // Otherwise the file stays as it is and is read again by the next
        // run; this run goes on with the next file.
    } catch (...) {
        Import.ZapomnijPochodzenie();
        LogujWyjatek(nullptr, ProblemZPlikiem(Sciezka));
    }
}

double SklIntImporter::WiekNiekompletnegoPliku() const { return 12 * Konfig->CzasUstaleniaPlikuZamowien; }

// Said once per process (PierwszyBrakPrawaDzierzawy): it holds for every
// file another user writes, for as long as the service runs so.
void SklIntImporter::OstrzezBezPrawaDzierzawy(const AnsiString& Sciezka) {
    Loguj(Ansi("UWAGA: Usługa nie może sprawdzić, czy plik zamówień ") + NazwaDoLogu(Sciezka) +
              Ansi(" jest jeszcze otwarty do zapisu: plik należy do innego użytkownika, a usługa nie ma "
                   "uprawnienia CAP_LEASE, więc jądro odmawia jej dzierżawy odczytu. O pobraniu plików innych "
                   "użytkowników decyduje wtedy sam czas ustalenia pliku (FELDGATE_CZAS_USTALENIA_PLIKU_S) i "
                   "plik wgrywany z dłuższą przerwą może zostać wzięty niepełny. Nadaj usłudze uprawnienie "
                   "CAP_LEASE (w jednostce systemd: AmbientCapabilities=CAP_LEASE, jak ją zapisuje instalacja "
                   "usługi) albo wydłuż czas ustalenia pliku."),
          plWarning);
}

void SklIntImporter::ZglosRaz(const AnsiString& Sciezka, const AnsiString& Tekst) {
    if (!FZgloszone.insert(Sciezka).second) return;
    Loguj(Tekst, plSevere);
}

bool SklIntImporter::ZapiszPlikOdrzuconych(XmlImport& Import, const AnsiString& Sciezka) {
    const AnsiString katalog = Trim(Konfig->KatImportu);
    const TNazwyBledow nazwy(NazwaPliku(Sciezka));
    // The reject file's own name replaces an older reject file; a link
    // or a folder there, or a name the file system cannot hold, passes to the first
    // free numbered name.
    for (int n = 0; n < TNazwyBledow::Najwiecej; ++n) {
        const AnsiString sciezkaBledow = WKatalogu(katalog, nazwy.Nazwa(n));
        if (n > 0 && (FileExists(sciezkaBledow) || IsSymbolicLink(sciezkaBledow))) continue;
        TAtomicFileWriter bledy(sciezkaBledow, LinkiWFolderzeWymiany);
        bool zapisany = bledy.Open();
        int blad = errno;
        if (zapisany) {
            try {
                Import.ZapiszOdrzucone(&bledy);
                zapisany = bledy.Commit();
                blad = errno;
            } catch (const Exception&) {
                zapisany = false;
                blad = Import.BladZapisuOdrzuconych;
            }
        }
        if (zapisany) {
            Loguj(Ansi("Zapisano plik odrzuconych dokumentów zamówień: ") + NazwaDoLogu(sciezkaBledow), plWarning);
            return true;
        }
        bledy.Discard();
        errno = blad;
        if (blad == ELOOP || blad == ENAMETOOLONG || blad == EISDIR) {
            Loguj(
                Ansi("UWAGA: Pominięto nazwę ") + NazwaDoLogu(sciezkaBledow) + ": " + PowodNiezapisania(sciezkaBledow),
                plWarning);
            continue;
        }
        ZglosRaz(Sciezka, Ansi("UWAGA: Nie można zapisać pliku odrzuconych dokumentów zamówień ") +
                              NazwaDoLogu(NazwaPliku(sciezkaBledow)) + Ansi(" w katalogu ") + katalog + ": " +
                              PowodNiezapisania(sciezkaBledow) + Ansi("; plik zamówień ") +
                              NazwaDoLogu(NazwaPliku(Sciezka)) + Ansi(" zostaje do następnego przebiegu"));
        return false;
    }
    ZglosRaz(Sciezka, Ansi("UWAGA: Brak wolnej nazwy pliku odrzuconych dokumentów zamówień dla ") +
                          NazwaDoLogu(Sciezka) + Ansi("; plik zamówień zostaje do następnego przebiegu"));
    return false;
}

void SklIntImporter::OdlozBlednyPlik(const AnsiString& Sciezka, const TStanPliku& AStan) {
    // Grown or rewritten since it was read: the uploader came back, and its
    // further bytes must land in the order file, not in a reject file.
    // And never while anyone holds it open for writing: what it wrote next
    // would land in the reject file.
    TStanPliku teraz;
    if ((StanPliku(Sciezka, teraz) && !(teraz == AStan)) || PisarzPliku(Sciezka) == TPisarzPliku::Jest) {
        FObserwacje->Zapomnij(SystemPath(Sciezka));
        Loguj(Ansi("Plik ") + NazwaDoLogu(Sciezka) +
                  Ansi(" jest jeszcze zapisywany, zostanie zaimportowany w następnym przebiegu"),
              plInfo);
        return;
    }
    const AnsiString katalog = Trim(Konfig->KatImportu);
    const TNazwyBledow nazwy(NazwaPliku(Sciezka));
    // An older file of the reject name must not keep this one in the import
    // folder, where every later run would read it again: the file then
    // takes the first free numbered name beside it. A link under such a
    // name is passed over like a taken name and left alone: the rename
    // never replaces anything.
    for (int n = 0; n < TNazwyBledow::Najwiecej; ++n) {
        const AnsiString cel = WKatalogu(katalog, nazwy.Nazwa(n));
        if (IsSymbolicLink(cel)) {
            Loguj(Ansi("UWAGA: Pominięto nazwę ") + NazwaDoLogu(cel) + ": " + PowodNiezapisania(cel), plWarning);
            continue;
        }
        if (FileExists(cel)) continue;
        Loguj(Ansi("Parsowanie pliku nie powiodło się plik zaznaczony jako błędny: ") + NazwaDoLogu(cel), plSevere);
        if (RenameFile(Sciezka, cel)) {
            FZgloszone.erase(Sciezka);
            FObserwacje->Zapomnij(SystemPath(Sciezka));
            return;
        }
        if (errno == ENAMETOOLONG || errno == EEXIST) continue;
        ZglosRaz(Sciezka, Ansi("UWAGA: Nie udało się przenieść pliku ") + NazwaDoLogu(Sciezka) + " do " +
                              NazwaDoLogu(cel) + ": " + AnsiString(strerror(errno)));
        return;
    }
    ZglosRaz(Sciezka, Ansi("UWAGA: Brak wolnej nazwy dla błędnego pliku ") + NazwaDoLogu(Sciezka));
}

void SklIntImporter::KopiujDoArchiwum(const AnsiString& Sciezka) {
    const AnsiString tekst = Ansi("Problem z kopiowaniem pliku importu: ") + NazwaDoLogu(Sciezka) +
                             " do katalogu archiwum: " + Konfig->KatArchiwum;
    try {
        // Without an archive folder the copy would land at the top of the
        // file system; it is not made.
        if (Trim(Konfig->KatArchiwum).empty()) {
            Loguj("UWAGA: " + tekst, plSevere);
            return;
        }
        // Cut as a reject name is where "_arch" would make it too long.
        const AnsiString cel = WKatalogu(Konfig->KatArchiwum, NazwaArchiwalna(NazwaPliku(Sciezka)));
        if (!CopyFileReplacing(Sciezka, cel, LinkiWFolderzeWymiany)) {
            Loguj("UWAGA: " + tekst + " (" + PowodNiezapisania(cel) + ")", plSevere);
            return;
        }
        Loguj(Ansi("Skopiowano plik importu: ") + NazwaDoLogu(Sciezka) + " do katalogu archiwum.", plInfo);
    } catch (const Exception& e) {
        LogujWyjatek(&e, tekst);
    } catch (...) {
        Loguj("UWAGA: " + tekst, plSevere);
    }
}

bool SklIntImporter::OdbierzZFTP() {
    Loguj(Ansi("Rozpoczęto odbieranie plików z serwera ftp..."), plInfo);
    const TKonfig k = KonfiguracjaFtp(*Konfig);
    const AnsiString prefiks = Konfig->PrefiksImportu() + NumerSklepu(Konfig->NrSklepu) + "_";
    TStringList odebrane;
    int kod = -1;
    AnsiString uwagi;
    try {
        TDmFtpBK::OdbierzPlikiZFTP(0, Konfig->KatImportu, prefiks, k, Konfig->ZipImport ? "zip" : "xml", &odebrane,
                                   &kod, &uwagi, nullptr, AnsiString());
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Bład podczas importu z FTP "));
        kod = -1;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("Bład podczas importu z FTP "));
        kod = -1;
    }
    if (!uwagi.empty()) Loguj(Ansi("UWAGA! Błąd podczas importu z FTP ") + uwagi, plSevere);
    if (kod == 0 && odebrane.Count() == 0) {
        Loguj(Ansi("Nie znaleziono żadnego pliku którego nazwa zaczyna się od: ") + prefiks +
                  Ansi(". Import zakończony."),
              plInfo);
        return true;
    }
    if (kod == 0) {
        for (int i = 0; i < odebrane.Count(); ++i) FPobrane.insert(NazwaPliku(odebrane.Strings(i)));
        Loguj(Ansi("Odebrano: ") + IntToStr(odebrane.Count()) + Ansi(" plików."), plInfo);
        return true;
    }
    if (kod == -100) Loguj(Ansi("UWAGA! Nie znaleziono katalogu na serwerze ftp."), plSevere);
    if (kod == -1) Loguj(Ansi("UWAGA! Błąd podczas odbierania pliku."), plSevere);
    return false;
}

bool SklIntImporter::RozpakujPliki(TStrings* Lista) {
    for (int i = 0; i < Lista->Count(); ++i) {
        const AnsiString zip = Lista->Strings(i);
        AnsiString blad;
        if (!RozpakujPlik7z(Konfig->ZipDir, zip, AnsiString(), blad)) {
            Loguj(Ansi("Problem z rozpakowaniem pliku importu: ") + NazwaDoLogu(zip) + ". " + blad, plSevere);
            return false;
        }
        if (Konfig->KopiaDoArchiwum) KopiujDoArchiwum(zip);
        DeleteFile(zip);
        Loguj(Ansi("Rozpakowano i usunieto plik: ") + NazwaDoLogu(zip), plInfo);
    }
    return true;
}
