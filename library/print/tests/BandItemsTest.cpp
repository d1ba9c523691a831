// Columns, rows, styles and fields of a band: names, sizes, spans, styles,
// notices, copies, auto-adjusting rows, and the band's own operations.

#include <gtest/gtest.h>

#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/print/tests/PrintTestSupport.h"

// A generated name takes the lowest number that is free at that moment, and names that differ only
// in case count as equal.
TEST(BandNames, GeneratedNamesSkipTakenOnesIgnoringCase) {
    auto band = MakeBand(0, 0);
    auto* columns = band->Columns();
    columns->Add();  // Column1
    // The new column is first called Column2 and gives that name up when renamed, so the next one
    // gets number 2 although Column3 exists.
    columns->Add()->SetName("Column3");
    EXPECT_EQ(columns->Add()->Name(), "Column2");
    columns->GetColumns(0)->SetName("column4");
    // Renaming the first column freed number 1, which is taken before any higher number.
    EXPECT_EQ(columns->Add()->Name(), "Column1");
    band->Styles()->Add()->SetName("Style1");
    band->Styles()->Add()->SetName("STYLE2");
    // STYLE2 blocks Style2, so the next free number is 3.
    EXPECT_EQ(band->Styles()->Add()->Name(), "Style3");
}

namespace {

// The four collections of a band by the letter a step names them with.
TMPrintBandItems* Kind(TMPrintBand& band, char kind) {
    // The letter 'f', like any letter without a case of its own, ends in the default branch and
    // gives the fields.
    switch (kind) {
        case 'c': return band.Columns();
        case 'r': return band.Rows();
        case 's': return band.Styles();
        default: return band.Fields();
    }
}

// The names are in index order, so comparing two lists also checks the order of the items.
std::vector<std::string> NamesOf(const TMPrintBandItems& items) {
    std::vector<std::string> names;
    for (int i = 0; i < items.Count(); ++i) names.push_back(items.ItemAt(i)->Name());
    return names;
}

// The first "<prefix>n" that no other item of the collection has, found the
// slow way through the naming rules themselves.
std::string FirstFreeName(const TMPrintBandItems& items, const TMPrintBandItem* newItem) {
    // The loop ends because a collection of Count items can block at most Count numbers. The new
    // item is left out of the comparison: it already bears the name under test and would otherwise
    // block it.
    for (int n = 1;; ++n) {
        const AnsiString candidate = AnsiString(items.Kind().Prefix) + std::to_string(n);
        bool used = false;
        for (int i = 0; i < items.Count(); ++i)
            used = used || (items.ItemAt(i) != newItem && items.ItemAt(i)->HasName(candidate));
        if (!used) return candidate;
    }
}

}  // namespace

// Each step adds an item (and names what it must be called), deletes one or
// renames one as a user does; the numbers freed by a delete, a rename or a
// name in another case or with leading zeros are taken again, per kind.
TEST(BandNames, NewItemsTakeTheFirstFreeNumberOfTheirKind) {
    // The steps run in order on one band, so every index refers to the collection as the earlier
    // steps left it. For an add the index is not used. Moving or removing a step changes the names
    // expected further down.
    struct {
        char kind;
        char step;  // a add, d delete, n rename
        int index;
        const char* text;  // the name expected (a) or given (n)
    } steps[] = {
        {'c', 'a', 0, "Column1"},
        {'c', 'a', 0, "Column2"},
        {'c', 'a', 0, "Column3"},
        {'c', 'd', 1, ""},  // Column2 freed
        {'c', 'a', 0, "Column2"},
        {'c', 'n', 0, "Total"},  // Column1 freed
        {'c', 'a', 0, "Column1"},
        {'c', 'n', 1, "COLUMN5"},  // Column3 freed, 5 taken in another case
        {'c', 'a', 0, "Column3"},
        {'c', 'a', 0, "Column4"},
        {'c', 'a', 0, "Column6"},
        {'c', 'n', 3, "Column01"},  // not the generated form of 1
        {'c', 'a', 0, "Column1"},
        {'c', 'n', 0, " \tcolumn7 "},  // trimmed
        {'c', 'n', 2, "Column1234567890123"},
        {'c', 'a', 0, "Column2"},
        {'c', 'a', 0, "Column8"},
        {'f', 'a', 0, "Field1"},  // each kind counts on its own
        {'f', 'n', 0, "Column9"},
        {'f', 'a', 0, "Field1"},
        {'f', 'a', 0, "Field2"},
        {'f', 'n', 1, "Field"},
        {'f', 'a', 0, "Field1"},
        {'f', 'n', 2, "Field1_"},
        {'f', 'a', 0, "Field2"},
        {'r', 'a', 0, "Row1"},
        {'r', 'a', 0, "Row2"},
        {'r', 'n', 0, "Rows1"},
        {'r', 'n', 1, "row1"},
        {'r', 'a', 0, "Row2"},
        {'r', 'd', 0, ""},
        {'r', 'a', 0, "Row3"},
        {'s', 'a', 0, "Style1"},
        {'s', 'n', 0, ""},  // the empty name takes no number
        {'s', 'a', 0, "Style1"},
        {'s', 'n', 1, "Style0"},
        {'s', 'a', 0, "Style1"},
        {'s', 'a', 0, "Style2"},
    };
    // Starts without columns and rows, so that the first names come from the steps themselves.
    auto band = MakeBand(0, 0);
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.kind << " " << s.step << " " << s.index << " " << s.text);
        TMPrintBandItems* items = Kind(*band, s.kind);
        switch (s.step) {
            case 'a': EXPECT_EQ(items->AddItem()->Name(), s.text); break;
            case 'd': items->Delete(s.index); break;
            // These renames are all accepted ones; a refused name would throw and end the test
            // here.
            default: items->ItemAt(s.index)->SetName(s.text);
        }
    }
    // New items go to the end and a delete closes the gap. That is why Column3, added again after
    // its number was freed, stands behind Column01, and the renamed first column still leads the
    // list.
    EXPECT_EQ(NamesOf(*band->Columns()),
              (std::vector<std::string>{"column7", "COLUMN5", "Column1234567890123", "Column01", "Column3", "Column4",
                                        "Column6", "Column1", "Column2", "Column8"}));

    // Read back from its stream, with the gaps in its numbers, the band goes
    // on where it was left.
    TMPrintBand loaded(nullptr);
    // The loaded band has to work out the free numbers from the names it read, since it did not go
    // through the steps.
    loaded.ReadFromStream(band->WriteToStream());
    for (char kind : {'c', 'r', 's', 'f'}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(NamesOf(*Kind(loaded, kind)), NamesOf(*Kind(*band, kind)));
        // Both bands get a new item, so they stay comparable. The names are compared before this,
        // while neither has the extra item.
        EXPECT_EQ(Kind(loaded, kind)->AddItem()->Name(), Kind(*band, kind)->AddItem()->Name());
    }
    // Index 10 is the column just added in the loop. Numbers 1 to 8 are taken, COLUMN5 and column7
    // included, and the long number in Column1234567890123 does not push the count upwards.
    EXPECT_EQ(loaded.Columns()->GetColumns(10)->Name(), "Column9");
}

// Many adds, deletes and renames in a seeded order, each new name checked
// against the first number that no other item holds.
TEST(BandNames, GeneratedNamesAfterAnyMixOfChanges) {
    // A random walk through the four collections that compares the generated names with the slow
    // search of FirstFreeName.
    auto band = MakeBand(0, 0);
    const char* renames[] = {"Column2", "column3", "COLUMN1", "Row1",  "row2",  "Style3", "Field2",  "field1",
                             "Field10", "Total",   "",        "Row01", "Style", "Field4", "COLUMN12"};
    // A fixed seed makes every run take the same steps, so a failing step number can be
    // reproduced.
    uint32_t random = 20261220;
    auto next = [&random](uint32_t below) {
        random = random * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat after short periods in a generator of this kind.
        // The parameter below must not be 0, as it is the divisor.
        return (random >> 8) % below;
    };
    int added = 0;
    for (int step = 0; step < 3000; ++step) {
        TMPrintBandItems* items = Kind(*band, "crsf"[next(4)]);
        const uint32_t what = next(10);
        // Of ten values four add, three delete and three rename. An empty collection gets an add
        // in any case, because there is no item to pick and next(0) would divide by zero.
        if (what < 4 || items->Count() == 0) {
            TMPrintBandItem* item = items->AddItem();
            // Stops the test at the first wrong name, since later names depend on it and would
            // only repeat the failure.
            ASSERT_EQ(item->Name(), FirstFreeName(*items, item)) << "step " << step;
            ++added;
        } else if (what < 7) {
            items->Delete(static_cast<int>(next(static_cast<uint32_t>(items->Count()))));
        } else {
            // The list of new names is short and shared by all kinds, so clashes within a
            // collection are expected and the walk goes on after them.
            try {
                items->ItemAt(static_cast<int>(next(static_cast<uint32_t>(items->Count()))))
                    ->SetName(renames[next(std::size(renames))]);
            } catch (const EMPrintError&) {
                // A name another item holds stays refused, as it must.
            }
        }
    }
    // Makes sure that the walk really checked many names: four of ten steps add, so about 1200 of
    // the 3000 are expected.
    EXPECT_GT(added, 1000);
    TMPrintBand loaded(nullptr);
    // After the walk the numbers have gaps and the names are mixed, which tests reading back
    // harder than a fresh band would.
    loaded.ReadFromStream(band->WriteToStream());
    for (char kind : {'c', 'r', 's', 'f'}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(NamesOf(*Kind(loaded, kind)), NamesOf(*Kind(*band, kind)));
        TMPrintBandItem* item = Kind(loaded, kind)->AddItem();
        EXPECT_EQ(item->Name(), FirstFreeName(*Kind(loaded, kind), item));
    }
}

// Covers which names a setter accepts, which error it gives otherwise, and that a refused name
// leaves the old one in place.
TEST(BandNames, ValidationTrimmingAndDuplicates) {
    auto band = MakeBand(2, 0);
    TMPrintColumn* first = band->Columns()->GetColumns(0);
    TMPrintColumn* second = band->Columns()->GetColumns(1);
    first->SetName("  Total ");
    EXPECT_EQ(first->Name(), "Total");
    // 902 is the error for a name that starts with a digit, 901 the one for a character that is
    // not allowed. Polish letters fall under the second.
    ExpectPrintError([&] { first->SetName("1st"); }, 902, "1st");
    ExpectPrintError([&] { first->SetName("a-b"); }, 901, "a-b");
    ExpectPrintError([&] { first->SetName(Ansi("Łódź")); }, 901, Ansi("Łódź"));
    // Three refused names later the column still has its last good name.
    EXPECT_EQ(first->Name(), "Total");
    first->SetName("TOTAL");  // the unchanged test is exact
    EXPECT_EQ(first->Name(), "TOTAL");
    // The clash is found after trimming and without regard to case, but the error quotes the name
    // as it was given, spaces included.
    ExpectPrintError([&] { second->SetName(" total "); }, 903, " total ");
    // An empty name is accepted, yet no lookup finds it: FindColumn returns null and HasName says
    // no even for the item that has it.
    second->SetName("");
    EXPECT_EQ(band->FindColumn(""), nullptr);
    EXPECT_FALSE(second->HasName(""));
    // Rows and fields follow the same rules with their own codes: 912 corresponds to the columns'
    // 902, and 921 to their 901.
    ExpectPrintError([&] { band->Rows()->Add()->SetName("9"); }, 912, "9");
    ExpectPrintError([&] { band->Fields()->Add()->SetName("x y"); }, 921, "x y");
}

// Each kind reports a bad index and an unknown name with a code of its own, and the message
// carries the index or name asked for.
TEST(BandNames, IndexAndLookupErrorsPerKind) {
    auto band = MakeBand(2, 2);
    ExpectPrintError([&] { band->Columns()->GetColumns(-1); }, 905, "-1");
    // With two columns the valid indexes are 0 and 1, so the count itself is the first one
    // refused.
    ExpectPrintError([&] { band->Columns()->GetColumns(2); }, 905, "2");
    ExpectPrintError([&] { band->Rows()->GetRows(2); }, 915, "2");
    // The band has no styles or fields yet, so even index 0 is out of range.
    ExpectPrintError([&] { band->Styles()->GetStyles(0); }, 918, "0");
    ExpectPrintError([&] { band->Fields()->GetFields(0); }, 925, "0");
    ExpectPrintError([&] { band->ColumnByName("Nope"); }, 906, "Nope");
    ExpectPrintError([&] { band->RowByName("Nope"); }, 916, "Nope");
    ExpectPrintError([&] { band->StyleByName("Nope"); }, 919, "Nope");
    ExpectPrintError([&] { band->FieldByName("Nope"); }, 926, "Nope");
    // The Find methods answer null where the ByName methods throw.
    EXPECT_EQ(band->FindField("Nope"), nullptr);
    EXPECT_EQ(band->ColumnByName("column2"), band->Columns()->GetColumns(1));
}

// An inactive column keeps its place but adds no width: the third column starts at 120 + 0, and
// the total is 120 + 0 + 100 = 220.
TEST(BandGrid, SizesActiveAndLeftEdges) {
    auto band = MakeBand(3, 1);
    auto* columns = band->Columns();
    columns->GetColumns(0)->SetWidth(120);
    columns->GetColumns(1)->SetActive(false);
    EXPECT_EQ(columns->GetColumns(1)->GetRealWidth(), 0);
    EXPECT_EQ(columns->GetColumns(2)->GetLeft(), 120);
    EXPECT_EQ(band->GetTotalWidth(), 220);
    band->SetModified(false);
    // Negative widths become 0. Here that changes the stored value, so the band is marked as
    // modified.
    columns->GetColumns(0)->SetWidth(-5);
    EXPECT_EQ(columns->GetColumns(0)->Width(), 0);
    EXPECT_TRUE(band->Modified());
    band->SetModified(false);
    columns->GetColumns(0)->SetWidth(-7);  // already 0: no notice
    EXPECT_FALSE(band->Modified());
}

// A span that loses an end column shrinks to its nearest remaining one, and a span of a single
// column loses both ends. The indexes in the checks count the columns left after each delete.
TEST(BandGrid, DeletingAColumnMovesTheSpanEnds) {
    auto band = MakeBand(4, 1);
    TMPrintField* alone = AddField(band.get(), 0, 0, 0, 0);
    TMPrintField* three = AddField(band.get(), 1, 3, 0, 0);
    // Its begin lies to the right of its end, so the ends have to shrink in the opposite
    // direction.
    TMPrintField* reversed = AddField(band.get(), 3, 2, 0, 0);  // ColBegin above ColEnd
    band->Columns()->Delete(0);
    EXPECT_EQ(alone->ColBegin(), nullptr);
    EXPECT_EQ(alone->ColEnd(), nullptr);
    band->Columns()->Delete(0);  // the first of the span of three
    EXPECT_EQ(three->ColBegin(), band->Columns()->GetColumns(0));
    EXPECT_EQ(three->ColEnd(), band->Columns()->GetColumns(1));
    // The two columns left are the original third and fourth. Deleting the fourth leaves both ends
    // of the reversed span on the third.
    band->Columns()->Delete(1);  // reversed's ColBegin, the higher one
    EXPECT_EQ(reversed->ColBegin(), band->Columns()->GetColumns(0));
    EXPECT_EQ(reversed->ColEnd(), band->Columns()->GetColumns(0));
}

// Each row keeps a list of the fields that may change its height. The test follows when that list
// is rebuilt and what height comes out of it.
TEST(BandGrid, RowsGrowToTheirAutoAdjustingFields) {
    auto band = MakeBand(1, 5, 2000, 50);
    TMPrintStyle* style = band->Styles()->Add();
    // The span runs from row 4 back to row 2, so the lists must be right for a reversed span too.
    TMPrintField* field = AddField(band.get(), 0, 0, 4, 2, "one\ntwo\nthree");
    field->SetStyle(style);
    field->SetAdjustRows(true);  // rows 2, 3 and 4 rebuild their lists
    for (int row : {2, 3, 4}) EXPECT_EQ(band->Rows()->GetRows(row)->AutoAdjustingFields().size(), 1u) << row;
    // Row 1 lies just outside the span and must not list the field.
    EXPECT_TRUE(band->Rows()->GetRows(1)->AutoAdjustingFields().empty());
    TMPrintRow* row = band->Rows()->GetRows(2);
    row->SetDefaultHeight(1000);
    // The first argument chooses text mode and the second makes the default height a lower limit.
    // With that limit the row stays at 1000, without it the row takes exactly the height the field
    // needs.
    row->AutoAdjustToFields(false, true);
    EXPECT_EQ(row->Height(), 1000);  // the field needs less than the default
    row->AutoAdjustToFields(false, false);
    int width = 0, height = 0;
    field->ComputeRequiredSpace(width, height, false);
    EXPECT_EQ(row->Height(), height);
    row->AutoAdjustToFields(true, false);
    // In text mode the height is counted in lines, and the field holds three.
    EXPECT_EQ(row->TextHeight(), 3);
    // Sizes and switching do not rebuild; adding a row does.
    band->Rows()->GetRows(0)->SetHeight(77);
    band->Rows()->GetRows(3)->SetActive(false);
    // Row 3 was switched off but still lists the field, so it need not be rebuilt when it is
    // switched on again.
    EXPECT_EQ(band->Rows()->GetRows(3)->AutoAdjustingFields().size(), 1u);
    band->Fields()->Delete(0);  // a field that goes leaves every list
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(band->Rows()->GetRows(i)->AutoAdjustingFields().empty());
}

// Setters bring values into range instead of refusing them, and they notify the band only of a
// real change.
TEST(BandStyles, ClampingRoundingAndNotices) {
    auto band = MakeBand(0, 0);
    TMPrintStyle* style = band->Styles()->Add();
    // Spacing is rounded to two decimals and kept between 0 and 3, so 1.234 becomes 1.23 and 3.5
    // becomes 3.
    style->SetSpacing(1.234);
    EXPECT_DOUBLE_EQ(style->Spacing(), 1.23);
    style->SetSpacing(3.5);
    EXPECT_DOUBLE_EQ(style->Spacing(), 3);
    style->SetSpacing(-1);
    EXPECT_DOUBLE_EQ(style->Spacing(), 0);
    // Setting a margin with an index out of range does no harm, and reading one gives 0.
    style->SetMargin(4, 1);
    EXPECT_EQ(style->GetMargin(-1), 0);
    style->SetMargin(1, 0.456);
    EXPECT_DOUBLE_EQ(style->TopMargin(), 0.46);
    style->SetBreakFactor(150);
    EXPECT_EQ(style->BreakFactor(), 99);
    style->SetFontQuality(7);
    EXPECT_EQ(style->FontQuality(), 1);
    style->SetCharSpacing(20000);
    EXPECT_EQ(style->CharSpacing(), 10000);
    // Unlike spacing and margins, character spacing is limited but not rounded.
    style->SetCharSpacing(12.345);
    EXPECT_EQ(style->CharSpacing(), 12.345);
    band->SetModified(false);
    // The earlier -1 was stored as 0, so this sets the same value again.
    style->SetSpacing(0);  // the stored value: no notice
    EXPECT_FALSE(band->Modified());
    // The style hears of changes made directly on its font and passes them on to the band.
    style->Font()->SetSize(14);  // through the font object itself
    EXPECT_TRUE(band->Modified());
    EXPECT_EQ(style->Font()->Name(), "Arial");
    EXPECT_EQ(style->Font()->Charset(), 238);
}

// Every field that used the style must let go of it, or it would keep a pointer to a deleted
// object. Two fields show that the search does not stop at the first.
TEST(BandStyles, DeletingAStyleLeavesItsFieldsWithout) {
    auto band = MakeBand(1, 1);
    TMPrintStyle* style = band->Styles()->Add();
    TMPrintField* a = AddField(band.get(), 0, 0, 0, 0);
    TMPrintField* b = AddField(band.get(), 0, 0, 0, 0);
    a->SetStyle(style);
    b->SetStyle(style);
    band->Styles()->Delete(0);
    EXPECT_EQ(a->Style(), nullptr);
    EXPECT_EQ(b->Style(), nullptr);
}

// Setting a span end looks the column up by name in the field's own band, and the two ends are
// either both set or both empty.
TEST(BandFields, SpanBindingByName) {
    auto band = MakeBand(3, 1);
    TMPrintField* field = band->Fields()->Add();
    TMPrintColumn* c1 = band->Columns()->GetColumns(0);
    TMPrintColumn* c3 = band->Columns()->GetColumns(2);
    // The first end that is set fills the other one too; after that, setting one end moves only
    // that end.
    field->SetColBegin(c1);
    EXPECT_EQ(field->ColEnd(), c1);
    field->SetColEnd(c3);
    EXPECT_EQ(field->ColBegin(), c1);
    // Clearing one end of a wider span lets it fall back on the other end, here c3.
    field->SetColBegin(nullptr);
    EXPECT_EQ(field->ColBegin(), c3);
    EXPECT_EQ(field->ColEnd(), c3);
    // Both ends are on c3 by now, so clearing one clears the whole span.
    field->SetColEnd(nullptr);
    EXPECT_EQ(field->ColBegin(), nullptr);
    EXPECT_EQ(field->ColEnd(), nullptr);

    auto other = MakeBand(3, 1);
    other->Columns()->GetColumns(1)->SetName("Special");
    // The column belongs to the other band, but its name exists here as well, so the field binds
    // to this band's column of that name.
    field->SetColBegin(other->Columns()->GetColumns(0));  // "Column1" here too
    EXPECT_EQ(field->ColBegin(), c1);
    field->SetColBegin(other->Columns()->GetColumns(1));  // no "Special" here: none
    EXPECT_EQ(field->ColBegin(), nullptr);
    band->Columns()->GetColumns(1)->SetName("");
    field->SetColEnd(band->Columns()->GetColumns(1));  // an empty name binds nothing
    EXPECT_EQ(field->ColEnd(), nullptr);

    // Without a band there is nowhere to look a name up, so columns and styles are not taken.
    TMPrintFields loose(nullptr);  // a field outside any band
    TMPrintField* stray = loose.Add();
    stray->SetColBegin(c1);
    stray->SetStyle(band->Styles()->Add());
    EXPECT_EQ(stray->ColBegin(), nullptr);
    EXPECT_EQ(stray->Style(), nullptr);
}

// Shows the limits of each setter and which of them notify even when nothing changes.
TEST(BandFields, ClampingAndNoticesOfSetters) {
    auto band = MakeBand(1, 1);
    TMPrintField* field = band->Fields()->Add();
    band->SetModified(false);
    // Text frames go up to 2, while the graphic frames set by SetFrame go up to 1.
    field->SetTextFrame(0, 5);
    EXPECT_EQ(field->GetTextFrame(0), 2);
    EXPECT_TRUE(band->Modified());
    band->SetModified(false);
    field->SetTextFrame(0, 2);  // notifies on every call
    EXPECT_TRUE(band->Modified());
    field->SetFrame(1, 3);
    EXPECT_EQ(field->GetFrame(1), 1);
    band->SetModified(false);
    // SetFrame is silent for an unchanged value, unlike SetTextFrame above.
    field->SetFrame(1, 1);
    EXPECT_FALSE(band->Modified());
    EXPECT_EQ(field->GetFrame(7), 0);
    // The resolution is kept between 25 and 600, and both kinds of distance are checked at one of
    // their limits.
    field->SetPPI(10);
    EXPECT_EQ(field->PPI(), 25);
    field->SetPPI(1000);
    EXPECT_EQ(field->PPI(), 600);
    field->SetDistance(2, 20000);
    EXPECT_EQ(field->GetDistance(2), 10000);
    field->SetTextDistance(3, -4);
    EXPECT_EQ(field->GetTextDistance(3), 0);
}

// Assign carries over the names of columns, rows and style, and the copy finds its own band's
// items by them. Both bands therefore need the same generated names.
TEST(BandFields, CopyFromAnotherBandBindsByNameWithoutRebuildingRows) {
    auto source = MakeBand(3, 3);
    TMPrintStyle* style = source->Styles()->Add();
    TMPrintField* field = AddField(source.get(), 1, 2, 0, 1, "Razem");
    field->SetStyle(style);
    field->SetAdjustRows(true);
    field->SetFrame(0, 1);
    field->SetBackgroundColor(clYellow);
    auto target = MakeBand(3, 3);
    target->Styles()->Add();
    TMPrintField* copy = target->Fields()->Add();
    copy->Assign(field);
    EXPECT_EQ(copy->ColBegin(), target->Columns()->GetColumns(1));
    EXPECT_EQ(copy->RowEnd(), target->Rows()->GetRows(1));
    EXPECT_EQ(copy->Style(), target->Styles()->GetStyles(0));
    EXPECT_TRUE(copy->AdjustRows());
    // The copy has AdjustRows set, but the row lists stay as they were. Code that relies on them
    // after an Assign needs a rebuild, for instance by adding a row.
    EXPECT_TRUE(target->Rows()->GetRows(0)->AutoAdjustingFields().empty());  // not rebuilt
    EXPECT_EQ(copy->GetLines()->Text(), "Razem\r\n");
    EXPECT_EQ(copy->BackgroundColor(), clYellow);
    // Within one collection the source's name is taken: the copy keeps its own.
    target->Columns()->GetColumns(0)->Assign(target->Columns()->GetColumns(2));
    EXPECT_EQ(target->Columns()->GetColumns(0)->Name(), "Column1");
}

// Runs through the operations of the band as a whole. The parts build on each other: the widths
// set by the adjustment are later the defaults to be restored.
TEST(BandComponent, ForceAssignAdjustColumnsDefaultsAndBinding) {
    auto band = MakeBand(3, 2);
    AddField(band.get(), 0, 2, 0, 0, "x");
    band->SetTextCondensed(true);
    // Assigning a band to itself must not empty it first, or its only field would be lost.
    band->ForceAssign(band.get());
    EXPECT_EQ(band->Fields()->Count(), 1);
    auto copy = MakeBand(0, 0);
    copy->ForceAssign(band.get());
    EXPECT_EQ(copy->Columns()->Count(), 3);
    // The copied field points to the copy's own column and not to the source's.
    EXPECT_EQ(copy->Fields()->GetFields(0)->ColEnd(), copy->Columns()->GetColumns(2));
    EXPECT_TRUE(copy->TextCondensed());
    // Assigning null resets the band: its columns go and its settings return to their defaults.
    copy->ForceAssign(nullptr);
    EXPECT_EQ(copy->Columns()->Count(), 0);
    EXPECT_FALSE(copy->TextCondensed());

    // Three columns of 100 are scaled to 1000. Each share is 333.3, cut to 333, and the last
    // column takes what is left, 1000 - 666 = 334, so that the total is exact.
    band->AdjustColumnsToNewWidth(1000);
    EXPECT_EQ(band->Columns()->GetColumns(0)->Width(), 333);
    EXPECT_EQ(band->Columns()->GetColumns(1)->Width(), 333);
    EXPECT_EQ(band->Columns()->GetColumns(2)->Width(), 334);
    auto empty = MakeBand(2, 1, 0);
    // With a total width of 0 there is no proportion to scale by, so the widths stay 0.
    empty->AdjustColumnsToNewWidth(500);
    EXPECT_EQ(empty->Columns()->GetColumns(0)->Width(), 0);
    // Reading from a stream makes the widths read the default ones, which is why the restore below
    // brings back 333 and not 100.
    band->ReadFromStream(band->WriteToStream());
    band->Columns()->GetColumns(0)->SetWidth(10);
    band->RestoreDefaultColumnWidths();
    EXPECT_EQ(band->Columns()->GetColumns(0)->Width(), 333);

    TMDataSet data(nullptr);
    TMField* other = data.GetFields()->Add();
    other->SetName("Other");
    data.Open();
    data.Append();
    other->SetAsString("from the data");
    // Binding by a name the data does not have is no error, and the field keeps its own text.
    band->BindFieldsByName(&data);  // no field of that name
    band->PrepareBoundFields();
    EXPECT_EQ(band->Fields()->GetFields(0)->GetLines()->Text(), "x\r\n");
    band->Fields()->GetFields(0)->SetName("Other");
    // Names are matched at the time of the call, so the renamed field has to be bound again.
    // PrepareBoundFields then replaces its text with the data's value.
    band->BindFieldsByName(&data);
    band->PrepareBoundFields();
    EXPECT_EQ(band->Fields()->GetFields(0)->GetLines()->Text(), "from the data\r\n");
    // The data set is declared after the band and so destroyed before it; unbinding here ends the
    // link while both still exist.
    band->UnbindFields();
}
