// The progress view's intake: messages put by a worker thread, drained on
// the window's thread by CheckMessages. The drain of 10,000 and of 100,000
// messages run next to each other, so the ratio of the two shows whether
// the drain grows linearly; the messages are set-progress messages of one
// task, so the drain measures the queue and the state text, not new rows.

#include <benchmark/benchmark.h>

#include <thread>

#include "library/controls/TLProgressView.h"
#include "platform/windows/Forms.h"

namespace {

void Drain(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* view = new TLProgressView(&form);
    view->SetBounds(0, 0, 400, 300);
    view->SetParent(&form);
    form.Show();
    Application->ProcessMessages();
    view->Add("Zadanie", LPV_Percent, 1000000);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::thread producer([&] {
            for (int i = 0; i < count; ++i) view->AddMessage(TLPVInfo::KindProgress, "", LPV_None, i);
        });
        producer.join();
        state.ResumeTiming();
        view->CheckMessages();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(Drain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
