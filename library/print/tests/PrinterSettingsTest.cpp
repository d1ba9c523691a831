// The printer component's settings, their registry values, the page geometry
// from the print server's queues, page ranges and the choice of route.
#include <gtest/gtest.h>

#include <limits>

#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDialogs.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/Exception.h"
#include "platform/PdfDocument.h"
#include "platform/Printer.h"
#include "platform/TCanvas.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

// TTestFolder moves the registry store into its temporary folder, so tests that write below this
// key declare one first.
constexpr const char* ConfigKey = "Software\\Varnholt\\Rivelto\\RunTime\\Config";

// Message boxes answered and recorded instead of shown.
class TRecordedMessages {
public:
    // One entry goes into each list per message, so the same index in Texts, Captions and Flags
    // describes the same box. The handler captures `this`, so the object must outlive every call
    // that may show a message.
    TRecordedMessages() {
        TxTools::OnMsgBox = [this](int& result, const AnsiString& text, const AnsiString& caption, int flags) {
            Texts.push_back(text);
            Captions.push_back(caption);
            Flags.push_back(flags);
            result = 1;
        };
    }
    ~TRecordedMessages() { TxTools::OnMsgBox = nullptr; }
    std::vector<AnsiString> Texts, Captions;
    std::vector<int> Flags;
};

// The print server of these tests with exactly the named A4 queues.
TCupsTestServer& ServerWithQueues(const std::vector<std::string>& names) {
    // The server is shared by the tests, so queues left by an earlier one are removed first, and
    // the capture is cleared last so that a test sees only its own output.
    TCupsTestServer& server = TCupsTestServer::Shared();
    server.RemoveAllQueues();
    for (const auto& name : names) server.AddQueue(name);
    server.ClearCapture();
    return server;
}

}  // namespace

TEST(PrinterSettings, DefaultsAndClamps) {
    TMPrinter p(nullptr);
    EXPECT_EQ(p.PrintOptions, mpoGraphic);
    EXPECT_EQ(p.CharSet, pchsGeneralAscii);
    EXPECT_EQ(p.FormFeed, mffEveryPage);
    EXPECT_EQ(p.ExportPageBreak, "****************");
    EXPECT_EQ(p.TextFont()->Name(), "Courier New");
    EXPECT_EQ(p.TextFont()->Size(), 12);
    EXPECT_EQ(p.TextFont()->Charset(), 238);
    EXPECT_EQ(p.TextHeight(), 59);

    // Each row sends a value outside the range and names the bound expected back: Copies stays
    // within 1 … 100, for example, so 0 becomes 1 and 250 becomes 100. The setters correct the
    // value silently instead of raising an error.
    const struct {
        const char* Name;
        std::function<void(int)> Set;
        std::function<int()> Get;
        int Value, Expected;
    } cases[] = {
        {"Copies 0", [&](int v) { p.SetCopies(v); }, [&] { return p.Copies(); }, 0, 1},
        {"Copies 250", [&](int v) { p.SetCopies(v); }, [&] { return p.Copies(); }, 250, 100},
        {"TextHeight -5", [&](int v) { p.SetTextHeight(v); }, [&] { return p.TextHeight(); }, -5, 1},
        {"TextHeight 1001", [&](int v) { p.SetTextHeight(v); }, [&] { return p.TextHeight(); }, 1001, 1000},
        {"Factor 120", [&](int v) { p.SetFactor(v); }, [&] { return p.Factor(); }, 120, 99},
        {"Factor -1", [&](int v) { p.SetFactor(v); }, [&] { return p.Factor(); }, -1, 0},
        {"ScrollDiv 11", [&](int v) { p.SetScrollDiv(v); }, [&] { return p.ScrollDiv(); }, 11, 10},
        {"TextNormalWidth 0", [&](int v) { p.SetTextNormalWidth(v); }, [&] { return p.TextNormalWidth(); }, 0, 1},
        {"TextCondensedWidth 5000", [&](int v) { p.SetTextCondensedWidth(v); }, [&] { return p.TextCondensedWidth(); },
         5000, 1000},
        {"MinPageCountToQuery 0", [&](int v) { p.SetMinPageCountToQuery(v); }, [&] { return p.MinPageCountToQuery(); },
         0, 1},
        {"MinPageCountToQuery 10^7", [&](int v) { p.SetMinPageCountToQuery(v); },
         [&] { return p.MinPageCountToQuery(); }, 10000000, 999999},
    };
    // One printer serves all the rows, so a setting keeps the value of the row before: Copies is 1
    // when the 250 arrives.
    for (const auto& c : cases) {
        c.Set(c.Value);
        EXPECT_EQ(c.Get(), c.Expected) << c.Name;
    }
}

TEST(PrinterSettings, OppositeDeadMarginsNeverSumBeyond99) {
    TMPrinter p(nullptr);
    // The margins are indexed 0 left, 1 top, 2 right, 3 bottom; 0 and 2 form one pair, 1 and 3 the
    // other.
    p.SetDeadMargins(2, 50);
    // The margin set last wins and its opposite gives way: with left at 70, right drops from 50 to
    // 99 - 70 = 29.
    p.SetDeadMargins(0, 70);
    EXPECT_EQ(p.DeadMarginLeft(), 70);
    EXPECT_EQ(p.DeadMarginRight(), 29);
    // The value is first cut from 150 to 99, which leaves nothing for the top margin.
    p.SetDeadMargins(3, 150);
    EXPECT_EQ(p.DeadMarginBottom(), 99);
    EXPECT_EQ(p.DeadMarginTop(), 0);
    p.SetDeadMargins(4, 10);  // no such margin
    p.SetDeadMargins(-1, 10);
    // An index outside 0 … 3 reads as 0; setting one changes nothing, as the unchanged sum of 70 +
    // 29 shows.
    EXPECT_EQ(p.GetDeadMargins(-1), 0);
    EXPECT_EQ(p.GetDeadMargins(4), 0);
    EXPECT_EQ(p.GetDeadMargins(0) + p.GetDeadMargins(2), 99);
    // The extremes of an int, as a print definition may give them, clamp
    // like any other value out of range.
    p.SetDeadMargins(1, std::numeric_limits<int>::max());
    EXPECT_EQ(p.DeadMarginTop(), 99);
    EXPECT_EQ(p.DeadMarginBottom(), 0);
    // The smallest int becomes 0. The right margin stays at 29: the opposite margin is lowered
    // when the pair would exceed 99, but not raised again when room becomes free.
    p.SetDeadMargins(0, std::numeric_limits<int>::min());
    EXPECT_EQ(p.DeadMarginLeft(), 0);
    EXPECT_EQ(p.DeadMarginRight(), 29);
}

TEST(PrinterSettings, RegistryRoundTripAndPartialValues) {
    TTestFolder folder;
    ServerWithQueues({"Biuro", "Magazyn"});
    // Index 1 is "Magazyn"; WriteConfig is expected to store the name of the current queue, not
    // its index.
    Printer()->SetPrinterIndex(1);
    {
        TMPrinter p(nullptr);
        p.SetDeadMargins(0, 5);
        p.SetDeadMargins(1, 6);
        p.SetDeadMargins(2, 7);
        p.SetDeadMargins(3, 8);
        p.SetScrollDiv(9);
        p.WriteConfig();
    }
    TRegistry reg;
    // The key is opened in capitals although ConfigKey is written in mixed case, so key names are
    // matched without regard to case.
    ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\VARNHOLT\\RIVELTO\\RUNTIME\\CONFIG"));
    EXPECT_EQ(reg.ReadString("Driver"), "Magazyn");
    EXPECT_EQ(reg.ReadInteger("DeadMarginBottom"), 8);

    // Selects the other queue, so that "Magazyn" can only come back through ReadConfig.
    Printer()->SetPrinterIndex(0);
    TMPrinter read(nullptr);
    read.ReadConfig();
    EXPECT_EQ(Printer()->PrinterName(), "Magazyn");
    EXPECT_EQ(read.DeadMarginLeft(), 5);
    EXPECT_EQ(read.DeadMarginBottom(), 8);
    EXPECT_EQ(read.ScrollDiv(), 9);

    // One margin stored as a text: all four stay as they are.
    reg.CloseKey();
    // The key was open for reading only; it is opened again for writing, and the false demands
    // that it already exists.
    ASSERT_TRUE(reg.OpenKey(ConfigKey, false));
    // The other three margins remain integers, so this one value of the wrong type decides the
    // result.
    reg.WriteString("DeadMarginTop", "30");
    TMPrinter partial(nullptr);
    partial.ReadConfig();
    // The new printer keeps its defaults of 1, not the stored 5, 7 and 8: the margins are taken
    // all together or not at all. ScrollDiv is read independently of them and still arrives as 9.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(partial.GetDeadMargins(i), 1) << i;
    EXPECT_EQ(partial.ScrollDiv(), 9);

    // An event takes the registry's place.
    int calls = 0;
    TMPrinter byEvent(nullptr);
    byEvent.OnReadConfig = [&](TObject* sender) {
        EXPECT_EQ(sender, &byEvent);
        ++calls;
    };
    byEvent.ReadConfig();
    EXPECT_EQ(calls, 1);
    // The registry still holds 9, so the default of 4 shows that it was not read once the event is
    // set.
    EXPECT_EQ(byEvent.ScrollDiv(), 4);
}

TEST(PrinterSettings, DriverNameChoosesAQueueIgnoringCaseAndBlanks) {
    TTestFolder folder;
    ServerWithQueues({"Biuro", "Magazyn"});
    // In the matching rows StartIndex points to the other queue, so the name has to move the
    // selection. In the last two rows the expected queue is the one already selected.
    const struct {
        const char* Stored;
        int StartIndex;
        const char* Expected;
    } cases[] = {
        {"  mAGAZYN ", 0, "Magazyn"},
        {"biuro", 1, "Biuro"},
        {"Drukarnia", 1, "Magazyn"},  // no match: the current queue stays
        {"", 0, "Biuro"},
    };
    for (const auto& c : cases) {
        TRegistry reg;
        // The true creates the key when it is missing, as it is in the first round.
        ASSERT_TRUE(reg.OpenKey(ConfigKey, true));
        reg.WriteString("Driver", c.Stored);
        Printer()->SetPrinterIndex(c.StartIndex);
        TMPrinter p(nullptr);
        p.ReadConfig();
        EXPECT_EQ(Printer()->PrinterName(), c.Expected) << c.Stored;
    }
    // Without the key nothing is read and nothing is created.
    TRegistry reg;
    // Deleting this key takes the configuration key below it along. ReadConfig must then not
    // create it again, which the last check confirms.
    reg.DeleteKey("Software\\Varnholt");
    TMPrinter p(nullptr);
    p.ReadConfig();
    EXPECT_FALSE(reg.KeyExists(ConfigKey));
}

TEST(PrinterSettings, GraphicSizeFollowsTheQueuesMedia) {
    TTestFolder folder;
    TCupsTestServer& server = ServerWithQueues({});
    server.AddQueue("A4", "iso_a4_210x297mm");
    server.AddQueue("Letter", "na_letter_8.5x11in");
    struct {
        const char* Queue;
        int WidthHundredthsMm, LengthHundredthsMm;
    } cases[] = {{"A4", 21000, 29700}, {"Letter", 21590, 27940}};
    // The queue is looked up by name, so the test does not depend on the order in which the server
    // lists its queues.
    for (const auto& c : cases) {
        const auto& names = Printer()->Printers();
        const int index = static_cast<int>(std::find(names.begin(), names.end(), c.Queue) - names.begin());
        Printer()->SetPrinterIndex(index);
        // A queue that was not found would give an index one past the end; stopping here keeps the
        // size checks from measuring another queue.
        ASSERT_EQ(Printer()->PrinterName(), c.Queue);
        // A queue that reports no resolution is taken at 600 dpi; its page
        // in pixels is the media's size at that resolution.
        ASSERT_EQ(Printer()->PixelsPerInchX(), 600);
        // Hundredths of a millimetre, 2540 to the inch, at 600 dpi: A4 gives 21000 * 600 / 2540 =
        // 4960 and 29700 * 600 / 2540 = 7015 pixels, fractions dropped.
        const int widthPx = c.WidthHundredthsMm * 600 / 2540, heightPx = c.LengthHundredthsMm * 600 / 2540;
        EXPECT_EQ(Printer()->PageWidth(), widthPx);
        EXPECT_EQ(Printer()->PageHeight(), heightPx);
        TMPrinter p(nullptr);
        p.SetDeadMargins(0, 3);
        p.SetDeadMargins(2, 2);
        p.ClearGraphicDoc();
        // Back to tenths of a millimetre, rounding down again: 4960 pixels become 2099 and 7015
        // become 2969. The checks must repeat both roundings to meet the exact numbers.
        const int width = widthPx * 254 / 600, height = heightPx * 254 / 600;
        // The margins are percentages. Left 3 and right 2 take 5 percent off the width: 2099 - 104
        // = 1995. Top and bottom keep their default of 1 each, so the height is 2969 - 59 = 2910.
        EXPECT_EQ(p.GraphicDoc->PageWidth(), width - width * 5 / 100) << c.Queue;
        EXPECT_EQ(p.GraphicDoc->PageHeight(), height - height * 2 / 100) << c.Queue;
        EXPECT_FALSE(p.GraphicDocNeedsRebuild());
        // The page size was worked out with the old margins, so changing one makes the graphic
        // document out of date.
        p.SetDeadMargins(1, 10);
        EXPECT_TRUE(p.GraphicDocNeedsRebuild());
    }
}

TEST(PrinterSettings, AServerWithoutQueues) {
    TTestFolder folder;
    TCupsTestServer& server = ServerWithQueues({});
    UseServerWithoutQueues();
    TRecordedMessages messages;
    TMPrinter p(nullptr);
    p.PrintOutput = mpoPort;
    p.PrintOptions = mpoText;
    // The file must not come into being: even output to a port is refused when the system has no
    // queue.
    p.PortName = folder / "never-opened";
    int builds = 0;
    p.OnBuildDoc = [&](TObject*, TMPrintDocument*) { ++builds; };
    p.SmartPrint(nullptr);
    p.PrintWithoutPreview();
    // Both calls stopped before building anything, and each showed one message, hence the two
    // texts.
    EXPECT_EQ(builds, 0);
    ASSERT_EQ(messages.Texts.size(), 2u);
    EXPECT_EQ(messages.Texts[0], Ansi("Operacja nie może zostać wykonana, brak drukarek w systemie!"));
    EXPECT_EQ(messages.Captions[0], "Uwaga");
    EXPECT_EQ(messages.Flags[0], 16);
    // Called with false it only reports the absence; the number of messages stays at two.
    EXPECT_FALSE(p.IsAvaiablePrinter(false));
    EXPECT_EQ(messages.Texts.size(), 2u);

    p.ClearGraphicDoc();
    // Without a queue to measure, the page falls back to a fixed size in tenths of a millimetre.
    EXPECT_EQ(p.GraphicDoc->PageWidth(), 2000);
    EXPECT_EQ(p.GraphicDoc->PageHeight(), 2870);
    EXPECT_NO_THROW(p.PrintGraphicToDriver(0, -1));  // an empty range does nothing ...
    auto band = GraphicTextBand("Strona");
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, band.get(), 1); };
    p.RebuildGraphicDoc();
    ExpectPrintError([&] { p.PrintGraphicToDriver(0, -1); }, 952, "");  // ... a page cannot go out

    // PDF output needs no queue: the built-in PDF printer gives A4 portrait.
    EXPECT_TRUE(TPrinter::PrintersInstalled());
    // The selection is still empty, although PrintersInstalled now answers true.
    EXPECT_EQ(Printer()->PrinterIndex(), -1);
    const std::string pdf = folder / "bez-drukarki.pdf";
    p.PrintOutput = mpoDriver;
    p.PrintOptions = mpoGraphic;
    p.SetOnPDFPrint([&](TObject*, const AnsiString& file, int from, int to, bool textMode) {
        EXPECT_FALSE(textMode);
        TPrinter* printer = Printer();
        // The output file is named before BeginDoc, so that the print job goes into this file and
        // not to a queue.
        printer->SetOutputFile(file);
        printer->BeginDoc();
        for (int i = from; i <= to; ++i) {
            if (i > from) printer->NewPage();
            p.GraphicDoc->GetPages(i)->Paint(printer->Canvas(), 0, 0, printer->PixelsPerInchX(),
                                             printer->PixelsPerInchY(), pctxDriver, nullptr);
        }
        printer->EndDoc();
    });
    p.ExportToPDFWithoutPreview(pdf);
    EXPECT_EQ(RunProgram({"qpdf", "--check", pdf}).ExitCode, 0);
    const std::string info = RunProgram({"pdfinfo", pdf}).Output;
    // The height of A4, 297 mm, is 297 / 25.4 * 72 = 841.89 points.
    EXPECT_NE(info.find("x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(RunProgram({"pdftotext", pdf, "-"}).Output.find("Strona"), std::string::npos);
    // Switches back to the shared server, so that later tests find their queues again.
    server.Use();
}

TEST(PrinterSettings, PageRangeQuestions) {
    TMPrinter p(nullptr);
    auto band = GraphicTextBand("x", 1500, 2870);
    int pages = 1;
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, band.get(), pages); };
    p.RebuildGraphicDoc();
    int asked = 0;
    // Answers outside the document on purpose. The caller has to bring -3 … 99 back to the one
    // existing page, 0 … 0, while the number of copies passes through unchanged.
    p.OnPageRange = [&](TObject*, bool& ok, int& from, int& to, int count, bool exportMode, int& copies) {
        ++asked;
        EXPECT_EQ(count, pages);
        EXPECT_TRUE(exportMode);
        EXPECT_TRUE(ok);
        from = -3;
        to = 99;
        copies = 4;
    };
    int from = 0, to = 0, copies = 1;
    EXPECT_TRUE(p.PageRangeQueryUser(from, to, false, true, copies));
    EXPECT_EQ(asked, 1);  // asked for every non-empty document by default
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(copies, 4);
    p.SetMinPageCountToQuery(2);
    // Skipping the question counts as consent: the call still returns true.
    EXPECT_TRUE(p.PageRangeQueryUser(from, to, false, true, copies));
    EXPECT_EQ(asked, 1);  // one page below the minimum: nobody asked

    // Without a handler the windowless dialog answers cancelled.
    p.OnPageRange = nullptr;
    p.SetMinPageCountToQuery(1);
    EXPECT_FALSE(p.PageRangeQueryUser(from, to, false, false, copies));
    // An empty document validates to nothing.
    EXPECT_FALSE(p.PageRangeQueryUser(from, to, true, false, copies));
    // A range whose end lies before its start holds no page and is rejected.
    from = 0;
    to = -1;
    EXPECT_FALSE(p.ValidatePageRange(from, to, true));
}

TEST(PrinterSettings, SmartPrintRoutes) {
    TTestFolder folder;
    ServerWithQueues({"Biuro"});
    TMPrinter p(nullptr);
    // An empty document: no question, the silent abort.
    p.PrintOptions = mpoGraphic;
    // Raised before any output; EAbort is the exception that ends an operation without an error
    // message.
    EXPECT_THROW(p.SmartPrint(nullptr), EAbort);

    // Port output of a graphic-only printout is refused.
    p.PrintOutput = mpoPort;
    // A port takes only the text document, which a graphic-only printout does not have.
    ExpectPrintError([&] { p.SmartPrint(nullptr); }, 971, "");

    // Port output of a printout with both documents prints the text one (into
    // a file standing in for the device).
    p.PrintOptions = mpoBoth;
    const std::string device = folder / "lpt";
    std::ofstream(device).close();
    p.PortName = device;
    auto textBand = TextLineBand(5, "tekst");
    auto graphicBand = GraphicTextBand("grafika");
    std::vector<bool> built;
    // Records which document each build is for, so the check below can show that the graphic one
    // was never built.
    p.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) {
        built.push_back(doc->TextMode());
        AddRecords(doc, doc->TextMode() ? textBand.get() : graphicBand.get(), 1);
    };
    struct THooks : TMPrintPreviewHooks {
        std::string Calls;
        void BeginPrinting() override { Calls += "B"; }
        void EndPrinting() override { Calls += "E"; }
    } hooks;
    // Leaves the range as offered and changes only the copies, which SmartPrint then stores in the
    // printer's Copies.
    p.OnPageRange = [](TObject*, bool&, int&, int&, int, bool, int& copies) { copies = 2; };
    p.SmartPrint(&hooks);
    EXPECT_EQ(built, std::vector<bool>{true});
    EXPECT_EQ(hooks.Calls, "BEBE");  // around the build and around the output
    EXPECT_EQ(p.Copies(), 2);
    const std::string sent = FileBytes(device);
    EXPECT_EQ(Occurrences(sent, "tekst"), 2u);  // two copies
}

TEST(PrinterSettings, ModalCallsAnswerWindowlessOrThroughTheirEvents) {
    TMPrinter p(nullptr);
    EXPECT_FALSE(p.ModalConfig());  // the settings dialog, cancelled
    p.ModalPreview();               // shows nothing, returns at once
    // The flag arrives as true, so a handler that leaves it alone reports a changed configuration.
    p.OnConfig = [](TObject*, bool&) {};
    EXPECT_TRUE(p.ModalConfig());
    p.OnConfig = [](TObject*, bool& changed) { changed = false; };
    EXPECT_FALSE(p.ModalConfig());
    int previews = 0;
    p.OnPreview = [&](TObject*) { ++previews; };
    p.ModalPreview();
    EXPECT_EQ(previews, 1);

    int from = 0, to = 0, copies = 1;
    EXPECT_FALSE(ExecutePageRangeDialog(&p, from, to, 3, false, copies));
    // No choice is -1, since 0 would mean the first type in the list.
    EXPECT_EQ(ExecuteExportTypeDialog(&p, {"EMF", "PDF"}), -1);
    TMSaveDialogRequest request;
    // Holds only while no SaveFile handler is installed, so it relies on earlier tests having
    // removed theirs.
    EXPECT_FALSE(ExecuteSaveDialog(request));
    EXPECT_FALSE(ExecuteConfigDialog(&p));
}
