#pragma once
// Modal message boxes. The window layer installs a presenter that shows a real
// box; until then, and in programs without windows, the box is written to the
// standard error stream and answered with its default button.

#include <functional>

#include "platform/Text.h"

// Buttons (the low four bits of the flags).
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_CANCELTRYCONTINUE = 0x6;
// Symbols.
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
// Default button (first when absent).
constexpr int MB_DEFBUTTON1 = 0x000;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int MB_DEFBUTTON4 = 0x300;

// Answers: the button pressed.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// (text, caption, flags) → the button pressed.
using TMessageBoxPresenter = std::function<int(const UnicodeString& text, const UnicodeString& caption, int flags)>;

// The process-wide presenter; empty means the standard-error form. Set once at
// start-up by the window layer, read without a lock.
extern TMessageBoxPresenter MessageBoxPresenter;

// Shows the box through the presenter and returns its answer.
int ShowMessageBox(const UnicodeString& text, const UnicodeString& caption, int flags);

// The answer of the default button that `flags` select.
int DefaultMessageBoxResult(int flags);
