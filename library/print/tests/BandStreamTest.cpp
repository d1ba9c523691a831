// A band's component stream: written, read and written again gives the same
// bytes; defaults are left out; index properties bind spans and styles;
// older forms are still read; damaged streams are refused, never crash.

#include <gtest/gtest.h>

#include "library/print/TMComponentStream.h"
#include "library/print/tests/PrintTestSupport.h"

namespace {

// A band with every kind of item and many non-default values.
std::unique_ptr<TMPrintBand> RichBand() {
    // MakeBand gives four columns and three rows, so valid indexes below are 0 to 3 and 0 to 2.
    // The 250 is the columns' default width, which the round-trip test reads back.
    auto band = MakeBand(4, 3, 250, 60, "Pozycje");
    band->Columns()->GetColumns(1)->SetActive(false);
    band->Columns()->GetColumns(2)->SetTextWidth(12);
    band->Rows()->GetRows(2)->SetTextHeight(3);
    band->Rows()->GetRows(0)->SetName("Naglowek");
    TMPrintStyle* style = band->Styles()->Add();
    style->Font()->SetName("Times New Roman");
    style->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
    style->Font()->SetColor(RGB(10, 20, 30));
    style->SetSpacing(1.5);
    style->SetMargin(0, 0.25);
    style->SetTextModeStyle(TFontStyles{fsUnderline});
    style->SetBreakFactor(12);
    style->SetCharSpacing(40);
    // This style exists for its spacing of 0, a value the stream leaves out; it is why the first
    // and second writing differ in length.
    TMPrintStyle* plain = band->Styles()->Add();
    plain->SetSpacing(0);
    // The column span runs backwards, from column 3 to column 0, while the rows go from 1 to 2. A
    // reader that sorted the ends would fail the checks on ColBegin and ColEnd.
    TMPrintField* field = AddField(band.get(), 3, 0, 1, 2, "Zażółć gęślą jaźń\n\tdruga linia");
    // Replaces the text just given to AddField by the same two lines parted by CR LF and passed
    // through Ansi. The expected text in the tests goes through Ansi too, so that both sides are
    // compared in the same encoding.
    field->GetLines()->SetText(Ansi("Zażółć gęślą jaźń\r\n\tdruga linia"));
    field->SetName("Opis");
    field->SetStyle(style);
    field->SetAlignmentH(maCenter);
    field->SetAlignmentV(maRightBottom);
    field->SetRotation(frot90);
    field->SetTextFrame(2, 2);
    field->SetFrame(0, 1);
    field->SetFrameColor(clRed);
    field->SetBackground(true);
    field->SetBackgroundColor(RGB(1, 2, 3));
    field->SetPPI(300);
    field->SetTextDistance(1, 5);
    field->SetDistance(3, 700);
    field->SetAutoBreak(true);
    field->SetStoreDetails(false);
    field->SetFinallyHidden(true);
    field->SetAdjustRows(true);
    // A small bitmap with one blue pixel gives the stream real picture data; the same pixel is
    // looked up in the copy after reading.
    field->Picture()->Bitmap()->SetSize(3, 2);
    field->Picture()->Bitmap()->Canvas()->SetPixel(1, 1, clBlue);
    band->Fields()->Add()->SetName("Pusty");  // no span, no style
    band->SetTextCondensed(true);
    // Negative and too large for 16 bits: cut to a signed 16-bit number, -70000 would come back as
    // -4464 and the tag check would fail.
    band->SetTag(-70000);
    return band;
}

}  // namespace

// Three generations are compared: the original, a copy read from it and a third band read from the
// copy. Equal bytes are asked only of the second and third writing, because the first drops the
// spacing of 0.
TEST(BandStream, RoundTripGivesTheSameBandAndTheSameBytes) {
    auto band = RichBand();
    const std::string stream = band->WriteToStream();
    EXPECT_EQ(stream.substr(0, 4), "TPF0");
    TMPrintBand copy(nullptr);
    copy.ReadFromStream(stream);
    EXPECT_EQ(copy.WriteToStream().substr(0, 4), "TPF0");
    // The name travels in the stream's header; the reading band keeps its own.
    copy.SetName("Pozycje");
    // The second style's spacing 0 is not written and comes back as 1.0:
    // from then on the stream is stable.
    const std::string again = copy.WriteToStream();
    // The copy's stream is longer by exactly one property. The character \a has the code 7, the
    // length byte before the seven letters of Spacing, so the name takes 8 bytes and the value 11,
    // which makes 19.
    EXPECT_EQ(again.size(), stream.size() + std::string("\aSpacing").size() + 11);
    TMPrintBand third(nullptr);
    third.ReadFromStream(again);
    third.SetName("Pozycje");
    EXPECT_EQ(third.WriteToStream(), again);
    TMPrintField* field = copy.FieldByName("Opis");
    EXPECT_EQ(field->GetLines()->Strings(0), Ansi("Zażółć gęślą jaźń"));
    // Items are compared by pointer with the copy's own columns, so the indexes in the stream must
    // be bound to the copy's items. Equal values in some other object would not do.
    EXPECT_EQ(field->ColBegin(), copy.Columns()->GetColumns(3));
    EXPECT_EQ(field->ColEnd(), copy.Columns()->GetColumns(0));
    EXPECT_EQ(field->Style(), copy.Styles()->GetStyles(0));
    EXPECT_EQ(field->Rotation(), frot90);
    EXPECT_EQ(field->Picture()->Bitmap()->Canvas()->Pixel(1, 1), clBlue);
    EXPECT_EQ(copy.Rows()->GetRows(1)->AutoAdjustingFields().size(), 1u);  // rebuilt after reading
    EXPECT_EQ(copy.Styles()->GetStyles(0)->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_DOUBLE_EQ(copy.Styles()->GetStyles(0)->CharSpacing(), 40);
    // Spacing 0 is not written and comes back as the constructor's 1.0.
    EXPECT_DOUBLE_EQ(copy.Styles()->GetStyles(1)->Spacing(), 1.0);
    EXPECT_TRUE(copy.TextCondensed());
    EXPECT_EQ(copy.Tag(), -70000);
    EXPECT_EQ(copy.Columns()->GetColumns(0)->DefaultWidth(), 250);
}

// Searches the raw bytes for property names, which works because the stream stores names as plain
// characters.
TEST(BandStream, DefaultsAndAbsentSpansAreLeftOut) {
    auto band = MakeBand(1, 1);
    band->Fields()->Add();
    const std::string stream = band->WriteToStream();
    EXPECT_EQ(stream.find("ColBeginIndex"), std::string::npos);
    EXPECT_EQ(stream.find("StyleIndex"), std::string::npos);
    // This also matches any longer property name that contains Width, so none of those may be
    // written either.
    EXPECT_EQ(stream.find("Width"), std::string::npos);
    EXPECT_EQ(stream.find("PPI"), std::string::npos);
    // The field was never named by the test, yet the name generated for it is written.
    EXPECT_NE(stream.find("Field1"), std::string::npos);
    // An item whose name is empty keeps the name generated when read back.
    band->Columns()->GetColumns(0)->SetName("");
    TMPrintBand copy(nullptr);
    copy.ReadFromStream(band->WriteToStream());
    EXPECT_EQ(copy.Columns()->GetColumns(0)->Name(), "Column1");

    // ... unless a later item of the stream is named so: then the generated
    // name gives way and the band reads back what it wrote.
    auto two = MakeBand(2, 1);
    // Reading gives item 0 the generated name Column1, as in the case above, and item 1 then
    // claims the same name. The reader must settle that clash without throwing on a duplicate.
    two->Columns()->GetColumns(0)->SetName("");
    two->Columns()->GetColumns(1)->SetName("Column1");
    const std::string written = two->WriteToStream();
    TMPrintBand again(nullptr);
    ASSERT_NO_THROW(again.ReadFromStream(written));
    EXPECT_EQ(again.Columns()->GetColumns(0)->Name(), "");
    EXPECT_EQ(again.Columns()->GetColumns(1)->Name(), "Column1");
    TMPrintBand third(nullptr);
    ASSERT_NO_THROW(third.ReadFromStream(again.WriteToStream()));
    EXPECT_EQ(third.WriteToStream(), again.WriteToStream());
}

namespace {

// The stream of a band with five columns, a style with the given text-mode
// style, and one field with the given extra properties.
std::string HandMadeBand(const std::function<void(TMStreamWriter&)>& fieldProperties, bool withStyle = true) {
    TMStreamWriter out;
    out.Signature();
    out.ShortText("TMPrintBand");
    out.ShortText("Hand");
    out.PropertyName("Columns");
    out.CollectionBegin();
    for (int i = 0; i < 5; ++i) {
        // Each item opens with ListBegin and closes with its own EndOfList, and one more EndOfList
        // after the loop closes the collection. A missing mark would make the reader take the next
        // property for part of this collection.
        out.ListBegin();
        out.PropertyName("Name");
        out.Text("C" + std::to_string(i));
        out.EndOfList();
    }
    out.EndOfList();
    out.PropertyName("Styles");
    out.CollectionBegin();
    if (withStyle) {
        out.ListBegin();
        out.PropertyName("TextModeStyle");
        out.Set({"fsBold"});
        out.EndOfList();
    }
    out.EndOfList();
    out.PropertyName("Fields");
    out.CollectionBegin();
    out.ListBegin();
    fieldProperties(out);
    out.EndOfList();
    out.EndOfList();
    out.PropertyName("OnPlacement");
    out.Ident("DmWydrukPozycjePlacement");
    // Two marks are needed: the first ends the band's properties, the second its list of child
    // components, which is empty.
    out.EndOfList();
    out.EndOfList();
    return out.Bytes();
}

}  // namespace

// One band reads several streams in turn. The style counts after each show that reading replaces
// the old items instead of adding to them, so the test fetches fields and styles afresh after
// every read.
TEST(BandStream, IndexPropertiesAndOlderForms) {
    TMPrintBand band(nullptr);
    band.ReadFromStream(HandMadeBand([](TMStreamWriter& out) {
        out.PropertyName("ColBeginIndex");
        out.Integer(7);  // no such column: binds nothing
        out.PropertyName("ColEndIndex");
        out.Integer(2);
        // The older index acts as a switch: -1 leaves AdjustRows off, while the 0 in the next
        // stream turns it on.
        out.PropertyName("AdjustRowIndex");
        out.Integer(-1);
    }));
    TMPrintField* field = band.Fields()->GetFields(0);
    // With five columns, index 7 is out of range and only the end index 2 is bound. Setting the
    // end alone also fills the missing begin, so both ends are column 2.
    EXPECT_EQ(field->ColBegin(), band.Columns()->GetColumns(2));
    EXPECT_EQ(field->ColEnd(), band.Columns()->GetColumns(2));
    EXPECT_FALSE(field->AdjustRows());
    EXPECT_FALSE(band.OnPlacement);  // a handler's name in the stream binds nothing

    // An older field with its own text-mode styles: the first style with
    // exactly those, or a new one.
    band.ReadFromStream(HandMadeBand([](TMStreamWriter& out) {
        out.PropertyName("TextFontStyle");
        out.Set({"fsBold"});
        out.PropertyName("AdjustRowIndex");
        out.Integer(0);
    }));
    // The stream's only style is exactly bold, so it is reused and the count stays at 1.
    EXPECT_EQ(band.Styles()->Count(), 1);
    EXPECT_EQ(band.Fields()->GetFields(0)->Style(), band.Styles()->GetStyles(0));
    EXPECT_TRUE(band.Fields()->GetFields(0)->AdjustRows());
    band.ReadFromStream(HandMadeBand([](TMStreamWriter& out) {
        out.PropertyName("TextFontStyle");
        // An unknown member of a set is dropped, not refused, which leaves bold and underline. The
        // existing style has only bold, and a partial match does not count, so a second style is
        // added at index 1.
        out.Set({"fsBold", "fsUnderline", "fsSomething"});
    }));
    ASSERT_EQ(band.Styles()->Count(), 2);
    EXPECT_EQ(band.Styles()->GetStyles(1)->TextModeStyle(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(band.Fields()->GetFields(0)->Style(), band.Styles()->GetStyles(1));
    band.ReadFromStream(HandMadeBand([](TMStreamWriter& out) {
        out.PropertyName("StyleIndex");
        out.Integer(0);
        out.PropertyName("TextFontStyle");  // the field has a style: ignored
        out.Set({"fsItalic"});
    }));
    // Had the italic set been used, no style would have matched it and the count would be 2.
    EXPECT_EQ(band.Styles()->Count(), 1);
    band.ReadFromStream(HandMadeBand(
        [](TMStreamWriter& out) {
            out.PropertyName("TextFontStyle");  // an empty set does nothing
            out.Set({});
        },
        false));
    EXPECT_EQ(band.Styles()->Count(), 0);
}

TEST(BandStream, DamagedStreamsAreRefusedAtEveryCut) {
    const std::string stream = RichBand()->WriteToStream();
    // Tries each proper prefix, from no bytes at all to everything but the last byte, so even the
    // final end mark is required. A fresh band for each cut keeps one failed read from affecting
    // the next.
    for (size_t length = 0; length < stream.size(); ++length) {
        TMPrintBand band(nullptr);
        EXPECT_THROW(band.ReadFromStream(stream.substr(0, length)), Exception) << length;
    }
    // Each stream is complete in form but wrong in one place: the signature, an unknown property,
    // an unknown enumeration name, text where a number belongs, picture data that stops just after
    // its class name, and 2 to the power of 40, which does not fit 32 bits. Unlike the cuts above,
    // these must raise EReadError itself.
    const std::string bad[] = {
        "TPF1" + stream.substr(4),
        HandMadeBand([](TMStreamWriter& out) { out.PropertyName("NoSuchProperty"), out.Integer(1); }),
        HandMadeBand([](TMStreamWriter& out) { out.PropertyName("AlignmentH"), out.Ident("maSideways"); }),
        HandMadeBand([](TMStreamWriter& out) { out.PropertyName("PPI"), out.Text("many"); }),
        HandMadeBand([](TMStreamWriter& out) { out.PropertyName("Picture.Data"), out.Binary("\x07TBitmap\x05"); }),
        HandMadeBand([](TMStreamWriter& out) { out.PropertyName("PPI"), out.Integer(1LL << 40); }),
    };
    for (const auto& bytes : bad) {
        TMPrintBand band(nullptr);
        EXPECT_THROW(band.ReadFromStream(bytes), EReadError);
    }
}

// A descendant form's band is written against the band it inherits: only
// what differs goes into the stream, and reading that stream over the
// ancestor gives the descendant's band again.
TEST(BandStream, DescendantWrittenAgainstItsAncestorReadsBackTheSameBand) {
    // The ancestor and the descendants come from RichBand with the same two extra settings, so a
    // difference in a stream can come only from the change under test.
    auto ancestor = RichBand();
    ancestor->FieldByName("Pusty")->SetOwnerDraw(true);
    ancestor->DesignLeft = 40;

    auto sameAsAncestor = RichBand();
    sameAsAncestor->FieldByName("Pusty")->SetOwnerDraw(true);
    sameAsAncestor->DesignLeft = 40;
    const std::string unchanged = sameAsAncestor->WriteToStream(ancestor.get());
    for (const char* inherited : {"Columns", "Rows", "Styles", "Fields", "Tag", "TextCondensed", "Left"})
        EXPECT_EQ(unchanged.find(inherited), std::string::npos) << inherited;

    // The texts are searched for in the whole stream, also inside longer words. Left could not
    // stand in the first case's left_out, for instance, because maLeftTop contains it.
    struct Change {
        const char* what;
        std::function<void(TMPrintBand&)> apply;
        std::vector<const char*> written;   // must be in the stream
        std::vector<const char*> left_out;  // inherited unchanged
    };
    // In the first case only the alignment changes, yet the field's span and style indexes must be
    // written with it, while its lines, picture and rotation stay inherited.
    const Change changes[] = {
        {"one field's alignment",
         [](TMPrintBand& b) { b.FieldByName("Opis")->SetAlignmentH(maLeftTop); },
         {"Fields", "AlignmentH", "maLeftTop", "ColBeginIndex", "StyleIndex"},
         {"Columns", "Rows", "Styles", "Lines.Strings", "Picture.Data", "Rotation", "PPI"}},
        {"the span and the style dropped, the picture and the lines emptied",
         [](TMPrintBand& b) {
             TMPrintField* field = b.FieldByName("Opis");
             // Read over an ancestor, an absent property means the inherited value. Dropped spans,
             // a dropped style and emptied contents must therefore be written out, or reading
             // would bring the ancestor's back.
             field->SetColBegin(nullptr), field->SetColEnd(nullptr);
             field->SetRowBegin(nullptr), field->SetRowEnd(nullptr);
             field->SetStyle(nullptr);
             field->GetLines()->Clear();
             TPicture none;
             field->SetPicture(&none);
         },
         {"ColBeginIndex", "RowEndIndex", "StyleIndex", "Lines.Strings", "Picture.Data"},
         {"Columns", "Styles", "AlignmentH"}},
        {"a renamed column, a style's font, a removed field, the band's own properties",
         [](TMPrintBand& b) {
             b.Columns()->GetColumns(2)->SetName("Ilosc");
             // Only the height differs, so Font.Height is written while Font.Name and Font.Charset
             // are left out: the font is compared property by property.
             b.Styles()->GetStyles(0)->Font()->SetHeight(-20);
             // Field 1 is the one named Pusty, the second that RichBand adds. The shorter
             // collection must be written without mentioning the removed name.
             b.Fields()->Delete(1);
             b.SetTag(5);
             // False here and the 0 for DesignLeft must reach the stream, because the ancestor
             // holds true and 40: what counts is the difference from the ancestor.
             b.SetTextCondensed(false);
             b.DesignLeft = 0;
         },
         {"Columns", "Ilosc", "Styles", "Font.Height", "Fields", "Tag", "TextCondensed", "Left"},
         {"Rows", "Font.Name", "Font.Charset", "Width", "Pusty"}},
        {"a field added and one inherited field's name emptied",
         [](TMPrintBand& b) {
             TMPrintField* added = AddField(&b, 1, 2, 0, 0, "nowe");
             added->SetName("Dodatkowe");
             // Without its name the inherited field cannot be matched by name, yet the OwnerDraw
             // comparison after reading still expects the ancestor's setting on it.
             b.FieldByName("Pusty")->SetName("");
         },
         {"Fields", "Dodatkowe", "nowe"},
         {"Columns", "Styles", "Zaż"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        auto descendant = RichBand();
        descendant->FieldByName("Pusty")->SetOwnerDraw(true);
        descendant->DesignLeft = 40;
        change.apply(*descendant);
        const std::string stream = descendant->WriteToStream(ancestor.get());
        // The texts pass through Ansi as the field's lines did in RichBand. Otherwise the left_out
        // check for the Polish letters could succeed merely because the encodings differ.
        for (const char* text : change.written) EXPECT_NE(stream.find(Ansi(text)), std::string::npos) << text;
        for (const char* text : change.left_out) EXPECT_EQ(stream.find(Ansi(text)), std::string::npos) << text;
        EXPECT_LT(stream.size(), descendant->WriteToStream().size());

        TMPrintBand back(nullptr);
        back.ReadFromStream(stream, ancestor.get());
        back.SetName(descendant->Name());
        // Both sides are written without an ancestor, so the comparison covers the inherited
        // values as well as the changed ones.
        EXPECT_EQ(back.WriteToStream(), descendant->WriteToStream());
        EXPECT_EQ(back.Fields()->Count(), descendant->Fields()->Count());
        EXPECT_EQ(back.Tag(), descendant->Tag());
        EXPECT_EQ(back.DesignLeft, descendant->DesignLeft);
        for (int i = 0; i < back.Fields()->Count(); ++i)
            EXPECT_EQ(back.Fields()->GetFields(i)->OwnerDraw(), descendant->Fields()->GetFields(i)->OwnerDraw()) << i;
    }

    TMPrintBand back(nullptr);
    // A stream that holds no differences must still yield the whole band, all of it taken from the
    // ancestor.
    back.ReadFromStream(unchanged, ancestor.get());
    back.SetName(ancestor->Name());
    EXPECT_EQ(back.WriteToStream(), sameAsAncestor->WriteToStream());
}
