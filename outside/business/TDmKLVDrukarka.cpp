/*
 * Drives one owned printer component through every output of a printout. Each output first passes
 * through Przygotuj, which overwrites the options, build function, titles and copies left by the
 * output before it, and then calls the matching printer method. A PDF export also settles its
 * target: a given file path is used directly, while for a folder NowyPlikPdf reserves a free name,
 * DrukujPdf fills it, and a reservation left empty is removed. The default folder is read from the
 * registry once, at construction. Failures to export are raised as EKLVExceptionBase.
 */
#include "outside/business/TDmKLVDrukarka.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDocument.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Printer.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace {

constexpr int MB_OSTRZEZENIE = 48;
constexpr const char* KluczDrukarki = "SOFTWARE\\VARNHOLT\\KLVWin\\Drukarka";
constexpr const char* WartoscKataloguAutoPDF = "KatalogAutoPDF";
constexpr int MaksWariantowNazwy = 1000;

// The empty file a new PDF name was reserved with, removed when nothing was
// written into it; true when it was removed.
bool UsunPustaRezerwacje(const AnsiString& APlik) {
    // lstat looks at the entry itself, so a link is not a regular file here and stays, as does a
    // file that holds data.
    struct stat info {};
    if (::lstat(SystemPath(APlik).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0) return false;
    return DeleteFile(APlik);
}

}  // namespace

TDmKLVDrukarka::TDmKLVDrukarka() : FPrinter(std::make_unique<TMPrinter>(nullptr)) {
    Printer = FPrinter.get();
    KatalogAutoPDF = ZapisanyKatalogAutoPDF();
}

AnsiString TDmKLVDrukarka::ZapisanyKatalogAutoPDF() {
    // The user's setting wins over the machine's. A blank value counts as none, and because the
    // try block is inside the loop, a failure in the first store still lets the second be read.
    for (TRegRootKey galaz : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        // A store this process may not read (a service's user without a
        // configuration folder of its own) or a damaged one holds no
        // setting: printing goes on, and a PDF that needs the folder is
        // refused as without one.
        try {
            TRegistry rejestr(galaz);
            // The type is checked before the read, so a value stored as something other than a
            // string is passed over.
            if (!rejestr.OpenKeyReadOnly(KluczDrukarki) || rejestr.GetDataType(WartoscKataloguAutoPDF) != rdString)
                continue;
            const AnsiString katalog = Trim(rejestr.ReadString(WartoscKataloguAutoPDF));
            if (!katalog.empty()) return katalog;
        } catch (const ERegistryException&) {
        }
    }
    return AnsiString();
}

// Changes the store alone: a module that already exists keeps the KatalogAutoPDF it was
// constructed with.
void TDmKLVDrukarka::ZapiszKatalogAutoPDF(const AnsiString& AKatalog, bool AKomputera) {
    TRegistry rejestr(AKomputera ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (!rejestr.OpenKey(KluczDrukarki, true)) throw EKLVExceptionBase(Ansi("Nie można zapisać ustawień drukarki"));
    rejestr.WriteString(WartoscKataloguAutoPDF, AKatalog);
}

TDmKLVDrukarka::~TDmKLVDrukarka() = default;

bool TDmKLVDrukarka::SprawdzCzyDrukarkiDostepne() { return TPrinter::PrintersInstalled(); }

bool TDmKLVDrukarka::SprawdzCzyKatalogAutoPDFIstnieje(bool APokazKomunikat) const {
    if (!KatalogAutoPDF.empty() && DirectoryExists(KatalogAutoPDF)) return true;
    if (APokazKomunikat)
        TxTools::MsgBox(Ansi("Katalog dla plików PDF nie został wskazany lub nie istnieje."), Ansi("Drukarka"),
                        MB_OSTRZEZENIE);
    return false;
}

void TDmKLVDrukarka::Przygotuj(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                               const AnsiString& AZadanie, int AKopie) {
    Printer->PrintOptions = AOpcje;
    // The build function is captured by value because the handler stays in the printer after this
    // call returns. An empty one is skipped, as calling an empty std::function would throw.
    Printer->OnBuildDoc = [ABudowa](TObject*, TMPrintDocument* ADokument) {
        if (ABudowa) ABudowa(ADokument);
    };
    Printer->PreviewTitle = ATytul;
    Printer->JobTitle = AZadanie;
    Printer->SetCopies(AKopie);
    // This runs last so that the callback sees the settings of this printout and can still change
    // them.
    if (OnUstawDrukarke) OnUstawDrukarke(this);
}

void TDmKLVDrukarka::PokazIDrukuj(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                                  const AnsiString& AZadanie, int AKopie) {
    Przygotuj(AOpcje, ABudowa, ATytul, AZadanie, AKopie);
    Printer->ModalPreview();
}

void TDmKLVDrukarka::DrukujBezPodgladu(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                                       const AnsiString& AZadanie, int AKopie) {
    Przygotuj(AOpcje, ABudowa, ATytul, AZadanie, AKopie);
    Printer->PrintWithoutPreview();
}

AnsiString TDmKLVDrukarka::NowyPlikPdf(const AnsiString& AKatalog, const AnsiString& AZadanie) {
    AnsiString podstawa = TxTools(AZadanie).AnyChar2Char("\\/:*<>|\"'&^", '_');
    podstawa = TxTools(Trim(podstawa)).DelControlCodes();
    // A job named after its file already ends in ".pdf": the file must
    // carry exactly that name, which the caller reports to others.
    if (podstawa.size() > 4 && AnsiCompareText(podstawa.substr(podstawa.size() - 4), ".pdf") == 0)
        podstawa.resize(podstawa.size() - 4);
    // These names would not make a usable file name. Two jobs without a name become "Dokument.pdf"
    // and "Dokument_2.pdf".
    if (podstawa.empty() || podstawa == "." || podstawa == "..") podstawa = "Dokument";
    for (int i = 1; i <= MaksWariantowNazwy; ++i) {
        const AnsiString nazwa = podstawa + (i == 1 ? AnsiString() : "_" + IntToStr(i)) + ".pdf";
        AnsiString sciezka;
        // A refused name ends the search at once, since a number at its end would not make it
        // acceptable.
        if (!JoinInFolder(AKatalog, nazwa, sciezka))
            throw EKLVExceptionBase(Ansi("Niedozwolona nazwa pliku PDF: ") + nazwa);
        // O_EXCL makes the test for a free name and the creation a single step, so two processes
        // cannot both take the same name. The file stays behind, empty, as the reservation.
        const int plik =
            ::open(SystemPath(sciezka).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (plik >= 0) {
            ::close(plik);
            return sciezka;
        }
        // Only a taken name is worth another try. Other errors, such as a folder without write
        // permission, would come back for each further number.
        if (errno != EEXIST) break;
    }
    throw EKLVExceptionBase(Ansi("Nie można utworzyć pliku PDF w katalogu ") + AKatalog);
}

AnsiString TDmKLVDrukarka::DrukujPdf(const AnsiString& APlik) {
    if (!Printer->OnPDFPrint()) throw EKLVExceptionBase(Ansi("Eksport do PDF nie jest dostępny"));
    Printer->ExportToPDFWithoutPreview(APlik);
    return APlik;
}

AnsiString TDmKLVDrukarka::EksportujDoPDF(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa,
                                          const AnsiString& ATytul, const AnsiString& AZadanie, int AKopie,
                                          bool /*AFlaga1*/, bool /*AFlaga2*/) {
    // The empty target selects KatalogAutoPDF; both flags are ignored.
    return EksportujDoPDFKLV(AOpcje, ABudowa, ATytul, AZadanie, AKopie, AnsiString());
}

AnsiString TDmKLVDrukarka::EksportujDoPDFKLV(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa,
                                             const AnsiString& ATytul, const AnsiString& AZadanie, int AKopie,
                                             const AnsiString& AWyjscie) {
    Przygotuj(AOpcje, ABudowa, ATytul, AZadanie, AKopie);
    // Checked before a name is reserved, so that a missing PDF handler leaves no empty file
    // behind.
    if (!Printer->OnPDFPrint()) throw EKLVExceptionBase(Ansi("Eksport do PDF nie jest dostępny"));
    // A target that is not an existing folder is taken as a file path, so a folder must exist
    // beforehand. Neither the numbering nor the check for an empty result applies to such a path.
    if (!AWyjscie.empty() && !DirectoryExists(AWyjscie)) return DrukujPdf(AWyjscie);
    const AnsiString katalog = AWyjscie.empty() ? KatalogAutoPDF : AWyjscie;
    if (katalog.empty() || !DirectoryExists(katalog))
        throw EKLVExceptionBase(Ansi("Katalog dla plików PDF nie został wskazany lub nie istnieje."));
    const AnsiString plik = NowyPlikPdf(katalog, AZadanie);
    try {
        DrukujPdf(plik);
    } catch (...) {
        // Only a file that is still empty is removed; one that was partly written stays. The
        // original exception then goes on to the caller.
        UsunPustaRezerwacje(plik);
        throw;
    }
    // A document with no page writes nothing: the reserved name is no PDF.
    if (UsunPustaRezerwacje(plik)) throw EKLVExceptionBase(Ansi("Nie zapisano pliku PDF: ") + plik);
    return plik;
}

void TDmKLVDrukarka::EksportujDoPlikuTekstowego(const TBudowaDokumentu& ABudowa, const AnsiString& APlik) {
    // The mpoText option has to be set before the text document is rebuilt, and the page count is
    // read only after that. Pages count from 0, so a document of three pages is exported as 0 to
    // 2.
    Przygotuj(mpoText, ABudowa, AnsiString(), AnsiString(), 1);
    Printer->ClearTextDoc();
    Printer->ReadConfig();
    Printer->RebuildTextDoc();
    Printer->ExportTextToFile(APlik, 0, Printer->TextDoc->GetPageCount() - 1);
}
