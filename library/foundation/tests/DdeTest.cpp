// The DDE client and server, between two processes of this machine and within
// one thread. Every test gets a private runtime folder of its own.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "library/foundation/TMDDEClient.h"
#include "library/foundation/TMDDEServer.h"
#include "platform/DdeTransport.h"
#include "platform/SyncObjs.h"

namespace {

const AnsiString Service = "Kasa";
const AnsiString Topic = "Prices";

class DdeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dde-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        SetDdeRuntimeFolder(FFolder);
    }
    void TearDown() override {
        SetDdeRuntimeFolder(AnsiString());
        std::filesystem::remove_all(FFolder);
    }

    std::string FFolder;
};

// The code of the EMDDEError that the action raises, or "none".
AnsiString DdeErrorCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const EMDDEError& e) {
        return e.GetCode();
    }
    return "none";
}

// Runs the thread's DDE traffic until the condition holds; false after `ms`,
// a bound for a state that never comes, not for a busy machine.
bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 120000) {
    uint64_t deadline = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        DdeProcessMessages(10);
    }
    return true;
}

void PumpFor(uint32_t ms) {
    PumpUntil([] { return false; }, ms);
}

// Long enough that a client which waited for the answer instead of its own
// time-out shows, however busy the machine.
constexpr uint32_t SlowAnswerMs = 2000;

// A price board: topic "Prices" (or none); items that pokes change, requests
// read and advise loops follow. "Slow" answers after SlowAnswerMs; the commands
// "busy" and "ignore" are answered busy and not processed, "slow" late, any
// other is kept as item "LastCommand". Poking "ReadOnly" is not processed.
struct TPriceBoard {
    TMDDEServer Server{nullptr};
    std::map<AnsiString, AnsiString> Items{{"Price", Ansi("12,50 zł")}, {"Stock", "7"}};
    AnsiString ConnectTopic = "(never asked)";

    explicit TPriceBoard(const AnsiString& service) {
        Server.SetServiceName(service);
        Server.OnConnect = [this](TMDDEServer*, bool& Result, const AnsiString& TopicName) {
            ConnectTopic = TopicName;
            Result = TopicName.empty() || AnsiSameText(TopicName, Topic);
        };
        Server.OnRequest = [this](TMDDEServer*, bool& Result, AnsiString& Data, const AnsiString&,
                                  const AnsiString& ItemName) {
            if (ItemName == "Slow") Sleep(SlowAnswerMs);
            auto it = Items.find(ItemName);
            if (it == Items.end()) return;
            Data = it->second;
            Result = true;
        };
        Server.OnPoke = [this](TMDDEServer* Sender, EMDDEResult& Result, const AnsiString& TopicName,
                               const AnsiString& ItemName, const AnsiString& Data) {
            if (ItemName == "Slow") Sleep(SlowAnswerMs);
            if (ItemName == "ReadOnly") return;
            Items[ItemName] = Data;
            Result = ddeResAck;
            Sender->PostAdvise(TopicName, ItemName);
        };
        Server.OnExecute = [this](TMDDEServer*, EMDDEResult& Result, const AnsiString&, const AnsiString& Command) {
            if (Command == "busy") Result = ddeResBusy;
            if (Command == "busy" || Command == "ignore") return;
            if (Command == "slow") Sleep(SlowAnswerMs);
            Items["LastCommand"] = Command;
            Result = ddeResAck;
        };
        Server.OnAdvLoopStart = [this](TMDDEServer*, bool& Result, const AnsiString&, const AnsiString& ItemName) {
            Result = Items.count(ItemName) > 0;
        };
        Server.OnAdvLoopStop = [](TMDDEServer*, bool& Result, const AnsiString&, const AnsiString&) { Result = true; };
        Server.SetRegistered(true);
    }
};

bool Readable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) > 0;
}

// The price board in a child process, serving until the test ends it. Made
// before any DDE component of the test process.
class TBoardProcess {
public:
    explicit TBoardProcess(const AnsiString& service) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(FStop) != 0) return;
        FPid = fork();
        if (FPid == 0) {
            close(ready[0]);
            close(FStop[1]);
            Serve(service, ready[1], FStop[0]);
        }
        close(ready[1]);
        close(FStop[0]);
        char answer = 0;
        // A bound for a child that never gets ready, not for a busy machine.
        FReady = Readable(ready[0], 120000) && read(ready[0], &answer, 1) == 1 && answer == 'R';
        close(ready[0]);
    }
    TBoardProcess(const TBoardProcess&) = delete;
    TBoardProcess& operator=(const TBoardProcess&) = delete;
    ~TBoardProcess() { Stop(); }

    bool Ready() const { return FReady; }

    // The child unregisters and ends its conversations.
    void Stop() {
        if (FPid <= 0) return;
        close(FStop[1]);
        waitpid(FPid, nullptr, 0);
        FPid = 0;
    }
    // The child dies at once, its socket file left behind.
    void Kill() {
        if (FPid <= 0) return;
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        close(FStop[1]);
        FPid = 0;
    }

private:
    [[noreturn]] static void Serve(const AnsiString& service, int ready, int stop) {
        int code = 0;
        try {
            TPriceBoard board(service);
            if (write(ready, "R", 1) != 1) _exit(2);
            while (!Readable(stop, 0)) DdeProcessMessages(10);
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }

    pid_t FPid = -1;
    int FStop[2] = {-1, -1};
    bool FReady = false;
};

// A client of the board that records its connection changes and advise data.
struct TBoardClient {
    struct TAdvice {
        AnsiString Item;
        AnsiString Data;
        bool DataReceived;
    };

    TMDDEClient Client{nullptr};
    int ConnectChanges = 0;
    std::vector<TAdvice> Advices;

    explicit TBoardClient(const AnsiString& topic = Topic) {
        Client.SetServiceName(Service);
        Client.SetTopicName(topic);
        Client.OnAfterConnectChange = [this](TObject*) { ++ConnectChanges; };
        Client.OnAdvise = [this](TMDDEClient*, EMDDEResult&, const AnsiString& ItemName, const AnsiString& Data,
                                 bool DataReceived) {
            Advices.push_back({ItemName, Data, DataReceived});
        };
    }
};

// ---------------------------------------------------------------------------
// Two processes.

TEST_F(DdeTest, TransactionsAcrossProcesses) {
    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TBoardClient client;
    client.Client.SetConnected(true);
    EXPECT_TRUE(client.Client.GetConnected());
    EXPECT_EQ(client.ConnectChanges, 1);

    // Polish letters travel as the same Windows-1250 bytes; names are trimmed.
    EXPECT_EQ(client.Client.Request(" Price\t"), Ansi("12,50 zł"));
    client.Client.Poke(Ansi("13,99 zł"), "Price");
    EXPECT_EQ(client.Client.Request("Price"), Ansi("13,99 zł"));
    client.Client.Execute("przelicz");
    EXPECT_EQ(client.Client.Request("LastCommand"), "przelicz");
    client.Client.Execute(AnsiString("zapisz\0reszta", 13));
    EXPECT_EQ(client.Client.Request("LastCommand"), "zapisz");

    // Refusals carry the server's answer and the item; the conversation stays.
    EXPECT_EQ(DdeErrorCode([&] { client.Client.Request("Missing"); }), "DDE/C/305/NOTPROCESSED/Missing");
    EXPECT_EQ(DdeErrorCode([&] { client.Client.Poke("1", "ReadOnly"); }), "DDE/C/307/NOTPROCESSED/ReadOnly");
    EXPECT_EQ(DdeErrorCode([&] { client.Client.Execute("busy"); }), "DDE/C/306/BUSY/busy");
    EXPECT_EQ(DdeErrorCode([&] { client.Client.Execute("ignore"); }), "DDE/C/306/NOTPROCESSED/ignore");
    EXPECT_TRUE(client.Client.GetConnected());

    client.Client.SetConnected(false);
    EXPECT_FALSE(client.Client.GetConnected());
    EXPECT_EQ(client.ConnectChanges, 2);
    EXPECT_EQ(DdeErrorCode([&] { client.Client.Request("Price"); }), "DDE/C/304/?");
}

TEST_F(DdeTest, AdviseLoopsAcrossProcesses) {
    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TBoardClient client;
    client.Client.SetConnected(true);

    client.Client.StartAdviseLoop("Price", false, true);
    client.Client.Poke("14,00", "Price");
    ASSERT_TRUE(PumpUntil([&] { return client.Advices.size() == 1; }));
    EXPECT_EQ(client.Advices[0].Item, "Price");
    EXPECT_EQ(client.Advices[0].Data, "14,00");
    EXPECT_TRUE(client.Advices[0].DataReceived);

    // A loop without data only tells that the item changed.
    client.Client.StartAdviseLoop("Stock", false, false);
    client.Client.Poke("8", "Stock");
    ASSERT_TRUE(PumpUntil([&] { return client.Advices.size() == 2; }));
    EXPECT_EQ(client.Advices[1].Item, "Stock");
    EXPECT_EQ(client.Advices[1].Data, "");
    EXPECT_FALSE(client.Advices[1].DataReceived);

    client.Client.StopAdviseLoop("Price");
    client.Client.Poke("15,00", "Price");
    PumpFor(300);
    EXPECT_EQ(client.Advices.size(), 2u);
    EXPECT_EQ(DdeErrorCode([&] { client.Client.StopAdviseLoop("Price"); }), "DDE/C/309/NOTPROCESSED/Price");
    EXPECT_EQ(DdeErrorCode([&] { client.Client.StartAdviseLoop("Missing", false, true); }),
              "DDE/C/308/NOTPROCESSED/Missing");
    EXPECT_TRUE(client.Client.GetConnected());
}

TEST_F(DdeTest, AcknowledgedAdviseWaitsAndSendsFreshData) {
    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TBoardClient client;
    client.Client.SetConnected(true);
    client.Client.StartAdviseLoop("Price", true, true);

    // Nothing is answered while the client does not pump: the server sends
    // "1", holds back "2" and "3", and after the answer sends what is current.
    client.Client.Poke("1", "Price");
    client.Client.Poke("2", "Price");
    client.Client.Poke("3", "Price");
    ASSERT_TRUE(PumpUntil([&] { return client.Advices.size() == 2; }));
    PumpFor(200);
    ASSERT_EQ(client.Advices.size(), 2u);
    EXPECT_EQ(client.Advices[0].Data, "1");
    EXPECT_EQ(client.Advices[1].Data, "3");
}

TEST_F(DdeTest, NoConversation) {
    {
        TBoardClient nobody;
        EXPECT_EQ(DdeErrorCode([&] { nobody.Client.SetConnected(true); }), "DDE/C/302/NO_CONV_ESTABLISHED");
        EXPECT_FALSE(nobody.Client.GetConnected());
        EXPECT_EQ(nobody.ConnectChanges, 0);
    }

    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TBoardClient wrongTopic("Stocks");
    EXPECT_EQ(DdeErrorCode([&] { wrongTopic.Client.SetConnected(true); }), "DDE/C/302/NO_CONV_ESTABLISHED");
    EXPECT_EQ(wrongTopic.ConnectChanges, 0);
    EXPECT_EQ(DdeErrorCode([&] { wrongTopic.Client.Request("Price"); }), "DDE/C/304/?");

    // A server that died leaves its socket behind: still no conversation, and
    // the next server takes the name over.
    board.Kill();
    TBoardClient afterDeath;
    EXPECT_EQ(DdeErrorCode([&] { afterDeath.Client.SetConnected(true); }), "DDE/C/302/NO_CONV_ESTABLISHED");
    TPriceBoard successor(Service);
    afterDeath.Client.SetConnected(true);
    EXPECT_EQ(afterDeath.Client.Request("Stock"), "7");
}

TEST_F(DdeTest, ServerThatDiesDisconnectsTheClientBeforeTheError) {
    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TBoardClient client;
    client.Client.SetConnected(true);
    board.Kill();

    int changesSeenByError = -1;
    try {
        client.Client.Request("Price");
    } catch (const EMDDEError& e) {
        EXPECT_EQ(e.GetCode(), "DDE/C/305/SERVER_DIED/Price");
        changesSeenByError = client.ConnectChanges;
    }
    EXPECT_EQ(changesSeenByError, 2);
    EXPECT_FALSE(client.Client.GetConnected());
}

TEST_F(DdeTest, ServerThatEndsIsNoticedWhileIdle) {
    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TBoardClient client;
    client.Client.SetConnected(true);
    board.Stop();
    EXPECT_TRUE(PumpUntil([&] { return !client.Client.GetConnected(); }));
    EXPECT_EQ(client.ConnectChanges, 2);
}

TEST_F(DdeTest, TransactionTimeoutKeepsTheConversation) {
    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TBoardClient client;
    client.Client.SetConnected(true);

    struct TCase {
        std::function<void(TMDDEClient&)> Action;
        AnsiString Code;
    };
    const TCase cases[] = {
        {[](TMDDEClient& c) { c.Request("Slow"); }, "DDE/C/305/DATAACKTIMEOUT/Slow"},
        {[](TMDDEClient& c) { c.Poke("x", "Slow"); }, "DDE/C/307/POKEACKTIMEOUT/Slow"},
        {[](TMDDEClient& c) { c.Execute("slow"); }, "DDE/C/306/EXECACKTIMEOUT/slow"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Code);
        // Ends at the time-out, before the slow server answers: a client that
        // waited for the answer would take SlowAnswerMs, twenty time-outs.
        constexpr uint32_t TimeoutMs = 100;
        client.Client.SetTimeout(TimeoutMs);
        uint64_t start = GetTickCount64();
        EXPECT_EQ(DdeErrorCode([&] { test.Action(client.Client); }), test.Code);
        EXPECT_LT(GetTickCount64() - start, SlowAnswerMs);
        EXPECT_TRUE(client.Client.GetConnected());
        // The late answer of the slow transaction is not taken for this one,
        // which waits until the server is free again.
        client.Client.SetTimeout(5 * SlowAnswerMs);
        EXPECT_EQ(client.Client.Request("Stock"), "7");
    }
}

// ---------------------------------------------------------------------------
// One thread: a client waiting for its answer keeps the thread's servers
// answering.

TEST_F(DdeTest, TimeoutIsReadClamped) {
    TMDDEClient client(nullptr);
    EXPECT_EQ(client.GetTimeout(), 3000);
    const std::pair<int, int> cases[] = {{50, 100},    {-1, 100},      {100, 100},
                                         {4500, 4500}, {60000, 60000}, {100000, 60000}};
    for (auto [stored, read] : cases) {
        client.SetTimeout(stored);
        EXPECT_EQ(client.GetTimeout(), read) << stored;
    }
}

TEST_F(DdeTest, NamesAreReadTrimmedAndFixedWhileConnected) {
    TPriceBoard board(" Kasa\t");
    EXPECT_EQ(board.Server.GetServiceName(), "Kasa");
    TMDDEClient client(nullptr);
    client.SetServiceName("  kasa ");
    client.SetTopicName("\tPRICES ");
    EXPECT_EQ(client.GetServiceName(), "kasa");
    client.SetConnected(true);
    EXPECT_EQ(board.ConnectTopic, "PRICES");
    EXPECT_EQ(client.Request("Price"), Ansi("12,50 zł"));

    EXPECT_EQ(DdeErrorCode([&] { client.SetTopicName("Stocks"); }), "DDE/C/303/?");
    EXPECT_EQ(DdeErrorCode([&] { client.SetServiceName("Other"); }), "DDE/C/303/?");
    EXPECT_EQ(client.GetTopicName(), "PRICES");
    EXPECT_EQ(client.GetServiceName(), "kasa");
}

TEST_F(DdeTest, EmptyTopicLeavesTheChoiceToTheServer) {
    TPriceBoard board(Service);
    TBoardClient client("  ");
    client.Client.SetConnected(true);
    EXPECT_EQ(board.ConnectTopic, "");
}

TEST_F(DdeTest, ServerWithoutConnectHandlerRefusesEveryConversation) {
    TMDDEServer server(nullptr);
    server.SetServiceName(Service);
    server.SetRegistered(true);
    TBoardClient client;
    EXPECT_EQ(DdeErrorCode([&] { client.Client.SetConnected(true); }), "DDE/C/302/NO_CONV_ESTABLISHED");
}

TEST_F(DdeTest, PokeLeftUnansweredIsNotProcessed) {
    TPriceBoard board(Service);
    board.Server.OnPoke = [](TMDDEServer*, EMDDEResult&, const AnsiString&, const AnsiString&, const AnsiString&) {};
    TBoardClient client;
    client.Client.SetConnected(true);
    EXPECT_EQ(DdeErrorCode([&] { client.Client.Poke("1", " Price "); }), "DDE/C/307/NOTPROCESSED/Price");
    EXPECT_TRUE(client.Client.GetConnected());
}

TEST_F(DdeTest, OneRegisteredServerPerProcess) {
    TMDDEServer first(nullptr);
    TMDDEServer second(nullptr);
    first.SetServiceName("First");
    second.SetServiceName("Second");
    EXPECT_EQ(DdeErrorCode([&] { first.PostAdvise(Topic, "Price"); }), "DDE/S/324/?");
    first.SetRegistered(true);
    EXPECT_EQ(TMDDEServer::ActiveServer(), &first);
    EXPECT_EQ(DdeErrorCode([&] { second.SetRegistered(true); }), "DDE/S/321/?");
    EXPECT_EQ(DdeErrorCode([&] { first.SetServiceName("Other"); }), "DDE/S/323/?");

    first.SetRegistered(false);
    second.SetRegistered(true);
    EXPECT_TRUE(second.GetRegistered());
    EXPECT_FALSE(first.GetRegistered());
    EXPECT_EQ(TMDDEServer::ActiveServer(), &second);
}

// The transport allows an instance per thread: servers registering and
// clients connecting on several threads at once share the process-wide
// active server and client list safely (a ThreadSanitizer build checks it).
TEST_F(DdeTest, ServersAndClientsOnSeveralThreads) {
    std::atomic<int> registered{0};
    std::atomic<int> refused{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            TMDDEServer server(nullptr);
            server.SetServiceName("Race" + std::to_string(t));
            try {
                server.SetRegistered(true);
                ++registered;
                Sleep(50);
                server.SetRegistered(false);
            } catch (const EMDDEError&) {
                ++refused;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_GE(registered, 1);
    EXPECT_EQ(registered + refused, 4);
    EXPECT_EQ(TMDDEServer::ActiveServer(), nullptr);

    // One board serving on its thread, clients of four threads at once.
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::thread boardThread([&] {
        TPriceBoard board(Service);
        ready = true;
        while (!stop) DdeProcessMessages(5);
    });
    while (!ready) Sleep(5);
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                TBoardClient reader;
                reader.Client.SetConnected(true);
                if (reader.Client.Request("Stock") == "7") ++answered;
                reader.Client.SetConnected(false);
            }
        });
    for (std::thread& client : clients) client.join();
    stop = true;
    boardThread.join();
    EXPECT_EQ(answered, 40);
}

TEST_F(DdeTest, NameServedByAnotherProgramCannotBeRegistered) {
    TBoardProcess board(Service);
    ASSERT_TRUE(board.Ready());
    TMDDEServer server(nullptr);
    server.SetServiceName("KASA");  // service names ignore letter case
    EXPECT_EQ(DdeErrorCode([&] { server.SetRegistered(true); }), "DDE/S/322/BUSY");
    EXPECT_FALSE(server.GetRegistered());
    EXPECT_EQ(TMDDEServer::ActiveServer(), nullptr);
}

TEST_F(DdeTest, RuntimeFolderOpenToOthersIsRefused) {
    ASSERT_EQ(chmod(FFolder.c_str(), 0755), 0);
    TBoardClient client;
    EXPECT_EQ(DdeErrorCode([&] { client.Client.SetConnected(true); }), "DDE/C/301/SYS_ERROR");
    TMDDEServer server(nullptr);
    server.SetServiceName(Service);
    EXPECT_EQ(DdeErrorCode([&] { server.SetRegistered(true); }), "DDE/S/301/SYS_ERROR");
}

// Whether the server keeps a raw connection from a child process that runs as
// `uid` (keeping the right to pass the folder's permissions). Exit code of the
// child: 0 dropped by the server, 1 kept, 3 the test cannot switch users.
// The child waits `waitMs` for the drop: a peer the server must drop is given
// minutes, which a drop ends at once, so a busy machine never makes a late
// drop look like a kept peer.
int RawPeerFate(const std::string& socketPath, uid_t uid, int waitMs) {
    pid_t pid = fork();
    if (pid != 0) {
        int status = -1;
        while (waitpid(pid, &status, WNOHANG) == 0) DdeProcessMessages(10);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (uid != 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0 ||
            syscall(SYS_capget, &header, caps) != 0)
            _exit(3);
        caps[0].effective |= 1u << CAP_DAC_OVERRIDE;
        if (syscall(SYS_capset, &header, caps) != 0) _exit(3);
    }
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(4);
    char byte;
    if (Readable(fd, waitMs) && recv(fd, &byte, 1, 0) == 0) _exit(0);
    _exit(1);
}

TEST_F(DdeTest, ServerDropsPeersOfOtherUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TPriceBoard board(Service);
    std::string socketPath;
    for (const auto& entry : std::filesystem::directory_iterator(FFolder)) socketPath = entry.path();
    ASSERT_FALSE(socketPath.empty());

    int other = RawPeerFate(socketPath, 65534, 120000);
    if (other == 3) GTEST_SKIP() << "cannot switch users here";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(RawPeerFate(socketPath, geteuid(), 1000), 1);
    EXPECT_EQ(board.ConnectTopic, "(never asked)");
}

TEST_F(DdeTest, RunServerStartsAProgramWithoutShell) {
    // Without a shell the ';' is part of the file name.
    std::string spaced = FFolder + "/a b";
    std::string semicolon = FFolder + "/c;d";
    TMDDEClient::RunServer("touch \"" + spaced + "\" " + semicolon);
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(spaced) && std::filesystem::exists(semicolon); }));
    EXPECT_FALSE(std::filesystem::exists(FFolder + "/a"));
}

}  // namespace
