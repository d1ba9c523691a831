// Host-backed strings against a fake host: the buffer contract (exact fit,
// growth by one second call, shorter and longer answers), unknown strings,
// missing objects and callbacks, decoding, exceptions and concurrent use.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "library/foundation/TMLgExtTools.h"

namespace {

// Runs TMLgExtTools against a callback that stands in for the host. A test puts encoded texts into
// the fake host, looks one up through the static GetString, then compares the returned text and
// the recorded calls with what the buffer contract demands. The callback carries no context
// argument, so it finds its state through a static pointer that SetUp sets and TearDown clears; a
// lookup outside that span would dereference null. The same fake also throws on demand and notices
// calls that overlap.
struct TCall {
    int Size;
    std::string ModuleId;
    std::string StringId;
};

// The host's side. The callback is a plain function pointer, so the fake
// keeps its state in one place for the test that runs.
struct TFakeHost {
    std::map<std::string, std::string> Texts;  // "module/string" -> encoded text
    // The marker is -2 because -1 and -1000 are answers the tests need to claim; -2 itself
    // therefore cannot be claimed.
    int ClaimedLength = -2;                    // -2: the text's true length
    bool Throw = false;
    std::vector<TCall> Calls;
    std::atomic<int> InFlight{0};
    std::atomic<bool> Overlapped{false};
    std::mutex Lock;

    static TFakeHost* Current;

    static int Answer(char* buffer, int size, const char* moduleId, const char* stringId) {
        TFakeHost& host = *Current;
        // fetch_add returns the count before the increment, so a non-zero result means another
        // call was still inside. The flag is never reset, so one overlap is enough to be seen at
        // the end of the test.
        if (host.InFlight.fetch_add(1) != 0) host.Overlapped = true;
        struct Leave {
            TFakeHost& Host;
            // Runs on return and on throw alike. Without it, the throwing test would leave the
            // count at 1 and later calls would look like overlaps.
            ~Leave() { Host.InFlight.fetch_sub(1); }
        } leave{host};
        {
            // Guards just the call list, and is taken after the overlap check so that it cannot
            // hide overlapping callers.
            std::lock_guard<std::mutex> lock(host.Lock);
            host.Calls.push_back({size, moduleId, stringId});
        }
        if (host.Throw) throw std::runtime_error("host failed");
        const auto found = host.Texts.find(std::string(moduleId) + "/" + stringId);
        if (found == host.Texts.end()) return -1;
        const std::string& text = found->second;
        // Copies no more than the buffer holds and writes no terminating zero. The return value is
        // still the full length, so a 1025-byte text offered a 1024-byte buffer answers 1025,
        // which tells the caller the size to retry with.
        std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(size)));
        return host.ClaimedLength == -2 ? static_cast<int>(text.size()) : host.ClaimedLength;
    }
};

TFakeHost* TFakeHost::Current = nullptr;

class LgExtToolsTest : public ::testing::Test {
protected:
    void SetUp() override { TFakeHost::Current = &FHost; }
    void TearDown() override { TFakeHost::Current = nullptr; }

    UnicodeString Lookup(const AnsiString& stringId, int number = 0) {
        return TMLgExtTools::GetString(&FTools, "drvaxo_DLLPosnet", stringId, number, u"domyślny");
    }

    TFakeHost FHost;
    TMLgExtTools FTools{nullptr, &TFakeHost::Answer};
};

TEST_F(LgExtToolsTest, AnAnswerOfExactlyTheBufferSizeFitsWithoutASecondCall) {
    // 1024 characters leave no room for a terminating zero, so the end of the text must come from
    // the returned length.
    FHost.Texts["drvaxo_DLLPosnet/Dlugi"] = std::string(1024, 'x');
    EXPECT_EQ(Lookup("Dlugi"), UnicodeString(1024, u'x'));
    ASSERT_EQ(FHost.Calls.size(), 1u);
    EXPECT_EQ(FHost.Calls[0].Size, 1024);
}

TEST_F(LgExtToolsTest, ALongerAnswerGrowsTheBufferOnceAndItStaysGrown) {
    // One byte over the first size: the call with 1024 is answered with 1025 and repeated with
    // 1025. The short lookup afterwards also offers 1025, which shows that the object keeps the
    // larger buffer.
    FHost.Texts["drvaxo_DLLPosnet/Dluzszy"] = std::string(1024, 'x') + "y";
    FHost.Texts["drvaxo_DLLPosnet/Krotki"] = "ok";
    EXPECT_EQ(Lookup("Dluzszy"), UnicodeString(1024, u'x') + u"y");
    ASSERT_EQ(FHost.Calls.size(), 2u);
    EXPECT_EQ(FHost.Calls[0].Size, 1024);
    EXPECT_EQ(FHost.Calls[1].Size, 1025);
    EXPECT_EQ(FHost.Calls[1].StringId, "Dluzszy");
    EXPECT_EQ(Lookup("Krotki"), u"ok");
    ASSERT_EQ(FHost.Calls.size(), 3u);
    EXPECT_EQ(FHost.Calls[2].Size, 1025);
}

TEST_F(LgExtToolsTest, TheTextIsWhatStandsBeforeTheFirstZeroAndNeverMoreThanTheLengthGiven) {
    struct Case {
        const char* Name;
        std::string Written;
        int Claimed;
        UnicodeString Expected;
    };
    // A claimed length of 7 over "abc\0def" still stops at the zero, and a claim of 3 cuts
    // "abcdef" to "abc". Zero is a known but empty text, while a negative length selects the
    // default.
    const std::vector<Case> cases = {
        {"shorter than claimed", std::string("abc\0def", 7), 7, u"abc"},
        {"longer than claimed", "abcdef", 3, u"abc"},
        {"empty", "", 0, u""},
        {"unknown", "abc", -1, u"domyślny"},
        {"any negative", "abc", -1000, u"domyślny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new object per case keeps one case's buffer contents from reaching the next.
        TMLgExtTools tools(nullptr, &TFakeHost::Answer);
        FHost.Texts["drvaxo_DLLPosnet/S"] = c.Written;
        FHost.ClaimedLength = c.Claimed;
        EXPECT_EQ(TMLgExtTools::GetString(&tools, "drvaxo_DLLPosnet", "S", 0, u"domyślny"), c.Expected);
    }
}

TEST_F(LgExtToolsTest, AStringTheHostDoesNotKnowShowsTheDefault) {
    EXPECT_EQ(Lookup("KLVDLLWlresult"), u"domyślny");
    // Filled beforehand to prove that a failed search empties the output.
    AnsiString text = "stale";
    EXPECT_FALSE(FTools.FindEncodedString(text, "drvaxo_DLLPosnet", "KLVDLLWlresult"));
    EXPECT_EQ(text, "");
}

TEST_F(LgExtToolsTest, NoObjectOrNoCallbackShowsTheDefaultWithoutAskingAnyone) {
    // The default comes back with its \ARG intact, so defaults are not decoded.
    EXPECT_EQ(TMLgExtTools::GetString(nullptr, "drvaxo_DLLPosnet", "S", 0, u"Paragon \\ARG"), u"Paragon \\ARG");
    TMLgExtTools silent(nullptr, nullptr);
    EXPECT_EQ(TMLgExtTools::GetString(&silent, "drvaxo_DLLPosnet", "S", 0, u"domyślny"), u"domyślny");
    EXPECT_TRUE(FHost.Calls.empty());
}

TEST_F(LgExtToolsTest, TheAnswerIsDecodedWithTheNumber) {
    FHost.Texts["drvaxo_DLLPosnet/Ilosc"] = "Ilo\\HEX015B\\HEX0107";
    // With 7, \ARG becomes 7, \ENDL becomes CR LF and A>1 holds, so "kopia" appears; with -1 the
    // condition fails and the text ends after the line break.
    FHost.Texts["drvaxo_DLLPosnet/Paragon"] = "Paragon nr \\ARG\\ENDL\\IF(A>1)kopia\\ENDIF";
    FHost.Texts["drvaxo_DLLPosnet/Polskie"] = Ansi("Błąd");
    EXPECT_EQ(Lookup("Ilosc"), u"Ilość");
    EXPECT_EQ(Lookup("Paragon", 7), u"Paragon nr 7\r\nkopia");
    EXPECT_EQ(Lookup("Paragon", -1), u"Paragon nr -1\r\n");
    EXPECT_EQ(Lookup("Polskie"), u"Błąd");
}

TEST_F(LgExtToolsTest, TheHostIsAskedWithValidatedIds) {
    FHost.Texts["drvaxo_DLLPosnet/_1Wynik"] = "ok";
    // The space and the exclamation mark are dropped, and the leading digit gets an underscore: "1
    // Wynik!" becomes "_1Wynik".
    EXPECT_EQ(TMLgExtTools::GetString(&FTools, "drvaxo_DLL Posnet", Ansi("1 Wynik!"), 0, u"x"), u"ok");
    ASSERT_EQ(FHost.Calls.size(), 1u);
    EXPECT_EQ(FHost.Calls[0].ModuleId, "drvaxo_DLLPosnet");
    EXPECT_EQ(FHost.Calls[0].StringId, "_1Wynik");
}

TEST_F(LgExtToolsTest, AHostExceptionReachesTheCallerAndReleasesTheLock) {
    FHost.Throw = true;
    EXPECT_THROW(Lookup("S"), std::runtime_error);
    FHost.Throw = false;
    FHost.Texts["drvaxo_DLLPosnet/S"] = "dalej";
    // Another thread gets through: the lock was released.
    UnicodeString fromOtherThread;
    std::thread other([&] { fromOtherThread = Lookup("S"); });
    // A lock still held would show up here as a join that never returns, not as a failed
    // expectation.
    other.join();
    EXPECT_EQ(fromOtherThread, u"dalej");
}

TEST_F(LgExtToolsTest, ConcurrentLookupsAskTheHostOneAtATime) {
    FHost.Texts["drvaxo_DLLPosnet/Krotki"] = Ansi("krótki");
    FHost.Texts["drvaxo_DLLPosnet/Dlugi"] = std::string(3000, 'd');
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // Neighbouring threads ask for opposite lengths in the same round, so
                // 3000-character answers that outgrow the initial 1024 bytes mix with short ones
                // on the one shared object.
                const bool longOne = (i + t) % 2 == 0;
                const UnicodeString text = Lookup(longOne ? "Dlugi" : "Krotki");
                if (text != (longOne ? UnicodeString(3000, u'd') : UnicodeString(u"krótki"))) ++wrong;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(FHost.Overlapped);
}

}  // namespace
