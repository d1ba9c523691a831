// The print and file jobs of the printer component: graphic and text pages
// through the printer driver (a print-server queue), text pages as the
// dot-printer byte stream to a port or into a file, and the plain text
// export. Every job reports each page to OnProgress and stops when the
// handler asks; every job frees what it made, closes its port or file and
// sets the document's CopyIndex back before an error leaves it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "library/foundation/EMWin32LastError.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TxTools.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintCharMap.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "library/print/TMPrinterPort_p.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Printer.h"
#include "platform/SyncObjs.h"
#include "platform/TCanvas.h"

namespace {

constexpr unsigned PauseBetweenCopies = 200;
constexpr unsigned PauseAroundPortCopy = 250;

// A drawing call that failed because the document's stream to the print
// server broke is reported as the lost job it is, naming server and queue;
// any other failure passes as it came. Called from a handler.
[[noreturn]] void AbortDriverDocument(TPrinter* printer) {
    const UnicodeString lost = printer->LostJobMessage();
    printer->Abort();
    if (!lost.empty()) throw EPrinter(lost);
    throw;
}

AnsiString Trimmed(const AnsiString& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == AnsiString::npos) return AnsiString();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A document's CopyIndex for the length of one copy: back to −1 however the
// copy ends.
class TCopyIndexScope {
public:
    TCopyIndexScope(TMPrintDocument* doc, int copy) : FDoc(doc) { FDoc->CopyIndex = copy; }
    ~TCopyIndexScope() { FDoc->CopyIndex = -1; }
    TCopyIndexScope(const TCopyIndexScope&) = delete;
    TCopyIndexScope& operator=(const TCopyIndexScope&) = delete;

private:
    TMPrintDocument* FDoc;
};

TMPrintContext DriverContext(bool avoidRaster) { return avoidRaster ? pctxDriverNoRaster : pctxDriver; }

}  // namespace

// --- Titles ------------------------------------------------------------------------------

AnsiString TMPrinter::DriverJobTitle(int copyIndex) const {
    AnsiString title = Trimmed(TxTools(JobTitle).NoPl());
    if (FCopies > 1) {
        title += '_';
        title += std::to_string(copyIndex + 1);
        title += "_of_";
        title += std::to_string(FCopies);
    }
    return title;
}

// A title that is an absolute path to a file in an existing folder sends the
// job into that file. Nothing else does: document numbers such as "FV 1/2024"
// are titles with a slash, and must reach the printer even where a folder
// "FV 1" happens to exist. A final component that is a link is not followed.
void TMPrinter::RedirectToTitleFile(TPrinter* printer, const AnsiString& title) const {
    printer->SetOutputFile(AnsiString());
    const std::string path = SystemPath(title);
    if (path.empty() || path[0] != '/') return;
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return;
    struct stat info {};
    if (::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return;
    printer->SetOutputFile(title);
}

// --- Graphic pages through the driver -----------------------------------------------------

void TMPrinter::PrintGraphicToDriver(int fromPage, int toPage) {
    if (!ValidatePageRange(fromPage, toPage, false)) return;
    TPrinter* printer = PlatformPrinter();
    for (int copy = 0; copy < FCopies; ++copy) {
        if (copy > 0) Sleep(PauseBetweenCopies);
        printer->SetCopies(1);
        if (!HasQueues()) throw EMPrintError(EMPrintError::NoDefaultPrinter, "");
        const int xres = std::max(printer->PixelsPerInchX(), 1);
        const int yres = std::max(printer->PixelsPerInchY(), 1);
        const int left =
            static_cast<int>(static_cast<long long>(DeadMarginLeft()) * printer->PageWidth() * 254 / (xres * 100LL));
        const int top =
            static_cast<int>(static_cast<long long>(DeadMarginTop()) * printer->PageHeight() * 254 / (yres * 100LL));
        const AnsiString title = DriverJobTitle(copy);
        printer->SetTitle(title);
        RedirectToTitleFile(printer, title);
        printer->BeginDoc();
        if (!printer->Printing()) return;
        bool userBreak = false;
        try {
            TCopyIndexScope scope(GraphicDoc, copy);
            const TMPrintContext context = DriverContext(AvoidRasterPrinting);
            for (int j = fromPage; j <= toPage; ++j) {
                if (OnProgress) OnProgress(this, userBreak, j, copy, false);
                if (userBreak) break;
                if (j > fromPage) printer->NewPage();
                TMPrintPage* page = GraphicDoc->GetPages(j);
                page->Paint(printer->Canvas(), left, top, xres, yres, context, nullptr);
                for (int s = 0; s < page->GetSubpageCount(); ++s) {
                    printer->NewPage();
                    page->GetSubpages(s)->Paint(printer->Canvas(), left, top, xres, yres, context, nullptr);
                }
            }
        } catch (...) {
            AbortDriverDocument(printer);
        }
        printer->EndDoc();
        if (userBreak) return;
    }
}

// --- Text pages through the driver ----------------------------------------------------------

void TMPrinter::PrintTextToDriver(int fromPage, int toPage) {
    if (!ValidatePageRange(fromPage, toPage, true)) return;
    TPrinter* printer = PlatformPrinter();
    if (!HasQueues()) throw EMPrintError(EMPrintError::NoDefaultPrinter, "");
    const int width = printer->PageWidth(), height = printer->PageHeight();
    const TRect printable{DeadMarginLeft() * width / 100, DeadMarginTop() * height / 100,
                          width - DeadMarginRight() * width / 100, height - DeadMarginBottom() * height / 100};
    if (printable.Width() <= 0 || printable.Height() <= 0) return;
    TRect normalMapRect, normalDraw, condensedMapRect, condensedDraw;
    const bool normalFits = TMPrintCharMap::GetRequiredMapSize(normalMapRect, normalDraw, printable, printable,
                                                               FTextNormalWidth, FTextHeight);
    const bool condensedFits = TMPrintCharMap::GetRequiredMapSize(condensedMapRect, condensedDraw, printable, printable,
                                                                  FTextCondensedWidth, FTextHeight);
    if (!normalFits && !condensedFits) return;
    TMPrintCharMap normal(std::max(normalMapRect.Width(), 1), std::max(normalMapRect.Height(), 1));
    TMPrintCharMap condensed(std::max(condensedMapRect.Width(), 1), std::max(condensedMapRect.Height(), 1));
    const TMPrintContext context = DriverContext(AvoidRasterPrinting);

    for (int copy = 0; copy < FCopies; ++copy) {
        if (copy > 0) Sleep(PauseBetweenCopies);
        printer->SetCopies(1);
        const AnsiString title = DriverJobTitle(copy);
        printer->SetTitle(title);
        RedirectToTitleFile(printer, title);
        printer->BeginDoc();
        if (!printer->Printing()) return;
        bool userBreak = false;
        try {
            TCanvas* canvas = printer->Canvas();
            canvas->Font()->Assign(FTextFont.get());
            canvas->Font()->SetColor(clBlack);
            int normalCharWidth = 0, normalFontHeight = 0, condensedCharWidth = 0, condensedFontHeight = 0;
            TMPrintCharMap::NegotiateFontSizes(canvas, printable.Width(), printable.Height(), FTextNormalWidth,
                                               FTextCondensedWidth, FTextHeight, normalCharWidth, normalFontHeight,
                                               condensedCharWidth, condensedFontHeight, FFactor);
            TCopyIndexScope scope(TextDoc, copy);
            auto drawPage = [&](TMPrintPage* page) {
                page->TextPaint(&normal, &condensed, normalMapRect.Left, condensedMapRect.Left, normalMapRect.Top, -1,
                                -1);
                normal.Draw(printer->Canvas(), normalDraw, normalCharWidth, normalFontHeight, context);
                condensed.Draw(printer->Canvas(), condensedDraw, condensedCharWidth, condensedFontHeight, context);
                normal.Clear();
                condensed.Clear();
            };
            for (int j = fromPage; j <= toPage; ++j) {
                if (OnProgress) OnProgress(this, userBreak, j, copy, false);
                if (userBreak) break;
                if (j > fromPage) printer->NewPage();
                TMPrintPage* page = TextDoc->GetPages(j);
                drawPage(page);
                for (int s = 0; s < page->GetSubpageCount(); ++s) {
                    printer->NewPage();
                    drawPage(page->GetSubpages(s));
                }
            }
        } catch (...) {
            AbortDriverDocument(printer);
        }
        printer->EndDoc();
        if (userBreak) return;
    }
}

// --- Text pages as the byte stream ------------------------------------------------------------

void TMPrinter::SavePaperLimits(TMPrintPage* page, int& bodyBottom, int& footerTop) const {
    bodyBottom = -1;
    footerTop = -1;
    const bool last = page->GetPageIndex() == TextDoc->GetPageCount() - 1;
    if (SavePaper == mspEveryPage || (SavePaper == mspLastPage && last)) {
        bodyBottom = page->GetMaxBodyBottom();
        footerTop = page->GetMinFooterTop();
    }
}

// One page rendered into the two maps and sent; the maps are left empty.
void TMPrinter::SendTextPage(TMPrintPage* page, TMPrintCharMap* normal, TMPrintCharMap* condensed, int bodyBottom,
                             int footerTop) {
    page->TextPaint(normal, condensed, -1, -1, -1, bodyBottom, footerTop);
    PrintPageMaps(normal, condensed, bodyBottom, footerTop);
    normal->Clear();
    condensed->Clear();
}

namespace {

void SendSpecial(TMPrinter* printer, TMPrintSpecialBuffer kind, bool flush) {
    AnsiString piece;
    TBrlSetOfIntegers nulls(16);
    printer->ConcatenateSpecialBuffer(piece, nulls, kind, TFontStyles{}, 0, TRect{});
    printer->PrintBuffer(piece, &nulls, flush);
}

}  // namespace

void TMPrinter::PrintTextToPort(int fromPage, int toPage) {
    if (!ValidatePageRange(fromPage, toPage, true)) return;
    TMPrintCharMap normal(FTextNormalWidth + 2, FTextHeight + 2);
    TMPrintCharMap condensed(FTextCondensedWidth + 2, FTextHeight + 2);
    FBufferCount = 0;
    const int port = TextPort::Open(PortName);
    if (port < 0) EMWin32LastError::Generate("CreateFile");
    try {
        if (!TextPort::Configure(port)) EMWin32LastError::Generate("SetCommTimeouts");
    } catch (const Exception& e) {
        TextPort::Close(port);
        throw EMPrintError(EMPrintError::TextPortOpen, "", &e);
    }
    FPortHandle = port;
    try {
        SendTextCopies(fromPage, toPage, &normal, &condensed, false);
        SendSpecial(this, psbEndDoc, true);
    } catch (...) {
        FPortHandle = -1;
        FBufferCount = 0;
        TextPort::Close(port);
        throw;
    }
    FPortHandle = -1;
    TextPort::Close(port);
}

// The printer stream of the pages in range, every copy: the document's
// opening codes, then each page and sub-page behind a page break. The port
// and the printer-format file get the same bytes; the progress event tells
// them apart. Ends early when the event asks to stop.
void TMPrinter::SendTextCopies(int fromPage, int toPage, TMPrintCharMap* normal, TMPrintCharMap* condensed,
                               bool toFile) {
    SendSpecial(this, psbBeginDoc, false);
    bool userBreak = false;
    bool first = true;
    for (int copy = 0; copy < FCopies && !userBreak; ++copy) {
        TCopyIndexScope scope(TextDoc, copy);
        for (int j = fromPage; j <= toPage; ++j) {
            if (OnProgress) OnProgress(this, userBreak, j, copy, toFile);
            if (userBreak) break;
            if (!first) SendSpecial(this, psbPageBreak, false);
            first = false;
            TMPrintPage* page = TextDoc->GetPages(j);
            int bodyBottom, footerTop;
            SavePaperLimits(page, bodyBottom, footerTop);
            SendTextPage(page, normal, condensed, bodyBottom, footerTop);
            for (int s = 0; s < page->GetSubpageCount(); ++s) {
                SendSpecial(this, psbPageBreak, false);
                SendTextPage(page->GetSubpages(s), normal, condensed, bodyBottom, footerTop);
            }
        }
    }
}

void TMPrinter::WriteTextFileJob(const AnsiString& fileName, int fromPage, int toPage, bool plain) {
    TMPrintCharMap normal(FTextNormalWidth + 2, FTextHeight + 2);
    TMPrintCharMap condensed(FTextCondensedWidth + 2, FTextHeight + 2);
    FBufferCount = 0;
    FTextFile->SetPath(fileName);
    FTextFile->SetReadOnly(false);
    FTextFile->SetRandomAccess(false);
    FTextFile->Open();
    FPlainExport = plain;
    try {
        FTextFile->SetEof();
        bool userBreak = false;
        if (plain) {
            for (int i = fromPage; i <= toPage; ++i) {
                if (OnProgress) OnProgress(this, userBreak, i, -1, true);
                if (userBreak) break;
                if (i > fromPage && !ExportPageBreak.empty()) PrintBuffer(ExportPageBreak + "\r\n", nullptr, false);
                TMPrintPage* page = TextDoc->GetPages(i);
                SendTextPage(page, &normal, &condensed, -1, -1);
                for (int s = 0; s < page->GetSubpageCount(); ++s) {
                    if (!ExportPageBreak.empty()) PrintBuffer(ExportPageBreak + "\r\n", nullptr, false);
                    SendTextPage(page->GetSubpages(s), &normal, &condensed, -1, -1);
                }
            }
        } else {
            SendTextCopies(fromPage, toPage, &normal, &condensed, true);
        }
        SendSpecial(this, psbEndDoc, true);
    } catch (...) {
        FBufferCount = 0;
        FTextFile->Close();
        FPlainExport = false;
        throw;
    }
    FTextFile->Close();
    FPlainExport = false;
}

void TMPrinter::PrintTextToFile(const AnsiString& fileName, int fromPage, int toPage) {
    if (!ValidatePageRange(fromPage, toPage, true)) return;
    WriteTextFileJob(fileName, fromPage, toPage, false);
}

void TMPrinter::ExportTextToFile(const AnsiString& fileName, int fromPage, int toPage) {
    if (!ValidatePageRange(fromPage, toPage, true)) return;
    WriteTextFileJob(fileName, fromPage, toPage, true);
}

// --- Indirect text printing --------------------------------------------------------------------

namespace {

// The whole file onto the port; false with errno set when any of it did not
// get there.
bool CopyToPort(const std::string& file, const AnsiString& portName) {
    const int source = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    const int port = TextPort::Open(portName);
    if (port < 0 || !TextPort::Configure(port)) {
        const int error = errno;
        ::close(source);
        TextPort::Close(port);
        errno = error;
        return false;
    }
    bool ok = true;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(source, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        size_t written = 0;
        if (!TextPort::Write(port, block, static_cast<size_t>(got), written)) {
            ok = false;
            break;
        }
        if (written < static_cast<size_t>(got)) {
            errno = ETIMEDOUT;
            ok = false;
            break;
        }
    }
    const int error = errno;
    ::close(source);
    TextPort::Close(port);
    errno = error;
    return ok;
}

}  // namespace

// The stream goes into a file of our own first (made new and private, in the
// user's temporary folder, so nobody can put another file in its place), is
// copied onto the port, and the file is removed however the print ends. A copy
// that does not arrive whole is an error, not a printout.
void TMPrinter::SendIndirectTextPrint(int fromPage, int toPage) {
    std::string pattern = SystemPath(TxTools::TempDirectory()) + "rivelto-XXXXXX.prn";
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) EMWin32LastError::Generate("CreateFile");
    ::close(fd);
    const AnsiString file = Utf8ToAnsi(pattern);
    try {
        PrintTextToFile(file, fromPage, toPage);
        Sleep(PauseAroundPortCopy);
        if (!CopyToPort(pattern, PortName)) {
            try {
                EMWin32LastError::Generate("CopyFile");
            } catch (const Exception& cause) {
                throw EMPrintError(EMPrintError::PortCopy, PortName, &cause);
            }
        }
        Sleep(PauseAroundPortCopy);
    } catch (...) {
        ::unlink(pattern.c_str());
        throw;
    }
    ::unlink(pattern.c_str());
}
