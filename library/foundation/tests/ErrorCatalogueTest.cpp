// The catalogue members of the family: codes, messages, titles and
// descriptions by number in both languages, the detail texts where the
// tables put them, and unknown numbers.

#include <functional>

#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/EMDDEError.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/EMFileError.h"
#include "library/foundation/EMFolderDlgError.h"
#include "library/foundation/EMPortError.h"
#include "library/foundation/EMThreadError.h"
#include "library/foundation/EMWin32LastError.h"
#include "library/foundation/tests/EMExceptionTestSupport.h"

namespace {

using Make = std::function<std::unique_ptr<EMException>()>;

// Packs a constructor call for later. The arguments are captured by value, string literals as
// pointers that stay valid for the whole run, and the error is built anew at each call. It
// therefore takes the language in force at that moment, not the one in force while the table is
// set up.
template <class E, class... Args>
Make Err(Args... args) {
    return [=] { return std::make_unique<E>(args...); };
}

// All texts are UTF-8 source texts; the catalogue gives them as 8-bit texts.
struct Case {
    // One row of the table: how to build an error and what it must then report. The rows fill the
    // fields by position, so a field added or moved here has to be added or moved in each row as
    // well.
    const char* what;
    // 0 is Polish and 1 is English. The row for data error 1307 uses 2 and expects Polish texts.
    int language;
    // To be called after the language is set, because the visible message is fixed when the error
    // is built.
    Make make;
    const char* className;
    const char* code;
    // The code in square brackets followed by the family's general text. The text for the single
    // number is not part of it, except that DDE codes also name the DDE error and the item.
    const char* visible;
    const char* title;
    const char* description;
};

// A full origin gives three label lines before the description: Type, Object and Path. For number
// 300, which has no text of its own, these lines are all that is left of the description.
const EMFileErrorOrigin LogFile{"TMFile", "LogFile", "C:\\a.txt"};

// The numbers are picked at the edges of the runs that share a text: 301 and 322 are the first and
// last field conversion errors, 310 lies between them and 323 is just past the end. A number
// without a text still has its code, visible message and title, and gives an empty description,
// apart from parts such as the port name or the DDE item. When a catalogue gains a number, the
// rows that treat it as unknown have to change too.
const Case Cases[] = {
    // Data errors.
    {"data 337 pl quotes nothing", 0, Err<EMDataError>(337, "NAZWA"), "EMDataError", "DT/337",
     "[DT/337] Błąd operacji na danych", "Wystąpił błąd", "Nie znaleziono pola o nazwie NAZWA"},
    {"data 337 en quotes the name", 1, Err<EMDataError>(337, "NAZWA"), "EMDataError", "DT/337",
     "[DT/337] Data management error", "Error", "Field with name 'NAZWA' was not found"},
    {"data 310 inside a run", 1, Err<EMDataError>(310, "CENA"), "EMDataError", "DT/310",
     "[DT/310] Data management error", "Error", "Field 'CENA' type conversion error"},
    {"data 301 first of the run", 0, [] { return std::make_unique<EMDataError>(301, Ansi("ILOŚĆ")); }, "EMDataError",
     "DT/301", "[DT/301] Błąd operacji na danych", "Wystąpił błąd", "Błąd konwersji typu pola 'ILOŚĆ'"},
    {"data 322 last of the run", 1, Err<EMDataError>(322, "D"), "EMDataError", "DT/322",
     "[DT/322] Data management error", "Error", "Field 'D' type conversion error"},
    {"data 323 after the run", 1, Err<EMDataError>(323, "D"), "EMDataError", "DT/323", "[DT/323] Data management error",
     "Error", ""},
    {"data 372 parameter run", 0, Err<EMDataError>(372, "P"), "EMDataError", "DT/372",
     "[DT/372] Błąd operacji na danych", "Wystąpił błąd", "Błąd konwersji typu parametru 'P'"},
    {"data 387 pl", 0, Err<EMDataError>(387, ""), "EMDataError", "DT/387", "[DT/387] Błąd operacji na danych",
     "Wystąpił błąd", "Parametery nie są obsługiwane"},
    {"data 336 en index", 1, Err<EMDataError>(336, "7"), "EMDataError", "DT/336", "[DT/336] Data management error",
     "Error", "Field index 7 out of bounds"},
    {"data 396", 1, Err<EMDataError>(396, ""), "EMDataError", "DT/396", "[DT/396] Data management error", "Error",
     "Database link not assigned or not connected"},
    {"data 397 same text", 1, Err<EMDataError>(397, ""), "EMDataError", "DT/397", "[DT/397] Data management error",
     "Error", "Database link not assigned or not connected"},
    {"data 394 unknown", 1, Err<EMDataError>(394, "X"), "EMDataError", "DT/394", "[DT/394] Data management error",
     "Error", ""},
    {"data 1302 pl", 0, Err<EMDataError>(1302, ""), "EMDataError", "DT/1302", "[DT/1302] Błąd operacji na danych",
     "Wystąpił błąd", "Nieznany format pliku backup"},
    {"data 1307 language 2 is polish", 2, Err<EMDataError>(1307, ""), "EMDataError", "DT/1307",
     "[DT/1307] Błąd operacji na danych", "Wystąpił błąd", "Danych bloku backupu nie można odczytać"},
    {"data 346 pl", 0, Err<EMDataError>(346, "TMDataSet"), "EMDataError", "DT/346", "[DT/346] Błąd operacji na danych",
     "Wystąpił błąd", "Dane użytkownika nie mogą być przechowywane w klasie 'TMDataSet'"},

    // Controls errors.
    {"ctrls 526 en", 1, Err<EMCtrlsError>(526, "Kasa"), "EMCtrlsError", "CTRLS/526",
     "[CTRLS/526] Control component error", "Warning", "Configuration parameter with name 'Kasa' was not found"},
    {"ctrls 526 pl", 0, Err<EMCtrlsError>(526, "Kasa"), "EMCtrlsError", "CTRLS/526",
     "[CTRLS/526] Błąd komponentu kontrolki", "Uwaga", "Nie znaleziono parametru konfiguracji o nazwie 'Kasa'"},
    {"ctrls 547 pl", 0, Err<EMCtrlsError>(547, ""), "EMCtrlsError", "CTRLS/547",
     "[CTRLS/547] Błąd komponentu kontrolki", "Uwaga", "Przycik paska nie został dodany do listy"},
    {"ctrls 501 date", 1, Err<EMCtrlsError>(501, "2024-01-01"), "EMCtrlsError", "CTRLS/501",
     "[CTRLS/501] Control component error", "Warning", "Date exceeds minimum of 2024-01-01"},
    {"ctrls 502 date pl", 0, Err<EMCtrlsError>(502, "2030-12-31"), "EMCtrlsError", "CTRLS/502",
     "[CTRLS/502] Błąd komponentu kontrolki", "Uwaga", "Data przekracza maksymalną 2030-12-31"},
    {"ctrls 555 index pl", 0, Err<EMCtrlsError>(555, "12"), "EMCtrlsError", "CTRLS/555",
     "[CTRLS/555] Błąd komponentu kontrolki", "Uwaga", "Indeks obrazka 12 znajduje się poza zakresem listy"},
    {"ctrls 500 unknown", 1, Err<EMCtrlsError>(500, "x"), "EMCtrlsError", "CTRLS/500",
     "[CTRLS/500] Control component error", "Warning", ""},
    {"ctrls 557 unknown", 0, Err<EMCtrlsError>(557, "x"), "EMCtrlsError", "CTRLS/557",
     "[CTRLS/557] Błąd komponentu kontrolki", "Uwaga", ""},

    // File errors.
    {"file 104 alone pl", 0, Err<EMFileError>(104), "EMFileError", "F/104", "[F/104] Błąd operacji we/wy na pliku",
     "Uwaga", "Błąd otwarcia pliku."},
    {"file 104 with component", 1, [] { return std::make_unique<EMFileError>(LogFile, 104); }, "EMFileError", "F/104",
     "[F/104] File i/o operation error", "Warning",
     "Type: TMFile\r\nObject: LogFile\r\nPath: C:\\a.txt\r\nFile opening error."},
    {"file 300 labels only", 0, [] { return std::make_unique<EMFileError>(LogFile, 300); }, "EMFileError", "F/300",
     "[F/300] Błąd operacji we/wy na pliku", "Uwaga", "Type: TMFile\r\nObject: LogFile\r\nPath: C:\\a.txt\r\n"},
    {"file path only", 1,
     [] {
         // With the type and object empty, their label lines drop out and the description starts
         // at "Path:".
         return std::make_unique<EMFileError>(EMFileErrorOrigin{"", "", "/var/log/x"}, 113);
     },
     "EMFileError", "F/113", "[F/113] File i/o operation error", "Warning",
     "Path: /var/log/x\r\nEnd-Of-File could not be set"},
    {"file 106 pl", 0, Err<EMFileError>(106), "EMFileError", "F/106", "[F/106] Błąd operacji we/wy na pliku", "Uwaga",
     "Nie można było zmienić własności Tylko Do Odczytu"},
    {"file 214 record run", 1, Err<EMFileError>(214), "EMFileError", "F/214", "[F/214] File i/o operation error",
     "Warning", "File record decode error"},
    {"file 300 alone", 1, Err<EMFileError>(300), "EMFileError", "F/300", "[F/300] File i/o operation error", "Warning",
     ""},

    // Port errors.
    {"port 403 en", 1, Err<EMPortError>(403, "COM1"), "EMPortError", "COM/403", "[COM/403] Communication port error",
     "Warning", "Port: COM1\r\nPort opening error"},
    {"port 412 pl", 0, Err<EMPortError>(412, "/dev/ttyS0"), "EMPortError", "COM/412",
     "[COM/412] Błąd operacji na porcie komunikacyjnym", "Uwaga",
     "Port: /dev/ttyS0\r\nBłąd pobierania liczby niewysłanych bajtów"},
    {"port 402 no name", 0, Err<EMPortError>(402, ""), "EMPortError", "COM/402",
     "[COM/402] Błąd operacji na porcie komunikacyjnym", "Uwaga", "Port jest zamknięty - operacja zabroniona"},
    {"port 413 unknown", 1, Err<EMPortError>(413, "COM4"), "EMPortError", "COM/413",
     "[COM/413] Communication port error", "Warning", "Port: COM4\r\n"},

    // DDE errors.
    {"dde server 322 with item", 1, Err<EMDDEError>(true, 322, 0x4006u, nullptr, AnsiString("Price")), "EMDDEError",
     "DDE/S/322/INVALIDPARAMETER/Price", "[DDE/S/322/INVALIDPARAMETER/Price] DDE server error", "Warning",
     "DdeNameService function call failure / zmienna: Price"},
    {"dde client 302 no item", 1, Err<EMDDEError>(false, 302, 0x400Au), "EMDDEError", "DDE/C/302/NO_CONV_ESTABLISHED",
     "[DDE/C/302/NO_CONV_ESTABLISHED] DDE client error", "Warning", "DdeConnect function call failure"},
    {"dde client 302 no dde error", 0, Err<EMDDEError>(false, 302), "EMDDEError", "DDE/C/302/?",
     "[DDE/C/302/?] Błąd klienta DDE", "Uwaga", "Błąd wywołania funkcji DdeConnect"},
    {"dde first name", 0, Err<EMDDEError>(true, 325, 0x4000u), "EMDDEError", "DDE/S/325/ADVACKTIMEOUT",
     "[DDE/S/325/ADVACKTIMEOUT] Błąd serwera DDE", "Uwaga", "Bład wywołania funkcji DdePostAdvise"},
    {"dde last name", 1, Err<EMDDEError>(false, 305, 0x4011u), "EMDDEError", "DDE/C/305/UNFOUND_QUEUE_ID",
     "[DDE/C/305/UNFOUND_QUEUE_ID] DDE client error", "Warning", "XTYP_REQUEST transaction failure"},
    {"dde past the names", 1, Err<EMDDEError>(false, 305, 0x4012u), "EMDDEError", "DDE/C/305/?",
     "[DDE/C/305/?] DDE client error", "Warning", "XTYP_REQUEST transaction failure"},
    {"dde unknown number pl with item", 0, Err<EMDDEError>(true, 310, 0u, nullptr, AnsiString("Cena")), "EMDDEError",
     "DDE/S/310/?/Cena", "[DDE/S/310/?/Cena] Błąd serwera DDE", "Uwaga", " / zmienna: Cena"},

    // Thread and folder-dialog errors.
    {"thread 501 pl", 0, Err<EMThreadError>(501), "EMThreadError", "THR/501",
     "[THR/501] Wykonywanie operacji zostało przerwane", "Uwaga", "W trakcie wykonywania operacji wystąpił błąd"},
    {"thread 502 en", 1, Err<EMThreadError>(502), "EMThreadError", "THR/502", "[THR/502] Operation aborted", "Warning",
     "CreateThread function call failure"},
    {"thread 503 unknown", 1, Err<EMThreadError>(503), "EMThreadError", "THR/503", "[THR/503] Operation aborted",
     "Warning", ""},
    {"folder 601 en is an error", 1, Err<EMFolderDlgError>(601), "EMFolderDlgError", "FDLG/601",
     "[FDLG/601] Folder dialog error", "Error", "Shell library initialization error"},
    {"folder 602 pl", 0, Err<EMFolderDlgError>(602), "EMFolderDlgError", "FDLG/602",
     "[FDLG/602] Błąd okna wyboru foldera", "Wystąpił błąd", "Błąd inicjalizacji interfejsu pamięci shell"},
    {"folder 600 unknown", 0, Err<EMFolderDlgError>(600), "EMFolderDlgError", "FDLG/600",
     "[FDLG/600] Błąd okna wyboru foldera", "Wystąpił błąd", ""},
};

}  // namespace

// Builds each row's error in the row's language and compares all it reports. Language is a static
// setting, so it is set again for each row and nothing carries over from the row before.
TEST_F(EMExceptionTest, CatalogueTexts) {
    for (const Case& c : Cases) {
        // Names the row in a failure message, since all rows run through the same lines.
        SCOPED_TRACE(c.what);
        // Must come before make(): the constructor writes the visible message in the language it
        // finds here.
        EMException::Language = c.language;
        const std::unique_ptr<EMException> e = c.make();
        EXPECT_TRUE(e->ClassNameIs(c.className));
        EXPECT_TRUE(e->InheritsFrom("EMException"));
        // Compares the characters. EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(e->ClassParentName(), "EMException");
        // The table holds UTF-8 while the error gives 8-bit text, so the expected value is
        // converted first. Without that, texts with Polish letters would not match.
        EXPECT_EQ(e->GetCode(), Ansi(c.code));
        EXPECT_EQ(Visible(*e), Ansi(c.visible));
        EXPECT_EQ(e->GetTitle(), Ansi(c.title));
        EXPECT_EQ(e->GetDescription(), Ansi(c.description));
    }
}

// Builds an error in one language, switches to the other and copies it then, which tells apart
// what is stored in the error from what is looked up on request.
TEST_F(EMExceptionTest, CatalogueCopiesAreEqualAndFollowTheLanguageLater) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        EMException::Language = c.language;
        const std::unique_ptr<EMException> e = c.make();
        // The remainder is taken first: 0 gives 1, 1 gives 0, and 2, which is Polish too, gives 1.
        // Without the remainder 2 would become -1.
        EMException::Language = 1 - c.language % 2;  // the other language

        // The result is held as EMException, yet it must keep the class of its source, as the next
        // check shows.
        const std::unique_ptr<EMException> copy = EMException::ToEMException(e.get());
        EXPECT_TRUE(copy->ClassNameIs(c.className));
        EXPECT_EQ(Visible(*copy), Ansi(c.visible));  // as built, not rebuilt
        // These three are compared with the source and not with the table, whose texts are in the
        // language of construction while the other language is now set.
        EXPECT_EQ(copy->GetCode(), e->GetCode());
        EXPECT_EQ(copy->GetDescription(), e->GetDescription());
        EXPECT_EQ(copy->GetTitle(), e->GetTitle());
    }
}

TEST_F(EMExceptionTest, CatalogueAssignCopiesTheCarriedFieldsOfTheSameClassOnly) {
    EMException::Language = 1;
    // Starts with another number and an empty detail, so both the number and the name KOD seen
    // below must have come from the assignment.
    EMDataError target(331, "");
    target.Assign(EMDataError(337, "KOD"));
    EXPECT_EQ(target.GetNumber(), 337);
    EXPECT_EQ(target.GetDescription(), "Field with name 'KOD' was not found");

    // Another catalogue class: only the family part (here its visible message).
    EMCtrlsError ctrls(526, "Kasa");
    // After this the object is of two minds: its code is still CTRLS/526, while its visible
    // message is that of DT/337. Code that assigns across classes cannot expect the two to agree.
    ctrls.Assign(EMDataError(337, "KOD"));
    EXPECT_EQ(ctrls.GetCode(), "CTRLS/526");
    EXPECT_EQ(Visible(ctrls), "[DT/337] Data management error");

    // The DDE item name comes with Clone, not with Assign.
    EMDDEError dde(false, 301);
    // Side, number and DDE error all come over: the client error 301 becomes server error 322 with
    // INVALIDPARAMETER. Had the item come too, the code would end in "/Price".
    dde.Assign(EMDDEError(true, 322, 0x4006u, nullptr, "Price"));
    EXPECT_EQ(dde.GetCode(), "DDE/S/322/INVALIDPARAMETER");

    // A file error's origin comes with Assign, not with Clone.
    EMFileError file(101);
    // The target was built from a number alone, so the path found below can only be that of
    // LogFile.
    file.Assign(EMFileError(LogFile, 104));
    EXPECT_EQ(file.GetFile().Path, "C:\\a.txt");
}

// An error given another one as its cause holds both as topics, with the cause at index 1, and a
// copy must bring the cause along.
TEST_F(EMExceptionTest, CatalogueErrorsKeepTheirCause) {
    EMException::Language = 1;
    const EMWin32LastError system(5, "ReadFile");
    const EMThreadError thread(501, &system);
    // Fatal on purpose: the next line dereferences topic 1, which is null for an error without a
    // cause.
    ASSERT_EQ(thread.GetTopicCount(), 2);
    EXPECT_EQ(thread.GetTopics(1)->GetCode(), "L/5");
    const auto copy = EMException::ToEMException(&thread);
    // Read through the copy's own topics, so a copy that took over just the outer error would fail
    // here.
    EXPECT_EQ(copy->GetTopics(1)->GetCode(), "L/5");
}
