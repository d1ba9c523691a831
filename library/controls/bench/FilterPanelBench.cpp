// The filter panel's relayout: every button measured in its three fonts and
// placed in its row. 100 and 1,000 buttons run next to each other, so the
// ratio of the two shows whether the relayout grows linearly. The last line
// is that ratio for the same work, ten relayouts of 100 buttons against one
// of 1,000, in interleaved rounds: no stock toolkit widget lays out buttons
// of three fonts in rows, so the panel's own smaller size is the contrast.

#include <benchmark/benchmark.h>

#include <memory>

#include "library/controls/TMAdvFilterPanel.h"
#include "library/data/bench/BenchRounds.h"
#include "platform/windows/Forms.h"

namespace {

void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

// A shown panel of COUNT buttons.
struct TPanelWindow {
    TForm Form{nullptr};
    TMAdvFilterPanel* Panel;
    explicit TPanelWindow(int count) {
        Form.SetBounds(0, 0, 1000, 700);
        Panel = new TMAdvFilterPanel(&Form);
        Panel->SetBounds(0, 0, 1000, 700);
        Panel->SetParent(&Form);
        Form.Show();
        Panel->Buttons()->BeginUpdate();
        for (int i = 0; i < count; ++i) {
            TMFilterButton* b = Panel->Buttons()->Add();
            b->SetShortcutText("F" + std::to_string(i % 12 + 1));
            b->SetCaption("Filtr " + std::to_string(i));
            b->SetText("wartość " + std::to_string(i * 7));
        }
        Panel->Buttons()->EndUpdate();
        Application->ProcessMessages();
    }
};

void Relayout(benchmark::State& state) {
    StartOffscreen();
    const int count = static_cast<int>(state.range(0));
    TPanelWindow window(count);
    for (auto _ : state) window.Panel->CalcAutoRange();
    state.SetItemsProcessed(state.iterations() * count);
}

void RelayoutGrowth(benchmark::State& state) {
    StartOffscreen();
    TPanelWindow small(100), large(1000);
    constexpr int Repeats = 20;
    const std::vector<TBenchContender> contenders = {
        {"10 x 100 buttons", nullptr,
         [&] {
             for (int r = 0; r < 10 * Repeats; ++r) small.Panel->CalcAutoRange();
         },
         nullptr},
        {"1 x 1,000 buttons", nullptr,
         [&] {
             for (int r = 0; r < Repeats; ++r) large.Panel->CalcAutoRange();
         },
         nullptr},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("relayout of 20,000 buttons in all, in panels of 100 and of 1,000", contenders,
                       contenders[0].Name, 7, 20000, false, "", nullptr, &spreads);
        BenchLastLine() = BenchContrastLine(contenders[0].Name, "relayout of 1,000 buttons", spreads[1]);
    }
}

}  // namespace

BENCHMARK(Relayout)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(RelayoutGrowth)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) { return BenchMain(argc, argv); }
