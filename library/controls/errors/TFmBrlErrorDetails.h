#pragma once
// The error window itself: built in code for one showing, refreshed from
// the dialog topic by topic, shown modally, then destroyed.

#include <vector>

#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"

class TMExceptionDialog;

class TFmBrlErrorDetails : public TForm {
    BRL_CLASS(TFmBrlErrorDetails, TForm)
    explicit TFmBrlErrorDetails(TComponent* owner);

    // Builds, refreshes and shows the window modally; any failure ends the
    // showing silently.
    static void ShowDetails(const TMExceptionDialog* source, const std::vector<AnsiString>& captions, int xCenter,
                            int yCenter);

    // The five captions: OK, details, no details, previous, next; missing
    // ones get their English default.
    void SetCaptions(const std::vector<AnsiString>& captions);
    void SetSource(const TMExceptionDialog* source) { FSource = source; }
    void RefreshTopic();

    int Topic() const { return FTopic; }
    bool DetailsShown() const { return FDetails; }

    TMemo* MessageBox = nullptr;
    TButton* OkButton = nullptr;
    TButton* PreviousButton = nullptr;
    TButton* NextButton = nullptr;
    TButton* DetailsButton = nullptr;
    TMemo* DescriptionBox = nullptr;
    TImage* ImageStop = nullptr;
    TImage* ImageExclamation = nullptr;
    TImage* ImageInfo = nullptr;
    TImage* ImageQuestion = nullptr;

private:
    TButton* MakeButton(int left, int top, int width, int height, const char* englishHint, const char* polishHint);
    TImage* MakeImage(int kind);

    std::vector<AnsiString> FCaptions;
    const TMExceptionDialog* FSource = nullptr;
    int FTopic = 0;
    bool FDetails = false;
};
