// What loading the controls library does: the window layer's error window
// and message boxes take the place of the window-less answers.
#include "library/controls/errors/TMExceptionDialog.h"

namespace {

struct TControlsLibraryLoaded {
    TControlsLibraryLoaded() { InstallErrorWindow(); }
} ControlsLibraryLoaded;

}  // namespace
