// The status buttons without a bar: names, the caption that follows the
// name, visibility by index, the shortcut text, copying and lookup.
#include <gtest/gtest.h>

#include "library/controls/TMStatusButtons.h"
#include "library/foundation/EMCtrlsError.h"

namespace {

// Turns a raised EMCtrlsError into its number and a normal return into 0, so a row expecting 0
// means the call was accepted. An exception of another type isn't caught here and fails the test.
int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EMCtrlsError& e) {
        return e.GetNumber();
    }
    return 0;
}

class StatusButtons : public testing::Test {
protected:
    TMStatusButton* Add(const AnsiString& name) {
        TMStatusButton* b = buttons.Add();
        b->SetName(name);
        return b;
    }
    TMStatusButtons buttons{nullptr};
};

}  // namespace

TEST_F(StatusButtons, NamingRules) {
    Add("OK");
    // This one button goes through all the rows, so Stored depends on their order: "2kopie" and
    // "Za-pisz" are refused and leave the "Zapisz" set by the second row.
    TMStatusButton* b = buttons.Add();
    struct TCase {
        const char* Value;
        int Error;
        const char* Stored;
    };
    const TCase cases[] = {
        {"  Ok  ", 533, ""},  // another button is "OK"
        {" Zapisz ", 0, "Zapisz"},
        {"2kopie", 532, "Zapisz"},
        {"Za-pisz", 531, "Zapisz"},
        {"ZAPISZ", 0, "ZAPISZ"},  // its own name in another case only changes the case
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(ErrorOf([&] { b->SetName(c.Value); }), c.Error);
        EXPECT_EQ(b->Name(), c.Stored);
    }
    // Each of these breaks a different rule from the table above: taken, starting with a digit,
    // holding a hyphen. The stored form would be trimmed, but the message has to quote the blanks
    // as passed.
    for (const char* untrimmed : {" Ok ", " 2x ", " a-b "}) {
        try {
            b->SetName(untrimmed);
            ADD_FAILURE() << untrimmed;
        } catch (const EMCtrlsError& e) {
            EXPECT_NE(e.BrlDescription().find("'" + std::string(untrimmed) + "'"), AnsiString::npos)
                << "the caller's untrimmed name: " << e.BrlDescription();
        }
    }
}

TEST_F(StatusButtons, TheCaptionFollowsTheNameUntilItDiffers) {
    TMStatusButton* b = buttons.Add();
    b->SetName("Ok");
    EXPECT_EQ(b->Text(), "Ok");
    // " ok " still counts as equal to "Ok", so the rename to "Dalej" replaces it. "Dalej >>"
    // differs from the name even after trimming, which ends the link, and the rename to "Next"
    // leaves it alone.
    b->SetText(" ok ");
    b->SetName("Dalej");
    EXPECT_EQ(b->Text(), "Dalej") << "a caption equal to the name, blanks and case aside, follows it";
    b->SetText("Dalej >>");
    b->SetName("Next");
    EXPECT_EQ(b->Text(), "Dalej >>");
}

TEST_F(StatusButtons, AnUnnamedButtonTakesItsNameFromTheCaption) {
    struct TCase {
        const char* Caption;
        const char* Name;
    };
    // A derived name drops what a name can't hold: the blank goes, the accented letter becomes
    // "e", and a leading digit gets an underscore. A caption with nothing usable leaves the name
    // empty without an error. The caption itself stays as given.
    const TCase cases[] = {
        {"Zapisz zmian\xea", "Zapiszzmiane"},  // ę in the Central-European code page
        {"2 kopie", "_2kopie"},
        {"&& -- !!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        TMStatusButton* b = buttons.Add();
        b->SetText(c.Caption);
        EXPECT_EQ(b->Name(), c.Name);
        EXPECT_EQ(b->Text(), c.Caption);
    }
    // Relies on the second row's button still being in the collection and holding "_2kopie".
    TMStatusButton* taken = buttons.Add();
    taken->SetText("2 kopie");
    EXPECT_EQ(taken->Name(), "") << "a taken name leaves the button unnamed";
}

TEST_F(StatusButtons, ButtonsFrom127OnAreNeverVisible) {
    // 129 buttons take the indexes 0 to 128, so 126 is the last visible one and two hidden ones
    // follow it.
    for (int i = 0; i < 129; ++i) buttons.Add();
    EXPECT_TRUE(buttons.GetButtons(126)->GetVisible());
    EXPECT_FALSE(buttons.GetButtons(127)->GetVisible());
    EXPECT_FALSE(buttons.GetButtons(128)->GetVisible());
    // The button moved here was hidden at 128; at 3 it has to show again without being told to.
    buttons.GetButtons(128)->SetIndex(3);
    EXPECT_TRUE(buttons.GetButtons(3)->GetVisible()) << "visibility follows the index";
}

TEST_F(StatusButtons, ShortCutResult) {
    TMStatusButton* b = buttons.Add();
    struct TCase {
        bool Show;
        const char* Text;
        TShortCut ShortCut;
        const char* Expected;
    };
    // The rows give the precedence: Show off hides everything, then a text that isn't blank wins,
    // trimmed, and otherwise the name of the key code is used, 113 giving "F2". With no text and
    // code 0 the result is empty.
    const TCase cases[] = {
        {false, "F9", 113, ""},
        {true, "  ", 113, "F2"},
        {true, " Ctrl+Enter ", 113, "Ctrl+Enter"},
        {true, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        b->SetShowShortCut(c.Show);
        b->SetShortCutText(c.Text);
        b->SetShortCut(c.ShortCut);
        EXPECT_EQ(b->ShortCutResult(), c.Expected);
    }
}

TEST_F(StatusButtons, CopyingIntoTheSameCollection) {
    TMStatusButton* source = Add("Drukuj");
    source->SetText("Drukuj teraz");
    source->SetShortCut(120);
    source->SetParam(7);
    source->SetDescription("not copied");
    // Assign can't repeat "Drukuj" within one collection, so the name is derived from the caption
    // "Drukuj teraz", as for an unnamed button that is given a caption.
    TMStatusButton* copy = buttons.Add();
    copy->Assign(source);
    EXPECT_EQ(copy->Name(), "Drukujteraz") << "the source's name is taken: the copy is named from its caption";
    EXPECT_EQ(copy->ShortCut(), 120);
    EXPECT_EQ(copy->Param(), 7);
    EXPECT_EQ(copy->Description(), "");

    TMStatusButton* second = buttons.Add();
    second->Assign(source);
    EXPECT_EQ(second->Name(), "") << "that name is taken too";
    EXPECT_EQ(second->Text(), "Drukuj teraz");

    // Names are unique per collection, so a copy into another one keeps the source's name.
    TMStatusButtons other(nullptr);
    TMStatusButton* elsewhere = other.Add();
    elsewhere->Assign(source);
    EXPECT_EQ(elsewhere->Name(), "Drukuj");
}

TEST_F(StatusButtons, LookupByName) {
    // Takes index 0 and puts "OK" at 1, which makes 2 the first index past the end in the checks
    // below.
    buttons.Add();  // unnamed
    TMStatusButton* ok = Add("OK");
    EXPECT_EQ(buttons.Find("  "), nullptr) << "a blank name finds nothing, not the unnamed button";
    EXPECT_EQ(buttons.Find(" ok "), ok);
    // A missing name is an error for ByName, whereas Find answers a failed search with nullptr.
    EXPECT_EQ(ErrorOf([&] { buttons.ByName("Anuluj"); }), 536);
    EXPECT_EQ(ErrorOf([&] { buttons.GetButtons(2); }), 535);
    EXPECT_EQ(ErrorOf([&] { buttons.GetButtons(-1); }), 535);
    EXPECT_EQ(ok->GetDisplayName(), "OK");
}
