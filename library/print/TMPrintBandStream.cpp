// A band in the component stream: its published properties in the order of
// the class (tag, columns, rows, styles, fields, the condensed flag; events
// are never written, a band's handlers are the program's), then the design
// position. Within an item a property equal to its default is left out;
// a field's span and style travel as indexes into the band's collections,
// which therefore precede the fields.

#include <cmath>
#include <functional>
#include <unordered_set>

#include "library/print/TMComponentStream.h"
#include "library/print/TMPrintBand.h"
#include "platform/SysUtils.h"

namespace {

// The position of a name in these four tables is the numeric value of its enum constant: the
// writers index them by value, and EnumValue casts the position back. Reordering a table or
// inserting in the middle makes existing streams read back as other values.
const char* const AlignmentNames[] = {"maLeftTop", "maRightBottom", "maCenter"};
const char* const RotationNames[] = {"frot0", "frot90", "frot180", "frot270"};
const char* const FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const char* const PitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
// The index is the side number that GetMargin, GetFrame, GetTextFrame, GetDistance and
// GetTextDistance take. The same words form the property names, in front for a style
// ("LeftMargin") and behind for a field ("FrameLeft").
const char* const Sides[] = {"Left", "Top", "Right", "Bottom"};

// Looks an identifier up by exact, case-sensitive comparison and returns its position for the
// caller to cast. N comes from the array itself, so a longer table needs no change here. An
// unknown identifier ends in Fail, which does not return; hence no value after the loop.
template <size_t N>
int EnumValue(const char* const (&names)[N], const TMStreamValue& value) {
    const std::string ident = StreamIdent(value);
    for (size_t i = 0; i < N; ++i)
        if (ident == names[i]) return static_cast<int>(i);
    TMStreamReader::Fail("invalid property value " + ident);
}

// The identifiers come out in enum order whatever the order in which the styles were included, so
// equal sets give equal bytes. WriteCollection relies on that when it compares two collections as
// bytes.
std::vector<std::string> StyleIdents(TFontStyles styles) {
    std::vector<std::string> idents;
    for (int s = fsBold; s <= fsStrikeOut; ++s)
        if (styles.Contains(static_cast<TFontStyle>(s))) idents.push_back(FontStyleNames[s]);
    return idents;
}

// The styles a set names; with `skipUnknown` other identifiers are passed
// over, else refused.
TFontStyles StylesOf(const TMStreamValue& value, bool skipUnknown) {
    // A single identifier outside a set is refused too. An empty set passes and gives empty
    // styles.
    if (value.Type != vaSet) TMStreamReader::Fail("invalid property value");
    TFontStyles styles;
    for (const auto& item : value.Items) {
        bool known = false;
        for (int s = fsBold; s <= fsStrikeOut; ++s)
            if (Trim(item.Text) == FontStyleNames[s]) {
                styles.Include(static_cast<TFontStyle>(s));
                known = true;
            }
        if (!known && !skipUnknown) TMStreamReader::Fail("invalid property value " + item.Text);
    }
    return styles;
}

// A colour that has an identifier goes by name, another as a number. On the way back both forms
// are handed to StreamInteger.
void WriteColor(TMStreamWriter& out, int color) {
    std::string ident;
    if (ColorToIdent(color, ident)) out.Ident(ident);
    else out.Integer(color);
}

// Whether a property goes into the stream: written against an ancestor (a
// descendant's stream) it goes when it differs from the ancestor's value,
// else when it differs from its default.
template <class Item, class Get, class Value>
bool Differs(const Item& item, const Item* ancestor, Get get, const Value& byDefault) {
    // With an ancestor the default plays no part. A column width of 100 against an ancestor's 120
    // is written although 100 is the default; leaving it out would give the descendant 120.
    if (ancestor) return !(std::invoke(get, item) == std::invoke(get, *ancestor));
    // A property left out is not touched on reading, so the defaults passed in must equal what a
    // newly added item starts with. If one is changed on one side alone, values are lost without
    // an error. The getter may be a method, a data member or a lambda, since std::invoke takes
    // them alike.
    return !(std::invoke(get, item) == byDefault);
}

// A font's character set, colour, height, name and style are always written
// in a stream of its own; against an ancestor only what differs goes.
void WriteFont(TMStreamWriter& out, const TFont& font, const TFont* ancestor) {
    auto always = [ancestor](auto get, const TFont& own) {
        return !ancestor || !(std::invoke(get, own) == std::invoke(get, *ancestor));
    };
    std::string ident;
    if (always(&TFont::Charset, font)) {
        out.PropertyName("Font.Charset");
        if (CharsetToIdent(font.Charset(), ident)) out.Ident(ident);
        else out.Integer(font.Charset());
    }
    // The comma operator keeps the property's name and its value in one statement under the if.
    // The two must go out together: a name without its value would make the reader take the next
    // name for a value.
    if (always(&TFont::Color, font)) out.PropertyName("Font.Color"), WriteColor(out, font.Color());
    if (always(&TFont::Height, font)) out.PropertyName("Font.Height"), out.Integer(font.Height());
    if (always(&TFont::Name, font)) out.PropertyName("Font.Name"), out.Text(font.Name());
    if (Differs(font, ancestor, &TFont::Orientation, 0))
        out.PropertyName("Font.Orientation"), out.Integer(font.Orientation());
    // Orientation and pitch, unlike the other font properties, are left out at their defaults even
    // without an ancestor.
    if (Differs(font, ancestor, &TFont::Pitch, fpDefault))
        out.PropertyName("Font.Pitch"), out.Ident(PitchNames[font.Pitch()]);
    if (always(&TFont::Style, font)) out.PropertyName("Font.Style"), out.Set(StyleIdents(font.Style()));
}

// The names written here are the ones ReadColumnProperty compares with. A property added to one
// needs its counterpart in the other, as the reader refuses names it does not know; the same holds
// for rows, styles and fields.
void WriteColumn(TMStreamWriter& out, const TMPrintColumn& column, const TMPrintColumn* ancestor) {
    if (Differs(column, ancestor, &TMPrintColumn::Name, AnsiString()))
        out.PropertyName("Name"), out.Text(column.Name());
    if (Differs(column, ancestor, &TMPrintColumn::Active, true))
        out.PropertyName("Active"), out.Boolean(column.Active());
    if (Differs(column, ancestor, &TMPrintColumn::TextWidth, 1))
        out.PropertyName("TextWidth"), out.Integer(column.TextWidth());
    if (Differs(column, ancestor, &TMPrintColumn::Width, 100)) out.PropertyName("Width"), out.Integer(column.Width());
}

void WriteRow(TMStreamWriter& out, const TMPrintRow& row, const TMPrintRow* ancestor) {
    if (Differs(row, ancestor, &TMPrintRow::Name, AnsiString())) out.PropertyName("Name"), out.Text(row.Name());
    if (Differs(row, ancestor, &TMPrintRow::Active, true)) out.PropertyName("Active"), out.Boolean(row.Active());
    if (Differs(row, ancestor, &TMPrintRow::TextHeight, 1))
        out.PropertyName("TextHeight"), out.Integer(row.TextHeight());
    if (Differs(row, ancestor, &TMPrintRow::Height, 100)) out.PropertyName("Height"), out.Integer(row.Height());
}

void WriteStyle(TMStreamWriter& out, const TMPrintStyle& style, const TMPrintStyle* ancestor) {
    if (Differs(style, ancestor, &TMPrintStyle::Name, AnsiString())) out.PropertyName("Name"), out.Text(style.Name());
    // A null ancestor font makes WriteFont write the properties it treats as compulsory, so a
    // style written on its own carries its font even when nothing in it was changed.
    WriteFont(out, *style.Font(), ancestor ? ancestor->Font() : nullptr);
    if (Differs(style, ancestor, &TMPrintStyle::Spacing, 0.0))
        out.PropertyName("Spacing"), out.Extended(style.Spacing());
    // The lambda binds the side number, because Differs calls its getter with nothing but the
    // item. The field's frames and distances below are handled the same way.
    for (int i = 0; i < 4; ++i)
        if (Differs(
                style, ancestor, [i](const TMPrintStyle& s) { return s.GetMargin(i); }, 0.0))
            out.PropertyName(std::string(Sides[i]) + "Margin"), out.Extended(style.GetMargin(i));
    if (Differs(style, ancestor, &TMPrintStyle::FontQuality, 0))
        out.PropertyName("FontQuality"), out.Integer(style.FontQuality());
    if (Differs(style, ancestor, &TMPrintStyle::TextModeStyle, TFontStyles()))
        out.PropertyName("TextModeStyle"), out.Set(StyleIdents(style.TextModeStyle()));
    if (Differs(style, ancestor, &TMPrintStyle::BreakFactor, 5))
        out.PropertyName("BreakFactor"), out.Integer(style.BreakFactor());
    if (Differs(style, ancestor, &TMPrintStyle::CharSpacing, 0.0))
        out.PropertyName("CharSpacing"), out.Extended(style.CharSpacing());
}

// Turns a reference into a position in its collection, with -1 for none. ReadFieldProperty maps
// -1, like other positions out of range, back to a null reference.
template <class Item>
int IndexOrNone(const Item* item) {
    return item ? item->Index() : -1;
}

// One end is enough to count as a span. Both ends are then written, the missing one as -1.
bool HasColumnSpan(const TMPrintField& field) { return field.ColBegin() || field.ColEnd(); }
bool HasRowSpan(const TMPrintField& field) { return field.RowBegin() || field.RowEnd(); }

void WriteField(TMStreamWriter& out, const TMPrintField& field, const TMPrintField* ancestor) {
    if (Differs(field, ancestor, &TMPrintField::Name, AnsiString())) out.PropertyName("Name"), out.Text(field.Name());
    // The lines are compared as one text but written as separate strings in a list, which is the
    // form the reader expects. Against an ancestor with lines, an emptied field writes an empty
    // list, and the reader's Clear then drops the inherited ones.
    if (Differs(
            field, ancestor, [](const TMPrintField& f) { return f.GetLines()->Text(); }, AnsiString())) {
        out.PropertyName("Lines.Strings");
        out.ListBegin();
        for (int i = 0; i < field.GetLines()->Count(); ++i) out.Text(field.GetLines()->Strings(i));
        out.EndOfList();
    }
    for (int i = 0; i < 4; ++i)
        if (Differs(
                field, ancestor, [i](const TMPrintField& f) { return f.GetTextFrame(i); }, 0))
            out.PropertyName(std::string("TextFrame") + Sides[i]), out.Integer(field.GetTextFrame(i));
    if (Differs(field, ancestor, &TMPrintField::AlignmentH, maLeftTop))
        out.PropertyName("AlignmentH"), out.Ident(AlignmentNames[field.AlignmentH()]);
    if (Differs(field, ancestor, &TMPrintField::AlignmentV, maLeftTop))
        out.PropertyName("AlignmentV"), out.Ident(AlignmentNames[field.AlignmentV()]);
    if (Differs(field, ancestor, &TMPrintField::Rotation, frot0))
        out.PropertyName("Rotation"), out.Ident(RotationNames[field.Rotation()]);
    if (Differs(field, ancestor, &TMPrintField::AdjustRows, false))
        out.PropertyName("AdjustRows"), out.Boolean(field.AdjustRows());
    for (int i = 0; i < 4; ++i)
        if (Differs(
                field, ancestor, [i](const TMPrintField& f) { return f.GetFrame(i); }, 0))
            out.PropertyName(std::string("Frame") + Sides[i]), out.Integer(field.GetFrame(i));
    if (Differs(field, ancestor, &TMPrintField::FrameColor, 0))
        out.PropertyName("FrameColor"), WriteColor(out, field.FrameColor());
    if (Differs(field, ancestor, &TMPrintField::Background, false))
        out.PropertyName("Background"), out.Boolean(field.Background());
    if (Differs(field, ancestor, &TMPrintField::BackgroundColor, 16777215))
        out.PropertyName("BackgroundColor"), WriteColor(out, field.BackgroundColor());
    // An empty picture against an ancestor's picture is written as empty data.
    if (Differs(
            field, ancestor, [](const TMPrintField& f) { return f.Picture()->WriteData(); }, std::string()))
        out.PropertyName("Picture.Data"), out.Binary(field.Picture()->WriteData());
    if (Differs(field, ancestor, &TMPrintField::PPI, 150)) out.PropertyName("PPI"), out.Integer(field.PPI());
    for (int i = 0; i < 4; ++i)
        if (Differs(
                field, ancestor, [i](const TMPrintField& f) { return f.GetTextDistance(i); }, 0))
            out.PropertyName(std::string("TextDistance") + Sides[i]), out.Integer(field.GetTextDistance(i));
    for (int i = 0; i < 4; ++i)
        if (Differs(
                field, ancestor, [i](const TMPrintField& f) { return f.GetDistance(i); }, 0))
            out.PropertyName(std::string("Distance") + Sides[i]), out.Integer(field.GetDistance(i));
    if (Differs(field, ancestor, &TMPrintField::OwnerDraw, false))
        out.PropertyName("OwnerDraw"), out.Boolean(field.OwnerDraw());
    if (Differs(field, ancestor, &TMPrintField::AutoBreak, false))
        out.PropertyName("AutoBreak"), out.Boolean(field.AutoBreak());
    // The default here is true, unlike the flags around it, so in a stream without an ancestor it
    // is the value false that gets written.
    if (Differs(field, ancestor, &TMPrintField::StoreDetails, true))
        out.PropertyName("StoreDetails"), out.Boolean(field.StoreDetails());
    if (Differs(field, ancestor, &TMPrintField::FinallyHidden, false))
        out.PropertyName("FinallyHidden"), out.Boolean(field.FinallyHidden());
    // The span and the style travel as indexes whenever either side has one,
    // so that a descendant can also drop the ancestor's span (−1).
    if (HasColumnSpan(field) || (ancestor && HasColumnSpan(*ancestor))) {
        out.PropertyName("ColBeginIndex"), out.Integer(IndexOrNone(field.ColBegin()));
        out.PropertyName("ColEndIndex"), out.Integer(IndexOrNone(field.ColEnd()));
    }
    if (HasRowSpan(field) || (ancestor && HasRowSpan(*ancestor))) {
        out.PropertyName("RowBeginIndex"), out.Integer(IndexOrNone(field.RowBegin()));
        out.PropertyName("RowEndIndex"), out.Integer(IndexOrNone(field.RowEnd()));
    }
    // Written also when the ancestor alone has a style; the index is then -1 and takes the
    // inherited style away.
    if (field.Style() || (ancestor && ancestor->Style()))
        out.PropertyName("StyleIndex"), out.Integer(IndexOrNone(field.Style()));
}

// The shape shared by WriteColumn, WriteRow, WriteStyle and WriteField. The ancestor's item may be
// null, which means that the defaults are the measure.
template <class Item>
using TItemWriter = void (*)(TMStreamWriter&, const Item&, const Item*);

// Writes one list of properties per item inside a collection. Item has to match the real type of
// the collection's items, because the casts from TCollection are not checked.
template <class Item>
void WriteItems(TMStreamWriter& out, const TCollection& items, const TCollection* ancestorItems,
                TItemWriter<Item> write) {
    out.CollectionBegin();
    for (int i = 0; i < items.Count(); ++i) {
        const Item* ancestor =
            ancestorItems && i < ancestorItems->Count() ? static_cast<const Item*>(ancestorItems->Items(i)) : nullptr;
        // The list is opened even when nothing in the item differs, because the reader finds items
        // by position. If only the third of three columns changed, two empty lists precede it;
        // without them the change would land on the first column.
        out.ListBegin();
        write(out, *static_cast<const Item*>(items.Items(i)), ancestor);
        out.EndOfList();
    }
    out.EndOfList();
}

// Against an ancestor a collection equal to the ancestor's is left out as a
// whole; one that differs is written item by item, each item against the
// ancestor's item of the same index (items beyond the ancestor's against
// the defaults).
template <class Item>
void WriteCollection(TMStreamWriter& out, const char* name, const TCollection& items, const TCollection* ancestorItems,
                     TItemWriter<Item> write) {
    // Both collections are written in full, without an ancestor, into writers of their own, and
    // the bytes are compared. This covers whatever the item writer covers, so a new property needs
    // no separate comparison. An empty collection against a filled one differs, and its empty form
    // makes the reader remove the inherited items.
    if (ancestorItems) {
        TMStreamWriter own, inherited;
        WriteItems<Item>(own, items, nullptr, write);
        WriteItems<Item>(inherited, *ancestorItems, nullptr, write);
        if (own.Bytes() == inherited.Bytes()) return;
    }
    out.PropertyName(name);
    WriteItems<Item>(out, items, ancestorItems, write);
}

// ---- reading ----

[[noreturn]] void NoProperty(const std::string& name) { TMStreamReader::Fail("property " + name + " does not exist"); }

// Returns false for a name that is not a font property, so that ReadStyleProperty can go on with
// its own names. A known name with a bad value does not come back as false but fails.
bool ReadFontProperty(TFont& font, const std::string& name, const TMStreamValue& value) {
    if (name == "Font.Charset") {
        const int charset = StreamInteger(value);
        // The range is checked before the cast to one byte; 256 would otherwise be stored as 0.
        if (charset < 0 || charset > 255) TMStreamReader::Fail("invalid character set");
        font.SetCharset(static_cast<uint8_t>(charset));
    } else if (name == "Font.Color") {
        font.SetColor(StreamInteger(value));
    } else if (name == "Font.Height") {
        font.SetHeight(StreamInteger(value));
    } else if (name == "Font.Size") {
        // Accepted on reading alone: WriteFont stores the height, so a font read by size goes out
        // again as Font.Height.
        font.SetSize(StreamInteger(value));
    } else if (name == "Font.Name") {
        font.SetName(StreamText(value));
    } else if (name == "Font.Orientation") {
        font.SetOrientation(StreamInteger(value));
    } else if (name == "Font.Pitch") {
        font.SetPitch(static_cast<TFontPitch>(EnumValue(PitchNames, value)));
    } else if (name == "Font.Style") {
        font.SetStyle(StylesOf(value, false));
    } else if (name == "Font.Quality") {
        // Newer forms carry a rendering quality the canvas has no use for.
    } else {
        return false;
    }
    return true;
}

// Returns the side number when the name is exactly the prefix followed by a side, else -1.
// "FrameTop" with "Frame" gives 1. "FrameColor" leaves "Color", which is no side, so it falls
// through to its own comparison further down.
int SideOf(const std::string& name, const std::string& prefix) {
    // The search is tied to position 0, so "TextFrameLeft" does not match the prefix "Frame" and
    // the order in which the prefixes are tried does not matter.
    if (name.rfind(prefix, 0) != 0) return -1;
    for (int i = 0; i < 4; ++i)
        if (name.substr(prefix.size()) == Sides[i]) return i;
    return -1;
}

void ReadColumnProperty(TMPrintColumn& column, const std::string& name, const TMStreamValue& value) {
    if (name == "Name") return column.SetName(StreamText(value));
    if (name == "Active") return column.SetActive(StreamBoolean(value));
    if (name == "TextWidth") return column.SetTextWidth(StreamInteger(value));
    if (name == "Width") return column.SetWidth(StreamInteger(value));
    NoProperty(name);
}

void ReadRowProperty(TMPrintRow& row, const std::string& name, const TMStreamValue& value) {
    if (name == "Name") return row.SetName(StreamText(value));
    if (name == "Active") return row.SetActive(StreamBoolean(value));
    if (name == "TextHeight") return row.SetTextHeight(StreamInteger(value));
    if (name == "Height") return row.SetHeight(StreamInteger(value));
    NoProperty(name);
}

void ReadStyleProperty(TMPrintStyle& style, const std::string& name, const TMStreamValue& value) {
    if (name == "Name") return style.SetName(StreamText(value));
    // The font's names are tried first; a true result means the value has been dealt with, and
    // going on would end in NoProperty.
    if (ReadFontProperty(*style.Font(), name, value)) return;
    if (name == "Spacing") return style.SetSpacing(static_cast<double>(StreamFloat(value)));
    for (int side = 0; side < 4; ++side)
        if (name == std::string(Sides[side]) + "Margin")
            return style.SetMargin(side, static_cast<double>(StreamFloat(value)));
    if (name == "FontQuality") return style.SetFontQuality(StreamInteger(value));
    if (name == "TextModeStyle") return style.SetTextModeStyle(StylesOf(value, false));
    if (name == "BreakFactor") return style.SetBreakFactor(StreamInteger(value));
    if (name == "CharSpacing") return style.SetCharSpacing(static_cast<double>(StreamFloat(value)));
    NoProperty(name);
}

// The band is passed along because spans and styles arrive as indexes, which are resolved against
// its collections as they stand at that moment.
void ReadFieldProperty(TMPrintBand& band, TMPrintField& field, const std::string& name, const TMStreamValue& value) {
    if (name == "Name") return field.SetName(StreamText(value));
    if (name == "Lines.Strings") {
        if (value.Type != vaList) TMStreamReader::Fail("invalid property value");
        field.GetLines()->BeginUpdate();
        // The stream's lines replace the field's as a whole, inherited ones included; there is no
        // merging line by line.
        field.GetLines()->Clear();
        for (const auto& line : value.Items) field.GetLines()->Add(StreamText(line));
        field.GetLines()->EndUpdate();
        return;
    }
    if (int side = SideOf(name, "TextFrame"); side >= 0) return field.SetTextFrame(side, StreamInteger(value));
    if (int side = SideOf(name, "Frame"); side >= 0) return field.SetFrame(side, StreamInteger(value));
    if (int side = SideOf(name, "TextDistance"); side >= 0) return field.SetTextDistance(side, StreamInteger(value));
    if (int side = SideOf(name, "Distance"); side >= 0) return field.SetDistance(side, StreamInteger(value));
    if (name == "AlignmentH") return field.SetAlignmentH(static_cast<TMAlignment>(EnumValue(AlignmentNames, value)));
    if (name == "AlignmentV") return field.SetAlignmentV(static_cast<TMAlignment>(EnumValue(AlignmentNames, value)));
    if (name == "Rotation") return field.SetRotation(static_cast<TMPrintFontRotation>(EnumValue(RotationNames, value)));
    // The rows rebuild their lists once the whole band is read.
    if (name == "AdjustRows") return field.StoreAdjustRows(StreamBoolean(value));
    if (name == "FrameColor") return field.SetFrameColor(StreamInteger(value));
    if (name == "Background") return field.SetBackground(StreamBoolean(value));
    if (name == "BackgroundColor") return field.SetBackgroundColor(StreamInteger(value));
    if (name == "Picture.Data") {
        if (value.Type != vaBinary) TMStreamReader::Fail("invalid property value");
        TPicture picture;
        if (value.Binary.empty()) return field.SetPicture(&picture);  // a descendant without the inherited one
        // A picture that cannot be decoded is reported through Fail like other bad values.
        // SetPicture is not reached then, so the field keeps the picture it had.
        try {
            picture.ReadData(value.Binary);
        } catch (const EInvalidGraphic& e) {
            TMStreamReader::Fail(AnsiString("invalid picture: ") + e.GetAnsiMessage());
        }
        return field.SetPicture(&picture);
    }
    if (name == "PPI") return field.SetPPI(StreamInteger(value));
    if (name == "OwnerDraw") return field.SetOwnerDraw(StreamBoolean(value));
    if (name == "AutoBreak") return field.SetAutoBreak(StreamBoolean(value));
    if (name == "StoreDetails") return field.SetStoreDetails(StreamBoolean(value));
    if (name == "FinallyHidden") return field.SetFinallyHidden(StreamBoolean(value));
    // An index outside the collection gives null instead of an error. That is how -1 removes an
    // inherited end, but it also means that fields read ahead of their columns would lose their
    // spans silently.
    auto column = [&band](int index) {
        return index >= 0 && index < band.Columns()->Count() ? band.Columns()->GetColumns(index) : nullptr;
    };
    auto row = [&band](int index) {
        return index >= 0 && index < band.Rows()->Count() ? band.Rows()->GetRows(index) : nullptr;
    };
    if (name == "ColBeginIndex") return field.SetColBegin(column(StreamInteger(value)));
    if (name == "ColEndIndex") return field.SetColEnd(column(StreamInteger(value)));
    if (name == "RowBeginIndex") return field.SetRowBegin(row(StreamInteger(value)));
    if (name == "RowEndIndex") return field.SetRowEnd(row(StreamInteger(value)));
    if (name == "StyleIndex") {
        const int index = StreamInteger(value);
        return field.SetStyle(index >= 0 && index < band.Styles()->Count() ? band.Styles()->GetStyles(index) : nullptr);
    }
    // Another form of AdjustRows, which stored an index: 0 or more counts as true, -1 as false.
    // Only the yes or no is kept.
    if (name == "AdjustRowIndex") return field.StoreAdjustRows(StreamInteger(value) >= 0);
    if (name == "TextFontStyle") {
        // An older form, where a field held its text-mode styles itself:
        // the band's first style with exactly these, or a new one.
        const TFontStyles styles = StylesOf(value, true);
        // A style the field already has takes precedence, and an empty set asks for none; in both
        // cases no style is added to the band.
        if (styles.Empty() || field.Style()) return;
        for (int i = 0; i < band.Styles()->Count(); ++i)
            if (band.Styles()->GetStyles(i)->TextModeStyle() == styles)
                return field.SetStyle(band.Styles()->GetStyles(i));
        // The new style goes into the band's own collection, so a later field with the same set
        // finds it in the loop above and shares it.
        TMPrintStyle* style = band.Styles()->Add();
        field.SetStyle(style);
        style->SetTextModeStyle(styles);
        return;
    }
    NoProperty(name);
}

// An update block on a collection while it is read, closed also when the
// stream proves damaged: one notice for the whole collection, not one per
// item (which would rebuild every row's list per row read).
class TReadingBlock {
public:
    explicit TReadingBlock(TCollection* collection) : FCollection(collection) { FCollection->BeginUpdate(); }
    ~TReadingBlock() { FCollection->EndUpdate(); }
    // Copying is ruled out because two blocks on one collection would call EndUpdate twice for a
    // single BeginUpdate.
    TReadingBlock(const TReadingBlock&) = delete;
    TReadingBlock& operator=(const TReadingBlock&) = delete;

private:
    TCollection* FCollection;
};

// An item written without a name had none, yet it reads back with the name
// its collection generates; when a later item of the stream brings that
// name as its own, the generated one gives way (the item gets its empty name
// back), so that every band reads what it wrote.
void FreeGeneratedName(TCollection* collection, const TMPrintBandItem& item, const TMStreamValue& value,
                       const std::unordered_set<const TMPrintBandItem*>& namedByStream) {
    const AnsiString name = StreamText(value);
    for (int i = 0; i < collection->Count(); ++i) {
        auto* other = static_cast<TMPrintBandItem*>(collection->Items(i));
        // Three conditions protect names: the item itself is skipped, the name has to match, and
        // items the stream has already named keep theirs. This also lets a descendant swap names.
        // With inherited A and B, item 0 becomes B and item 1 gives its B up; then item 1 becomes
        // A, which item 0 no longer holds.
        if (other != &item && other->HasName(name) && !namedByStream.count(other)) other->SetName(AnsiString());
    }
}

// The stream's items are read onto the collection's items of the same index
// (a descendant's stream names only what differs from its ancestor's items,
// which the collection holds when the reading starts; without an ancestor
// it starts empty); items the stream does not reach are removed.
template <class Item, class AddItem, class ReadProperty>
void ReadCollection(TMStreamReader& in, TCollection* collection, AddItem add, ReadProperty read) {
    // Reads what WriteItems wrote: a collection of property lists, each closed by an end of list.
    // `add` appends an item when the stream has more than the collection holds, and `read` applies
    // one property.
    in.ExpectType(vaCollection);
    TReadingBlock block(collection);
    // Holds bare pointers to items. They stay valid because items are deleted only after the
    // reading loop, when the set is no longer consulted.
    std::unordered_set<const TMPrintBandItem*> namedByStream;
    // Serves as the index of the next item and, after the loop, as the number of items to keep.
    // With three inherited items and two in the stream it ends at 2, and the third is deleted.
    int count = 0;
    while (!in.EndOfList()) {
        // An integer may stand before an item's list. It has to be consumed so that the list
        // marker comes next, but it has no effect: items are taken in the order they arrive.
        const uint8_t next = in.PeekByte();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) in.ReadValue();  // the item's order
        in.ExpectType(vaList);
        Item* item = count < collection->Count() ? static_cast<Item*>(collection->Items(count)) : add();
        ++count;
        while (!in.EndOfList()) {
            const std::string name = in.ReadShortText();
            const TMStreamValue value = in.ReadValue();
            if (name == "Name") {
                // This has to happen before read() sets the name, while the other holder can still
                // give way.
                FreeGeneratedName(collection, *item, value, namedByStream);
                namedByStream.insert(item);
            }
            read(*item, name, value);
        }
    }
    while (collection->Count() > count) collection->Delete(collection->Count() - 1);
}

}  // namespace

// Lays out the signature, class name, component name, a list of properties and a list of children.
// Passing an ancestor writes the differences alone, and ReadFromStream then needs the same
// ancestor to rebuild the band.
std::string TMPrintBand::WriteToStream(const TMPrintBand* ancestor) const {
    TMStreamWriter out;
    out.Signature();
    out.ShortText(ClassName());
    out.ShortText(Name());
    if (Differs(*this, ancestor, &TMPrintBand::Tag, 0)) out.PropertyName("Tag"), out.Integer(Tag());
    // Columns, rows and styles have to stay ahead of the fields: the reader resolves a field's
    // indexes at once, against what it has read so far.
    WriteCollection<TMPrintColumn>(out, "Columns", *FColumns, ancestor ? ancestor->FColumns.get() : nullptr,
                                   WriteColumn);
    WriteCollection<TMPrintRow>(out, "Rows", *FRows, ancestor ? ancestor->FRows.get() : nullptr, WriteRow);
    WriteCollection<TMPrintStyle>(out, "Styles", *FStyles, ancestor ? ancestor->FStyles.get() : nullptr, WriteStyle);
    WriteCollection<TMPrintField>(out, "Fields", *FFields, ancestor ? ancestor->FFields.get() : nullptr, WriteField);
    if (Differs(*this, ancestor, &TMPrintBand::TextCondensed, false))
        out.PropertyName("TextCondensed"), out.Boolean(FTextCondensed);
    // The design position is held in plain data members, stored as "Left" and "Top". Differs takes
    // a pointer to a data member just as it takes a getter.
    if (Differs(*this, ancestor, &TMPrintBand::DesignLeft, 0)) out.PropertyName("Left"), out.Integer(DesignLeft);
    if (Differs(*this, ancestor, &TMPrintBand::DesignTop, 0)) out.PropertyName("Top"), out.Integer(DesignTop);
    out.EndOfList();  // properties
    // The list of children stays empty but must be closed as well, since ReadFromStream checks for
    // its end after the properties.
    out.EndOfList();  // children
    return out.Bytes();
}

namespace {

// Raises the flag for the length of a scope and lowers it on leaving, also when a damaged stream
// ends the reading early; the band would otherwise remain marked as being read.
class TReadingFlag {
public:
    explicit TReadingFlag(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TReadingFlag() { FFlag = false; }
    TReadingFlag(const TReadingFlag&) = delete;
    TReadingFlag& operator=(const TReadingFlag&) = delete;

private:
    bool& FFlag;
};

}  // namespace

void TMPrintBand::ReadFromStream(std::string_view stream, const TMPrintBand* ancestor) {
    if (ancestor) {
        // A descendant's stream holds what differs from its ancestor: the
        // reading starts from a copy of the ancestor.
        ForceAssign(ancestor);
        // Set item by item, so that a property the stream omits as equal to the ancestor's ends up
        // with the ancestor's value. The loop uses one index for both bands and so relies on
        // ForceAssign having given them the same number of fields.
        for (int i = 0; i < FFields->Count(); ++i)
            FFields->GetFields(i)->SetOwnerDraw(ancestor->FFields->GetFields(i)->OwnerDraw());
        SetTag(ancestor->Tag());
        DesignLeft = ancestor->DesignLeft;
        DesignTop = ancestor->DesignTop;
    } else {
        ClearAll();
    }
    TReadingFlag reading(FReading);
    TMStreamReader in(stream);
    in.ReadSignature();
    // A first byte with its upper four bits set is a prefix of flags ahead of the class name. 0xF2
    // has the 0x02 bit, so a position value follows and is dropped; 0xF1 has no such value.
    // WriteToStream writes no prefix.
    if ((in.PeekByte() & 0xF0) == 0xF0) {
        const uint8_t flags = in.ReadByte();
        if (flags & 0x02) in.ReadValue();  // the child position
    }
    if (in.ReadShortText() != "TMPrintBand") TMStreamReader::Fail("the stream holds no band");
    in.ReadShortText();  // the stored component's name: the band keeps its own
    // The four collections are read straight from the stream, item by item. Other properties have
    // their value read whole before the name is looked at.
    while (!in.EndOfList()) {
        const std::string name = in.ReadShortText();
        if (name == "Columns") {
            ReadCollection<TMPrintColumn>(
                in, FColumns.get(), [this] { return FColumns->Add(); }, ReadColumnProperty);
        } else if (name == "Rows") {
            ReadCollection<TMPrintRow>(
                in, FRows.get(), [this] { return FRows->Add(); }, ReadRowProperty);
        } else if (name == "Styles") {
            ReadCollection<TMPrintStyle>(
                in, FStyles.get(), [this] { return FStyles->Add(); }, ReadStyleProperty);
        } else if (name == "Fields") {
            // The lambda adds the band to the arguments, because ReadCollection passes its reader
            // just the item, the name and the value.
            ReadCollection<TMPrintField>(
                in, FFields.get(), [this] { return FFields->Add(); },
                [this](TMPrintField& field, const std::string& property, const TMStreamValue& value) {
                    ReadFieldProperty(*this, field, property, value);
                });
        } else {
            // The value is consumed before the name is judged, so skipping a handler still leaves
            // the stream at the next property.
            const TMStreamValue value = in.ReadValue();
            if (name == "Tag") {
                SetTag(StreamInteger(value));
            } else if (name == "TextCondensed") {
                SetTextCondensed(StreamBoolean(value));
            } else if (name == "Left") {
                DesignLeft = StreamInteger(value);
            } else if (name == "Top") {
                DesignTop = StreamInteger(value);
            } else if (name == "OnPlacement" || name == "OnModification" || name == "OnRestore" ||
                       name == "OnOwnerDraw") {
                // Handlers are named in the stream; the program binds its own.
            } else {
                NoProperty(name);
            }
        }
    }
    if (!in.EndOfList()) TMStreamReader::Fail("a band owns no components");
    // The flag is lowered before ReadState, which is to run on a band no longer marked as being
    // read; the guard lowering it again on return changes nothing. A stream that fails does not
    // get this far, so ReadState is not run for it.
    FReading = false;
    ReadState();
}
