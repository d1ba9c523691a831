// The section model: visible ranges, real sizes and positions, size
// limits, names, and masters with their slaves and followers.
#include <gtest/gtest.h>

#include "library/controls/tests/grids/GridTestSupport.h"
#include "library/foundation/EMCtrlsError.h"

using namespace grid_test;

namespace {

// One section as a table row writes it. Active defaults to true, so {100} is an active section of
// 100 and {100, false} an inactive one of the same size.
struct TActiveSize {
    int Size;
    bool Active = true;
};

// Appends the sections in table order, so a row's position in the table is its section index in
// the header. The size goes through the ordinary setter and is therefore subject to the section
// limits; sizes from 0 to 10000 pass the defaults unchanged.
void Fill(TPlainHeader& header, const std::vector<TActiveSize>& sections) {
    header.Sections()->BeginUpdate();
    for (const auto& s : sections) {
        TMSection* section = header.Sections()->Add();
        section->SetSize(s.Size);
        section->SetActive(s.Active);
    }
    // Closes the bracket opened before the loop. The two calls must stay paired, so an early
    // return added to the loop would leave the collection in its update state.
    header.Sections()->EndUpdate();
}

}  // namespace

// The expected index can be found by adding active sizes from the end until the extent is
// exceeded. For three of 100 in 250, sections 2 and 1 make 200, section 0 would make 300, so the
// answer is 1. A sum equal to the extent still fits, as the 300 case shows.
TEST(SectionModel, MaxFirstVisibleSectionAnswersTheFirstActiveSectionThatLetsTheRestFit) {
    struct TCase {
        const char* What;
        std::vector<TActiveSize> Sections;
        int Extent;
        int Expected;
    };
    // Two rows look alike but differ: sections that are all inactive give -1, while an empty
    // collection gives 0. In the row with 300 and 50, the wide section counts as 250, and 250 + 50
    // still exceeds the extent, so the first section is pushed out.
    const TCase cases[] = {
        {"three of 100 in 250", {{100}, {100}, {100}}, 250, 1},
        {"three of 100 in exactly 300", {{100}, {100}, {100}}, 300, 0},
        {"everything fits, the first is inactive", {{100, false}, {100}, {100}}, 1000, 1},
        {"an inactive one between counts 0", {{100}, {100, false}, {100}}, 150, 2},
        {"a section wider than the extent counts the extent", {{300}, {50}}, 250, 1},
        {"no active section", {{100, false}, {100, false}}, 1000, -1},
        {"no sections", {}, 250, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TPlainHeader header(nullptr, c.Extent);
        Fill(header, c.Sections);
        EXPECT_EQ(header.GetMaxFirstVisibleSection(), c.Expected);
    }
}

// A request past the last useful start is clamped instead of refused. In 250 the sections 1 and 2
// take 200 and leave no room for section 0, so asking for 2 gives 1. Positions count from the
// first visible section: section 1 lies at 0, section 0 before it at -100 and section 2 at 100.
TEST(SectionModel, AskingForALaterFirstSectionShowsTheLastThatStillFills) {
    TPlainHeader header(nullptr, 250);
    header.AddSections({100, 100, 100});
    int scrolls = 0;
    // Counts the events, so that the end of the test can tell a scroll from a request for the
    // section that is already first.
    header.OnSectionScroll = [&](TObject*) { ++scrolls; };
    header.SetFirstVisibleSection(2);
    EXPECT_EQ(header.GetFirstVisibleSection(), 1);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(header.GetFirstVisibleActiveSection(), 1);
    EXPECT_EQ(header.GetLastVisibleSection(), 2);
    EXPECT_EQ(header.GetSectionPositions(0), -100);
    EXPECT_EQ(header.GetSectionPositions(2), 100);
    header.SetFirstVisibleSection(1);
    EXPECT_EQ(scrolls, 1) << "the same first section scrolls nothing";
}

// The real size is what a section takes on screen, as opposed to its set size. With adjusting on,
// the last active section gets what the others leave: 300 - 100 = 200. An inactive section has a
// real size of 0. Where 100 and 250 already exceed 300, nothing is left to add and the last one
// stays at 250.
TEST(SectionModel, RealSizesWithAndWithoutLastSectionAdjust) {
    struct TCase {
        const char* What;
        std::vector<TActiveSize> Sections;
        int Extent;
        bool Adjust;
        std::vector<int> RealSizes;
    };
    const TCase cases[] = {
        {"the last one stretches", {{100}, {100}}, 300, true, {100, 200}},
        {"without adjusting it keeps its size", {{100}, {100}}, 300, false, {100, 100}},
        {"the last active one stretches past an inactive tail", {{100}, {100}, {80, false}}, 300, true, {100, 200, 0}},
        {"a section wider than the extent gets the extent", {{400}}, 300, false, {300}},
        {"a last section already too wide keeps its size", {{100}, {250}}, 300, true, {100, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TPlainHeader header(nullptr, c.Extent);
        header.SetLastSectionAdjust(c.Adjust);
        Fill(header, c.Sections);
        // RealSizes has an entry for each section of its case, the inactive one included, so its
        // length can drive the loop. The master's answer and the section's own getter must agree.
        for (size_t i = 0; i < c.RealSizes.size(); ++i) {
            EXPECT_EQ(header.GetRealSectionSize(static_cast<int>(i)), c.RealSizes[i]) << i;
            EXPECT_EQ(header.Sections()->GetSections(static_cast<int>(i))->GetRealSize(), c.RealSizes[i]) << i;
        }
    }
}

// The borders here lie at 0, 100 and 200, and a position less than four pixels from one of them
// belongs to no section. So 96, four away from 100, is still section 0, while 97 is not; on the
// other side 103 is refused and 104 is section 1.
TEST(SectionModel, PositionsWithinFourPixelsOfABorderBelongToNoSection) {
    TPlainHeader header(nullptr, 300);
    // With adjusting on, the second section would stretch to 300, and 197 and 250 would then lie
    // inside it instead of at its border and beyond it.
    header.SetLastSectionAdjust(false);
    header.AddSections({100, 100});
    struct TCase {
        int Position;
        int Section;  // -1 none
    };
    const TCase cases[] = {{-1, -1},  {0, -1},   {3, -1},  {4, 0},   {50, 0},   {96, 0},  {97, -1},
                           {100, -1}, {103, -1}, {104, 1}, {196, 1}, {197, -1}, {250, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Position);
        TMSection* found = header.PositionToSection(c.Position);
        // A null result is turned into -1, so that hits and misses can share one table column.
        EXPECT_EQ(found ? found->Index() : -1, c.Section);
    }
}

// The index getters report the lack of an active section as -1, but GetActiveSections has no
// section to hand out and throws instead. A caller that cannot be sure of an active section has to
// ask for the index first.
TEST(SectionModel, WithNoActiveSectionNothingIsFoundAndNothingBreaks) {
    TPlainHeader header(nullptr, 300);
    Fill(header, {{100, false}, {100, false}});
    EXPECT_EQ(header.GetFirstVisibleSection(), -1);
    EXPECT_EQ(header.PositionToSection(10), nullptr);
    EXPECT_EQ(header.GetActiveSectionIndexes(0), -1);
    EXPECT_EQ(header.GetSectionPositions(1), 0);
    EXPECT_THROW(header.GetActiveSections(0), EMCtrlsError);
    // The result is left unchecked on purpose: the call has only to return when there is no active
    // section to find.
    header.GetLastVisibleSection();
}

// Two numberings are in play. A section index counts the whole collection, an active index counts
// the active sections alone, so active index 1 is section 2 here. An inactive section has no
// active index and gives -1. IsIndexOfLastVisibleSection takes a section index: 2 is the last
// active one, though 3 is the last in the collection.
TEST(SectionModel, ActiveIndexesSkipInactiveSections) {
    TPlainHeader header(nullptr, 1000);
    Fill(header, {{10}, {10, false}, {10}, {10, false}});
    EXPECT_EQ(header.GetActiveSectionCount(), 2);
    EXPECT_EQ(header.GetActiveSectionIndexes(0), 0);
    EXPECT_EQ(header.GetActiveSectionIndexes(1), 2);
    EXPECT_EQ(header.GetActiveSectionIndexes(2), -1);
    EXPECT_EQ(header.GetActiveIndexOfSection(1), -1);
    EXPECT_EQ(header.GetActiveIndexOfSection(2), 1);
    EXPECT_EQ(header.GetActiveSections(1), header.Sections()->GetSections(2));
    EXPECT_TRUE(header.IsIndexOfLastVisibleSection(2));
    EXPECT_FALSE(header.IsIndexOfLastVisibleSection(3));
    EXPECT_FALSE(header.IsIndexOfLastVisibleSection(0));
}

// The setters correct a value instead of refusing it, so that 0 <= minimum <= size <= maximum <=
// 10000 holds after each change. Of the two limits, the one being set gives way: a maximum of 10
// under a minimum of 30 becomes 30, and a minimum of 90 over a maximum of 60 becomes 60. The size
// then follows, from 50 to 30 and from 50 to 60.
TEST(SectionModel, SizeLimitSettersKeepMinSizeMaxAndTellTheSlaves) {
    struct TCase {
        const char* What;
        std::function<void(TMSection*)> Change;
        int Min, Max, Size;
        bool AllChanged;  // the slaves laid out again (index -1)
    };
    // The comma in the lambdas runs the setters from left to right, and the order decides the
    // outcome. AllChanged is true in the rows where the size ends up different from the starting
    // 50, and false where a limit alone was set.
    const TCase cases[] = {
        {"size below the minimum", [](TMSection* s) { s->SetMinSize(20), s->SetSize(5); }, 20, 10000, 20, true},
        {"size above the maximum", [](TMSection* s) { s->SetMaxSize(70), s->SetSize(90); }, 0, 70, 70, true},
        {"maximum above the limit", [](TMSection* s) { s->SetMaxSize(20000); }, 0, 10000, 50, false},
        {"maximum below the minimum", [](TMSection* s) { s->SetMinSize(30), s->SetMaxSize(10); }, 30, 30, 30, true},
        {"negative minimum", [](TMSection* s) { s->SetMinSize(-4); }, 0, 10000, 50, false},
        {"minimum above the size raises it", [](TMSection* s) { s->SetMinSize(80); }, 80, 10000, 80, true},
        {"minimum above the maximum", [](TMSection* s) { s->SetMaxSize(60), s->SetMinSize(90); }, 60, 60, 60, true},
    };
    StartOffscreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TPlainHeader header(nullptr, 1000);
        header.AddSections({50});
        std::vector<std::string> log;
        TBoundControl grid(nullptr, "grid", log);
        grid.Slave->SetHeader(&header);
        // Binding writes entries of its own, and a HeaderUpdate:-1 among them would be mistaken
        // for one caused by the change under test.
        log.clear();
        TMSection* section = header.Sections()->GetSections(0);
        c.Change(section);
        EXPECT_EQ(section->MinSize(), c.Min);
        EXPECT_EQ(section->MaxSize(), c.Max);
        EXPECT_EQ(section->Size(), c.Size);
        // Looks for the one entry with index -1, so other entries that a setter may have written
        // don't disturb the result.
        const bool all = std::find(log.begin(), log.end(), "grid:HeaderUpdate:-1") != log.end();
        EXPECT_EQ(all, c.AllChanged);
    }
}

// The target starts with a maximum of 100. If the minimum of 200 were copied first, it would be
// cut to 100 by the rule that a minimum cannot pass the maximum, and the source's limits would be
// lost.
TEST(SectionModel, ACopyOpensTheMaximumFirstSoTheSourcesLimitsSurvive) {
    TPlainHeader header(nullptr, 1000);
    header.AddSections({50, 50});
    TMSection* source = header.Sections()->GetSections(0);
    // The maximum is set first here too: the minimum then raises the size from 50 to 200, and 250
    // lies within both limits.
    source->SetMaxSize(300);
    source->SetMinSize(200);
    source->SetSize(250);
    source->SetName("Price");
    source->SetParam(7);
    TMSection* target = header.Sections()->GetSections(1);
    target->SetMaxSize(100);
    target->Assign(source);
    EXPECT_EQ(target->MinSize(), 200);
    EXPECT_EQ(target->MaxSize(), 300);
    EXPECT_EQ(target->Size(), 250);
    EXPECT_EQ(target->Param(), 7);
    EXPECT_EQ(target->Name(), "") << "the name is taken in this collection already";
    EXPECT_EQ(target->Title(), "Price");
}

TEST(SectionModel, NameErrorsCarryTheCataloguesTexts) {
    const int language = EMException::Language;
    // The language is a static setting shared by the whole test program, so the old value is kept
    // and put back at the end. The descriptions in the table are the texts of language 1.
    EMException::Language = 1;
    TPlainHeader header(nullptr, 1000);
    header.AddSections({50, 50});
    header.Sections()->GetSections(0)->SetName("Price");
    struct TCase {
        std::function<void()> Act;
        int Number;
        const char* Description;
    };
    // The checks ignore blanks around a name, but the message quotes the name as it was given: '
    // 1st' fails for its digit, and ' PRICE ' collides with Price once blanks and case are set
    // aside. With two sections, the valid indexes are 0 and 1, so 2 is the first one out of
    // bounds.
    const TCase cases[] = {
        {[&] { header.Sections()->GetSections(1)->SetName("Net price"); }, 511,
         "Section name 'Net price' contains illegal characters"},
        {[&] { header.Sections()->GetSections(1)->SetName(" 1st"); }, 512,
         "Section name ' 1st' begins with illegal character"},
        {[&] { header.Sections()->GetSections(1)->SetName(" PRICE "); }, 513,
         "Section name ' PRICE ' already used in this section list"},
        {[&] { header.Sections()->GetSections(2); }, 515, "Section index 2 out of bounds"},
        {[&] { header.Sections()->GetSections(-1); }, 515, "Section index -1 out of bounds"},
        {[&] { header.SectionByName("Amount"); }, 516, "Section with name 'Amount' was not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Description);
        try {
            c.Act();
            // Reached when the action returns without throwing; otherwise a missing error would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EMCtrlsError& e) {
            EXPECT_EQ(e.GetNumber(), c.Number);
            EXPECT_EQ(e.BrlDescription(), c.Description);
            EXPECT_EQ(e.BrlCode(), "CTRLS/" + std::to_string(c.Number));
        }
    }
    EXPECT_EQ(header.Sections()->GetSections(1)->Name(), "") << "a refused name leaves the section as it was";
    EMException::Language = language;
}

// Setting a name can change the title, and setting a title can supply a missing name. The steps
// build on each other: the names given to the first sections stay in the collection and decide
// what later ones may take.
TEST(SectionModel, NamesAndTitlesFollowEachOther) {
    TPlainHeader header(nullptr, 1000);
    header.AddSections({50, 50, 50});
    TMSection* a = header.Sections()->GetSections(0);
    a->SetName("Qty");
    EXPECT_EQ(a->Title(), "Qty") << "an empty title follows the name";
    // Differs from the name Qty in case and blanks alone, so it still counts as following the name
    // and is replaced at the next renaming.
    a->SetTitle(" qty ");
    a->SetName("Amount");
    EXPECT_EQ(a->Title(), "Amount") << "a title matching the name ignoring case and blanks is renamed too";
    a->SetTitle("Ilo\x9c\xe6");
    a->SetName("Count");
    EXPECT_EQ(a->Title(), "Ilo\x9c\xe6") << "a title of its own stays";

    TMSection* b = header.Sections()->GetSections(1);
    // The literal is split because a hex escape takes in as many hex digits as follow it, and the
    // c of the next part is one. The name made from this title drops the blank and has a plain n
    // in place of the byte F1.
    b->SetTitle(
        "Cena ko\xf1"
        "cowa");
    EXPECT_EQ(b->Name(), "Cenakoncowa");
    TMSection* c = header.Sections()->GetSections(2);
    // A name may not begin with a digit, as error 512 shows, so an underscore is put in front, and
    // the blank is dropped: "2 rok" gives _2rok.
    c->SetTitle("2 rok");
    EXPECT_EQ(c->Name(), "_2rok");
    TMSection* d = header.Sections()->Add();
    // Reduced to a name, this title equals that of section b except for case, and names are
    // compared without case. The new section therefore stays unnamed, and no error is raised for a
    // name that nobody asked for.
    d->SetTitle(
        "cena KO\xd1"
        "COWA");
    EXPECT_EQ(d->Name(), "") << "a name made from the title is taken only when it is free";
    EXPECT_EQ(header.FindSection(" cenakoncowa"), b);
    // The section added last has an empty name, yet searching for an empty name must not find it.
    EXPECT_EQ(header.FindSection(""), nullptr);
    EXPECT_EQ(b->GetDisplayName(), "Cenakoncowa");
}

// While floating titles are off, setting either alignment has to keep both equal; once they are
// on, each is kept apart. Switching off again lets the section's alignment win, so the title goes
// from maCenter to maRightBottom.
TEST(SectionModel, WithoutFloatingTitlesTheTwoAlignmentsStayEqual) {
    TPlainHeader header(nullptr, 1000);
    header.AddSections({50});
    TMSection* s = header.Sections()->GetSections(0);
    s->SetTitleAlignment(maCenter);
    EXPECT_EQ(s->Alignment(), maCenter);
    header.SetFloatingTitles(true);
    s->SetAlignment(maRightBottom);
    EXPECT_EQ(s->TitleAlignment(), maCenter);
    header.SetFloatingTitles(false);
    EXPECT_EQ(s->TitleAlignment(), maRightBottom) << "turning it off copies the alignment into the title's";
}

// A header's largest size is its own extent, here 500, until a visible bound grid is narrower;
// then the grid's 250 counts. With three sections of 100, that limit moves the last useful first
// section to 1.
TEST(SectionModel, BindingTellsTheSlaveAndLimitsTheHeaderByItsWidth) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 400);
    std::vector<std::string> log;
    auto* grid = new TBoundControl(&form, "grid", log);
    grid->SetBounds(0, 0, 250, 100);
    grid->SetParent(&form);
    auto* first = new TPlainHeader(&form, 500);
    auto* second = new TPlainHeader(&form, 500);
    first->AddSections({100, 100, 100});
    second->AddSections({100, 100, 100});
    form.Show();
    Application->ProcessMessages();

    EXPECT_EQ(first->GetMaxSize(), 500);
    grid->Slave->SetHeader(first);
    EXPECT_EQ(log, (std::vector<std::string>{"grid:HeaderSet:-1", "grid:HeaderUpdate:-1"}))
        << "the header lays out again with the grid's width";
    EXPECT_EQ(first->GetMaxSize(), 250);
    EXPECT_EQ(first->GetMaxFirstVisibleSection(), 1);
    ASSERT_EQ(first->GetSlaveControlCount(), 1);
    EXPECT_EQ(first->GetSlaveControls(0), grid);

    log.clear();
    // Moving to another header must let go of the first before the second is joined, which the
    // order of the log entries shows. The first header loses its only slave and with it the limit,
    // so it is back at 500.
    grid->Slave->SetHeader(second);
    EXPECT_EQ(log, (std::vector<std::string>{"grid:HeaderReset:-1", "grid:HeaderSet:-1", "grid:HeaderUpdate:-1"}));
    EXPECT_EQ(first->GetSlaveControlCount(), 0);
    EXPECT_EQ(first->GetMaxSize(), 500);

    // A hidden grid never limits its header.
    grid->Hide();
    EXPECT_EQ(second->GetMaxSize(), 500);
    grid->Show();
    EXPECT_EQ(second->GetMaxSize(), 250);
}

// The same binding turned by a right angle: a leader is limited by the grid's height of 120, not
// by its width of 250. Two sections of 50 fit in 120 and three don't, so the last useful first
// section is 1, and asking for it below is taken as it stands.
TEST(SectionModel, LeaderBindingUsesTheSlavesHeight) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 400);
    std::vector<std::string> log;
    auto* grid = new TBoundControl(&form, "grid", log);
    grid->SetBounds(0, 0, 250, 120);
    grid->SetParent(&form);
    auto* leader = new TPlainLeader(&form, 500);
    leader->AddSections({50, 50, 50});
    form.Show();
    Application->ProcessMessages();
    grid->Slave->SetLeader(leader);
    EXPECT_EQ(log, (std::vector<std::string>{"grid:LeaderSet:-1", "grid:LeaderUpdate:-1"}));
    EXPECT_EQ(leader->GetMaxSize(), 120);
    EXPECT_EQ(leader->GetMaxFirstVisibleSection(), 1);
    log.clear();
    leader->SetFirstVisibleSection(1);
    EXPECT_EQ(log, (std::vector<std::string>{"grid:LeaderScroll:-1"}));
}

// Links between masters go one level deep. A binding that would make a chain or a loop is dropped
// without an error, so a caller has to read the header back to learn whether it was taken. The
// empty log shows that the grid isn't told of a refused attempt either.
TEST(SectionModel, RefusedBindingsLeaveEverythingAsItWas) {
    StartOffscreen();
    std::vector<std::string> log;
    TPlainHeader master(nullptr, 500), follower(nullptr, 500), other(nullptr, 500);
    follower.SetHeader(&master);
    ASSERT_EQ(follower.GetHeader(), &master);

    TBoundControl grid(nullptr, "grid", log);
    grid.Slave->SetHeader(&follower);
    EXPECT_EQ(grid.Slave->Header(), nullptr) << "a follower takes no slaves";
    EXPECT_TRUE(log.empty());

    other.SetHeader(&follower);
    EXPECT_EQ(other.GetHeader(), nullptr) << "nobody follows a follower";
    other.SetHeader(&other);
    EXPECT_EQ(other.GetHeader(), nullptr) << "nobody follows itself";
}

// A follower keeps a copy of its master's sections, and changes run both ways: scrolling either
// one scrolls the other, and a resize on the follower is carried out on the master. Its own grids
// are released first, because a follower may have no slaves.
TEST(SectionModel, AFollowerMirrorsScrollsWithAndHandsResizesBack) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 400);
    std::vector<std::string> log;
    auto* master = new TPlainHeader(&form, 500);
    auto* follower = new TPlainHeader(&form, 250);
    auto* masterGrid = new TBoundControl(&form, "masterGrid", log);
    auto* ownGrid = new TBoundControl(&form, "ownGrid", log);
    for (TControl* c : std::initializer_list<TControl*>{master, follower, masterGrid, ownGrid}) c->SetParent(&form);
    // The master's grid is 400 wide, so of 500, 400 and 250 the follower's width is the smallest
    // and sets the limit checked below.
    masterGrid->SetBounds(0, 0, 400, 100);
    form.Show();
    Application->ProcessMessages();
    master->AddSections({100, 100, 100});
    masterGrid->Slave->SetHeader(master);
    ownGrid->Slave->SetHeader(follower);
    log.clear();

    follower->SetHeader(master);
    EXPECT_EQ(log.front(), "ownGrid:HeaderReset:-1") << "a header that starts to follow lets its own grids go";
    EXPECT_EQ(ownGrid->Slave->Header(), nullptr);
    EXPECT_EQ(follower->Sections()->Count(), 3) << "mirrors the master's sections";
    EXPECT_EQ(master->GetMaxSize(), 250) << "the follower's width limits the master";

    // A change of one section reaches the follower with the next change of all.
    master->Sections()->GetSections(1)->SetTitle("Price");
    master->Sections()->GetSections(1)->SetSize(120);
    EXPECT_EQ(follower->Sections()->GetSections(1)->Title(), "Price");
    EXPECT_EQ(follower->Sections()->GetSections(1)->Size(), 120);

    // Possible because sections 1 and 2 now take 120 + 100 = 220 of the 250; a larger sum would
    // have kept the first section at 0.
    master->SetFirstVisibleSection(1);
    EXPECT_EQ(follower->GetFirstVisibleSection(), 1) << "scrolls with its master";
    follower->SetFirstVisibleSection(0);
    EXPECT_EQ(master->GetFirstVisibleSection(), 0) << "and scrolls its master";

    log.clear();
    // Starts at -1 because 0 is the index expected, so a handler that never ran can't pass for one
    // called with section 0.
    int resized = -1;
    follower->OnSectionResize = [&](TMMaster*, TMSection* s) { resized = s->Index(); };
    follower->DoSectionResize(0, 140);
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(master->Sections()->GetSections(0)->Size(), 140);
    EXPECT_EQ(follower->Sections()->GetSections(0)->Size(), 140);
    EXPECT_NE(std::find(log.begin(), log.end(), "masterGrid:HeaderUpdate:-1"), log.end())
        << "the master's grids relay out";
}

// Either side may be deleted first, and the survivor must not keep a pointer to the dead one. When
// the slave goes, the header's count drops to 0; when the header goes, the slave is told with
// HeaderReset and its link becomes null.
TEST(SectionModel, AFreedSlaveOrMasterLeavesNoLinkBehind) {
    StartOffscreen();
    std::vector<std::string> log;
    auto* header = new TPlainHeader(nullptr, 500);
    auto* grid = new TBoundControl(nullptr, "grid", log);
    grid->Slave->SetHeader(header);
    delete grid;
    EXPECT_EQ(header->GetSlaveControlCount(), 0);

    grid = new TBoundControl(nullptr, "grid", log);
    grid->Slave->SetHeader(header);
    log.clear();
    delete header;
    EXPECT_EQ(log, (std::vector<std::string>{"grid:HeaderReset:-1"}));
    EXPECT_EQ(grid->Slave->Header(), nullptr);
    delete grid;
}
