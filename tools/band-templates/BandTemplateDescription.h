#pragma once
// Band project files from a readable description, written through the print
// engine's own project class, so that the layouts a test, the demo or a shop
// uses are kept as text and made into templates when needed.
//
// The description is UTF-8, a command a line ('#' starts a comment line):
//   file NAME                      the project file the next bands go into;
//                                  a file named for the first time in a
//                                  description is written anew
//   band NAME                      a new band of that file
//   font NAME SIZE [OPTION...]     the font of the band's first style
//   stylename NAME                 the name of the band's first style
//   style NAME FONT SIZE [OPTION...]
//                                  another style of the band, and the style
//                                  of the fields that follow. Options: bold,
//                                  italic; pad N keeps N widths of "x" free
//                                  left and right of the text; pixels makes
//                                  SIZE a height in pixels; color N (a
//                                  colour number, blue in the high byte);
//                                  eastern, the Central European character
//                                  set; spacing N, the line spacing;
//                                  charspacing N, the distance from one
//                                  letter to the next; margins L T R B
//                                  (a font name of several words is
//                                  given in double quotes)
//   use NAME                       the style of the fields that follow
//   columns WIDTH...               the band's columns, tenths of a millimetre
//   column NAME WIDTH...           more columns, named, each name with
//                                  its width
//   textcolumns WIDTH...           the columns' widths in text mode,
//                                  characters, in the order of "columns"
//   row NAME HEIGHT [LINES]        a row, tenths of a millimetre, and its
//                                  height in text mode (lines, default 1)
//   field ROW FIRST LAST ALIGN TEXT
//                                  a field in the row over columns FIRST to
//                                  LAST (from 0), ALIGN left, right or center;
//                                  the rest of the line is its text ("\n"
//                                  breaks it into lines)
//   valign top|center|bottom       the vertical alignment of the band's
//                                  fields that follow (top at first)
//   span ROW                       the last field reaches down to that row
//   frame SIDES                    frame lines of the last field: any of the
//                                  letters l, t, r, b; a line is as thick as
//                                  the field's outermost column or row on
//                                  that side, so rules are thin columns and
//                                  rows of their own
//   textframe SIDES                the same for text mode, where a line
//                                  takes the whole character of its column
//                                  or row
//   name NAME                      the name of the last field
//   framecolor N                   the colour of its frame lines
//   background [N]                 it fills its box, white or colour N
//   hidden                         it shows in a preview and a PDF but not
//                                  on a printer (a guide for a pre-printed
//                                  form)
//   autobreak                      its text breaks into lines by itself
//   cross WIDTH HEIGHT PPI         its picture: a cross over a white box of
//                                  WIDTH x HEIGHT pixels at PPI per inch
//   define LINE                    a line of the print-definition file
//                                  "DokDruki.def" written beside the projects
// A band is written when the next band, file or the end of the description
// comes; the definition file at the end, when the description has lines for
// it.
#include <memory>
#include <set>
#include <string>

#include "library/foundation/TMEditStyle.h"

class TMPrintBand;
class TMPrintField;
class TMPrintStyle;

class TBandTemplateDescription {
public:
    explicit TBandTemplateDescription(std::string folder);
    ~TBandTemplateDescription();

    // One line of the description; raises Exception for a line it cannot
    // read.
    void Line(const std::string& line);
    // Writes what is still in hand: the last band and the definition file.
    void Finish();

private:
    void Flush();
    TMPrintBand* Need();
    TMPrintField* LastField();
    void AddStyle(std::istream& in, TMPrintStyle* style);
    void AddField(const std::string& rowName, int first, int last, const std::string& align, std::string text);

    std::string FFolder;
    std::string FFile;
    std::string FBandName;
    std::set<std::string> FFilesSeen;
    std::unique_ptr<TMPrintBand> FBand;
    TMPrintStyle* FStyle = nullptr;
    TMAlignment FAlignmentV = maLeftTop;
    std::string FDefinitions;
};

// Every line of a description; a failure raises Exception naming the line
// number.
void WriteBandTemplates(const std::string& description, const std::string& folder);
