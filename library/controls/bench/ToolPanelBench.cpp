// A full 1920 × 1080 repaint of the tool panel (200 buttons in 10
// sections, each with its per-pixel glow) against a QListView in icon mode
// over the same titles and icons, in a window of the same size. The two
// also run as contenders in interleaved rounds after a warm-up, twenty
// repaints a round each, so that the ratio of their times comes from one
// run on one machine state; the last line is the panel's ratio to the list
// view.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <string>
#include <vector>

#include "library/controls/TMPicList.h"
#include "library/controls/TMToolPanel.h"
#include "library/data/bench/BenchRounds.h"
#include "platform/windows/Forms.h"

namespace {

// Times repaints of a tool panel and of a Qt list view, each alone and then both against each
// other. Each window structure builds its whole content and shows itself in its constructor, so
// the timed loops do nothing but repaint. The titles come from one shared function and the icons
// are drawn with matching shapes and colours, which keeps the two sides comparable. The
// application must be running before a window is built, which main sees to.
constexpr int WindowWidth = 1920;
constexpr int WindowHeight = 1080;
constexpr int Sections = 10;
constexpr int ButtonsPerSection = 20;
constexpr int IconSize = 32;

// The variable has to be set before Qt's application object is constructed, as it is read then.
void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

// One 32 × 32 icon: a filled circle on white, the kind of picture a
// launch pad shows.
void DrawIcon(TCanvas* canvas) {
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect{0, 0, IconSize, IconSize});
    // The lowest byte is red, so this is red C0, green 80, blue 00, the brush colour given to the
    // list view's icon.
    canvas->Brush()->SetColor(TColor(0x0080C0));
    canvas->Ellipse(4, 4, IconSize - 4, IconSize - 4);
}

// Numbers from one: section 0, button 0 gives "Funkcja 1.1" and section 9, button 19 gives
// "Funkcja 10.20".
std::string TitleOf(int section, int button) {
    return "Funkcja " + std::to_string(section + 1) + "." + std::to_string(button + 1);
}

struct TPanelWindow {
    TForm Form{nullptr};
    TMPicList Pictures{nullptr};
    TMToolPanel* Panel;
    TPanelWindow() {
        TMNamedPicture* icon = Pictures.Pictures()->Add();
        // The buttons below find the picture by this name, so the two strings must agree.
        icon->SetName("Ikona");
        TBitmap bitmap(IconSize, IconSize);
        DrawIcon(bitmap.Canvas());
        icon->Picture()->SetGraphic(&bitmap);
        Form.SetBounds(0, 0, WindowWidth, WindowHeight);
        Panel = new TMToolPanel(&Form);
        Panel->SetParent(&Form);
        Panel->SetAlign(alClient);
        Panel->SetPictureList(&Pictures);
        Panel->SetLinesOfText(2);
        Panel->Buttons()->BeginUpdate();
        for (int s = 0; s < Sections; ++s) {
            // A section is an entry of the same collection, added just before its twenty buttons.
            // Only this order ties the buttons to it, and it brings the collection to 10 + 200 =
            // 210 entries.
            TMToolPanelButton* header = Panel->Buttons()->Add();
            header->SetIsSection(true);
            header->SetTitle("Sekcja " + std::to_string(s + 1));
            for (int b = 0; b < ButtonsPerSection; ++b) {
                TMToolPanelButton* button = Panel->Buttons()->Add();
                button->SetTitle(TitleOf(s, b));
                button->SetPictureName("Ikona");
            }
        }
        Panel->Buttons()->EndUpdate();
        Panel->SetSelBtn(5);
        Form.Show();
        Application->ProcessMessages();
    }
};

struct TViewWindow {
    QStandardItemModel Model;
    QListView View;
    TViewWindow() {
        QPixmap pixmap(IconSize, IconSize);
        pixmap.fill(Qt::white);
        {
            // The inner block ends the painter before the pixmap is copied into the icon; a pixmap
            // should not be copied while it is being painted on.
            QPainter painter(&pixmap);
            painter.setBrush(QColor(0xC0, 0x80, 0x00));
            // Qt takes a width and height where the canvas takes the far corner: 4 + 24 = 28, the
            // same circle as in DrawIcon.
            painter.drawEllipse(4, 4, IconSize - 8, IconSize - 8);
        }
        const QIcon icon(pixmap);
        for (int s = 0; s < Sections; ++s)
            for (int b = 0; b < ButtonsPerSection; ++b)
                Model.appendRow(new QStandardItem(icon, QString::fromStdString(TitleOf(s, b))));
        View.setModel(&Model);
        View.setViewMode(QListView::IconMode);
        View.setIconSize(QSize(IconSize, IconSize));
        View.setGridSize(QSize(72, 72));
        // Row 5 is the sixth title, "Funkcja 1.6"; the list has no section rows to count.
        View.setCurrentIndex(Model.index(5, 0));
        View.resize(WindowWidth, WindowHeight);
        View.show();
        QApplication::processEvents();
    }
};

void ToolPanel_FullPaint(benchmark::State& state) {
    TPanelWindow window;
    QWidget* w = window.Panel->Widget();
    for (auto _ : state) w->repaint();
    // Reports 210, as the section entries count too, against 200 rows for the list view.
    state.counters["items"] = window.Panel->Buttons()->Count();
}

void QtListView_FullPaint(benchmark::State& state) {
    TViewWindow window;
    for (auto _ : state) window.View.viewport()->repaint();
    state.counters["items"] = window.Model.rowCount();
}

void ToolPanelAgainstListView(benchmark::State& state) {
    TPanelWindow panel;
    TViewWindow view;
    constexpr int Repaints = 20;
    QWidget* w = panel.Panel->Widget();
    // The list view stands first because its name is passed on as the peer's, and spreads[1] below
    // must be the panel's.
    const std::vector<TBenchContender> contenders = {
        {"QListView in icon mode", nullptr,
         [&] {
             for (int i = 0; i < Repaints; ++i) view.View.viewport()->repaint();
         },
         nullptr},
        {"TMToolPanel", nullptr,
         [&] {
             for (int i = 0; i < Repaints; ++i) w->repaint();
         },
         nullptr},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("20 full repaints of 200 buttons at 1920 x 1080", contenders, contenders[0].Name, 7, Repaints,
                       false, "", nullptr, &spreads);
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "full repaint of 200 buttons", spreads[1]);
    }
}

}  // namespace

BENCHMARK(ToolPanel_FullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(QtListView_FullPaint)->Unit(benchmark::kMillisecond);
// One iteration runs all the rounds, so it is not repeated.
BENCHMARK(ToolPanelAgainstListView)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    StartOffscreen();
    return BenchMain(argc, argv);
}
