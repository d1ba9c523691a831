/*
 * Turns queued transfer messages into rows of a progress list. A timer drains the queue, and each
 * message either opens a row or changes the current one. The status text is then parsed to pick
 * the row's mark, percentage or count.
 */
#include "exchange/app/window/TFrmPostepFTP.h"

#include <memory>

#include "exchange/net/TFmKLVFTPProgress.h"
#include "library/controls/TLProgressView.h"
#include "platform/SysUtils.h"
#include "platform/windows/ExtCtrls.h"

namespace {
constexpr int KodBledu = 1;
constexpr int KodLinii = 101;
constexpr int KodStatusu = 102;
constexpr unsigned OdstepOdbioru = 250;
}  // namespace

TFrmPostepFTP::TFrmPostepFTP(TComponent* AOwner, TFmKLVFTPProgress* APostep) : TForm(AOwner), FPostep(APostep) {
    SetCaption("Transmisja FTP");
    SetBorderStyle(bsSingle);
    SetClientWidth(470);
    SetClientHeight(300);
    Lista = new TLProgressView(this);
    Lista->SetParent(this);
    Lista->SetAlign(alClient);
    // The operation's text takes the row, its status the narrow column
    // beside it; the view's own columns would cut both.
    Lista->Column(0) = TListColumn{"Operacja", 400};
    Lista->Column(1) = TListColumn{"Status", 50};
    Timer = new TTimer(this);
    Timer->SetInterval(OdstepOdbioru);
    Timer->OnTimer = [this](TObject*) { Odbierz(); };
}

// The module's statuses: "OK", "Błąd!!!", "…" while a step runs, "NN %"
// during a transfer, a number of files found.
void TFrmPostepFTP::Status(const AnsiString& Tekst) {
    const AnsiString t = Trim(Tekst);
    if (t == "OK") {
        Lista->SetState(LPV_Ok);
        return;
    }
    if (t.rfind(Ansi("Błąd"), 0) == 0) {
        Lista->SetState(LPV_Error);
        return;
    }
    // The longer-than-two test keeps a bare " %" out; "45 %" loses its last two characters and
    // gives 45.
    if (t.size() > 2 && t.substr(t.size() - 2) == " %") {
        Lista->SetMaxValue(100);
        Lista->SetState(LPV_Percent);
        Lista->SetProgress(StrToIntDef(t.substr(0, t.size() - 2), 0));
        return;
    }
    // The fallback of -1 marks text that is no number, such as "…", which ends with no mark.
    const int liczba = StrToIntDef(t, -1);
    if (liczba >= 0) {
        Lista->SetState(LPV_Value);
        Lista->SetProgress(liczba);
        return;
    }
    Lista->SetState(LPV_None);
}

void TFrmPostepFTP::Odbierz() {
    // The window owns each message it takes and frees it after use; a null ends the loop.
    while (std::unique_ptr<TKLVMssgRec> m{FPostep->Nastepny()}) {
        // A status arriving before any row exists falls through and opens one.
        if (m->Kod == KodStatusu && Lista->CurrentItem()) {
            Status(m->Status);
            continue;
        }
        if (m->Kod == KodLinii || m->Kod == KodBledu || !Lista->CurrentItem()) {
            Lista->Add(m->Tekst, LPV_None, 0);
            Status(m->Kod == KodBledu && m->Status.empty() ? Ansi("Błąd") : m->Status);
        }
    }
}
