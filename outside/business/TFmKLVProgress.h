#pragma once
// The business package's progress window: two lines of text and a stop
// button, while a handler that the window's timer calls does the work a
// step at a time, until the handler says it is done.
//
// The window itself belongs to the window module, which installs it
// (UstawOkno). Without it (the service) the handler is called with no
// window, one step after another, until it is done.
#include <functional>

#include "platform/Text.h"

class TDmKLVWDWykazy;

class TFmKLVProgress {
public:
    // One step of the work; sets AKoniec once it has done the last step.
    // AOkno is the window shown, or null without one.
    using TObsluga = std::function<void(TFmKLVProgress* AOkno, bool& AKoniec)>;
    using TOkno = std::function<void(TDmKLVWDWykazy* AWykazy, bool APrzerywalne, int AInterwal,
                                     const AnsiString& ATytul, const TObsluga& AObsluga)>;

    virtual ~TFmKLVProgress() = default;
    virtual void SetTekst1(const AnsiString& ATekst) = 0;
    virtual void SetTekst2(const AnsiString& ATekst) = 0;
    // Whether the operator asked to stop.
    virtual bool CzyPrzerwac() = 0;

    // Shows the window titled ATytul (with a stop button when
    // APrzerywalne) and calls AObsluga every AInterwal milliseconds until
    // it sets its flag; returns then. An exception of the handler closes
    // the window and passes on.
    static void PokazZObslugaWTimerze(TDmKLVWDWykazy* AWykazy, bool APrzerywalne, int AInterwal,
                                      const AnsiString& ATytul, const TObsluga& AObsluga);
    // Installs the window; answers the one it replaces.
    static TOkno UstawOkno(TOkno AOkno);
};
