/*
 * Routes each request for an operator to a callback in one shared seam, and answers as if
 * cancelled when that callback is empty.
 */
#include "library/print/TMPrintDialogs.h"

TMPrintDialogSeam& PrintDialogs() {
    // Built on the first call, so entries can be set even while other static objects are still
    // being constructed.
    static TMPrintDialogSeam seam;
    return seam;
}

void ExecutePreviewDialog(TMPrinter* printer) {
    if (PrintDialogs().Preview) PrintDialogs().Preview(printer);
}

bool ExecuteConfigDialog(TMPrinter* printer) { return PrintDialogs().Config && PrintDialogs().Config(printer); }

bool ExecutePageRangeDialog(TMPrinter* printer, int& fromPage, int& toPage, int pageCount, bool exportMode,
                            int& copies) {
    return PrintDialogs().PageRange &&
           PrintDialogs().PageRange(printer, fromPage, toPage, pageCount, exportMode, copies);
}

int ExecuteExportTypeDialog(TMPrinter* printer, const std::vector<AnsiString>& names) {
    return PrintDialogs().ExportType ? PrintDialogs().ExportType(printer, names) : -1;
}

bool ExecuteSaveDialog(TMSaveDialogRequest& request) {
    return PrintDialogs().SaveFile && PrintDialogs().SaveFile(request);
}
