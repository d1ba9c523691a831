// The layer's message box: a form like any other, so tests drive it with
// keys and clicks. The buttons and the default one come from the flags;
// Esc answers Cancel, or OK in a box with OK alone.
#include <algorithm>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"

namespace {

struct TBoxButton {
    int Id;
    const char* Caption;
};

std::vector<TBoxButton> ButtonsOf(int flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
        default: return {{IDOK, "OK"}};
    }
}

constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int Gap = 8;

}  // namespace

int TApplication::MessageBox(const UnicodeString& text, const UnicodeString& caption, int flags) {
    Initialize();
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    form.SetCaption(UnicodeToAnsi(caption));
    const std::vector<TBoxButton> buttons = ButtonsOf(flags);
    const int width = std::max(300, static_cast<int>(buttons.size()) * (ButtonWidth + Gap) + Gap);
    auto* label = new TLabel(&form);
    label->SetWordWrap(true);
    label->SetCaption(UnicodeToAnsi(text));
    label->SetBounds(12, 12, width - 24, 60);
    label->SetParent(&form);
    form.SetClientWidth(width);
    form.SetClientHeight(72 + ButtonHeight + 2 * Gap);
    const size_t defaultIndex = std::min<size_t>(static_cast<size_t>((flags >> 8) & 0x3), buttons.size() - 1);
    const bool okAlone = buttons.size() == 1;
    int left = width - static_cast<int>(buttons.size()) * (ButtonWidth + Gap);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* b = new TButton(&form);
        b->SetCaption(buttons[i].Caption);
        b->SetModalResult(buttons[i].Id);
        b->SetBounds(left, 72 + Gap, ButtonWidth, ButtonHeight);
        b->SetParent(&form);
        b->SetCancel(buttons[i].Id == IDCANCEL || okAlone);
        if (i == defaultIndex) {
            b->SetDefault(true);
            form.SetActiveControl(b);
        }
        left += ButtonWidth + Gap;
    }
    const int result = form.ShowModal();
    return result == mrNone ? IDCANCEL : result;
}
