// The drawn column header over a grid: its header control in step with the
// active sections, borders and sections dragged with real mouse events,
// the click zones, scaling and the look of a section.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "library/controls/TMHeader.h"
#include "library/controls/tests/ControlsTestSupport.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "platform/windows/ImgList.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace grid_test;

namespace {

// Tests the drawn column header by building real forms, sending mouse events into its inner header
// control and checking the sections, callbacks and pixels that result. The fixture puts a 400
// pixel wide header above a bound grid, so a test using it starts with sections 0, 2 and 4 shown
// at columns 0-59, 60-139 and 140-399, the last one stretched from its size of 100. The pointer
// positions rest on these columns, so a changed size in SetUp moves the targets. Tests without the
// fixture make their own header, for scaling, colours or direct drawing.
class HeaderOverGrid : public ::testing::Test {
protected:
    // The form is shown before the grid is bound, and the log is emptied last, so a test reads the
    // notices its own actions cause and not those of the binding.
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 200);
        header = new TMHeader(form);
        header->SetParent(form);
        grid = new TBoundControl(form, "grid", log);
        grid->SetAlign(alClient);
        grid->SetParent(form);
        // Five sections, the second and the fourth inactive.
        const int sizes[] = {60, 40, 80, 30, 100};
        for (int i = 0; i < 5; ++i) {
            TMSection* s = header->Sections()->Add();
            s->SetSize(sizes[i]);
            s->SetTitle("S" + std::to_string(i));
            s->SetActive(i % 2 == 0);
        }
        form->Show();
        Application->ProcessMessages();
        grid->Slave->SetHeader(header);
        Application->ProcessMessages();
        log.clear();
    }
    // The form owns the header and the grid, so this one delete takes them along. It runs before
    // the fixture's members are destroyed, so the log the grid holds by reference outlives the
    // grid.
    void TearDown() override { delete form; }
    // Mouse points are relative to this inner widget, which receives the events in place of the
    // header around it.
    QWidget* Inner() const { return header->HeaderControl()->Widget(); }
    // The inner sections carry the collection index as their text, not the title, so "2" stands
    // for the section at index 2 of the whole collection, hidden ones counted.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (int k = 0; k < header->HeaderControl()->SectionCount(); ++k)
            texts.push_back(header->HeaderControl()->Sections(k)->Text());
        return texts;
    }
    // Lists hidden sections too, so together with Shown it tells a move in the collection from a
    // change in what is displayed.
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (int i = 0; i < header->Sections()->Count(); ++i)
            names.push_back(header->Sections()->GetSections(i)->Name());
        return names;
    }

    TForm* form = nullptr;
    TMHeader* header = nullptr;
    TBoundControl* grid = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(HeaderOverGrid, TheHeaderControlShowsTheActiveSectionsByTheirIndexes) {
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0", "2", "4"}));
    THeaderControl* inner = header->HeaderControl();
    EXPECT_EQ(inner->Sections(0)->Width(), 60);
    EXPECT_EQ(inner->Sections(1)->Width(), 80);
    // The first two active sections take 60 + 80 = 140 pixels, which leaves 260 for the last one
    // although its own size is 100.
    EXPECT_EQ(inner->Sections(2)->Width(), 400 - 140) << "the last one fills the header";
    // A one pixel image is enough here: the canvas is needed to measure text in the header's font,
    // not to draw.
    auto context = TDeviceContext::CreateImage(1, 1);
    TCanvas measure(context.get());
    measure.Font()->Assign(header->Font());
    EXPECT_EQ(header->Height(), measure.TextHeight("Wg") + 4) << "the height follows the font";
    header->Sections()->GetSections(3)->SetActive(true);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0", "2", "3", "4"}));
}

TEST_F(HeaderOverGrid, DraggingABorderResizesTheSectionAndTheGridFollows) {
    std::vector<std::string> events;
    header->OnSectionResize = [&](TMMaster*, TMSection* s) { events.push_back("resize " + s->Name()); };
    header->OnSectionTrack = [&](TMMaster*, TMSection* s, int width, TSectionTrackState state) {
        // Drag sends four moves between press and release. Leaving out the move state keeps the
        // expected list to the start and the end of the tracking.
        if (state != tsTrackMove) events.push_back("track " + s->Name() + " " + std::to_string(width));
    };
    const int y = header->Height() / 2;
    // Column 140 is the border between sections 2 and 4. Pulling it 30 pixels to the right takes
    // section 2 from 80 to 110.
    Drag(Inner(), QPoint(60 + 80, y), QPoint(60 + 110, y));
    EXPECT_EQ(header->Sections()->GetSections(2)->Size(), 110);
    EXPECT_EQ(events, (std::vector<std::string>{"track S2 80", "track S2 110", "resize S2"}));
    // Searched for and not compared with the whole log, because the number of notices during a
    // drag is not part of this test.
    EXPECT_NE(std::find(log.begin(), log.end(), "grid:HeaderUpdate:-1"), log.end());
    // The last section gives up what section 2 gained: 60 + 110 = 170 are taken and 230 remain.
    EXPECT_EQ(header->HeaderControl()->Sections(2)->Width(), 400 - 170);
}

TEST_F(HeaderOverGrid, DraggingASectionMovesItInTheCollection) {
    header->SetDragReorder(true);
    int ends = 0;
    std::vector<std::string> drags;
    header->OnSectionDrag = [&](TMMaster*, TMSection* from, TMSection* to, bool&) {
        drags.push_back(from->Name() + ">" + to->Name());
    };
    header->OnSectionEndDrag = [&](TObject*) { ++ends; };
    const int y = header->Height() / 2;
    // Column 30 lies in S0 and column 250 in S4. The handler leaves its flag alone, so the move
    // goes ahead, and S0 takes index 4, the place S4 had.
    Drag(Inner(), QPoint(30, y), QPoint(250, y));
    EXPECT_EQ(drags, (std::vector<std::string>{"S0>S4"}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S2", "S3", "S4", "S0"}))
        << "the first section went behind the last one, across two others";
    // S2, S4 and S0 now stand at indexes 1, 3 and 4, and they are drawn from columns 0, 80 and
    // 180.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "3", "4"}));

    // Column 250 now hits S0 and column 30 hits S2 at index 1. S0 takes that index, which leaves
    // the hidden S1 in front of it.
    Drag(Inner(), QPoint(250, y), QPoint(30, y));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S0", "S2", "S3", "S4"}))
        << "back in front of the first shown section, behind the hidden one before it";

    header->OnSectionDrag = [&](TMMaster*, TMSection*, TMSection*, bool& allow) { allow = false; };
    // After the second move S0 is at columns 0-59 again and S2 at 60-139, so this drag would swap
    // the two if it were allowed.
    Drag(Inner(), QPoint(30, y), QPoint(100, y));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S0", "S2", "S3", "S4"})) << "a refused drag moves nothing";
    // The end event came once for each of the three drags, the refused one included.
    EXPECT_EQ(ends, 3);
}

TEST_F(HeaderOverGrid, OnlyAStillClickInsideOneSectionIsASectionClick) {
    std::string clicked;
    header->OnSectionClick = [&](TMMaster*, TMSection* s, TMouseButton, TShiftState) { clicked = s->Name(); };
    const int h = header->HeaderControl()->Height();
    struct TCase {
        const char* What;
        QPoint Down, Up;
        const char* Clicked;
    };
    // The pointer may stray up to 3 pixels in each direction, and 4 in either one cancels the
    // click. Rows 0, 1 and h - 1 are dead. Section 2 starts at column 60 and its click zone 4
    // pixels later, so 64 counts and 63 does not.
    const TCase cases[] = {
        {"a still click", {30, h / 2}, {30, h / 2}, "S0"},
        {"moved 3 pixels", {30, h / 2}, {33, h / 2 + 3}, "S0"},
        {"moved 4 pixels across", {30, h / 2}, {34, h / 2}, ""},
        {"moved 4 pixels down", {30, 2}, {30, 6}, ""},
        {"on the top row", {30, 0}, {30, 0}, ""},
        {"on the second row", {30, 1}, {30, 1}, ""},
        {"on the third row", {30, 2}, {30, 2}, "S0"},
        {"on the last row", {30, h - 1}, {30, h - 1}, ""},
        {"on the row above it", {30, h - 2}, {30, h - 2}, "S0"},
        {"4 pixels inside a section's left edge", {64, h / 2}, {64, h / 2}, "S2"},
        {"3 pixels inside it", {63, h / 2}, {63, h / 2}, ""},
        {"pressed in one section, released in the next", {56, h / 2}, {58, h / 2}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Emptied for each case, so that an ignored click compares equal to the empty name and not
        // to the section clicked before.
        clicked.clear();
        Press(Inner(), c.Down);
        Release(Inner(), c.Up);
        EXPECT_EQ(clicked, c.Clicked);
    }
}

TEST(HeaderControl, ScalingKeepsTheLimitsInStep) {
    StartOffscreen();
    TMHeader header(nullptr);
    TMSection* s = header.Sections()->Add();
    s->SetMinSize(20);
    s->SetSize(90);
    TMSection* t = header.Sections()->Add();
    t->SetMaxSize(100);
    t->SetSize(80);
    // At 3/2 the second section grows from 80 to 120, beyond its old maximum of 100, so the
    // maximum has to grow to 150 with it. The first section's maximum of 10000 was not set here
    // and stays as it is.
    header.ChangeScale(3, 2);
    EXPECT_EQ(s->MinSize(), 30);
    EXPECT_EQ(s->MaxSize(), 10000);
    EXPECT_EQ(s->Size(), 135);
    EXPECT_EQ(t->MaxSize(), 150);
    EXPECT_EQ(t->Size(), 120);
    // An odd width shows the rounding below: 301 * 2 / 3 is 200.67, which becomes 201.
    header.SetBounds(0, 0, 301, header.Height());
    const TRect bounds = header.BoundsRect();
    header.ChangeScale(2, -3);
    EXPECT_EQ(s->Size(), 135) << "a negative divisor with a positive multiplier scales nothing";
    EXPECT_EQ(header.BoundsRect(), bounds) << "nor the header itself";
    // The two signs cancel out, so this undoes the first scaling for the section: 135 * 2 / 3 =
    // 90.
    header.ChangeScale(-2, -3);
    EXPECT_EQ(s->Size(), 90);
    EXPECT_EQ(header.Width(), 201) << "two negatives scale the header by 2/3 too";
}

TEST(HeaderControl, AHeaderOnAScaledFormScalesItsHeightAndItsSectionsOnce) {
    StartOffscreen();
    // The header's own edges round as every control's do (halves away from
    // zero); the section sizes are truncated.
    struct TCase {
        int M, D;
        int Height;
        int Sizes[2];
    };
    // The odd start values 21, 45 and 91 make both roundings visible. At 3/2 the height 31.5
    // becomes 32, while the sizes 67.5 and 136.5 become 67 and 136. Scaling twice would show at
    // 2/1, as 84 in place of 42.
    const TCase cases[] = {
        {2, 1, 42, {90, 182}},
        {3, 2, 32, {67, 136}},
        {1, 2, 11, {22, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.M) + "/" + std::to_string(c.D));
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 200);
        auto* header = new TMHeader(&form);
        header->SetParent(&form);
        // With automatic height the font would decide the height, and the scaled 21 could not be
        // checked.
        header->SetAutoHeight(false);
        // A stretched last section would be wider in the inner control than its own size, and the
        // comparison of the two below would fail.
        header->SetLastSectionAdjust(false);
        header->SetHeight(21);
        for (int size : {45, 91}) header->Sections()->Add()->SetSize(size);
        form.Show();
        Application->ProcessMessages();

        form.ChangeScale(c.M, c.D);
        Application->ProcessMessages();
        EXPECT_EQ(header->Height(), c.Height);
        EXPECT_EQ(header->Width(), form.ClientWidth());
        THeaderControl* inner = header->HeaderControl();
        EXPECT_EQ(inner->Height(), c.Height);
        ASSERT_EQ(inner->SectionCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(header->Sections()->GetSections(i)->Size(), c.Sizes[i]);
            EXPECT_EQ(inner->Sections(i)->Width(), c.Sizes[i]);
        }
    }
}

TEST(HeaderControl, TheDefaultBorderIsThreeQuartersOfTheButtonFace) {
    StartOffscreen();
    TMHeader header(nullptr);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    // Three quarters of 240 is 180, and 180 in all three channels is 180 * 65793 = 11842740.
    EXPECT_EQ(header.SectionBorderColor(), 11842740);
    // The second argument is a percentage added to each channel: 200 gives 220 and 100 gives 110,
    // while 250 would give 275 and stops at 255.
    EXPECT_EQ(TMHeader::MakeSectionBorderColor(RGB(200, 100, 250), 10), RGB(220, 110, 255));
    EXPECT_EQ(header.Align(), alTop);
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    TMHeader inWindow(form.Handle());
    EXPECT_EQ(inWindow.SectionBorderColor(), 0) << "a header made in a window keeps a black border";
    EXPECT_EQ(inWindow.Parent(), &form);
}

namespace {

// The columns of one pixel row that have the colour.
std::vector<int> ColumnsOf(const controls_test::Map& map, int row, char colour) {
    std::vector<int> columns;
    for (int x = 0; x < static_cast<int>(map[static_cast<size_t>(row)].size()); ++x)
        if (map[static_cast<size_t>(row)][static_cast<size_t>(x)] == colour) columns.push_back(x);
    return columns;
}

// The upper end is left out: Range(3, 19) holds the 16 columns 3 to 18, the full width of one
// image.
std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int x = from; x < to; ++x) r.push_back(x);
    return r;
}

}  // namespace

TEST(HeaderControl, ANarrowSectionLosesTitlePixelsFirstThenBothImageSlotsTogether) {
    StartOffscreen();
    TMHeader header(nullptr);
    header.SetBounds(0, 0, 1000, 20);
    header.SetLastSectionAdjust(false);
    header.SetColor(clWhite);
    header.SetSectionBorderColor(controls_test::Frame);
    TCustomImageList images(nullptr);
    images.SetSize(16, 16);
    // Each image is one solid colour, so a single pixel row tells which columns it covers: image 0
    // reads as 'S' and image 1 as 'A'.
    for (TColor colour : {controls_test::Symbol, controls_test::Face}) {
        TBitmap b(16, 16);
        b.Canvas()->Brush()->SetColor(colour);
        b.Canvas()->FillRect(Rect(0, 0, 16, 16));
        images.Add(&b, nullptr);
    }
    header.SetImages(&images);
    TMSection* s = header.Sections()->Add();
    s->SetTitle("WWWWWWWWWWWW");
    s->SetFirstImageIndex(0);
    s->SetSecondImageIndex(1);
    struct TCase {
        int Size;
        std::vector<int> First, Second;
    };
    // Three pixels on the left and the border line on the right leave Size - 4. Full slots take 19
    // each, so at 60 the title gets 56 - 38 = 18. At 40 the 36 pixels make two slots of 18, and at
    // 30 the 26 make two of 13. The first image starts at its slot's left end, the second ends at
    // its slot's right end.
    const TCase cases[] = {
        {60, Range(3, 19), Range(43, 59)},  // the title keeps 18 of its pixels
        {40, Range(3, 19), Range(23, 39)},  // no title; each slot lost one pixel
        {30, Range(3, 16), Range(16, 29)},  // slots of 13: the images are cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        s->SetSize(c.Size);
        // The canvas is 10 pixels wider than the section, so an image drawn past the right border
        // would add columns to the result.
        controls_test::TPixelCanvas pixels(c.Size + 10, 20);
        pixels.Canvas()->Font()->Assign(header.Font());
        header.DefaultDrawSection(pixels.Canvas(), s, Rect(0, 0, c.Size, 20), false);
        const auto map = pixels.Pixels();
        EXPECT_EQ(ColumnsOf(map, 10, 'S'), c.First);
        EXPECT_EQ(ColumnsOf(map, 10, 'A'), c.Second);
        EXPECT_EQ(map[10][static_cast<size_t>(c.Size - 1)], 'F') << "the right border line";
    }
    // The image list is declared after the header and is therefore destroyed first, so the header
    // has to let go of it here.
    header.SetImages(nullptr);
}

TEST_F(HeaderOverGrid, BorderLinesAndThePressedLook) {
    header->SetColor(clWhite);  // the sections' background, unlike the frame around them
    const TColor border = header->SectionBorderColor();
    const int h = header->HeaderControl()->Height();
    auto grab = [&] { return Inner()->grab().toImage(); };
    // The first dark pixel of the title of the section between the columns.
    auto titleCorner = [&](const QImage& image, int from, int to) {
        // The smallest x and the smallest y are taken separately, which gives the corner of the
        // title's bounding box. Without a dark pixel the corner stays at 10000, so a title missing
        // from both pictures fails the comparison below.
        QPoint corner(10000, 10000);
        for (int y = 0; y < h; ++y)
            for (int x = from; x < to; ++x)
                if (qRed(image.pixel(x, y)) < 100) corner = QPoint(std::min(corner.x(), x), std::min(corner.y(), y));
        return corner;
    };
    const QImage still = grab();
    EXPECT_EQ(PixelOf(still, 59, h / 2), border);
    EXPECT_EQ(PixelOf(still, 139, h / 2), border);
    EXPECT_NE(PixelOf(still, 399, h / 2), border) << "the stretched last section has no right border line";
    header->SetLastSectionAdjust(false);
    Application->ProcessMessages();
    // Without stretching the last section ends at 140 + 100, which puts its border line in column
    // 239.
    EXPECT_EQ(PixelOf(grab(), 239, h / 2), border) << "without stretching it has one";
    header->SetLastSectionAdjust(true);
    Application->ProcessMessages();

    Press(Inner(), QPoint(100, h / 2));
    // Taken between press and release, because the pressed look is there only while the button is
    // down.
    const QImage pressed = grab();
    Release(Inner(), QPoint(100, h / 2));
    // Columns 62 to 137 keep the border line at 139 out of the search and leave room for the shift
    // of one pixel right and down.
    EXPECT_EQ(titleCorner(pressed, 62, 138), titleCorner(still, 62, 138) + QPoint(1, 1));
    EXPECT_EQ(PixelOf(pressed, 139, h / 2), border) << "the right border line stays";
    EXPECT_EQ(PixelOf(still, 61, 1), clWhite);
    EXPECT_NE(PixelOf(pressed, 61, 1), clWhite) << "the background starts a pixel further in";
    EXPECT_EQ(PixelOf(pressed, 62, 2), clWhite);
    still.save(QString::fromStdString(std::string(TEST_BINARY_DIR) + "/header-classic.png"));
    pressed.save(QString::fromStdString(std::string(TEST_BINARY_DIR) + "/header-classic-pressed.png"));

    header->SetControlDrawStyle(klvcdsAero);
    Application->ProcessMessages();
    const QImage aero = grab();
    EXPECT_EQ(PixelOf(aero, 100, h - 1), border) << "Aero draws a bottom line";
    EXPECT_EQ(PixelOf(aero, 60, 0), clWhite) << "and fills the whole section";
    aero.save(QString::fromStdString(std::string(TEST_BINARY_DIR) + "/header-aero.png"));
}

// The header alone in each look a user meets, stacked into one reference
// picture: still with the last section stretched, a section pressed, the
// last section at its own size, and Aero. Five sections, two inactive.
TEST_F(HeaderOverGrid, TheHeaderAloneInEachLookMatchesItsReferencePicture) {
    const int h = header->HeaderControl()->Height();
    auto grab = [&] { return Inner()->grab().toImage(); };
    std::vector<QImage> looks;
    looks.push_back(grab());
    Press(Inner(), QPoint(100, h / 2));
    looks.push_back(grab());
    Release(Inner(), QPoint(100, h / 2));
    header->SetLastSectionAdjust(false);
    Application->ProcessMessages();
    looks.push_back(grab());
    header->SetLastSectionAdjust(true);
    header->SetControlDrawStyle(klvcdsAero);
    Application->ProcessMessages();
    looks.push_back(grab());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0", "2", "4"})) << "the active sections";
    // Four pictures with 4 pixels between them and none after the last: with h = 20 the height is
    // 24 * 4 - 4 = 92 and the pictures start at rows 0, 24, 48 and 72.
    QImage gallery(looks.front().width(), (h + 4) * 4 - 4, QImage::Format_RGB32);
    gallery.fill(Qt::white);
    QPainter painter(&gallery);
    for (size_t i = 0; i < looks.size(); ++i) {
        // The gallery takes its width and row step from the first look, so a look of another size
        // would be cut or overlap the next.
        ASSERT_EQ(looks[i].size(), looks.front().size());
        painter.drawImage(0, static_cast<int>(i) * (h + 4), looks[i]);
    }
    painter.end();
    windows_test::ExpectLikeReference(gallery, "library/controls/tests/reference/header-looks");
}
