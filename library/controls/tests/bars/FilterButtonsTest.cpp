// The filter buttons in a panel that counts what their changes ask of it:
// the naming table, names made from captions, the notice each change sends,
// copying, and the actions an application runs on a button.
#include <gtest/gtest.h>

#include "library/controls/TMAdvFilterPanel.h"
#include "library/controls/TMPicList.h"
#include "library/foundation/EMCtrlsError.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

// Returns the number of the EMCtrlsError the action throws, or 0 when it throws nothing, so a
// table can list success and failure in one column. Any other exception passes through and fails
// the test.
int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EMCtrlsError& e) {
        return e.GetNumber();
    }
    return 0;
}

// Counts the two notices a button can send to its panel, a new layout and the repainting of one
// button, and then hands each on to the real panel. The indexes are kept in order, so a test sees
// which button was repainted as well as how often.
class TCountingPanel : public TMAdvFilterPanel {
public:
    using TMAdvFilterPanel::TMAdvFilterPanel;
    int Relayouts = 0;
    std::vector<int> Repainted;
    void CalcAutoRange() override {
        ++Relayouts;
        TMAdvFilterPanel::CalcAutoRange();
    }
    void InvalidateBtn(int index) override {
        Repainted.push_back(index);
        TMAdvFilterPanel::InvalidateBtn(index);
    }
    // Called right before the change under test, because adding and naming buttons can send
    // notices too.
    void Reset() {
        Relayouts = 0;
        Repainted.clear();
    }
};

class FilterButtons : public testing::Test {
protected:
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    void SetUp() override { panel = std::make_unique<TCountingPanel>(nullptr); }
    TMFilterButton* Add(const AnsiString& name) {
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetName(name);
        return b;
    }
    // Declared before the panel and so destroyed after it: the panel never outlives the picture
    // list it was given.
    TMPicList pictures{nullptr};
    std::unique_ptr<TCountingPanel> panel;
};

}  // namespace

TEST_F(FilterButtons, NamingRules) {
    Add("  Abc  ");
    EXPECT_EQ(panel->Buttons()->GetButtons(0)->Name(), "Abc");
    TMFilterButton* b = panel->Buttons()->Add();
    struct TCase {
        const char* Value;
        int Error;
        const char* Stored;
    };
    // All cases act on the same button, so a refused name has to leave the previous one in place,
    // as "1st" and "a b" leave "Kolor". Names are compared without regard to case: "abc" clashes
    // with "Abc", while "KOLOR" meets only the button's own name and is accepted. An empty name is
    // allowed.
    const TCase cases[] = {
        {"abc", 533, ""},  // another button is "Abc"
        {"Kolor", 0, "Kolor"}, {"1st", 532, "Kolor"},
        {"a b", 531, "Kolor"}, {"KOLOR", 0, "KOLOR"},  // its own name in another case
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(ErrorOf([&] { b->SetName(c.Value); }), c.Error);
        EXPECT_EQ(b->Name(), c.Stored);
    }
    // 531 and 532 carry the trimmed name, 533 the name as given.
    const std::pair<const char*, const char*> details[] = {
        {" 1st ", "'1st'"}, {" a-b ", "'a-b'"}, {" abc ", "' abc '"}};
    for (const auto& [value, detail] : details) {
        try {
            b->SetName(value);
            ADD_FAILURE() << value;
        } catch (const EMCtrlsError& e) {
            EXPECT_NE(e.BrlDescription().find(detail), AnsiString::npos) << e.BrlDescription();
        }
    }
    // ButtonByName throws when it finds nothing, whereas FindButton returns null.
    EXPECT_EQ(ErrorOf([&] { panel->ButtonByName(" "); }), 536);
    EXPECT_EQ(panel->FindButton(""), nullptr);
    EXPECT_EQ(panel->FindButton("ABC"), panel->Buttons()->GetButtons(0));
    // The panel holds two buttons, so 2 is the first index past the end.
    EXPECT_EQ(ErrorOf([&] { panel->Buttons()->GetButtons(2); }), 535);
    EXPECT_EQ(ErrorOf([&] { panel->Buttons()->GetButtons(-1); }), 535);
}

TEST_F(FilterButtons, CaptionFollowsTheNameOnlyWhileItMirrorsIt) {
    TMFilterButton* b = panel->Buttons()->Add();
    // The button has no name yet, so the caption also names it "Abc".
    b->SetCaption("Abc");
    b->SetName("ABC");  // only the case differs: the caption still mirrors it
    panel->Reset();
    b->SetName("Xyz");
    EXPECT_EQ(b->Caption(), "Xyz");
    // The caption changed along with the name, so the panel has to lay out once.
    EXPECT_EQ(panel->Relayouts, 1);

    // The button is already named, so a new caption leaves the name alone and ends the mirroring.
    b->SetCaption("Other");
    panel->Reset();
    b->SetName("Pqr");
    EXPECT_EQ(b->Name(), "Pqr");
    EXPECT_EQ(b->Caption(), "Other");
    EXPECT_EQ(panel->Relayouts, 0) << "a rename the caption does not follow sends nothing";
}

TEST_F(FilterButtons, UnnamedButtonTakesItsNameFromTheCaption) {
    struct TCase {
        const char* Caption;
        const char* Name;
    };
    // Characters a name cannot hold are dropped, a leading digit gets an underscore in front, and
    // accented letters become plain ones. "!?" leaves nothing, so the button stays unnamed. The
    // caption is kept as given in each case.
    const TCase cases[] = {{"Kolor 1", "Kolor1"}, {"2 kolory", "_2kolory"}, {"\xAF\xF3\xB3\xE6", "Zolc"}, {"!?", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetCaption(c.Caption);
        EXPECT_EQ(b->Name(), c.Name);
        EXPECT_EQ(b->Caption(), c.Caption);
    }
    TMFilterButton* taken = panel->Buttons()->Add();
    // "kolor 1" would give "kolor1", which matches the first button's "Kolor1" when case is
    // ignored. Setting a caption does not fail over that; the button only stays without a name.
    EXPECT_EQ(ErrorOf([&] { taken->SetCaption("kolor 1"); }), 0);
    EXPECT_EQ(taken->Name(), "") << "another button already has the name";
    EXPECT_EQ(taken->Caption(), "kolor 1");
}

TEST_F(FilterButtons, EachChangeSendsTheSmallestNotice) {
    TMNamedPicture* picture = pictures.Pictures()->Add();
    picture->SetName("Red");
    TBitmap red(4, 4);
    picture->Picture()->SetGraphic(&red);
    panel->SetPictureList(&pictures);
    // The first button takes index 0, so the expected repaint of index 1 proves that the notice
    // names the right button.
    Add("First");
    TMFilterButton* b = Add("Second");

    struct TCase {
        const char* Change;
        std::function<void()> Apply;
        int Relayouts;
        bool Repaint;
    };
    // The order matters, as each case starts from the state the one before left. A change that can
    // alter the button's size asks for a layout, one that alters only its look asks for a repaint,
    // and one that shows nowhere asks for neither. Going from "Blue" to "Green" swaps one missing
    // picture for another, so a repaint is enough. 5000 is stored as 2048, so setting 2048
    // afterwards changes nothing.
    const TCase cases[] = {
        {"dimmed without a picture", [&] { b->SetDimmPicture(true); }, 0, false},
        {"a picture comes", [&] { b->SetPictureName(" Red "); }, 1, false},
        {"dimmed with a picture", [&] { b->SetDimmPicture(false); }, 0, true},
        {"a picture name without a picture", [&] { b->SetPictureName("Blue"); }, 1, false},
        {"another missing picture", [&] { b->SetPictureName("Green"); }, 0, true},
        {"accented", [&] { b->SetAccented(true); }, 0, true},
        {"accented again", [&] { b->SetAccented(true); }, 0, false},
        {"text", [&] { b->SetText("x > 5"); }, 1, false},
        {"shortcut", [&] { b->SetShortcutText("F5"); }, 1, false},
        {"cross", [&] { b->SetShowCloseBtn(false); }, 1, false},
        {"text space clamped", [&] { b->SetMinTextSpace(5000); }, 1, false},
        {"text space at its limit", [&] { b->SetMinTextSpace(2048); }, 0, false},
        {"editable", [&] { b->SetEditable(true); }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Change);
        panel->Reset();
        c.Apply();
        EXPECT_EQ(panel->Relayouts, c.Relayouts);
        // A change that asks for a layout must not ask for a repaint as well.
        EXPECT_EQ(panel->Repainted, c.Repaint ? std::vector<int>{1} : std::vector<int>{});
    }
    EXPECT_EQ(b->MinTextSpace(), 2048);
    // Picture names follow the same rule on a leading digit, and a refused one leaves "Green" in
    // place.
    EXPECT_EQ(ErrorOf([&] { b->SetPictureName("9x"); }), 532);
    EXPECT_EQ(b->PictureName(), "Green");
}

TEST_F(FilterButtons, CopyKeepsNamesUniqueAndCarriesEveryValue) {
    TMFilterButtons source(nullptr);
    TMFilterButton* s = source.Add();
    s->SetName("Kolor");
    s->SetCaption("Colour");
    s->SetText("red");
    s->Hint = "pick";
    s->SetEditable(true);
    s->SetShowCloseBtn(false);
    s->Param1 = 7;
    s->SetAccented(true);

    // In the target panel this button takes the name "Kolor", since case is ignored there.
    TMFilterButton* same = Add("kolor");
    TMFilterButton* other = panel->Buttons()->Add();
    other->Assign(s);
    EXPECT_EQ(other->Name(), "Colour") << "\"Kolor\" is taken: the name comes from the caption";
    EXPECT_EQ(other->Caption(), "Colour");
    EXPECT_EQ(other->Text(), "red");
    EXPECT_EQ(other->Hint, "pick");
    EXPECT_TRUE(other->Editable());
    EXPECT_FALSE(other->ShowCloseBtn());
    EXPECT_EQ(other->Param1, 7);
    EXPECT_TRUE(other->Accented());
    // The copy leaves no update open on the collection.
    EXPECT_EQ(panel->Buttons()->UpdateCount(), 0);

    // This has to come after the copy into `other`, which took the name "Colour"; before it, the
    // caption would still have given a free name.
    same->Assign(s);
    EXPECT_EQ(same->Name(), "") << "its own matching name counts as taken, and \"Colour\" is taken";

    // The panel's two buttons are replaced, not added to, so "Kolor" is free again and the copy
    // keeps it.
    panel->SetButtons(&source);
    ASSERT_EQ(panel->Buttons()->Count(), 1);
    EXPECT_EQ(panel->Buttons()->GetButtons(0)->Name(), "Kolor");
    EXPECT_EQ(panel->Buttons()->GetButtons(0)->GetNamePath(), panel->Buttons()->GetNamePath() + ".Kolor");
}

TEST_F(FilterButtons, ActionsFireThePanelsEvents) {
    std::vector<std::string> fired;
    panel->OnFilterButtonClick = [&](TObject* sender, TMFilterButton* b) {
        // The event's sender is the panel; the button comes as the second argument.
        EXPECT_EQ(sender, panel.get());
        fired.push_back("click " + b->Name());
    };
    panel->OnFilterButtonClose = [&](TObject*, TMFilterButton* b) { fired.push_back("close " + b->Name()); };
    TMFilterButton* b = Add("Cena");
    EXPECT_TRUE(b->DoClick());
    EXPECT_TRUE(b->DoClose());
    b->SetShowCloseBtn(false);
    // Without its cross a button cannot be closed. The event does not fire either, since the list
    // below holds a single close.
    EXPECT_FALSE(b->DoClose());
    EXPECT_FALSE(b->DoOpenEdit(true)) << "not editable";
    EXPECT_EQ(fired, (std::vector<std::string>{"click Cena", "close Cena"}));

    // This collection belongs to no panel, so there is nobody to receive the events and the
    // actions report false.
    TMFilterButtons loose(nullptr);
    TMFilterButton* alone = loose.Add();
    EXPECT_FALSE(alone->DoClick());
    EXPECT_FALSE(alone->DoShowMenu());
}
