#pragma once
// The one seam through which the print engine asks an operator: the preview
// window, the settings, page-range and export-type dialogs, and the save-file
// dialog of the export handlers. The engine itself has no windows; the
// controls library fills the seam when it is loaded. Until then each entry
// answers as a windowless program must: the dialog was cancelled (the preview
// shows nothing, the settings stay, no range, no export type, no file), so a
// printout never waits for a window that cannot appear.

#include <functional>
#include <vector>

#include "platform/Text.h"

class TMPrinter;
class TMPrintBand;
class TMPrintProject;

// The platform save dialog's options the export handlers use.
enum TMSaveDialogOption : unsigned {
    msdOverwritePrompt = 1,
    msdHideReadOnly = 2,
    msdPathMustExist = 4,
    msdEnableSizing = 8,
};

struct TMSaveDialogRequest {
    AnsiString DefaultExt;
    AnsiString Filter;
    AnsiString Title;
    AnsiString FileName;    // the proposed name; the chosen one on return
    AnsiString InitialDir;  // empty: the dialog's own choice
    unsigned Options = 0;
};

struct TMPrintDialogSeam {
    // The modal preview of the printer's documents.
    std::function<void(TMPrinter* printer)> Preview;
    // The settings dialog: true when the operator accepted new settings.
    std::function<bool(TMPrinter* printer)> Config;
    // The page-range dialog: true when confirmed, with the range (0-based
    // pages) and the copies changed in place.
    std::function<bool(TMPrinter* printer, int& fromPage, int& toPage, int pageCount, bool exportMode, int& copies)>
        PageRange;
    // The export-type dialog over the names: the chosen position, or −1.
    std::function<int(TMPrinter* printer, const std::vector<AnsiString>& names)> ExportType;
    // The save-file dialog: true when a name was confirmed (in FileName).
    std::function<bool(TMSaveDialogRequest& request)> SaveFile;
    // The modal band editor on a band of the project (the project may be
    // none); it attaches itself as the band's editor while it is open.
    std::function<void(TMPrintProject* project, TMPrintBand* band)> BandEditor;
};

// The process-wide seam. The controls library sets its entries once, when it
// is loaded; an entry left empty answers windowless.
TMPrintDialogSeam& PrintDialogs();

void ExecutePreviewDialog(TMPrinter* printer);
bool ExecuteConfigDialog(TMPrinter* printer);
bool ExecutePageRangeDialog(TMPrinter* printer, int& fromPage, int& toPage, int pageCount, bool exportMode,
                            int& copies);
int ExecuteExportTypeDialog(TMPrinter* printer, const std::vector<AnsiString>& names);
bool ExecuteSaveDialog(TMSaveDialogRequest& request);
