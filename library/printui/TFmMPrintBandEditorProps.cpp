// The band editor's property table: which properties the grid lists for
// each item kind and mode, how each is edited, shown and read back.
#include <algorithm>

#include "library/controls/TMTextGrid.h"
#include "library/foundation/TfTools.h"
#include "library/print/TMPrintProject.h"
#include "library/printui/PrintUiChoosers.h"
#include "library/printui/TFmMPrintBandEditor.h"
#include "library/printui/TFmPrintFieldDialogs.h"
#include "platform/SysUtils.h"

namespace {

using P = TMPrintBandEditorProp;

// Each list gives the grid's rows from top to bottom, so an entry's position is its row number,
// and mbepNone marks the end. Moving or adding an entry changes the grid without touching the
// enum. A list without the closing mbepNone would send the loops that walk it past the array.
const P RowText[] = {mbepRowName, mbepRowActive, mbepRowTextHeight, mbepNone};
const P RowGraph[] = {mbepRowName, mbepRowActive, mbepRowHeight, mbepNone};
const P ColumnText[] = {mbepColumnName, mbepColumnActive, mbepColumnTextWidth, mbepNone};
const P ColumnGraph[] = {mbepColumnName, mbepColumnActive, mbepColumnWidth, mbepNone};
const P StyleText[] = {mbepStyleName, mbepStyleBold, mbepStyleItalic, mbepStyleUnderline, mbepStyleStrikeOut, mbepNone};
// The margins are listed left, top, right, bottom here, although the enum has right before top.
// Row order and enum order are independent, so neither may be used to work out the other.
const P StyleGraph[] = {mbepStyleName,
                        mbepStyleFont,
                        mbepStyleSpacing,
                        mbepStyleLeftMargin,
                        mbepStyleTopMargin,
                        mbepStyleRightMargin,
                        mbepStyleBottomMargin,
                        mbepStyleFontQuality,
                        mbepStyleBreakFactor,
                        mbepStyleCharSpacing,
                        mbepNone};
// A macro, because an array cannot be spliced into another array's initialiser. Its twelve entries
// open both field lists, so rows 0 to 11 of a field mean the same property in either mode. The
// modes part at row 12: mbepFieldTextFrameLeft in text mode, mbepFieldFrameLeft in graphic mode.
#define BRL_FIELD_COMMON                                                                                         \
    mbepFieldName, mbepFieldLines, mbepFieldAlignmentH, mbepFieldAlignmentV, mbepFieldAutoBreak, mbepFieldStyle, \
        mbepFieldColBegin, mbepFieldColEnd, mbepFieldRowBegin, mbepFieldRowEnd, mbepFieldAdjustRows,             \
        mbepFieldStoreDetails
const P FieldText[] = {BRL_FIELD_COMMON,        mbepFieldTextFrameLeft,   mbepFieldTextFrameTop,
                       mbepFieldTextFrameRight, mbepFieldTextFrameBottom, mbepNone};
const P FieldGraph[] = {BRL_FIELD_COMMON,       mbepFieldFrameLeft,
                        mbepFieldFrameTop,      mbepFieldFrameRight,
                        mbepFieldFrameBottom,   mbepFieldFrameColor,
                        mbepFieldBackground,    mbepFieldBackgroundColor,
                        mbepFieldPicture,       mbepFieldPPI,
                        mbepFieldRotation,      mbepFieldOwnerDraw,
                        mbepFieldFinallyHidden, mbepNone};
#undef BRL_FIELD_COMMON

// The kind numbers are those of FItemKind: 0 rows, 1 columns, 2 styles, 3 fields. Any other number
// gives a null pointer, which callers must check before walking the list.
const P* KindList(int kind, bool text) {
    switch (kind) {
        case 0: return text ? RowText : RowGraph;
        case 1: return text ? ColumnText : ColumnGraph;
        case 2: return text ? StyleText : StyleGraph;
        case 3: return text ? FieldText : FieldGraph;
        default: return nullptr;
    }
}

// Indexed by the numeric value of TMPrintBandEditorProp, so the order must match the enum entry
// for entry: mbepRowHeight is 4 and Names[4] is "Height". A property added in the middle of the
// enum needs its name at the same place here, otherwise every later property shows its neighbour's
// name. Nothing checks this at compile time.
const char* const Names[] = {"",
                             "Name",
                             "Active",
                             "TextHeight",
                             "Height",
                             "Name",
                             "Active",
                             "TextWidth",
                             "Width",
                             "Name",
                             "Font",
                             "Spacing",
                             "LeftMargin",
                             "RightMargin",
                             "TopMargin",
                             "BottomMargin",
                             "FontQuality",
                             "TextModeStyle.fsBold",
                             "TextModeStyle.fsItalic",
                             "TextModeStyle.fsUnderline",
                             "TextModeStyle.fsStrikeOut",
                             "BreakFactor",
                             "CharSpacing",
                             "Name",
                             "Lines",
                             "TextFrameLeft",
                             "TextFrameTop",
                             "TextFrameRight",
                             "TextFrameBottom",
                             "AlignmentH",
                             "AlignmentV",
                             "Rotation",
                             "ColBegin",
                             "ColEnd",
                             "RowBegin",
                             "RowEnd",
                             "Style",
                             "FrameLeft",
                             "FrameTop",
                             "FrameRight",
                             "FrameBottom",
                             "FrameColor",
                             "Background",
                             "BackgroundColor",
                             "Picture",
                             "PPI",
                             "OwnerDraw",
                             "AutoBreak",
                             "AdjustRows",
                             "StoreDetails",
                             "FinallyHidden"};

// Both arrays are read with the enumerator's value as the index, so they depend on the numbering
// of TMAlignment and TMPrintFontRotation. The same words are offered in the drop lists and must
// keep the beginnings that ReadAlignment and ReadRotation recognise.
const char* const AlignmentNames[] = {"maLeftTop", "maRightBottom", "maCenter"};
const char* const RotationNames[] = {"frot0", "frot90", "frot180", "frot270"};

// The words shown must start with the letters ReadFlag looks for, so that a shown value can be
// accepted again unchanged.
AnsiString Flag(bool value) { return value ? "yes" : "no"; }
AnsiString Decimal(double value) { return TfTools(value).ToString(1, 2); }

AnsiString Lower(const AnsiString& text) {
    AnsiString result = text;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for letters outside ASCII.
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// A first "y" is true, a first "n" false; anything else is no answer.
bool ReadFlag(const AnsiString& text, bool& value) {
    // Only the first letter after trimming counts: " Yes" and "y" give true, "none" gives false,
    // while "1", "true" and an empty text return false and leave `value` untouched. The return
    // value says whether there was an answer, not what the answer was.
    const AnsiString t = Trim(Lower(text));
    if (t.empty() || (t[0] != 'y' && t[0] != 'n')) return false;
    value = t[0] == 'y';
    return true;
}

bool ReadInteger(const AnsiString& text, int& value) {
    const AnsiString t = Trim(text);
    // The number is parsed into a local first, so `value` changes only when the whole conversion
    // succeeds.
    int n = 0;
    if (!TryStrToInt(t, n)) return false;
    value = n;
    return true;
}

// Unlike the other readers this one has no failure result: an unreadable text raises. Callers use
// it directly as a setter's argument, so the exception comes before the setter is entered and the
// item keeps its old value.
double ReadDecimal(const AnsiString& text) { return TfTools::FromString(Trim(text), 2, true).Value(); }

bool ReadAlignment(const AnsiString& text, TMAlignment& value) {
    // Three letters are enough to tell the names apart, and case does not matter: "MaCenter"
    // becomes "mac" and matches, as does "mac" alone. "center" becomes "cen", matches nothing and
    // leaves `value` as it was.
    const AnsiString t = Lower(Trim(text)).substr(0, 3);
    const struct {
        const char* Prefix;
        TMAlignment Value;
    } table[] = {{"mal", maLeftTop}, {"mar", maRightBottom}, {"mac", maCenter}};
    for (const auto& e : table)
        if (t == e.Prefix) {
            value = e.Value;
            return true;
        }
    return false;
}

bool ReadRotation(const AnsiString& text, TMPrintFontRotation& value) {
    // The fifth character, the first digit of the angle, decides: "frot180" is cut to "frot1" and
    // gives frot180, "frot90" to "frot9". A bare "180" or "frot" matches no entry. Another angle
    // starting with 0, 9, 1 or 2 would need a longer prefix.
    const AnsiString t = Lower(Trim(text)).substr(0, 5);
    const struct {
        const char* Prefix;
        TMPrintFontRotation Value;
    } table[] = {{"frot0", frot0}, {"frot9", frot90}, {"frot1", frot180}, {"frot2", frot270}};
    for (const auto& e : table)
        if (t == e.Prefix) {
            value = e.Value;
            return true;
        }
    return false;
}

// Meant for the four text mode style properties only. Anything that is not bold, italic or
// underline comes out as fsStrikeOut, so callers must have sorted out other properties first.
TFontStyle StyleBit(P prop) {
    switch (prop) {
        case mbepStyleBold: return fsBold;
        case mbepStyleItalic: return fsItalic;
        case mbepStyleUnderline: return fsUnderline;
        default: return fsStrikeOut;
    }
}

}  // namespace

const char* const TFmMPrintBandEditor::CustomColors[16] = {
    "ColorA=000000", "ColorB=101010", "ColorC=203040", "ColorD=303030", "ColorE=404040", "ColorF=505050",
    "ColorG=606060", "ColorH=707070", "ColorI=808080", "ColorJ=909090", "ColorK=A0A0A0", "ColorL=B0B0B0",
    "ColorM=C0C0C0", "ColorN=D0D0D0", "ColorO=E0E0E0", "ColorP=F0F0F0"};

// The same row can mean different properties, depending on the item kind and the active mode: for
// styles, row 1 is mbepStyleBold in text mode and mbepStyleFont in graphic mode. A row number
// therefore must not be kept across a change of either.
TMPrintBandEditorProp TFmMPrintBandEditor::PropRowToProperty(int row) const {
    const P* list = KindList(FItemKind, GetTextMode());
    if (!list || row < 0) return mbepNone;
    // Walking up to the end mark, instead of indexing directly, makes a row beyond the list come
    // out as mbepNone rather than as a read past the array.
    for (int i = 0; list[i] != mbepNone; ++i)
        if (i == row) return list[i];
    return mbepNone;
}

int TFmMPrintBandEditor::GetPropRowCount() const {
    // Without a current item the grid has no property rows, even though the kind still has a list.
    // With one, the count excludes the end mark: a band row gives 3, a field 16 in text mode and
    // 24 in graphic mode.
    if (!FCurrSelection) return 0;
    const P* list = KindList(FItemKind, GetTextMode());
    int n = 0;
    while (list && list[n] != mbepNone) ++n;
    return n;
}

AnsiString TFmMPrintBandEditor::PropName(TMPrintBandEditorProp prop) {
    // The range test protects the array access. It relies on mbepFieldFinallyHidden being the last
    // enumerator; a property appended after it would get an empty name and, through the same test
    // in GetPropEditStyle, no editor.
    return prop > mbepNone && prop <= mbepFieldFinallyHidden ? AnsiString(Names[prop]) : AnsiString();
}

void TFmMPrintBandEditor::GetPropEditStyle(TMPrintBandEditorProp prop, TMEditStyle& style, bool& allowEdit) {
    // Outside the property range both outputs stay as the caller set them.
    // GrPropertiesGetEditStyle relies on this: it starts with a static, uneditable cell.
    if (prop <= mbepNone || prop > mbepFieldFinallyHidden) return;
    allowEdit = true;
    switch (prop) {
        case mbepRowName:
        case mbepColumnName:
        case mbepStyleName:
        case mbepFieldName:
        case mbepStyleSpacing:
        case mbepStyleLeftMargin:
        case mbepStyleRightMargin:
        case mbepStyleTopMargin:
        case mbepStyleBottomMargin:
        case mbepStyleCharSpacing: style = mesEdit; return;
        // An up-down property needs code in two places: typed text goes through the kind's
        // AcceptText method and the arrows through its ButtonClick method.
        case mbepRowTextHeight:
        case mbepRowHeight:
        case mbepColumnTextWidth:
        case mbepColumnWidth:
        case mbepStyleBreakFactor:
        case mbepFieldPPI: style = mesUpDown; return;
        // These values have no text form. The cell shows "..." and refuses typing, and the value
        // is changed only through the dialog that the kind's ButtonClick method opens.
        case mbepStyleFont:
        case mbepFieldLines:
        case mbepFieldFrameColor:
        case mbepFieldBackgroundColor:
        case mbepFieldPicture:
            style = mesButton;
            allowEdit = false;
            return;
        // Every property not named above is a drop-down, so a new property lands here by default
        // and then needs entries in GetPropDropList. allowEdit stays true, so text outside the
        // list can be typed and the readers have to cope with it.
        default: style = mesDrop; return;
    }
}

void TFmMPrintBandEditor::GetPropDropList(TStrings* list, TMPrintBandEditorProp prop) const {
    list->Clear();
    // Fills the list in the order given. It returns nothing, which lets the cases below write
    // `return add(...)` to fill the list and leave in one step.
    auto add = [list](std::initializer_list<const char*> items) {
        for (const char* item : items) list->Add(item);
    };
    switch (prop) {
        case mbepRowActive:
        case mbepColumnActive:
        case mbepStyleBold:
        case mbepStyleItalic:
        case mbepStyleUnderline:
        case mbepStyleStrikeOut:
        case mbepFieldBackground:
        case mbepFieldOwnerDraw:
        case mbepFieldAutoBreak:
        case mbepFieldAdjustRows:
        case mbepFieldStoreDetails:
        case mbepFieldFinallyHidden: return add({"no", "yes"});
        case mbepFieldAlignmentH:
        case mbepFieldAlignmentV: return add({"maLeftTop", "maRightBottom", "maCenter"});
        case mbepFieldRotation: return add({"frot0", "frot90", "frot180", "frot270"});
        case mbepStyleFontQuality:
        case mbepFieldFrameLeft:
        case mbepFieldFrameTop:
        case mbepFieldFrameRight:
        case mbepFieldFrameBottom: return add({"0", "1"});
        case mbepFieldTextFrameLeft:
        case mbepFieldTextFrameTop:
        case mbepFieldTextFrameRight:
        case mbepFieldTextFrameBottom: return add({"0", "1", "2"});
        case mbepFieldColBegin:
        case mbepFieldColEnd:
            // The names are read from the band at each call, so items added or renamed since the
            // last drop-down appear. Inactive columns are listed too. There is no blank entry: a
            // reference is cleared by emptying the cell's text.
            for (int i = 0; i < FBand->Columns()->Count(); ++i) list->Add(FBand->Columns()->GetColumns(i)->Name());
            return;
        case mbepFieldRowBegin:
        case mbepFieldRowEnd:
            for (int i = 0; i < FBand->Rows()->Count(); ++i) list->Add(FBand->Rows()->GetRows(i)->Name());
            return;
        case mbepFieldStyle:
            for (int i = 0; i < FBand->Styles()->Count(); ++i) list->Add(FBand->Styles()->GetStyles(i)->Name());
            return;
        default: return;
    }
}

// --- shown texts ----------------------------------------------------------------------

AnsiString TFmMPrintBandEditor::RowPropText(TMPrintRow* row, TMPrintBandEditorProp prop, bool) const {
    // A property belonging to another item kind falls to the default and shows as an empty text.
    // The same holds for the other three kinds, so a mismatch between row list and item shows
    // blank cells instead of failing.
    switch (prop) {
        case mbepRowName: return row->Name();
        case mbepRowActive: return Flag(row->Active());
        case mbepRowTextHeight: return IntToStr(row->TextHeight());
        case mbepRowHeight: return IntToStr(row->Height());
        default: return "";
    }
}

AnsiString TFmMPrintBandEditor::ColumnPropText(TMPrintColumn* column, TMPrintBandEditorProp prop, bool) const {
    switch (prop) {
        case mbepColumnName: return column->Name();
        case mbepColumnActive: return Flag(column->Active());
        case mbepColumnTextWidth: return IntToStr(column->TextWidth());
        case mbepColumnWidth: return IntToStr(column->Width());
        default: return "";
    }
}

AnsiString TFmMPrintBandEditor::StylePropText(TMPrintStyle* style, TMPrintBandEditorProp prop, bool) const {
    switch (prop) {
        case mbepStyleName: return style->Name();
        case mbepStyleFont: return "...";
        case mbepStyleSpacing: return Decimal(style->Spacing());
        // Margin slots run 0 left, 1 top, 2 right, 3 bottom. They are written out because the enum
        // has right before top: subtracting mbepStyleLeftMargin from mbepStyleRightMargin gives 1,
        // which is the slot of the top margin.
        case mbepStyleLeftMargin: return Decimal(style->GetMargin(0));
        case mbepStyleRightMargin: return Decimal(style->GetMargin(2));
        case mbepStyleTopMargin: return Decimal(style->GetMargin(1));
        case mbepStyleBottomMargin: return Decimal(style->GetMargin(3));
        case mbepStyleFontQuality: return IntToStr(style->FontQuality());
        case mbepStyleBold:
        case mbepStyleItalic:
        case mbepStyleUnderline:
        case mbepStyleStrikeOut: return Flag(style->TextModeStyle().Contains(StyleBit(prop)));
        case mbepStyleBreakFactor: return IntToStr(style->BreakFactor());
        case mbepStyleCharSpacing: return Decimal(style->CharSpacing());
        default: return "";
    }
}

AnsiString TFmMPrintBandEditor::FieldPropText(TMPrintField* field, TMPrintBandEditorProp prop, bool) const {
    // A field may have no column, row or style set. A null reference shows as an empty text, and
    // FieldPropAcceptText turns an empty text back into null, so the two match.
    auto name = [](const TMPrintBandItem* item) { return item ? item->Name() : AnsiString(); };
    switch (prop) {
        case mbepFieldName: return field->Name();
        case mbepFieldLines:
        case mbepFieldFrameColor:
        case mbepFieldBackgroundColor:
        case mbepFieldPicture: return "...";
        case mbepFieldTextFrameLeft: return IntToStr(field->GetTextFrame(0));
        case mbepFieldTextFrameTop: return IntToStr(field->GetTextFrame(1));
        case mbepFieldTextFrameRight: return IntToStr(field->GetTextFrame(2));
        case mbepFieldTextFrameBottom: return IntToStr(field->GetTextFrame(3));
        // The enum value is used as an index without a check, so an alignment or rotation added to
        // its type needs a name in the array as well.
        case mbepFieldAlignmentH: return AlignmentNames[field->AlignmentH()];
        case mbepFieldAlignmentV: return AlignmentNames[field->AlignmentV()];
        case mbepFieldRotation: return RotationNames[field->Rotation()];
        case mbepFieldColBegin: return name(field->ColBegin());
        case mbepFieldColEnd: return name(field->ColEnd());
        case mbepFieldRowBegin: return name(field->RowBegin());
        case mbepFieldRowEnd: return name(field->RowEnd());
        case mbepFieldStyle: return name(field->Style());
        case mbepFieldFrameLeft: return IntToStr(field->GetFrame(0));
        case mbepFieldFrameTop: return IntToStr(field->GetFrame(1));
        case mbepFieldFrameRight: return IntToStr(field->GetFrame(2));
        case mbepFieldFrameBottom: return IntToStr(field->GetFrame(3));
        case mbepFieldBackground: return Flag(field->Background());
        case mbepFieldPPI: return IntToStr(field->PPI());
        case mbepFieldOwnerDraw: return Flag(field->OwnerDraw());
        case mbepFieldAutoBreak: return Flag(field->AutoBreak());
        case mbepFieldAdjustRows: return Flag(field->AdjustRows());
        case mbepFieldStoreDetails: return Flag(field->StoreDetails());
        case mbepFieldFinallyHidden: return Flag(field->FinallyHidden());
        default: return "";
    }
}

// --- typed values ---------------------------------------------------------------------

void TFmMPrintBandEditor::RowPropAcceptText(TMPrintRow* row, TMPrintBandEditorProp prop, const AnsiString& text, int) {
    bool flag = false;
    int n = 0;
    switch (prop) {
        case mbepRowName:
            row->SetName(Trim(text));
            // The item list is a separate grid from the one being edited. The caller refreshes
            // only the property grid, so a new name has to invalidate the list here.
            GrItems->Invalidate();
            return;
        case mbepRowActive:
            // The setter is called only when the text could be read. Otherwise `flag` or `n` still
            // holds its starting value, and passing that on would switch the row off or set a
            // height of 0.
            if (ReadFlag(text, flag)) row->SetActive(flag);
            return;
        case mbepRowTextHeight:
            if (ReadInteger(text, n)) row->SetTextHeight(n);
            return;
        case mbepRowHeight:
            if (ReadInteger(text, n)) row->SetHeight(n);
            return;
        default: return;
    }
}

void TFmMPrintBandEditor::ColumnPropAcceptText(TMPrintColumn* column, TMPrintBandEditorProp prop,
                                               const AnsiString& text, int) {
    bool flag = false;
    int n = 0;
    switch (prop) {
        case mbepColumnName:
            column->SetName(Trim(text));
            GrItems->Invalidate();
            return;
        case mbepColumnActive:
            if (ReadFlag(text, flag)) column->SetActive(flag);
            return;
        case mbepColumnTextWidth:
            if (ReadInteger(text, n)) column->SetTextWidth(n);
            return;
        case mbepColumnWidth:
            if (ReadInteger(text, n)) column->SetWidth(n);
            return;
        default: return;
    }
}

void TFmMPrintBandEditor::StylePropAcceptText(TMPrintStyle* style, TMPrintBandEditorProp prop, const AnsiString& text,
                                              int) {
    bool flag = false;
    int n = 0;
    switch (prop) {
        case mbepStyleName:
            style->SetName(Trim(text));
            GrItems->Invalidate();
            return;
        case mbepStyleSpacing: return style->SetSpacing(ReadDecimal(text));
        case mbepStyleLeftMargin: return style->SetMargin(0, ReadDecimal(text));
        case mbepStyleRightMargin: return style->SetMargin(2, ReadDecimal(text));
        case mbepStyleTopMargin: return style->SetMargin(1, ReadDecimal(text));
        case mbepStyleBottomMargin: return style->SetMargin(3, ReadDecimal(text));
        case mbepStyleFontQuality:
            if (ReadInteger(text, n)) style->SetFontQuality(n);
            return;
        case mbepStyleBold:
        case mbepStyleItalic:
        case mbepStyleUnderline:
        case mbepStyleStrikeOut: {
            if (!ReadFlag(text, flag)) return;
            // The style set is copied, changed by one bit and written back whole, so the other
            // bits survive: "no" for bold on a bold italic style leaves italic.
            TFontStyles styles = style->TextModeStyle();
            if (flag) styles.Include(StyleBit(prop));
            else styles.Exclude(StyleBit(prop));
            return style->SetTextModeStyle(styles);
        }
        case mbepStyleBreakFactor:
            if (ReadInteger(text, n)) style->SetBreakFactor(n);
            return;
        case mbepStyleCharSpacing: return style->SetCharSpacing(ReadDecimal(text));
        default: return;
    }
}

void TFmMPrintBandEditor::FieldPropAcceptText(TMPrintField* field, TMPrintBandEditorProp prop, const AnsiString& text,
                                              int) {
    bool flag = false;
    int n = 0;
    TMAlignment alignment = maLeftTop;
    TMPrintFontRotation rotation = frot0;
    const AnsiString name = Trim(text);
    switch (prop) {
        case mbepFieldName:
            field->SetName(name);
            GrItems->Invalidate();
            return;
        case mbepFieldTextFrameLeft:
        case mbepFieldTextFrameTop:
        case mbepFieldTextFrameRight:
        case mbepFieldTextFrameBottom:
            // The slot comes from the distance to the first property of the group: bottom minus
            // left is 28 - 25 = 3. This holds only while the four enumerators stay adjacent in the
            // order left, top, right, bottom; the same goes for the graphic frame below.
            if (ReadInteger(text, n)) field->SetTextFrame(prop - mbepFieldTextFrameLeft, n);
            return;
        case mbepFieldFrameLeft:
        case mbepFieldFrameTop:
        case mbepFieldFrameRight:
        case mbepFieldFrameBottom:
            if (ReadInteger(text, n)) field->SetFrame(prop - mbepFieldFrameLeft, n);
            return;
        case mbepFieldAlignmentH:
            if (ReadAlignment(text, alignment)) field->SetAlignmentH(alignment);
            return;
        case mbepFieldAlignmentV:
            if (ReadAlignment(text, alignment)) field->SetAlignmentV(alignment);
            return;
        case mbepFieldRotation:
            if (ReadRotation(text, rotation)) field->SetRotation(rotation);
            return;
        // An empty text clears the reference, and the test keeps it from being looked up as a
        // name. An unknown name raises during the lookup, before the setter is called, so the
        // field keeps its old reference.
        case mbepFieldColBegin: return field->SetColBegin(name.empty() ? nullptr : FBand->ColumnByName(name));
        case mbepFieldColEnd: return field->SetColEnd(name.empty() ? nullptr : FBand->ColumnByName(name));
        case mbepFieldRowBegin: return field->SetRowBegin(name.empty() ? nullptr : FBand->RowByName(name));
        case mbepFieldRowEnd: return field->SetRowEnd(name.empty() ? nullptr : FBand->RowByName(name));
        case mbepFieldStyle: return field->SetStyle(name.empty() ? nullptr : FBand->StyleByName(name));
        case mbepFieldPPI:
            if (ReadInteger(text, n)) field->SetPPI(n);
            return;
        default: break;
    }
    // What is left should be a yes/no property, so the text is read once for all of them.
    // Properties edited by a dialog also arrive here, but their "..." is no flag and ends the
    // method.
    if (!ReadFlag(text, flag)) return;
    switch (prop) {
        case mbepFieldBackground: return field->SetBackground(flag);
        case mbepFieldOwnerDraw: return field->SetOwnerDraw(flag);
        case mbepFieldAutoBreak: return field->SetAutoBreak(flag);
        case mbepFieldAdjustRows: return field->SetAdjustRows(flag);
        case mbepFieldStoreDetails: return field->SetStoreDetails(flag);
        case mbepFieldFinallyHidden: return field->SetFinallyHidden(flag);
        default: return;
    }
}

// --- buttons --------------------------------------------------------------------------

void TFmMPrintBandEditor::RowPropButtonClick(TMPrintRow* row, TMPrintBandEditorProp prop, bool down) {
    // `down` is the lower arrow, so a height of 12 becomes 11 with it and 13 without. Limits are
    // not applied here; the setter receives the plain sum.
    const int step = down ? -1 : 1;
    if (prop == mbepRowTextHeight) row->SetTextHeight(row->TextHeight() + step);
    if (prop == mbepRowHeight) row->SetHeight(row->Height() + step);
}

void TFmMPrintBandEditor::ColumnPropButtonClick(TMPrintColumn* column, TMPrintBandEditorProp prop, bool down) {
    const int step = down ? -1 : 1;
    if (prop == mbepColumnTextWidth) column->SetTextWidth(column->TextWidth() + step);
    if (prop == mbepColumnWidth) column->SetWidth(column->Width() + step);
}

void TFmMPrintBandEditor::StylePropButtonClick(TMPrintStyle* style, TMPrintBandEditorProp prop, bool down) {
    if (prop == mbepStyleBreakFactor) return style->SetBreakFactor(style->BreakFactor() + (down ? -1 : 1));
    // Calling an empty std::function throws, so a chooser that is not set makes the button do
    // nothing.
    if (prop != mbepStyleFont || !PrintUiFontChooser) return;
    TFont font;
    // The chooser works on a copy of the style's font. Closing it without a choice leaves the
    // style untouched and its setter uncalled.
    font.Assign(style->Font());
    if (PrintUiFontChooser(font)) style->SetFont(&font);
}

void TFmMPrintBandEditor::FieldPropButtonClick(TMPrintField* field, TMPrintBandEditorProp prop, bool down) {
    TColor color = 0;
    switch (prop) {
        case mbepFieldPPI: return field->SetPPI(field->PPI() + (down ? -1 : 1));
        // The field itself is handed to the dialog function, so nothing is written back here,
        // unlike the colours below.
        case mbepFieldLines: EditFieldLines(field); return;
        case mbepFieldPicture: EditFieldPicture(field); return;
        case mbepFieldFrameColor:
            color = field->FrameColor();
            if (ShowColorDlg(color)) field->SetFrameColor(color);
            return;
        case mbepFieldBackgroundColor:
            color = field->BackgroundColor();
            if (ShowColorDlg(color)) field->SetBackgroundColor(color);
            return;
        default: return;
    }
}

bool TFmMPrintBandEditor::ShowColorDlg(TColor& color) {
    // The chooser gets a copy, so `color` keeps its value on false whatever the chooser did to its
    // argument. True means a choice was made, even if it is the same colour as before.
    TColor chosen = color;
    if (!PrintUiColorChooser || !PrintUiColorChooser(chosen, CustomColors)) return false;
    color = chosen;
    return true;
}

// --- the grid's events ----------------------------------------------------------------

AnsiString TFmMPrintBandEditor::ItemPropText(TMPrintBandEditorProp prop, bool shown) const {
    // The item's real type decides, not FItemKind, which only selects the property list.
    // dynamic_cast of a null pointer gives null, so without a selection all four tests fail and
    // the text is empty.
    if (auto* row = dynamic_cast<TMPrintRow*>(FCurrSelection)) return RowPropText(row, prop, shown);
    if (auto* column = dynamic_cast<TMPrintColumn*>(FCurrSelection)) return ColumnPropText(column, prop, shown);
    if (auto* field = dynamic_cast<TMPrintField*>(FCurrSelection)) return FieldPropText(field, prop, shown);
    if (auto* style = dynamic_cast<TMPrintStyle*>(FCurrSelection)) return StylePropText(style, prop, shown);
    return "";
}

void TFmMPrintBandEditor::GrPropertiesGetText(TMCustomGrid*, int col, int row, AnsiString& text) {
    if (col == 0) text = PropName(PropRowToProperty(row));
    else text = col == 1 && FCurrSelection ? ItemPropText(PropRowToProperty(row), true) : AnsiString();
}

void TFmMPrintBandEditor::GrPropertiesGetEditText(TMCustomGrid*, int col, int row, AnsiString& text) {
    // Differs from GrPropertiesGetText only in passing false for `shown`. The four text methods
    // ignore that flag at present, so the editor starts with exactly the text the cell shows.
    if (col == 0) text = PropName(PropRowToProperty(row));
    else text = col == 1 && FCurrSelection ? ItemPropText(PropRowToProperty(row), false) : AnsiString();
}

void TFmMPrintBandEditor::GrPropertiesGetEditStyle(TMCustomGrid*, int col, int row, TMEditStyle& style,
                                                   bool& allowEdit) {
    // The defaults come first because GetPropEditStyle leaves both outputs alone for a row without
    // a property, and column 0, the names, does not call it at all.
    style = mesStatic;
    allowEdit = false;
    if (col == 1) GetPropEditStyle(PropRowToProperty(row), style, allowEdit);
}

void TFmMPrintBandEditor::GrPropertiesGetDropList(TMCustomGrid*, int col, int row, TStrings* strings, int&) {
    // Cleared here as well, since GetPropDropList is skipped for the name column and old entries
    // would otherwise remain.
    strings->Clear();
    if (col == 1) GetPropDropList(strings, PropRowToProperty(row));
}

void TFmMPrintBandEditor::GrPropertiesAcceptText(TMCustomGrid*, int col, int row, const AnsiString& value, int selIdx) {
    // Text that arrives while the window is between BeginUpdate and EndUpdate is dropped, as the
    // selection and rows it refers to may be changing.
    if (col != 1 || !FCurrSelection || GetUpdating()) return;
    const P prop = PropRowToProperty(row);
    if (auto* r = dynamic_cast<TMPrintRow*>(FCurrSelection)) RowPropAcceptText(r, prop, value, selIdx);
    else if (auto* c = dynamic_cast<TMPrintColumn*>(FCurrSelection)) ColumnPropAcceptText(c, prop, value, selIdx);
    else if (auto* f = dynamic_cast<TMPrintField*>(FCurrSelection)) FieldPropAcceptText(f, prop, value, selIdx);
    else if (auto* s = dynamic_cast<TMPrintStyle*>(FCurrSelection)) StylePropAcceptText(s, prop, value, selIdx);
    // The whole value column is drawn again from the item, which also undoes rejected input: after
    // typing "abc" over a height of 12, the cell shows 12 again. If a setter or reader raises,
    // this line is not reached.
    GrProperties->InvalidateColEx(1);
}

void TFmMPrintBandEditor::GrPropertiesButtonClick(TMCustomGrid*, int col, int row, bool& down) {
    if (col != 1 || !FCurrSelection) return;
    const P prop = PropRowToProperty(row);
    // The handlers must run before `down` is cleared below, because the up-down properties read it
    // as the direction of the step. The dialog properties ignore it.
    if (auto* r = dynamic_cast<TMPrintRow*>(FCurrSelection)) RowPropButtonClick(r, prop, down);
    else if (auto* c = dynamic_cast<TMPrintColumn*>(FCurrSelection)) ColumnPropButtonClick(c, prop, down);
    else if (auto* f = dynamic_cast<TMPrintField*>(FCurrSelection)) FieldPropButtonClick(f, prop, down);
    else if (auto* s = dynamic_cast<TMPrintStyle*>(FCurrSelection)) StylePropButtonClick(s, prop, down);
    down = false;
    GrProperties->InvalidateColEx(1);
}

void TFmMPrintBandEditor::GrPropertiesNavigation(TMCustomGrid* sender, TMGridNavigation nav, int& col, int& row,
                                                 int& leftCol, int& topRow, bool& edMode, bool& handled) {
    // The grid stays on the edited row, and never rests on a name.
    if (nav == mgnReturn || nav == mgnEditAccepted) nav = mgnNoMove;
    sender->DefaultNavigation(nav, col, row, leftCol, topRow, edMode);
    // Corrected after the default navigation, which may have put the cursor in column 0; a move
    // there ends on the value in the same row.
    if (col == 0) col = 1;
    // Reports the move as done, since the position was already updated through the reference
    // parameters.
    handled = true;
}
