// What loading the controls library does: the window layer's error window
// and message boxes take the place of the window-less answers.
#include "library/controls/errors/ErrorPictures.h"
#include "library/controls/errors/TMExceptionDialog.h"
#include "library/foundation/EMCatalogue.h"
#include "library/foundation/EMException.h"
#include "platform/Dialogs.h"
#include "platform/windows/Forms.h"

namespace {

// The message boxes' buttons in the language the error window speaks.
AnsiString BoxButtonCaption(int answer) {
    switch (answer) {
        case IDOK: return "OK";
        case IDCANCEL: return EMLanguageText("Cancel", "Anuluj");
        case IDABORT: return EMLanguageText("&Abort", "&Przerwij");
        case IDRETRY: return EMLanguageText("&Retry", "P&onów");
        case IDIGNORE: return EMLanguageText("&Ignore", "&Ignoruj");
        case IDYES: return EMLanguageText("&Yes", "&Tak");
        case IDNO: return EMLanguageText("&No", "&Nie");
        case IDTRYAGAIN: return EMLanguageText("&Try Again", "&Spróbuj ponownie");
        case IDCONTINUE: return EMLanguageText("&Continue", "&Kontynuuj");
        default: return {};
    }
}

// The error window's pictures serve the boxes' icons.
std::unique_ptr<TBitmap> BoxIcon(int iconFlag) {
    switch (iconFlag) {
        case MB_ICONERROR: return ErrorPicture(EMException::IconError);
        case MB_ICONQUESTION: return ErrorPicture(EMException::IconQuestion);
        case MB_ICONWARNING: return ErrorPicture(EMException::IconWarning);
        case MB_ICONINFORMATION: return ErrorPicture(EMException::IconInformation);
        default: return nullptr;
    }
}

struct TControlsLibraryLoaded {
    TControlsLibraryLoaded() {
        InstallErrorWindow();
        MessageBoxPresenter = [](const UnicodeString& text, const UnicodeString& caption, int flags) {
            return Application->MessageBox(text, caption, flags);
        };
        SetMessageBoxLook({BoxButtonCaption, BoxIcon});
    }
} ControlsLibraryLoaded;

}  // namespace
