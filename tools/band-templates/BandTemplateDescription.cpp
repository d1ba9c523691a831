/*
 * Turns the lines of a band description into print-engine objects and writes them out as project
 * files. WriteBandTemplates hands each line to Line, which either changes the one band in hand or
 * starts another. That band stays in memory until Flush writes it, when the next band or file line
 * comes or when Finish is called. The style and vertical alignment in force are kept between lines
 * and given to each field as it is added. Definition lines belong to no band and are gathered
 * until Finish. Names and texts arrive as UTF-8 and are converted to ANSI on their way to the
 * engine.
 */
#include "tools/band-templates/BandTemplateDescription.h"

#include <filesystem>
#include <locale>
#include <sstream>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintColumn.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrintRow.h"
#include "library/print/TMPrintStyle.h"
#include "platform/FileSystem.h"
#include "platform/Pictures.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"

namespace {

// Being noreturn, it lets Need, RowNamed and the like go on after the check with a pointer that is
// not null.
[[noreturn]] void Fail(const std::string& message) { throw Exception(Utf8ToAnsi(message)); }

// Reads with the stream's locale, which Line has set to the classic one, and leaves the rest of
// the line for the next option.
double ReadNumber(std::istream& in) {
    double value = 0;
    if (!(in >> value)) Fail("a number expected");
    return value;
}

// A word, or several in double quotes ("Courier New").
std::string ReadName(std::istream& in) {
    std::string name;
    in >> name;
    if (name.empty() || name[0] != '"') return name;
    // The words are joined until one ends in a quote: "Courier and New" become "Courier New". A
    // lone quote is both first and last character, so two characters are needed before the last
    // one counts as closing. Several blanks between words come out as one.
    while (name.size() < 2 || name.back() != '"') {
        std::string more;
        if (!(in >> more)) Fail("a closing quote expected");
        name += " " + more;
    }
    return name.substr(1, name.size() - 2);
}

// Gives the index back so that the check can stand inside a GetColumns call. It counts the columns
// added so far, so the column lines have to come before the lines that refer to them.
int ColumnIndex(TMPrintBand* band, int index) {
    if (index < 0 || index >= band->Columns()->Count()) Fail("no column " + std::to_string(index));
    return index;
}

// Finds only rows already added, so a field or span line must follow the line of its row.
TMPrintRow* RowNamed(TMPrintBand* band, const std::string& name) {
    TMPrintRow* row = band->Rows()->Find(Utf8ToAnsi(name));
    if (row == nullptr) Fail("no row " + name);
    return row;
}

// A cross over a white box, corner to corner, as a form strikes a box out.
void DrawCross(TPicture& picture, int width, int height) {
    TBitmap cross(width, height);
    TCanvas* c = cross.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, width, height});
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(3);
    c->MoveTo(2, 2);
    c->LineTo(width - 3, height - 3);
    c->MoveTo(width - 3, 2);
    c->LineTo(2, height - 3);
    picture.SetGraphic(&cross);
}

}  // namespace

TBandTemplateDescription::TBandTemplateDescription(std::string folder) : FFolder(std::move(folder)) {}

// Defined here because the header only declares TMPrintBand, and the unique_ptr needs the whole
// class to delete it.
TBandTemplateDescription::~TBandTemplateDescription() = default;

void TBandTemplateDescription::Line(const std::string& line) {
    std::istringstream in(line);
    // Numbers are written with a point whatever the process's locale.
    in.imbue(std::locale::classic());
    std::string command;
    // Blank lines end here too, as no word can be read from them. Only the first word is tested,
    // so a comment may be indented.
    if (!(in >> command) || command[0] == '#') return;
    if (command == "file") {
        // The band in hand belongs to the file named before, so it must be written before FFile
        // changes.
        Flush();
        in >> FFile;
        // The name is appended to FFolder with a slash, and these checks keep it a plain name in
        // that folder.
        if (FFile.empty() || FFile.find('/') != std::string::npos || FFile == "." || FFile == "..")
            Fail("a file name without folders expected");
        // A description writes its files whole: bands of an earlier run
        // never stay behind in them.
        if (FFilesSeen.insert(FFile).second) std::filesystem::remove(FFolder + "/" + FFile);
    } else if (command == "band") {
        // Flush uses FBandName, so it has to run before the new name is read.
        Flush();
        in >> FBandName;
        FBand = std::make_unique<TMPrintBand>(nullptr);
        // The alignment starts afresh with each band, so a valign line does not carry over to the
        // next one.
        FAlignmentV = maLeftTop;
        // This style gets index 0, by which the font and stylename commands find it later, even
        // when another style has become the current one.
        FStyle = FBand->Styles()->Add();
        FStyle->Font()->SetName("Courier New");
        FStyle->Font()->SetSize(9);
    } else if (command == "font") {
        // Called for its check alone, as the next line uses FBand directly.
        Need();
        TMPrintStyle* first = FBand->Styles()->GetStyles(0);
        AddStyle(in, first);
    } else if (command == "style") {
        std::string name;
        in >> name;
        TMPrintStyle* style = Need()->Styles()->Add();
        style->SetName(Utf8ToAnsi(name));
        AddStyle(in, style);
        FStyle = style;
    } else if (command == "use") {
        std::string name;
        in >> name;
        FStyle = Need()->Styles()->Find(Utf8ToAnsi(name));
        if (FStyle == nullptr) Fail("no style " + name);
    } else if (command == "columns") {
        int width = 0;
        while (in >> width) Need()->Columns()->Add()->SetWidth(width);
    } else if (command == "column") {
        std::string name;
        int width = 0, count = 0;
        // The loop ends when no name is left, which is also how an empty command looks; count
        // tells the two apart.
        for (; in >> name; ++count) {
            if (!(in >> width)) Fail("a column name and width expected");
            TMPrintColumn* column = Need()->Columns()->Add();
            column->SetName(Utf8ToAnsi(name));
            column->SetWidth(width);
        }
        if (count == 0) Fail("a column name and width expected");
    } else if (command == "stylename") {
        std::string name;
        in >> name;
        Need()->Styles()->GetStyles(0)->SetName(Utf8ToAnsi(name));
    } else if (command == "textcolumns") {
        // Width i goes to column i from 0, whether columns or column added it; a width too many
        // fails in ColumnIndex.
        int width = 0;
        for (int i = 0; in >> width; ++i)
            Need()->Columns()->GetColumns(ColumnIndex(FBand.get(), i))->SetTextWidth(width);
    } else if (command == "row") {
        std::string name;
        int height = 0, lines = 1;
        if (!(in >> name >> height)) Fail("a row name and height expected");
        // A word that is no number makes the read store 0, so the default is set again.
        if (!(in >> lines)) lines = 1;
        TMPrintRow* row = Need()->Rows()->Add();
        row->SetName(Utf8ToAnsi(name));
        row->SetHeight(height);
        row->SetTextHeight(lines);
    } else if (command == "field") {
        std::string row, align;
        int first = 0, last = 0;
        if (!(in >> row >> first >> last >> align)) Fail("a row, two columns and an alignment expected");
        if (align != "left" && align != "right" && align != "center") Fail("unknown alignment " + align);
        std::string text;
        // getline takes the rest of the line, so blanks inside the text are kept. With nothing
        // left the text stays empty, which is allowed.
        std::getline(in >> std::ws, text);
        AddField(row, first, last, align, text);
    } else if (command == "valign") {
        std::string where;
        in >> where;
        if (where != "top" && where != "center" && where != "bottom") Fail("unknown alignment " + where);
        // The engine's alignment values serve both directions, so top shares its value with left
        // and bottom with right, as in AddField.
        FAlignmentV = where == "center" ? maCenter : where == "bottom" ? maRightBottom : maLeftTop;
    } else if (command == "span") {
        std::string row;
        in >> row;
        // LastField also makes sure that there is a band, so FBand can be used in the next line.
        TMPrintField* field = LastField();
        field->SetRowEnd(RowNamed(FBand.get(), row));
    } else if (command == "frame" || command == "textframe") {
        std::string sides;
        in >> sides;
        if (sides.empty()) Fail("frame sides expected");
        TMPrintField* field = LastField();
        // A letter's place in this string is the side's number: "lb" sets sides 0 and 3. Margins
        // count their sides in the same order.
        const std::string letters = "ltrb";
        for (char c : sides) {
            const size_t side = letters.find(c);
            if (side == std::string::npos) Fail(std::string("no frame side ") + c);
            if (command == "frame") field->SetFrame(static_cast<int>(side), 1);
            else field->SetTextFrame(static_cast<int>(side), 1);
        }
    } else if (command == "name") {
        std::string name;
        in >> name;
        LastField()->SetName(Utf8ToAnsi(name));
    } else if (command == "framecolor") {
        LastField()->SetFrameColor(static_cast<TColor>(ReadNumber(in)));
    } else if (command == "background") {
        TMPrintField* field = LastField();
        // Switched on before the colour is read, because the number may be missing and the field
        // then keeps the colour it has.
        field->SetBackground(true);
        double colour = 0;
        if (in >> colour) field->SetBackgroundColor(static_cast<TColor>(colour));
    } else if (command == "hidden") {
        LastField()->SetFinallyHidden(true);
    } else if (command == "autobreak") {
        LastField()->SetAutoBreak(true);
    } else if (command == "cross") {
        const int width = static_cast<int>(ReadNumber(in));
        const int height = static_cast<int>(ReadNumber(in));
        const int ppi = static_cast<int>(ReadNumber(in));
        // Checked before the bitmap is made. At the least width, 8, the strokes still run from 2
        // to 5, so they do not fold over.
        if (width < 8 || height < 8 || width > 2000 || height > 2000) Fail("a cross of 8 to 2000 pixels expected");
        if (ppi < 25 || ppi > 600) Fail("a resolution of 25 to 600 pixels per inch expected");
        TMPrintField* field = LastField();
        TPicture picture;
        DrawCross(picture, width, height);
        field->SetPicture(&picture);
        field->SetPPI(ppi);
    } else if (command == "define") {
        std::string text;
        std::getline(in >> std::ws, text);
        // Converted here already, so Finish writes the gathered bytes as they are.
        FDefinitions += Utf8ToAnsi(text) + "\r\n";
    } else {
        Fail("unknown command " + command);
    }
}

void TBandTemplateDescription::Finish() {
    Flush();
    if (FDefinitions.empty()) return;
    if (!ReplaceFileContents(Utf8ToAnsi(FFolder + "/DokDruki.def"), FDefinitions))
        Fail("cannot write " + FFolder + "/DokDruki.def");
}

void TBandTemplateDescription::Flush() {
    if (!FBand) return;
    if (FFile.empty()) Fail("a band before any file");
    // The defaults are stored only now, when no further line can change the band's columns and
    // rows.
    FBand->StoreDefaultColumnWidths();
    FBand->StoreDefaultRowHeights();
    TMPrintProject project(nullptr);
    project.SetPath(Utf8ToAnsi(FFolder + "/" + FFile));
    project.WriteBand(FBand.get(), Utf8ToAnsi(FBandName));
    FBand.reset();
    // The style belongs to the band just deleted, so the pointer must go with it.
    FStyle = nullptr;
}

TMPrintBand* TBandTemplateDescription::Need() {
    if (!FBand) Fail("a layout line before any band");
    return FBand.get();
}

// Fields are appended, so the highest index is the one the latest field line made, and setting
// lines apply to that.
TMPrintField* TBandTemplateDescription::LastField() {
    if (Need()->Fields()->Count() == 0) Fail("a field setting before any field");
    return FBand->Fields()->GetFields(FBand->Fields()->Count() - 1);
}

void TBandTemplateDescription::AddStyle(std::istream& in, TMPrintStyle* style) {
    std::string word;
    // Stays 9 when the line ends after the font name.
    int size = 9;
    const std::string name = ReadName(in);
    in >> size;
    style->Font()->SetName(Utf8ToAnsi(name));
    style->Font()->SetSize(size);
    TFontStyles styles;
    while (in >> word) {
        if (word == "pixels") {
            // Replaces the size set above: 12 with pixels gives a height of -12, the sign marking
            // a character height rather than a point size.
            style->Font()->SetHeight(-size);
        } else if (word == "color") {
            style->Font()->SetColor(static_cast<TColor>(ReadNumber(in)));
        } else if (word == "eastern") {
            style->Font()->SetCharset(EASTEUROPE_CHARSET);
        } else if (word == "spacing") {
            style->SetSpacing(ReadNumber(in));
        } else if (word == "charspacing") {
            style->SetCharSpacing(ReadNumber(in));
        } else if (word == "margins") {
            for (int side = 0; side < 4; ++side) style->SetMargin(side, ReadNumber(in));
        } else if (word == "bold") {
            styles.Include(fsBold);
        } else if (word == "italic") {
            styles.Include(fsItalic);
        } else if (word == "pad") {
            const double pad = ReadNumber(in);
            // Sides 0 and 2 are left and right. Margins sets them as well, so the later of the two
            // options on a line wins.
            style->SetMargin(0, pad);
            style->SetMargin(2, pad);
        } else {
            Fail("unknown font style " + word);
        }
    }
    // Set once from the collected words, so bold and italic can hold together, and a line with
    // neither clears both.
    style->Font()->SetStyle(styles);
}

void TBandTemplateDescription::AddField(const std::string& rowName, int first, int last, const std::string& align,
                                        std::string text) {
    TMPrintBand* band = Need();
    // The backslash and the n, two characters, become one line break, and the search goes on
    // behind it.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    // Columns and row are looked up before the field is added, so a refused line leaves no
    // half-made field in the band.
    TMPrintColumn* firstColumn = band->Columns()->GetColumns(ColumnIndex(band, first));
    TMPrintColumn* lastColumn = band->Columns()->GetColumns(ColumnIndex(band, last));
    if (last < first) Fail("the last column before the first");
    TMPrintRow* row = RowNamed(band, rowName);
    TMPrintField* field = band->Fields()->Add();
    field->SetColBegin(firstColumn);
    field->SetColEnd(lastColumn);
    field->SetRowBegin(row);
    // A field covers one row at first; a span line moves this end later.
    field->SetRowEnd(row);
    field->SetAlignmentH(align == "right" ? maRightBottom : align == "center" ? maCenter : maLeftTop);
    field->SetAlignmentV(FAlignmentV);
    field->SetStyle(FStyle);
    field->GetLines()->SetText(Utf8ToAnsi(text));
}

void WriteBandTemplates(const std::string& description, const std::string& folder) {
    if (!ForceDirectories(Utf8ToAnsi(folder))) throw Exception(Utf8ToAnsi("cannot create " + folder));
    TBandTemplateDescription reader(folder);
    std::istringstream input(description);
    std::string line;
    int number = 0;
    try {
        while (std::getline(input, line)) {
            ++number;
            // A description with CRLF line ends would otherwise leave the '\r' at the end of field
            // and definition texts, which take the rest of the line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            reader.Line(line);
        }
        reader.Finish();
    } catch (const Exception& e) {
        // Lines count from 1. A band is written late, so a failure in writing it carries the
        // number of the line that caused the Flush, or of the last line when Finish did.
        // Exceptions of other types pass through without a number.
        throw Exception(Utf8ToAnsi("line " + std::to_string(number) + ": ") + e.GetAnsiMessage());
    }
}
