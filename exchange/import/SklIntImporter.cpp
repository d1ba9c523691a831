// One import run: FTP download, unpacking, the order files one by one.
#include "exchange/import/SklIntImporter.h"

#include <sys/stat.h>

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/NazwaPliku.h"
#include "exchange/app/Pakowanie7z.h"
#include "exchange/app/PlikWymiany.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TKonfig.h"
#include "library/foundation/TMFile.h"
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

}  // namespace

SklIntImporter::SklIntImporter(TDmKLVWDWykazy* AWykazy, SkIntKLVKonfig* AKonfig, TOnKomunikat AOnKomunikat)
    : Wykazy(AWykazy), Konfig(AKonfig), OnKomunikat(std::move(AOnKomunikat)) {}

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

void SklIntImporter::ImportujPlik(XmlImport& Import, const AnsiString& Sciezka) {
    if (!FileExists(Sciezka)) {
        FPrzerwanePliki.erase(Sciezka);
        return;
    }
    const AnsiString nazwa = NazwaPliku(Sciezka);
    if (!RozmiarDozwolony(Sciezka)) {
        OdlozBlednyPlik(Sciezka);
        return;
    }
    const auto przerwany = FPrzerwanePliki.find(Sciezka);
    Import.ZapisaneWczesniej = przerwany == FPrzerwanePliki.end() ? nullptr : &przerwany->second;
    try {
        bool odrzucone = false;
        bool poprawny = false;
        {
            TMFile plik(nullptr);
            plik.SetPath(Sciezka);
            plik.SetReadOnly(true);
            plik.Open();
            plik.SetPointer(0);
            Loguj(Ansi("Rozpoczynam import pliku: ") + Sciezka, plInfo);
            poprawny = Import.ImportujPlik(&plik, odrzucone);
            plik.Close();
        }
        Import.ZapisaneWczesniej = nullptr;
        FPrzerwanePliki.erase(Sciezka);
        if (!poprawny) {
            OdlozBlednyPlik(Sciezka);
            return;
        }
        if (odrzucone) {
            const AnsiString sciezkaBledow = WKatalogu(Trim(Konfig->KatImportu), "err_" + nazwa);
            TAtomicFileWriter bledy(sciezkaBledow, LinkiWFolderzeWymiany);
            if (!bledy.Open())
                throw Exception(Ansi("Nie można utworzyć pliku: ") + sciezkaBledow + " (" +
                                PowodNiezapisania(sciezkaBledow) + ")");
            Import.ZapiszOdrzucone(&bledy);
            if (!bledy.Commit()) throw Exception(Ansi("Nie można zapisać pliku: ") + sciezkaBledow);
            Loguj(Ansi("Zapisano plik odrzuconych dokumentów zamówień: ") + sciezkaBledow, plWarning);
        }
        if (Konfig->KopiaDoArchiwum && !Konfig->ZipImport) KopiujDoArchiwum(Sciezka);
        if (FileExists(Sciezka)) DeleteFile(Sciezka);
        Loguj(Ansi("Zakończono import pliku: ") + Sciezka, plInfo);
    } catch (const Exception& e) {
        Import.ZapisaneWczesniej = nullptr;
        LogujWyjatek(&e, Ansi("Problem z importem dokumentu z pliku "));
        // The database went away: every later file would fail the same way.
        // The run ends; the file stays for the next one, which takes the
        // orders written so far as done.
        if (CzyAwariaPolaczenia(e, Wykazy->BazaDanych->GetSilnik())) {
            FPrzerwanePliki[Sciezka].insert(Import.ZapisaneWPliku.begin(), Import.ZapisaneWPliku.end());
            throw;
        }
        // Otherwise the file stays as it is and is read again by the next
        // run, whose writer refuses what this one wrote as present; this run
        // goes on with the next file.
    } catch (...) {
        Import.ZapisaneWczesniej = nullptr;
        LogujWyjatek(nullptr, Ansi("Problem z importem dokumentu z pliku "));
    }
}

bool SklIntImporter::RozmiarDozwolony(const AnsiString& Sciezka) {
    struct stat s {};
    if (::stat(SystemPath(Sciezka).c_str(), &s) != 0 || s.st_size <= Konfig->MaksRozmiarPlikuZamowien) return true;
    Loguj(Ansi("Plik zamówień ") + Sciezka + " ma " + IntToStr(static_cast<long long>(s.st_size)) +
              Ansi(" bajtów, więcej niż dopuszczalne ") + IntToStr(Konfig->MaksRozmiarPlikuZamowien) +
              Ansi(" bajtów; plik nie zostanie zaimportowany"),
          plSevere);
    return false;
}

void SklIntImporter::OdlozBlednyPlik(const AnsiString& Sciezka) {
    const AnsiString katalog = Trim(Konfig->KatImportu);
    const AnsiString nazwa = NazwaPliku(Sciezka);
    AnsiString cel = WKatalogu(katalog, "err_" + nazwa);
    // An older file of the reject name must not keep this one in the import
    // folder, where every later run would read it again: the file then
    // takes the first free numbered name beside it.
    const size_t kropka = nazwa.rfind('.');
    const AnsiString trzon = kropka == AnsiString::npos ? nazwa : nazwa.substr(0, kropka);
    const AnsiString rozszerzenie = kropka == AnsiString::npos ? AnsiString() : nazwa.substr(kropka);
    // A link under such a name is passed over like a taken name and left
    // alone: the rename never replaces anything.
    for (int n = 1; (FileExists(cel) || IsSymbolicLink(cel)) && n < 1000; ++n) {
        if (IsSymbolicLink(cel))
            Loguj(Ansi("UWAGA: Pominięto nazwę ") + cel + ": " + PowodNiezapisania(cel), plWarning);
        cel = WKatalogu(katalog, "err_" + trzon + "_" + IntToStr(n) + rozszerzenie);
    }
    Loguj(Ansi("Parsowanie pliku nie powiodło się plik zaznaczony jako błędny: ") + cel, plSevere);
    if (!RenameFile(Sciezka, cel))
        Loguj(Ansi("UWAGA: Nie udało się przenieść pliku ") + Sciezka + " do " + cel, plSevere);
}

void SklIntImporter::KopiujDoArchiwum(const AnsiString& Sciezka) {
    const AnsiString tekst =
        Ansi("Problem z kopiowaniem pliku importu: ") + Sciezka + " do katalogu archiwum: " + Konfig->KatArchiwum;
    try {
        // Without an archive folder the copy would land at the top of the
        // file system; it is not made.
        if (Trim(Konfig->KatArchiwum).empty()) {
            Loguj("UWAGA: " + tekst, plSevere);
            return;
        }
        const AnsiString cel = WKatalogu(Konfig->KatArchiwum, NazwaPliku(Sciezka) + "_arch");
        if (!CopyFileReplacing(Sciezka, cel, LinkiWFolderzeWymiany)) {
            Loguj("UWAGA: " + tekst + " (" + PowodNiezapisania(cel) + ")", plSevere);
            return;
        }
        Loguj(Ansi("Skopiowano plik importu: ") + Sciezka + " do katalogu archiwum.", plInfo);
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
            Loguj(Ansi("Problem z rozpakowaniem pliku importu: ") + zip + ". " + blad, plSevere);
            return false;
        }
        if (Konfig->KopiaDoArchiwum) KopiujDoArchiwum(zip);
        DeleteFile(zip);
        Loguj(Ansi("Rozpakowano i usunieto plik: ") + zip, plInfo);
    }
    return true;
}
