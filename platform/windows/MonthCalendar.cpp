/*
 * Shows one month as a grid of 42 days, tells what lies under a point and moves the selected day
 * by keyboard. Paint, DayRect and HitTest take their measures from Layout and their first cell
 * from FirstShownDay, so what is drawn and what is hit agree. After construction FDate changes
 * through SetDate alone, which clamps the day, brings its month on show and then calls
 * DateChanged. The shown month is separate state, so ShowMonth can leave the selected day out of
 * view.
 */
#include "platform/windows/MonthCalendar.h"

#include <algorithm>
#include <cmath>

#include "platform/DeviceContext.h"

namespace {

// The fraction of a date is its time of day; without it, 45000.25 and 45000.75 compare as the same
// day.
TDateTime DayOf(TDateTime value) { return std::floor(value); }

// ISO week number of a day.
int WeekNumber(TDateTime day) {
    const int monday0 = (DayOfWeek(day) + 5) % 7;  // 0 Monday … 6 Sunday
    // The week's Thursday decides which year the week belongs to. Friday 1 January 2021 has
    // monday0 4, so its Thursday is 31 December 2020, 365 days after that year began, and 365 / 7
    // + 1 gives week 53.
    const TDateTime thursday = day - monday0 + 3;
    int year, month, dd;
    DecodeDate(thursday, year, month, dd);
    return static_cast<int>((thursday - EncodeDate(year, 1, 1)) / 7) + 1;
}

}  // namespace

TCommonCalendar::TCommonCalendar(TComponent* owner) : TCustomControl(owner), FDate(::Date()) {
    SetColor(clWindow);
    int day;
    DecodeDate(FDate, FShownYear, FShownMonth, day);
    SetTabStop(true);
}

// A limit of 0 counts as unset. The upper limit is applied last, so it wins if the two cross. The
// result is a whole day, which lets Paint compare days with FDate directly.
TDateTime TCommonCalendar::Clamped(TDateTime date) const {
    date = DayOf(date);
    if (FMinDate != 0 && date < DayOf(FMinDate)) date = DayOf(FMinDate);
    if (FMaxDate != 0 && date > DayOf(FMaxDate)) date = DayOf(FMaxDate);
    return date;
}

void TCommonCalendar::SetDate(TDateTime date) {
    const TDateTime clamped = Clamped(date);
    int year, month, day;
    DecodeDate(clamped, year, month, day);
    // Compared before FDate is overwritten. DateChanged runs last, when date and shown month are
    // both in place, and not at all if clamping leads back to the day already selected.
    const bool changed = clamped != FDate;
    FDate = clamped;
    ShowMonth(year, month);
    Invalidate();
    if (changed) DateChanged();
}

void TCommonCalendar::SetMinDate(TDateTime date) {
    FMinDate = date == 0 ? 0 : DayOf(date);
    Invalidate();
}

void TCommonCalendar::SetMaxDate(TDateTime date) {
    FMaxDate = date == 0 ? 0 : DayOf(date);
    Invalidate();
}

void TCommonCalendar::SetFirstDayOfWeek(int day) {
    FFirstDayOfWeek = std::clamp(day, 0, 7);
    Invalidate();
}

void TCommonCalendar::SetShowToday(bool value) {
    FShowToday = value;
    Invalidate();
}

void TCommonCalendar::SetShowTodayCircle(bool value) {
    FShowTodayCircle = value;
    Invalidate();
}

void TCommonCalendar::SetWeekNumbers(bool value) {
    FWeekNumbers = value;
    Invalidate();
}

// Months outside 1 to 12 carry into the year, so callers can just add or subtract: month 0 of 2024
// becomes December 2023. The selected date stays and DateChanged isn't called.
void TCommonCalendar::ShowMonth(int year, int month) {
    while (month < 1) --year, month += 12;
    while (month > 12) ++year, month -= 12;
    if (year == FShownYear && month == FShownMonth) return;
    FShownYear = year;
    FShownMonth = month;
    Invalidate();
}

int TCommonCalendar::FirstColumnDay() const {
    // 0 Monday … 6 Sunday (7, the locale's: Monday) as DayOfWeek's 1 Sunday … 7 Saturday.
    const int first = FFirstDayOfWeek == 7 ? 0 : FFirstDayOfWeek;
    return (first + 1) % 7 + 1;
}

TDateTime TCommonCalendar::FirstShownDay() const {
    const TDateTime first = EncodeDate(FShownYear, FShownMonth, 1);
    // The added 7 keeps the difference from going negative. June 2024 starts on a Saturday (7);
    // with Monday (2) in the first column back is 5 and the grid starts on 27 May. At most 7 days
    // come before the month, so 42 cells hold even 31 days.
    const int back = (DayOfWeek(first) - FirstColumnDay() + 7) % 7;
    // A month that starts in the first column shows a week of the one before.
    return first - (back == 0 ? 7 : back);
}

// Measures on a one-pixel image of its own, so the font Paint has set on Canvas() isn't disturbed.
// Each call measures afresh, so a new font or option takes effect without a cache to clear.
TCommonCalendar::TLayout TCommonCalendar::Layout() {
    auto context = TDeviceContext::CreateImage(1, 1);
    TCanvas measure(context.get());
    measure.Font()->Assign(Font());
    // The title and marked days are drawn bold, so the cells are sized for that style.
    measure.Font()->SetStyle(TFontStyles{fsBold});
    const int textHeight = measure.TextHeight("Wg");
    TLayout l{};
    l.CellWidth = std::max(measure.TextWidth("00"), measure.TextWidth("Wed")) + 8;
    l.CellHeight = textHeight + 4;
    l.Margin = 4;
    l.TitleHeight = l.CellHeight + 6;
    l.WeekColumn = FWeekNumbers ? l.CellWidth : 0;
    // With a text height of 13 a cell is 17 high and the title 23, which puts GridTop at 46,
    // TodayTop at 150 and Height at 171, or 154 without the today line.
    l.GridTop = l.Margin + l.TitleHeight + l.CellHeight + 2;
    l.TodayTop = l.GridTop + 6 * l.CellHeight + 2;
    l.Width = 2 * l.Margin + l.WeekColumn + 7 * l.CellWidth;
    l.Height = l.TodayTop + (FShowToday ? l.CellHeight : 0) + l.Margin;
    return l;
}

TRect TCommonCalendar::MinReqRect() {
    const TLayout l = Layout();
    return TRect{0, 0, l.Width, l.Height};
}

TRect TCommonCalendar::DayRect(TDateTime day) {
    const TLayout l = Layout();
    // Cells count row by row from 0 to 41: index 9 is the third column of the second row. A day
    // off the grid gets an empty rectangle.
    const int index = static_cast<int>(DayOf(day) - FirstShownDay());
    if (index < 0 || index >= 42) return TRect{0, 0, 0, 0};
    const int left = l.Margin + l.WeekColumn + (index % 7) * l.CellWidth;
    const int top = l.GridTop + (index / 7) * l.CellHeight;
    return TRect{left, top, left + l.CellWidth, top + l.CellHeight};
}

TMonthCalHit TCommonCalendar::HitTest(int x, int y) {
    const TLayout l = Layout();
    TMonthCalHit hit;
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return hit;
    hit.Kind = mchBackground;
    const int titleTop = l.Margin, titleBottom = l.Margin + l.TitleHeight;
    if (y >= titleTop && y < titleBottom && x >= l.Margin && x < l.Width - l.Margin) {
        if (x < l.Margin + l.TitleHeight) hit.Kind = mchTitleButtonPrev;
        else if (x >= l.Width - l.Margin - l.TitleHeight) hit.Kind = mchTitleButtonNext;
        else hit.Kind = mchTitle;
        return hit;
    }
    const int gridLeft = l.Margin + l.WeekColumn, gridRight = gridLeft + 7 * l.CellWidth;
    if (y >= titleBottom && y < l.GridTop && x >= gridLeft && x < gridRight) {
        hit.Kind = mchDayOfWeek;
        return hit;
    }
    if (y >= l.GridTop && y < l.GridTop + 6 * l.CellHeight) {
        const int row = (y - l.GridTop) / l.CellHeight;
        // Without week numbers gridLeft equals the margin, so this test can't succeed.
        if (x >= l.Margin && x < gridLeft) {
            hit.Kind = mchWeekNumber;
            hit.Date = FirstShownDay() + row * 7;
            return hit;
        }
        if (x >= gridLeft && x < gridRight) {
            hit.Date = FirstShownDay() + row * 7 + (x - gridLeft) / l.CellWidth;
            int year, month, day;
            DecodeDate(hit.Date, year, month, day);
            // Counting in months keeps the order across a new year: December 2023 is 24288,
            // January 2024 is 24289.
            const int shown = FShownYear * 12 + FShownMonth, at = year * 12 + month;
            hit.Kind = at < shown ? mchPrevMonthDate : at > shown ? mchNextMonthDate : mchDate;
        }
        return hit;
    }
    if (FShowToday && y >= l.TodayTop && y < l.TodayTop + l.CellHeight && x >= l.Margin && x < l.Width - l.Margin) {
        hit.Kind = mchToday;
        hit.Date = ::Date();
    }
    return hit;
}

void TCommonCalendar::GetDayStates(int, int, int count, uint32_t* states) { std::fill(states, states + count, 0u); }

void TCommonCalendar::Paint() {
    TCanvas* canvas = Canvas();
    const TLayout l = Layout();
    const TRect client = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    canvas->Font()->Assign(Font());

    // Title: the month and year between the two buttons.
    const TRect title{l.Margin, l.Margin, l.Width - l.Margin, l.Margin + l.TitleHeight};
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(title);
    TRect prev{title.Left, title.Top, title.Left + l.TitleHeight, title.Bottom};
    TRect next{title.Right - l.TitleHeight, title.Top, title.Right, title.Bottom};
    canvas->DrawFrameControl(prev, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_FLAT);
    canvas->DrawFrameControl(next, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_FLAT);
    canvas->Font()->SetStyle(TFontStyles{fsBold});
    canvas->Brush()->SetStyle(bsClear);
    const AnsiString caption = FormatSettings.LongMonthNames[FShownMonth - 1] + " " + IntToStr(FShownYear);
    canvas->TextOut(title.Left + (title.Width() - canvas->TextWidth(caption)) / 2,
                    title.Top + (title.Height() - canvas->TextHeight(caption)) / 2, caption);

    // Day names, from the first column's day.
    const int gridLeft = l.Margin + l.WeekColumn;
    const int namesTop = l.Margin + l.TitleHeight;
    canvas->Font()->SetStyle(TFontStyles{});
    for (int column = 0; column < 7; ++column) {
        const AnsiString name = FormatSettings.ShortDayNames[(FirstColumnDay() - 1 + column) % 7];
        const int left = gridLeft + column * l.CellWidth;
        canvas->TextOut(left + (l.CellWidth - canvas->TextWidth(name)) / 2, namesTop + 2, name);
    }
    canvas->Pen()->SetColor(clGrayText);
    canvas->MoveTo(gridLeft, l.GridTop - 1);
    canvas->LineTo(gridLeft + 7 * l.CellWidth, l.GridTop - 1);

    // The days, bold where the shown month's states say so.
    uint32_t states[3] = {0, 0, 0};
    GetDayStates(FShownMonth == 1 ? FShownYear - 1 : FShownYear, FShownMonth == 1 ? 12 : FShownMonth - 1, 3, states);
    const TDateTime first = FirstShownDay(), today = ::Date();
    for (int index = 0; index < 42; ++index) {
        const TDateTime day = first + index;
        int year, month, dd;
        DecodeDate(day, year, month, dd);
        // Picks the day's mask from the three months fetched above, which begin with the one
        // before the shown month. With January 2024 on show, 31 December 2023 has offset 0 and
        // tests bit 30.
        const int offset = (year * 12 + month) - (FShownYear * 12 + FShownMonth) + 1;  // 0, 1, 2
        const bool inMonth = offset == 1;
        const bool bold = offset >= 0 && offset <= 2 && (states[offset] >> (dd - 1) & 1u);
        const TRect cell = DayRect(day);
        const bool selected = DayOf(day) == FDate;
        const bool outside = Clamped(day) != DayOf(day);
        if (selected) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clHighlight);
            canvas->FillRect(cell);
        }
        canvas->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
        canvas->Font()->SetColor(selected ? clHighlightText : !inMonth || outside ? clGrayText : Font()->Color());
        canvas->Brush()->SetStyle(bsClear);
        const AnsiString text = IntToStr(dd);
        canvas->TextOut(cell.Right - 4 - canvas->TextWidth(text), cell.Top + 2, text);
        if (FShowTodayCircle && DayOf(day) == DayOf(today)) {
            canvas->Pen()->SetColor(clRed);
            // The brush must be clear here, or the rectangle would paint over the number just
            // drawn.
            canvas->Brush()->SetStyle(bsClear);
            canvas->Rectangle(cell);
        }
    }
    // The last cell may have left the font grey, highlighted or bold, which must not carry over to
    // the week numbers.
    canvas->Font()->SetColor(Font()->Color());
    canvas->Font()->SetStyle(TFontStyles{});
    if (FWeekNumbers) {
        for (int row = 0; row < 6; ++row) {
            const AnsiString text = IntToStr(WeekNumber(first + row * 7));
            canvas->TextOut(l.Margin + 2, l.GridTop + row * l.CellHeight + 2, text);
        }
    }
    if (FShowToday) {
        canvas->Font()->SetStyle(TFontStyles{fsBold});
        canvas->TextOut(l.Margin + 4, l.TodayTop + 2, FormatDateTime("yyyy-mm-dd", today));
    }
}

void TCommonCalendar::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    int year, month, day;
    DecodeDate(FDate, year, month, day);
    auto moveMonths = [&](int months) {
        int y = year, m = month + months;
        while (m < 1) --y, m += 12;
        while (m > 12) ++y, m -= 12;
        // The day is cut to the length of the target month: 31 March 2024 less one month gives 29
        // February. The old day isn't remembered, so the next step forward gives 29 March.
        SetDate(EncodeDate(y, m, std::min(day, DaysInMonth(y, m))));
    };
    switch (key) {
        case VK_LEFT: SetDate(FDate - 1); break;
        case VK_RIGHT: SetDate(FDate + 1); break;
        case VK_UP: SetDate(FDate - 7); break;
        case VK_DOWN: SetDate(FDate + 7); break;
        case VK_PRIOR: moveMonths(-1); break;
        case VK_NEXT: moveMonths(1); break;
        default: return;
    }
    // Zero marks the key as used; keys not handled here have already returned.
    key = 0;
}

void TCommonCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const TMonthCalHit hit = HitTest(x, y);
    switch (hit.Kind) {
        // The buttons only turn the pages: FDate keeps its day, and DateChanged isn't called.
        case mchTitleButtonPrev: ShowMonth(FShownYear, FShownMonth - 1); break;
        case mchTitleButtonNext: ShowMonth(FShownYear, FShownMonth + 1); break;
        default: break;
    }
}
