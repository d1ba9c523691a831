// Handing the exchange files over: listing them, packing them with the
// external packer, sending them one by one to the shop's FTP folder, and the
// archive copies with their trimming.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <map>

#include "exchange/app/NazwaPliku.h"
#include "exchange/app/Pakowanie7z.h"
#include "exchange/app/PlikWymiany.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/net/TDmFtpBK.h"
#include "library/foundation/TdtTools.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {

AnsiString Przytnij(const AnsiString& Tekst) {
    const size_t Od = Tekst.find_first_not_of(' ');
    if (Od == AnsiString::npos) return AnsiString();
    return Tekst.substr(Od, Tekst.find_last_not_of(' ') - Od + 1);
}

}  // namespace

int SklIntEksporter::SpiszPliki(TStrings* Lista, AnsiString Katalog, const std::vector<AnsiString>& Wzorce) {
    Lista->Clear();
    Katalog = Przytnij(Katalog);
    const std::string Folder = SystemPath(Katalog.empty() ? AnsiString(".") : Katalog);
    for (const AnsiString& Wzorzec : Wzorce) {
        DIR* Kat = opendir(Folder.c_str());
        if (!Kat) continue;
        const std::string Maska = AnsiToUtf8(Wzorzec);
        while (dirent* Wpis = readdir(Kat)) {
            const std::string Nazwa = Wpis->d_name;
            // Hidden files (the writer's own temporaries among them) stay.
            if (Nazwa.empty() || Nazwa[0] == '.' || fnmatch(Maska.c_str(), Nazwa.c_str(), 0) != 0) continue;
            struct stat S;
            if (stat((Folder + "/" + Nazwa).c_str(), &S) != 0 || !S_ISREG(S.st_mode)) continue;
            AnsiString Sciezka;
            if (JoinInFolder(Katalog, Utf8ToAnsi(Nazwa), Sciezka)) Lista->Add(Sciezka);
        }
        closedir(Kat);
    }
    return Lista->Count();
}

int SklIntEksporter::SpiszPlikiEksportu(TStrings* Lista, bool PlikiBledow, const AnsiString& Rozszerzenie) {
    std::vector<AnsiString> Wzorce;
    if (PlikiBledow) {
        Wzorce.push_back("err_" + FKonfig->PrefiksZamowien + "*." + Rozszerzenie);
    } else {
        Wzorce.push_back(FKonfig->PrefiksWykazow + "*." + Rozszerzenie);
        if (FKonfig->RodzWysPotw != 0) Wzorce.push_back(FKonfig->PrefiksPotwierdzen + "*." + Rozszerzenie);
    }
    return SpiszPliki(Lista, FKonfig->KatExportu, Wzorce);
}

int SklIntEksporter::SpiszPlikiDodKat(TStrings* Lista, const AnsiString& Rozszerzenie) {
    return SpiszPliki(Lista, FKonfig->DodKat, {"*." + Rozszerzenie});
}

int SklIntEksporter::SpiszPlikiPotwPdf(TStrings* Lista, const AnsiString& Rozszerzenie) {
    return SpiszPliki(Lista, FKonfig->KatLokalnyPotwPdf, {"*." + Rozszerzenie});
}

void SklIntEksporter::PrzekazPliki(TStrings* Pliki) {
    if (FKonfig->WyslijNaFTP) {
        Komunikat(Ansi("Wysyłanie plików na FTP"), plInfo);
        WyslijPlikiEksportu();
    } else if (FKonfig->KopiaDoArchiwum) {
        if (FKonfig->ZipEksport) SpakujPliki(Pliki);
        KopiujDoArchiwum(Pliki);
    }
}

// A list file whose upload failed stays in the export folder; it goes out
// with the next run, whether or not that run has new data to write.
void SklIntEksporter::WyslijCzekajacePliki() {
    if (!FKonfig->WyslijNaFTP) return;
    TStringList Czekajace;
    if (SpiszPlikiEksportu(&Czekajace, false, "xml") == 0 && SpiszPlikiEksportu(&Czekajace, false, "zip") == 0) return;
    Komunikat(Ansi("Wysyłanie oczekujących plików na FTP"), plInfo);
    WyslijPlikiEksportu();
}

bool SklIntEksporter::WyslijPlikiEksportu() {
    TStringList Lista;
    try {
        SpiszPlikiEksportu(&Lista, false, "xml");
        if (FKonfig->ZipEksport) {
            if (!SpakujPliki(&Lista)) return false;
            SpiszPlikiEksportu(&Lista, false, "zip");
        }
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Nie udało się wczytać plików z katalogu eksportu"));
        throw;
    }
    return WyslijPlikiNaFTP(&Lista, true, false, false);
}

bool SklIntEksporter::WyslijPlikiNaFTP(TStrings* Lista, bool KopiaArchiwum, bool DoKataloguDodatkowego,
                                       bool DoKataloguPdf) {
    Komunikat(Ansi("Rozpoczęto wysyłanie pliku na serwer ftp..."), plInfo);
    TKonfig K = KonfiguracjaFtp(*FKonfig);
    if (DoKataloguPdf) K.KatalogZdalny = FKonfig->KatZdalnyPotwPdf;
    else if (DoKataloguDodatkowego) K.KatalogZdalny = FKonfig->DodKatFtp;
    bool Wyslano = false;
    // Every file is its own job, but the files of one transfer go over one
    // login.
    TKLVWspolneLogowanieFtp Logowanie;
    for (int i = 0; i < Lista->Count(); ++i) {
        // The files not sent yet wait in the export folder for the next run.
        if (Zatrzymano()) {
            Komunikat(Ansi("Wysyłanie przerwane na żądanie zatrzymania; pozostałe pliki czekają na następny eksport"),
                      plInfo);
            return Wyslano;
        }
        const AnsiString Sciezka = Lista->Strings(i);
        AnsiString Uwagi;
        int Kod = -1;
        try {
            TDmFtpBK::WyslijPlikNaFTP(0, Sciezka, &Kod, &Uwagi, K);
        } catch (const Exception& E) {
            KomunikatBledu(&E, Ansi("Błąd podczas wysyłki pliku ") + Sciezka + " na ftp");
            Kod = -1;
        }
        if (!Uwagi.empty()) Komunikat("UWAGA! " + Uwagi, plInfo);
        if (Kod == 0) {
            Komunikat(Ansi("Wysłano: ") + Sciezka, plInfo);
            if (FKonfig->KopiaDoArchiwum && KopiaArchiwum) KopiujPlikDoArchiwum(Sciezka);
            UsunPlik(Sciezka);
            Wyslano = true;
            continue;
        }
        if (Kod == -100) Komunikat(Ansi("UWAGA! Nie znaleziono katalogu na serwerze ftp."), plSevere);
        else if (Kod == -1) Komunikat(Ansi("UWAGA! Błąd podczas wysyłania pliku."), plSevere);
        return false;
    }
    return Wyslano;
}

bool SklIntEksporter::SpakujPliki(TStrings* Lista) {
    for (int i = 0; i < Lista->Count(); ++i) {
        const AnsiString Plik = Lista->Strings(i);
        AnsiString Archiwum, Blad;
        if (!SpakujPlik7z(FKonfig->ZipDir, Plik, Archiwum, KLV_ARCH_ZIP, Blad)) {
            Komunikat(Ansi("Problem z pakowaniem pliku eksportu: ") + Blad, plSevere);
            return false;
        }
        Komunikat(Ansi("Spakowano plik: ") + Archiwum, plInfo);
        UsunPlik(Plik);
        Lista->Put(i, Archiwum);
    }
    return true;
}

void SklIntEksporter::UsunPliki(TStrings* Lista) {
    for (int i = 0; i < Lista->Count(); ++i) {
        const AnsiString Sciezka = Lista->Strings(i);
        try {
            if (DeleteFile(Sciezka) || !FileExists(Sciezka)) Komunikat(Ansi("Usunięto plik: ") + Sciezka, plInfo);
            else Komunikat(Ansi("UWAGA: Nie można usunąć pliku: ") + Sciezka, plSevere);
        } catch (const Exception& E) {
            KomunikatBledu(&E, Ansi("UWAGA: Nie można usunąć pliku: ") + Sciezka);
        }
    }
}

void SklIntEksporter::UsunPlik(const AnsiString& Sciezka) {
    TStringList Lista;
    Lista.Add(Sciezka);
    try {
        UsunPliki(&Lista);
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Błąd podczas usuniwania pliku po eksporcie"));
        throw;
    }
}

void SklIntEksporter::KopiujDoArchiwum(TStrings* Lista) {
    for (int i = 0; Lista && i < Lista->Count(); ++i) KopiujPlikDoArchiwum(Lista->Strings(i));
}

void SklIntEksporter::KopiujPlikDoArchiwum(const AnsiString& Sciezka) {
    const AnsiString Tekst =
        Ansi("Problem z kopiowanie pliku: ") + Sciezka + " do katalogu archiwum: " + FKonfig->KatArchiwum;
    // An empty archive folder would put the copies at the root of the file
    // system; it is refused instead.
    if (Przytnij(FKonfig->KatArchiwum).empty()) {
        Komunikat("UWAGA: " + Tekst + Ansi(" (nie wskazano katalogu archiwum)"), plSevere);
        return;
    }
    try {
        AnsiString Cel;
        if (!JoinInFolder(FKonfig->KatArchiwum, NazwaPliku(Sciezka) + "_arch", Cel))
            throw Exception(Ansi("Niedozwolona nazwa pliku: ") + NazwaPliku(Sciezka));
        if (CopyFileReplacing(Sciezka, Cel, LinkiWFolderzeWymiany))
            Komunikat(Ansi("Skopiowano plik: ") + Sciezka + " do katalogu archiwum.", plInfo);
        else Komunikat("UWAGA: " + Tekst + " (" + PowodNiezapisania(Cel) + ")", plSevere);
    } catch (const Exception& E) {
        KomunikatBledu(&E, Tekst);
    } catch (...) {
        Komunikat("UWAGA: " + Tekst, plSevere);
    }
}

int SklIntEksporter::SpiszPlikiArchiwum(TStrings* Lista, const AnsiString& Prefiks) {
    return SpiszPliki(Lista, FKonfig->KatArchiwum, {Prefiks + "*.*_arch"});
}

void SklIntEksporter::OgraniczArchiwum(int Limit, const AnsiString& Prefiks) {
    try {
        TStringList Lista;
        int Ilosc = SpiszPlikiArchiwum(&Lista, Prefiks);
        if (Ilosc <= Limit) return;
        // Copies that share a time stamp (the parts of one split export, a
        // packed and an unpacked copy) all stay candidates, oldest first.
        std::multimap<TDateTime, AnsiString> Wedlug;
        for (int i = 0; i < Lista.Count(); ++i) {
            const AnsiString Sciezka = Lista.Strings(i);
            AnsiString Nazwa = NazwaPliku(Sciezka);
            if (Prefiks == "err_" + FKonfig->PrefiksZamowien) Nazwa = Nazwa.size() > 4 ? Nazwa.substr(4) : AnsiString();
            try {
                if (Nazwa.size() < 13 + 14) throw Exception(u"Za krótka nazwa pliku");
                const AnsiString Znacznik = Nazwa.substr(13, 14);
                if (Znacznik.find_first_not_of("0123456789") != AnsiString::npos)
                    throw Exception(u"Brak znacznika czasu w nazwie pliku");
                Wedlug.emplace(TdtTools::FromString(Znacznik + "000", TdtTools::fmtDateTimeCompressed).Value(),
                               Sciezka);
            } catch (const Exception& E) {
                KomunikatBledu(&E, Ansi("UWAGA: Błąd podczas ograniczania ilości plików archiwum - problem z "
                                        "wyciągnięciem daty z nazwy pliku: ") +
                                       Sciezka + Ansi(", plik nie będzie usunięty"));
                --Ilosc;
            }
        }
        for (auto It = Wedlug.begin(); It != Wedlug.end() && Ilosc > Limit; ++It) {
            if (DeleteFile(It->second) || !FileExists(It->second))
                Komunikat(Ansi("Usunięto archiwalny plik: ") + It->second, plInfo);
            --Ilosc;
        }
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("UWAGA: Błąd podczas ograniczania ilości plików archiwum."));
        throw;
    }
}
