/*
 * Lets the mouse pick a day in a floating month calendar and reports the outcome to the
 * TMInplaceEdit that owns it. A move over a date stores the day held within the date limits and
 * whether it needed no correction; a left release relies on both before it accepts that day. Bold
 * days travel the other way, from the editor through DoGetBoldDays into the bit masks of
 * GetDayStates.
 */
#include "library/controls/TMPopupCalendar.h"

#include <cmath>

#include "library/controls/TMInplaceEdit.h"
#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/TdtTools.h"
#include "platform/windows/PopupWindow.h"

TMPopupCalendar::TMPopupCalendar(TComponent* owner) : TCommonCalendar(owner), FHoveredDate(::Date()) {
    SetTabStop(false);
    SetVisible(false);
    SetShowToday(false);
    SetShowTodayCircle(false);
    SetWeekNumbers(false);
    AdjustSize();
}

// Null when the owner is missing or of another class, so callers test the result.
TMInplaceEdit* TMPopupCalendar::Editor() const { return dynamic_cast<TMInplaceEdit*>(GetOwner()); }

void TMPopupCalendar::CreateParams(TCreateParams& params) {
    TCommonCalendar::CreateParams(params);
    params.Popup = true;
}

QWidget* TMPopupCalendar::CreateWidget(QWidget* parentWidget) {
    QWidget* widget = TCommonCalendar::CreateWidget(parentWidget);
    MakeFloatingPopup(widget);
    return widget;
}

void TMPopupCalendar::AdjustSize() {
    const TRect r = MinReqRect();
    SetBounds(Left(), Top(), r.Width(), r.Height());
}

void TMPopupCalendar::ShowPopupAt(int screenLeft, int screenTop) { ShowPopupWindow(this, screenLeft, screenTop); }

void TMPopupCalendar::HidePopup() { HidePopupWindow(this); }

bool TMPopupCalendar::PopupShown() const { return PopupWindowShown(this); }

void TMPopupCalendar::CheckValidDate(TDateTime date) {
    // A limit of 0 means none. Dropping the time of day lets 45000.75 pass a latest date of 45000.
    if (MaxDate() != 0 && std::floor(date) > MaxDate())
        throw EMCtrlsError(502, TdtTools(MaxDate()).ToString(TdtTools::fmt4YDate));
    if (MinDate() != 0 && std::floor(date) < MinDate())
        throw EMCtrlsError(501, TdtTools(MinDate()).ToString(TdtTools::fmt4YDate));
}

void TMPopupCalendar::DoGetBoldDays(int year, int month, TBrlSetOfIntegers* days) {
    if (TMInplaceEdit* editor = Editor()) editor->GetBoldDays(year, month, days);
}

void TMPopupCalendar::GetDayStates(int startYear, int startMonth, int count, uint32_t* states) {
    int year = startYear, month = startMonth;
    for (int i = 0; i < count; ++i) {
        // One step is enough because month grows by one a pass: from month 11 the passes are 11,
        // 12, then 13 turned into 1 of the next year.
        if (month > 12) {
            month -= 12;
            ++year;
        }
        states[i] = 0;
        TBrlSetOfIntegers days(32);
        DoGetBoldDays(year, month, &days);
        for (int k = 0; k < days.GetCount(); ++k) {
            const int day = days.GetValues(k);
            // Day 1 goes to bit 0 and day 31 to bit 30; the range test also keeps the shift count
            // valid.
            if (day >= 1 && day <= 31) states[i] |= 1u << (day - 1);
        }
        ++month;
    }
}

void TMPopupCalendar::MouseMove(TShiftState shift, int x, int y) {
    FInRange = false;
    TCommonCalendar::MouseMove(shift, x, y);
    const TMonthCalHit hit = HitTest(x, y);
    if (hit.Kind != mchDate) return;
    FHoveredDate = Clamped(hit.Date);
    // Equal only when clamping left the day as it was; MouseUp refuses the day otherwise.
    FInRange = FHoveredDate == std::floor(hit.Date);
    SetDate(FHoveredDate);
}

void TMPopupCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCommonCalendar::MouseUp(button, shift, x, y);
    const TMonthCalHit hit = HitTest(x, y);
    TMInplaceEdit* editor = Editor();
    if (hit.Kind == mchNowhere || button == mbRight) {
        if (editor) editor->CloseUp(false);
        return;
    }
    if (button != mbLeft || hit.Kind != mchDate || !FInRange) return;
    const TDateTime day = std::floor(hit.Date);
    const bool valid = (MinDate() == 0 || day >= MinDate()) && (MaxDate() == 0 || day <= MaxDate());
    if (!valid || day != FHoveredDate) return;
    // The date is in place before the editor hears of the acceptance.
    SetDate(day);
    if (editor) editor->CloseUp(true);
}
