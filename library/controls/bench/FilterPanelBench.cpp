// The filter panel's relayout: every button measured in its three fonts and
// placed in its row. 100 and 1,000 buttons run next to each other, so the
// ratio of the two shows whether the relayout grows linearly.

#include <benchmark/benchmark.h>

#include "library/controls/TMAdvFilterPanel.h"
#include "platform/windows/Forms.h"

namespace {

void Relayout(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    TForm form(nullptr);
    form.SetBounds(0, 0, 1000, 700);
    auto* panel = new TMAdvFilterPanel(&form);
    panel->SetBounds(0, 0, 1000, 700);
    panel->SetParent(&form);
    form.Show();
    const int count = static_cast<int>(state.range(0));
    panel->Buttons()->BeginUpdate();
    for (int i = 0; i < count; ++i) {
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetShortcutText("F" + std::to_string(i % 12 + 1));
        b->SetCaption("Filtr " + std::to_string(i));
        b->SetText("wartość " + std::to_string(i * 7));
    }
    panel->Buttons()->EndUpdate();
    Application->ProcessMessages();
    for (auto _ : state) panel->CalcAutoRange();
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(Relayout)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
