// The readable template description that the system's own templates are
// made from: a line it cannot read stops the run with that line's number
// and what is wrong, and the frames of either print mode reach the written
// band.

#include <gtest/gtest.h>

#include <string>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "tools/band-templates/BandTemplateDescription.h"

namespace {

// A file, a band of two columns and two rows, and a field over both.
const std::string Pasmo =
    "# a comment and an empty line count as lines\n"
    "\n"
    "file A.rvp\n"
    "band GNaglowek\n"
    "columns 100 200\n"
    "row Gora 50\n"
    "row Dol 50 2\n"
    "field Gora 0 1 left Tekst\n";  // lines 1 to 8

// Runs the writer and turns its outcome into text: the exception's message, or an empty string
// when nothing was raised. Only the platform's Exception is caught; another kind would escape and
// fail the test.
std::string Blad(const std::string& AOpis, const std::string& AKatalog) {
    try {
        // The result files go to the given folder, so a caller that wants to read the band back
        // must keep that folder alive.
        WriteBandTemplates(AOpis, AKatalog);
    } catch (const Exception& e) {
        return AnsiToUtf8(e.GetAnsiMessage());
    }
    return "";
}

TEST(OpisWzorow, ALineThatCannotBeReadIsNamedByItsNumber) {
    struct {
        const char* Opis;
        // Owns its text, because most cases join Pasmo and a line at run time, and a plain pointer
        // to that temporary would dangle.
        std::string Tekst;
        // Only the beginning of the message; the writer may add more words after it.
        const char* Komunikat;
    } const przypadki[] = {
        {"an unknown command", Pasmo + "szerokosc 3\n", "line 9: unknown command szerokosc"},
        {"a field on a row the band lacks", Pasmo + "field Srodek 0 0 left X\n", "line 9: no row Srodek"},
        {"a field past the last column", Pasmo + "field Gora 0 2 left X\n", "line 9: no column 2"},
        {"a column before the first", Pasmo + "field Gora -1 0 left X\n", "line 9: no column -1"},
        {"columns the wrong way round", Pasmo + "field Gora 1 0 left X\n", "line 9: the last column before the first"},
        {"a field without columns", Pasmo + "field Gora left X\n", "line 9: a row, two columns and an alignment"},
        {"an unknown alignment", Pasmo + "field Gora 0 0 middle X\n", "line 9: unknown alignment middle"},
        {"an unknown vertical alignment", Pasmo + "valign middle\n", "line 9: unknown alignment middle"},
        {"a span to a missing row", Pasmo + "span Srodek\n", "line 9: no row Srodek"},
        {"a bad frame side", Pasmo + "frame lx\n", "line 9: no frame side x"},
        {"a bad text-frame side", Pasmo + "textframe tq\n", "line 9: no frame side q"},
        {"a frame without sides", Pasmo + "textframe\n", "line 9: frame sides expected"},
        {"a frame before any field", "file A.rvp\nband B\ncolumns 10\nframe l\n",
         "line 4: a field setting before any field"},
        {"a style the band lacks", Pasmo + "use gruby\n", "line 9: no style gruby"},
        {"an unknown font style", Pasmo + "style gruby Arial 9 heavy\n", "line 9: unknown font style heavy"},
        {"a padding that is no number", Pasmo + "font Arial 9 pad x\n", "line 9: a number expected"},
        {"a row without a height", Pasmo + "row Srodek\n", "line 9: a row name and height expected"},
        {"a layout line before any band", "file A.rvp\ncolumns 10\n", "line 2: a layout line before any band"},
        {"a band before any file, found when it ends", "band B\ncolumns 10\nfile A.rvp\n",
         "line 3: a band before any file"},
        {"a file in a folder", "file ../A.rvp\n", "line 1: a file name without folders expected"},
        {"a file without a name", "file\n", "line 1: a file name without folders expected"},
        {"a named column without its width", Pasmo + "column Lewa 10 Prawa\n", "line 9: a column name and width"},
        {"a column command without columns", Pasmo + "column\n", "line 9: a column name and width"},
        {"a font name whose quote is not closed", Pasmo + "style s \"Courier New 9\n", "line 9: a closing quote"},
        {"margins short of four", Pasmo + "style s Arial 9 margins 1 2 3\n", "line 9: a number expected"},
        {"a colour that is no number", Pasmo + "framecolor red\n", "line 9: a number expected"},
        {"a background before any field", "file A.rvp\nband B\ncolumns 10\nbackground\n",
         "line 4: a field setting before any field"},
        {"a cross too small to draw", Pasmo + "cross 2 57 300\n", "line 9: a cross of 8 to 2000 pixels"},
        {"a cross at no printable resolution", Pasmo + "cross 50 57 5000\n", "line 9: a resolution of 25 to 600"},
    };
    for (const auto& p : przypadki) {
        // A new folder for each case, so that a file written before one case failed cannot
        // influence the next.
        TTestFolder katalog;
        const std::string komunikat = Blad(p.Tekst, katalog.Path());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 means that the message begins with the expected text. An empty message,
        // meaning that no error was raised, fails here as well.
        EXPECT_EQ(komunikat.rfind(p.Komunikat, 0), 0u) << p.Opis << ": " << komunikat;
    }
}

TEST(OpisWzorow, AWholeDescriptionRaisesNothingAndWritesItsBand) {
    TTestFolder katalog;
    // Shows that the shared description is valid by itself, so the errors in the table above come
    // from the appended lines and not from Pasmo.
    EXPECT_EQ(Blad(Pasmo, katalog.Path()), "");
    TMPrintProject projekt(nullptr);
    projekt.SetPath((katalog / "A.rvp").c_str());
    TMPrintBand pasmo(nullptr);
    // The band is read back from disk through the print library, so the check covers the written
    // file and not just the writer's own state.
    ASSERT_TRUE(projekt.ReadBand(&pasmo, "GNaglowek", false));
    // The field names columns 0 and 1, yet it is one field that stretches over both, not one for
    // each column.
    EXPECT_EQ(pasmo.Fields()->Count(), 1);
    // Row 1 is Dol, declared with height 50 and then 2; that second number is the row's height in
    // text lines.
    EXPECT_EQ(pasmo.Rows()->GetRows(1)->TextHeight(), 2);
}

// Each mode keeps its own frame lines: a text-mode line takes a whole
// character, so a template draws it on a field of its own.
TEST(OpisWzorow, GraphicAndTextFramesAreKeptApart) {
    TTestFolder katalog;
    // A frame command applies to the field declared last. So lt goes to the field that Pasmo ends
    // with, and rb to the new one on Dol, which has no text and exists only to carry the text-mode
    // frame.
    ASSERT_EQ(Blad(Pasmo + "frame lt\nfield Dol 0 0 left\nspan Dol\ntextframe rb\n", katalog.Path()), "");
    TMPrintProject projekt(nullptr);
    projekt.SetPath((katalog / "A.rvp").c_str());
    TMPrintBand pasmo(nullptr);
    ASSERT_TRUE(projekt.ReadBand(&pasmo, "GNaglowek", false));
    // Stops the test here when a field is missing, because the next lines fetch fields 0 and 1 by
    // index.
    ASSERT_EQ(pasmo.Fields()->Count(), 2);
    const TMPrintField* graficzne = pasmo.Fields()->GetFields(0);
    const TMPrintField* tekstowe = pasmo.Fields()->GetFields(1);
    // Sides in the order left, top, right, bottom.
    for (int bok = 0; bok < 4; ++bok) {
        // With this order of sides, lt means indexes 0 and 1, and rb means 2 and 3. At side 1 the
        // graphic field has a frame and the text field none; at side 2 it is the other way round.
        EXPECT_EQ(graficzne->GetFrame(bok), bok < 2 ? 1 : 0) << bok;
        // The zeros matter as much as the ones: they show that setting a side for one mode does
        // not set it for the other.
        EXPECT_EQ(graficzne->GetTextFrame(bok), 0) << bok;
        EXPECT_EQ(tekstowe->GetFrame(bok), 0) << bok;
        EXPECT_EQ(tekstowe->GetTextFrame(bok), bok < 2 ? 0 : 1) << bok;
    }
}

}  // namespace
