// klv-band-templates: writes band project files from a readable description,
// through the print engine's own project class, so that the layouts a test
// or a shop uses are kept as text and made into templates when needed.
//
//   klv-band-templates DESCRIPTION FOLDER
//
// The description is UTF-8, a command a line ('#' starts a comment line):
//   file NAME                      the project file the next bands go into
//   band NAME                      a new band of that file
//   font NAME SIZE                 the text font of the band's fields
//   columns WIDTH...               the band's columns, tenths of a millimetre
//   row NAME HEIGHT                a row, tenths of a millimetre
//   field ROW FIRST LAST ALIGN TEXT
//                                  a field in the row over columns FIRST to
//                                  LAST (from 0), ALIGN left, right or center;
//                                  the rest of the line is its text ("\n"
//                                  breaks it into lines)
// A band is written when the next band, file or the end of the description
// comes.

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrintStyle.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"

namespace {

class TDescription {
public:
    explicit TDescription(std::string folder) : FFolder(std::move(folder)) {}

    void Line(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        if (!(in >> command) || command[0] == '#') return;
        if (command == "file") {
            Flush();
            in >> FFile;
        } else if (command == "band") {
            Flush();
            std::string name;
            in >> name;
            FBandName = name;
            FBand = std::make_unique<TMPrintBand>(nullptr);
            FStyle = FBand->Styles()->Add();
            FStyle->Font()->SetName("Courier New");
            FStyle->Font()->SetSize(9);
        } else if (command == "font") {
            std::string name;
            int size = 9;
            in >> name >> size;
            Band()->Font()->SetName(Utf8ToAnsi(name));
            FStyle->Font()->SetSize(size);
        } else if (command == "columns") {
            int width = 0;
            while (in >> width) Need()->Columns()->Add()->SetWidth(width);
        } else if (command == "row") {
            std::string name;
            int height = 0;
            in >> name >> height;
            TMPrintRow* row = Need()->Rows()->Add();
            row->SetName(Utf8ToAnsi(name));
            row->SetHeight(height);
        } else if (command == "field") {
            std::string row, align;
            int first = 0, last = 0;
            in >> row >> first >> last >> align;
            std::string text;
            std::getline(in >> std::ws, text);
            AddField(row, first, last, align, text);
        } else {
            throw Exception(Utf8ToAnsi("unknown command " + command));
        }
    }

    // Writes the band in hand into its file.
    void Flush() {
        if (!FBand) return;
        if (FFile.empty()) throw Exception(AnsiString("a band before any file"));
        TMPrintProject project(nullptr);
        project.SetPath(Utf8ToAnsi(FFolder + "/" + FFile));
        project.WriteBand(FBand.get(), Utf8ToAnsi(FBandName));
        FBand.reset();
        FStyle = nullptr;
    }

private:
    TMPrintBand* Need() {
        if (!FBand) throw Exception(AnsiString("a layout line before any band"));
        return FBand.get();
    }
    TMPrintStyle* Band() {
        Need();
        return FStyle;
    }

    void AddField(const std::string& rowName, int first, int last, const std::string& align, std::string text) {
        TMPrintBand* band = Need();
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
            text.replace(at, 2, "\n");
        TMPrintField* field = band->Fields()->Add();
        field->SetColBegin(band->Columns()->GetColumns(first));
        field->SetColEnd(band->Columns()->GetColumns(last));
        TMPrintRow* row = band->RowByName(Utf8ToAnsi(rowName));
        field->SetRowBegin(row);
        field->SetRowEnd(row);
        field->SetAlignmentH(align == "right" ? maRightBottom : align == "center" ? maCenter : maLeftTop);
        field->SetStyle(FStyle);
        field->GetLines()->SetText(Utf8ToAnsi(text));
    }

    std::string FFolder;
    std::string FFile;
    std::string FBandName;
    std::unique_ptr<TMPrintBand> FBand;
    TMPrintStyle* FStyle = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: klv-band-templates DESCRIPTION FOLDER\n";
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    if (!ForceDirectories(Utf8ToAnsi(argv[2]))) {
        std::cerr << "cannot create " << argv[2] << "\n";
        return 2;
    }
    TDescription description(argv[2]);
    std::string line;
    int number = 0;
    try {
        while (std::getline(input, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            description.Line(line);
        }
        description.Flush();
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ":" << number << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
