// A whole invoice printed to PDF through its template and the PDF library:
// 500 against 5,000 positions (the pages grow with the positions, the time
// must grow no faster), with the process's peak memory; and the same
// invoices against a small cairo program that draws the same page content
// (every text in its font at its place, every fill and line, as the
// printout's pages paint them, recorded once before the rounds) on a cairo
// PDF surface, side by side in interleaved rounds. The last line is the
// printout's ratio to the cairo program for the larger invoice run.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/WzoryDokumentowTestSupport.h"
#include "library/data/bench/BenchRounds.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "platform/DeviceContext.h"
#include "platform/DrawingRecorder.h"
#include "platform/TCanvas.h"

namespace {

using namespace eksporttest;

struct TStanowisko {
    std::unique_ptr<TSesjaEksportu> Sesja;
    std::string Katalog;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
};

TStanowisko& Stanowisko() {
    static std::unique_ptr<TStanowisko> s = [] {
        auto st = std::make_unique<TStanowisko>();
        setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
        NowaBazaDemo("sqlite", 20);
        st->Katalog = CzystyKatalog("bench-pdf");
        st->Sesja = std::make_unique<TSesjaEksportu>("sqlite", st->Katalog);
        st->Sesja->Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        TFmKLVWydrukDok::UstawKatalogProgramu(st->Katalog);
        std::filesystem::create_directories(st->Katalog + "/Dokumenty");
        std::filesystem::create_directories(st->Katalog + "/pdf");
        wydruktest::ZapiszWzoryDokumentow(st->Katalog + "/Dokumenty");
        st->Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        st->Pdf.PodlaczDrukarke(st->Sesja->Wykazy->GetDmDrukarka()->Printer, "Bench");
        return st;
    }();
    return *s;
}

std::unique_ptr<TDmKLVDokument> Faktura(int APozycji) {
    auto dok = std::make_unique<TDmKLVDokument>(nullptr, Stanowisko().Sesja->Wykazy.get());
    dok->OtworzNowy();
    dok->SetTypDok(33);
    dok->SetNrDok("FV/1/2026");
    for (int i = 0; i < APozycji; ++i) {
        TDmKLVPozycjeDok* p = dok->GetPozycje();
        p->Dodaj(i % 20 + 1);
        p->Biezaca().Stawka = 2300;
        p->Biezaca().VatId = 1;
        p->UstawJakFakture(10 + i % 7, 1 + i % 3, 5, 0, 0);
    }
    return dok;
}

void BM_FakturaDoPdf(benchmark::State& State) {
    const int pozycji = static_cast<int>(State.range(0));
    auto dok = Faktura(pozycji);
    const AnsiString katalog = Stanowisko().Katalog + "/pdf";
    for (auto _ : State) {
        const AnsiString plik = TDmKLVWydrukDok::Wydrukuj(dok.get(), false, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr,
                                                          nullptr, katalog, "bench", true, nullptr);
        State.PauseTiming();
        std::filesystem::remove(plik);
        State.ResumeTiming();
    }
    rusage uzycie{};
    getrusage(RUSAGE_SELF, &uzycie);
    State.counters["SzczytPamieciMiB"] = static_cast<double>(uzycie.ru_maxrss) / 1024.0;
    State.SetItemsProcessed(State.iterations() * pozycji);
}
BENCHMARK(BM_FakturaDoPdf)->Arg(500)->Arg(5000)->Iterations(2)->Unit(benchmark::kMillisecond);

// The page content as drawing calls, in device units at the resolution the
// pages were painted at; texts already in UTF-8 for cairo.
// One drawing call: a text at its place in its font, a filled rectangle or
// a line through its points.
struct TRysunek {
    enum TRodzaj { Tekst, Wypelnienie, Linia } Rodzaj = Tekst;
    TColor Kolor = clBlack;
    double X = 0, Y = 0, Em = 0;  // a text's cell corner and character height
    std::string Utf8, Kroj;
    bool Gruby = false, Pochyly = false;
    TRect Prostokat{};           // a fill
    std::vector<TPoint> Punkty;  // a line
    bool Zamknieta = false;
    int Grubosc = 1;
};

class TNagrywanieStrony : public TDrawingRecorder {
public:
    explicit TNagrywanieStrony(std::vector<TRysunek>& ARysunki) : FRysunki(ARysunki) {}
    void Text(int x, int y, const AnsiString& text, const TRecordedFont& font, const std::vector<int>&,
              const TRect*) override {
        TRysunek r;
        r.Rodzaj = TRysunek::Tekst;
        r.Kolor = font.Color;
        r.X = x;
        r.Y = y;
        r.Em = font.EmHeight;
        r.Utf8 = AnsiToUtf8(text);
        r.Kroj = AnsiToUtf8(font.Name);
        r.Gruby = font.Bold;
        r.Pochyly = font.Italic;
        FRysunki.push_back(std::move(r));
    }
    void Fill(const TRect& rect, TColor color) override {
        TRysunek r;
        r.Rodzaj = TRysunek::Wypelnienie;
        r.Kolor = color;
        r.Prostokat = rect;
        FRysunki.push_back(std::move(r));
    }
    void Stroke(const std::vector<TPoint>& points, bool closed, const TRecordedPen& pen) override {
        TRysunek r;
        r.Rodzaj = TRysunek::Linia;
        r.Kolor = pen.Color;
        r.Punkty = points;
        r.Zamknieta = closed;
        r.Grubosc = pen.Width;
        FRysunki.push_back(std::move(r));
    }
    void Picture(const TRect&, const TDeviceContext&) override { ++Obrazy; }
    void Clip(const TRect&, bool) override {}
    void Unsupported(const char*) override { ++Inne; }
    int Obrazy = 0, Inne = 0;

private:
    std::vector<TRysunek>& FRysunki;
};

constexpr int Rozdzielczosc = 300;

// The pages the last printout laid out, painted once more onto a recording
// context as the PDF binding paints them onto the library's page.
std::vector<std::vector<TRysunek>> NagrajStrony(TMPrintDocument& ADokument, int& AObrazy, int& AInne) {
    std::vector<std::vector<TRysunek>> strony;
    const TRect obcinanie{0, 0, 3000, 4000};
    for (int i = 0; i < ADokument.GetPageCount(); ++i) {
        strony.emplace_back();
        auto kontekst = TDeviceContext::CreateRecording(2480, 3508, Rozdzielczosc, Rozdzielczosc);
        TNagrywanieStrony nagrywanie(strony.back());
        kontekst->SetRecorder(&nagrywanie);
        TCanvas plotno(kontekst.get());
        ADokument.GetPages(i)->Paint(&plotno, 0, 0, Rozdzielczosc, Rozdzielczosc, pctxDocPreview, &obcinanie);
        kontekst->SetRecorder(nullptr);
        AObrazy += nagrywanie.Obrazy;
        AInne += nagrywanie.Inne;
    }
    return strony;
}

void Kolor(cairo_t* cr, TColor AKolor) {
    const auto c = static_cast<unsigned>(AKolor) & 0xFFFFFFu;
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

constexpr double A4SzerokoscPt = 595.28, A4WysokoscPt = 841.89;

// The cairo program: an A4 PDF, every page's texts with the toy text API in
// their face and size, fills as rectangles, lines as strokes, from the
// origin the printout draws from (its printer's margins, in points).
void RysujCairo(const std::vector<std::vector<TRysunek>>& AStrony, const std::string& APlik, double AOdLewej,
                double AOdGory) {
    cairo_surface_t* powierzchnia = cairo_pdf_surface_create(APlik.c_str(), A4SzerokoscPt, A4WysokoscPt);
    cairo_t* cr = cairo_create(powierzchnia);
    cairo_translate(cr, AOdLewej, AOdGory);
    cairo_scale(cr, 72.0 / Rozdzielczosc, 72.0 / Rozdzielczosc);
    for (const auto& strona : AStrony) {
        for (const TRysunek& r : strona) {
            Kolor(cr, r.Kolor);
            switch (r.Rodzaj) {
                case TRysunek::Tekst:
                    cairo_select_font_face(cr, r.Kroj.c_str(),
                                           r.Pochyly ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                           r.Gruby ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
                    cairo_set_font_size(cr, r.Em);
                    // The recorded place is the cell's top; cairo writes on the baseline.
                    cairo_move_to(cr, r.X, r.Y + r.Em * 0.8);
                    cairo_show_text(cr, r.Utf8.c_str());
                    break;
                case TRysunek::Wypelnienie:
                    cairo_rectangle(cr, r.Prostokat.Left, r.Prostokat.Top, r.Prostokat.Right - r.Prostokat.Left,
                                    r.Prostokat.Bottom - r.Prostokat.Top);
                    cairo_fill(cr);
                    break;
                case TRysunek::Linia:
                    if (r.Punkty.empty()) break;
                    cairo_set_line_width(cr, std::max(1, r.Grubosc));
                    cairo_move_to(cr, r.Punkty[0].X, r.Punkty[0].Y);
                    for (size_t i = 1; i < r.Punkty.size(); ++i) cairo_line_to(cr, r.Punkty[i].X, r.Punkty[i].Y);
                    if (r.Zamknieta) cairo_close_path(cr);
                    cairo_stroke(cr);
                    break;
            }
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(powierzchnia);
    cairo_surface_destroy(powierzchnia);
}

void BM_FakturaWobecCairo(benchmark::State& State) {
    const int pozycji = static_cast<int>(State.range(0));
    // A short printout gets more rounds: on a busy machine a median of five
    // runs of a tenth of a second each moves with every other process.
    const int rundy = pozycji <= 500 ? 21 : 7;
    auto dok = Faktura(pozycji);
    const AnsiString katalog = Stanowisko().Katalog + "/pdf";
    // The pages are recorded while the printout hands them to the PDF
    // binding: its bands, which the pages paint, live only as long as it.
    TMPrinter* drukarka = Stanowisko().Sesja->Wykazy->GetDmDrukarka()->Printer;
    const TMPrinterPDFPrintEvent doPdf = drukarka->OnPDFPrint();
    std::vector<std::vector<TRysunek>> strony;
    int obrazy = 0, inne = 0;
    drukarka->SetOnPDFPrint([&](TObject* ANadawca, const AnsiString& APlik, int AOd, int ADo, bool ATekstowo) {
        strony = NagrajStrony(*drukarka->GraphicDoc, obrazy, inne);
        doPdf(ANadawca, APlik, AOd, ADo, ATekstowo);
    });
    const AnsiString pierwszy = TDmKLVWydrukDok::Wydrukuj(dok.get(), false, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr,
                                                          nullptr, katalog, "bench", true, nullptr);
    drukarka->SetOnPDFPrint(doPdf);
    std::filesystem::remove(pierwszy);
    size_t teksty = 0, wypelnienia = 0, linie = 0;
    for (const auto& strona : strony)
        for (const TRysunek& r : strona) {
            teksty += r.Rodzaj == TRysunek::Tekst;
            wypelnienia += r.Rodzaj == TRysunek::Wypelnienie;
            linie += r.Rodzaj == TRysunek::Linia;
        }
    std::printf(
        "\ninvoice of %d positions: %zu pages, %zu texts, %zu fills, %zu lines (%d pictures and %d other "
        "calls left out of the cairo program)\n",
        pozycji, strony.size(), teksty, wypelnienia, linie, obrazy, inne);
    if (strony.empty() || teksty == 0) return State.SkipWithError("the printout laid out no text");
    const std::string plikCairo = std::string(katalog) + "/cairo.pdf";
    // The printout's pages start at its printer's margins (hundredths of
    // the page).
    const double odLewej = A4SzerokoscPt * drukarka->DeadMarginLeft() / 100.0;
    const double odGory = A4WysokoscPt * drukarka->DeadMarginTop() / 100.0;
    AnsiString plik;
    const std::vector<TBenchContender> zawodnicy = {
        {"cairo program, the same content", nullptr, [&] { RysujCairo(strony, plikCairo, odLewej, odGory); },
         [&] { std::filesystem::remove(plikCairo); }},
        {"the printout to PDF", nullptr,
         [&] {
             plik = TDmKLVWydrukDok::Wydrukuj(dok.get(), false, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr, nullptr,
                                              katalog, "bench", true, nullptr);
         },
         [&] { std::filesystem::remove(plik); }},
    };
    for (auto _ : State) {
        std::vector<TBenchSpread> stosunki;
        RunBenchRounds("invoice of " + std::to_string(pozycji) + " positions to PDF, " + std::to_string(strony.size()) +
                           " pages (ratio to cairo)",
                       zawodnicy, zawodnicy[0].Name, rundy, static_cast<double>(strony.size()), true, "", nullptr,
                       &stosunki);
        BenchLastLine() = BenchPeerLine(zawodnicy[0].Name,
                                        "invoice of " + std::to_string(pozycji) + " positions to PDF", stosunki[1]);
    }
}
BENCHMARK(BM_FakturaWobecCairo)->Arg(500)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
