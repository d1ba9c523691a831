#pragma once
// The preview control of the text-mode document: its pages as the text
// printer prints them, in the printer's text font, page below page. It
// shows nothing but a text-mode document: a graphic one leaves it empty.
// The arrow keys scroll it by a line or a column and stay with it, so the
// dialogs that hold one do not move between their controls on them.
#include "library/printui/TMPrintPreview.h"

class TMPrintTextPreview : public TMPrintPreview {
    BRL_CLASS(TMPrintTextPreview, TMPrintPreview)
    explicit TMPrintTextPreview(TComponent* owner);

    void SetPrintDoc(TMPrintDocument* document) override;
};
