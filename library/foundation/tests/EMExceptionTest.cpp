// The family's base: texts by language, the visible message, conversion of
// foreign exceptions, translators, topics and the ownership of cause chains.

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "library/foundation/EMClassicException.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/EMFileError.h"
#include "library/foundation/EMMaskEditError.h"
#include "library/foundation/EMPortError.h"
#include "library/foundation/EMRegistryError.h"
#include "library/foundation/tests/EMExceptionTestSupport.h"

namespace {

// Subclasses of platform exceptions, one for each way of matching: a class derived from EAbort is
// expected not to count as an abort, while a class derived from EConvertError is converted just
// like EConvertError, under its own class name.
BRL_PLATFORM_EXCEPTION(EUserAbort, EAbort)
BRL_PLATFORM_EXCEPTION(EMyConvertError, EConvertError)

// A family member with a chosen icon, to reach every title.
class EIconError : public EMException {
    BRL_CLASS(EIconError, EMException)
    explicit EIconError(int icon) : FIcon(icon) { AfterConstruction(); }
    // The number is passed on unchecked, so a test can also ask for a kind such as 7, which has no
    // title of its own.
    int BrlIcon() const override { return FIcon; }

private:
    int FIcon;
};

// Counts the live objects of its class, to show that copies of a chain are
// separate objects and that every link is released exactly once.
class ECounted : public EMException {
    BRL_CLASS(ECounted, EMException)
    explicit ECounted(int id, const Exception* cause = nullptr) : EMException(cause), FId(id) {
        // Counted here and in the copy constructor, the two ways an ECounted comes into being, so
        // that the single decrement in the destructor balances both.
        ++Alive;
        // Comes last, in the body of the most derived constructor: FId is set by now and virtual
        // calls reach ECounted, so BrlCode gives "CNT/" and the id. During the EMException
        // constructor the override could not be reached yet.
        AfterConstruction();
    }
    // Written by hand because a defaulted copy would not raise Alive, while its destructor would
    // still lower it, and the count would end below zero.
    ECounted(const ECounted& other) : EMException(other), FId(other.FId) { ++Alive; }
    // Assignment creates and destroys no object of its own at the head, so Alive needs no change
    // here; links replaced in the chain count themselves through their constructors and
    // destructors.
    ECounted& operator=(const ECounted&) = default;
    ~ECounted() override { --Alive; }
    AnsiString BrlCode() const override { return "CNT/" + std::to_string(FId); }
    // Makes a fresh link from the id alone. No cause is passed, so the result starts as a chain of
    // one, and the causes that the tests find in converted copies have to be added outside Clone.
    std::unique_ptr<EMException> Clone() const override { return std::make_unique<ECounted>(FId); }
    void Assign(const EMException& source) override {
        // The id is read before the base replaces the chain, because source may be a link of this
        // object's own chain and may be gone afterwards. A source that is no ECounted leaves FId
        // as it was.
        if (const auto* same = AssignSource<ECounted>(source)) FId = same->FId;
        EMException::Assign(source);
    }

    // One counter for the whole class, shared by the tests, so each test that reads it first sets
    // it to 0. It is a plain int: use it from one thread only.
    static inline int Alive = 0;

private:
    int FId;
};

// A chain of three links, head first: ids 1, 2, 3.
std::unique_ptr<ECounted> MakeCountedChain() {
    // Built from the tail, since a cause must exist before the link that takes it. Each
    // constructor keeps its own copy of the cause, so the locals may die on return. Alive goes 1,
    // then 3 (second and its copy of third), then 6 (the head and copies of both), and falls back
    // to 3 when the locals are destroyed.
    ECounted third(3);
    ECounted second(2, &third);
    return std::make_unique<ECounted>(1, &second);
}

// Index 0 is the exception itself, so its own code comes first and the deepest cause last. The
// loop stays below GetTopicCount, where GetTopics gives no null.
std::vector<AnsiString> Codes(const EMException& e) {
    std::vector<AnsiString> codes;
    for (int i = 0; i < e.GetTopicCount(); ++i) codes.push_back(e.GetTopics(i)->GetCode());
    return codes;
}

}  // namespace

// Only language 1 is English; 0, 2 and -1 all give Polish, so an unknown setting still yields a
// text.
TEST_F(EMExceptionTest, PlainTextsFollowTheLanguageAndAnyOtherValueIsPolish) {
    struct Case {
        int language;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {0, "Wystąpił błąd", "Nieznany wyjątek"},
        {1, "Error", "Unknown exception"},
        {2, "Wystąpił błąd", "Nieznany wyjątek"},
        {-1, "Wystąpił błąd", "Nieznany wyjątek"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the exception is built, because the visible message is fixed at construction.
        // The fixture puts the old language back after the test.
        EMException::Language = c.language;
        EMException e;
        EXPECT_EQ(e.GetTitle(), Ansi(c.title));
        EXPECT_EQ(e.BrlMessage(), Ansi(c.message));
        EXPECT_EQ(Visible(e), Ansi(c.message));  // no code, no brackets
        EXPECT_EQ(e.GetCode(), "");
        EXPECT_EQ(e.GetDescription(), "");
        EXPECT_FALSE(e.GetAborted());
        // The exception counts as a topic of its own, so the count is 1 even without a cause.
        EXPECT_EQ(e.GetTopicCount(), 1);
    }
}

// Kinds 1 and 3 share the warning title, and the unknown kind 7 falls back to the error title.
TEST_F(EMExceptionTest, TitleFollowsTheIconKind) {
    struct Case {
        int icon;
        const char* english;
        const char* polish;
    };
    const Case cases[] = {
        {0, "Error", "Wystąpił błąd"}, {1, "Warning", "Uwaga"},       {2, "Information", "Informacja"},
        {3, "Warning", "Uwaga"},       {7, "Error", "Wystąpił błąd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        EIconError e(c.icon);
        // The language changes after construction here: the title is looked up at each call, so
        // one object answers in both languages.
        EMException::Language = 1;
        EXPECT_EQ(e.GetTitle(), c.english);
        EMException::Language = 0;
        EXPECT_EQ(e.GetTitle(), Ansi(c.polish));
    }
}

TEST_F(EMExceptionTest, VisibleMessageKeepsTheLanguageOfConstruction) {
    EMException::Language = 1;
    EMDataError e(337, "NAZWA");
    EXPECT_EQ(Visible(e), "[DT/337] Data management error");

    // After the switch only the visible message stays English. Title, description and BrlMessage
    // are worked out on request and follow the new language.
    EMException::Language = 0;
    EXPECT_EQ(Visible(e), "[DT/337] Data management error");
    EXPECT_EQ(e.GetTitle(), Ansi("Wystąpił błąd"));
    EXPECT_EQ(e.GetDescription(), Ansi("Nie znaleziono pola o nazwie NAZWA"));
    EXPECT_EQ(e.BrlMessage(), Ansi("Błąd operacji na danych"));

    // A copy, by the copy constructor or by conversion, keeps the text too.
    EXPECT_EQ(Visible(EMDataError(e)), "[DT/337] Data management error");
    EXPECT_EQ(Visible(*EMException::ToEMException(&e)), "[DT/337] Data management error");
}

// A null pointer still gives an object, so callers can use the result without a check of their
// own.
TEST_F(EMExceptionTest, ToEMExceptionOfNothingIsAPlainUnknownException) {
    EMException::Language = 1;
    const auto e = EMException::ToEMException(nullptr);
    // Fatal on failure, unlike the checks below, because those dereference the pointer.
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->ClassNameIs("EMException"));
    EXPECT_EQ(Visible(*e), "Unknown exception");
    EXPECT_FALSE(e->GetAborted());
    EXPECT_EQ(e->GetTopicCount(), 1);
}

// The match is on the exact class: EAbort sets the flag, EUserAbort does not, although it derives
// from EAbort.
TEST_F(EMExceptionTest, ToEMExceptionMarksOnlyAnExactAbortAsAborted) {
    EMException::Language = 1;

    const EAbort abort(u"stop");
    const auto fromAbort = EMException::ToEMException(&abort);
    EXPECT_TRUE(fromAbort->ClassNameIs("EMException"));
    EXPECT_TRUE(fromAbort->GetAborted());
    // BrlMessage looks at the flag when called, so it already says "Operation aborted" while the
    // stored visible text does not.
    EXPECT_EQ(fromAbort->BrlMessage(), "Operation aborted");
    // Built before the flag was set.
    EXPECT_EQ(Visible(*fromAbort), "Unknown exception\r\nstop");

    const EUserAbort derived(u"user stop");
    const auto fromDerived = EMException::ToEMException(&derived);
    EXPECT_TRUE(fromDerived->ClassNameIs("EMException"));
    EXPECT_FALSE(fromDerived->GetAborted());
    EXPECT_EQ(fromDerived->BrlMessage(), "Unknown exception");
    // The foreign message is not lost: it follows the plain text on a line of its own, after
    // "\r\n".
    EXPECT_EQ(Visible(*fromDerived), "Unknown exception\r\nuser stop");

    // The flag survives a copy.
    EXPECT_TRUE(EMException::ToEMException(fromAbort.get())->GetAborted());
}

// The class name of the foreign exception becomes the code, and its message appears twice: as the
// second line of the visible text and as the description. Only the fixed middle part is
// translated.
TEST_F(EMExceptionTest, ToEMExceptionOfAConvertErrorIsAClassicException) {
    struct Case {
        int language;
        const char* visible;
    };
    const Case cases[] = {
        {1, "[EConvertError] Application error\r\n'x' is not a number"},
        {0, "[EConvertError] Błąd aplikacji\r\n'x' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EMException::Language = c.language;
        const EConvertError convert(u"'x' is not a number");
        // Converted inside the loop, after the language is set, since the new object fixes its
        // visible text when it is built.
        const auto e = EMException::ToEMException(&convert);
        EXPECT_TRUE(e->ClassNameIs("EMClassicException"));
        EXPECT_EQ(e->GetCode(), "EConvertError");
        EXPECT_EQ(Visible(*e), Ansi(c.visible));
        EXPECT_EQ(e->GetDescription(), "'x' is not a number");
        EXPECT_EQ(e->BrlIcon(), EMException::IconError);
    }
    // A subclass keeps its own class name as the code.
    const EMyConvertError mine(u"m");
    EXPECT_EQ(EMException::ToEMException(&mine)->GetCode(), "EMyConvertError");
}

// The two differ in what they keep of the platform's message: the mask error replaces it with a
// fixed description, the registry error appends it to the description but not to the visible text.
TEST_F(EMExceptionTest, ToEMExceptionOfTheMaskAndRegistryErrors) {
    EMException::Language = 1;

    const EDBEditError edit(u"invalid input value");
    const auto mask = EMException::ToEMException(&edit);
    EXPECT_TRUE(mask->ClassNameIs("EMMaskEditError"));
    EXPECT_EQ(Visible(*mask), "[Mask] Text input error");  // the platform's message is dropped
    EXPECT_EQ(mask->GetDescription(), "Text is incompatible with used format");

    // The message goes in as Unicode with Polish letters and is expected back in ANSI form, so the
    // conversion of letters outside ASCII is covered too.
    const ERegistryException registry(AnsiToUnicode(Ansi("klucz zablokowany: Żółw")));
    const auto reg = EMException::ToEMException(&registry);
    EXPECT_TRUE(reg->ClassNameIs("EMRegistryError"));
    EXPECT_EQ(Visible(*reg), "[Reg] Registry read or write error");
    EXPECT_EQ(reg->GetDescription(),
              "Registry operation error.\r\nMore details:\r\n" + Ansi("klucz zablokowany: Żółw"));
}

TEST_F(EMExceptionTest, TopicsWalkTheChainAndRefuseIndexesOutside) {
    EMException::Language = 1;
    // Each object takes the one before as its cause, so the chain runs from data through file to
    // port, the reverse of the order of declaration.
    EMPortError port(403, "COM1");
    EMFileError file(104, &port);
    EMDataError data(1302, "", &file);

    EXPECT_EQ(data.GetTopicCount(), 3);
    EXPECT_EQ(Codes(data), (std::vector<AnsiString>{"DT/1302", "F/104", "COM/403"}));
    // Topic 0 is the object itself, not a copy, so the addresses are equal.
    EXPECT_EQ(data.GetTopics(0), &data);
    EXPECT_EQ(data.GetTopics(-1), nullptr);
    EXPECT_EQ(data.GetTopics(3), nullptr);
    EXPECT_EQ(data.GetTopics(100), nullptr);
    // Indexes count from the link that is asked. Topic 2 is the last link, a chain of one, so its
    // index 1 is already outside.
    EXPECT_EQ(data.GetTopics(2)->GetTopics(1), nullptr);
    // The cause is a converted copy, not the object passed.
    EXPECT_NE(data.GetTopics(1), &file);
}

// A cause from outside the family goes through a conversion with the same result as ToEMException,
// so each topic can be asked for a code.
TEST_F(EMExceptionTest, AForeignCauseIsConvertedIntoTheFamily) {
    EMException::Language = 1;
    const EConvertError convert(u"bad");
    EMDataError data(301, "CENA", &convert);
    ASSERT_EQ(data.GetTopicCount(), 2);
    EXPECT_TRUE(data.GetTopics(1)->ClassNameIs("EMClassicException"));
    EXPECT_EQ(data.GetTopics(1)->GetCode(), "EConvertError");
}

TEST_F(EMExceptionTest, ConvertingAThreeLinkChainMakesThreeNewObjectsThatOutliveTheSource) {
    ECounted::Alive = 0;
    {
        auto source = MakeCountedChain();
        ASSERT_EQ(ECounted::Alive, 3);

        std::unique_ptr<EMException> copy = EMException::ToEMException(source.get());
        // Three links of the source plus three of the copy; a larger number would mean that
        // temporary links were left behind.
        EXPECT_EQ(ECounted::Alive, 6);
        for (int i = 0; i < 3; ++i) EXPECT_NE(copy->GetTopics(i), source->GetTopics(i));
        // Kept as a string because the source is destroyed before the comparison below.
        const AnsiString visible = Visible(*source);

        source.reset();
        EXPECT_EQ(ECounted::Alive, 3);
        EXPECT_TRUE(copy->ClassNameIs("ECounted"));
        EXPECT_EQ(Codes(*copy), (std::vector<AnsiString>{"CNT/1", "CNT/2", "CNT/3"}));
        EXPECT_EQ(Visible(*copy), visible);
        // A cause carries its own code in its visible text, not that of the head.
        EXPECT_EQ(Visible(*copy->GetTopics(2)), "[CNT/3] " + copy->GetTopics(2)->BrlMessage());
    }
    EXPECT_EQ(ECounted::Alive, 0);
}

TEST_F(EMExceptionTest, ThrownCopiesOwnTheirChains) {
    ECounted::Alive = 0;
    // Declared outside the try block so that the exception object can outlive its handler.
    std::exception_ptr kept;
    try {
        auto chain = MakeCountedChain();
        ECounted thrown = *chain;  // copy constructor: a deep copy of the chain
        EXPECT_EQ(ECounted::Alive, 6);
        // The original chain is gone before the throw, so the thrown object has only its own links
        // to rely on.
        chain.reset();
        throw thrown;
    } catch (const EMException& e) {
        // Caught by reference to the base: the object is not sliced, and BrlCode still answers as
        // ECounted.
        EXPECT_EQ(Codes(e), (std::vector<AnsiString>{"CNT/1", "CNT/2", "CNT/3"}));
        kept = std::current_exception();
    }
    try {
        std::rethrow_exception(kept);
    } catch (const ECounted& e) {
        EXPECT_EQ(e.GetTopicCount(), 3);
    }
    // Drops the reference that kept the exception object alive. Only after this can the count
    // reach 0.
    kept = nullptr;
    EXPECT_EQ(ECounted::Alive, 0);
}

TEST_F(EMExceptionTest, CopyAssignmentAndAssignReplaceTheChain) {
    ECounted::Alive = 0;
    {
        auto a = MakeCountedChain();
        // Starts with another id and a cause, so that the assignment has both to replace: codes 9,
        // 3 become 1, 2, 3.
        ECounted b(9, a->GetTopics(2));
        b = *a;
        EXPECT_EQ(Codes(b), (std::vector<AnsiString>{"CNT/1", "CNT/2", "CNT/3"}));
        // The reference makes the next line a self-assignment, which must leave the chain whole.
        const ECounted& alias = b;
        b = alias;
        EXPECT_EQ(b.GetTopicCount(), 3);

        // Assigning from a link of one's own chain must not lose it midway.
        b.Assign(*b.GetTopics(1));
        // The second link has become the head: b takes over its id 2 and the cause behind it, and
        // the former head's id 1 is gone.
        EXPECT_EQ(Codes(b), (std::vector<AnsiString>{"CNT/2", "CNT/3"}));
        b.Assign(b);
        EXPECT_EQ(Codes(b), (std::vector<AnsiString>{"CNT/2", "CNT/3"}));
    }
    EXPECT_EQ(ECounted::Alive, 0);
}

// The visible text and the chain come from the source, while the code number and the detail belong
// to EMDataError and stay. The message is not rebuilt to match, so "Unknown exception" stands
// beside the code DT/337.
TEST_F(EMExceptionTest, AssignFromAnotherClassCopiesOnlyTheFamilyPart) {
    EMException::Language = 1;
    EMPortError cause(401, "COM3");
    EMException plain(&cause);
    EMDataError data(337, "X");
    data.Assign(plain);
    EXPECT_EQ(Visible(data), "Unknown exception");
    EXPECT_EQ(data.GetCode(), "DT/337");
    EXPECT_EQ(data.GetDetail(), "X");
    ASSERT_EQ(data.GetTopicCount(), 2);
    EXPECT_EQ(data.GetTopics(1)->GetCode(), "COM/401");
}

TEST_F(EMExceptionTest, ATranslatorRegisteredTwiceIsAskedOnce) {
    // Static, so that the lambda can reach it without a capture; set to 0 separately because a
    // static keeps its value when the test is repeated in one process.
    static int calls;
    calls = 0;
    const TMExceptionTranslator counting = [](const Exception&) -> std::unique_ptr<EMException> {
        ++calls;
        // A null result means "not mine": the next translator is asked, which is how the convert
        // error still becomes an EMClassicException.
        return nullptr;
    };
    EMException::RegisterExceptionTranslator(counting);
    EMException::RegisterExceptionTranslator(counting);
    EMException::RegisterExceptionTranslator(nullptr);
    const EConvertError convert(u"x");
    EXPECT_TRUE(EMException::ToEMException(&convert)->ClassNameIs("EMClassicException"));
    EXPECT_EQ(calls, 1);

    // One call is enough after two registrations, because the second added nothing. The count then
    // stays at 1.
    EMException::UnregisterExceptionTranslator(counting);
    EMException::ToEMException(&convert);
    EXPECT_EQ(calls, 1);
}

// Both translators accept whatever they are given, so the code of the result, DT/1 or DT/2, tells
// which was asked first.
TEST_F(EMExceptionTest, TheTranslatorRegisteredLastIsAskedFirst) {
    const TMExceptionTranslator first = [](const Exception&) -> std::unique_ptr<EMException> {
        return std::make_unique<EMDataError>(1, "");
    };
    const TMExceptionTranslator second = [](const Exception&) -> std::unique_ptr<EMException> {
        return std::make_unique<EMDataError>(2, "");
    };
    const EConvertError convert(u"x");
    EMException::RegisterExceptionTranslator(first);
    EMException::RegisterExceptionTranslator(second);
    EXPECT_EQ(EMException::ToEMException(&convert)->GetCode(), "DT/2");

    EMException::UnregisterExceptionTranslator(second);
    EXPECT_EQ(EMException::ToEMException(&convert)->GetCode(), "DT/1");

    // Registering an already listed one does not move it to the front.
    EMException::RegisterExceptionTranslator(second);
    // At this point second is in front. Had this call moved first there, the next line would give
    // DT/1.
    EMException::RegisterExceptionTranslator(first);
    EXPECT_EQ(EMException::ToEMException(&convert)->GetCode(), "DT/2");

    // Family members never reach the translators.
    const EMPortError port(402, "");
    EXPECT_EQ(EMException::ToEMException(&port)->GetCode(), "COM/402");
}

// It is the translators that turn a convert error into an EMClassicException; with an empty list
// only the plain class with the foreign message remains.
TEST_F(EMExceptionTest, WithoutTranslatorsAForeignExceptionBecomesPlain) {
    EMException::Language = 1;
    EMException::UnregisterAllExceptionTranslators();
    const EConvertError convert(u"x");
    const auto e = EMException::ToEMException(&convert);
    EXPECT_TRUE(e->ClassNameIs("EMException"));
    EXPECT_EQ(Visible(*e), "Unknown exception\r\nx");
}

TEST_F(EMExceptionTest, ShowExceptionNowHandsTheExceptionToThePresenter) {
    std::vector<const Exception*> shown;
    // The old presenter is kept and put back by the test itself, because the fixture restores only
    // the language and the translators. The lambda refers to the local vector and must not stay
    // installed after the test.
    const TMExceptionPresenter previous =
        EMException::SetExceptionPresenter([&](const Exception* e) { shown.push_back(e); });
    const EMDataError data(337, "X");
    data.ShowNow();
    EMException::ShowExceptionNow(nullptr);
    // The presenter gets the very object that was shown, compared by address, and a null pointer
    // is passed on as null.
    EXPECT_EQ(shown, (std::vector<const Exception*>{&data, nullptr}));

    // A failing presenter never reaches the caller.
    EMException::SetExceptionPresenter([](const Exception*) { throw EConvertError(u"broken"); });
    EXPECT_NO_THROW(data.ShowNow());
    EMException::SetExceptionPresenter(previous);
}

// Threads show exceptions while another installs presenters: every call
// reaches one whole presenter (a ThreadSanitizer build checks the rest).
TEST_F(EMExceptionTest, ShowingAndInstallingPresentersFromSeveralThreads) {
    // Atomic because four threads raise it at once.
    std::atomic<int> shown{0};
    const TMExceptionPresenter count = [&](const Exception*) { ++shown; };
    const TMExceptionPresenter previous = EMException::SetExceptionPresenter(count);
    const EMDataError data(337, "X");
    std::vector<std::thread> showers;
    for (int t = 0; t < 4; ++t)
        showers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) data.ShowNow();
        });
    // The same counting presenter is installed over and over, so a call is counted whichever
    // installation it meets: 4 threads times 500 calls give 2000.
    for (int i = 0; i < 500; ++i) EMException::SetExceptionPresenter(count);
    // All threads must end before the presenter is put back, or late calls would go uncounted.
    for (std::thread& shower : showers) shower.join();
    EMException::SetExceptionPresenter(previous);
    EXPECT_EQ(shown, 2000);
}

TEST_F(EMExceptionTest, TheBuiltInPresenterWritesTheChainAndSkipsAborts) {
    EMException::Language = 1;
    // Null selects the built-in presenter, which writes to stderr.
    EMException::SetExceptionPresenter(nullptr);
    EMPortError port(403, "COM1");
    EMDataError data(1302, "", &port);

    ::testing::internal::CaptureStderr();
    data.ShowNow();
    const std::string written = ::testing::internal::GetCapturedStderr();
    // One block per link, head first, with "###" between them: title, visible message, code, then
    // the details. Each link has its own title, here an error caused by a warning. The empty
    // detail of the data error gets no line, while the port error names COM1.
    EXPECT_EQ(written,
              "Error\n[DT/1302] Data management error\nCode: DT/1302\nBackup file unknown format\n"
              "###\nWarning\n[COM/403] Communication port error\nCode: COM/403\nPort: COM1\nPort opening error\n");

    const EAbort abort(u"stop");
    ::testing::internal::CaptureStderr();
    EMException::ShowExceptionNow(&abort);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    EMException::Language = 0;
    ::testing::internal::CaptureStderr();
    // Null is shown as a plain unknown exception in the current language, and without a code there
    // is no "Code:" line.
    EMException::ShowExceptionNow(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Wystąpił błąd\nNieznany wyjątek\n");
}
