// A 100-page band document written as PDF through Papyrel, against the same
// texts drawn straight on a cairo PDF surface in the same run.
//
// The document: a header band (title and page number), a footer band and
// thirty records a page of a four-column lines band (number, Polish goods
// name, quantity, amount) with a rule under each record: 3000 records. The
// Papyrel row loads the library with dlopen, creates the engine at the
// input resolution of 300, and paints every page with TMPrintPage::Paint on
// the host's canvas attached to the library's handle, as the document
// printout does; it includes laying the document out. The cairo row shows
// the same strings with the toy text API at the same positions and draws
// the same rules.
//
// Counters: bytes (the file's size) and pages. The file of the last
// iteration stays in /tmp/papyrel-bench-{band,cairo}.pdf for a look.
//
// PapyrelAgainstCairo runs the two as contenders in interleaved rounds after
// a warm-up, the document checked to have 100 pages; the last line is
// Papyrel's ratio to cairo.

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "interfaces/KLVPdfCreatorApi.h"
#include "library/data/bench/BenchRounds.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"

namespace {

constexpr int Pages = 100;
constexpr int PerPage = 30;
constexpr int Records = Pages * PerPage;
const std::string BandPdf = "/tmp/papyrel-bench-band.pdf";
const std::string CairoPdf = "/tmp/papyrel-bench-cairo.pdf";

AnsiString GoodsName(int record) {
    static const char* const Names[] = {"Mąka pszenna typ 450, 1 kg", "Cukier biały kryształ 1 kg",
                                        "Żurek śląski w butelce 500 ml", "Olej rzepakowy tłoczony na zimno",
                                        "Kiełbasa żywiecka, ok. 0,45 kg"};
    return Ansi(Names[record % 5]);
}
std::string Quantity(int record) { return std::to_string(1 + record % 7) + ",000 szt."; }
std::string Amount(int record) {
    return std::to_string(3 + record % 40) + "," + std::to_string(10 + record % 90) + " zł";
}

struct TBands {
    TMPrintBand Header{nullptr}, Footer{nullptr}, Lines{nullptr};

    static TMPrintField* Field(TMPrintBand& band, int column, TMPrintStyle* style, TMAlignment alignment) {
        TMPrintField* field = band.Fields()->Add();
        field->SetColBegin(band.Columns()->GetColumns(column));
        field->SetRowBegin(band.Rows()->GetRows(0));
        field->SetStyle(style);
        field->SetAlignmentH(alignment);
        field->SetAlignmentV(maCenter);
        return field;
    }

    TBands() {
        for (TMPrintBand* band : {&Header, &Footer}) {
            band->Columns()->Add()->SetWidth(1890);
            band->Rows()->Add()->SetHeight(band == &Header ? 240 : 150);
            TMPrintStyle* style = band->Styles()->Add();
            style->Font()->SetSize(band == &Header ? 14 : 8);
            Field(*band, 0, style, band == &Header ? maLeftTop : maCenter);
        }
        Footer.Fields()->GetFields(0)->GetLines()->SetText(Ansi("Wydrukowano programem Feldgate – strona testowa"));
        Header.SetName("Naglowek");
        Header.OnPlacement = [this](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription& d) {
            Header.Fields()->GetFields(0)->GetLines()->SetText(Ansi("Zestawienie sprzedaży, strona ") +
                                                               std::to_string(d.PageIndex + 1).c_str());
        };
        const int widths[] = {120, 1010, 380, 380};
        for (int width : widths) Lines.Columns()->Add()->SetWidth(width);
        Lines.Rows()->Add()->SetHeight(78);
        Lines.Rows()->Add()->SetHeight(2);
        TMPrintStyle* style = Lines.Styles()->Add();
        style->Font()->SetSize(10);
        Field(Lines, 0, style, maRightBottom);
        Field(Lines, 1, style, maLeftTop);
        Field(Lines, 2, style, maRightBottom);
        Field(Lines, 3, style, maRightBottom);
        TMPrintField* rule = Lines.Fields()->Add();
        rule->SetColBegin(Lines.Columns()->GetColumns(0));
        rule->SetColEnd(Lines.Columns()->GetColumns(3));
        rule->SetRowBegin(Lines.Rows()->GetRows(1));
        rule->SetFrame(3, 1);
        Lines.SetName("Linie");
        Lines.OnPlacement = [this](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription& d) {
            const int r = d.RecordIndex;
            Lines.Fields()->GetFields(0)->GetLines()->SetText((std::to_string(r + 1) + ".").c_str());
            Lines.Fields()->GetFields(1)->GetLines()->SetText(GoodsName(r));
            Lines.Fields()->GetFields(2)->GetLines()->SetText(Ansi(Quantity(r)));
            Lines.Fields()->GetFields(3)->GetLines()->SetText(Ansi(Amount(r)));
        };
    }
};

struct TPapyrel {
    void* Handle = nullptr;
    template <class Fn>
    Fn Find(const char* name) {
        return reinterpret_cast<Fn>(dlsym(Handle, name));
    }
    TPapyrel() {
        const auto self = std::filesystem::canonical("/proc/self/exe").parent_path();
        const std::string path = (self.parent_path() / "bin" / KLV_PDF_FOLDER / KLV_PDF_LIBRARY).string();
        Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
};

// The band document written through Papyrel; its page count.
struct TPapyrelWriter {
    TPapyrel Library;
    KLVCreatePdfCreatorFn Create = Library.Find<KLVCreatePdfCreatorFn>("KLVCreatePdfCreator");
    KLVDeletePdfCreatorFn Remove = Library.Find<KLVDeletePdfCreatorFn>("KLVDeletePdfCreator");
    KLVPdfCreatorBeginDocFn Begin = Library.Find<KLVPdfCreatorBeginDocFn>("KLVPdfCreatorBeginDoc");
    KLVPdfCreatorEndDocFn End = Library.Find<KLVPdfCreatorEndDocFn>("KLVPdfCreatorEndDoc");
    KLVPdfCreatorCanvasFn CanvasOf = Library.Find<KLVPdfCreatorCanvasFn>("KLVPdfCreatorCanvas");
    KLVPdfCreatorNewPageFn NewPage = Library.Find<KLVPdfCreatorNewPageFn>("KLVPdfCreatorNewPage");
    KLVPdfCreatorInputXResFn XRes = Library.Find<KLVPdfCreatorInputXResFn>("KLVPdfCreatorInputXRes");
    KLVPdfCreatorInputYResFn YRes = Library.Find<KLVPdfCreatorInputYResFn>("KLVPdfCreatorInputYRes");

    int Write() {
        TBands bands;
        TMPrintDocument doc(false);
        // A4 less margins of 5 % left and right, 3 % top and bottom.
        doc.SetPageWidth(1890);
        doc.SetPageHeight(2790);
        int top = 0, bottom = 0;
        doc.AddRecordsInOneColumn(Records, &bands.Lines, maCenter, &bands.Header, maLeftTop, &bands.Footer, maCenter, 0,
                                  "", &top, &bottom, false, 0);
        const AnsiString author = Ansi("Dział sprzedaży"), title = Ansi("Zestawienie sprzedaży");
        Create(author.c_str(), BandPdf.c_str(), title.c_str(), 0, 5, 5, 3, 3, KLV_PDF_PORTRAIT, nullptr);
        const TRect clip{0, 0, 3000, 4000};
        TCanvas canvas;
        Begin();
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            if (i > 0) NewPage();
            canvas.SetHandle(static_cast<TDeviceContext*>(CanvasOf()));
            doc.GetPages(i)->Paint(&canvas, 0, 0, XRes(), YRes(), pctxDocPreview, &clip);
        }
        End();
        Remove();
        return doc.GetPageCount();
    }
};

void BandDocumentThroughPapyrel(benchmark::State& state) {
    TPapyrelWriter papyrel;
    if (!papyrel.Library.Handle) return state.SkipWithError("Papyrel not found beside the benchmarks");
    for (auto _ : state) state.counters["pages"] = papyrel.Write();
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(BandPdf));
}

// The same texts and rules on a cairo PDF surface; its page count.
int WriteWithCairo() {
    constexpr double PointsPerTenth = 72.0 / 254.0;
    cairo_surface_t* surface = cairo_pdf_surface_create(CairoPdf.c_str(), 595.28, 841.89);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const double left = 595.28 * 0.05, top = 841.89 * 0.03;
    const std::string footer = AnsiToUtf8(Ansi("Wydrukowano programem Feldgate – strona testowa"));
    for (int page = 0; page < Pages; ++page) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, left, top + 180 * PointsPerTenth);
        const std::string header = AnsiToUtf8(Ansi("Zestawienie sprzedaży, strona ")) + std::to_string(page + 1);
        cairo_show_text(cr, header.c_str());
        cairo_set_font_size(cr, 10);
        for (int i = 0; i < PerPage; ++i) {
            const int r = page * PerPage + i;
            const double y = top + (240 + i * 80 + 55) * PointsPerTenth;
            const double x = left;
            const std::string texts[] = {std::to_string(r + 1) + ".", AnsiToUtf8(GoodsName(r)), Quantity(r), Amount(r)};
            const double columns[] = {x, x + 120 * PointsPerTenth, x + 1150 * PointsPerTenth,
                                      x + 1530 * PointsPerTenth};
            for (int c = 0; c < 4; ++c) {
                cairo_move_to(cr, columns[c], y);
                cairo_show_text(cr, texts[c].c_str());
            }
            cairo_rectangle(cr, x, top + (240 + i * 80 + 78) * PointsPerTenth, 1890 * PointsPerTenth,
                            2 * PointsPerTenth);
            cairo_fill(cr);
        }
        cairo_set_font_size(cr, 8);
        cairo_move_to(cr, left + 600 * PointsPerTenth, top + 2800 * PointsPerTenth);
        cairo_show_text(cr, footer.c_str());
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return Pages;
}

void SameTextsOnCairo(benchmark::State& state) {
    for (auto _ : state) state.counters["pages"] = WriteWithCairo();
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(CairoPdf));
}

void PapyrelAgainstCairo(benchmark::State& state) {
    TPapyrelWriter papyrel;
    if (!papyrel.Library.Handle) return state.SkipWithError("Papyrel not found beside the benchmarks");
    bool allPages = true;
    const std::vector<TBenchContender> contenders = {
        {"cairo PDF surface", nullptr, [&] { allPages = allPages && WriteWithCairo() == Pages; }, nullptr},
        {"Papyrel", nullptr, [&] { allPages = allPages && papyrel.Write() == Pages; }, nullptr},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("a 100-page band document as PDF", contenders, contenders[0].Name, 5, Pages, false, "", nullptr,
                       &spreads);
        if (!allPages) state.SkipWithError("a side wrote a different number of pages");
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "a 100-page band document", spreads[1]);
    }
}

}  // namespace

BENCHMARK(BandDocumentThroughPapyrel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SameTextsOnCairo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PapyrelAgainstCairo)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) { return BenchMain(argc, argv); }
