// The window's log under a burst: 10,000 lines through DodajKomunikat with
// the window shown on its messages tab (each line goes to the log file and
// to the memo, which keeps its last 1,001 lines and repaints at once),
// against Qt's own QPlainTextEdit taking the same lines with
// appendPlainText and a 1,001-block limit, once repainted after every line
// as the window does and once left to paint when it likes. Each benchmark
// reports ms per line (the counter ms_na_linie, shown with an "s" as Google
// Benchmark marks an inverted rate) and the paints the memo's widgets
// received per line.
// Registered window first, Qt second, so both run under the same load.
//
// The window connects to a demo SQLite database of its own, with its log
// folder under /tmp, as the window's tests do.
//
// OknoWobecQt runs the window against the fastest like work Qt offers, as
// contenders in interleaved rounds after a warm-up: the edit repainted after
// every line as the window does, each line also written to a log file kept
// open, one write a line; both are checked to end on the same line. The last
// line is the window's ratio to it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "exchange/app/window/TFrmMain.h"
#include "exchange/app/window/tests/BazaOkna.h"
#include "library/controls/TKLVEdit.h"
#include "library/data/bench/BenchRounds.h"
#include "platform/windows/Forms.h"
#include "platform/windows/PageControl.h"

namespace {

constexpr int Linii = 10000;
constexpr int LimitBlokow = 1001;

// Counts the paints of a widget and of every widget inside it.
class TLicznikMalowania : public QObject {
public:
    explicit TLicznikMalowania(QWidget* w) {
        w->installEventFilter(this);
        for (QWidget* dziecko : w->findChildren<QWidget*>()) dziecko->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Malowania;
        return false;
    }
    long Malowania = 0;
};

struct TSrodowisko {
    std::string Folder;
    std::unique_ptr<TBazaOkna> Baza;
    TSrodowisko() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Application->Initialize();
        char wzor[] = "/tmp/feldgate-bench-XXXXXX";
        Folder = mkdtemp(wzor);
        setenv("LOGS_DIRECTORY", Folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
        Baza = std::make_unique<TBazaOkna>(Folder, "sqlite");
    }
    ~TSrodowisko() {
        Baza.reset();
        std::filesystem::remove_all(Folder);
    }
};

TSrodowisko& Srodowisko() {
    static TSrodowisko s;
    return s;
}

void Raport(benchmark::State& state, long malowania) {
    const double linie = static_cast<double>(state.iterations()) * Linii;
    state.counters["ms_na_linie"] =
        benchmark::Counter(linie / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["malowania_na_linie"] = static_cast<double>(malowania) / linie;
    state.SetItemsProcessed(state.iterations() * Linii);
}

void Okno_DodajKomunikat(benchmark::State& state) {
    Srodowisko();
    // Without the identity the window stays shown instead of going to the tray.
    TFrmMain okno(nullptr, {"BAZA=Test"});
    okno.PageControl->SetActivePage(okno.TabKomunikaty);
    okno.Show();
    Application->ProcessMessages();
    if (!okno.Memo->Widget() || !okno.Memo->Widget()->isVisible()) {
        state.SkipWithError("the memo is not shown");
        return;
    }
    TLicznikMalowania licznik(okno.Memo->Widget());
    long malowania = 0;
    for (auto _ : state) {
        licznik.Malowania = 0;
        for (int i = 0; i < Linii; ++i) okno.DodajKomunikat("Wysłano plik exp_wyk_" + IntToStr(i) + ".xml", 2, true);
        malowania += licznik.Malowania;
    }
    Raport(state, malowania);
    okno.Hide();
}

// Qt's editor the size of the window's memo, read-only and keeping as many
// blocks as the memo keeps lines, shown and painted once.
void PokazEdytor(QPlainTextEdit& edytor) {
    edytor.resize(540, 600);
    edytor.setReadOnly(true);
    edytor.setMaximumBlockCount(LimitBlokow);
    edytor.show();
    QApplication::processEvents();
}

void Qt_AppendPlainText(benchmark::State& state) {
    Srodowisko();
    const bool odMalowanie = state.range(0) != 0;
    QPlainTextEdit edytor;
    PokazEdytor(edytor);
    TLicznikMalowania licznik(&edytor);
    long malowania = 0;
    for (auto _ : state) {
        licznik.Malowania = 0;
        for (int i = 0; i < Linii; ++i) {
            edytor.appendPlainText(QStringLiteral(" 12:00:00   | Wysłano plik exp_wyk_%1.xml").arg(i));
            if (odMalowanie) edytor.viewport()->repaint();
        }
        QApplication::processEvents();
        malowania += licznik.Malowania;
    }
    Raport(state, malowania);
}

void OknoWobecQt(benchmark::State& state) {
    Srodowisko();
    constexpr int LiniiRundy = 2000;
    TFrmMain okno(nullptr, {"BAZA=Test"});
    okno.PageControl->SetActivePage(okno.TabKomunikaty);
    okno.Show();
    Application->ProcessMessages();
    QPlainTextEdit edytor;
    PokazEdytor(edytor);
    const std::string plikQt = Srodowisko().Folder + "/qt.log";
    const int log = open(plikQt.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const auto tekst = [](int i) { return "Wysłano plik exp_wyk_" + std::to_string(i) + ".xml"; };
    int runda = 0;
    const std::vector<TBenchContender> zawodnicy = {
        {"QPlainTextEdit, log file kept open", nullptr,
         [&] {
             for (int i = 0; i < LiniiRundy; ++i) {
                 const QString linia = QStringLiteral(" 12:00:00   | ") + QString::fromStdString(tekst(i));
                 edytor.appendPlainText(linia);
                 const std::string bajty = "2026-12-25 12:00:00 " + tekst(i) + "\n";
                 if (write(log, bajty.data(), bajty.size()) < 0) ++runda;
                 edytor.viewport()->repaint();
             }
         },
         nullptr},
        {"the window's DodajKomunikat", nullptr,
         [&] {
             for (int i = 0; i < LiniiRundy; ++i) okno.DodajKomunikat(Ansi(tekst(i)), 2, true);
         },
         nullptr},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> stosunki;
        RunBenchRounds("2,000 log lines in a shown window", zawodnicy, zawodnicy[0].Name, 5, LiniiRundy, false, "",
                       nullptr, &stosunki);
        // The memo holds its texts in the single-byte code page: the end of
        // the line is alike on both.
        const std::string ostatni = "exp_wyk_" + std::to_string(LiniiRundy - 1) + ".xml";
        const std::string memo = okno.Memo->Lines()->Get(okno.Memo->Lines()->Count() - 1).c_str();
        const std::string qt = edytor.document()->lastBlock().text().toStdString();
        if (runda || memo.size() < ostatni.size() ||
            memo.compare(memo.size() - ostatni.size(), ostatni.size(), ostatni) || qt.size() < ostatni.size() ||
            qt.compare(qt.size() - ostatni.size(), ostatni.size(), ostatni))
            state.SkipWithError("the window and the edit end on different lines");
        BenchLastLine() = BenchPeerLine(zawodnicy[0].Name, "a log line in a shown window", stosunki[1]);
    }
    close(log);
    okno.Hide();
}

}  // namespace

BENCHMARK(Okno_DodajKomunikat)->Unit(benchmark::kMillisecond)->Iterations(3);
// 1: repainted after every line, as the window does; 0: painted when Qt likes.
BENCHMARK(Qt_AppendPlainText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OknoWobecQt)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) { return BenchMain(argc, argv); }
