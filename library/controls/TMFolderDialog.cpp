/*
 * Shows a modal folder browser, with the shell steps run before it and released after it. The
 * steps live in one set shared by all dialogs, which SetShell exchanges. Paths and the caption are
 * ANSI outside and UTF-8 on the way to and from Qt.
 */
#include "library/controls/TMFolderDialog.h"

#include <QApplication>
#include <QFileDialog>

#include "library/controls/NamedItems.h"
#include "library/foundation/EMFolderDlgError.h"
#include "platform/Text.h"
#include "platform/windows/Forms.h"

namespace {

TMFolderDialogShell& Shell() {
    static TMFolderDialogShell shell;
    return shell;
}

bool Succeeds(const std::function<bool()>& step) { return !step || step(); }

// Runs `release` when the scope ends, also through an exception.
struct TRelease {
    // A reference, so the function must outlive the guard; Execute's local copy does.
    const std::function<void()>& Step;
    ~TRelease() {
        if (Step) Step();
    }
};

}  // namespace

TMFolderDialog::TMFolderDialog(TComponent* owner) : TComponent(owner) {}

TMFolderDialog::~TMFolderDialog() = default;

TMFolderDialogShell TMFolderDialog::SetShell(const TMFolderDialogShell& shell) {
    TMFolderDialogShell previous = Shell();
    Shell() = shell;
    return previous;
}

bool TMFolderDialog::Execute(AnsiString& folder) {
    // Copied, so a SetShell while the browser is open cannot pair one set's start with another's
    // release.
    const TMFolderDialogShell shell = Shell();
    if (!Succeeds(shell.Initialize)) throw EMFolderDlgError(ErrShellInit);
    TRelease uninitialize{shell.Uninitialize};
    if (!Succeeds(shell.TakeAllocator)) throw EMFolderDlgError(ErrShellMemory);
    // Guards end in reverse: the allocator goes first, then the shell. If taking it fails, only
    // the shell step is undone.
    TRelease releaseAllocator{shell.ReleaseAllocator};

    Application->Initialize();
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    const bool titled = !named_items::TrimControls(FCaption).empty();
    dialog.setWindowTitle(titled ? QString::fromStdString(AnsiToUtf8(FCaption)) : QString());
    dialog.setDirectory(QString::fromStdString(AnsiToUtf8(folder)));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    folder = Utf8ToAnsi(chosen.first().toStdString());
    return true;
}
