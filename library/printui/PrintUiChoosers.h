#pragma once
// The file, font and colour choosers of the print windows. Each is a
// replaceable function, so that a test can answer in place of the
// operator; by default they are the toolkit's own (not the desktop's)
// dialogs over the active window.

#include <functional>

#include "platform/Graphics.h"
#include "platform/TCanvas.h"
#include "platform/Text.h"

struct TPrintUiFileRequest {
    bool Save = false;
    // "description|pattern|description|pattern", patterns joined by ";".
    AnsiString Filter;
    AnsiString DefaultExt;  // without the dot; added to a name without one
    AnsiString Title;
    AnsiString FileName;  // the starting name; the chosen one on true
    bool OverwritePrompt = false;
    bool FileMustExist = false;
};

// True with the chosen file in FileName; false (FileName unchanged) when
// the chooser was closed without a choice.
extern std::function<bool(TPrintUiFileRequest& request)> PrintUiFileChooser;
// The font chooser (scalable faces only): true with the choice in `font`.
extern std::function<bool(TFont& font)> PrintUiFontChooser;
// The colour chooser with 16 custom colours ("ColorA=000000" …): true with
// the choice in `color`.
extern std::function<bool(TColor& color, const char* const (&custom)[16])> PrintUiColorChooser;

// The toolkit's name filters for a "description|pattern" filter.
AnsiString PrintUiQtFilter(const AnsiString& filter);
