#pragma once
// The printer component: every printout of the system goes out through it.
//
// It owns two documents, one laid out for graphic printing (GraphicDoc, in
// tenths of a millimetre) and one on a character grid for text printers
// (TextDoc), and has its owner build them through OnBuildDoc. It keeps the
// printer settings (the chosen printer, dead margins, text geometry,
// character sets, copies), stores a few in the current user's registry under
// "Software\Varnholt\Rivelto\RunTime\Config", asks for page ranges, and sends
// a job by one of three routes:
//
// - the printer driver: a print-server queue (platform/Printer.h), graphic
//   pages painted, or text pages drawn as character grids in TextFont;
// - a port: the text pages as the dot-printer byte stream (escape codes,
//   Polish letters in the printer's character set, frame characters) written
//   to a device, directly or through a private temporary file;
// - a file: the same byte stream, a plain text export, one metafile per page,
//   or a PDF that the host's OnPDFPrint writes.
//
// Two answers about printers: IsAvaiablePrinter asks whether a job can be
// sent to a printer at all (a print-server queue exists), and warns when not;
// TPrinter::PrintersInstalled() answers whether the system has printers for
// PDF output, which the built-in PDF printer always makes true.
//
// Dialogs go through the engine's windowless seam (TMPrintDialogs.h). Every
// operation runs on the caller's thread. The files of the component:
// TMPrinter.cpp (settings, documents, page ranges, the choice of route),
// TMPrinterTextStream.cpp (the byte stream), TMPrinterJobs.cpp (the print and
// file jobs), TMPrinterMetafile.cpp (metafile pages), TMPrinterExport.cpp
// (export types and the PDF hand-off).

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/foundation/TBrlList.h"
#include "library/print/TMPrintTypes.h"
#include "platform/Graphics.h"
#include "platform/TComponent.h"
#include "platform/TPersistent.h"
#include "platform/Text.h"

class TFont;
class TMFile;
class TMPrintCharMap;
class TMPrintDocument;
class TMPrintPage;
class TMPrinter;
class TPrinter;

enum TMPrintOptions { mpoGraphic, mpoText, mpoBoth };
enum TMPrintOutput { mpoDriver, mpoPort };
enum TMPrintCharSet { pchsAnsi, pchsGeneralAscii, pchsLatin, pchsMazovia };
enum TMPrintFormFeedOption { mffNo, mffLastPage, mffEveryPage, mffNoLastPage };
enum TMPrintSavePaperOption { mspNo, mspLastPage, mspEveryPage };
enum TMPrintEmbedFonts { mpefNone, mpefFull, mpefSubset };

enum TMPrintSpecialBuffer {
    psbBeginDoc,
    psbEndDoc,
    psbPageBreak,
    psbBeginStyle,
    psbEndStyle,
    psbBeginNormalLine,
    psbEndNormalLine,
    psbBeginCondensedLine,
    psbEndCondensedLine,
    psbTranslateCharacter,
    psbTranslateFrame,
};

// What the preview control does around a printout: it stops painting while
// the documents are rebuilt and sent. A printout may run without one.
class TMPrintPreviewHooks {
public:
    virtual ~TMPrintPreviewHooks() = default;
    virtual void BeginPrinting() = 0;
    virtual void EndPrinting() = 0;
};

using TMPrinterBuildDocEvent = std::function<void(TObject* sender, TMPrintDocument* printDoc)>;
using TMPrintGetSpecialBufferEvent =
    std::function<void(TObject* sender, AnsiString& buffer, TBrlSetOfIntegers& nullPositions, bool& handled,
                       TMPrintSpecialBuffer kind, TFontStyles style, char character, const TRect& frameSizes)>;
using TMPrinterConfigEvent = std::function<void(TObject* sender, bool& changed)>;
using TMPrinterProgressEvent =
    std::function<void(TObject* sender, bool& userBreak, int pageIndex, int copyIndex, bool exportMode)>;
using TMPrinterPageRangeEvent = std::function<void(TObject* sender, bool& ok, int& fromPage, int& toPage, int pageCount,
                                                   bool exportMode, int& copies)>;
using TMPrinterPDFPrintEvent =
    std::function<void(TObject* sender, const AnsiString& fileName, int fromPage, int toPage, bool textMode)>;
using TMPrinterSendPdfEvent = std::function<void(TObject* sender, const AnsiString& fileName)>;
// (metafile and dot-printer file, PDF, PDF by e-mail, plain text).
using TMPrinterGetExportTypesEvent =
    std::function<void(bool& metafileAndPrinterFile, bool& pdf, bool& pdfByEmail, bool& plainText)>;

// An export handler: a method bound to its object. Two handlers are the same
// when both the object and the method are, which is how a registration finds
// its entry again.
class TMExportHandler {
public:
    TMExportHandler() = default;
    template <class T>
    TMExportHandler(T* object, void (T::*method)(TObject*))
        : FCall([object, method](TObject* sender) { (object->*method)(sender); }), FObject(object) {
        FMethod.resize(sizeof method);
        std::memcpy(FMethod.data(), &method, sizeof method);
    }
    explicit operator bool() const { return static_cast<bool>(FCall); }
    void operator()(TObject* sender) const { FCall(sender); }
    bool operator==(const TMExportHandler& other) const { return FObject == other.FObject && FMethod == other.FMethod; }

private:
    std::function<void(TObject*)> FCall;
    const void* FObject = nullptr;
    std::string FMethod;
};

class TMPrinterExport : public TObject {
    BRL_CLASS(TMPrinterExport, TObject)
    TMPrinterExport(const TMExportHandler& handler, const AnsiString& name, TMPrintOptions options)
        : Handler(handler), Name(name), Options(options) {}
    TMExportHandler Handler;
    AnsiString Name;
    TMPrintOptions Options;
};

class TMPrinter : public TComponent {
    BRL_CLASS(TMPrinter, TComponent)
    explicit TMPrinter(TComponent* owner);
    ~TMPrinter() override;

    // --- Settings (setters clamp and store; nothing is rebuilt) ----------------
    TMPrintOptions PrintOptions = mpoGraphic;
    TMPrintOutput PrintOutput = mpoDriver;
    bool IndirectTextPrint = false;
    bool PreviewPrefersText = false;
    bool DriverPrefersText = false;
    AnsiString JobTitle;
    AnsiString PreviewTitle;
    AnsiString PortName;
    TMPrintCharSet CharSet = pchsGeneralAscii;
    TMPrintFormFeedOption FormFeed = mffEveryPage;
    TMPrintCharSet ExportCharSet = pchsAnsi;
    AnsiString ExportPageBreak = "****************";
    TMPrintSavePaperOption SavePaper = mspNo;
    bool AvoidRasterPrinting = false;
    TMPrintEmbedFonts EmbedFontsToPDF = mpefNone;
    AnsiString ExportDirectory;

    int GetDeadMargins(int index) const;
    void SetDeadMargins(int index, int value);
    int DeadMarginLeft() const { return FDeadMargins[0]; }
    int DeadMarginTop() const { return FDeadMargins[1]; }
    int DeadMarginRight() const { return FDeadMargins[2]; }
    int DeadMarginBottom() const { return FDeadMargins[3]; }
    TFont* TextFont() const { return FTextFont.get(); }
    void SetTextFont(const TFont* font);
    int Factor() const { return FFactor; }
    void SetFactor(int value);
    int ScrollDiv() const { return FScrollDiv; }
    void SetScrollDiv(int value);
    int TextNormalWidth() const { return FTextNormalWidth; }
    void SetTextNormalWidth(int value);
    int TextCondensedWidth() const { return FTextCondensedWidth; }
    void SetTextCondensedWidth(int value);
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int value);
    int Copies() const { return FCopies; }
    void SetCopies(int value);
    int MinPageCountToQuery() const { return FMinPageCountToQuery; }
    void SetMinPageCountToQuery(int value);

    // --- Events -------------------------------------------------------------------
    TMPrinterBuildDocEvent OnBuildDoc;
    TMPrintGetSpecialBufferEvent OnGetSpecialBuffer;
    TNotifyEvent OnReadConfig;
    TNotifyEvent OnPreview;
    TMPrinterConfigEvent OnConfig;
    TMPrinterProgressEvent OnProgress;
    TMPrinterPageRangeEvent OnPageRange;
    TMPrinterGetExportTypesEvent OnGetExportTypes;
    const TMPrinterPDFPrintEvent& OnPDFPrint() const { return FOnPDFPrint; }
    void SetOnPDFPrint(const TMPrinterPDFPrintEvent& handler);
    const TMPrinterSendPdfEvent& OnSendPdfInEmail() const { return FOnSendPdfInEmail; }
    void SetOnSendPdfInEmail(const TMPrinterSendPdfEvent& handler);

    // --- Documents ------------------------------------------------------------------
    TMPrintDocument* GraphicDoc;
    TMPrintDocument* TextDoc;

    void ReadConfig();
    void WriteConfig();
    void AdjustGraphicDoc();
    bool GraphicDocNeedsRebuild();
    void AdjustTextDoc();
    bool TextDocNeedsRebuild() const;
    void ClearGraphicDoc();
    void ClearTextDoc();
    void RebuildGraphicDoc();
    void RebuildTextDoc();
    bool ValidatePageRange(int& fromPage, int& toPage, bool textMode) const;
    bool PageRangeQueryUser(int& fromPage, int& toPage, bool textMode, bool exportMode, int& copies);

    void ModalPreview();
    bool ModalConfig();
    void PrintWithoutPreview();
    void SmartPrint(TMPrintPreviewHooks* preview);
    bool IsAvaiablePrinter(bool showMessage);
    // The warning IsAvaiablePrinter shows when there is no print queue.
    static AnsiString NoPrinterWarning();
    // The one it shows when the print server did not answer at all.
    static AnsiString NoPrintServerWarning();
    // Which of the two applies now.
    AnsiString UnavailablePrinterWarning() const;

    // --- Export types and PDF ------------------------------------------------------------
    void RegisterExportType(const TMExportHandler& handler, const AnsiString& name, TMPrintOptions options);
    void UnregisterExportType(const TMExportHandler& handler);
    void ClearExportTypes();
    AnsiString GetExportType(int index) const;
    void RunExportType(int index);
    void Export(TMPrintPreviewHooks* preview);
    void ExportToPDFWithoutPreview(const AnsiString& fileName);
    void DefaultExportToEMF(TObject* sender);
    void DefaultExportTextToFile(TObject* sender);
    void DefaultPrintTextToFile(TObject* sender);
    void DefaultExportToPDF(TObject* sender);
    void DefaultExportToMailPDF(TObject* sender);
    // `JobTitle` made a file name: the default name of a PDF export.
    AnsiString DefaultPdfFileName() const;

    // --- Jobs ----------------------------------------------------------------------------
    void PrintGraphicToDriver(int fromPage, int toPage);
    void PrintTextToDriver(int fromPage, int toPage);
    void PrintTextToPort(int fromPage, int toPage);
    void PrintTextToFile(const AnsiString& fileName, int fromPage, int toPage);
    void ExportTextToFile(const AnsiString& fileName, int fromPage, int toPage);
    void ExportTextToEMF(const AnsiString& fileName, int page, int subpage);
    void ExportGraphicToEMF(const AnsiString& fileName, int page, int subpage);

    // --- The text stream --------------------------------------------------------------------
    static void ConcatenateBuffer(AnsiString& buffer, TBrlSetOfIntegers& bufferNulls, const AnsiString& piece,
                                  const TBrlSetOfIntegers* pieceNulls);
    void ConcatenateSpecialBuffer(AnsiString& buffer, TBrlSetOfIntegers& bufferNulls, TMPrintSpecialBuffer kind,
                                  TFontStyles style, char character, const TRect& frameSizes);
    void PrintBeginStyles(TFontStyles style);
    void PrintEndStyles(TFontStyles style);
    void CharConversion(AnsiString& result, TBrlSetOfIntegers& nullPositions, char character) const;
    char FrameToChar(const TRect& frameSizes) const;
    void PrintBuffer(const AnsiString& piece, const TBrlSetOfIntegers* nullPositions, bool flush);
    void PrintPageMapLine(TMPrintCharMap* map, int row);
    void PrintPageMaps(TMPrintCharMap* normalMap, TMPrintCharMap* condensedMap, int bodyBottom, int footerTop);

    // How many times the stream went out to the port or the file so far: the
    // stream is written a line at a time, never byte by byte.
    long long OutputWriteCount() const { return FOutputWrites; }

private:
    TPrinter* PlatformPrinter() const;
    bool HasQueues() const;
    AnsiString DriverJobTitle(int copyIndex) const;
    void RedirectToTitleFile(TPrinter* printer, const AnsiString& title) const;
    void SendIndirectTextPrint(int fromPage, int toPage);
    void SavePaperLimits(TMPrintPage* page, int& bodyBottom, int& footerTop) const;
    void SendTextPage(TMPrintPage* page, TMPrintCharMap* normal, TMPrintCharMap* condensed, int bodyBottom,
                      int footerTop);
    void SendTextCopies(int fromPage, int toPage, TMPrintCharMap* normal, TMPrintCharMap* condensed, bool toFile);
    void WriteTextFileJob(const AnsiString& fileName, int fromPage, int toPage, bool plain);
    void WriteOutput(const char* bytes, size_t count);
    bool PlainExport() const;
    TMPrintCharSet CharSetInForce() const;
    void RegisterBuiltInExportTypes();
    AnsiString MetafileDescription(const TMPrintDocument* doc, int page, int subpage) const;
    bool AskSaveFile(const char* english, const char* polish, const char* defaultExt, const AnsiString& filterEn,
                     const AnsiString& filterPl, bool overwritePrompt, AnsiString& fileName,
                     const AnsiString& initialName = AnsiString(), const AnsiString& initialDir = AnsiString());
    TMPrinterExport* VisibleExport(int index) const;
    TMPrinterExport* FindExport(const TMExportHandler& handler) const;

    int FDeadMargins[4] = {1, 1, 1, 1};
    std::unique_ptr<TFont> FTextFont;
    int FFactor = 25;
    int FScrollDiv = 4;
    int FTextNormalWidth = 80;
    int FTextCondensedWidth = 135;
    int FTextHeight = 59;
    int FCopies = 1;
    int FMinPageCountToQuery = 1;
    TMPrinterPDFPrintEvent FOnPDFPrint;
    TMPrinterSendPdfEvent FOnSendPdfInEmail;
    std::vector<TMPrinterExport*> FExports;

    // Output state of the text stream.
    TMFile* FTextFile;
    bool FPlainExport = false;
    int FPortHandle = -1;
    char FBuffer[1024];
    int FBufferCount = 0;
    long long FOutputWrites = 0;
};
