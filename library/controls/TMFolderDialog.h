#pragma once
// The folder dialog: lets the user pick a file-system folder, starting from
// the one given, and gives the choice back in the same string. It shows
// the toolkit's own (not the desktop's) folder browser over the active
// window; only folders can be chosen.
//
// Before the browser opens, the dialog prepares the shell in two steps,
// each of which can fail: initialising it (EMFolderDlgError 601) and
// taking its memory interface (602). The steps are a seam, so a test can
// make either fail; whatever was prepared is released on every way out.

#include <functional>

#include "platform/TComponent.h"

struct TMFolderDialogShell {
    std::function<bool()> Initialize;
    std::function<bool()> TakeAllocator;
    std::function<void()> ReleaseAllocator;
    std::function<void()> Uninitialize;
};

class TMFolderDialog : public TComponent {
    BRL_CLASS(TMFolderDialog, TComponent)
    static constexpr int ErrShellInit = 601;
    static constexpr int ErrShellMemory = 602;

    explicit TMFolderDialog(TComponent* owner);
    ~TMFolderDialog() override;

    // The instruction shown above the folders; a blank one shows none.
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& caption) { FCaption = caption; }

    // True with `folder` replaced by the chosen folder; false with it
    // unchanged when the user cancelled.
    bool Execute(AnsiString& folder);

    // Puts other shell steps in (null parts always succeed); returns the
    // ones it replaced.
    static TMFolderDialogShell SetShell(const TMFolderDialogShell& shell);

private:
    AnsiString FCaption;
};
