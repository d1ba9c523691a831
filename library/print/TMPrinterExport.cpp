// Export types of the printer component and the hand-off of PDF output: the
// printer writes no PDF itself, it chooses the file name and the pages and
// hands them to the host's OnPDFPrint; OnSendPdfInEmail mails a finished one.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "library/foundation/EMException.h"
#include "library/foundation/EMWin32LastError.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDialogs.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "platform/FileSystem.h"

namespace {

// Keeps the list of export types the user can choose from and runs the chosen one, with handlers
// for metafiles, text files and PDF. Export lets the host adjust the list, gathers the names
// visible in the current print mode and passes the chosen index to RunExportType, which calls the
// entry's handler. The dialog handlers ask for a page range first and a file name second, then
// write or hand over the pages. The shared state is FExports: it owns its entries through raw
// pointers, and its order is the order in which types are offered and indexed.
bool English() { return EMException::Language == 1; }

// Any language other than 1 gets the Polish text. The choice is made at each call, so a name
// already stored in an export type keeps the language it was registered in.
const char* Text(const char* english, const char* polish) { return English() ? english : polish; }

AnsiString Trimmed(const AnsiString& text) {
    // Text made only of blanks has no first character to keep and must leave here, before npos is
    // used as a position. For "  a b " first is 2 and last is 4, so three characters, "a b",
    // remain.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == AnsiString::npos) return AnsiString();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

AnsiString EmfName() { return "EMF"; }
AnsiString PlainTextName() { return Ansi(Text("Plain text", "Tekst do przeglądania")); }
AnsiString PrinterFileName() { return Ansi(Text("Dot printer format", "Plik dla drukarki igłowej")); }
AnsiString PdfName() { return "PDF"; }
AnsiString MailPdfName() { return Ansi(Text("PDF in e-mail", "PDF na e-mail")); }

}  // namespace

// --- The list -------------------------------------------------------------------------

void TMPrinter::RegisterBuiltInExportTypes() {
    // In graphic mode only this first entry of the three is visible, because the other two are
    // text types.
    RegisterExportType(TMExportHandler(this, &TMPrinter::DefaultExportToEMF), EmfName(), mpoBoth);
    RegisterExportType(TMExportHandler(this, &TMPrinter::DefaultExportTextToFile), PlainTextName(), mpoText);
    RegisterExportType(TMExportHandler(this, &TMPrinter::DefaultPrintTextToFile), PrinterFileName(), mpoText);
}

// Handlers compare by object and method, so one built afresh on the stack finds the entry
// registered earlier. Null means the type is not listed.
TMPrinterExport* TMPrinter::FindExport(const TMExportHandler& handler) const {
    for (TMPrinterExport* entry : FExports)
        if (entry->Handler == handler) return entry;
    return nullptr;
}

void TMPrinter::RegisterExportType(const TMExportHandler& handler, const AnsiString& name, TMPrintOptions options) {
    if (TMPrinterExport* existing = FindExport(handler)) {
        // Registering a known handler again only renames its entry, which keeps its place and its
        // options. A handler therefore never appears twice, and Unregister can stop at the first
        // match.
        existing->Name = name;
        return;
    }
    FExports.push_back(new TMPrinterExport(handler, name, options));
}

void TMPrinter::UnregisterExportType(const TMExportHandler& handler) {
    for (auto it = FExports.begin(); it != FExports.end(); ++it) {
        if (!((*it)->Handler == handler)) continue;
        delete *it;
        FExports.erase(it);
        // The erase invalidates the iterator, so the loop must not go on. A handler that is not
        // listed changes nothing.
        return;
    }
}

void TMPrinter::ClearExportTypes() {
    while (!FExports.empty()) {
        delete FExports.back();
        FExports.pop_back();
    }
}

// The index counts visible entries, not positions in FExports. With the three built-in types,
// index 1 is plain text in text mode, but in graphic mode it gives null, since both text types are
// skipped.
TMPrinterExport* TMPrinter::VisibleExport(int index) const {
    if (index < 0) return nullptr;
    for (TMPrinterExport* entry : FExports) {
        // A type is hidden only when it and the printer stand on opposite sides; mpoBoth on either
        // side keeps it visible.
        const bool hidden = (entry->Options == mpoGraphic && PrintOptions == mpoText) ||
                            (entry->Options == mpoText && PrintOptions == mpoGraphic);
        if (hidden) continue;
        if (index-- == 0) return entry;
    }
    return nullptr;
}

// An index past the last visible type gives an empty string, which is how Export finds the end of
// the list.
AnsiString TMPrinter::GetExportType(int index) const {
    const TMPrinterExport* entry = VisibleExport(index);
    return entry ? entry->Name : AnsiString();
}

void TMPrinter::RunExportType(int index) {
    TMPrinterExport* entry = VisibleExport(index);
    if (!entry || !entry->Handler) return;
    // Only types bound to one kind of document get it built here, and only when it has no pages
    // yet. Types for both kinds work with whatever is already built.
    if (entry->Options == mpoGraphic && GraphicDoc->GetPageCount() == 0) RebuildGraphicDoc();
    if (entry->Options == mpoText && TextDoc->GetPageCount() == 0) RebuildTextDoc();
    const TMExportHandler handler = entry->Handler;  // the handler may change the list
    handler(this);
}

void TMPrinter::Export(TMPrintPreviewHooks* preview) {
    if (OnGetExportTypes) {
        // Each flag starts as its type's presence, so a handler that sets
        // only some of them changes only those.
        const TMExportHandler emf(this, &TMPrinter::DefaultExportToEMF);
        const TMExportHandler printerFile(this, &TMPrinter::DefaultPrintTextToFile);
        const TMExportHandler plain(this, &TMPrinter::DefaultExportTextToFile);
        const TMExportHandler pdf(this, &TMPrinter::DefaultExportToPDF);
        const TMExportHandler mail(this, &TMPrinter::DefaultExportToMailPDF);
        // One flag stands for two types: it starts true only when both are listed, and the answer
        // adds or removes them together.
        bool metafiles = FindExport(emf) && FindExport(printerFile);
        bool pdfFlag = FindExport(pdf) != nullptr;
        bool mailFlag = FindExport(mail) != nullptr;
        bool plainFlag = FindExport(plain) != nullptr;
        OnGetExportTypes(metafiles, pdfFlag, mailFlag, plainFlag);
        if (metafiles) {
            // For types already listed this only refreshes the name, so the captions follow the
            // current language.
            RegisterExportType(emf, EmfName(), mpoBoth);
            RegisterExportType(printerFile, PrinterFileName(), mpoText);
        } else {
            UnregisterExportType(emf);
            UnregisterExportType(printerFile);
        }
        if (plainFlag) RegisterExportType(plain, PlainTextName(), mpoText);
        else UnregisterExportType(plain);
        // A type that is asked for is added only when its event is set; one that is refused is
        // removed in either case.
        if (!pdfFlag) UnregisterExportType(pdf);
        else if (FOnPDFPrint) RegisterExportType(pdf, PdfName(), mpoBoth);
        if (!mailFlag) UnregisterExportType(mail);
        else if (FOnSendPdfInEmail) RegisterExportType(mail, MailPdfName(), mpoBoth);
    }
    std::vector<AnsiString> names;
    for (int i = 0;; ++i) {
        const AnsiString name = GetExportType(i);
        // A blank name ends the list too, so types after it are not offered.
        if (Trimmed(name).empty()) break;
        names.push_back(name);
    }
    int chosen = -1;
    // A single type runs without a dialog. With no types chosen stays -1 and nothing is run, nor
    // are the preview hooks called.
    if (names.size() == 1) chosen = 0;
    if (names.size() > 1) chosen = ExecuteExportTypeDialog(this, names);
    if (chosen < 0 || chosen >= static_cast<int>(names.size())) return;
    if (preview) preview->BeginPrinting();
    try {
        // The position in names is also the visible index, because both count the same entries
        // from 0.
        RunExportType(chosen);
    } catch (...) {
        // The preview stopped painting in BeginPrinting, so it has to be released on failure as
        // well before the exception goes on.
        if (preview) preview->EndPrinting();
        throw;
    }
    if (preview) preview->EndPrinting();
}

void TMPrinter::SetOnPDFPrint(const TMPrinterPDFPrintEvent& handler) {
    const TMExportHandler pdf(this, &TMPrinter::DefaultExportToPDF);
    const TMExportHandler mail(this, &TMPrinter::DefaultExportToMailPDF);
    // Only a change between unset and set touches the list; replacing one handler with another
    // leaves it alone. The old value is needed for this test, so the new one is stored last.
    if (!FOnPDFPrint && handler) {
        RegisterExportType(pdf, PdfName(), mpoBoth);
        if (FOnSendPdfInEmail) RegisterExportType(mail, MailPdfName(), mpoBoth);
    } else if (FOnPDFPrint && !handler) {
        UnregisterExportType(pdf);
        if (FOnSendPdfInEmail) UnregisterExportType(mail);
    }
    FOnPDFPrint = handler;
}

void TMPrinter::SetOnSendPdfInEmail(const TMPrinterSendPdfEvent& handler) {
    const TMExportHandler mail(this, &TMPrinter::DefaultExportToMailPDF);
    // The mail type needs both events. If this one is set first, the type is not listed yet, and
    // SetOnPDFPrint adds it later, so the two may be set in either order.
    if (handler && FOnPDFPrint) RegisterExportType(mail, MailPdfName(), mpoBoth);
    else UnregisterExportType(mail);
    FOnSendPdfInEmail = handler;
}

// --- PDF ----------------------------------------------------------------------------------

AnsiString TMPrinter::DefaultPdfFileName() const {
    AnsiString base = JobTitle.empty() ? AnsiString("Kelvora_7") : TxTools(JobTitle).AnyChar2Char("\\/:*<>|\"'&^", '_');
    // The name always ends in ".pdf"; DefaultExportToMailPDF relies on this when it cuts off the
    // last four characters.
    return base + "_" + TdtTools(Now()).ToString(TdtTools::fmtDateTimeCompressed) + ".pdf";
}

void TMPrinter::ExportToPDFWithoutPreview(const AnsiString& fileName) {
    if (!FOnPDFPrint) return;
    ClearGraphicDoc();
    ClearTextDoc();
    ReadConfig();
    // The mode is read after ReadConfig, so a print mode changed there decides which document is
    // built. mpoBoth counts as graphic.
    const bool textMode = PrintOptions == mpoText;
    if (textMode) RebuildTextDoc();
    else RebuildGraphicDoc();
    const TMPrintDocument* doc = textMode ? TextDoc : GraphicDoc;
    // Pages are numbered from 0 and the last is included: a document of three pages is handed over
    // as 0 to 2.
    FOnPDFPrint(this, fileName, 0, doc->GetPageCount() - 1, textMode);
}

bool TMPrinter::AskSaveFile(const char* english, const char* polish, const char* defaultExt, const AnsiString& filterEn,
                            const AnsiString& filterPl, bool overwritePrompt, AnsiString& fileName,
                            const AnsiString& initialName, const AnsiString& initialDir) {
    TMSaveDialogRequest request;
    request.DefaultExt = defaultExt;
    request.Filter = English() ? filterEn : filterPl;
    request.Title = Ansi(Text(english, polish));
    request.FileName = initialName;
    request.InitialDir = initialDir;
    request.Options =
        msdHideReadOnly | msdPathMustExist | msdEnableSizing | (overwritePrompt ? unsigned{msdOverwritePrompt} : 0u);
    // On cancel fileName is left untouched, and the callers give up without writing anything.
    if (!ExecuteSaveDialog(request)) return false;
    fileName = request.FileName;
    return true;
}

void TMPrinter::DefaultExportToPDF(TObject*) {
    // This type serves both kinds and gets no rebuild from RunExportType, so the text document is
    // used exactly when the graphic one has no pages.
    const bool textMode = GraphicDoc->GetPageCount() == 0;
    const AnsiString directory = Trimmed(ExportDirectory).empty() ? AnsiString() : ExportDirectory;
    int fromPage = 0, toPage = 0, copies = FCopies;
    if (!PageRangeQueryUser(fromPage, toPage, textMode, true, copies)) return;
    AnsiString chosen;
    if (!AskSaveFile("Enter file name", "Podaj nazwę pliku", "pdf", "Extended pdf (*.pdf)|*.PDF|All files (*.*)|*.*",
                     Ansi("Rozszerzone pdf (*.pdf)|*.PDF|Wszystkie pliki (*.*)|*.*"), false, chosen,
                     DefaultPdfFileName(), directory))
        return;
    if (!ValidatePageRange(fromPage, toPage, textMode)) return;
    const TxTools path(chosen);
    const AnsiString file = TxTools::MakePath(path.Drive(), path.Directory(), path.FileName(), path.FileExtension());
    if (FOnPDFPrint) FOnPDFPrint(this, file, fromPage, toPage, textMode);
}

// The mailed PDF is made new and private in the user's temporary folder and
// removed however the hand-over ends: it holds a customer's document, and its
// name is not one another user could prepare a file under.
void TMPrinter::DefaultExportToMailPDF(TObject*) {
    if (!FOnPDFPrint || !FOnSendPdfInEmail) return;
    const std::string base = AnsiToUtf8(DefaultPdfFileName());
    // The ".pdf" is taken off so that the six X characters can stand before it; mkstemps replaces
    // them in place and is told that a suffix of 4 characters follows.
    std::string pattern = SystemPath(TxTools::TempDirectory()) + base.substr(0, base.size() - 4) + "_XXXXXX.pdf";
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    ::close(fd);
    // The handlers get the ANSI form of the name, while pattern keeps the file system's own form
    // for the unlink calls.
    const AnsiString file = Utf8ToAnsi(pattern);
    try {
        ClearGraphicDoc();
        ClearTextDoc();
        ReadConfig();
        const bool textMode = PrintOptions == mpoText;
        if (textMode) RebuildTextDoc();
        else RebuildGraphicDoc();
        const TMPrintDocument* doc = textMode ? TextDoc : GraphicDoc;
        FOnPDFPrint(this, file, 0, doc->GetPageCount() - 1, textMode);
        // The file is deleted as soon as this returns, so the mail handler must have finished
        // reading or copying it by then.
        FOnSendPdfInEmail(this, file);
    } catch (...) {
        ::unlink(pattern.c_str());
        throw;
    }
    ::unlink(pattern.c_str());
}

// --- Text files -------------------------------------------------------------------------------

void TMPrinter::DefaultPrintTextToFile(TObject*) {
    int fromPage = 0, toPage = 0, copies = FCopies;
    // The range refers to the text document, which RunExportType has already built if it was
    // empty, since this type is registered as mpoText.
    if (!PageRangeQueryUser(fromPage, toPage, true, true, copies)) return;
    AnsiString file;
    if (!AskSaveFile("Enter file name", "Podaj nazwę pliku", "prn", "Print files (*.prn)|*.PRN|All files (*.*)|*.*",
                     Ansi("Pliki wydruku (*.prn)|*.PRN|Wszystkie pliki (*.*)|*.*"), true, file))
        return;
    PrintTextToFile(file, fromPage, toPage);
}

void TMPrinter::DefaultExportTextToFile(TObject*) {
    int fromPage = 0, toPage = 0, copies = FCopies;
    if (!PageRangeQueryUser(fromPage, toPage, true, true, copies)) return;
    AnsiString file;
    if (!AskSaveFile("Enter file name", "Podaj nazwę pliku", "txt", "Text files (*.txt)|*.TXT|All files (*.*)|*.*",
                     Ansi("Pliki tekstowe (*.txt)|*.TXT|Wszystkie pliki (*.*)|*.*"), true, file))
        return;
    ExportTextToFile(file, fromPage, toPage);
}

// --- Metafiles --------------------------------------------------------------------------------

void TMPrinter::DefaultExportToEMF(TObject*) {
    const bool textMode = GraphicDoc->GetPageCount() == 0;
    int fromPage = 0, toPage = 0, copies = FCopies;
    if (!PageRangeQueryUser(fromPage, toPage, textMode, true, copies)) return;
    AnsiString chosen;
    // The name entered is only a prefix and the files get a number added, so no overwrite question
    // is asked about it.
    if (!AskSaveFile("File name prefix", "Początek nazwy pliku", "emf",
                     "Extended metafiles (*.emf)|*.EMF|All files (*.*)|*.*",
                     Ansi("Rozszerzone metapliki (*.emf)|*.EMF|Wszystkie pliki (*.*)|*.*"), false, chosen))
        return;
    if (!ValidatePageRange(fromPage, toPage, textMode)) return;
    const TxTools path(chosen);
    const AnsiString drive = path.Drive(), folder = path.Directory(), name = path.FileName(),
                     extension = path.FileExtension();
    TMPrintDocument* doc = textMode ? TextDoc : GraphicDoc;
    for (int i = fromPage; i <= toPage; ++i) {
        bool userBreak = false;
        if (OnProgress) OnProgress(this, userBreak, i, -1, true);
        // Stopping here leaves the files of earlier pages on disk.
        if (userBreak) break;
        // File numbers start at 1 while pages start at 0, so page index 11 becomes "0012".
        const AnsiString number = TxTools(std::to_string(i + 1)).PadLeft('0', 4, 4);
        TMPrintPage* page = doc->GetPages(i);
        const int subpages = page->GetSubpageCount();
        auto write = [&](const AnsiString& suffix, int subpage) {
            const AnsiString file = TxTools::MakePath(drive, folder, name + number + suffix, extension);
            if (textMode) ExportTextToEMF(file, i, subpage);
            else ExportGraphicToEMF(file, i, subpage);
        };
        // The page itself is written as subpage -1. It carries the letter A only when subpages
        // follow: with two of them the first page gives 0001A, 0001B and 0001C, and with none just
        // 0001.
        write(subpages > 0 ? "A" : "", -1);
        for (int j = 0; j < subpages; ++j) write(AnsiString(1, static_cast<char>('B' + j)), j);
    }
}
