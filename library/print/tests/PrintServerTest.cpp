// The print server as a user meets it, on the tests' own server: one that
// starts after the program, or gains a queue while it runs; the user's own
// options (lpoptions) on the job the server receives; a server that goes
// away while a job streams to it.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "library/foundation/TxTools.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/Exception.h"
#include "platform/Printer.h"
#include "platform/Registry.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

const char ConfigKey[] = "Software\\Varnholt\\Rivelto\\RunTime\\Config";

class TRecordedMessages {
public:
    TRecordedMessages() {
        TxTools::OnMsgBox = [this](int& result, const AnsiString& text, const AnsiString&, int) {
            Texts.push_back(text);
            result = 1;
        };
    }
    ~TRecordedMessages() { TxTools::OnMsgBox = nullptr; }
    std::vector<AnsiString> Texts;
};

// A printer component with a graphic document of `pages` pages.
class TDocument {
public:
    explicit TDocument(int pages) : Printer(nullptr) {
        std::vector<AnsiString> texts;
        for (int i = 0; i < pages; ++i) texts.push_back("Strona " + std::to_string(i + 1));
        ShowTextsPerRecord(Band.get(), texts);
        Printer.OnBuildDoc = [this, pages](TObject*, TMPrintDocument* doc) { AddRecords(doc, Band.get(), pages); };
        // No window answers the page-range question here.
        Printer.SetMinPageCountToQuery(100);
    }
    std::unique_ptr<TMPrintBand> Band = GraphicTextBand("", 1500, 2700);
    TMPrinter Printer;
};

int ActiveJobs() {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

}  // namespace

TEST(PrintServer, AServerThatStartsLaterAndAQueueAddedLaterAreFoundByTheNextPrint) {
    TTestFolder folder;
    TCupsTestServer& server = TCupsTestServer::Shared();
    server.RemoveAllQueues();
    server.AddQueue("Biuro");
    server.ClearCapture();
    // The program starts while the print server is down: it says so.
    server.StopServer();
    Printer()->Refresh();
    EXPECT_TRUE(Printer()->Printers().empty());
    EXPECT_FALSE(Printer()->ServerRunning());
    TRecordedMessages messages;
    TDocument document(1);
    EXPECT_FALSE(document.Printer.IsAvaiablePrinter(true));
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Texts[0], Ansi("Operacja nie może zostać wykonana, serwer wydruku nie jest uruchomiony!"));

    // The server comes up; nobody tells the program. The next print finds
    // the queue and goes out.
    server.StartServer(false);
    document.Printer.PrintWithoutPreview();
    EXPECT_EQ(messages.Texts.size(), 1u);
    EXPECT_TRUE(Printer()->ServerRunning());
    const auto jobs = server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(RunProgram({"pdftotext", jobs[0].DataPath, "-"}).Output.find("Strona 1"), std::string::npos);

    // A queue added while the program runs is found by its name.
    server.AddQueue("Magazyn", "iso_a4_210x297mm", false);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(ConfigKey, true));
    registry.WriteString("Driver", " magazyn");
    document.Printer.ReadConfig();
    EXPECT_EQ(Printer()->PrinterName(), "Magazyn");
    registry.DeleteKey("Software\\Varnholt");

    // With a server up but no queue at all, the warning is the old one.
    server.RemoveAllQueues();
    EXPECT_FALSE(document.Printer.IsAvaiablePrinter(true));
    ASSERT_EQ(messages.Texts.size(), 2u);
    EXPECT_EQ(messages.Texts[1], Ansi("Operacja nie może zostać wykonana, brak drukarek w systemie!"));
}

// The user's lpoptions ask for Letter paper, both sides and two copies: the
// page is drawn on Letter and the job carries Letter and both sides; the
// copies stay the system's own, one per job.
TEST(PrintServer, AJobCarriesTheUsersOptionsAndThePagesMedia) {
    TTestFolder folder;
    TCupsTestServer& server = TCupsTestServer::Shared();
    server.RemoveAllQueues();
    server.AddQueue("Biuro");
    server.ClearCapture();
    std::filesystem::create_directories(folder / ".cups");
    std::ofstream(folder / ".cups/lpoptions") << "Dest Biuro media=na_letter_8.5x11in sides=two-sided-long-edge "
                                                 "copies=2\n";
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", folder.Path().c_str(), 1);
    // The print server's client reads the user's home once per thread: a
    // thread of its own meets the user's options as a new program would.
    int pageWidth = 0;
    std::string failure;
    std::thread user([&] {
        try {
            Printer()->Refresh();
            pageWidth = Printer()->PageWidth();
            TDocument document(1);
            document.Printer.PrintWithoutPreview();
        } catch (const Exception& e) {
            failure = AnsiToUtf8(e.GetAnsiMessage());
        }
    });
    user.join();
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
    Printer()->Refresh();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(pageWidth, 21590 * 600 / 2540);
    const auto jobs = server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string options = " " + jobs[0].Options + " ";
    EXPECT_NE(options.find(" media=na_letter_8.5x11in "), std::string::npos) << options;
    EXPECT_NE(options.find(" sides=two-sided-long-edge "), std::string::npos) << options;
    EXPECT_EQ(jobs[0].Copies, "1");
    const std::string info = RunProgram({"pdfinfo", jobs[0].DataPath}).Output;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
}

// The server goes away while the document streams to it, or after the
// queue list was read and before the job: the error says in the program's
// words that the server does not answer, naming it and the queue, and
// nothing of the job waits on the server when it is back, though the
// printer object is not told (the program may have ended meanwhile). A
// short document meets the broken stream when it ends; a long one while a
// page is still being drawn, in whatever drawing call comes first.
TEST(PrintServer, AServerLostMidJobIsNamedAndLeavesNoJobBehind) {
    TCupsTestServer& server = TCupsTestServer::Shared();
    const struct {
        const char* Name;
        int Pages, StopAt;  // 0: before the job
    } cases[] = {{"before the job", 1, 0}, {"at the end", 3, 1}, {"while drawing", 400, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        server.RemoveAllQueues();
        server.AddQueue("Biuro");
        server.ClearCapture();
        TDocument document(c.Pages);
        document.Printer.RebuildGraphicDoc();
        document.Printer.OnProgress = [&](TObject*, bool&, int page, int, bool) {
            if (page == c.StopAt) server.StopServer();
        };
        if (c.StopAt == 0) server.StopServer();
        try {
            document.Printer.PrintGraphicToDriver(0, -1);
            ADD_FAILURE() << "a job the server never took was reported as printed";
        } catch (const EPrinter& e) {
            const std::string text = AnsiToUtf8(e.GetAnsiMessage());
            EXPECT_NE(text.find("Serwer wydruku " + server.Socket() + " nie odpowiada"), std::string::npos) << text;
            EXPECT_NE(text.find("Biuro"), std::string::npos) << text;
            for (const char* foreign : {"cairo", "successful-ok", "No such file"})
                EXPECT_EQ(text.find(foreign), std::string::npos) << text;
        }
        EXPECT_FALSE(Printer()->Printing());
        EXPECT_EQ(document.Printer.GraphicDoc->CopyIndex, -1);
        server.StartServer(false);
        EXPECT_EQ(ActiveJobs(), 0) << "no empty job from the broken request";
    }
    // The queue prints again.
    TDocument document(1);
    document.Printer.RebuildGraphicDoc();
    document.Printer.PrintGraphicToDriver(0, -1);
    const auto jobs = server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(RunProgram({"qpdf", "--check", jobs[0].DataPath}).ExitCode, 0);
}
