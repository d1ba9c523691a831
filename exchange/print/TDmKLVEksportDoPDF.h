#pragma once
// The binding of the printer component to the PDF creator library: it loads
// the library from the folder "KLVPdf", looks its functions up by name and
// installs itself as the printer's PDF handler. When the printer exports a
// document to PDF, the handler creates one PDF document in the library,
// paints the printer's laid-out pages (band images of the graphic document,
// or character grids of the text document) onto the device context that the
// library hands out, page by page, and ends the document, which writes the
// file.
//
// The library is opened by its absolute path with dlopen; the process's
// current folder is never changed, since the service runs other threads
// (the web-request watchdog) that resolve relative paths meanwhile. Load
// failures are told through TxTools::MsgBox, which the service turns into a
// log line.
//
// The library holds one engine for the whole process: one run at a time,
// on the caller's thread.
#include "interfaces/KLVPdfCreatorApi.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

class TCanvas;
class TComponent;
class TDmKLVWDWykazy;
class TMPrintCharMap;
class TMPrinter;
class TObject;

// The library's file below its folder, and the one folder name the user
// texts use.
AnsiString KLVPdfPlikBiblioteki();

class TFmKLVProgress;

class TDmKLVEksportDoPDF {
public:
    // The library's entries in the order the module keeps them (the one
    // taking the fonts setting is optional: without it the ten-argument
    // create is called).
    static constexpr int LiczbaFunkcji = 14;
    static const char* const NazwyFunkcji[LiczbaFunkcji];

    // A file name the library takes: 299 characters and its terminator.
    static constexpr size_t MaksDlugoscNazwyPliku = 299;

    // Both may be null. With a hub the pages are rendered in the progress
    // window ("Eksport do PDF", "Strona n z m", a stop button), where the
    // window module has installed one; without either the run renders its
    // pages without a window.
    TDmKLVEksportDoPDF(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);
    ~TDmKLVEksportDoPDF();
    TDmKLVEksportDoPDF(const TDmKLVEksportDoPDF&) = delete;
    TDmKLVEksportDoPDF& operator=(const TDmKLVEksportDoPDF&) = delete;

    // The folders searched for "KLVPdf/Papyrel.so": the program's own
    // folder first, then the retail product's program folder. Both default
    // to the running program's folder; a test points them elsewhere.
    void UstawKatalogi(const AnsiString& AKatalogProgramu, const AnsiString& AKatalogProduktu);

    // Loads the library once; true when it is loaded (also when it already
    // was). A missing "KLVPdf" folder is false without a message.
    bool ZaladujDLL();
    // Stores the author and loads the library; on success the printer's PDF
    // handler becomes DrukujDoPDF (so the printer offers its PDF export),
    // else it is cleared.
    bool PodlaczDrukarke(TMPrinter* ADrukarka, const AnsiString& AAutor);
    // The printer's OnPDFPrint handler.
    void DrukujDoPDF(TObject* ASender, const AnsiString& ANazwaPliku, int AOdStrony, int ADoStrony, bool ATekstowo);

    bool GetZaladowana() const { return FBiblioteka != nullptr; }
    // The library's path as last looked for; empty before a load.
    const AnsiString& GetSciezkaBiblioteki() const { return FSciezkaBiblioteki; }
    // The printable area of the text run on a W × H page with the printer's
    // dead margins (percent); Right and Bottom lie a further Left and Top
    // inside the page, as the library's text pages have always been laid
    // out.
    static TRect ObszarTekstowy(int ASzerokosc, int AWysokosc, int ALewy, int AGorny, int APrawy, int ADolny);

private:
    void EksportujGraficznie();
    void EksportujTekstowo();
    // The page loop: the pages one by one, in the progress window when the
    // module has a hub.
    void PetlaStron(void (TDmKLVEksportDoPDF::*AStrona)(TFmKLVProgress*, bool&));
    // One page each, in the form of the progress window's handler (the
    // window is null without one).
    void PrintPDFPage(TFmKLVProgress* AOkno, bool& AKoniec);
    void PrintPDFTextPage(TFmKLVProgress* AOkno, bool& AKoniec);
    // Shows the run's state in the window; false when the operator asked
    // to stop.
    bool PokazPostep(TFmKLVProgress* AOkno, const char* AKluczTytulu, const char* AKluczStrony, const char* AKluczZ);
    void PrzelaczPlotno();
    void ZwolnijBiblioteke();
    void UtworzDokument(const AnsiString& ANazwaPliku, bool ATekstowo);

    AnsiString FAutor;
    void* FBiblioteka = nullptr;
    // The fourteen entries, in the order of NazwyFunkcji.
    KLVCreatePdfCreatorFn FCreate = nullptr;
    void* FCreateWithFonts = nullptr;
    KLVDeletePdfCreatorFn FDelete = nullptr;
    KLVPdfCreatorEndDocFn FEndDoc = nullptr;
    KLVPdfCreatorBeginDocFn FBeginDoc = nullptr;
    KLVPdfCreatorCanvasFn FCanvas = nullptr;
    KLVPdfCreatorAbortFn FAbort = nullptr;
    KLVPdfCreatorNewPageFn FNewPage = nullptr;
    KLVPdfCreatorInputXResFn FInputXRes = nullptr;
    KLVPdfCreatorInputYResFn FInputYRes = nullptr;
    KLVPdfCreatorSetInputXResFn FSetInputXRes = nullptr;
    KLVPdfCreatorSetInputYResFn FSetInputYRes = nullptr;
    KLVPdfCreatorPageHeightFn FPageHeight = nullptr;
    KLVPdfCreatorPageWidthFn FPageWidth = nullptr;

    TDmKLVWDWykazy* FWykazy;
    AnsiString FKatalogProgramu;
    AnsiString FKatalogProduktu;
    AnsiString FSciezkaBiblioteki;

    // The current run.
    TMPrinter* FDrukarka = nullptr;
    int FPierwszaStrona = 0;
    int FOstatniaStrona = 0;
    int FRozdzielczoscX = 0;
    int FRozdzielczoscY = 0;
    int FPrzesuniecieX = 0;
    int FPrzesuniecieY = 0;
    int FBiezacaStrona = 0;
    int FWydrukowaneStrony = 0;
    TRect FObcinanie{};
    TCanvas* FPlotno = nullptr;
    // Text run: placements of the maps (cells), their draw rectangles
    // (pixels), the font measures; a map that does not fit is absent.
    TRect FMapaNormalna{}, FMapaSciesniona{}, FRysunekNormalny{}, FRysunekSciesniony{};
    int FSzerokoscZnakuNormalnego = 0, FWysokoscCzcionkiNormalnej = 0;
    int FSzerokoscZnakuSciesnionego = 0, FWysokoscCzcionkiSciesnionej = 0;
    bool FNormalnaMiesci = false, FSciesnionaMiesci = false;
    TMPrintCharMap* FZnakiNormalne = nullptr;
    TMPrintCharMap* FZnakiSciesnione = nullptr;
};
