/*
 * Shows a modal question through the installed presenter or, when none is installed, prints it to
 * standard error and answers at once with the default button.
 */
#include "platform/Dialogs.h"

#include <cstdio>
#include <string>

TMessageBoxPresenter MessageBoxPresenter;

// The low four bits pick the row and bits 8 to 11 the column: flags 0x104 give row 4, column 1, so
// IDNO.
int DefaultMessageBoxResult(int flags) {
    static const int buttons[][3] = {
        {IDOK, 0, 0},                        // MB_OK
        {IDOK, IDCANCEL, 0},                 // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},        // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},             // MB_YESNOCANCEL
        {IDYES, IDNO, 0},                    // MB_YESNO
        {IDRETRY, IDCANCEL, 0},              // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
    };
    const int set = flags & 0xF;
    // Sets 7 to 15 have no row; this check keeps the lookups below inside the table.
    if (set >= static_cast<int>(sizeof(buttons) / sizeof(buttons[0]))) return IDOK;
    const int index = (flags >> 8) & 0xF;
    // A default past the last button falls back to the first, as a box does.
    if (index > 2 || buttons[set][index] == 0) return buttons[set][0];
    return buttons[set][index];
}

int ShowMessageBox(const UnicodeString& text, const UnicodeString& caption, int flags) {
    if (MessageBoxPresenter) return MessageBoxPresenter(text, caption, flags);
    const std::string line = caption.empty() ? Utf16ToUtf8(text) : Utf16ToUtf8(caption) + ": " + Utf16ToUtf8(text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    return DefaultMessageBoxResult(flags);
}
