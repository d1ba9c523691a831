#pragma once
// A form's captions measured in the fonts this machine has: every text a
// control cannot hold, every control its parent cuts (a form that scrolls
// cuts only what lies past its scrolled area), and every pair of siblings
// that cover each other, each named by its caption.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Graphics.h"
#include "platform/TCanvas.h"
#include "platform/windows/Buttons.h"
#include "platform/windows/CheckBoxes.h"
#include "platform/windows/ComboBox.h"
#include "platform/windows/ListView.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/SystemMetrics.h"

namespace windows_test {

struct TCaptionFaults {
    std::vector<std::string> Cut;
    std::vector<std::string> Overlapping;
};

inline std::string ControlTitle(TControl* c) {
    if (!c->Caption().empty()) return AnsiToUtf8(c->Caption());
    if (!c->Name().empty()) return std::string(c->Name());
    auto* list = dynamic_cast<TCustomComboBox*>(c);
    if (list && list->Items()->Count() > 0) return AnsiToUtf8(list->Items()->Strings(0)) + "…";
    return c->ClassName();
}

// The width a single line of `text` takes in `font`.
inline int LineWidth(TCanvas& measure, TFont* font, const AnsiString& text, unsigned flags = 0) {
    measure.Font()->Assign(font);
    TRect line{0, 0, 0, 0};
    measure.DrawText(text, line, DT_SINGLELINE | DT_CALCRECT | flags);
    return line.Width();
}

// The column texts of a report list that their columns cut: the header's
// captions and every row's cells, each with the indent before its text.
inline void FindCutColumns(TListView* list, TCanvas& measure, TCaptionFaults& faults) {
    for (int c = 0; c < list->ColumnCount(); ++c) {
        const int room = list->Column(c).Width - 3;
        auto check = [&](const AnsiString& text) {
            const int needed = LineWidth(measure, list->Font(), text, DT_NOPREFIX);
            if (needed > room)
                faults.Cut.push_back(AnsiToUtf8(text) + " (" + std::to_string(needed) + " > " + std::to_string(room) +
                                     ")");
        };
        check(list->Column(c).Caption);
        for (int i = 0; i < list->Items()->Count(); ++i) {
            TListItem* item = list->Items()->Item(i);
            if (c == 0) check(item->Caption());
            else if (c - 1 < item->SubItems()->Count()) check(item->SubItems()->Strings(c - 1));
        }
    }
}

inline void FindCaptionFaults(TWinControl* parent, TCanvas& measure, TCaptionFaults& faults) {
    // A form that scrolls holds its children in the whole scrolled area.
    const TRect area = parent->LayoutArea();
    std::vector<TControl*> shown;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        // A page not chosen is hidden, but the operator can choose it.
        if (!c->Visible() && !dynamic_cast<TTabSheet*>(c)) continue;
        if (auto* holder = dynamic_cast<TWinControl*>(c)) FindCaptionFaults(holder, measure, faults);
        if (auto* report = dynamic_cast<TListView*>(c)) FindCutColumns(report, measure, faults);
        if (!dynamic_cast<TTabSheet*>(c)) shown.push_back(c);
        const std::string title = ControlTitle(c);
        // The text the control itself must hold, with its mark, frame or button.
        int needed = 0;
        if (auto* label = dynamic_cast<TLabel*>(c); label && !label->WordWrap())
            needed = LineWidth(measure, label->Font(), c->Caption());
        else if (auto* button = dynamic_cast<TButton*>(c))
            needed = LineWidth(measure, button->Font(), c->Caption()) + 8;
        else if (auto* speed = dynamic_cast<TSpeedButton*>(c))
            needed = LineWidth(measure, speed->Font(), c->Caption()) + 8;
        else if (auto* box = dynamic_cast<TButtonControl*>(c); box && !box->WordWrap())
            needed = LineWidth(measure, box->Font(), c->Caption()) + 20;
        else if (auto* list = dynamic_cast<TCustomComboBox*>(c))
            for (int n = 0; n < list->Items()->Count(); ++n)
                needed = std::max(needed, LineWidth(measure, list->Font(), list->Items()->Strings(n), DT_NOPREFIX) + 8 +
                                              GetSystemMetrics(SM_CXVSCROLL));
        if (needed > c->Width())
            faults.Cut.push_back(title + " (" + std::to_string(needed) + " > " + std::to_string(c->Width()) + ")");
        // A box whose caption wraps must be tall enough for its lines.
        if (auto* box = dynamic_cast<TButtonControl*>(c); box && box->WordWrap()) {
            measure.Font()->Assign(box->Font());
            TRect wrapped{0, 0, c->Width() - 20, 0};
            measure.DrawText(c->Caption(), wrapped, DT_WORDBREAK | DT_CALCRECT);
            if (wrapped.Height() > c->Height())
                faults.Cut.push_back(title + " (" + std::to_string(wrapped.Height()) + " high > " +
                                     std::to_string(c->Height()) + ")");
        }
        if (c->Left() < area.Left || c->Top() < area.Top || c->Left() + c->Width() > area.Right ||
            c->Top() + c->Height() > area.Bottom)
            faults.Cut.push_back(title + " past its parent's edge");
    }
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b) {
            TRect common;
            if (IntersectRect(common, shown[a]->BoundsRect(), shown[b]->BoundsRect()))
                faults.Overlapping.push_back(ControlTitle(shown[a]) + " / " + ControlTitle(shown[b]));
        }
}

inline TCaptionFaults CaptionFaultsOf(TWinControl* form) {
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas measure(screen.get());
    TCaptionFaults faults;
    FindCaptionFaults(form, measure, faults);
    return faults;
}

}  // namespace windows_test
