// The progress view's intake: messages put by a worker thread, drained on
// the window's thread by CheckMessages. The drain of 10,000 and of 100,000
// messages run next to each other, so the ratio of the two shows whether
// the drain grows linearly; the messages are set-progress messages of one
// task, so the drain measures the queue and the state text, not new rows.
//
// The peer, in interleaved rounds on the same messages: the toolkit's own
// road from a worker to the window, events posted to an object of the
// window's thread and delivered there, each setting the percentage text of
// a QTreeWidget's row, rounded as the view rounds it. The producer's time is
// outside both; the two texts are checked equal after every round. The last
// line is the view's ratio to it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <thread>

#include "library/controls/TLProgressView.h"
#include "library/data/bench/BenchRounds.h"
#include "platform/windows/Forms.h"

namespace {

constexpr int MaxValue = 1000000;

void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

struct TViewWindow {
    TForm Form{nullptr};
    TLProgressView* View;
    TViewWindow() {
        Form.SetBounds(0, 0, 400, 300);
        View = new TLProgressView(&Form);
        View->SetBounds(0, 0, 400, 300);
        View->SetParent(&Form);
        Form.Show();
        Application->ProcessMessages();
        View->Add("Zadanie", LPV_Percent, MaxValue);
    }
    void Produce(int count) {
        std::thread producer([&] {
            for (int i = 0; i < count; ++i) View->AddMessage(TLPVInfo::KindProgress, "", LPV_None, i);
        });
        producer.join();
    }
    std::string Text() const { return View->CurrentItem()->SubItems()->Get(0).c_str(); }
};

const QEvent::Type ProgressEvent = static_cast<QEvent::Type>(QEvent::User + 7);

struct TProgressEvent : QEvent {
    explicit TProgressEvent(int value) : QEvent(ProgressEvent), Value(value) {}
    int Value;
};

// The row's text set from each delivered event.
class TProgressReceiver : public QObject {
public:
    explicit TProgressReceiver(QTreeWidgetItem* row) : FRow(row) {}
    bool event(QEvent* e) override {
        if (e->type() != ProgressEvent) return QObject::event(e);
        const int value = static_cast<TProgressEvent*>(e)->Value;
        if (value == FValue) return true;
        FValue = value;
        const long double percent = std::ceil(static_cast<long double>(static_cast<int64_t>(value) * 100) / MaxValue);
        char text[64];
        std::snprintf(text, sizeof text, "%2.0Lf %%", percent);
        FRow->setText(1, QString::fromLatin1(text));
        return true;
    }

private:
    QTreeWidgetItem* FRow;
    int FValue = 0;
};

struct TTreeWindow {
    QTreeWidget Tree;
    QTreeWidgetItem* Row;
    TProgressReceiver Receiver;
    TTreeWindow() : Row(new QTreeWidgetItem(QStringList{"Zadanie", " 0 %"})), Receiver(Row) {
        Tree.setColumnCount(2);
        Tree.addTopLevelItem(Row);
        Tree.resize(400, 300);
        Tree.show();
        QApplication::processEvents();
    }
    void Produce(int count) {
        std::thread producer([&] {
            for (int i = 0; i < count; ++i) QCoreApplication::postEvent(&Receiver, new TProgressEvent(i));
        });
        producer.join();
    }
    void Drain() { QCoreApplication::sendPostedEvents(&Receiver, ProgressEvent); }
    std::string Text() const { return Row->text(1).toStdString(); }
};

void Drain(benchmark::State& state) {
    StartOffscreen();
    TViewWindow window;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        window.Produce(count);
        state.ResumeTiming();
        window.View->CheckMessages();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void DrainAgainstQt(benchmark::State& state) {
    StartOffscreen();
    constexpr int Count = 100000;
    TViewWindow view;
    TTreeWindow tree;
    bool equal = true;
    // The text both must show after the last message, 99,999 of 1,000,000.
    const std::string last = "10 %";
    const std::vector<TBenchContender> contenders = {
        {"posted events to a QTreeWidget", [&] { tree.Produce(Count); }, [&] { tree.Drain(); },
         [&] { equal = equal && tree.Text() == last; }},
        {"TLProgressView::CheckMessages", [&] { view.Produce(Count); }, [&] { view.View->CheckMessages(); },
         [&] { equal = equal && view.Text() == last; }},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("drain of 100,000 progress messages from a worker", contenders, contenders[0].Name, 7, Count,
                       false, "", nullptr, &spreads);
        if (!equal) state.SkipWithError("the view and the peer show different texts");
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "drain of 100,000 messages", spreads[1]);
    }
}

}  // namespace

BENCHMARK(Drain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DrainAgainstQt)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) { return BenchMain(argc, argv); }
