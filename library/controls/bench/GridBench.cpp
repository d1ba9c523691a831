// The data grid where users feel its speed, against a QTableView whose
// model reads the same dataset through the same fields, in a window of the
// same size (10 columns of 60 pixels, 50 rows), over 100,000 records of the
// in-memory dataset (argument 0) and of a SQLite query through unixODBC
// (argument 1); every case paints a few frames untimed first:
//   FullPaint   one repaint of the whole grid;
//   PageDown    a real Page Down key and the repaint, per frame;
//   Thumb       the top row moved by one thousandth of the range (as thumb
//               tracking does) and the repaint, per frame;
// and two bulk changes with the grid's repaint requests counted:
//   MultiSelectAll over 1,000,000 rows, Clear of a bound dataset.
// PageDownAgainstQtView runs the Page Down pair over the SQLite query as
// contenders in interleaved rounds after a warm-up, 20 frames a round each;
// the last line is the grid's ratio to the QTableView.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <memory>

#include "library/controls/TMHeader.h"
#include "library/controls/TMTextGrid.h"
#include "library/controls/tests/grids_query/QueryDataGridLink.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/bench/BenchRounds.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/SysUtils.h"
#include "platform/windows/Forms.h"

namespace {

// Times painting, paging and scrolling of the grid and of a Qt table view, and counts the grid's
// repaint requests during two bulk changes. Two shared record sources are built on first use and
// live to the end of the program, so repeated benchmark calls rebuild only the windows. A
// benchmark picks its source by argument, opens a grid window on it and, for the Qt side, sizes a
// view window from such a grid. The frame functions send a key or set a position and then repaint
// at once, so the painting falls inside the timed loop.
constexpr int Records = 100000;
constexpr int Columns = 10;
constexpr int ColumnWidth = 60;
constexpr int VisibleRows = 50;

// Qt reads the platform variable when its application object is constructed, so it is set before
// Initialize; the 1 overwrites a value already in the environment.
void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

// Fields are added only to a set that has none; a set with its own needs at least ten, as the loop
// below indexes them. Record 5 gets "r5c2" in F2 and 15 in F3. The largest number, 99,999 * 9 =
// 899,991, fits an int.
void Fill(TMDataSet& set, int records) {
    if (set.GetFields()->Count() == 0) {
        for (int c = 0; c < Columns; ++c) {
            TMField* f = set.GetFields()->Add();
            f->SetName("F" + IntToStr(c));
            if (c % 2) f->SetType(mftInteger);
        }
    }
    set.Open();
    for (int r = 0; r < records; ++r) {
        set.Append();
        for (int c = 0; c < Columns; ++c) {
            TMField* f = set.GetFields()->GetFields(c);
            if (c % 2) f->SetAsInteger(r * c);
            else f->SetAsString("r" + IntToStr(r) + "c" + IntToStr(c));
        }
    }
    set.First();
}

// The first caller pays for the filling, ahead of its timed loop. The benchmark library may call a
// function several times with growing iteration counts, and the later calls reuse this set, which
// is not deleted.
TMDataSet& SharedSet() {
    static TMDataSet* set = [] {
        auto* s = new TMDataSet(nullptr);
        Fill(*s, Records);
        return s;
    }();
    return *set;
}

// The same records in a SQLite table, read by a query: the columns F0 … F9,
// texts in the even ones and numbers in the odd ones.
TMCustomDataSet& SharedQuery() {
    // Kept to the end of the program, as the query reads through it.
    static TMCustomDBLink* link = nullptr;
    static TKMQuery* query = [] {
        // A table left by an earlier run would make the create statement fail, so it is dropped
        // first.
        OdbcTestEngines::DropTable("sqlite", "bench_grid");
        AnsiString columns, values;
        // For c = 2 and c = 3 this adds the expressions 'r' || i || 'c2' and i * 3, so the row
        // with i = 5 holds r5c2 and 15, the values Fill writes for record 5.
        for (int c = 0; c < Columns; ++c) {
            columns += AnsiString(c ? ", " : "") + "F" + IntToStr(c) + (c % 2 ? " integer" : " varchar(20)");
            values += AnsiString(c ? ", " : "") + (c % 2 ? "i * " + IntToStr(c) : "'r' || i || 'c" + IntToStr(c) + "'");
        }
        OdbcTestEngines::Exec("sqlite", "create table bench_grid (id integer primary key, " + columns + ")");
        // The recursion starts at 0 and goes on while i is below 99,999, which yields 0 to 99,999,
        // or 100,000 rows; i also becomes the id that the query sorts by.
        OdbcTestEngines::Exec("sqlite",
                              "insert into bench_grid with recursive n(i) as (select 0 union all select i + 1 "
                              "from n where i < " +
                                  IntToStr(Records - 1) + ") select i, " + values + " from n");
        link = NewSqliteGridLink().release();
        auto* q = new TKMQuery(nullptr);
        q->SetLink(link);
        q->GetSQL()->SetText("select * from bench_grid order by id");
        q->Open();
        q->GetCount();
        q->First();
        return q;
    }();
    return *query;
}

TMCustomDataSet& Source(const benchmark::State& state) {
    return state.range(0) == 0 ? static_cast<TMCustomDataSet&>(SharedSet()) : SharedQuery();
}

constexpr int WarmUpFrames = 20;

// Keeps no copy of the records, only a reference, so the dataset must outlive the model.
class TDataSetModel : public QAbstractTableModel {
public:
    explicit TDataSetModel(TMCustomDataSet& set) : FSet(set) {}
    int rowCount(const QModelIndex&) const override { return FSet.GetCount(); }
    int columnCount(const QModelIndex&) const override { return Columns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // The dataset has one current position, shared with a grid bound to it. Without putting it
        // back, painting the view would leave the dataset on the row of the last cell read.
        const int position = FSet.GetPosition();
        FSet.SetPosition(index.row());
        const AnsiString text = FSet.GetFields()->GetFields(index.column())->GetDisplayText();
        FSet.SetPosition(position);
        return QString::fromLatin1(text.c_str());
    }

private:
    TMCustomDataSet& FSet;
};

// The data grid under its header on a shown form.
struct TGridWindow {
    TForm Form{nullptr};
    TMHeader* Header;
    TMDataGrid* Grid;
    explicit TGridWindow(TMCustomDataSet& set) {
        Header = new TMHeader(&Form);
        Header->SetParent(&Form);
        for (int c = 0; c < Columns; ++c) {
            TMSection* s = Header->Sections()->Add();
            s->SetName("F" + IntToStr(c));
            s->SetSize(ColumnWidth);
        }
        Grid = new TMDataGrid(&Form);
        Grid->SetAlign(alClient);
        Grid->SetParent(&Form);
        Grid->SetHeader(Header);
        Form.SetClientWidth(Columns * ColumnWidth + 20);
        Form.SetClientHeight(VisibleRows * Grid->RowHeight() + Header->Height() + 20);
        Grid->SetDataSet(&set);
        Form.Show();
        Application->ProcessMessages();
    }
    // Runs before the members are destroyed, so the grid lets go of the dataset while both still
    // exist; a shared source is bound again by the next window.
    ~TGridWindow() { Grid->SetDataSet(nullptr); }
};

struct TViewWindow {
    // Declared before the view so that it is destroyed after it, as the view holds only a pointer
    // to its model.
    TDataSetModel Model;
    QTableView View;
    TViewWindow(TMCustomDataSet& set, const TGridWindow& like) : Model(set) {
        View.setModel(&Model);
        View.verticalHeader()->hide();
        View.verticalHeader()->setDefaultSectionSize(like.Grid->RowHeight());
        View.horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        // The view draws its column header inside its own frame, so the height of the separate
        // grid header is added to that of the grid.
        View.resize(like.Grid->Widget()->width(), like.Grid->Widget()->height() + like.Header->Height());
        View.show();
        QApplication::processEvents();
    }
};

// sendEvent delivers the key before it returns and takes no ownership, so the event can live on
// the stack.
void PageDownKey(QWidget* w) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(w, &key);
}

void Grid_FullPaint(benchmark::State& state) {
    TGridWindow window(Source(state));
    // repaint paints before it returns; update would only queue a request and leave the loop with
    // almost nothing to time.
    for (int i = 0; i < WarmUpFrames; ++i) window.Grid->Widget()->repaint();
    for (auto _ : state) window.Grid->Widget()->repaint();
}

void QtView_FullPaint(benchmark::State& state) {
    // This grid window only lends its sizes; the loop repaints the view alone.
    TGridWindow like(Source(state));
    TViewWindow window(Source(state), like);
    for (int i = 0; i < WarmUpFrames; ++i) window.View.viewport()->repaint();
    for (auto _ : state) window.View.viewport()->repaint();
}

void GridPageDownFrame(TGridWindow& window) {
    // From the last record, 99,999, Page Down could go no further, so the selection returns to the
    // top first and the frame still has a page to move.
    if (window.Grid->GetSelRow() >= Records - 1) window.Grid->SetSelRow(0);
    PageDownKey(window.Grid->Widget());
    window.Grid->Widget()->repaint();
}

void Grid_PageDown(benchmark::State& state) {
    TGridWindow window(Source(state));
    for (int i = 0; i < WarmUpFrames; ++i) GridPageDownFrame(window);
    // The warm-up has moved the selection down, so the timed run starts again from the top. At 50
    // rows a page, 1,000 frames would end near row 50,000, well before the wrap.
    window.Grid->SetSelRow(0);
    for (auto _ : state) GridPageDownFrame(window);
}

void ViewPageDownFrame(TViewWindow& window) {
    // With no current cell the row is -1 and the test fails, as it should. The key goes to the
    // view, which handles navigation, while the cells are painted on its viewport.
    if (window.View.currentIndex().row() >= Records - 1) window.View.setCurrentIndex(window.Model.index(0, 0));
    PageDownKey(&window.View);
    window.View.viewport()->repaint();
}

void QtView_PageDown(benchmark::State& state) {
    TGridWindow like(Source(state));
    TViewWindow window(Source(state), like);
    window.View.setCurrentIndex(window.Model.index(0, 0));
    for (int i = 0; i < WarmUpFrames; ++i) ViewPageDownFrame(window);
    window.View.setCurrentIndex(window.Model.index(0, 0));
    for (auto _ : state) ViewPageDownFrame(window);
}

void PageDownAgainstQtView(benchmark::State& state) {
    TMCustomDataSet& set = SharedQuery();
    TGridWindow grid(set);
    TGridWindow like(set);
    TViewWindow view(set, like);
    constexpr int Frames = 20;
    grid.Grid->SetSelRow(0);
    view.View.setCurrentIndex(view.Model.index(0, 0));
    // The order matters: entry 0 supplies the peer's name, and spreads[1] below is taken as the
    // grid's result. The callbacks refer to the windows above, which must outlive the rounds.
    const std::vector<TBenchContender> contenders = {
        {"QTableView", nullptr,
         [&] {
             for (int i = 0; i < Frames; ++i) ViewPageDownFrame(view);
         },
         nullptr},
        {"TMDataGrid", nullptr,
         [&] {
             for (int i = 0; i < Frames; ++i) GridPageDownFrame(grid);
         },
         nullptr},
    };
    for (auto _ : state) {
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("20 Page Down frames over 100,000 rows of a SQLite query", contenders, contenders[0].Name, 7,
                       Frames, false, "", nullptr, &spreads);
        BenchLastLine() = BenchPeerLine(contenders[0].Name, "Page Down over a SQLite query", spreads[1]);
    }
}

void Grid_Thumb(benchmark::State& state) {
    TGridWindow window(Source(state));
    const int maxTop = window.Grid->MaxTopRow();
    int step = 0;
    auto frame = [&] {
        // Multiplying before dividing keeps the fraction. With a maxTop of 99,950, step 0 gives
        // row 99 and step 999 gives 99,950, after which the sweep starts over; the product, at
        // most 99,950,000, fits an int.
        window.Grid->SetTopRow(maxTop * (step++ % 1000 + 1) / 1000);
        window.Grid->Widget()->repaint();
    };
    for (int i = 0; i < WarmUpFrames; ++i) frame();
    // Puts the timed frames back at the first position, so that 1,000 iterations cross the range
    // exactly once.
    step = 0;
    for (auto _ : state) frame();
}

void QtView_Thumb(benchmark::State& state) {
    TGridWindow like(Source(state));
    TViewWindow window(Source(state), like);
    QScrollBar* bar = window.View.verticalScrollBar();
    int step = 0;
    auto frame = [&] {
        // The same thousandths as in Grid_Thumb, taken over the scroll bar's own range.
        bar->setValue(bar->maximum() * (step++ % 1000 + 1) / 1000);
        window.View.viewport()->repaint();
    };
    for (int i = 0; i < WarmUpFrames; ++i) frame();
    step = 0;
    for (auto _ : state) frame();
}

void Grid_MultiSelectAll(benchmark::State& state) {
    TForm form(nullptr);
    form.SetBounds(0, 0, Columns * ColumnWidth, 600);
    auto* grid = new TMCustomGrid(&form);
    grid->SetAlign(alClient);
    grid->SetParent(&form);
    grid->SetStyle(mgsMultiRowSelect);
    grid->SetRows(1000000);
    form.Show();
    Application->ProcessMessages();
    int repaints = 0;
    for (auto _ : state) {
        const int before = grid->RepaintRequests();
        grid->MultiSelectAll(true);
        repaints = grid->RepaintRequests() - before;
        state.PauseTiming();
        // Deselecting is untimed and comes after the count is taken, so each timed call starts
        // with nothing selected. The reported counter is that of the last iteration.
        grid->MultiSelectAll(false);
        state.ResumeTiming();
    }
    state.counters["repaints"] = repaints;
}

void Grid_ClearBoundDataSet(benchmark::State& state) {
    int repaints = 0;
    for (auto _ : state) {
        // Clear empties the set, so each iteration fills a new one, untimed. The window is
        // declared after the set and therefore destroyed first, which unbinds the grid while the
        // set still exists.
        state.PauseTiming();
        TMDataSet set(nullptr);
        Fill(set, Records);
        TGridWindow window(set);
        // Read once the window is up, so that the requests made while building it are not counted.
        const int before = window.Grid->RepaintRequests();
        state.ResumeTiming();
        set.Clear();
        repaints = window.Grid->RepaintRequests() - before;
    }
    state.counters["repaints"] = repaints;
}

}  // namespace

BENCHMARK(Grid_FullPaint)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(QtView_FullPaint)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
// The fixed count gives the grid and the view the same number of pages to move through.
BENCHMARK(Grid_PageDown)->Unit(benchmark::kMillisecond)->Iterations(1000)->Arg(0)->Arg(1);
BENCHMARK(QtView_PageDown)->Unit(benchmark::kMillisecond)->Iterations(1000)->Arg(0)->Arg(1);
// A single iteration already holds all the rounds.
BENCHMARK(PageDownAgainstQtView)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(Grid_Thumb)->Unit(benchmark::kMillisecond)->Iterations(1000)->Arg(0)->Arg(1);
BENCHMARK(QtView_Thumb)->Unit(benchmark::kMillisecond)->Iterations(1000)->Arg(0)->Arg(1);
BENCHMARK(Grid_MultiSelectAll)->Unit(benchmark::kMillisecond);
// The count is fixed because every iteration fills 100,000 records outside the measured time.
BENCHMARK(Grid_ClearBoundDataSet)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    StartOffscreen();
    return BenchMain(argc, argv);
}
