#pragma once
// What drvmur's tests share: the test print server with three queues, a
// program folder registered in the machine hive with the five templates
// made from their description, a host on drvmur, and the readers of a
// captured job (qpdf, pdftotext).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "library/print/tests/CupsTestServer.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Printer.h"
#include "platform/Registry.h"
#include "platform/Text.h"

namespace drvmur_test {

struct TRun {
    int Status = -1;
    std::string Output;
};

inline TRun RunCommand(const std::string& command) {
    TRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) run.Output.append(chunk, n);
    const int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

inline std::string TemplateDescription() {
    return std::string(TEST_SOURCE_DIR) + "/../../tools/band-templates/receipt-templates.txt";
}

// Makes the templates of `description` in `folder` with the tool.
inline void MakeTemplates(const std::string& description, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const TRun run = RunCommand(Quoted(driver_test::BuildDir() + "/bin/klv-band-templates") + " " +
                                Quoted(description) + " " + Quoted(folder.string()));
    ASSERT_EQ(run.Status, 0) << run.Output;
}

// What a captured job says, read by the outside PDF tools.
struct TPrintout {
    bool Valid = false;
    std::string Text;  // pdftotext -layout
    std::string Path;
    std::string Title;  // the job's name at the print server
};

inline TPrintout ReadJob(const TCapturedJob& job) {
    TPrintout out;
    out.Path = job.DataPath;
    out.Title = job.Title;
    out.Valid = RunCommand("qpdf --check " + Quoted(job.DataPath)).Status == 0;
    out.Text = RunCommand("pdftotext -layout " + Quoted(job.DataPath) + " -").Output;
    return out;
}

// A program folder in the machine hive ("Binaria") with the five templates
// in "Dokumenty"; the print server with the queues Biuro, Paragony and
// Kuchnia; a host on drvmur whose settings make a 100 mm receipt.
class TDrvMurFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Server.RemoveAllQueues();
        for (const char* queue : {"Biuro", "Paragony", "Kuchnia"}) Server.AddQueue(queue);
        Server.ClearCapture();
        TRegistry::SetStoreRoot((Dir.Path / "registry").string());
        {
            TRegistry registry(HKEY_LOCAL_MACHINE);
            ASSERT_TRUE(registry.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja\\", true));
            registry.WriteString("Binaria", Program().string());
        }
        MakeTemplates(TemplateDescription(), Program() / "Dokumenty");
        Host.SetSettings({{"Drukarka", " paragony "},
                          {"SzerokoscDruku", "100"},
                          {"MarginesLewo", "0"},
                          {"MarginesPrawo", "0"},
                          {"MarginesGora", "0"},
                          {"MarginesDol", "0"},
                          {"Nagl1", Utf8ToAnsi("Sklep Pod Lipą")},
                          {"Nagl2", ""},
                          {"DaneKontrahenta", "1"}});
        Host.SetCashier(3, "Anna", 12);
        Host.RejestrujBiblioteke(41);
        Host.RejestrujCallbacks();
    }
    void TearDown() override {
        if (Session) Host.DFZamknijSesje(Session);
        TRegistry::SetStoreRoot("");
    }

    std::filesystem::path Program() const { return Dir.Path / "prog"; }
    void* Open() {
        Session = Host.DFOtworzSesje(5);
        return Session;
    }
    // The one job that the last document made.
    TPrintout NextJob() {
        const auto jobs = Server.WaitForJobs(1);
        if (jobs.empty()) {
            ADD_FAILURE() << "no job arrived";
            return {};
        }
        EXPECT_EQ(jobs.size(), 1u);
        TPrintout out = ReadJob(jobs.front());
        EXPECT_TRUE(out.Valid) << out.Path;
        Server.ClearCapture();
        return out;
    }
    std::string LastError() const {
        return Host.Errors().empty() ? std::string() : AnsiToUtf8(Host.Errors().back().Text);
    }

    TCupsTestServer& Server = TCupsTestServer::Shared();
    driver_test::TScratchDir Dir{"drvmur"};
    TKLVDriverHost Host{driver_test::PluginPath("drvmur")};
    void* Session = nullptr;
};

inline size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The line of the printout that holds `part`; empty when none does.
inline std::string LineWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (Has(line, part)) return line;
    return {};
}

}  // namespace drvmur_test
