/*
 * Sorts progress reports by code: an ending is kept as flags and final text, while errors and
 * running messages become heap records that a reader takes from the queue through Nastepny.
 */
#include "exchange/net/TFmKLVFTPProgress.h"

namespace {
constexpr int OdbiorcaPostepu = 0;
}

TFmKLVFTPProgress::TFmKLVFTPProgress(TComponent* AOwner) : TComponent(AOwner), MssgQueue(new TMQueue(this)) {
    // The queue holds untyped pointers, so the cast back is needed for the record's strings to be
    // destroyed with it.
    MssgQueue->OnDeleteData = [](TMQueue*, void* Dane, int) { delete static_cast<TKLVMssgRec*>(Dane); };
}

void TFmKLVFTPProgress::Komunikat(const AnsiString& Tekst, const AnsiString& Status, int Kod) {
    if (Kod == 2) {
        TekstKoncowy = Tekst;
        Zakonczono = true;
        Blad = false;
        return;
    }
    if (Kod == 1) {
        TekstKoncowy = Tekst;
        Zakonczono = true;
        Blad = true;
    } else if (Kod != 101 && Kod != 102) {
        return;
    }
    auto* rekord = new TKLVMssgRec;
    rekord->Kod = Kod;
    rekord->Tekst = Tekst;
    rekord->Status = Status;
    MssgQueue->Put(rekord, OdbiorcaPostepu);
}

TKLVMssgRec* TFmKLVFTPProgress::Nastepny() { return static_cast<TKLVMssgRec*>(MssgQueue->Get(OdbiorcaPostepu)); }
