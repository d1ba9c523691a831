/*
 * Turns a reported exception into a chain of topics, lets OnDlgShow adjust the showing, and opens
 * the window. While the modal window runs it calls back into ShowSingleError, which reads the
 * chain held in FShown; that chain exists only for the length of ShowException. InstallErrorWindow
 * routes reports to the application's handler when there is one, and to a temporary dialog
 * otherwise.
 */
#include "library/controls/errors/TMExceptionDialog.h"

#include "library/controls/errors/TFmBrlErrorDetails.h"
#include "library/foundation/EMCatalogue.h"
#include "platform/windows/Forms.h"

namespace {

// The application's handler as this dialog installs it, so that the
// dialog can recognise it again.
struct TDialogHandler {
    TMExceptionDialog* Dialog;
    void operator()(TObject* sender, const Exception& e) const { Dialog->ExceptionHandler(sender, e); }
};

AnsiString Cut(AnsiString text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

std::vector<AnsiString> ButtonCaptions() {
    return {EMLanguageText("&OK", "&OK"), EMLanguageText("&Details", "&Szczegóły"),
            EMLanguageText("No &details", "Bez &szczegółów"), EMLanguageText("&Previous", "&Poprzedni"),
            EMLanguageText("&Next", "&Następny")};
}

}  // namespace

TMExceptionDialog::TMExceptionDialog(TComponent* owner) : TComponent(owner) {}

TMExceptionDialog::~TMExceptionDialog() {
    // Mended: the application's handler never points at a freed dialog.
    if (GetUsed()) SetUsed(false);
}

void TMExceptionDialog::ShowException(const Exception* e) {
    FShown = EMException::ToEMException(e);
    try {
        int xCenter = Screen->Width() / 2;
        int yCenter = Screen->Height() / 2;
        // An aborted error starts as not to be shown, but OnDlgShow has the last word and may turn
        // either answer round.
        bool showDialog = !FShown->GetAborted();
        if (OnDlgShow) OnDlgShow(this, xCenter, yCenter, *FShown, showDialog);
        if (showDialog) TFmBrlErrorDetails::ShowDetails(this, ButtonCaptions(), xCenter, yCenter);
    } catch (...) {
        // The error window never raises to its caller.
    }
    FShown.reset();
}

void TMExceptionDialog::ShowSingleError(int& index, AnsiString& title, AnsiString& message, AnsiString& description,
                                        TMSingleErrorFlags& flags) const {
    flags = TMSingleErrorFlags{};
    flags.Icon = 0;
    if (!FShown) return;
    const int count = FShown->GetTopicCount();
    // The corrected index goes back to the caller: with three topics 5 becomes 2 and -1 becomes 0,
    // and an empty chain gives 0. Single details always answer for topic 0.
    if (FSingleDetails) index = 0;
    else index = std::clamp(index, 0, std::max(count - 1, 0));
    if (!FSingleDetails && count > 1) {
        // With three topics, index 0 has only a cause, 1 has both, and 2 has only a consequence.
        if (index > 0) flags.HasConsequence = true;
        if (index < count - 1) flags.HasCause = true;
    }
    const EMException* topic = FShown->GetTopics(index);
    if (!topic) return;
    flags.Icon = topic->BrlIcon();
    title = Cut(topic->GetTitle(), MaxTitle);
    message = Cut(topic->GetAnsiMessage(), MaxMessage);
    description = topic->GetDescription();
    if (FSingleDetails) {
        // Starts at 1 because topic 0's description already opens the text; each cause adds its
        // title, message and description after a ### line.
        for (int i = 1; i < count; ++i) {
            const EMException* cause = FShown->GetTopics(i);
            description += "\r\n###\r\n[" + cause->GetTitle() + "]\r\n" + cause->GetAnsiMessage() + "\r\n(" +
                           cause->GetDescription() + ")";
        }
    }
    // Cut after joining, so the limit covers the whole chain and a long one loses its deepest
    // causes first.
    description = Cut(description, MaxDescription);
}

void TMExceptionDialog::ExceptionHandler(TObject*, const Exception& e) { ShowException(&e); }

bool TMExceptionDialog::GetUsed() const {
    // target gives null unless the stored callable is exactly a TDialogHandler, so a plain lambda
    // that calls this dialog does not count as used.
    const auto* handler = Application->OnException.target<TDialogHandler>();
    return handler && handler->Dialog == this;
}

// Passing false clears whatever handler is installed, not just this dialog's; that is why the
// destructor asks GetUsed first.
void TMExceptionDialog::SetUsed(bool used) {
    if (used) Application->OnException = TDialogHandler{this};
    else Application->OnException = nullptr;
}

void InstallErrorWindow() {
    EMException::SetExceptionPresenter([](const Exception* e) {
        // A null exception is dropped here, since the handler takes a reference.
        if (Application->OnException) {
            if (e) Application->OnException(nullptr, *e);
            return;
        }
        TMExceptionDialog dialog(nullptr);
        dialog.ShowException(e);
    });
    ApplicationExceptionShower = [](const Exception& e) { EMException::ShowExceptionNow(&e); };
}
