#pragma once
// The window's icon in the notification area, on the toolkit's tray icon.
// The desktop's tray host calls back through the toolkit; the icon turns
// each call into the window's own callback message (TrayWiadomosc, with
// TrayIdentyfikator in WParam and the mouse event in LParam), posted to the
// window, so the window handles its tray in its message dispatch like any
// other message and a test can drive it by sending that message.
//
// Without a tray host (the offscreen platform, a desktop without one) every
// call answers false, and the window tries again at the next chance.

#include <memory>

#include "platform/Text.h"
#include "platform/windows/Messages.h"

class QSystemTrayIcon;

inline constexpr UINT TrayWiadomosc = 32868;  // 0x8064
inline constexpr WPARAM TrayIdentyfikator = 1006;
// The mouse events the callback names.
inline constexpr LPARAM TrayLewyPuszczony = 0x202;
inline constexpr LPARAM TrayPrawyPuszczony = 0x205;
// The longest tip the tray takes, in characters.
inline constexpr size_t TrayDlugoscPodpowiedzi = 127;

enum class TOperacjaTrayIkony { Dodaj = 0, Zmien = 1, Usun = 2 };

// The tip of the window of a database: cut to what the tray takes.
AnsiString PodpowiedzTray(const AnsiString& NazwaPolacznia);

class TIkonaTray {
public:
    // Okno: the window the callback message goes to.
    explicit TIkonaTray(HWND Okno);
    ~TIkonaTray();
    // Whether the call succeeded: adding needs a tray host; a change or a
    // removal needs the icon to be there.
    bool Wykonaj(TOperacjaTrayIkony Operacja, const AnsiString& Podpowiedz);
    bool Obecna() const;
    // The tip shown now.
    AnsiString Podpowiedz() const;
    // Where the tray host shows the icon, in screen pixels; all 0 while it
    // shows none (a pointer clicking there reaches the icon).
    struct TObszar {
        int X = 0, Y = 0, Szerokosc = 0, Wysokosc = 0;
    };
    TObszar Obszar() const;

private:
    HWND FOkno;
    std::unique_ptr<QSystemTrayIcon> FIkona;
};
