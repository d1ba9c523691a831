// Print jobs against the tests' own print server and over pseudo-terminals:
// copies as separate jobs with their titles, the PDF that arrives, text pages
// through the driver, the break flag, titles that name files, refusals, the
// port's byte stream, its time-out and indirect printing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "library/foundation/EMWin32LastError.h"
#include "library/foundation/TMSerialPort.h"
#include "library/print/TMPrinterPort_p.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Printer.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

// The pauses a job asks for, recorded instead of waited out.
std::vector<unsigned>* RecordedPauses = nullptr;

class TRecordedSleeps {
public:
    TRecordedSleeps() {
        RecordedPauses = &Pauses;
        TClockSource source;
        source.Sleep = [](uint32_t ms) {
            if (RecordedPauses) RecordedPauses->push_back(ms);
        };
        FSaved = SetClockSource(source);
    }
    ~TRecordedSleeps() {
        SetClockSource(FSaved);
        RecordedPauses = nullptr;
    }
    TRecordedSleeps(const TRecordedSleeps&) = delete;
    TRecordedSleeps& operator=(const TRecordedSleeps&) = delete;
    std::vector<unsigned> Pauses;

private:
    TClockSource FSaved;
};

// A printer on the test server's queue "Biuro" with a graphic document of
// `pages` pages, page i showing "Strona i+1".
class GraphicJob {
public:
    explicit GraphicJob(int pages) : Printer(nullptr) {
        Server.RemoveAllQueues();
        Server.AddQueue("Biuro");
        Server.ClearCapture();
        std::vector<AnsiString> texts;
        for (int i = 0; i < pages; ++i) texts.push_back("Strona " + std::to_string(i + 1));
        ShowTextsPerRecord(Band.get(), texts);
        Printer.OnBuildDoc = [this, pages](TObject*, TMPrintDocument* doc) { AddRecords(doc, Band.get(), pages); };
        Printer.RebuildGraphicDoc();
    }

    TTestFolder Folder;
    TCupsTestServer& Server = TCupsTestServer::Shared();
    std::unique_ptr<TMPrintBand> Band = GraphicTextBand("", 1500, 2700);
    TMPrinter Printer;
    TRecordedSleeps Sleeps;
};

std::string PdfText(const std::string& path) { return RunProgram({"pdftotext", path, "-"}).Output; }

// A pseudo-terminal pair: the job writes to the slave's path, the test reads
// the master.
class PseudoTerminal {
public:
    PseudoTerminal() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(Master);
        unlockpt(Master);
        SlavePath = ptsname(Master);
        // The line stays open on our side too, so that the slave's settings
        // survive between the job's open and close.
        Keeper = open(SlavePath.c_str(), O_RDWR | O_NOCTTY);
        termios raw{};
        tcgetattr(Keeper, &raw);
        cfmakeraw(&raw);
        tcsetattr(Keeper, TCSANOW, &raw);
    }
    ~PseudoTerminal() {
        close(Keeper);
        close(Master);
    }
    std::string ReadAvailable() {
        std::string out;
        fcntl(Master, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(Master, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    int Master = -1;
    int Keeper = -1;
    std::string SlavePath;
};

}  // namespace

TEST(PrintJobs, CopiesAreSeparateJobsWithNumberedTitles) {
    GraphicJob job(2);
    job.Printer.JobTitle = Ansi("Faktura Żółta");
    job.Printer.SetCopies(3);
    job.Printer.PrintGraphicToDriver(0, -1);
    const auto jobs = job.Server.WaitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(jobs[c].Title, "Faktura Zolta_" + std::to_string(c + 1) + "_of_3");
        EXPECT_EQ(jobs[c].Copies, "1");
        EXPECT_EQ(jobs[c].Data.compare(0, 5, "%PDF-"), 0);
        EXPECT_EQ(RunProgram({"qpdf", "--check", jobs[c].DataPath}).ExitCode, 0);
        const std::string text = PdfText(jobs[c].DataPath);
        EXPECT_NE(text.find("Strona 1"), std::string::npos);
        EXPECT_NE(text.find("Strona 2"), std::string::npos);
    }
    // The pause before each further copy.
    EXPECT_EQ(job.Sleeps.Pauses, (std::vector<unsigned>{200, 200}));
    EXPECT_EQ(job.Printer.GraphicDoc->CopyIndex, -1);
    // Keep one for a look: BRASSEL_KEEP_DRAWINGS leaves it in the build.
    if (std::getenv("BRASSEL_KEEP_DRAWINGS"))
        RunProgram({"cp", jobs[0].DataPath, std::string(TEST_BINARY_DIR) + "/captured-job.pdf"});
}

TEST(PrintJobs, BreakOnTheSecondPageEndsTheJob) {
    GraphicJob job(3);
    job.Printer.SetCopies(2);
    std::vector<std::pair<int, int>> seen;
    job.Printer.OnProgress = [&](TObject*, bool& userBreak, int page, int copy, bool exportMode) {
        EXPECT_FALSE(exportMode);
        seen.emplace_back(page, copy);
        userBreak = page == 1;
    };
    job.Printer.PrintGraphicToDriver(0, -1);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    const auto jobs = job.Server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(RunProgram({"pdfinfo", jobs[0].DataPath}).Output.find("Pages:           1") != std::string::npos, true);
}

TEST(PrintJobs, TextPagesThroughTheDriver) {
    GraphicJob job(1);
    auto band = TextLineBand(20, "Wydruk tekstowy");
    job.Printer.PrintOptions = mpoText;
    job.Printer.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, band.get(), 1); };
    job.Printer.RebuildTextDoc();
    job.Printer.JobTitle = "Paragon";
    job.Printer.PrintTextToDriver(0, -1);
    const auto jobs = job.Server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Title, "Paragon");
    EXPECT_EQ(RunProgram({"qpdf", "--check", jobs[0].DataPath}).ExitCode, 0);
    EXPECT_NE(PdfText(jobs[0].DataPath).find("Wydruk tekstowy"), std::string::npos);
}

TEST(PrintJobs, OnlyAnAbsoluteFilePathAsTitleRedirectsToAFile) {
    GraphicJob job(1);
    // A document number with a slash prints to the queue, even where a
    // folder of its first part exists in the current folder.
    const std::string previous = std::filesystem::current_path();
    std::filesystem::create_directory(job.Folder / "FV 1");
    std::filesystem::current_path(job.Folder.Path());
    job.Printer.JobTitle = "FV 1/2024";
    job.Printer.PrintGraphicToDriver(0, -1);
    std::filesystem::current_path(previous);
    auto jobs = job.Server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Title, "FV 1/2024");
    EXPECT_FALSE(std::filesystem::exists(job.Folder / "FV 1/2024"));

    // An absolute path to a file in an existing folder is written there.
    job.Server.ClearCapture();
    const std::string file = job.Folder / "wydruk.pdf";
    job.Printer.JobTitle = file;
    job.Printer.PrintGraphicToDriver(0, -1);
    EXPECT_EQ(RunProgram({"qpdf", "--check", file}).ExitCode, 0);
    EXPECT_NE(PdfText(file).find("Strona 1"), std::string::npos);

    // A link in the file's place is not followed: the job goes to the queue.
    const std::string target = job.Folder / "elsewhere";
    const std::string link = job.Folder / "link.pdf";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    job.Printer.JobTitle = link;
    job.Printer.PrintGraphicToDriver(0, -1);
    EXPECT_FALSE(std::filesystem::exists(target));
    // A missing folder: the title stays a title.
    job.Printer.JobTitle = job.Folder / "missing/x.pdf";
    job.Printer.PrintGraphicToDriver(0, -1);
    jobs = job.Server.WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].Title, link);
}

TEST(PrintJobs, AQueueThatRefusesRaises) {
    GraphicJob job(1);
    job.Server.RejectJobs("Biuro");
    try {
        job.Printer.PrintGraphicToDriver(0, -1);
        ADD_FAILURE() << "a refused job was reported as printed";
    } catch (const EPrinter& e) {
        const std::string text = AnsiToUtf8(e.GetAnsiMessage());
        EXPECT_NE(text.find("Serwer wydruku nie przyjął wydruku dla drukarki Biuro"), std::string::npos) << text;
        EXPECT_NE(text.find("not accepting jobs"), std::string::npos) << "the server's reason: " << text;
    }
    EXPECT_EQ(job.Printer.GraphicDoc->CopyIndex, -1);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(job.Server.WaitForJobs(0).empty());
}

// ---- The port ---------------------------------------------------------------------------

namespace {

// Three text pages, the last with fewer lines than the page, and a footer.
class TextPortJob {
public:
    TextPortJob() : Printer(nullptr) {
        Printer.PrintOptions = mpoText;
        Printer.PrintOutput = mpoPort;
        Printer.SetTextHeight(3);
        Printer.CharSet = pchsLatin;
        ShowTextsPerRecord(Body.get(), {"jeden", "dwa", "trzy", Ansi("żółw"), Ansi("pięć")});
        Printer.OnBuildDoc = [this](TObject*, TMPrintDocument* doc) {
            doc->AddRecordsInOneColumn(5, Body.get(), maLeftTop, nullptr, maLeftTop, Footer.get(), maLeftTop, 0, "",
                                       nullptr, nullptr, false, 0);
        };
        Printer.RebuildTextDoc();
    }
    ~TextPortJob() { TMSerialPort::SetPortPath("LPT1", ""); }
    std::string Golden() {
        const std::string file = Folder / "golden.prn";
        Printer.PrintTextToFile(file, 0, -1);
        return FileBytes(file);
    }

    TTestFolder Folder;
    std::unique_ptr<TMPrintBand> Body = TextLineBand(6, "");
    std::unique_ptr<TMPrintBand> Footer = TextLineBand(6, "STOPKA");
    TMPrinter Printer;
    TRecordedSleeps Sleeps;
};

}  // namespace

TEST(PrintJobs, PortStreamOverAPseudoTerminal) {
    TextPortJob job;
    ASSERT_EQ(job.Printer.TextDoc->GetPageCount(), 3);
    job.Printer.SetCopies(2);
    job.Printer.SavePaper = mspLastPage;
    const std::string golden = job.Golden();
    EXPECT_EQ(Occurrences(golden, "STOPKA"), 6u);
    EXPECT_EQ(Occurrences(golden, Hex({0xBE, 0xA2, 0x88, 'w'})), 2u);  // "żółw" in code page 852

    PseudoTerminal line;
    TMSerialPort::SetPortPath("LPT1", line.SlavePath);
    job.Printer.PortName = "LPT1";
    job.Printer.PrintTextToPort(0, -1);
    EXPECT_EQ(line.ReadAvailable(), golden);
    EXPECT_EQ(job.Printer.TextDoc->CopyIndex, -1);

    // The same through SmartPrint, indirectly: through a private file that is
    // gone afterwards.
    job.Printer.IndirectTextPrint = true;
    job.Printer.SetCopies(1);
    job.Printer.OnPageRange = [](TObject*, bool&, int&, int&, int, bool, int&) {};
    TCupsTestServer::Shared();  // port output, too, needs a printer on the system
    TCupsTestServer::Shared().AddQueue("Biuro");
    setenv("TMPDIR", job.Folder.Path().c_str(), 1);
    job.Printer.SmartPrint(nullptr);
    unsetenv("TMPDIR");
    const std::string once = line.ReadAvailable();
    EXPECT_EQ(Occurrences(once, "STOPKA"), 3u);
    EXPECT_EQ(job.Sleeps.Pauses, (std::vector<unsigned>{250, 250}));
    for (const auto& entry : std::filesystem::directory_iterator(job.Folder.Path()))
        EXPECT_NE(entry.path().filename().string().rfind("rivelto", 0), 0u) << entry.path();
}

TEST(PrintJobs, PortErrors) {
    TextPortJob job;
    // A device that does not exist: the system's error of the open call.
    job.Printer.PortName = job.Folder / "no-such-device";
    try {
        job.Printer.PrintTextToPort(0, -1);
        ADD_FAILURE() << "no error";
    } catch (const EMWin32LastError& e) {
        EXPECT_EQ(e.GetFunctionName(), "CreateFile");
        EXPECT_EQ(e.GetErrorCode(), ENOENT);
    }

    // Indirect printing whose copy fails: 982 naming the port, and no file
    // left behind.
    job.Printer.IndirectTextPrint = true;
    job.Printer.PrintOutput = mpoPort;
    job.Printer.OnPageRange = [](TObject*, bool&, int&, int&, int, bool, int&) {};
    TCupsTestServer::Shared().RemoveAllQueues();
    TCupsTestServer::Shared().AddQueue("Biuro");
    const std::string temp = job.Folder / "temp";
    std::filesystem::create_directory(temp);
    setenv("TMPDIR", temp.c_str(), 1);
    ExpectPrintError([&] { job.Printer.SmartPrint(nullptr); }, 982, job.Printer.PortName);
    unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST(PrintJobs, AReaderThatStopsReadingTimesTheWriteOut) {
    TextPortJob job;
    // Far more than a pseudo-terminal holds, on one page.
    job.Printer.SetTextHeight(400);
    std::vector<AnsiString> texts(400, AnsiString(60, 'x'));
    auto wide = TextLineBand(60, "");
    ShowTextsPerRecord(wide.get(), texts);
    job.Printer.OnBuildDoc = [&](TObject*, TMPrintDocument* doc) { AddRecords(doc, wide.get(), 400); };
    job.Printer.RebuildTextDoc();
    PseudoTerminal line;  // nobody reads its master
    job.Printer.PortName = line.SlavePath;
    try {
        job.Printer.PrintTextToPort(0, -1);
        ADD_FAILURE() << "no error";
    } catch (const EMPrintError& e) {
        EXPECT_EQ(e.GetNumber(), 953);
        ASSERT_GE(e.GetTopicCount(), 2);
        const auto* cause = dynamic_cast<const EMPrintError*>(e.GetTopics(1));
        ASSERT_NE(cause, nullptr);
        EXPECT_EQ(cause->GetNumber(), 954);
    }
    EXPECT_EQ(job.Printer.TextDoc->CopyIndex, -1);
    // The port is free again.
    const int again = open(line.SlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(again, 0);
    close(again);
}

TEST(PrintJobs, PortNamesMapLikeSerialPorts) {
    TMSerialPort::SetPortPath("LPT1", "/dev/pts/mapped");
    setenv("BRASSEL_PORT_PRN", "/dev/usb/lp3", 1);
    const struct {
        const char* Name;
        const char* Path;
    } cases[] = {
        {"lpt1", "/dev/pts/mapped"},  // the mapping, whatever the case
        {"PRN", "/dev/usb/lp3"},      // the environment
        {"LPT3", "/dev/lp2"},         // nobody mapped it
        {"COM2", "/dev/ttyS1"},      {"/tmp/x.prn", "/tmp/x.prn"}, {"wydruk.prn", "wydruk.prn"},  // a file name
    };
    for (const auto& c : cases) EXPECT_EQ(TextPort::DevicePath(c.Name), c.Path) << c.Name;
    TMSerialPort::SetPortPath("LPT1", "");
    unsetenv("BRASSEL_PORT_PRN");
}
