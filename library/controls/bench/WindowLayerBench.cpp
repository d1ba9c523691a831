// The window layer against plain Qt doing the same work, and the two picture
// caches of the controls. Each pair is registered layer first, Qt second, so
// the two sides run next to each other under the same machine load; read the
// ratio from one run.
//
//   Paint      a 1920 × 1080 custom control on a shown form draws 10,000
//              items per frame (a third each lines, filled rectangles and
//              short texts) through its canvas in Paint, the frame forced by
//              Repaint; against a plain QWidget of the same size drawing the
//              same items with QPainter in paintEvent, forced by repaint().
//   Send       SendMessage of a user message to a layer window, against
//              QCoreApplication::sendEvent of a user event to a QWidget.
//   Post       PostMessage and Application->ProcessMessages until it is
//              handled, against postEvent and processEvents (the same round
//              of the loop: toolkit events, posted work); the
//              sendPostedEvents variant shows the bare queue.
//   (Layer_Send/Qt_Send, Layer_Post/Qt_Post are the pairs to compare.)
//   BmpRes     a 32 × 32 named picture rendered onto a background: a miss
//              (17 background colours in rotation, one more than the
//              picture keeps) and a hit (one colour).
//   WallMix    the wallpaper's blended bitmap of a 1024 × 768 picture, made
//              anew for one background colour per benchmark.
//
// PaintAgainstQt runs the Paint pair as contenders in interleaved rounds
// after a warm-up, five frames a round each; the last line is the layer's
// ratio to plain Qt.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <vector>

#include "library/controls/TMPicList.h"
#include "library/controls/TMWallpaper.h"
#include "library/data/bench/BenchRounds.h"
#include "platform/Pictures.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"
#include "platform/windows/Forms.h"

namespace {

constexpr int FrameWidth = 1920;
constexpr int FrameHeight = 1080;
constexpr int ItemsPerFrame = 10000;
constexpr UINT WM_BENCH = WM_USER + 1;
const QEvent::Type BenchEvent = static_cast<QEvent::Type>(QEvent::User + 1);

void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

// One frame's items, the same for both sides; a fixed generator keeps every
// run drawing the same picture.
struct TItem {
    int Kind;  // 0 line, 1 rectangle, 2 text
    int X1, Y1, X2, Y2;
    TColor Color;
    AnsiString Text;
    QString QtText;
};

const std::vector<TItem>& Items() {
    static const std::vector<TItem> items = [] {
        std::vector<TItem> list;
        uint32_t seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
        };
        for (int i = 0; i < ItemsPerFrame; ++i) {
            TItem item;
            item.Kind = i % 3;
            item.X1 = next(FrameWidth - 60);
            item.Y1 = next(FrameHeight - 30);
            item.X2 = item.X1 + 5 + next(55);
            item.Y2 = item.Y1 + 5 + next(25);
            item.Color = RGB(next(256), next(256), next(256));
            item.Text = "Item " + IntToStr(i);
            item.QtText = QString::fromLatin1(item.Text.c_str());
            list.push_back(std::move(item));
        }
        return list;
    }();
    return items;
}

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The layer side: each kind in one pass so that brush and pen styles change
// three times a frame on both sides, not per item.
class TItemsControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int64_t Frames = 0;

protected:
    void Paint() override {
        ++Frames;
        TCanvas* c = Canvas();
        const auto& items = Items();
        for (const TItem& item : items)
            if (item.Kind == 0) {
                c->Pen()->SetColor(item.Color);
                c->MoveTo(item.X1, item.Y1);
                c->LineTo(item.X2, item.Y2);
            }
        c->Pen()->SetColor(clBlack);
        c->Brush()->SetStyle(bsSolid);
        for (const TItem& item : items)
            if (item.Kind == 1) {
                c->Brush()->SetColor(item.Color);
                c->Rectangle(item.X1, item.Y1, item.X2, item.Y2);
            }
        c->Brush()->SetStyle(bsClear);
        for (const TItem& item : items)
            if (item.Kind == 2) {
                c->Font()->SetColor(item.Color);
                c->TextOut(item.X1, item.Y1, item.Text);
            }
    }
};

// The Qt side: the same items, font and order.
class TItemsWidget : public QWidget {
public:
    explicit TItemsWidget(const QFont& font) { setFont(font); }
    int64_t Frames = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++Frames;
        QPainter p(this);
        const auto& items = Items();
        for (const TItem& item : items)
            if (item.Kind == 0) {
                p.setPen(ToQColor(item.Color));
                p.drawLine(item.X1, item.Y1, item.X2, item.Y2);
            }
        p.setPen(Qt::black);
        for (const TItem& item : items)
            if (item.Kind == 1) {
                p.setBrush(ToQColor(item.Color));
                // Rectangle's right and bottom edges are outside it.
                p.drawRect(item.X1, item.Y1, item.X2 - item.X1 - 1, item.Y2 - item.Y1 - 1);
            }
        const QFontMetrics metrics(font());
        for (const TItem& item : items)
            if (item.Kind == 2) {
                p.setPen(ToQColor(item.Color));
                p.drawText(item.X1, item.Y1 + metrics.ascent(), item.QtText);
            }
    }
};

struct TLayerWindow {
    TForm Form{nullptr};
    TItemsControl* Control;
    TLayerWindow() {
        Control = new TItemsControl(&Form);
        Control->SetAlign(alClient);
        Control->SetParent(&Form);
        Form.SetClientWidth(FrameWidth);
        Form.SetClientHeight(FrameHeight);
        Form.Show();
        Application->ProcessMessages();
    }
};

// The font the control paints with, for the widget.
QFont LayerFont() {
    TLayerWindow like;
    const TFont* f = like.Control->Font();
    QFont font(QString::fromLatin1(f->Name().c_str()));
    font.setPointSize(f->Size());
    return font;
}

void Layer_Paint(benchmark::State& state) {
    TLayerWindow window;
    window.Control->Repaint();  // warm-up: glyph caches, the backing store
    const int64_t before = window.Control->Frames;
    for (auto _ : state) {
        window.Control->Repaint();
        window.Control->Update();
    }
    // 1 when every iteration painted exactly one frame.
    state.counters["frames/iter"] = static_cast<double>(window.Control->Frames - before) / state.iterations();
}

void Qt_Paint(benchmark::State& state) {
    TItemsWidget widget(LayerFont());
    widget.resize(FrameWidth, FrameHeight);
    widget.show();
    QApplication::processEvents();
    widget.repaint();
    const int64_t before = widget.Frames;
    for (auto _ : state) widget.repaint();
    state.counters["frames/iter"] = static_cast<double>(widget.Frames - before) / state.iterations();
}

void PaintAgainstQt(benchmark::State& state) {
    TLayerWindow window;
    TItemsWidget widget(LayerFont());
    widget.resize(FrameWidth, FrameHeight);
    widget.show();
    QApplication::processEvents();
    constexpr int Frames = 5;
    const int64_t layerBefore = window.Control->Frames, qtBefore = widget.Frames;
    const std::vector<TBenchContender> contenders = {
        {"QWidget with QPainter", nullptr,
         [&] {
             for (int i = 0; i < Frames; ++i) widget.repaint();
         },
         nullptr},
        {"layer control with its canvas", nullptr,
         [&] {
             for (int i = 0; i < Frames; ++i) {
                 window.Control->Repaint();
                 window.Control->Update();
             }
         },
         nullptr},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("5 frames of 10,000 items at 1920 x 1080", contenders, contenders[0].Name, 7, Frames, false, "",
                       nullptr, &spreads);
        // Both sides must have painted one frame per repaint.
        if (window.Control->Frames - layerBefore != widget.Frames - qtBefore)
            state.SkipWithError("the two sides painted different numbers of frames");
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "a frame of 10,000 items", spreads[1]);
    }
}

// A layer window that answers the benchmark's message.
class TCountingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int64_t Received = 0;
    void Dispatch(TMessage& m) override {
        if (m.Msg == WM_BENCH) {
            ++Received;
            m.Result = 1;
            return;
        }
        TCustomControl::Dispatch(m);
    }
};

class TCountingWidget : public QWidget {
public:
    int64_t Received = 0;
    bool event(QEvent* e) override {
        if (e->type() == BenchEvent) {
            ++Received;
            return true;
        }
        return QWidget::event(e);
    }
};

struct TMessageWindow {
    TForm Form{nullptr};
    TCountingControl* Control;
    TMessageWindow() {
        Control = new TCountingControl(&Form);
        Control->SetBounds(0, 0, 200, 100);
        Control->SetParent(&Form);
        Form.Show();
        Application->ProcessMessages();
        SendMessage(Control->Handle(), WM_BENCH);
    }
};

struct TQtMessageWindow {
    TCountingWidget Widget;
    TQtMessageWindow() {
        Widget.resize(200, 100);
        Widget.show();
        QApplication::processEvents();
        QEvent e(BenchEvent);
        QCoreApplication::sendEvent(&Widget, &e);
    }
};

void Layer_Send(benchmark::State& state) {
    TMessageWindow window;
    HWND handle = window.Control->Handle();
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(handle, WM_BENCH, 1, 2));
    state.SetItemsProcessed(state.iterations());
}

void Qt_Send(benchmark::State& state) {
    TQtMessageWindow window;
    for (auto _ : state) {
        QEvent e(BenchEvent);
        benchmark::DoNotOptimize(QCoreApplication::sendEvent(&window.Widget, &e));
    }
    state.SetItemsProcessed(state.iterations());
}

void Layer_Post(benchmark::State& state) {
    TMessageWindow window;
    HWND handle = window.Control->Handle();
    for (auto _ : state) {
        const int64_t before = window.Control->Received;
        PostMessage(handle, WM_BENCH, 1, 2);
        while (window.Control->Received == before) Application->ProcessMessages();
    }
    state.SetItemsProcessed(state.iterations());
}

void Qt_Post(benchmark::State& state) {
    TQtMessageWindow window;
    for (auto _ : state) {
        const int64_t before = window.Widget.Received;
        QCoreApplication::postEvent(&window.Widget, new QEvent(BenchEvent));
        while (window.Widget.Received == before) QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void Qt_PostSendPosted(benchmark::State& state) {
    TQtMessageWindow window;
    for (auto _ : state) {
        QCoreApplication::postEvent(&window.Widget, new QEvent(BenchEvent));
        // All receivers: with one receiver named, the toolkit leaves the
        // delivered entries in its queue and each call walks more of them.
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// A picture whose neighbouring pixels differ, so no run of equal pixels
// shortcuts the per-pixel work.
std::unique_ptr<TPicture> PatternPicture(int width, int height) {
    TBitmap bitmap(width, height);
    TCanvas* c = bitmap.Canvas();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c->SetPixel(x, y, RGB((x * 7 + y) & 0xFF, (x + y * 5) & 0xFF, (x * y) & 0xFF));
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(&bitmap);
    return picture;
}

struct TNamedPictureFixture {
    TMPicList List{nullptr};
    TMNamedPicture* Picture;
    TNamedPictureFixture() {
        Picture = List.Pictures()->Add();
        Picture->SetName("Bench");
        Picture->SetPicture(PatternPicture(32, 32).get());
    }
};

void BmpRes_Miss(benchmark::State& state) {
    TNamedPictureFixture fixture;
    constexpr int Colours = static_cast<int>(TMNamedPicture::CacheSize) + 1;
    int step = 0;
    for (auto _ : state) {
        const TColor background = RGB(10 * (step++ % Colours), 128, 200);
        benchmark::DoNotOptimize(fixture.Picture->GetBmpRes(npeffNone, background, 32, 32));
    }
}

void BmpRes_Hit(benchmark::State& state) {
    TNamedPictureFixture fixture;
    fixture.Picture->GetBmpRes(npeffNone, clBtnFace, 32, 32);
    for (auto _ : state) benchmark::DoNotOptimize(fixture.Picture->GetBmpRes(npeffNone, clBtnFace, 32, 32));
}

void WallMix(benchmark::State& state, TColor background) {
    static const std::unique_ptr<TPicture> picture = PatternPicture(1024, 768);
    TMWallpaper wallpaper(nullptr);
    wallpaper.SetMethod(wpMix);
    wallpaper.SetPicture(picture.get());
    // The painter hands the bitmap maker resolved colours.
    const TColor rgb = ColorToRGB(background);
    for (auto _ : state) benchmark::DoNotOptimize(wallpaper.CreateBmp(rgb));
}

}  // namespace

BENCHMARK(Layer_Paint)->Unit(benchmark::kMillisecond);
BENCHMARK(Qt_Paint)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintAgainstQt)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(Layer_Send);
BENCHMARK(Qt_Send);
BENCHMARK(Layer_Post);
BENCHMARK(Qt_Post);
BENCHMARK(Qt_PostSendPosted);
BENCHMARK(BmpRes_Miss);
BENCHMARK(BmpRes_Hit);
BENCHMARK_CAPTURE(WallMix, clBtnFace, clBtnFace)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WallMix, clWhite, clWhite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WallMix, clBlack, clBlack)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WallMix, clNavy, clNavy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    StartOffscreen();
    return BenchMain(argc, argv);
}
