// The preview's painting, in a 1000 × 800 preview on a shown form (the
// offscreen window system), one frame forced by Repaint:
//
//   Preview_Repaint/<zoom>  a full graphic page (60 lines of 4 text fields)
//                           at zoom 100, where the whole page is in view,
//                           and at zoom 1000, where a corner of it is;
//   Direct_Paint/<zoom>     the same visible part drawn straight on a
//                           1000 × 800 cairo image surface (a bitmap's
//                           canvas), clipped the same way, without the
//                           window layer;
//   Preview_PageDown        a 100-page document at zoom 100 paged through
//                           with PgDn, each page painted (immediate paging:
//                           the smooth steps, 10 ms each by design, are off).
//
// The cost should follow what is in view, not the zoom: compare /100 and
// /1000 within one run. RepaintAgainstDirect runs the preview's repaint and
// the direct drawing at zoom 100 as contenders in interleaved rounds after a
// warm-up, ten frames a round each; the last line is the preview's ratio to
// the direct drawing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "library/data/bench/BenchRounds.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/printui/TMPrintPreview.h"
#include "platform/Pictures.h"
#include "platform/SysUtils.h"
#include "platform/windows/Forms.h"

namespace {

constexpr int ViewWidth = 1000;
constexpr int ViewHeight = 800;

void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

// One line of four text fields, 150 mm × 4 mm.
std::unique_ptr<TMPrintBand> LineBand() {
    auto band = std::make_unique<TMPrintBand>(nullptr);
    band->Rows()->Add()->SetHeight(40);
    // A field without a style paints no text.
    TMPrintStyle* style = band->Styles()->Add();
    style->Font()->SetName("Arial");
    style->Font()->SetSize(10);
    for (int i = 0; i < 4; ++i) {
        band->Columns()->Add()->SetWidth(375);
        TMPrintField* field = band->Fields()->Add();
        field->SetColBegin(band->Columns()->GetColumns(i));
        field->SetColEnd(band->Columns()->GetColumns(i));
        field->SetRowBegin(band->Rows()->GetRows(0));
        field->SetRowEnd(band->Rows()->GetRows(0));
        field->SetStyle(style);
    }
    return band;
}

std::unique_ptr<TMPrintDocument> Document(TMPrintBand* band, int pages) {
    auto doc = std::make_unique<TMPrintDocument>(false);
    for (int p = 0; p < pages; ++p) {
        auto* page = new TMPrintPage(doc.get(), nullptr);
        for (int line = 0; line < 60; ++line) {
            for (int i = 0; i < 4; ++i)
                band->Fields()->GetFields(i)->GetLines()->SetText("Pozycja " + IntToStr(line + 1) + "/" +
                                                                  IntToStr(i + 1) + " strona " + IntToStr(p + 1));
            const int top = 100 + line * 45;
            TRect rect{100, top, 1600, top + 40};
            page->AddBandImage(band, rect, TMPrintRecordDescription{}, maLeftTop, maLeftTop, false, false);
        }
    }
    return doc;
}

struct TView {
    std::unique_ptr<TMPrintBand> Band = LineBand();
    std::unique_ptr<TMPrintDocument> Doc;
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TMPrintPreview* Preview = nullptr;

    explicit TView(int pages) : Doc(Document(Band.get(), pages)) {
        Form->SetBounds(0, 0, ViewWidth, ViewHeight);
        Form->SetClientWidth(ViewWidth);
        Form->SetClientHeight(ViewHeight);
        Preview = new TMPrintPreview(Form.get());
        Preview->SetParent(Form.get());
        Preview->SetAlign(alClient);
        Preview->VertScrollBar()->SetLineDiv(0);
        Preview->HorzScrollBar()->SetLineDiv(0);
        Preview->SetPrintDoc(Doc.get());
        Form->Show();
        Application->ProcessMessages();
    }
};

void Preview_Repaint(benchmark::State& state) {
    StartOffscreen();
    TView view(1);
    view.Preview->SetZoom(static_cast<int>(state.range(0)));
    Application->ProcessMessages();
    for (auto _ : state) view.Preview->Repaint();
    state.SetLabel("ms per frame: read Time");
}
BENCHMARK(Preview_Repaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// What the preview draws of the page at scroll position 0, done by hand on
// an image surface: the background, the sheet, and the page clipped to the
// part of its content that lies in the view.
struct TDirectPainter {
    TMPrintPage* Page;
    int Ppi;
    TRect Window{0, 0, ViewWidth, ViewHeight};
    TRect Content, Visible;
    TBitmap Bitmap;
    explicit TDirectPainter(TView& view) : Page(view.Doc->GetPages(0)) {
        TMPrintPreview* preview = view.Preview;
        const int d = preview->DistancePx();
        Ppi = preview->PixelsPerInchX();
        Content = {2 * d, 2 * d, preview->CellWidth() - 3 * d, preview->CellHeight() - 3 * d};
        Visible = {std::max(Window.Left, Content.Left), std::max(Window.Top, Content.Top),
                   std::min(Window.Right, Content.Right), std::min(Window.Bottom, Content.Bottom)};
        Bitmap.SetSize(ViewWidth, ViewHeight);
    }
    void Paint() {
        TCanvas* canvas = Bitmap.Canvas();
        canvas->SetClipRect(Window);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clGray);
        canvas->FillRect(Window);
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(Visible);
        canvas->IntersectClipRect(Visible);
        Page->Paint(canvas, Content.Left * 254 / Ppi, Content.Top * 254 / Ppi, Ppi, Ppi, pctxDocPreview, nullptr);
        benchmark::DoNotOptimize(canvas);
    }
};

void Direct_Paint(benchmark::State& state) {
    StartOffscreen();
    TView view(1);
    view.Preview->SetZoom(static_cast<int>(state.range(0)));
    TDirectPainter painter(view);
    for (auto _ : state) painter.Paint();
}
BENCHMARK(Direct_Paint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void RepaintAgainstDirect(benchmark::State& state) {
    StartOffscreen();
    TView view(1);
    view.Preview->SetZoom(100);
    Application->ProcessMessages();
    TView other(1);
    other.Preview->SetZoom(100);
    TDirectPainter painter(other);
    constexpr int Frames = 10;
    const std::vector<TBenchContender> contenders = {
        {"the page on a bare cairo bitmap", nullptr,
         [&] {
             for (int i = 0; i < Frames; ++i) painter.Paint();
         },
         nullptr},
        {"TMPrintPreview::Repaint", nullptr,
         [&] {
             for (int i = 0; i < Frames; ++i) view.Preview->Repaint();
         },
         nullptr},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("10 frames of a full page at zoom 100", contenders, contenders[0].Name, 7, Frames, false, "",
                       nullptr, &spreads);
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "a frame of a full page at zoom 100", spreads[1]);
    }
}
BENCHMARK(RepaintAgainstDirect)->Unit(benchmark::kSecond)->Iterations(1);

void Preview_PageDown(benchmark::State& state) {
    StartOffscreen();
    TView view(100);
    TMPrintPreview* preview = view.Preview;
    preview->SetZoom(100);
    preview->SetFocus();
    Application->ProcessMessages();
    TMControlScrollBar* bar = preview->VertScrollBar();
    for (auto _ : state) {
        const int before = bar->Position();
        preview->Perform(WM_KEYDOWN, VK_NEXT, 0);
        preview->Repaint();
        if (bar->Position() != before) continue;
        state.PauseTiming();
        bar->SetPosition(0);
        preview->Repaint();
        state.ResumeTiming();
    }
    state.SetLabel("ms per page: read Time");
}
BENCHMARK(Preview_PageDown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
