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
// /1000 within one run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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
void Direct_Paint(benchmark::State& state) {
    StartOffscreen();
    TView view(1);
    TMPrintPreview* preview = view.Preview;
    preview->SetZoom(static_cast<int>(state.range(0)));
    const int d = preview->DistancePx(), ppi = preview->PixelsPerInchX();
    const TRect window{0, 0, ViewWidth, ViewHeight};
    const TRect content{2 * d, 2 * d, preview->CellWidth() - 3 * d, preview->CellHeight() - 3 * d};
    TRect visible{std::max(window.Left, content.Left), std::max(window.Top, content.Top),
                  std::min(window.Right, content.Right), std::min(window.Bottom, content.Bottom)};
    TMPrintPage* page = view.Doc->GetPages(0);
    TBitmap bitmap;
    bitmap.SetSize(ViewWidth, ViewHeight);
    TCanvas* canvas = bitmap.Canvas();
    for (auto _ : state) {
        canvas->SetClipRect(window);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clGray);
        canvas->FillRect(window);
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(visible);
        canvas->IntersectClipRect(visible);
        page->Paint(canvas, content.Left * 254 / ppi, content.Top * 254 / ppi, ppi, ppi, pctxDocPreview, nullptr);
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(Direct_Paint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
