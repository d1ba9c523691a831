// The small members beside the base (tools, classic, registry, mask-edit and
// system-call errors) and the raising functions that attach a failed system
// call as the cause.

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "library/foundation/EMClassicException.h"
#include "library/foundation/EMFileError.h"
#include "library/foundation/EMMaskEditError.h"
#include "library/foundation/EMPortError.h"
#include "library/foundation/EMRegistryError.h"
#include "library/foundation/EMThreadError.h"
#include "library/foundation/EMToolsError.h"
#include "library/foundation/EMWin32LastError.h"
#include "library/foundation/tests/EMExceptionTestSupport.h"

namespace {

// A complete copy made the way the family copies: Clone, then Assign.
std::unique_ptr<EMException> Copy(const EMException& e) { return EMException::ToEMException(&e); }

// Runs the callable and hands back the exception it raised as a value of type E, so the checks can
// follow the call in a straight line. An exception of some other type is not caught here: it
// leaves this function and ends the test as failed.
template <class E, class Raise>
E Caught(Raise raise) {
    try {
        raise();
    } catch (const E& e) {
        // Returns a copy, because the exception object itself ends with the handler. The checks on
        // topics below therefore also depend on the chain of causes surviving E's copy
        // constructor.
        return e;
    }
    ADD_FAILURE() << "nothing raised";
    // ADD_FAILURE only records the failure and lets the function run on. With no E to return,
    // throwing ends the test body before it can check a result that does not exist.
    throw std::logic_error("nothing raised");
}

}  // namespace

TEST_F(EMExceptionTest, ToolsErrorHasCodeAndTextsButShowsNoDetail) {
    // The language is one static setting shared by all errors, so a test sets it before it
    // compares texts: 1 gives the English ones, 0 the Polish ones.
    EMException::Language = 1;
    EMToolsError e(12, "hidden");
    EXPECT_EQ(Visible(e), "[TOOLS/12] Basic tools error");
    EXPECT_EQ(e.GetTitle(), "Warning");
    EXPECT_EQ(e.GetDescription(), "");
    EMException::Language = 0;
    // The same object now answers in Polish: the text is chosen when it is asked for, not when the
    // error is built.
    EXPECT_EQ(e.BrlMessage(), Ansi("Błąd narzędzi podstawowych"));

    const auto copy = Copy(e);
    // Must hold before the static_cast below, which does not check the type itself.
    ASSERT_TRUE(copy->ClassNameIs("EMToolsError"));
    EXPECT_EQ(static_cast<const EMToolsError&>(*copy).GetDetail(), "hidden");
    EXPECT_EQ(copy->GetCode(), "TOOLS/12");
}

TEST_F(EMExceptionTest, ClassicExceptionWithoutForeignExceptionHasNoBrackets) {
    EMException::Language = 1;
    EMClassicException e;
    EXPECT_EQ(e.GetCode(), "");
    // An empty code drops the brackets together with the space after them, while the line break
    // before the description stays even though the description is empty.
    EXPECT_EQ(Visible(e), "Application error\r\n");
    EXPECT_EQ(e.GetDescription(), "");
}

TEST_F(EMExceptionTest, ClassicExceptionFromAClassicExceptionCopiesIt) {
    EMException::Language = 1;
    const EInOutError io(AnsiToUnicode(Ansi("dysk pełny")));
    EMPortError cause(409, "COM2");
    EMClassicException source(&io);
    EMException holder(&cause);
    source.EMException::Assign(holder);  // the family part only: gives the source a chain

    // The code stays that of the first foreign exception, EInOutError, instead of becoming the
    // name of the wrapper passed in. The count of 2 is the new error plus the port error; the
    // source does not add a topic of its own.
    EMClassicException again(&source);
    EXPECT_EQ(again.GetCode(), "EInOutError");
    EXPECT_EQ(again.GetDescription(), Ansi("dysk pełny"));
    EXPECT_EQ(Visible(again), "[EInOutError] Application error\r\n" + Ansi("dysk pełny"));
    ASSERT_EQ(again.GetTopicCount(), 2);
    EXPECT_EQ(again.GetTopics(1)->GetCode(), "COM/409");
}

TEST_F(EMExceptionTest, RegistryErrorDescriptionInBothLanguages) {
    // Already ends with a line break, so the heading for the details follows it directly in the
    // last case.
    const AnsiString polishIntro = Ansi(
        "Błąd operacji na rejestrze systemu.\r\n"
        "Przyczyną może być brak uprawnień do modyfikacji części rejestru "
        "lub typ danych inny niż aplikacja zakłada podczas odczytu. "
        "Sprawdź czy zalogowany użytkownik systemu Windows posiada uprawnienia administratora.\r\n");
    struct Case {
        int language;
        const char* detail;
        AnsiString description;
    };
    const Case cases[] = {
        {1, "", "Registry operation error.\r\n"},
        {1, "no access", "Registry operation error.\r\nMore details:\r\nno access"},
        {0, "", polishIntro},
        {0, "no access", polishIntro + Ansi("Więcej szczegółów:\r\n") + "no access"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        EMException::Language = c.language;
        const EMRegistryError e(c.detail);
        EXPECT_EQ(e.GetDescription(), c.description);
        EXPECT_EQ(e.GetDescription(), Copy(e)->GetDescription());  // the detail travels through Clone
    }
    EMException::Language = 0;
    EXPECT_EQ(Visible(EMRegistryError("")), Ansi("[Reg] Błąd zapisu lub odczytu rejestru"));
    EXPECT_EQ(EMRegistryError("").GetTitle(), "Uwaga");
}

TEST_F(EMExceptionTest, MaskEditErrorTexts) {
    EMException::Language = 0;
    const EMMaskEditError e;
    EXPECT_EQ(Visible(e), Ansi("[Mask] Błąd wprowadzania tekstu"));
    EXPECT_EQ(e.GetDescription(), Ansi("Wprowadzony tekst jest niezgodny z wymaganym formatem"));
    EXPECT_EQ(e.BrlIcon(), EMException::IconWarning);
    EXPECT_TRUE(Copy(e)->ClassNameIs("EMMaskEditError"));
}

TEST_F(EMExceptionTest, SystemCallErrorCodeAndDescription) {
    EMException::Language = 0;
    const EMWin32LastError named(5, "ReadFile");
    EXPECT_EQ(named.GetCode(), "L/5");
    EXPECT_EQ(Visible(named), Ansi("[L/5] Błąd wywołania funkcji API Win32"));
    const AnsiString description = named.GetDescription();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // when the text begins so, npos otherwise.
    EXPECT_EQ(description.rfind("Error: 0x00000005\r\nAPI Function: ReadFile\r\nMessage: ", 0), 0u) << description;
    EXPECT_EQ(description, "Error: 0x00000005\r\nAPI Function: ReadFile\r\nMessage: " + Utf8ToAnsi(std::strerror(5)));

    EMException::Language = 1;
    EXPECT_EQ(named.GetDescription(), description);  // the same in both languages

    // 255 shows the padding to eight upper-case hex digits, 000000FF. An empty function name
    // leaves out the whole "API Function" line, so the message follows the number directly.
    const EMWin32LastError unnamed(255, "");
    EXPECT_EQ(unnamed.GetDescription().rfind("Error: 0x000000FF\r\nMessage: ", 0), 0u);

    const auto copy = Copy(named);
    ASSERT_TRUE(copy->ClassNameIs("EMWin32LastError"));
    EXPECT_EQ(static_cast<const EMWin32LastError&>(*copy).GetFunctionName(), "ReadFile");
    EXPECT_EQ(copy->GetCode(), "L/5");
}

TEST_F(EMExceptionTest, SystemCallGenerateReadsErrnoOfTheCallingThread) {
    EMException::Language = 1;
    const auto e = Caught<EMWin32LastError>([] {
        // Set inside the callable, right before the call that reads it, because library calls in
        // between could overwrite errno.
        errno = ENOENT;
        EMWin32LastError::Generate("open");
    });
    EXPECT_EQ(e.GetCode(), "L/" + std::to_string(ENOENT));
    EXPECT_NE(e.GetDescription().find("API Function: open\r\n"), AnsiString::npos);
    EXPECT_NE(e.GetDescription().find(std::strerror(ENOENT)), AnsiString::npos);
}

TEST_F(EMExceptionTest, GenerateAttachesTheSystemErrorAsCause) {
    EMException::Language = 1;

    const auto port = Caught<EMPortError>([] {
        errno = EIO;
        EMPortError::Generate(409, "COM2", "WriteFile");
    });
    EXPECT_EQ(port.GetCode(), "COM/409");
    // The system error's text stays out of the port error's own description; it is reachable only
    // through topic 1.
    EXPECT_EQ(port.GetDescription(), "Port: COM2\r\nError while writing data for transition");
    // Stops the test when the cause is missing, since the lines below index topic 1.
    ASSERT_EQ(port.GetTopicCount(), 2);
    EXPECT_TRUE(port.GetTopics(1)->ClassNameIs("EMWin32LastError"));
    EXPECT_EQ(port.GetTopics(1)->GetCode(), "L/" + std::to_string(EIO));
    EXPECT_NE(port.GetTopics(1)->GetDescription().find("API Function: WriteFile"), AnsiString::npos);

    const auto file = Caught<EMFileError>([] {
        errno = EACCES;
        EMFileError::Generate({"TMFile", "LogFile", "/tmp/a.txt"}, 104, "open");
    });
    EXPECT_EQ(file.GetCode(), "F/104");
    ASSERT_EQ(file.GetTopicCount(), 2);
    EXPECT_EQ(file.GetTopics(1)->GetCode(), "L/" + std::to_string(EACCES));

    // Even an errno of 0 is attached.
    const auto thread = Caught<EMThreadError>([] {
        // The code becomes L/0, so it is not the value of errno that decides whether a cause is
        // attached.
        errno = 0;
        EMThreadError::Generate(502, "pthread_create");
    });
    ASSERT_EQ(thread.GetTopicCount(), 2);
    EXPECT_EQ(thread.GetTopics(1)->GetCode(), "L/0");
}

TEST_F(EMExceptionTest, GenerateWithoutFunctionNameRaisesWithoutCause) {
    // A non-zero errno is in place, so a cause could be built; the empty function name alone keeps
    // it out. The count of 1 is the raised error itself.
    errno = EIO;
    EXPECT_EQ(Caught<EMPortError>([] { EMPortError::Generate(402, "COM1", ""); }).GetTopicCount(), 1);
    EXPECT_EQ(Caught<EMFileError>([] { EMFileError::Generate({}, 101, ""); }).GetTopicCount(), 1);
    EXPECT_EQ(Caught<EMThreadError>([] { EMThreadError::Generate(502, ""); }).GetTopicCount(), 1);
}
