/*
 * Builds the error window in code and redraws it whenever the topic or the details switch changes.
 * The buttons only alter FTopic or FDetails and then call RefreshTopic, which asks the source
 * dialog for texts and flags and sets captions, visibility and height from them. ShowDetails runs
 * the sequence: construct, place, set captions and source, refresh, show modally. The source is
 * held as a plain pointer, so it must outlive the modal showing.
 */
#include "library/controls/errors/TFmBrlErrorDetails.h"

#include "library/controls/errors/ErrorPictures.h"
#include "library/controls/errors/TMExceptionDialog.h"
#include "library/foundation/EMCatalogue.h"

namespace {

constexpr int ClientWidthOfWindow = 355;
// The tallest layout: the stepping buttons at 256, their height 33 and Spacing 8 make 297.
// ShowDetails centres by this height before the first refresh shrinks the window.
constexpr int ClientHeightOfWindow = 297;
// Also the client height with the details hidden, so the window then ends just where the
// description box would begin.
constexpr int DescriptionTop = 104;
constexpr int Spacing = 8;

const char* const DefaultCaptions[] = {"&OK", "&Details", "No &details", "&Previous", "&Next"};
// Indexes FCaptions, so the order must match DefaultCaptions and the list that callers pass to
// SetCaptions.
enum TCaption { capOk, capDetails, capNoDetails, capPrevious, capNext };

// With the details hidden the message box carries the reason too, under
// the message: a print error's message is its code and a general text
// ("[PRN/921] Błąd generatora wydruku"), and only the description says
// what was wrong. Its first line is enough there; the details show it all.
AnsiString MessageWithReason(const AnsiString& message, const AnsiString& description) {
    // Without a line break find_first_of gives npos and substr takes the whole text; "disk
    // full\r\nmore" gives "disk full". A description that starts with a break gives an empty
    // reason, and the message stands alone.
    const AnsiString reason = description.substr(0, description.find_first_of("\r\n"));
    if (reason.empty() || reason == message) return message;
    return message + "\r\n" + reason;
}

}  // namespace

TFmBrlErrorDetails::TFmBrlErrorDetails(TComponent* owner) : TForm(owner) {
    SetBorderIcons(1u << biSystemMenu);
    SetScaled(false);
    SetBorderStyle(bsDialog);
    SetCaption(EMLanguageText("Error", "Wystąpił błąd"));
    SetClientWidth(ClientWidthOfWindow);
    SetClientHeight(ClientHeightOfWindow);
    SetColor(clBtnFace);
    Font()->SetCharset(EASTEUROPE_CHARSET);
    Font()->SetColor(clWindowText);
    Font()->SetHeight(-12);
    Font()->SetName("Arial");
    Font()->SetStyle({});

    MessageBox = new TMemo(this);
    MessageBox->SetBounds(48, 8, 297, 49);
    MessageBox->SetReadOnly(true);
    MessageBox->SetBorderStyle(bsNoBorder);
    MessageBox->SetParentColor(true);
    MessageBox->SetParent(this);
    MessageBox->SetTabStop(false);

    OkButton = MakeButton(48, 64, 97, 33, "Exit", "Wyjście");
    OkButton->SetDefault(true);
    OkButton->SetCancel(true);
    OkButton->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    PreviousButton = MakeButton(48, 256, 113, 33, "Reason of this event", "Przyczyna tego zdarzenia");
    // Topic 0 is the error itself, so going back to the cause raises the index and NextButton
    // lowers it. Neither handler checks the range, because RefreshTopic lets the source clamp
    // FTopic and disables the button at the end of the chain.
    PreviousButton->OnClick = [this](TObject*) {
        ++FTopic;
        RefreshTopic();
    };
    NextButton = MakeButton(192, 256, 113, 33, "Consequence of this event", "Skutek tego zdarzenia");
    NextButton->OnClick = [this](TObject*) {
        --FTopic;
        RefreshTopic();
    };
    DetailsButton = MakeButton(176, 64, 129, 33, "Show / hide event description", "Pokaż / ukryj opis zdarzenia");
    DetailsButton->OnClick = [this](TObject*) {
        FDetails = !FDetails;
        RefreshTopic();
    };

    DescriptionBox = new TMemo(this);
    DescriptionBox->SetBounds(8, DescriptionTop, 337, 145);
    DescriptionBox->SetReadOnly(true);
    DescriptionBox->SetScrollBars(ssVertical);
    DescriptionBox->SetParent(this);
    DescriptionBox->SetTabStop(false);

    ImageStop = MakeImage(EMException::IconError);
    ImageExclamation = MakeImage(EMException::IconWarning);
    ImageInfo = MakeImage(EMException::IconInformation);
    ImageQuestion = MakeImage(EMException::IconQuestion);
    // Fills FCaptions with the defaults, because RefreshTopic indexes all five entries even when
    // nobody has set captions.
    SetCaptions({});
}

TButton* TFmBrlErrorDetails::MakeButton(int left, int top, int width, int height, const char* englishHint,
                                        const char* polishHint) {
    auto* button = new TButton(this);
    button->SetBounds(left, top, width, height);
    button->SetHint(EMLanguageText(englishHint, polishHint));
    button->SetShowHint(true);
    button->SetParent(this);
    return button;
}

TImage* TFmBrlErrorDetails::MakeImage(int kind) {
    auto* image = new TImage(this);
    image->SetBounds(8, 16, 32, 32);
    // The bitmap is destroyed at the end of this statement, so the picture must not keep this
    // pointer.
    image->Picture()->SetGraphic(ErrorPicture(kind).get());
    image->SetTransparent(true);
    image->SetParent(this);
    return image;
}

void TFmBrlErrorDetails::SetCaptions(const std::vector<AnsiString>& captions) {
    // Defaults go in first, then the given captions overwrite them by position; {"Close"} changes
    // only the OK caption. Entries beyond the fifth are ignored, while an empty string given does
    // replace its default.
    FCaptions.assign(std::begin(DefaultCaptions), std::end(DefaultCaptions));
    for (size_t i = 0; i < captions.size() && i < FCaptions.size(); ++i) FCaptions[i] = captions[i];
}

void TFmBrlErrorDetails::RefreshTopic() {
    // Hiding the details returns to the error itself, since the stepping buttons vanish with them.
    if (!FDetails) FTopic = 0;
    AnsiString title, message, description;
    TMSingleErrorFlags flags;
    // FTopic goes by reference and may come back clamped. Without a source the texts stay empty
    // and the flags keep their defaults.
    if (FSource) FSource->ShowSingleError(FTopic, title, message, description, flags);
    SetCaption(title);
    MessageBox->SetText(FDetails ? message : MessageWithReason(message, description));
    DescriptionBox->SetText(description);
    ImageStop->SetVisible(flags.Icon == EMException::IconError);
    ImageExclamation->SetVisible(flags.Icon == EMException::IconWarning);
    ImageInfo->SetVisible(flags.Icon == EMException::IconInformation);
    ImageQuestion->SetVisible(flags.Icon == EMException::IconQuestion);
    OkButton->SetCaption(FCaptions[capOk]);
    PreviousButton->SetCaption(FCaptions[capPrevious]);
    NextButton->SetCaption(FCaptions[capNext]);
    // Both buttons appear together when the chain can be stepped at all, and the one without a
    // target is disabled. A lone topic, or a source that joins the chain into one description,
    // shows neither.
    const bool steps = FDetails && (flags.HasCause || flags.HasConsequence);
    PreviousButton->SetVisible(steps);
    PreviousButton->SetEnabled(steps && flags.HasCause);
    NextButton->SetVisible(steps);
    NextButton->SetEnabled(steps && flags.HasConsequence);
    DescriptionBox->SetVisible(FDetails);
    DetailsButton->SetCaption(FCaptions[FDetails ? capNoDetails : capDetails]);
    // Three heights result: 104 with the details hidden, 256 + 33 + 8 = 297 with stepping buttons,
    // and 104 + 145 + 8 = 257 with the description alone.
    if (!FDetails) SetClientHeight(DescriptionTop);
    else if (steps) SetClientHeight(PreviousButton->Top() + PreviousButton->Height() + Spacing);
    else SetClientHeight(DescriptionBox->Top() + DescriptionBox->Height() + Spacing);
}

void TFmBrlErrorDetails::ShowDetails(const TMExceptionDialog* source, const std::vector<AnsiString>& captions,
                                     int xCenter, int yCenter) {
    try {
        Application->Initialize();
        // No owner is given, so the unique_ptr alone destroys the window, also when a later step
        // throws.
        std::unique_ptr<TFmBrlErrorDetails> window(new TFmBrlErrorDetails(nullptr));
        window->SetLeft(xCenter - window->Width() / 2);
        window->SetTop(yCenter - window->Height() / 2);
        window->SetCaptions(captions);
        window->SetSource(source);
        window->FTopic = 0;
        window->FDetails = false;
        // Must follow SetCaptions and SetSource, as it reads both, and precede ShowModal, so that
        // the window opens already filled and sized.
        window->RefreshTopic();
        window->ShowModal();
    } catch (...) {
        // The window goes; the caller never hears of it.
    }
}
