/*
 * Builds in code a small dialog with a caption, one edit box and two buttons, and runs it through
 * Pokaz, which keeps the window on the stack for a single question.
 */
#include "exchange/print/TFmKLVLuznyTekst.h"

#include "exchange/print/detail/OknoDialoguWydruku_p.h"
#include "platform/windows/StdEdits.h"

TFmKLVLuznyTekst::TFmKLVLuznyTekst(TComponent* AOwner) : TForm(AOwner) {
    oknawydruku::WygladDialogu(this, AnsiString(), 420, 104);
    LblPodpis = new TLabel(this);
    LblPodpis->SetParent(this);
    LblPodpis->SetBounds(8, 8, 404, 17);
    EdTekst = new TEdit(this);
    EdTekst->SetParent(this);
    EdTekst->SetBounds(8, 30, 404, 23);
    EdTekst->SetTabStop(true);
    LblPodpis->SetFocusControl(EdTekst);
    BtnOK = oknawydruku::Przycisk(this, "OK", 242, 68, mrOk);
    BtnAnuluj = oknawydruku::Przycisk(this, "Anuluj", 331, 68, mrCancel);
    SetActiveControl(EdTekst);
}

bool TFmKLVLuznyTekst::Pokaz(AnsiString& ATekst, const AnsiString& APodpis, const AnsiString& ATytul) {
    TFmKLVLuznyTekst okno(nullptr);
    okno.SetCaption(ATytul);
    okno.LblPodpis->SetCaption(APodpis);
    okno.EdTekst->SetText(ATekst);
    if (okno.ShowModal() != mrOk) return false;
    // The caller's text changes on OK alone; any other way of closing has returned above.
    ATekst = okno.EdTekst->Text();
    return true;
}
