// Handing the exchange files over: listing them, packing them with the
// external packer, sending them one by one to the shop's FTP folder, and the
// archive copies with their trimming.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <map>

#include "exchange/app/NazwaDoLogu.h"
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

// Strips blanks at both ends but not tabs: for "  a b " the first kept position is 2 and the last
// 4, so three characters, "a b", remain. A text of blanks alone gives an empty one, and past that
// check the second search always finds something.
AnsiString Przytnij(const AnsiString& Tekst) {
    const size_t od = Tekst.find_first_not_of(' ');
    if (od == AnsiString::npos) return AnsiString();
    return Tekst.substr(od, Tekst.find_last_not_of(' ') - od + 1);
}

}  // namespace

// Refills the list from scratch, pattern by pattern, and returns its count. Within one pattern the
// files come in the order readdir gives them, so callers must not count on sorting by name or age.
int SklIntEksporter::SpiszPliki(TStrings* Lista, AnsiString Katalog, const std::vector<AnsiString>& Wzorce) {
    Lista->Clear();
    Katalog = Przytnij(Katalog);
    const std::string folder = SystemPath(Katalog.empty() ? AnsiString(".") : Katalog);
    for (const AnsiString& wzorzec : Wzorce) {
        DIR* kat = opendir(folder.c_str());
        // A folder that cannot be opened gives no files and no error; callers see the same 0 as
        // for an empty folder.
        if (!kat) continue;
        // Matching is done on UTF-8 names as they stand on the disk; only an accepted name is
        // converted for the list.
        const std::string maska = AnsiToUtf8(wzorzec);
        while (dirent* wpis = readdir(kat)) {
            const std::string nazwa = wpis->d_name;
            // Hidden files (the writer's own temporaries among them) stay.
            if (nazwa.empty() || nazwa[0] == '.' || fnmatch(maska.c_str(), nazwa.c_str(), 0) != 0) continue;
            struct stat s;
            // Drops subfolders, and also files that disappeared between readdir and this check.
            if (stat((folder + "/" + nazwa).c_str(), &s) != 0 || !S_ISREG(s.st_mode)) continue;
            AnsiString sciezka;
            if (JoinInFolder(Katalog, Utf8ToAnsi(nazwa), sciezka)) Lista->Add(sciezka);
        }
        closedir(kat);
    }
    return Lista->Count();
}

// Error files are listed on their own, never together with the others. With the list prefix "ABC"
// and the extension "zip" the pattern is "ABC*.zip"; the confirmations' pattern is added only when
// their sending is switched on.
int SklIntEksporter::SpiszPlikiEksportu(TStrings* Lista, bool PlikiBledow, const AnsiString& Rozszerzenie) {
    std::vector<AnsiString> wzorce;
    if (PlikiBledow) {
        wzorce.push_back("err_" + FKonfig->PrefiksZamowien + "*." + Rozszerzenie);
    } else {
        wzorce.push_back(FKonfig->PrefiksWykazow + "*." + Rozszerzenie);
        if (FKonfig->RodzWysPotw != 0) wzorce.push_back(FKonfig->PrefiksPotwierdzen + "*." + Rozszerzenie);
    }
    return SpiszPliki(Lista, FKonfig->KatExportu, wzorce);
}

int SklIntEksporter::SpiszPlikiDodKat(TStrings* Lista, const AnsiString& Rozszerzenie) {
    return SpiszPliki(Lista, FKonfig->DodKat, {"*." + Rozszerzenie});
}

int SklIntEksporter::SpiszPlikiPotwPdf(TStrings* Lista, const AnsiString& Rozszerzenie) {
    return SpiszPliki(Lista, FKonfig->KatLokalnyPotwPdf, {"*." + Rozszerzenie});
}

// With FTP on, Pliki is not used: the export folder is listed anew, so files left by earlier runs
// go along, and archive copies are made one by one after each upload. Without FTP the given files
// are at most packed and copied to the archive.
void SklIntEksporter::PrzekazPliki(TStrings* Pliki) {
    if (FKonfig->WyslijNaFTP) {
        Komunikat(Ansi("Wysyłanie plików na FTP"), plInfo);
        WyslijPlikiEksportu();
    } else if (FKonfig->KopiaDoArchiwum) {
        // Packing comes first because SpakujPliki swaps each list entry for its archive, and those
        // are the paths to be copied.
        if (FKonfig->ZipEksport) SpakujPliki(Pliki);
        KopiujDoArchiwum(Pliki);
    }
}

// A list file whose upload failed stays in the export folder; it goes out
// with the next run, whether or not that run has new data to write.
void SklIntEksporter::WyslijCzekajacePliki() {
    if (!FKonfig->WyslijNaFTP) return;
    TStringList czekajace;
    // Each listing clears the list before filling it, and only the counts matter here;
    // WyslijPlikiEksportu makes its own list.
    if (SpiszPlikiEksportu(&czekajace, false, "xml") == 0 && SpiszPlikiEksportu(&czekajace, false, "zip") == 0) return;
    Komunikat(Ansi("Wysyłanie oczekujących plików na FTP"), plInfo);
    WyslijPlikiEksportu();
}

bool SklIntEksporter::WyslijPlikiEksportu() {
    TStringList lista;
    try {
        SpiszPlikiEksportu(&lista, false, "xml");
        if (FKonfig->ZipEksport) {
            // When one file cannot be packed, nothing is sent in this run.
            if (!SpakujPliki(&lista)) return false;
            // The folder is listed again, instead of using the paths SpakujPliki left in the list,
            // so that archives whose upload failed earlier are sent too.
            SpiszPlikiEksportu(&lista, false, "zip");
        }
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Nie udało się wczytać plików z katalogu eksportu"));
        throw;
    }
    return WyslijPlikiNaFTP(&lista, true, false, false);
}

// Returns true only if at least one file went out and none failed: an empty list gives false, and
// so does a failure on the third file although the first two were sent and removed. After a stop
// request the result tells whether anything had been sent by then.
bool SklIntEksporter::WyslijPlikiNaFTP(TStrings* Lista, bool KopiaArchiwum, bool DoKataloguDodatkowego,
                                       bool DoKataloguPdf) {
    Komunikat(Ansi("Rozpoczęto wysyłanie pliku na serwer ftp..."), plInfo);
    TKonfig k = KonfiguracjaFtp(*FKonfig);
    // The PDF folder wins if both flags are set; with neither, the remote folder from the
    // configuration stays.
    if (DoKataloguPdf) k.KatalogZdalny = FKonfig->KatZdalnyPotwPdf;
    else if (DoKataloguDodatkowego) k.KatalogZdalny = FKonfig->DodKatFtp;
    bool wyslano = false;
    // Every file is its own job, but the files of one transfer go over one
    // login.
    TKLVWspolneLogowanieFtp logowanie;
    for (int i = 0; i < Lista->Count(); ++i) {
        // The files not sent yet wait in the export folder for the next run.
        if (Zatrzymano()) {
            Komunikat(Ansi("Wysyłanie przerwane na żądanie zatrzymania; pozostałe pliki czekają na następny eksport"),
                      plInfo);
            return wyslano;
        }
        const AnsiString sciezka = Lista->Strings(i);
        AnsiString uwagi;
        // Starts as a failure, so only an explicit 0 counts as sent. The handler sets it back to
        // -1 because the call may have written a code before it threw.
        int kod = -1;
        try {
            TDmFtpBK::WyslijPlikNaFTP(0, sciezka, &kod, &uwagi, k);
        } catch (const Exception& e) {
            KomunikatBledu(&e, Ansi("Błąd podczas wysyłki pliku ") + NazwaDoLogu(sciezka) + " na ftp");
            kod = -1;
        }
        if (!uwagi.empty()) Komunikat("UWAGA! " + uwagi, plInfo);
        if (kod == 0) {
            Komunikat(Ansi("Wysłano: ") + NazwaDoLogu(sciezka), plInfo);
            // The archive copy has to be made before UsunPlik takes its source away.
            if (FKonfig->KopiaDoArchiwum && KopiaArchiwum) KopiujPlikDoArchiwum(sciezka);
            UsunPlik(sciezka);
            wyslano = true;
            continue;
        }
        if (kod == -100) Komunikat(Ansi("UWAGA! Nie znaleziono katalogu na serwerze ftp."), plSevere);
        else if (kod == -1) Komunikat(Ansi("UWAGA! Błąd podczas wysyłania pliku."), plSevere);
        // Any code other than 0 ends the whole transfer; this file and those after it stay in
        // their folder.
        return false;
    }
    return wyslano;
}

// Packs each file and puts the archive's path in its place in the list, so the caller carries on
// with the same list. If the second of three files fails, the list holds one archive and two
// unpacked paths.
bool SklIntEksporter::SpakujPliki(TStrings* Lista) {
    for (int i = 0; i < Lista->Count(); ++i) {
        const AnsiString plik = Lista->Strings(i);
        AnsiString archiwum, blad;
        if (!SpakujPlik7z(FKonfig->ZipDir, plik, archiwum, KLV_ARCH_ZIP, blad)) {
            Komunikat(Ansi("Problem z pakowaniem pliku eksportu: ") + blad, plSevere);
            return false;
        }
        Komunikat(Ansi("Spakowano plik: ") + NazwaDoLogu(archiwum), plInfo);
        // The source is removed only once its archive exists. If both stayed, the next listing of
        // the export folder would find the same data to pack again.
        UsunPlik(plik);
        Lista->Put(i, archiwum);
    }
    return true;
}

void SklIntEksporter::UsunPliki(TStrings* Lista) {
    for (int i = 0; i < Lista->Count(); ++i) {
        const AnsiString sciezka = Lista->Strings(i);
        try {
            // A file that is already gone counts as removed, even though DeleteFile reports
            // failure for it. The handler sits inside the loop so that one stubborn file does not
            // keep the others from being tried.
            if (DeleteFile(sciezka) || !FileExists(sciezka))
                Komunikat(Ansi("Usunięto plik: ") + NazwaDoLogu(sciezka), plInfo);
            else Komunikat(Ansi("UWAGA: Nie można usunąć pliku: ") + NazwaDoLogu(sciezka), plSevere);
        } catch (const Exception& e) {
            KomunikatBledu(&e, Ansi("UWAGA: Nie można usunąć pliku: ") + NazwaDoLogu(sciezka));
        }
    }
}

void SklIntEksporter::UsunPlik(const AnsiString& Sciezka) {
    TStringList lista;
    lista.Add(Sciezka);
    try {
        UsunPliki(&lista);
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczas usuniwania pliku po eksporcie"));
        throw;
    }
}

void SklIntEksporter::KopiujDoArchiwum(TStrings* Lista) {
    // The list is tested in the loop condition, so a null list simply does nothing.
    for (int i = 0; Lista && i < Lista->Count(); ++i) KopiujPlikDoArchiwum(Lista->Strings(i));
}

void SklIntEksporter::KopiujPlikDoArchiwum(const AnsiString& Sciezka) {
    const AnsiString tekst =
        Ansi("Problem z kopiowanie pliku: ") + NazwaDoLogu(Sciezka) + " do katalogu archiwum: " + FKonfig->KatArchiwum;
    // An empty archive folder would put the copies at the root of the file
    // system; it is refused instead.
    if (Przytnij(FKonfig->KatArchiwum).empty()) {
        Komunikat("UWAGA: " + tekst + Ansi(" (nie wskazano katalogu archiwum)"), plSevere);
        return;
    }
    // From here on failures are logged and not thrown: a missing archive copy does not stop the
    // transfer or the copying of the next file.
    try {
        AnsiString cel;
        // The ending goes behind the extension: "x.xml" becomes "x.xml_arch", which the export
        // listings' "*.xml" no longer matches but SpiszPlikiArchiwum's "*.*_arch" does. The two
        // have to be changed together.
        if (!JoinInFolder(FKonfig->KatArchiwum, NazwaPliku(Sciezka) + "_arch", cel))
            throw Exception(Ansi("Niedozwolona nazwa pliku: ") + NazwaDoLogu(NazwaPliku(Sciezka)));
        if (CopyFileReplacing(Sciezka, cel, LinkiWFolderzeWymiany))
            Komunikat(Ansi("Skopiowano plik: ") + NazwaDoLogu(Sciezka) + " do katalogu archiwum.", plInfo);
        else Komunikat("UWAGA: " + tekst + " (" + PowodNiezapisania(cel) + ")", plSevere);
    } catch (const Exception& e) {
        KomunikatBledu(&e, tekst);
    } catch (...) {
        Komunikat("UWAGA: " + tekst, plSevere);
    }
}

int SklIntEksporter::SpiszPlikiArchiwum(TStrings* Lista, const AnsiString& Prefiks) {
    return SpiszPliki(Lista, FKonfig->KatArchiwum, {Prefiks + "*.*_arch"});
}

// Deletes the oldest copies of one prefix until Limit remain, judging age by the time stamp in the
// file name and not by the file's own date.
void SklIntEksporter::OgraniczArchiwum(int Limit, const AnsiString& Prefiks) {
    try {
        TStringList lista;
        int ilosc = SpiszPlikiArchiwum(&lista, Prefiks);
        if (ilosc <= Limit) return;
        // Copies that share a time stamp (the parts of one split export, a
        // packed and an unpacked copy) all stay candidates, oldest first.
        std::multimap<TDateTime, AnsiString> wedlug;
        for (int i = 0; i < lista.Count(); ++i) {
            const AnsiString sciezka = lista.Strings(i);
            AnsiString nazwa = NazwaPliku(sciezka);
            // Error files carry four extra characters in front; cutting them puts the time stamp
            // at the same position as in the other names. A name with nothing behind them becomes
            // empty and is rejected by the length check.
            if (Prefiks == "err_" + FKonfig->PrefiksZamowien) nazwa = nazwa.size() > 4 ? nazwa.substr(4) : AnsiString();
            try {
                // The stamp is the fourteen digits at positions 13 to 26, so a name needs at least
                // 27 characters. The format also expects milliseconds, hence the "000" added
                // before parsing.
                if (nazwa.size() < 13 + 14) throw Exception(u"Za krótka nazwa pliku");
                const AnsiString znacznik = nazwa.substr(13, 14);
                if (znacznik.find_first_not_of("0123456789") != AnsiString::npos)
                    throw Exception(u"Brak znacznika czasu w nazwie pliku");
                wedlug.emplace(TdtTools::FromString(znacznik + "000", TdtTools::fmtDateTimeCompressed).Value(),
                               sciezka);
            } catch (const Exception& e) {
                KomunikatBledu(&e, Ansi("UWAGA: Błąd podczas ograniczania ilości plików archiwum - problem z "
                                        "wyciągnięciem daty z nazwy pliku: ") +
                                       sciezka + Ansi(", plik nie będzie usunięty"));
                // A copy without a readable stamp is kept and not counted against the limit: of 12
                // copies with Limit 10, one unreadable leaves 11, so one is deleted and not two.
                --ilosc;
            }
        }
        // The map is sorted by time, so the walk begins with the oldest. The count drops for each
        // file tried, which bounds the attempts to the surplus over Limit.
        for (auto it = wedlug.begin(); it != wedlug.end() && ilosc > Limit; ++it) {
            if (DeleteFile(it->second) || !FileExists(it->second))
                Komunikat(Ansi("Usunięto archiwalny plik: ") + it->second, plInfo);
            --ilosc;
        }
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("UWAGA: Błąd podczas ograniczania ilości plików archiwum."));
        throw;
    }
}
