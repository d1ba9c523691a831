/*
 * Hands the base preview a document only in text mode; a graphic one is replaced by null.
 */
#include "library/printui/TMPrintTextPreview.h"

#include "library/print/TMPrintDocument.h"

TMPrintTextPreview::TMPrintTextPreview(TComponent* owner) : TMPrintPreview(owner) {}

void TMPrintTextPreview::SetPrintDoc(TMPrintDocument* document) {
    TMPrintPreview::SetPrintDoc(document != nullptr && document->TextMode() ? document : nullptr);
}
