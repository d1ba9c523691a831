#pragma once
// What the FTP module needs of its progress form "Transmisja FTP": a queue
// of progress messages, a final text and the finished and error flags, all
// set through Komunikat. The window program shows the queue; this part works
// without a window, so a program or a test can read the queue directly.
#include "library/foundation/TMQueue.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

// One progress message; the queue's reader owns and deletes it.
struct TKLVMssgRec {
    int Kod = -1;
    AnsiString Tekst;
    AnsiString Status;
};

class TFmKLVFTPProgress : public TComponent {
    BRL_CLASS(TFmKLVFTPProgress, TComponent)
    explicit TFmKLVFTPProgress(TComponent* AOwner);

    // 1 an error (final text, finished with an error, and queued); 2 success
    // at the end (final text, finished; nothing queued); 101 a new operation
    // line; 102 the status of the line posted last.
    void Komunikat(const AnsiString& Tekst, const AnsiString& Status, int Kod);
    // The oldest queued message, owned by the caller; null when none.
    TKLVMssgRec* Nastepny();

    AnsiString TekstKoncowy;
    bool Zakonczono = false;
    bool Blad = false;

private:
    TMQueue* MssgQueue;
};
