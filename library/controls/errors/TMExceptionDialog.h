#pragma once
// The error window of the exception family. TMExceptionDialog converts an
// exception, decides whether and where to show it and answers the window's
// questions about each topic of the chain (0 is the error itself, 1 its
// cause ...); TFmBrlErrorDetails is the window, built in code for one
// showing. Showing an error never raises to the code that reports it.

#include <functional>
#include <memory>

#include "library/foundation/EMException.h"
#include "platform/TComponent.h"

class TMExceptionDialog;

using TMDlgShowEvent =
    std::function<void(TObject* sender, int& xCenter, int& yCenter, const EMException& e, bool& showDialog)>;

// What the window learns of one topic besides its texts.
struct TMSingleErrorFlags {
    int Icon = EMException::IconError;
    bool HasCause = false;        // a higher topic index is valid
    bool HasConsequence = false;  // a lower one is
};

class TMExceptionDialog : public TComponent {
    BRL_CLASS(TMExceptionDialog, TComponent)
    // The longest texts a topic hands the window; longer ones are cut.
    static constexpr size_t MaxTitle = 256;
    static constexpr size_t MaxMessage = 1024;
    static constexpr size_t MaxDescription = 8192;

    explicit TMExceptionDialog(TComponent* owner);
    // A dialog that is the application's handler stops being it here.
    ~TMExceptionDialog() override;

    TMDlgShowEvent OnDlgShow;
    bool SingleDetails() const { return FSingleDetails; }
    void SetSingleDetails(bool single) { FSingleDetails = single; }

    void ShowException(const Exception* e);
    void ShowSingleError(int& index, AnsiString& title, AnsiString& message, AnsiString& description,
                         TMSingleErrorFlags& flags) const;
    void ExceptionHandler(TObject* sender, const Exception& e);

    bool GetUsed() const;
    void SetUsed(bool used);
    bool Used() const { return GetUsed(); }

    // The exception being shown (only while ShowException runs).
    const EMException* Shown() const { return FShown.get(); }

private:
    std::unique_ptr<EMException> FShown;
    bool FSingleDetails = false;
};

// Installs the error window as the family's presenter and as the
// application's way of showing errors; the controls library does it when
// it is loaded.
void InstallErrorWindow();
