#pragma once
// The window of the FTP module's progress form "Transmisja FTP": the
// module fills the form's queue (TFmKLVFTPProgress) from whatever thread
// runs the transfer, and this window's timer takes the messages out in the
// window's thread and shows them on a progress list, one row per
// operation with its status: "OK", an error mark, a percentage or a count.

#include "platform/windows/Forms.h"

class TFmKLVFTPProgress;
class TLProgressView;
class TTimer;

class TFrmPostepFTP : public TForm {
    BRL_CLASS(TFrmPostepFTP, TForm)
    TFrmPostepFTP(TComponent* AOwner, TFmKLVFTPProgress* APostep);

    // Shows every message queued so far; the timer calls it every 250 ms.
    void Odbierz();

    TLProgressView* Lista = nullptr;
    TTimer* Timer = nullptr;

private:
    void Status(const AnsiString& Tekst);
    TFmKLVFTPProgress* FPostep;
};
