/*
 * Prints an application's report through two documents, one graphic and one text, which the
 * application fills in its build event. Settings come from the registry or from an event and
 * determine the page size of the graphic document and the character sizes of the text one. A print
 * job checks that a printer exists, picks the document, builds it if it has no pages, settles the
 * page range and copies, and sends it to the driver or the port. Events, where set, take the place
 * of the built-in dialogs.
 */
#include "library/print/TMPrinter.h"

#include <algorithm>

#include "library/foundation/EMException.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TxTools.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintDialogs.h"
#include "library/print/TMPrintDocument.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Printer.h"
#include "platform/Registry.h"
#include "platform/SyncObjs.h"
#include "platform/TCanvas.h"

namespace {

constexpr const char* ConfigKey = "Software\\Varnholt\\Rivelto\\RunTime\\Config";
constexpr const char* DeadMarginNames[4] = {"DeadMarginLeft", "DeadMarginTop", "DeadMarginRight", "DeadMarginBottom"};
// The page assumed when no printer can be asked, in tenths of a millimetre: 200 by 287 mm.
constexpr int NoPrinterWidth = 2000;
constexpr int NoPrinterHeight = 2870;

AnsiString Trimmed(const AnsiString& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here, since substr below would throw on a start position of npos.
    if (first == AnsiString::npos) return AnsiString();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The brackets of the preview control around one step: EndPrinting also when
// the step fails.
template <class Step>
void WithPreviewPrinting(TMPrintPreviewHooks* preview, Step step) {
    // Without a preview the step runs unbracketed; a null pointer is a normal argument here.
    if (preview) preview->BeginPrinting();
    try {
        step();
    } catch (...) {
        if (preview) preview->EndPrinting();
        throw;
    }
    if (preview) preview->EndPrinting();
}

}  // namespace

TMPrinter::TMPrinter(TComponent* owner)
    : TComponent(owner),
      GraphicDoc(new TMPrintDocument(false)),
      TextDoc(new TMPrintDocument(true)),
      FTextFont(std::make_unique<TFont>()),
      FTextFile(new TMFile(nullptr)) {
    FTextFont->SetName("Courier New");
    FTextFont->SetSize(12);
    FTextFont->SetCharset(EASTEUROPE_CHARSET);
    RegisterBuiltInExportTypes();
}

// The documents and the text file are plain pointers owned by this object, so they are deleted by
// hand.
TMPrinter::~TMPrinter() {
    ClearExportTypes();
    delete FTextFile;
    delete TextDoc;
    delete GraphicDoc;
}

// --- Settings -----------------------------------------------------------------------

int TMPrinter::GetDeadMargins(int index) const { return index >= 0 && index <= 3 ? FDeadMargins[index] : 0; }

void TMPrinter::SetDeadMargins(int index, int value) {
    if (index < 0 || index > 3) return;
    const int stored = std::clamp(value, 0, 99);
    FDeadMargins[index] = stored;
    // Margins are percentages in the order left, top, right, bottom, so the opposite side is two
    // places on. The newly set side wins and the pair never exceeds 99, which leaves some page
    // over: with right at 50, setting left to 60 cuts right to 39.
    int& opposite = FDeadMargins[(index + 2) % 4];
    if (opposite < 0) opposite = 0;
    if (opposite > 99 - stored) opposite = 99 - stored;
}

void TMPrinter::SetTextFont(const TFont* font) {
    if (font) FTextFont->Assign(font);
}

void TMPrinter::SetFactor(int value) { FFactor = std::clamp(value, 0, 99); }
void TMPrinter::SetScrollDiv(int value) { FScrollDiv = std::clamp(value, 0, 10); }
void TMPrinter::SetTextNormalWidth(int value) { FTextNormalWidth = std::clamp(value, 1, 1000); }
void TMPrinter::SetTextCondensedWidth(int value) { FTextCondensedWidth = std::clamp(value, 1, 1000); }
void TMPrinter::SetTextHeight(int value) { FTextHeight = std::clamp(value, 1, 1000); }
void TMPrinter::SetCopies(int value) { FCopies = std::clamp(value, 1, 100); }
void TMPrinter::SetMinPageCountToQuery(int value) { FMinPageCountToQuery = std::clamp(value, 1, 999999); }

// --- The registry -------------------------------------------------------------------

void TMPrinter::ReadConfig() {
    // A handler replaces the registry entirely; nothing below runs after it.
    if (OnReadConfig) {
        OnReadConfig(this);
        return;
    }
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(ConfigKey)) return;
    if (registry.GetDataType("Driver") == rdString) {
        TPrinter* printer = PlatformPrinter();
        const AnsiString wanted = Trimmed(registry.ReadString("Driver"));
        // The list is refreshed before it is searched, so that a printer missing from it gets a
        // chance to appear. Names are compared without case or surrounding blanks and the first
        // match is taken; with no match the current printer stays selected.
        printer->RefreshWhenMissing(wanted);
        const auto& names = printer->Printers();
        for (size_t i = 0; i < names.size(); ++i) {
            if (!AnsiSameText(Trimmed(names[i]), wanted)) continue;
            if (printer->PrinterIndex() != static_cast<int>(i)) printer->SetPrinterIndex(static_cast<int>(i));
            break;
        }
    }
    // The margins are taken as a set: if one value is missing or has another type, all four keep
    // their present settings.
    bool marginsComplete = true;
    for (const char* name : DeadMarginNames)
        marginsComplete = marginsComplete && registry.GetDataType(name) == rdInteger;
    if (marginsComplete) {
        int values[4];
        for (int i = 0; i < 4; ++i) values[i] = registry.ReadInteger(DeadMarginNames[i]);
        // Each call may trim the opposite side, so the later one of a pair prevails: stored left
        // 60 and right 50 end as 49 and 50.
        for (int i = 0; i < 4; ++i) SetDeadMargins(i, values[i]);
    }
    if (registry.GetDataType("ScrollDiv") == rdInteger) SetScrollDiv(registry.ReadInteger("ScrollDiv"));
}

void TMPrinter::WriteConfig() {
    TRegistry registry(HKEY_CURRENT_USER);
    registry.OpenKey(ConfigKey, true);
    // Removed before the index is checked, so that without a selected printer no earlier name
    // stays behind to be picked by the next ReadConfig.
    registry.DeleteValue("Driver");
    TPrinter* printer = PlatformPrinter();
    const int index = printer->PrinterIndex();
    if (index >= 0 && index < static_cast<int>(printer->Printers().size()))
        registry.WriteString("Driver", printer->Printers()[index]);
    for (int i = 0; i < 4; ++i) {
        registry.DeleteValue(DeadMarginNames[i]);
        registry.WriteInteger(DeadMarginNames[i], GetDeadMargins(i));
    }
    registry.DeleteValue("ScrollDiv");
    registry.WriteInteger("ScrollDiv", FScrollDiv);
}

// --- Documents ----------------------------------------------------------------------

TPrinter* TMPrinter::PlatformPrinter() const { return Printer(); }

// An empty list is read again: the print server may have started, or been
// given a queue, since it was read.
bool TMPrinter::HasQueues() const {
    TPrinter* printer = PlatformPrinter();
    printer->RefreshWhenMissing();
    return !printer->Printers().empty();
}

namespace {

struct TGraphicSize {
    int Width = NoPrinterWidth;
    int Height = NoPrinterHeight;
};

// Turns the printer's page from pixels into tenths of a millimetre and takes off the margins. At
// 600 pixels per inch, 4960 pixels give 4960 * 254 / 600 = 2099; left and right margins of 5 each
// remove 2099 * 10 / 100 = 209, leaving 1890. All divisions truncate.
TGraphicSize ComputeGraphicSize(TPrinter* printer, bool hasQueues, const int margins[4]) {
    TGraphicSize size;
    if (!hasQueues) return size;
    try {
        // A resolution reported as 0 would otherwise divide by zero below.
        const int xres = std::max(printer->PixelsPerInchX(), 1);
        const int yres = std::max(printer->PixelsPerInchY(), 1);
        const int width = printer->PageWidth() * 254 / xres;
        const int height = printer->PageHeight() * 254 / yres;
        const int horizontal = std::clamp(margins[0] + margins[2], 0, 99);
        const int vertical = std::clamp(margins[1] + margins[3], 0, 99);
        size.Width = width - width * horizontal / 100;
        size.Height = height - height * vertical / 100;
    } catch (const Exception&) {
        // Resets both sides, so a failure cannot leave one measured and one assumed.
        size = TGraphicSize();
    }
    return size;
}

}  // namespace

void TMPrinter::AdjustGraphicDoc() {
    const TGraphicSize size = ComputeGraphicSize(PlatformPrinter(), HasQueues(), FDeadMargins);
    GraphicDoc->SetPageWidth(size.Width);
    GraphicDoc->SetPageHeight(size.Height);
}

// Uses the same calculation as AdjustGraphicDoc, so a difference means that the printer, its page
// or the margins changed since the pages were laid out.
bool TMPrinter::GraphicDocNeedsRebuild() {
    const TGraphicSize size = ComputeGraphicSize(PlatformPrinter(), HasQueues(), FDeadMargins);
    return GraphicDoc->PageWidth() != size.Width || GraphicDoc->PageHeight() != size.Height;
}

void TMPrinter::AdjustTextDoc() {
    TextDoc->SetTextNormalWidth(FTextNormalWidth);
    TextDoc->SetTextCondensedWidth(FTextCondensedWidth);
    TextDoc->SetTextHeight(FTextHeight);
}

bool TMPrinter::TextDocNeedsRebuild() const {
    return TextDoc->TextNormalWidth() != FTextNormalWidth || TextDoc->TextCondensedWidth() != FTextCondensedWidth ||
           TextDoc->TextHeight() != FTextHeight;
}

void TMPrinter::ClearGraphicDoc() {
    // Pages laid out for the old size go before the new size is set.
    GraphicDoc->ClearPages();
    AdjustGraphicDoc();
}

void TMPrinter::ClearTextDoc() {
    TextDoc->ClearPages();
    AdjustTextDoc();
}

void TMPrinter::RebuildGraphicDoc() {
    ClearGraphicDoc();
    // Without a handler the document stays empty, and SmartPrint then aborts because no page range
    // is valid.
    if (OnBuildDoc) OnBuildDoc(this, GraphicDoc);
}

void TMPrinter::RebuildTextDoc() {
    ClearTextDoc();
    if (OnBuildDoc) OnBuildDoc(this, TextDoc);
}

// Page numbers count from 0, and a negative or too large end means the last page: in 5 pages, 2 to
// -1 becomes 2 to 4. A start past the end is not corrected but makes the range invalid, as does an
// empty document, where the last page is -1.
bool TMPrinter::ValidatePageRange(int& fromPage, int& toPage, bool textMode) const {
    const TMPrintDocument* doc = textMode ? TextDoc : GraphicDoc;
    const int last = doc->GetPageCount() - 1;
    if (fromPage < 0) fromPage = 0;
    if (toPage < 0 || toPage > last) toPage = last;
    return toPage >= fromPage;
}

bool TMPrinter::PageRangeQueryUser(int& fromPage, int& toPage, bool textMode, bool exportMode, int& copies) {
    const TMPrintDocument* doc = textMode ? TextDoc : GraphicDoc;
    const int count = doc->GetPageCount();
    fromPage = 0;
    toPage = count - 1;
    bool ok = true;
    // Shorter documents are printed whole without asking.
    if (count >= FMinPageCountToQuery) {
        if (OnPageRange) {
            OnPageRange(this, ok, fromPage, toPage, count, exportMode, copies);
        } else {
            // The dialog works on copies, so cancelling it leaves the caller's values alone. The
            // event above gets the caller's variables directly.
            int from = fromPage, to = toPage, chosenCopies = copies;
            ok = ExecutePageRangeDialog(this, from, to, count, exportMode, chosenCopies);
            if (ok) {
                fromPage = from;
                toPage = to;
                copies = chosenCopies;
            }
        }
    }
    // Called before the test of ok, so the range is brought within the document even when the user
    // declined.
    const bool valid = ValidatePageRange(fromPage, toPage, textMode);
    return ok && valid;
}

// --- Preview, settings and printing ----------------------------------------------------

void TMPrinter::ModalPreview() {
    if (OnPreview) {
        OnPreview(this);
        return;
    }
    ExecutePreviewDialog(this);
}

bool TMPrinter::ModalConfig() {
    if (OnConfig) {
        // Starts as true, so a handler that does not touch it counts as having changed the
        // settings.
        bool changed = true;
        OnConfig(this, changed);
        return changed;
    }
    return ExecuteConfigDialog(this);
}

void TMPrinter::PrintWithoutPreview() {
    if (!IsAvaiablePrinter(true)) return;
    // Emptying both documents forces SmartPrint to build the one it picks. That build clears it
    // again and sets its sizes after ReadConfig, so the sizes set here from the earlier settings
    // do not last.
    ClearGraphicDoc();
    ClearTextDoc();
    ReadConfig();
    SmartPrint(nullptr);
}

// The warning is Polish whatever the language, as it always was.
AnsiString TMPrinter::NoPrinterWarning() {
    return Ansi("Operacja nie może zostać wykonana, brak drukarek w systemie!");
}

AnsiString TMPrinter::NoPrintServerWarning() {
    return Ansi("Operacja nie może zostać wykonana, serwer wydruku nie jest uruchomiony!");
}

AnsiString TMPrinter::UnavailablePrinterWarning() const {
    return PlatformPrinter()->ServerRunning() ? NoPrinterWarning() : NoPrintServerWarning();
}

bool TMPrinter::IsAvaiablePrinter(bool showMessage) {
    if (HasQueues()) return true;
    if (showMessage) TxTools::MsgBox(UnavailablePrinterWarning(), "Uwaga", MB_OK | MB_ICONERROR);
    return false;
}

void TMPrinter::SmartPrint(TMPrintPreviewHooks* preview) {
    // A printer queue is required even for output to the port.
    if (!IsAvaiablePrinter(true)) return;
    bool textMode = false;
    if (PrintOutput == mpoPort) {
        if (PrintOptions == mpoGraphic) throw EMPrintError(EMPrintError::TextModeUnavailable, "");
        textMode = true;
    } else {
        // The driver can take either form; when both are allowed, DriverPrefersText decides.
        textMode = PrintOptions == mpoText || (PrintOptions == mpoBoth && DriverPrefersText);
    }
    TMPrintDocument* doc = textMode ? TextDoc : GraphicDoc;
    // Existing pages are printed as they are, without checking whether the settings have changed
    // since.
    if (doc->GetPageCount() == 0)
        WithPreviewPrinting(preview, [&] { textMode ? RebuildTextDoc() : RebuildGraphicDoc(); });

    int copies = FCopies;
    int fromPage = 0, toPage = 0;
    // Reached when the user declines and also when the range is invalid. The question falls
    // between the two preview brackets, so the preview is not in its printing state while a dialog
    // is open.
    if (!PageRangeQueryUser(fromPage, toPage, textMode, false, copies)) throw EAbort(u"Operation aborted");
    // The chosen number, limited to 1 to 100, becomes the default for the next job as well.
    SetCopies(copies);

    WithPreviewPrinting(preview, [&] {
        if (PrintOutput == mpoPort && IndirectTextPrint) {
            SendIndirectTextPrint(fromPage, toPage);
        } else if (PrintOutput == mpoPort) {
            PrintTextToPort(fromPage, toPage);
        } else if (textMode) {
            PrintTextToDriver(fromPage, toPage);
        } else {
            PrintGraphicToDriver(fromPage, toPage);
        }
    });
}
