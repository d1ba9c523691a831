// The styled edit and picker in the Classic style are the standard
// controls: typed text, its limit and change events, and the picker's
// date in both directions.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QTest>

#include "library/controls/TKLVEdit.h"
#include "library/controls/tests/bars/BarsTestSupport.h"

TEST(StyledEditors, ClassicIsTheStandardEditor) {
    windows_test::StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 120);
    auto* edit = new TKLVEdit(&form);
    edit->SetParent(&form);
    edit->SetMaxLength(5);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    auto* picker = new TKLVDateTimePicker(&form);
    picker->SetParent(&form);
    picker->SetTop(40);
    picker->SetDateTime(EncodeDate(2026, 12, 17));
    form.Show();
    Application->ProcessMessages();

    EXPECT_EQ(edit->ControlDrawStyle(), klvcdsClassic);
    EXPECT_EQ(edit->StyleElements(), 0u) << "no application style repaints it";
    edit->SetFocus();
    QTest::keyClicks(edit->Widget(), "Zapisz teraz");
    EXPECT_EQ(edit->Text(), "Zapis") << "typed through the toolkit, up to the limit";
    EXPECT_EQ(changes, 5);
    edit->SetText("ab");
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(changes, 6);

    EXPECT_EQ(picker->Text(), "2026-12-17");
    int picked = 0;
    picker->OnChange = [&](TObject*) { ++picked; };
    auto* widget = dynamic_cast<QDateTimeEdit*>(picker->Widget());
    ASSERT_NE(widget, nullptr);
    widget->setDate(QDate(2027, 1, 2));
    EXPECT_EQ(picker->DateTime(), EncodeDate(2027, 1, 2));
    EXPECT_EQ(picked, 1);
}

TEST(StyledEditors, TheMemosLinesAreItsText) {
    windows_test::StartOffscreen();
    struct TCase {
        bool Windowed;
    };
    for (const TCase c : {TCase{false}, TCase{true}}) {
        SCOPED_TRACE(c.Windowed);
        TForm form(nullptr);
        auto* memo = new TKLVMemo(&form);
        memo->SetParent(&form);
        if (c.Windowed) form.Show();
        memo->SetText("pierwsza\r\ndruga\n");
        TStrings* lines = memo->Lines();
        ASSERT_EQ(lines->Count(), 2) << "no empty line after the last break";
        EXPECT_EQ(lines->Get(0), "pierwsza");
        lines->Add("trzecia");
        lines->Delete(0);
        EXPECT_EQ(memo->Text(), "druga\ntrzecia");
        lines->Clear();
        EXPECT_EQ(lines->Count(), 0);
        EXPECT_THROW(lines->Delete(0), EListError);
    }
}
