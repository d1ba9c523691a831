// The layer's message box: a form like any other, so tests drive it with
// keys and clicks. The buttons and the default one come from the flags;
// Esc answers Cancel, or OK in a box with OK alone. The box is as wide as
// its text needs, wrapped at a width the screen allows, and as tall as the
// wrapped text; a text taller than the screen is cut at its foot.
#include <algorithm>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"

namespace {

TMessageBoxLook Look;

struct TBoxButton {
    int Id;
    const char* Polish;  // UTF-8
};

std::vector<TBoxButton> ButtonsOf(int flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Anuluj"}};
        case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Przerwij"}, {IDRETRY, "P&onów"}, {IDIGNORE, "&Ignoruj"}};
        case MB_YESNOCANCEL: return {{IDYES, "&Tak"}, {IDNO, "&Nie"}, {IDCANCEL, "Anuluj"}};
        case MB_YESNO: return {{IDYES, "&Tak"}, {IDNO, "&Nie"}};
        case MB_RETRYCANCEL: return {{IDRETRY, "P&onów"}, {IDCANCEL, "Anuluj"}};
        case MB_CANCELTRYCONTINUE:
            return {{IDCANCEL, "Anuluj"}, {IDTRYAGAIN, "&Spróbuj ponownie"}, {IDCONTINUE, "&Kontynuuj"}};
        default: return {{IDOK, "OK"}};
    }
}

AnsiString CaptionOf(const TBoxButton& button) {
    if (Look.ButtonCaption) {
        const AnsiString caption = Look.ButtonCaption(button.Id);
        if (!caption.empty()) return caption;
    }
    return Utf8ToAnsi(button.Polish);
}

// The message is shown as it stands: an "&" in it marks nothing.
AnsiString Literal(const AnsiString& text) {
    AnsiString out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

constexpr int MinButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int Gap = 8;
constexpr int Margin = 12;
constexpr int IconSize = 32;
// The text wraps at most at this share of the screen's width, as the
// platform's boxes do; the box keeps this much of the screen free around it.
constexpr int WrapShareOfScreen = 5;  // fifths: 3/5 of the width
constexpr int ScreenRoom = 40;

}  // namespace

void SetMessageBoxLook(TMessageBoxLook look) { Look = std::move(look); }

int TApplication::MessageBox(const UnicodeString& text, const UnicodeString& caption, int flags) {
    Initialize();
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    form.SetCaption(UnicodeToAnsi(caption));
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas measure(screen.get());
    measure.Font()->Assign(form.Font());

    const std::vector<TBoxButton> buttons = ButtonsOf(flags);
    std::vector<AnsiString> captions;
    int buttonWidth = MinButtonWidth;
    for (const TBoxButton& b : buttons) {
        captions.push_back(CaptionOf(b));
        TRect r{0, 0, 0, 0};
        measure.DrawText(captions.back(), r, DT_SINGLELINE | DT_CALCRECT);
        buttonWidth = std::max(buttonWidth, r.Width() + 2 * Margin);
    }
    const int buttonsWidth = static_cast<int>(buttons.size()) * (buttonWidth + Gap) - Gap;

    std::unique_ptr<TBitmap> icon = Look.Icon && (flags & 0xF0) ? Look.Icon(flags & 0xF0) : nullptr;
    const int textLeft = icon ? Margin + IconSize + Margin : Margin;
    const AnsiString message = Literal(UnicodeToAnsi(text));
    const int widest = std::max(buttonsWidth, Screen->Width() * 3 / WrapShareOfScreen - textLeft - Margin);
    TRect textRect{0, 0, widest, 0};
    measure.DrawText(message.empty() ? AnsiString(" ") : message, textRect, DT_WORDBREAK | DT_CALCRECT);
    const int textWidth = std::min(textRect.Width(), widest);
    const int tallest = std::max(ButtonHeight, Screen->Height() - 2 * ScreenRoom - ButtonHeight - 3 * Margin);
    const int textHeight = std::min(textRect.Height(), tallest);

    const int width = std::max(buttonsWidth + 2 * Margin, textLeft + textWidth + Margin);
    const int textTop = icon && textHeight < IconSize ? Margin + (IconSize - textHeight) / 2 : Margin;
    const int buttonsTop = std::max(textTop + textHeight, icon ? Margin + IconSize : 0) + Margin + Gap;
    form.SetClientWidth(width);
    form.SetClientHeight(buttonsTop + ButtonHeight + Margin);

    if (icon) {
        auto* image = new TImage(&form);
        image->SetBounds(Margin, Margin, IconSize, IconSize);
        image->Picture()->SetGraphic(icon.get());
        image->SetTransparent(true);
        image->SetParent(&form);
    }
    auto* label = new TLabel(&form);
    label->SetWordWrap(true);
    label->SetAutoSize(false);
    label->SetCaption(message);
    label->SetBounds(textLeft, textTop, textWidth, textHeight);
    label->SetParent(&form);

    const size_t defaultIndex = std::min<size_t>(static_cast<size_t>((flags >> 8) & 0x3), buttons.size() - 1);
    const bool okAlone = buttons.size() == 1;
    // The buttons stand in the middle, as the platform's do.
    int left = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* b = new TButton(&form);
        b->SetCaption(captions[i]);
        b->SetModalResult(buttons[i].Id);
        b->SetBounds(left, buttonsTop, buttonWidth, ButtonHeight);
        b->SetParent(&form);
        b->SetCancel(buttons[i].Id == IDCANCEL || okAlone);
        if (i == defaultIndex) {
            b->SetDefault(true);
            form.SetActiveControl(b);
        }
        left += buttonWidth + Gap;
    }
    const int result = form.ShowModal();
    return result == mrNone ? IDCANCEL : result;
}
