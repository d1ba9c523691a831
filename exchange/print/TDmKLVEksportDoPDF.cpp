/*
 * Exports a print job to a PDF file through a shared library loaded at run time. PodlaczDrukarke
 * loads the library and hooks DrukujDoPDF into the printer; when the printer calls it, the
 * document is created, the graphic or the text export runs, and the document is deleted whether or
 * not the export failed. Both exports draw on a canvas whose handle comes from the library, and
 * PetlaStron calls a page method until that reports the end. The printer, page counters, canvas
 * and character maps pass between these methods as members, so one object can run only one export
 * at a time.
 */
#include "exchange/print/TDmKLVEksportDoPDF.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "library/foundation/TMLgTools.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintCharMap.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "outside/business/TFmKLVProgress.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Printer.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"

namespace {

constexpr const char* Sekcja = "KlvPapyr_DKlvPPdf";
constexpr int MB_BLAD = 16;
// The loader's code for a library built for the other processor width.
constexpr int KodZlejArchitektury = 193;

AnsiString Tekst(const char* AKlucz, const char* ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString(Sekcja, AKlucz, 0, Utf8ToUtf16(ADomyslny)));
}

// An empty folder stays empty, so the joined path remains relative and does not start at the root.
// A closing backslash counts as a separator too.
AnsiString ZUkosnikiem(const AnsiString& AKatalog) {
    if (AKatalog.empty() || AKatalog.back() == '/' || AKatalog.back() == '\\') return AKatalog;
    return AKatalog + "/";
}

// dlopen gives its failure as text only; the system's loader tells a file
// of the wrong class apart, and anything else keeps the errno it left.
int KodBleduLadowania(const char* ATekstBledu, int AErrno) {
    if (ATekstBledu && std::strstr(ATekstBledu, "wrong ELF class")) return KodZlejArchitektury;
    return AErrno;
}

// A text cut so that it fits a buffer of ARozmiar with its terminator.
std::string Przytnij(const AnsiString& ATekst, size_t ARozmiar) {
    // A buffer of 100 keeps at most 99 characters. ARozmiar must be at least 1, because 0 - 1
    // wraps round to a huge unsigned number.
    return ATekst.substr(0, std::min(ATekst.size(), ARozmiar - 1));
}

// A name that the library lacks leaves the pointer null without an error; UtworzDokument later
// checks the ones it cannot do without. The cast takes its type from the member passed in, so that
// declaration must match the library's function.
template <class F>
void Znajdz(void* ABiblioteka, const char* ANazwa, F& AFunkcja) {
    AFunkcja = reinterpret_cast<F>(dlsym(ABiblioteka, ANazwa));
}

}  // namespace

AnsiString KLVPdfPlikBiblioteki() { return AnsiString(KLV_PDF_FOLDER) + "/" + KLV_PDF_LIBRARY; }

// ZaladujDLL picks these names by index, so a name added or moved here needs the same change
// there.
const char* const TDmKLVEksportDoPDF::NazwyFunkcji[LiczbaFunkcji] = {
    "KLVCreatePdfCreator",       "KLVCreatePdfCreatorWithFontsParam",
    "KLVDeletePdfCreator",       "KLVPdfCreatorEndDoc",
    "KLVPdfCreatorBeginDoc",     "KLVPdfCreatorCanvas",
    "KLVPdfCreatorAbort",        "KLVPdfCreatorNewPage",
    "KLVPdfCreatorInputXRes",    "KLVPdfCreatorInputYRes",
    "KLVPdfCreatorSetInputXRes", "KLVPdfCreatorSetInputYRes",
    "KLVPdfCreatorPageHeight",   "KLVPdfCreatorPageWidth",
};

// Both folders start as the program's own; UstawKatalogi can set them apart before the library is
// loaded.
TDmKLVEksportDoPDF::TDmKLVEksportDoPDF(TComponent* /*AOwner*/, TDmKLVWDWykazy* AWykazy)
    : FWykazy(AWykazy),
      FKatalogProgramu(TKLVBazaDanych::KatalogProgramu()),
      FKatalogProduktu(TKLVBazaDanych::KatalogProgramu()) {}

TDmKLVEksportDoPDF::~TDmKLVEksportDoPDF() { ZwolnijBiblioteke(); }

void TDmKLVEksportDoPDF::UstawKatalogi(const AnsiString& AKatalogProgramu, const AnsiString& AKatalogProduktu) {
    FKatalogProgramu = AKatalogProgramu;
    FKatalogProduktu = AKatalogProduktu;
}

// The function pointers lead into the library's code and would dangle after dlclose, so all are
// cleared along with the handle. Does nothing when no library is loaded.
void TDmKLVEksportDoPDF::ZwolnijBiblioteke() {
    if (!FBiblioteka) return;
    dlclose(FBiblioteka);
    FBiblioteka = nullptr;
    FCreate = nullptr;
    FCreateWithFonts = nullptr;
    FDelete = nullptr;
    FEndDoc = nullptr;
    FBeginDoc = nullptr;
    FCanvas = nullptr;
    FAbort = nullptr;
    FNewPage = nullptr;
    FInputXRes = nullptr;
    FInputYRes = nullptr;
    FSetInputXRes = nullptr;
    FSetInputYRes = nullptr;
    FPageHeight = nullptr;
    FPageWidth = nullptr;
}

// Keeps a library that is already loaded. Otherwise it looks in the program folder and then in the
// product folder. A missing PDF folder returns false silently, while a failed load shows a message
// first.
bool TDmKLVEksportDoPDF::ZaladujDLL() {
    if (FBiblioteka) return true;
    AnsiString baza = ZUkosnikiem(FKatalogProgramu);
    // The product folder is not checked for the file itself; if it is missing there too, dlopen
    // fails and the message shows that path.
    if (!FileExists(baza + KLVPdfPlikBiblioteki())) baza = ZUkosnikiem(FKatalogProduktu);
    const AnsiString katalog = baza + KLV_PDF_FOLDER + "/";
    if (!DirectoryExists(katalog)) return false;
    FSciezkaBiblioteki = katalog + KLV_PDF_LIBRARY;
    try {
        // Cleared so that a value left by some earlier call is not reported as the reason for this
        // failure.
        errno = 0;
        // RTLD_NOW resolves the library's symbols here, so a missing dependency shows up at
        // loading and not in the middle of a document. RTLD_LOCAL keeps its names from serving
        // other libraries.
        FBiblioteka = dlopen(SystemPath(FSciezkaBiblioteki).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!FBiblioteka) {
            // Saved first, because dlerror and the text lookups may change errno.
            const int blad = errno;
            const int kod = KodBleduLadowania(dlerror(), blad);
            AnsiString komunikat =
                Tekst("MEkZaladujDTxToolsMsgBox", "LoadLibrary failed with error: ") + IntToStr(kod) + "\r\n";
            if (kod == KodZlejArchitektury)
                komunikat +=
                    Tekst("TDmKLVEkZaladujDOpis", "Prawdopodobnie niezgodna architektura pliku 32 lub 64 bit.");
            komunikat += "\r\n" + FSciezkaBiblioteki;
            TxTools::MsgBox(komunikat, Tekst("aladujDTxToolsMsgBoxOpis", "LoadLibrary Papyrel.dll"), MB_BLAD);
            return false;
        }
        Znajdz(FBiblioteka, NazwyFunkcji[0], FCreate);
        // Kept as an untyped pointer; UtworzDokument casts it to its full signature at the call.
        FCreateWithFonts = dlsym(FBiblioteka, NazwyFunkcji[1]);
        Znajdz(FBiblioteka, NazwyFunkcji[2], FDelete);
        Znajdz(FBiblioteka, NazwyFunkcji[3], FEndDoc);
        Znajdz(FBiblioteka, NazwyFunkcji[4], FBeginDoc);
        Znajdz(FBiblioteka, NazwyFunkcji[5], FCanvas);
        Znajdz(FBiblioteka, NazwyFunkcji[6], FAbort);
        Znajdz(FBiblioteka, NazwyFunkcji[7], FNewPage);
        Znajdz(FBiblioteka, NazwyFunkcji[8], FInputXRes);
        Znajdz(FBiblioteka, NazwyFunkcji[9], FInputYRes);
        Znajdz(FBiblioteka, NazwyFunkcji[10], FSetInputXRes);
        Znajdz(FBiblioteka, NazwyFunkcji[11], FSetInputYRes);
        Znajdz(FBiblioteka, NazwyFunkcji[12], FPageHeight);
        Znajdz(FBiblioteka, NazwyFunkcji[13], FPageWidth);
        return true;
    } catch (const Exception& e) {
        TxTools::MsgBox(Tekst("MEkZaladujDTxToolsMsgBox_00001", "Błąd ładowania biblioteki PDF"), e.GetAnsiMessage(),
                        MB_BLAD);
    } catch (...) {
        TxTools::MsgBox(Tekst("MEkZaladujDTxToolsMsgBox_00002", "Nieznany błąd ładowania biblioteki PDF"), "", MB_BLAD);
    }
    // Reached only after an exception: the library is dropped, so that a partly filled set of
    // pointers is not taken for a loaded library next time.
    ZwolnijBiblioteke();
    return false;
}

bool TDmKLVEksportDoPDF::PodlaczDrukarke(TMPrinter* ADrukarka, const AnsiString& AAutor) {
    FAutor = AAutor;
    if (ZaladujDLL()) {
        // The handler holds this object's address, so the object must live for as long as the
        // printer may call it.
        ADrukarka->SetOnPDFPrint([this](TObject* sender, const AnsiString& plik, int od, int do_, bool tekstowo) {
            DrukujDoPDF(sender, plik, od, do_, tekstowo);
        });
        return true;
    }
    // Removes a handler from an earlier call, so the printer does not start an export without a
    // library.
    ADrukarka->SetOnPDFPrint(nullptr);
    return false;
}

// Needs FDrukarka set, as the title, margins and font option are read from it. It either leaves a
// created document, which the caller must delete, or throws with nothing left to delete.
void TDmKLVEksportDoPDF::UtworzDokument(const AnsiString& ANazwaPliku, bool ATekstowo) {
    // A longer name would be cut and so name another file.
    if (ANazwaPliku.size() > MaksDlugoscNazwyPliku)
        throw EKLVExceptionBase(Ansi("Nazwa pliku PDF jest dłuższa niż 299 znaków: ") + ANazwaPliku.substr(0, 60) +
                                "...");
    // The sizes include the terminator. The author is silently cut to 99 characters and the title
    // to 199, while a file name that is too long has already been refused above.
    const std::string plik = Przytnij(ANazwaPliku, 300);
    const std::string autor = Przytnij(FAutor, 100);
    const std::string tytul = Przytnij(FDrukarka->JobTitle, 200);
    // The page-size and resolution functions are not required here; the exports use 0 for a
    // missing one.
    if (!FCreate || !FDelete || !FBeginDoc || !FEndDoc || !FCanvas || !FAbort || !FNewPage)
        throw EKLVExceptionBase(Ansi("Biblioteka PDF nie ma wszystkich funkcji: ") + FSciezkaBiblioteki);
    // The orientation comes from the system printer, while the margins come from FDrukarka.
    const unsigned char orientacja = Printer()->Orientation() == poLandscape ? KLV_PDF_LANDSCAPE : KLV_PDF_PORTRAIT;
    // The fourth argument is the library's keep-resolution flag: a graphic
    // run draws at the library's 300, a text run at the engine's own.
    const unsigned char tekstowo = ATekstowo ? 1 : 0;
    unsigned char wynik = 0;
    // The variant with the font option is preferred when the library has it; the plain call passes
    // the same values without that option. In both, the margins go in the order left, right,
    // bottom, top, and a swap would still compile because all are plain numbers.
    if (FCreateWithFonts) {
        using TCreateWithFonts = unsigned char(KLV_STDCALL*)(const char*, const char*, const char*, unsigned char, int,
                                                             int, int, int, unsigned char, void*, int);
        wynik = reinterpret_cast<TCreateWithFonts>(FCreateWithFonts)(
            autor.c_str(), plik.c_str(), tytul.c_str(), tekstowo, FDrukarka->DeadMarginLeft(),
            FDrukarka->DeadMarginRight(), FDrukarka->DeadMarginBottom(), FDrukarka->DeadMarginTop(), orientacja,
            nullptr, static_cast<int>(FDrukarka->EmbedFontsToPDF));
    } else {
        wynik = FCreate(autor.c_str(), plik.c_str(), tytul.c_str(), tekstowo, FDrukarka->DeadMarginLeft(),
                        FDrukarka->DeadMarginRight(), FDrukarka->DeadMarginBottom(), FDrukarka->DeadMarginTop(),
                        orientacja, nullptr);
    }
    // Without an engine the pages would be drawn on nothing and the file
    // never written, yet the run would look done.
    if (wynik == 0) {
        // The caller's cleanup starts only after this method returns, so a failed creation has to
        // be deleted here.
        FDelete();
        throw EKLVExceptionBase(Ansi("Biblioteka PDF nie utworzyła dokumentu: ") + ANazwaPliku);
    }
}

void TDmKLVEksportDoPDF::DrukujDoPDF(TObject* ASender, const AnsiString& ANazwaPliku, int AOdStrony, int ADoStrony,
                                     bool ATekstowo) {
    auto* drukarka = dynamic_cast<TMPrinter*>(ASender);
    // A sender of another type or a refused page range ends the call quietly, before anything is
    // created.
    if (!drukarka || !drukarka->ValidatePageRange(AOdStrony, ADoStrony, ATekstowo)) return;
    // These members must be set before UtworzDokument and the exports, which read the printer and
    // the range from them.
    FDrukarka = drukarka;
    FPierwszaStrona = AOdStrony;
    FOstatniaStrona = ADoStrony;
    UtworzDokument(ANazwaPliku, ATekstowo);
    try {
        if (ATekstowo) EksportujTekstowo();
        else EksportujGraficznie();
    } catch (...) {
        // Deletes the document once on this path, then passes the same exception on; the call
        // after the block serves the successful path.
        FDelete();
        throw;
    }
    FDelete();
}

// Called for the first page and again after each FNewPage, so that drawing goes to the handle the
// library gives for the current page. FPlotno must already be set.
void TDmKLVEksportDoPDF::PrzelaczPlotno() { FPlotno->SetHandle(static_cast<TDeviceContext*>(FCanvas())); }

// Draws the pages of the printer's graphic document. The canvas belongs to this method and FPlotno
// only borrows it, so the member is cleared on both ways out.
void TDmKLVEksportDoPDF::EksportujGraficznie() {
    FRozdzielczoscX = FInputXRes ? FInputXRes() : 0;
    FRozdzielczoscY = FInputYRes ? FInputYRes() : 0;
    FPrzesuniecieX = 0;
    FPrzesuniecieY = 0;
    TPrinter* systemowa = Printer();
    const int szerokosc = systemowa->PageWidth(), wysokosc = systemowa->PageHeight();
    const std::unique_ptr<TCanvas> plotno = std::make_unique<TCanvas>();
    FPlotno = plotno.get();
    try {
        FBeginDoc();
        try {
            // The clipping area is at least 3000 by 4000: a printer page of 2480 by 3508 gives
            // 3000 by 4000, while one of 4960 by 7016 keeps its own size.
            FObcinanie = TRect{0, 0, std::max(szerokosc, 3000), std::max(wysokosc, 4000)};
            PrzelaczPlotno();
            // The counter starts at 0 for each export, while the current page starts at the first
            // of the range.
            FWydrukowaneStrony = 0;
            FBiezacaStrona = FPierwszaStrona;
            PetlaStron(&TDmKLVEksportDoPDF::PrintPDFPage);
        } catch (const Exception&) {
            // The opened document is aborted and ended before the error goes on to DrukujDoPDF,
            // which then deletes it.
            FAbort();
            FEndDoc();
            throw;
        }
    } catch (...) {
        FPlotno = nullptr;
        throw;
    }
    FPlotno = nullptr;
    FEndDoc();
}

// Calls the page method until it sets its end flag. Without FWykazy this is a plain loop with a
// null window, so the page methods must accept null; with it, the progress window receives the
// calls as a callback.
void TDmKLVEksportDoPDF::PetlaStron(void (TDmKLVEksportDoPDF::*AStrona)(TFmKLVProgress*, bool&)) {
    if (FWykazy == nullptr) {
        bool koniec = false;
        while (!koniec) (this->*AStrona)(nullptr, koniec);
        return;
    }
    TFmKLVProgress::PokazZObslugaWTimerze(
        FWykazy, true, 10, AnsiString(),
        [this, AStrona](TFmKLVProgress* AOkno, bool& AKoniec) { (this->*AStrona)(AOkno, AKoniec); });
}

// Returns false when the user wants to stop. Without a window there is nothing to show or to
// interrupt, so the answer is true.
bool TDmKLVEksportDoPDF::PokazPostep(TFmKLVProgress* AOkno, const char* AKluczTytulu, const char* AKluczStrony,
                                     const char* AKluczZ) {
    if (AOkno == nullptr) return true;
    AOkno->SetTekst1(Tekst(AKluczTytulu, "Eksport do PDF"));
    // The first number counts finished pages, so a range of 3 to 7 starts with "Strona 0 z 5", as
    // 7 - 3 + 1 = 5.
    AOkno->SetTekst2(Tekst(AKluczStrony, "Strona ") + IntToStr(FWydrukowaneStrony) + Tekst(AKluczZ, " z ") +
                     IntToStr(FOstatniaStrona - FPierwszaStrona + 1));
    return !AOkno->CzyPrzerwac();
}

// Draws one page with its subpages and moves on to the next. For a range of 3 to 5 it is called
// with 3, 4 and 5; the call for 5 sets the end flag first and still draws its page.
void TDmKLVEksportDoPDF::PrintPDFPage(TFmKLVProgress* AOkno, bool& AKoniec) {
    if (FBiezacaStrona >= FOstatniaStrona) AKoniec = true;
    if (!PokazPostep(AOkno, "TDmKLVEkPrintPDFstr", "TDmKLVEkPrintPDFstr_00001", "KLVEkPrintPDFstrAnsiStri")) {
        // An interrupted export is not an error: the loop ends, and the caller closes the document
        // with FEndDoc and without FAbort.
        AKoniec = true;
        return;
    }
    // The first page is drawn on the one that FBeginDoc has opened; a new page here would leave an
    // empty one in front.
    if (FBiezacaStrona != FPierwszaStrona) {
        FNewPage();
        PrzelaczPlotno();
    }
    TMPrintPage* strona = FDrukarka->GraphicDoc->GetPages(FBiezacaStrona);
    strona->Paint(FPlotno, 0, 0, FRozdzielczoscX, FRozdzielczoscY, pctxDocPreview, &FObcinanie);
    // Each subpage takes a PDF page of its own but is not counted in the progress, so the file can
    // hold more pages than the window shows.
    for (int i = 0; i < strona->GetSubpageCount(); ++i) {
        FNewPage();
        PrzelaczPlotno();
        strona->GetSubpages(i)->Paint(FPlotno, FPrzesuniecieX, FPrzesuniecieY, FRozdzielczoscX, FRozdzielczoscY,
                                      pctxDocPreview, &FObcinanie);
    }
    // Advanced only after drawing, since the page number also selects the page above.
    ++FBiezacaStrona;
    ++FWydrukowaneStrony;
}

// Margins are percentages of the page and the divisions drop fractions. The right margin has 1
// added before its division, so it can come out one larger than an equal left one: for a width of
// 333 and margins of 3, the left is 999 / 100 = 9 and the right 1000 / 100 = 10.
TRect TDmKLVEksportDoPDF::ObszarTekstowy(int ASzerokosc, int AWysokosc, int ALewy, int AGorny, int APrawy, int ADolny) {
    TRect r;
    r.Left = ASzerokosc * ALewy / 100;
    r.Top = AWysokosc * AGorny / 100;
    r.Right = ASzerokosc - (ASzerokosc * APrawy + 1) / 100 - r.Left;
    r.Bottom = AWysokosc - AWysokosc * ADolny / 100 - r.Top;
    return r;
}

// Draws the printer's text document through two character maps, one for normal and one for
// condensed text. All sizes are settled before FBeginDoc, so the early returns leave no opened
// document behind.
void TDmKLVEksportDoPDF::EksportujTekstowo() {
    const int szerokosc = FPageWidth ? FPageWidth() : 0, wysokosc = FPageHeight ? FPageHeight() : 0;
    const TRect obszar = ObszarTekstowy(szerokosc, wysokosc, FDrukarka->DeadMarginLeft(), FDrukarka->DeadMarginTop(),
                                        FDrukarka->DeadMarginRight(), FDrukarka->DeadMarginBottom());
    // A library without the page-size functions gives a page of 0 by 0, so the export ends here.
    if (obszar.Width() <= 0 || obszar.Height() <= 0) return;
    TMPrintDocument* tekst = FDrukarka->TextDoc;
    FNormalnaMiesci = TMPrintCharMap::GetRequiredMapSize(FMapaNormalna, FRysunekNormalny, obszar, obszar,
                                                         tekst->TextNormalWidth(), tekst->TextHeight());
    FSciesnionaMiesci = TMPrintCharMap::GetRequiredMapSize(FMapaSciesniona, FRysunekSciesniony, obszar, obszar,
                                                           tekst->TextCondensedWidth(), tekst->TextHeight());
    // One fitting map is enough to go on.
    if (!FNormalnaMiesci && !FSciesnionaMiesci) return;
    // A map that does not fit is drawn nowhere: its placement would put its
    // characters outside the area.
    const std::unique_ptr<TCanvas> plotno = std::make_unique<TCanvas>();
    std::unique_ptr<TMPrintCharMap> normalna, sciesniona;
    // At least one cell each way, even when the computed map is empty.
    if (FNormalnaMiesci)
        normalna =
            std::make_unique<TMPrintCharMap>(std::max(FMapaNormalna.Width(), 1), std::max(FMapaNormalna.Height(), 1));
    if (FSciesnionaMiesci)
        sciesniona = std::make_unique<TMPrintCharMap>(std::max(FMapaSciesniona.Width(), 1),
                                                      std::max(FMapaSciesniona.Height(), 1));
    // TextPaint fills both maps; an absent one gets a scratch map whose
    // characters are never drawn.
    std::unique_ptr<TMPrintCharMap> pustaNormalna, pustaSciesniona;
    if (!normalna) pustaNormalna = std::make_unique<TMPrintCharMap>(1, 1);
    if (!sciesniona) pustaSciesniona = std::make_unique<TMPrintCharMap>(1, 1);
    // Both pointers are non-null while pages are drawn, so the page method can fill and clear the
    // two maps without testing them.
    FZnakiNormalne = normalna ? normalna.get() : pustaNormalna.get();
    FZnakiSciesnione = sciesniona ? sciesniona.get() : pustaSciesniona.get();
    FPlotno = plotno.get();
    FBeginDoc();
    try {
        // The canvas needs its handle and font before NegotiateFontSizes receives it; the
        // character widths and font heights used for drawing come from that call.
        PrzelaczPlotno();
        FPlotno->Font()->Assign(FDrukarka->TextFont());
        FPlotno->Font()->SetColor(clBlack);
        TMPrintCharMap::NegotiateFontSizes(FPlotno, obszar.Width(), obszar.Height(), tekst->TextNormalWidth(),
                                           tekst->TextCondensedWidth(), tekst->TextHeight(), FSzerokoscZnakuNormalnego,
                                           FWysokoscCzcionkiNormalnej, FSzerokoscZnakuSciesnionego,
                                           FWysokoscCzcionkiSciesnionej, FDrukarka->Factor());
        FWydrukowaneStrony = 0;
        FBiezacaStrona = FPierwszaStrona;
        PetlaStron(&TDmKLVEksportDoPDF::PrintPDFTextPage);
    } catch (const Exception&) {
        FAbort();
        FEndDoc();
        FPlotno = nullptr;
        // These pointers borrow objects that end with this method, so they are cleared on the
        // error path as well as on the normal one.
        FZnakiNormalne = FZnakiSciesnione = nullptr;
        throw;
    }
    FPlotno = nullptr;
    FEndDoc();
    FZnakiNormalne = FZnakiSciesnione = nullptr;
}

// Steps through the range as PrintPDFPage does, with the last page still drawn after the end flag
// is set, but each page passes through the character maps before it reaches the canvas.
void TDmKLVEksportDoPDF::PrintPDFTextPage(TFmKLVProgress* AOkno, bool& AKoniec) {
    if (FBiezacaStrona >= FOstatniaStrona) AKoniec = true;
    if (!PokazPostep(AOkno, "TDmKLVEkPrintPDFstr_00002", "TDmKLVEkPrintPDFstr_00003",
                     "KLVEkPrintPDFstrAnsiStri_00001")) {
        AKoniec = true;
        return;
    }
    if (FBiezacaStrona != FPierwszaStrona) {
        FNewPage();
        PrzelaczPlotno();
    }
    const TMPrintContext kontekst = FDrukarka->AvoidRasterPrinting ? pctxDriverNoRaster : pctxDriver;
    // Shared by the page and its subpages: it fills both maps, draws those that fit, and empties
    // both.
    auto rysuj = [&](TMPrintPage* AStrona) {
        AStrona->TextPaint(FZnakiNormalne, FZnakiSciesnione, FMapaNormalna.Left, FMapaSciesniona.Left,
                           FMapaNormalna.Top, -1, -1);
        if (FNormalnaMiesci)
            FZnakiNormalne->Draw(FPlotno, FRysunekNormalny, FSzerokoscZnakuNormalnego, FWysokoscCzcionkiNormalnej,
                                 kontekst);
        if (FSciesnionaMiesci)
            FZnakiSciesnione->Draw(FPlotno, FRysunekSciesniony, FSzerokoscZnakuSciesnionego,
                                   FWysokoscCzcionkiSciesnionej, kontekst);
        // The maps are reused, so characters left in them could show through on the next page.
        FZnakiNormalne->Clear();
        FZnakiSciesnione->Clear();
    };
    TMPrintPage* strona = FDrukarka->TextDoc->GetPages(FBiezacaStrona);
    rysuj(strona);
    // As in the graphic export, a subpage starts its own PDF page and needs a fresh canvas handle.
    for (int i = 0; i < strona->GetSubpageCount(); ++i) {
        FNewPage();
        PrzelaczPlotno();
        rysuj(strona->GetSubpages(i));
    }
    ++FBiezacaStrona;
    ++FWydrukowaneStrony;
}
