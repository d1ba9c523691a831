// A band in the component stream: its published properties in the order of
// the class (tag, columns, rows, styles, fields, the condensed flag; events
// are never written, a band's handlers are the program's), then the design
// position. Within an item a property equal to its default is left out;
// a field's span and style travel as indexes into the band's collections,
// which therefore precede the fields.

#include <cmath>
#include <unordered_set>

#include "library/print/TMComponentStream.h"
#include "library/print/TMPrintBand.h"
#include "platform/SysUtils.h"

namespace {

const char* const AlignmentNames[] = {"maLeftTop", "maRightBottom", "maCenter"};
const char* const RotationNames[] = {"frot0", "frot90", "frot180", "frot270"};
const char* const FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const char* const PitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
const char* const Sides[] = {"Left", "Top", "Right", "Bottom"};

template <size_t N>
int EnumValue(const char* const (&names)[N], const TMStreamValue& value) {
    const std::string ident = StreamIdent(value);
    for (size_t i = 0; i < N; ++i)
        if (ident == names[i]) return static_cast<int>(i);
    TMStreamReader::Fail("invalid property value " + ident);
}

std::vector<std::string> StyleIdents(TFontStyles styles) {
    std::vector<std::string> idents;
    for (int s = fsBold; s <= fsStrikeOut; ++s)
        if (styles.Contains(static_cast<TFontStyle>(s))) idents.push_back(FontStyleNames[s]);
    return idents;
}

// The styles a set names; with `skipUnknown` other identifiers are passed
// over, else refused.
TFontStyles StylesOf(const TMStreamValue& value, bool skipUnknown) {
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

void WriteColor(TMStreamWriter& out, int color) {
    std::string ident;
    if (ColorToIdent(color, ident)) out.Ident(ident);
    else out.Integer(color);
}

void WriteFont(TMStreamWriter& out, const TFont& font) {
    std::string ident;
    out.PropertyName("Font.Charset");
    if (CharsetToIdent(font.Charset(), ident)) out.Ident(ident);
    else out.Integer(font.Charset());
    out.PropertyName("Font.Color");
    WriteColor(out, font.Color());
    out.PropertyName("Font.Height");
    out.Integer(font.Height());
    out.PropertyName("Font.Name");
    out.Text(font.Name());
    if (font.Orientation() != 0) {
        out.PropertyName("Font.Orientation");
        out.Integer(font.Orientation());
    }
    if (font.Pitch() != fpDefault) {
        out.PropertyName("Font.Pitch");
        out.Ident(PitchNames[font.Pitch()]);
    }
    out.PropertyName("Font.Style");
    out.Set(StyleIdents(font.Style()));
}

void WriteColumn(TMStreamWriter& out, const TMPrintColumn& column) {
    if (!column.Name().empty()) out.PropertyName("Name"), out.Text(column.Name());
    if (!column.Active()) out.PropertyName("Active"), out.Boolean(false);
    if (column.TextWidth() != 1) out.PropertyName("TextWidth"), out.Integer(column.TextWidth());
    if (column.Width() != 100) out.PropertyName("Width"), out.Integer(column.Width());
}

void WriteRow(TMStreamWriter& out, const TMPrintRow& row) {
    if (!row.Name().empty()) out.PropertyName("Name"), out.Text(row.Name());
    if (!row.Active()) out.PropertyName("Active"), out.Boolean(false);
    if (row.TextHeight() != 1) out.PropertyName("TextHeight"), out.Integer(row.TextHeight());
    if (row.Height() != 100) out.PropertyName("Height"), out.Integer(row.Height());
}

void WriteStyle(TMStreamWriter& out, const TMPrintStyle& style) {
    if (!style.Name().empty()) out.PropertyName("Name"), out.Text(style.Name());
    WriteFont(out, *style.Font());
    if (style.Spacing() != 0) out.PropertyName("Spacing"), out.Extended(style.Spacing());
    for (int i = 0; i < 4; ++i)
        if (style.GetMargin(i) != 0)
            out.PropertyName(std::string(Sides[i]) + "Margin"), out.Extended(style.GetMargin(i));
    if (style.FontQuality() != 0) out.PropertyName("FontQuality"), out.Integer(style.FontQuality());
    if (!style.TextModeStyle().Empty()) out.PropertyName("TextModeStyle"), out.Set(StyleIdents(style.TextModeStyle()));
    if (style.BreakFactor() != 5) out.PropertyName("BreakFactor"), out.Integer(style.BreakFactor());
    if (style.CharSpacing() != 0) out.PropertyName("CharSpacing"), out.Extended(style.CharSpacing());
}

template <class Item>
int IndexOrNone(const Item* item) {
    return item ? item->Index() : -1;
}

void WriteField(TMStreamWriter& out, const TMPrintField& field) {
    if (!field.Name().empty()) out.PropertyName("Name"), out.Text(field.Name());
    if (field.GetLines()->Count() > 0) {
        out.PropertyName("Lines.Strings");
        out.ListBegin();
        for (int i = 0; i < field.GetLines()->Count(); ++i) out.Text(field.GetLines()->Strings(i));
        out.EndOfList();
    }
    for (int i = 0; i < 4; ++i)
        if (field.GetTextFrame(i) != 0)
            out.PropertyName(std::string("TextFrame") + Sides[i]), out.Integer(field.GetTextFrame(i));
    if (field.AlignmentH() != maLeftTop) out.PropertyName("AlignmentH"), out.Ident(AlignmentNames[field.AlignmentH()]);
    if (field.AlignmentV() != maLeftTop) out.PropertyName("AlignmentV"), out.Ident(AlignmentNames[field.AlignmentV()]);
    if (field.Rotation() != frot0) out.PropertyName("Rotation"), out.Ident(RotationNames[field.Rotation()]);
    if (field.AdjustRows()) out.PropertyName("AdjustRows"), out.Boolean(true);
    for (int i = 0; i < 4; ++i)
        if (field.GetFrame(i) != 0) out.PropertyName(std::string("Frame") + Sides[i]), out.Integer(field.GetFrame(i));
    if (field.FrameColor() != 0) out.PropertyName("FrameColor"), WriteColor(out, field.FrameColor());
    if (field.Background()) out.PropertyName("Background"), out.Boolean(true);
    if (field.BackgroundColor() != 16777215)
        out.PropertyName("BackgroundColor"), WriteColor(out, field.BackgroundColor());
    if (const std::string data = field.Picture()->WriteData(); !data.empty())
        out.PropertyName("Picture.Data"), out.Binary(data);
    if (field.PPI() != 150) out.PropertyName("PPI"), out.Integer(field.PPI());
    for (int i = 0; i < 4; ++i)
        if (field.GetTextDistance(i) != 0)
            out.PropertyName(std::string("TextDistance") + Sides[i]), out.Integer(field.GetTextDistance(i));
    for (int i = 0; i < 4; ++i)
        if (field.GetDistance(i) != 0)
            out.PropertyName(std::string("Distance") + Sides[i]), out.Integer(field.GetDistance(i));
    if (field.OwnerDraw()) out.PropertyName("OwnerDraw"), out.Boolean(true);
    if (field.AutoBreak()) out.PropertyName("AutoBreak"), out.Boolean(true);
    if (!field.StoreDetails()) out.PropertyName("StoreDetails"), out.Boolean(false);
    if (field.FinallyHidden()) out.PropertyName("FinallyHidden"), out.Boolean(true);
    if (field.ColBegin() || field.ColEnd()) {
        out.PropertyName("ColBeginIndex"), out.Integer(IndexOrNone(field.ColBegin()));
        out.PropertyName("ColEndIndex"), out.Integer(IndexOrNone(field.ColEnd()));
    }
    if (field.RowBegin() || field.RowEnd()) {
        out.PropertyName("RowBeginIndex"), out.Integer(IndexOrNone(field.RowBegin()));
        out.PropertyName("RowEndIndex"), out.Integer(IndexOrNone(field.RowEnd()));
    }
    if (field.Style()) out.PropertyName("StyleIndex"), out.Integer(field.Style()->Index());
}

template <class Item>
void WriteCollection(TMStreamWriter& out, const char* name, const TCollection& items,
                     void (*write)(TMStreamWriter&, const Item&)) {
    out.PropertyName(name);
    out.CollectionBegin();
    for (int i = 0; i < items.Count(); ++i) {
        out.ListBegin();
        write(out, *static_cast<const Item*>(items.Items(i)));
        out.EndOfList();
    }
    out.EndOfList();
}

// ---- reading ----

[[noreturn]] void NoProperty(const std::string& name) { TMStreamReader::Fail("property " + name + " does not exist"); }

bool ReadFontProperty(TFont& font, const std::string& name, const TMStreamValue& value) {
    if (name == "Font.Charset") {
        const int charset = StreamInteger(value);
        if (charset < 0 || charset > 255) TMStreamReader::Fail("invalid character set");
        font.SetCharset(static_cast<uint8_t>(charset));
    } else if (name == "Font.Color") {
        font.SetColor(StreamInteger(value));
    } else if (name == "Font.Height") {
        font.SetHeight(StreamInteger(value));
    } else if (name == "Font.Size") {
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

int SideOf(const std::string& name, const std::string& prefix) {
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

void ReadFieldProperty(TMPrintBand& band, TMPrintField& field, const std::string& name, const TMStreamValue& value) {
    if (name == "Name") return field.SetName(StreamText(value));
    if (name == "Lines.Strings") {
        if (value.Type != vaList) TMStreamReader::Fail("invalid property value");
        field.GetLines()->BeginUpdate();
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
    if (name == "AdjustRowIndex") return field.StoreAdjustRows(StreamInteger(value) >= 0);
    if (name == "TextFontStyle") {
        // An older form, where a field held its text-mode styles itself:
        // the band's first style with exactly these, or a new one.
        const TFontStyles styles = StylesOf(value, true);
        if (styles.Empty() || field.Style()) return;
        for (int i = 0; i < band.Styles()->Count(); ++i)
            if (band.Styles()->GetStyles(i)->TextModeStyle() == styles)
                return field.SetStyle(band.Styles()->GetStyles(i));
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
        if (other != &item && !namedByStream.count(other) && other->HasName(name)) other->SetName(AnsiString());
    }
}

template <class AddItem, class ReadProperty>
void ReadCollection(TMStreamReader& in, TCollection* collection, AddItem add, ReadProperty read) {
    in.ExpectType(vaCollection);
    TReadingBlock block(collection);
    std::unordered_set<const TMPrintBandItem*> namedByStream;
    while (!in.EndOfList()) {
        const uint8_t next = in.PeekByte();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) in.ReadValue();  // the item's order
        in.ExpectType(vaList);
        auto* item = add();
        while (!in.EndOfList()) {
            const std::string name = in.ReadShortText();
            const TMStreamValue value = in.ReadValue();
            if (name == "Name") {
                FreeGeneratedName(collection, *item, value, namedByStream);
                namedByStream.insert(item);
            }
            read(*item, name, value);
        }
    }
}

}  // namespace

std::string TMPrintBand::WriteToStream() const {
    TMStreamWriter out;
    out.Signature();
    out.ShortText(ClassName());
    out.ShortText(Name());
    if (Tag() != 0) out.PropertyName("Tag"), out.Integer(Tag());
    WriteCollection(out, "Columns", *FColumns, WriteColumn);
    WriteCollection(out, "Rows", *FRows, WriteRow);
    WriteCollection(out, "Styles", *FStyles, WriteStyle);
    WriteCollection(out, "Fields", *FFields, WriteField);
    if (FTextCondensed) out.PropertyName("TextCondensed"), out.Boolean(true);
    if (DesignLeft != 0) out.PropertyName("Left"), out.Integer(DesignLeft);
    if (DesignTop != 0) out.PropertyName("Top"), out.Integer(DesignTop);
    out.EndOfList();  // properties
    out.EndOfList();  // children
    return out.Bytes();
}

namespace {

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

void TMPrintBand::ReadFromStream(std::string_view stream) {
    ClearAll();
    TReadingFlag reading(FReading);
    TMStreamReader in(stream);
    in.ReadSignature();
    if ((in.PeekByte() & 0xF0) == 0xF0) {
        const uint8_t flags = in.ReadByte();
        if (flags & 0x02) in.ReadValue();  // the child position
    }
    if (in.ReadShortText() != "TMPrintBand") TMStreamReader::Fail("the stream holds no band");
    in.ReadShortText();  // the stored component's name: the band keeps its own
    while (!in.EndOfList()) {
        const std::string name = in.ReadShortText();
        if (name == "Columns") {
            ReadCollection(
                in, FColumns.get(), [this] { return FColumns->Add(); }, ReadColumnProperty);
        } else if (name == "Rows") {
            ReadCollection(
                in, FRows.get(), [this] { return FRows->Add(); }, ReadRowProperty);
        } else if (name == "Styles") {
            ReadCollection(
                in, FStyles.get(), [this] { return FStyles->Add(); }, ReadStyleProperty);
        } else if (name == "Fields") {
            ReadCollection(
                in, FFields.get(), [this] { return FFields->Add(); },
                [this](TMPrintField& field, const std::string& property, const TMStreamValue& value) {
                    ReadFieldProperty(*this, field, property, value);
                });
        } else {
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
    FReading = false;
    ReadState();
}
