#include "platform/Printer.h"

#include <cups/cups.h>

#include <cctype>
#include <cstring>

#include "platform/Exception.h"
#include "platform/PdfDocument.h"
#include "platform/TCanvas.h"

namespace {

// Sizes in hundredths of a millimetre, as the print server gives them.
constexpr int A4Width = 21000;
constexpr int A4Length = 29700;
constexpr int DefaultResolution = 600;

[[noreturn]] void Fail(const std::string& what) {
    const char* reason = cupsLastErrorString();
    std::string text = what;
    if (reason && reason[0]) text += ": " + std::string(reason);
    throw EPrinter(Utf8ToUtf16(text));
}

double PointsOf(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

// Whether a cancel is done with: sent, or the job is gone or finished. Any
// other answer (the server not there) leaves the cancel to be sent again.
bool Cancelled(ipp_status_t status) {
    return status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_NOT_POSSIBLE;
}

AnsiString TrimmedLower(const AnsiString& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == AnsiString::npos) return AnsiString();
    AnsiString trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    for (char& c : trimmed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return trimmed;
}

// The job's options: the destination's (the user's lpoptions over the
// server's defaults, as cupsGetNamedDest merges them) and the page's media.
// The copy count is left out: every copy is a job of its own.
struct TJobOptions {
    int Count = 0;
    cups_option_t* Options = nullptr;
    TJobOptions(const std::string& queue, const std::string& media) {
        if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr)) {
            for (int i = 0; i < dest->num_options; ++i)
                if (std::strcmp(dest->options[i].name, "copies") != 0)
                    Count = cupsAddOption(dest->options[i].name, dest->options[i].value, Count, &Options);
            cupsFreeDests(1, dest);
        }
        if (!media.empty()) Count = cupsAddOption("media", media.c_str(), Count, &Options);
    }
    ~TJobOptions() { cupsFreeOptions(Count, Options); }
    TJobOptions(const TJobOptions&) = delete;
    TJobOptions& operator=(const TJobOptions&) = delete;
};

}  // namespace

struct TPrinter::TGeometry {
    AnsiString Queue;
    bool Valid = false;
    int Width = A4Width, Length = A4Length;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int XRes = DefaultResolution, YRes = DefaultResolution;
    // The PWG name of the media the page is drawn for; empty when the
    // queue named none.
    std::string Media;
};

// The job on the print server while its document is drawn.
struct TPrinter::TJob {
    std::string Queue;
    int Id = 0;
    bool Started = false;
    // Why the stream to the server broke (empty while it is whole).
    std::string LostReason;
};

TPrinter::TPrinter() { Refresh(); }

TPrinter::~TPrinter() {
    if (FPrinting) Abort();
}

bool TPrinter::PrintersInstalled() { return true; }

void TPrinter::Refresh() {
    const AnsiString current = PrinterName();
    FPrinters.clear();
    FPrinterIndex = -1;
    FGeometry.reset();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    FServerRunning = count > 0 || cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    int defaultIndex = -1;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;  // an instance is a queue's option set, not a queue
        if (dests[i].is_default) defaultIndex = static_cast<int>(FPrinters.size());
        FPrinters.push_back(Utf8ToAnsi(dests[i].name));
    }
    cupsFreeDests(count, dests);
    for (size_t i = 0; i < FPrinters.size(); ++i)
        if (!current.empty() && FPrinters[i] == current) FPrinterIndex = static_cast<int>(i);
    if (FPrinterIndex < 0) FPrinterIndex = defaultIndex >= 0 ? defaultIndex : (FPrinters.empty() ? -1 : 0);
    if (FServerRunning) CancelPendingJobs();
}

void TPrinter::RefreshWhenMissing(const AnsiString& wanted) {
    const AnsiString name = TrimmedLower(wanted);
    bool found = name.empty() && !FPrinters.empty();
    for (const AnsiString& queue : FPrinters) found = found || (!name.empty() && TrimmedLower(queue) == name);
    if (!found) Refresh();
}

void TPrinter::SetPrinterIndex(int index) {
    if (index < 0 || index >= static_cast<int>(FPrinters.size())) return;
    if (index != FPrinterIndex) FGeometry.reset();
    FPrinterIndex = index;
}

AnsiString TPrinter::PrinterName() const {
    if (FPrinterIndex < 0 || FPrinterIndex >= static_cast<int>(FPrinters.size())) return AnsiString();
    return FPrinters[FPrinterIndex];
}

const TPrinter::TGeometry& TPrinter::Geometry() {
    const AnsiString queue = PrinterName();
    if (FGeometry && FGeometry->Queue == queue) return *FGeometry;
    FGeometry = std::make_unique<TGeometry>();
    FGeometry->Queue = queue;
    if (queue.empty()) return *FGeometry;
    const std::string name = AnsiToUtf8(queue);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!dest) return *FGeometry;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    cups_size_t size{};
    if (info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 && size.length > 0) {
        FGeometry->Width = size.width;
        FGeometry->Length = size.length;
        FGeometry->Left = size.left;
        FGeometry->Right = size.right;
        FGeometry->Top = size.top;
        FGeometry->Bottom = size.bottom;
        FGeometry->Media = size.media;
    } else if (const char* media = cupsGetOption("media", dest->num_options, dest->options)) {
        // A queue without a media list still names its default size.
        if (const pwg_media_t* pwg = pwgMediaForPWG(media)) {
            FGeometry->Width = pwg->width;
            FGeometry->Length = pwg->length;
            FGeometry->Media = pwg->pwg;
        }
    }
    if (info) {
        if (ipp_attribute_t* resolution = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
            int yres = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int xres = ippGetResolution(resolution, 0, &yres, &units);
            if (xres > 0 && yres > 0) {
                FGeometry->XRes = units == IPP_RES_PER_CM ? xres * 254 / 100 : xres;
                FGeometry->YRes = units == IPP_RES_PER_CM ? yres * 254 / 100 : yres;
            }
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    FGeometry->Valid = true;
    return *FGeometry;
}

int TPrinter::PageWidth() {
    const TGeometry& g = Geometry();
    const bool landscape = FOrientation == poLandscape;
    const int printable = landscape ? g.Length - g.Top - g.Bottom : g.Width - g.Left - g.Right;
    const int ppi = landscape ? g.YRes : g.XRes;
    return static_cast<int>(static_cast<long long>(printable) * ppi / 2540);
}

int TPrinter::PageHeight() {
    const TGeometry& g = Geometry();
    const bool landscape = FOrientation == poLandscape;
    const int printable = landscape ? g.Width - g.Left - g.Right : g.Length - g.Top - g.Bottom;
    const int ppi = landscape ? g.XRes : g.YRes;
    return static_cast<int>(static_cast<long long>(printable) * ppi / 2540);
}

int TPrinter::PixelsPerInchX() { return FOrientation == poLandscape ? Geometry().YRes : Geometry().XRes; }

int TPrinter::PixelsPerInchY() { return FOrientation == poLandscape ? Geometry().XRes : Geometry().YRes; }

TCanvas* TPrinter::Canvas() const { return FPrinting ? FCanvas.get() : nullptr; }

void TPrinter::BeginDoc() {
    if (FPrinting) throw EPrinter(u"Printing in progress");
    const TGeometry g = Geometry();
    const bool landscape = FOrientation == poLandscape;
    TPdfPageSetup setup;
    setup.WidthPt = PointsOf(landscape ? g.Length : g.Width);
    setup.HeightPt = PointsOf(landscape ? g.Width : g.Length);
    setup.MarginLeftPt = PointsOf(landscape ? g.Top : g.Left);
    setup.MarginTopPt = PointsOf(landscape ? g.Right : g.Top);
    setup.MarginRightPt = PointsOf(landscape ? g.Bottom : g.Right);
    setup.MarginBottomPt = PointsOf(landscape ? g.Left : g.Bottom);
    setup.InputXRes = PixelsPerInchX();
    setup.InputYRes = PixelsPerInchY();
    TPdfMetadata metadata;
    metadata.Title = AnsiToUtf8(FTitle);
    metadata.Creator = "Kelvora";

    FAborted = false;
    if (!FOutputFile.empty()) {
        FDocument = std::make_unique<TPdfDocument>(FOutputFile);
    } else {
        if (PrinterName().empty()) throw EPrinter(u"No printer to send the job to");
        CancelPendingJobs();
        FJob = std::make_unique<TJob>();
        FJob->Queue = AnsiToUtf8(PrinterName());
        const std::string title = AnsiToUtf8(FTitle);
        const TJobOptions options(FJob->Queue, g.Media);
        FJob->Id = cupsCreateJob(CUPS_HTTP_DEFAULT, FJob->Queue.c_str(), title.c_str(), options.Count, options.Options);
        if (FJob->Id == 0) {
            FJob.reset();
            Fail("The print server refused the job");
        }
        FJobId = FJob->Id;
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, FJob->Queue.c_str(), FJob->Id, title.c_str(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE) {
            CancelJob();
            Fail("The print server refused the document");
        }
        FJob->Started = true;
        FDocument = std::make_unique<TPdfDocument>([job = FJob.get()](std::string_view bytes) {
            if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE)
                return true;
            // Kept now: later calls on the broken connection report their
            // own failure instead of the server's.
            const char* reason = cupsLastErrorString();
            job->LostReason = reason && reason[0] ? reason : "the connection was lost";
            return false;
        });
    }
    try {
        FDocument->BeginDoc(setup, metadata);
    } catch (...) {
        FDocument.reset();
        CancelJob();
        FOutputFile.clear();
        throw;
    }
    FCanvas = std::make_unique<TCanvas>(FDocument->Page());
    FPrinting = true;
}

void TPrinter::NewPage() {
    if (!FPrinting) throw EPrinter(u"Printer is not printing");
    try {
        FDocument->NewPage();
    } catch (const Exception&) {
        if (FJob && !FJob->LostReason.empty()) FailLostJob();
        throw;
    }
    FCanvas->SetHandle(FDocument->Page());
}

void TPrinter::EndDoc() {
    if (!FPrinting) return;
    FPrinting = false;
    FCanvas.reset();
    FOutputFile.clear();
    std::unique_ptr<TPdfDocument> document = std::move(FDocument);
    try {
        document->EndDoc();
    } catch (...) {
        if (FJob && !FJob->LostReason.empty()) FailLostJob();
        CancelJob();
        throw;
    }
    if (!FJob) return;
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, FJob->Queue.c_str());
    const std::string queue = FJob->Queue;
    FJob.reset();
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) Fail("The print server did not take the document for " + queue);
}

void TPrinter::Abort() {
    FAborted = true;
    FPrinting = false;
    FCanvas.reset();
    FOutputFile.clear();
    if (FDocument) FDocument->Abort();
    FDocument.reset();
    CancelJob();
}

UnicodeString TPrinter::LostJobMessage() const {
    if (!FJob || FJob->LostReason.empty()) return UnicodeString();
    const char* server = cupsServer();
    return Utf8ToUtf16("The print server " + std::string(server ? server : "") + " was lost while printing to " +
                       FJob->Queue + ": " + FJob->LostReason);
}

void TPrinter::FailLostJob() {
    const EPrinter lost(LostJobMessage());
    Abort();
    throw lost;
}

void TPrinter::CancelJob() {
    if (!FJob) return;
    // A document under way is ended first, or the connection stays in the
    // middle of a request and the cancel cannot be sent.
    if (FJob->Started) cupsFinishDocument(CUPS_HTTP_DEFAULT, FJob->Queue.c_str());
    if (!Cancelled(cupsCancelJob2(CUPS_HTTP_DEFAULT, FJob->Queue.c_str(), FJob->Id, 0)))
        FPendingCancels.push_back({FJob->Queue, FJob->Id});
    FJob.reset();
}

void TPrinter::CancelPendingJobs() {
    std::vector<TPendingCancel> pending;
    pending.swap(FPendingCancels);
    for (const TPendingCancel& job : pending)
        if (!Cancelled(cupsCancelJob2(CUPS_HTTP_DEFAULT, job.Queue.c_str(), job.Id, 0))) FPendingCancels.push_back(job);
}

TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}
