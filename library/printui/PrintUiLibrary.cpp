// What loading the controls library does for the print engine: its
// windowless answers give way to the preview and the dialogs.
#include "library/print/TMPrintDialogs.h"
#include "library/printui/PrintUiChoosers.h"
#include "library/printui/TFmMPrintBandEditor.h"
#include "library/printui/TFmMPrintPageRange.h"
#include "library/printui/TFmMPrinterPreviewDlg.h"

namespace {

// The one object of this type is built during static initialization, so linking it in is enough to
// put the windows into the seam, with no call from the program.
struct TPrintWindowsInstalled {
    TPrintWindowsInstalled() {
        TMPrintDialogSeam& seam = PrintDialogs();
        seam.Preview = ExecutePreviewDialogWindow;
        seam.Config = ExecuteConfigDialogWindow;
        seam.PageRange = [](TMPrinter*, int& fromPage, int& toPage, int pageCount, bool exportMode, int& copies) {
            return ExecutePageRangeDialogWindow(fromPage, toPage, pageCount, exportMode, copies);
        };
        seam.ExportType = [](TMPrinter*, const std::vector<AnsiString>& names) {
            return ExecuteExportTypeDialogWindow(names);
        };
        seam.BandEditor = ExecuteBandEditorWindow;
        // PrintUiFileChooser is looked up at each call, so one replaced later is used too; an
        // empty one counts as cancelled. The request's FileName changes only on success.
        seam.SaveFile = [](TMSaveDialogRequest& request) {
            TPrintUiFileRequest file;
            file.Save = true;
            file.Filter = request.Filter;
            file.DefaultExt = request.DefaultExt;
            file.Title = request.Title;
            // The folder is put in front of a bare name only: "out" and "a.txt" give "out/a.txt",
            // while "sub/a.txt" stays as it is.
            file.FileName = request.InitialDir.empty() || request.FileName.find('/') != AnsiString::npos
                                ? request.FileName
                                : request.InitialDir + "/" + request.FileName;
            file.OverwritePrompt = (request.Options & msdOverwritePrompt) != 0;
            if (!PrintUiFileChooser || !PrintUiFileChooser(file)) return false;
            request.FileName = file.FileName;
            return true;
        };
    }
} PrintWindowsInstalled;

}  // namespace
