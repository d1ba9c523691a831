/*
 * Keeps the print server's queue list and the current queue's page geometry, and draws one
 * document at a time as PDF, either into a file or streamed to the queue. BeginDoc reads the
 * geometry, opens the print request when no output file is set, and only then makes the document
 * and its canvas; EndDoc completes the PDF before it asks the server for its answer. The document
 * writes through a bare pointer to FJob, so the job has to live as long as the document writes. A
 * failed write marks the job, and NewPage, EndDoc and LostJobMessage read that mark to tell a lost
 * server from other errors.
 */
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

// The reason belongs to the latest CUPS call, so this has to run before another request replaces
// it. Without a reason the text is `what` alone, with no colon.
[[noreturn]] void Fail(const std::string& what) {
    const char* reason = cupsLastErrorString();
    std::string text = what;
    if (reason && reason[0]) text += ": " + std::string(reason);
    throw EPrinter(Utf8ToUtf16(text));
}

std::string ServerName() {
    const char* server = cupsServer();
    return server ? server : "";
}

// The print server did not answer: the operator hears which server, and
// which printer's job did not go, in words of the program's own (the
// library's reasons then are a socket's or "successful-ok").
[[noreturn]] void FailNoAnswer(const std::string& queue, const std::string& what) {
    throw EPrinter(Utf8ToUtf16("Serwer wydruku " + ServerName() + " nie odpowiada: " + what + " " + queue));
}

// These two statuses count as silence from the server; the other failures are reported through
// Fail with the reason the library holds.
bool NoAnswer(ipp_status_t status) {
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

// An inch is 72 points or 2540 hundredths of a millimetre, so the A4 width of 21000 becomes about
// 595.28 points.
double PointsOf(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

// Blanks here are spaces and tabs; a text of nothing else gives an empty name. Lowering goes byte
// by byte in the C locale in force, so "  Laser\t" becomes "laser".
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
        // A queue the server does not find adds no options, and the job then carries at most the
        // media.
        if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr)) {
            for (int i = 0; i < dest->num_options; ++i)
                if (std::strcmp(dest->options[i].name, "copies") != 0)
                    Count = cupsAddOption(dest->options[i].name, dest->options[i].value, Count, &Options);
            cupsFreeDests(1, dest);
        }
        // Added last because cupsAddOption replaces an option of the same name: the media the page
        // was laid out for wins over the one in the user's options.
        if (!media.empty()) Count = cupsAddOption("media", media.c_str(), Count, &Options);
    }
    ~TJobOptions() { cupsFreeOptions(Count, Options); }
    TJobOptions(const TJobOptions&) = delete;
    TJobOptions& operator=(const TJobOptions&) = delete;
};

}  // namespace

// One queue's answer, kept until the queue changes or the list is read again. Lengths are
// hundredths of a millimetre on the upright sheet; landscape is worked out by the readers. The
// initial values stand for whatever the queue does not report.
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

// The job on its way to the print server while its document is drawn: one
// print request on a connection of its own, whose document streams as it
// is drawn. The server makes the job only when the request has come whole,
// so a request that breaks off (the server gone, the document aborted)
// leaves no job there, not even an empty one for when the server is back.
struct TPrinter::TJob {
    std::string Queue;
    std::string Resource;
    http_t* Http = nullptr;
    // Why the stream to the server broke (empty while it is whole).
    std::string LostReason;
    ~TJob() {
        // Closing the connection is also what breaks off an unfinished request, so dropping the
        // job is enough to cancel it.
        if (Http) httpClose(Http);
    }
};

TPrinter::TPrinter() { Refresh(); }

TPrinter::~TPrinter() {
    // A document still open is aborted, not ended, so destruction does not send half a document as
    // a finished one.
    if (FPrinting) Abort();
}

bool TPrinter::PrintersInstalled() { return true; }

void TPrinter::Refresh() {
    // Taken before the list is cleared, since PrinterName looks the name up in that list.
    const AnsiString current = PrinterName();
    FPrinters.clear();
    FPrinterIndex = -1;
    // Dropped even if the same queue stays current, so its media and resolution are asked for
    // again.
    FGeometry.reset();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // An empty list alone does not mean a dead server, which may simply have no queues; only an
    // empty list with this status does.
    FServerRunning = count > 0 || cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    int defaultIndex = -1;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;  // an instance is a queue's option set, not a queue
        // The size before push_back is the index this queue is about to get.
        if (dests[i].is_default) defaultIndex = static_cast<int>(FPrinters.size());
        FPrinters.push_back(Utf8ToAnsi(dests[i].name));
    }
    cupsFreeDests(count, dests);
    for (size_t i = 0; i < FPrinters.size(); ++i)
        if (!current.empty() && FPrinters[i] == current) FPrinterIndex = static_cast<int>(i);
    // The order of choice is the earlier queue, the server's default, the first in the list, and
    // -1 for an empty list.
    if (FPrinterIndex < 0) FPrinterIndex = defaultIndex >= 0 ? defaultIndex : (FPrinters.empty() ? -1 : 0);
}

void TPrinter::RefreshWhenMissing(const AnsiString& wanted) {
    const AnsiString name = TrimmedLower(wanted);
    // An empty wanted name is satisfied by any queue at all. Otherwise both sides go through
    // TrimmedLower, so " laser " finds "Laser" without asking the server.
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

// The reference points into the cache and lasts only until the queue changes or Refresh drops it.
// A queue that could not be looked up is cached too, with the A4 defaults, so repeated calls do
// not keep asking the server.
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
            // The media name tells only the sheet's size, so the margins stay zero and the whole
            // sheet counts as printable.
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
                // Dots per centimetre become dots per inch in whole numbers, rounded down: 236 per
                // cm gives 236 * 254 / 100 = 599.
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

// In landscape the page's width runs along the sheet's length, so it takes the top and bottom
// margins and the vertical resolution. Upright A4 without margins at 600 per inch gives 21000 *
// 600 / 2540 = 4960 pixels; the product is made in long long so that large sheets at high
// resolutions do not overflow.
int TPrinter::PageWidth() {
    const TGeometry& g = Geometry();
    const bool landscape = FOrientation == poLandscape;
    const int printable = landscape ? g.Length - g.Top - g.Bottom : g.Width - g.Left - g.Right;
    const int ppi = landscape ? g.YRes : g.XRes;
    return static_cast<int>(static_cast<long long>(printable) * ppi / 2540);
}

// The counterpart of PageWidth with the axes exchanged: 29700 * 600 / 2540 = 7015 pixels for the
// same A4 sheet.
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
    // Landscape turns the sheet a quarter counter-clockwise: its top edge becomes the left one,
    // right becomes top, bottom becomes right and left becomes bottom. This has to agree with the
    // margins PageWidth and PageHeight subtract.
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
    // Cleared at the start, so a document that fails or goes to a file does not show the number of
    // an earlier job.
    FJobId = 0;
    if (!FOutputFile.empty()) {
        FDocument = std::make_unique<TPdfDocument>(FOutputFile);
    } else {
        if (PrinterName().empty()) throw EPrinter(u"No printer to send the job to");
        StartJob(g.Media);
        // HTTP_STATUS_CONTINUE means the server is ready for more. On any other status the job is
        // marked and false tells the document that the write failed; only the mark being non-empty
        // matters, its word is not shown.
        FDocument = std::make_unique<TPdfDocument>([job = FJob.get()](std::string_view bytes) {
            if (cupsWriteRequestData(job->Http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE) return true;
            job->LostReason = "lost";
            return false;
        });
    }
    try {
        FDocument->BeginDoc(setup, metadata);
    } catch (...) {
        // The document goes before the job its writer points to. Clearing the output file keeps
        // the next document from landing in it.
        FDocument.reset();
        CancelJob();
        FOutputFile.clear();
        throw;
    }
    FCanvas = std::make_unique<TCanvas>(FDocument->Page());
    // Set last, so a failure above leaves the printer idle and ready for another BeginDoc.
    FPrinting = true;
}

void TPrinter::StartJob(const std::string& media) {
    // Held locally until the server accepts the request; a throw before that closes the connection
    // and leaves FJob untouched.
    auto job = std::make_unique<TJob>();
    job->Queue = AnsiToUtf8(PrinterName());
    job->Resource = "/printers/" + job->Queue;
    // A blocking connection with 30000 ms to be made. Queries on the default connection can go on
    // while the document occupies this one.
    job->Http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!job->Http) FailNoAnswer(job->Queue, "nie można wysłać wydruku do drukarki");
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     job->Queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const std::string title = AnsiToUtf8(FTitle);
    if (!title.empty()) ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    const TJobOptions options(job->Queue, media);
    // Each call encodes only the options that belong to its group, and IPP wants the operation
    // attributes ahead of the job attributes.
    cupsEncodeOptions2(request, options.Count, options.Options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, options.Count, options.Options, IPP_TAG_JOB);
    // The PDF's length is not known yet, so the body is sent in chunks; HTTP_STATUS_CONTINUE here
    // means the server waits for the document.
    const http_status_t sent = cupsSendRequest(job->Http, request, job->Resource.c_str(), CUPS_LENGTH_VARIABLE);
    ippDelete(request);
    if (sent != HTTP_STATUS_CONTINUE) {
        if (NoAnswer(cupsLastError()) || sent == HTTP_STATUS_ERROR)
            FailNoAnswer(job->Queue, "nie można wysłać wydruku do drukarki");
        Fail("Serwer wydruku odrzucił wydruk dla drukarki " + job->Queue);
    }
    FJob = std::move(job);
}

void TPrinter::NewPage() {
    if (!FPrinting) throw EPrinter(u"Printer is not printing");
    try {
        // A broken stream shows up here as a general exception from the document. If the job is
        // marked lost, the document is aborted and the server named instead; other errors leave it
        // open for the caller to abort.
        FDocument->NewPage();
    } catch (const Exception&) {
        if (FJob && !FJob->LostReason.empty()) FailLostJob();
        throw;
    }
    // The canvas object stays the same across pages and only its target moves, so pointers callers
    // got from Canvas stay good until the document ends.
    FCanvas->SetHandle(FDocument->Page());
}

void TPrinter::EndDoc() {
    if (!FPrinting) return;
    // The state is cleared first, so the document counts as ended even when finishing it throws.
    FPrinting = false;
    FCanvas.reset();
    FOutputFile.clear();
    std::unique_ptr<TPdfDocument> document = std::move(FDocument);
    try {
        // This writes the rest of the PDF to the stream, so it must come before the response is
        // asked for.
        document->EndDoc();
    } catch (...) {
        if (FJob && !FJob->LostReason.empty()) FailLostJob();
        CancelJob();
        throw;
    }
    if (!FJob) return;
    // Owned locally from here, so the connection closes on every way out, the throws included.
    const std::unique_ptr<TJob> job = std::move(FJob);
    ipp_t* response = cupsGetResponse(job->Http, job->Resource.c_str());
    const ipp_status_t status = cupsLastError();
    if (response) {
        if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) FJobId = ippGetInteger(id, 0);
        ippDelete(response);
    }
    // The document went out whole but no answer came, so the job may or may not exist; the message
    // says just that.
    if (!response && NoAnswer(status)) FailNoAnswer(job->Queue, "nie wiadomo, czy przyjął wydruk dla drukarki");
    // Statuses up to this one are IPP's successes, among them those that report ignored options.
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) Fail("Serwer wydruku nie przyjął wydruku dla drukarki " + job->Queue);
}

// Also works with no document open. The order is canvas, document, job, since each one uses the
// next.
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
    return Utf8ToUtf16("Serwer wydruku " + ServerName() + " nie odpowiada: wydruk dla drukarki " + FJob->Queue +
                       " został przerwany i nie został przyjęty");
}

void TPrinter::FailLostJob() {
    // Built before Abort, which drops the job the message is made from.
    const EPrinter lost(LostJobMessage());
    Abort();
    throw lost;
}

// The request broken off: the server drops what came of it.
void TPrinter::CancelJob() { FJob.reset(); }

TPrinter* Printer() {
    // Made at the first call, which therefore also asks the server for its queues.
    static TPrinter printer;
    return &printer;
}
