// A band's component stream: written, read and written again gives the same
// bytes; defaults are left out; index properties bind spans and styles;
// older forms are still read; damaged streams are refused, never crash.

#include <gtest/gtest.h>

#include "library/print/TMComponentStream.h"
#include "library/print/tests/PrintTestSupport.h"

namespace {

// A band with every kind of item and many non-default values.
std::unique_ptr<TMPrintBand> RichBand() {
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
    TMPrintStyle* plain = band->Styles()->Add();
    plain->SetSpacing(0);
    TMPrintField* field = AddField(band.get(), 3, 0, 1, 2, "Zażółć gęślą jaźń\n\tdruga linia");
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
    field->Picture()->Bitmap()->SetSize(3, 2);
    field->Picture()->Bitmap()->Canvas()->SetPixel(1, 1, clBlue);
    band->Fields()->Add()->SetName("Pusty");  // no span, no style
    band->SetTextCondensed(true);
    band->SetTag(-70000);
    return band;
}

}  // namespace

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
    EXPECT_EQ(again.size(), stream.size() + std::string("\aSpacing").size() + 11);
    TMPrintBand third(nullptr);
    third.ReadFromStream(again);
    third.SetName("Pozycje");
    EXPECT_EQ(third.WriteToStream(), again);
    TMPrintField* field = copy.FieldByName("Opis");
    EXPECT_EQ(field->GetLines()->Strings(0), Ansi("Zażółć gęślą jaźń"));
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

TEST(BandStream, DefaultsAndAbsentSpansAreLeftOut) {
    auto band = MakeBand(1, 1);
    band->Fields()->Add();
    const std::string stream = band->WriteToStream();
    EXPECT_EQ(stream.find("ColBeginIndex"), std::string::npos);
    EXPECT_EQ(stream.find("StyleIndex"), std::string::npos);
    EXPECT_EQ(stream.find("Width"), std::string::npos);
    EXPECT_EQ(stream.find("PPI"), std::string::npos);
    EXPECT_NE(stream.find("Field1"), std::string::npos);
    // An item whose name is empty keeps the name generated when read back.
    band->Columns()->GetColumns(0)->SetName("");
    TMPrintBand copy(nullptr);
    copy.ReadFromStream(band->WriteToStream());
    EXPECT_EQ(copy.Columns()->GetColumns(0)->Name(), "Column1");

    // ... unless a later item of the stream is named so: then the generated
    // name gives way and the band reads back what it wrote.
    auto two = MakeBand(2, 1);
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
    out.EndOfList();
    out.EndOfList();
    return out.Bytes();
}

}  // namespace

TEST(BandStream, IndexPropertiesAndOlderForms) {
    TMPrintBand band(nullptr);
    band.ReadFromStream(HandMadeBand([](TMStreamWriter& out) {
        out.PropertyName("ColBeginIndex");
        out.Integer(7);  // no such column: binds nothing
        out.PropertyName("ColEndIndex");
        out.Integer(2);
        out.PropertyName("AdjustRowIndex");
        out.Integer(-1);
    }));
    TMPrintField* field = band.Fields()->GetFields(0);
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
    EXPECT_EQ(band.Styles()->Count(), 1);
    EXPECT_EQ(band.Fields()->GetFields(0)->Style(), band.Styles()->GetStyles(0));
    EXPECT_TRUE(band.Fields()->GetFields(0)->AdjustRows());
    band.ReadFromStream(HandMadeBand([](TMStreamWriter& out) {
        out.PropertyName("TextFontStyle");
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
    for (size_t length = 0; length < stream.size(); ++length) {
        TMPrintBand band(nullptr);
        EXPECT_THROW(band.ReadFromStream(stream.substr(0, length)), Exception) << length;
    }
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
