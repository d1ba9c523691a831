// The drop-down calendar of a calendar cell, on a one-cell editor: the
// limits the handler gives, hovering and releasing on the days, the bold
// days asked for each shown month (across a year end), its place at the
// screen's edges, and the date taken or dropped.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "library/controls/TMEditor.h"
#include "library/controls/TMInplaceEdit.h"
#include "library/controls/TMPopupCalendar.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "library/foundation/EMCtrlsError.h"
#include "platform/SysUtils.h"

using namespace grid_test;

namespace {

// Tests the calendar that drops down from a date cell, opened by key on a one-cell editor and
// driven with real mouse and key events. Each opening asks the prepare handler, which hands over
// the fixture's date and limits, so a test sets those fields before it calls Open. A date that is
// accepted ends up in the taken list, and the editor's extended edition flag tells whether the
// calendar is still open. The last test checks the limits on a calendar of its own, without an
// editor.
class PopupCalendar : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
        editor = new TMEditor(form);
        editor->SetBounds(10, 10, 200, 24);
        editor->SetParent(form);
        editor->SetEditStyle(mesCalendar);
        editor->OnPrepareCalendar = [this](TMCustomGrid*, int, int, TMCalendarData& data) {
            data.Date = date;
            data.MinDate = minDate;
            data.MaxDate = maxDate;
        };
        editor->OnAcceptDateTime = [this](TMCustomGrid*, int, int, TDateTime value) { taken.push_back(value); };
        form->Show();
        Application->ProcessMessages();
        form->SetActiveControl(editor);
        editor->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override { delete form; }
    // The key goes to the widget that has the focus, which may be another one once the calendar is
    // open, and to the editor if none has it. Press and release are both sent before the messages
    // are handled.
    void Key(Qt::Key key, const char* text = "", Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : editor->Widget();
        QKeyEvent press(QEvent::KeyPress, key, m, QString::fromLatin1(text));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, m, QString::fromLatin1(text));
        QApplication::sendEvent(w, &release);
        Application->ProcessMessages();
    }
    // Alt+Down opens the calendar. The check inside is an EXPECT because the fatal ASSERT forms of
    // the test library need a function returning void.
    TMPopupCalendar* Open() {
        Key(Qt::Key_Down, "", Qt::AltModifier);
        EXPECT_TRUE(editor->GetExtendedEdition());
        return editor->MInplaceEditor()->PopupCalendar();
    }
    // Works for the greyed days of the neighbouring months too, as long as the calendar shows
    // them.
    QPoint CenterOf(TMPopupCalendar* calendar, TDateTime day) {
        const TRect r = calendar->DayRect(day);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    TForm* form = nullptr;
    TMEditor* editor = nullptr;
    TDateTime date = EncodeDate(2026, 12, 10);
    // Zero stands for no limit on that side.
    TDateTime minDate = 0, maxDate = 0;
    std::vector<TDateTime> taken;
};

}  // namespace

TEST_F(PopupCalendar, LimitsFromTheHandlerClampTheDateAndAnInvertedPairKeepsTheLatest) {
    struct Case {
        TDateTime date, min, max;
        TDateTime shownMin, shownMax, shownDate;
    };
    const TDateTime d5 = EncodeDate(2026, 12, 5), d10 = EncodeDate(2026, 12, 10), d20 = EncodeDate(2026, 12, 20);
    // A single limit pulls the date to itself: an earliest day of the 20th raises the 10th, a
    // latest day of the 5th lowers it. With both, the 20th lies after the 5th, so the earliest is
    // brought down to the 5th and the date follows.
    const Case cases[] = {
        {d10, 0, 0, 0, 0, d10},
        {d10, d20, 0, d20, 0, d20},
        {d10, 0, d5, 0, d5, d5},
        {d10, d20, d5, d5, d5, d5},  // the earliest after the latest: the latest alone
    };
    for (const Case& c : cases) {
        date = c.date;
        minDate = c.min;
        maxDate = c.max;
        TMPopupCalendar* calendar = Open();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->MinDate(), c.shownMin);
        EXPECT_EQ(calendar->MaxDate(), c.shownMax);
        EXPECT_EQ(calendar->Date(), c.shownDate);
        // Closes the calendar without a date, so that the next case opens it anew and asks the
        // handler again.
        Key(Qt::Key_Escape);
        EXPECT_FALSE(editor->GetExtendedEdition());
    }
    EXPECT_TRUE(taken.empty()) << "Escape takes no date";
}

TEST_F(PopupCalendar, TheSelectionFollowsTheMouseWithinTheLimitsAndAReleaseTakesADay) {
    maxDate = EncodeDate(2026, 12, 15);
    TMPopupCalendar* calendar = Open();
    QWidget* w = calendar->Widget();
    ASSERT_NE(w, nullptr);
    SendMouse(w, QEvent::MouseMove, CenterOf(calendar, EncodeDate(2026, 12, 12)), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(calendar->Date(), EncodeDate(2026, 12, 12));
    EXPECT_TRUE(calendar->InRange());
    const QPoint late = CenterOf(calendar, EncodeDate(2026, 12, 22));
    // The 22nd is past the latest date, the 15th. The selection stops at the 15th and InRange
    // turns false, which keeps the release below from taking the 15th.
    SendMouse(w, QEvent::MouseMove, late, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(calendar->Date(), maxDate) << "past the latest date the latest is selected";
    EXPECT_FALSE(calendar->InRange());
    Press(w, late);
    Release(w, late);
    EXPECT_TRUE(editor->GetExtendedEdition()) << "a release past the latest date keeps the calendar open";

    // The first of December 2026 is a Tuesday, so 30 November stands in the same week row whether
    // weeks start on Sunday or on Monday. No earliest date is set, so its being outside the shown
    // month is what keeps it from being taken.
    const QPoint grey = CenterOf(calendar, EncodeDate(2026, 11, 30));
    SendMouse(w, QEvent::MouseMove, grey, Qt::NoButton, Qt::NoButton);
    Press(w, grey);
    Release(w, grey);
    EXPECT_TRUE(editor->GetExtendedEdition()) << "a greyed day of the month before leaves it open";

    const QPoint day = CenterOf(calendar, EncodeDate(2026, 12, 3));
    SendMouse(w, QEvent::MouseMove, day, Qt::NoButton, Qt::NoButton);
    Press(w, day);
    Release(w, day);
    EXPECT_FALSE(editor->GetExtendedEdition());
    EXPECT_EQ(taken, (std::vector<TDateTime>{EncodeDate(2026, 12, 3)}));
}

TEST_F(PopupCalendar, AReleaseOutsideEveryPartClosesWithoutAValueAndEnterTakesTheDate) {
    TMPopupCalendar* calendar = Open();
    Press(calendar->Widget(), CenterOf(calendar, EncodeDate(2026, 12, 1)));
    // The point lies outside the widget. The press was on a valid day, so it is the place of the
    // release that decides.
    Release(calendar->Widget(), QPoint(-5, -5));
    EXPECT_FALSE(editor->GetExtendedEdition());
    EXPECT_TRUE(taken.empty());
    Open();
    // The handler gives the 10th again on reopening, and the press on the 1st has left no trace,
    // so one step to the right makes it the 11th.
    Key(Qt::Key_Right);
    Key(Qt::Key_Return, "\r");
    EXPECT_FALSE(editor->GetExtendedEdition());
    EXPECT_EQ(taken, (std::vector<TDateTime>{EncodeDate(2026, 12, 11)})) << "the keys moved the date, Enter took it";
}

TEST_F(PopupCalendar, BoldDaysAreAskedForEachShownMonthAcrossTheYearEnd) {
    std::vector<std::string> asked;
    editor->OnGetBoldDays = [&](TMCustomGrid*, int, int, int year, int month, TBrlSetOfIntegers* days) {
        asked.push_back(std::to_string(year) + "-" + std::to_string(month));
        // Days no month has are mixed in, so the painting below also has to cope with 0, 32 and
        // -1.
        for (int d : {0, 5, 31, 32, -1}) days->Add(d);
    };
    TMPopupCalendar* calendar = Open();
    // Opening may already have asked for the days. Emptying the list makes it start with the
    // painting forced below.
    asked.clear();
    calendar->Repaint();
    calendar->Widget()->grab();
    // Has to stop the test on failure, since the next line reads three entries. More are allowed,
    // because the calendar may paint more than once.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3),
              (std::vector<std::string>{"2026-11", "2026-12", "2027-1"}));
}

TEST_F(PopupCalendar, TheDayStateMaskTakesOnlyTheDaysOfAMonth) {
    editor->OnGetBoldDays = [&](TMCustomGrid*, int, int, int, int, TBrlSetOfIntegers* days) {
        for (int d : {0, 1, 5, 31, 32, -3}) days->Add(d);
    };
    TMPopupCalendar* calendar = Open();
    // Every mask starts with bits 0 to 2 set. Bits 1 and 2 belong to days the handler doesn't
    // name, so they show up if a mask is added to and not replaced.
    uint32_t states[3] = {7, 7, 7};
    calendar->GetDayStates(2026, 11, 3, states);
    // Day n sets bit n - 1, so 1, 5 and 31 give bits 0, 4 and 30, while 0, 32 and -3 are dropped.
    // November gets bit 30 too: the check is for 1 to 31 and not for the month's real length.
    for (uint32_t mask : states) EXPECT_EQ(mask, (1u << 0) | (1u << 4) | (1u << 30));
}

TEST_F(PopupCalendar, AtTheScreensRightAndBottomEdgesItMovesLeftAndOpensAbove) {
    const int screenWidth = Screen->Width(), screenHeight = Screen->Height();
    // The editor reaches past the screen's right edge.
    form->SetBounds(screenWidth - 100, screenHeight - 60, 150, 60);
    // The form starts 100 pixels before the right edge and the editor is 140 wide, so it reaches
    // past the screen. Below it at most 60 - 24 = 36 pixels remain, too few for the calendar.
    editor->SetBounds(0, 0, 140, 24);
    Application->ProcessMessages();
    TMPopupCalendar* calendar = Open();
    const TPoint editorOrigin = editor->MInplaceEditor()->ClientToScreen(TPoint{0, 0});
    // Makes sure the form really was placed there. If it had been moved back onto the screen, the
    // checks below would prove nothing about the edge.
    ASSERT_GT(editorOrigin.X + editor->MInplaceEditor()->Width(), screenWidth);
    EXPECT_EQ(calendar->Left() + calendar->Width(), screenWidth) << "it ends at the screen's right edge";
    EXPECT_GE(calendar->Left(), 0);
    EXPECT_EQ(calendar->Top() + calendar->Height(), editorOrigin.Y) << "above the edited line";
}

TEST(PopupCalendarLimits, ADateOutsideTheLimitsIsRefusedWithTheControlsError) {
    StartOffscreen();
    TMPopupCalendar calendar(nullptr);
    calendar.SetMinDate(EncodeDate(2026, 1, 10));
    calendar.SetMaxDate(EncodeDate(2026, 1, 20));
    // One day past each limit: the 21st is after the latest date and gives 502, the 9th is before
    // the earliest and gives 501. The limits themselves are valid, as the last check shows for the
    // 20th.
    const std::pair<TDateTime, int> cases[] = {{EncodeDate(2026, 1, 21), 502}, {EncodeDate(2026, 1, 9), 501}};
    for (const auto& [date, number] : cases) {
        try {
            calendar.CheckValidDate(date);
            ADD_FAILURE() << "no error for " << number;
        } catch (const EMCtrlsError& e) {
            EXPECT_EQ(e.GetNumber(), number);
        }
    }
    EXPECT_NO_THROW(calendar.CheckValidDate(EncodeDate(2026, 1, 20)));
}
