#pragma once
// The printer object: the printers the system can send jobs to, the current
// one with its page geometry, and one document at a time drawn on its canvas.
//
// The printers are the print server's queues (CUPS, through libcups; the
// server is the one CUPS_SERVER names, else the machine's). A job is drawn
// with cairo as PDF (TPdfDocument) and streamed to the queue as it is drawn:
// cupsCreateJob, cupsStartDocument, the PDF through cupsWriteRequestData,
// cupsFinishDocument. A document can instead go into a file of the caller's
// choice (SetOutputFile), written whole or not at all.
//
// Besides the queues there is the built-in PDF printer, always present:
// PrintersInstalled() is therefore always true, and PDF output never depends
// on a queue. The built-in printer gives the PDF geometry, A4 portrait at
// 600 pixels per inch, whenever no queue is current.
//
// Geometry of a queue: its default media (the printable area, less the
// hardware margins the queue reports) and its default resolution; a queue
// that reports neither gives A4 at 600 pixels per inch.
//
// The queue list is read when the object is made and again by Refresh; a
// caller that finds no queue, or not the one it wants, reads it again
// (RefreshWhenMissing), so that a print server started later, or a queue
// added after start-up, is found by the next print. When the list is empty
// because the print server did not answer, ServerRunning tells so.
//
// A job carries the destination's options as the user's lpoptions and the
// server's defaults give them (paper, sides, ...) and the media of the page
// it is drawn on, so that what reaches the printer is what was drawn.
//
// Errors are EPrinter with the print server's reason: a job the server
// refuses (queue stopped or not accepting, server gone) and a document it
// does not take to the end. A server lost while the document streams to it
// raises EPrinter naming the server and the queue, whatever drawing call
// met the broken stream first (LostJobMessage); a server that does not
// answer when the job starts is named so too ("Serwer wydruku … nie
// odpowiada"). A job is one print request whose document streams as it is
// drawn, and the server makes the job only from a whole request: a stream
// broken off or aborted leaves nothing queued, also when the program ends
// before the server is back. A cancelled document raises nothing.
//
// Copies are always 1 here: each copy the system prints is a job of its own
// (a copy count among the user's options is not passed on).
// One thread prints at a time.

#include <memory>
#include <string>
#include <vector>

#include "platform/Text.h"

class TCanvas;
class TPdfDocument;

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Always true: the built-in PDF printer is there even without a queue.
    static bool PrintersInstalled();

    // Reads the queue list again from the server; the current queue stays
    // current when it is still listed, else the default queue becomes it.
    void Refresh();
    // Refresh when there is no queue, or when `wanted` is not empty and no
    // queue has that name (letter case and surrounding blanks aside).
    void RefreshWhenMissing(const AnsiString& wanted = AnsiString());
    // False when the last reading of the list found no print server
    // answering (the list is then empty).
    bool ServerRunning() const { return FServerRunning; }
    // The queue names (8-bit system text), in the server's order.
    const std::vector<AnsiString>& Printers() const { return FPrinters; }
    // −1 when there is no queue (the built-in PDF printer is then current).
    int PrinterIndex() const { return FPrinterIndex; }
    // An index outside the list is ignored.
    void SetPrinterIndex(int index);
    // The current queue's name; empty for the built-in PDF printer.
    AnsiString PrinterName() const;

    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation orientation) { FOrientation = orientation; }
    // The printable area in device pixels and the resolution.
    int PageWidth();
    int PageHeight();
    int PixelsPerInchX();
    int PixelsPerInchY();
    int Copies() const { return 1; }
    void SetCopies(int) {}

    const AnsiString& Title() const { return FTitle; }
    void SetTitle(const AnsiString& title) { FTitle = title; }
    // The next document goes into this file instead of the queue; empty
    // sends it to the queue again. Cleared when a document ends.
    void SetOutputFile(const AnsiString& path) { FOutputFile = path; }
    const AnsiString& OutputFile() const { return FOutputFile; }

    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    // The canvas of the current page (null while not printing).
    TCanvas* Canvas() const;
    // The print server's job number of the last document printed (0 for a
    // file), known once the server took it whole.
    int JobId() const { return FJobId; }
    // What explains a failed drawing call when the document's stream to the
    // print server broke under it (the server went away): server, queue and
    // reason; empty while the stream is whole. A caller whose drawing failed
    // raises EPrinter with it instead, after Abort.
    UnicodeString LostJobMessage() const;

private:
    struct TGeometry;
    const TGeometry& Geometry();
    void StartJob(const std::string& media);
    void CancelJob();
    [[noreturn]] void FailLostJob();

    std::vector<AnsiString> FPrinters;
    int FPrinterIndex = -1;
    TPrinterOrientation FOrientation = poPortrait;
    AnsiString FTitle;
    AnsiString FOutputFile;
    std::unique_ptr<TGeometry> FGeometry;
    std::unique_ptr<TPdfDocument> FDocument;
    std::unique_ptr<TCanvas> FCanvas;
    struct TJob;
    std::unique_ptr<TJob> FJob;
    int FJobId = 0;
    bool FPrinting = false;
    bool FAborted = false;
    bool FServerRunning = true;
};

// The process-wide printer object, made on first use.
TPrinter* Printer();
