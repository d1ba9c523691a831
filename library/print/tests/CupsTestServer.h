#pragma once
// A print server of the tests' own: Debian's cupsd started by
// tools/cups-test-server.sh in a temporary folder (as the unprivileged test
// user when the tests run as root), on a free loopback port and a private
// socket, stopped and removed when the test program ends. Its queues are raw
// and send their jobs to the capture backend, which leaves each job's bytes,
// title and copy count in the capture folder. The code under test reaches it
// through CUPS_SERVER, never the machine's own print server.

#include <string>
#include <vector>

struct TCapturedJob {
    int Id = 0;
    std::string Title;
    std::string Copies;
    // The job's options as the server handed them to the queue's backend.
    std::string Options;
    std::string Data;
    std::string DataPath;
};

class TCupsTestServer {
public:
    // The one server of this test program, started on first use; it is made
    // the print server of the process (CUPS_SERVER) and the printer object's
    // queue list is read again.
    static TCupsTestServer& Shared();

    const std::string& Socket() const { return FSocket; }
    const std::string& CaptureFolder() const { return FCapture; }
    const std::string& Folder() const { return FFolder; }

    // A raw queue into the capture folder with its default media (a PWG name
    // such as "iso_a4_210x297mm"). The printer object sees it at once, or,
    // with tellPrinter false, only when it reads the queues again itself.
    void AddQueue(const std::string& name, const std::string& media = "iso_a4_210x297mm", bool tellPrinter = true);
    void RemoveQueue(const std::string& name);
    void RemoveAllQueues();
    // The queue stops taking jobs (cupsreject).
    void RejectJobs(const std::string& name);
    // Stops the server, keeping its folder and queues, and starts it again
    // in the same folder (a print server that goes away and comes back).
    void StopServer();
    void StartServer(bool tellPrinter = true);
    // Makes this server the process's print server again and reads the
    // queue list (after a test pointed CUPS_SERVER elsewhere).
    void Use();

    // Waits until `count` jobs have arrived (the server hands them to the
    // backend on its own schedule) and returns them in job order; fewer when
    // they do not come.
    std::vector<TCapturedJob> WaitForJobs(size_t count);
    void ClearCapture();

    ~TCupsTestServer();

private:
    TCupsTestServer();
    int Admin(const std::vector<std::string>& argv);

    std::string FFolder;
    std::string FSocket;
    std::string FCapture;
    int FProcess = -1;
};

// Points the process at a print server that has no queues (a second server
// of its own, started on first use), and back with TCupsTestServer::Use.
void UseServerWithoutQueues();
