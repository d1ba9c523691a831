// What loading the controls library does: the window layer's error window
// and message boxes take the place of the window-less answers.
#include "library/controls/errors/TMExceptionDialog.h"
#include "platform/Dialogs.h"
#include "platform/windows/Forms.h"

namespace {

struct TControlsLibraryLoaded {
    TControlsLibraryLoaded() {
        InstallErrorWindow();
        MessageBoxPresenter = [](const UnicodeString& text, const UnicodeString& caption, int flags) {
            return Application->MessageBox(text, caption, flags);
        };
    }
} ControlsLibraryLoaded;

}  // namespace
