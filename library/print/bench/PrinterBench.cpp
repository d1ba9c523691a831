// The printer component's two heavy roads.
//
// TextDocumentToPrinterFile: a 1,000-page text document (59 lines of 70
// characters a page, one bold word a line) written as a dot-printer file;
// writes_per_line counts how often the stream went out per line sent (the
// stream is written a line at a time: about 1).
//
// GraphicDocument: a 100-page graphic document (40 text fields a page) sent
// as one job through the tests' own print server, against the same pages
// written straight to a PDF file with TPdfDocument. The job's time runs until
// the server has taken the document; the capture backend's work after that
// is the server's.
//
// GraphicJobAgainstLibcups runs the job against what a program of libcups
// alone does with the same pages: write them to a PDF file with TPdfDocument
// and hand the file to the same queue with cupsPrintFile, as contenders in
// interleaved rounds after a warm-up; each job is checked to have reached
// the server as a PDF of the same page count. The last line is the job's
// ratio to that peer.

#include <benchmark/benchmark.h>

#include <cups/cups.h>

#include <filesystem>

#include "library/data/bench/BenchRounds.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintStyle.h"
#include "library/print/TMPrinter.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/PdfDocument.h"
#include "platform/Printer.h"
#include "platform/TCanvas.h"

namespace {

constexpr int TextPages = 1000;
constexpr int LinesPerPage = 59;
constexpr int GraphicPages = 100;
constexpr int FieldsPerPage = 40;

void TextDocumentToPrinterFile(benchmark::State& state) {
    TTestFolder folder;
    TMPrinter printer(nullptr);
    printer.PrintOptions = mpoText;
    printer.CharSet = pchsLatin;
    auto band = MakeBand(2, 1);
    band->Columns()->GetColumns(0)->SetTextWidth(10);
    band->Columns()->GetColumns(1)->SetTextWidth(60);
    band->Rows()->GetRows(0)->SetTextHeight(1);
    TMPrintField* bold = AddField(band.get(), 0, 0, 0, 0, "Pozycja");
    TMPrintStyle* style = band->Styles()->Add();
    style->SetTextModeStyle({fsBold});
    bold->SetStyle(style);
    AddField(band.get(), 1, 1, 0, 0, "Zażółć gęślą jaźń, 12,50 zł za sztukę i 3 sztuki na stanie");
    printer.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, band.get(), TextPages * LinesPerPage); };
    printer.RebuildTextDoc();
    const std::string file = folder / "bench.prn";
    long long writes = 0;
    for (auto _ : state) {
        const long long before = printer.OutputWriteCount();
        printer.PrintTextToFile(file, 0, -1);
        writes = printer.OutputWriteCount() - before;
    }
    state.counters["pages"] = printer.TextDoc->GetPageCount();
    state.counters["writes_per_line"] = static_cast<double>(writes) / (printer.TextDoc->GetPageCount() * LinesPerPage);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

// The tests' print server with the bench's one queue and nothing else.
TCupsTestServer& BenchServer() {
    TCupsTestServer& server = TCupsTestServer::Shared();
    server.RemoveAllQueues();
    server.AddQueue("Bench");
    return server;
}

// The 100-page graphic document, built for the bench's queue. The members'
// order matters: the folder comes first, and the queue is in place before
// the printer is made.
struct TGraphicFixture {
    TGraphicFixture() : Server(BenchServer()), Printer(nullptr) {
        Band = MakeBand(1, 1, 1800, 2800 / FieldsPerPage);
        TMPrintField* field = AddField(Band.get(), 0, 0, 0, 0, "Pozycja dokumentu z ceną 12,50 zł i ilością 3 szt.");
        TMPrintStyle* style = Band->Styles()->Add();
        style->Font()->SetName("Arial");
        style->Font()->SetSize(10);
        field->SetStyle(style);
        Printer.OnBuildDoc = [this](TObject*, TMPrintDocument* doc) {
            Band->Rows()->GetRows(0)->SetHeight(doc->PageHeight() / FieldsPerPage);
            AddRecords(doc, Band.get(), GraphicPages * FieldsPerPage);
        };
        Printer.RebuildGraphicDoc();
    }
    TTestFolder Folder;
    TCupsTestServer& Server;
    std::unique_ptr<TMPrintBand> Band;
    TMPrinter Printer;
};

void GraphicDocumentThroughPrintServer(benchmark::State& state) {
    TGraphicFixture fixture;
    for (auto _ : state) {
        fixture.Printer.PrintGraphicToDriver(0, -1);
        state.PauseTiming();
        fixture.Server.WaitForJobs(1);
        fixture.Server.ClearCapture();
        state.ResumeTiming();
    }
    state.counters["pages"] = fixture.Printer.GraphicDoc->GetPageCount();
}

// The graphic document's pages written to a PDF file straight.
void WritePdf(TGraphicFixture& fixture, const std::string& file) {
    TPrinter* printer = Printer();
    const int xres = printer->PixelsPerInchX(), yres = printer->PixelsPerInchY();
    TPdfDocument pdf(file);
    TPdfPageSetup setup;
    setup.InputXRes = xres;
    setup.InputYRes = yres;
    pdf.BeginDoc(setup, TPdfMetadata{});
    TCanvas canvas(pdf.Page());
    TMPrintDocument* doc = fixture.Printer.GraphicDoc;
    for (int i = 0; i < doc->GetPageCount(); ++i) {
        if (i > 0) {
            pdf.NewPage();
            canvas.SetHandle(pdf.Page());
        }
        doc->GetPages(i)->Paint(&canvas, 0, 0, xres, yres, pctxDriver, nullptr);
    }
    canvas.SetHandle(nullptr);
    pdf.EndDoc();
}

void GraphicDocumentToPdfFile(benchmark::State& state) {
    TGraphicFixture fixture;
    const std::string file = fixture.Folder / "bench.pdf";
    for (auto _ : state) WritePdf(fixture, file);
    state.counters["pages"] = fixture.Printer.GraphicDoc->GetPageCount();
}

// The pages of a PDF by its page objects.
int PdfPages(const std::string& data) {
    int pages = 0;
    for (size_t at = data.find("/Type /Page"); at != std::string::npos; at = data.find("/Type /Page", at + 1))
        if (data.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

void GraphicJobAgainstLibcups(benchmark::State& state) {
    TGraphicFixture fixture;
    const std::string file = fixture.Folder / "peer.pdf";
    std::vector<int> pages;
    const auto taken = [&] {
        const std::vector<TCapturedJob> jobs = fixture.Server.WaitForJobs(1);
        pages.push_back(jobs.size() == 1 && jobs[0].Data.compare(0, 5, "%PDF-") == 0 ? PdfPages(jobs[0].Data) : -1);
        fixture.Server.ClearCapture();
    };
    const std::vector<TBenchContender> contenders = {
        {"TPdfDocument and cupsPrintFile", nullptr,
         [&] {
             WritePdf(fixture, file);
             if (cupsPrintFile("Bench", file.c_str(), "bench", 0, nullptr) == 0) pages.push_back(-2);
         },
         taken},
        {"TMPrinter::PrintGraphicToDriver", nullptr, [&] { fixture.Printer.PrintGraphicToDriver(0, -1); }, taken},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("a 100-page graphic job to the print server", contenders, contenders[0].Name, 5, GraphicPages,
                       false, "", nullptr, &spreads);
        for (int p : pages)
            if (p != pages[0] || p <= 0) state.SkipWithError("the two jobs reached the server differently");
        state.counters["pages"] = pages.empty() ? 0 : pages[0];
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "a 100-page graphic job", spreads[1]);
    }
}

}  // namespace

BENCHMARK(TextDocumentToPrinterFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GraphicDocumentThroughPrintServer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GraphicDocumentToPdfFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GraphicJobAgainstLibcups)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) { return BenchMain(argc, argv); }
