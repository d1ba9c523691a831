#pragma once
// The platform's month calendar, painted by the layer itself: a title with
// the month and year between two month buttons, a row of day names, six
// weeks of days (the neighbouring months' days greyed), optional week
// numbers and a today line. It answers what a point hits (a day, a greyed
// day, the title, a button, the today line) and asks, for each shown
// month, which days to draw bold (GetDayStates). The date keeps within
// the earliest and latest dates that are set (0: none).

#include <cstdint>

#include "platform/SysUtils.h"
#include "platform/windows/Controls.h"

enum TMonthCalHitKind {
    mchNowhere,
    mchTitle,
    mchTitleButtonPrev,
    mchTitleButtonNext,
    mchDayOfWeek,
    mchWeekNumber,
    mchDate,
    mchPrevMonthDate,
    mchNextMonthDate,
    mchToday,
    mchBackground,
};

struct TMonthCalHit {
    TMonthCalHitKind Kind = mchNowhere;
    TDateTime Date = 0;  // the day under the point (also for greyed days)
};

class TCommonCalendar : public TCustomControl {
    BRL_CLASS(TCommonCalendar, TCustomControl)
    explicit TCommonCalendar(TComponent* owner);

    TDateTime Date() const { return FDate; }
    // Clamped to the limits; the shown month follows.
    void SetDate(TDateTime date);
    TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(TDateTime date);
    TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime date);
    // 0 Monday … 6 Sunday; 7 the locale's (Monday).
    int FirstDayOfWeek() const { return FFirstDayOfWeek; }
    void SetFirstDayOfWeek(int day);
    bool ShowToday() const { return FShowToday; }
    void SetShowToday(bool value);
    bool ShowTodayCircle() const { return FShowTodayCircle; }
    void SetShowTodayCircle(bool value);
    bool WeekNumbers() const { return FWeekNumbers; }
    void SetWeekNumbers(bool value);
    // The month on show.
    int ShownYear() const { return FShownYear; }
    int ShownMonth() const { return FShownMonth; }
    void ShowMonth(int year, int month);

    TMonthCalHit HitTest(int x, int y);
    // The smallest client size that shows everything in the current font.
    TRect MinReqRect();
    // The date clamped to the limits that are set.
    TDateTime Clamped(TDateTime date) const;
    // The client rectangle of a shown day's cell (one of the 42).
    TRect DayRect(TDateTime day);

protected:
    void Paint() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // Day-state masks (bit d-1 for day d drawn bold) of `count` months
    // from startYear/startMonth; the base marks nothing.
    virtual void GetDayStates(int startYear, int startMonth, int count, uint32_t* states);
    // Every change of the selected date passes here.
    virtual void DateChanged() {}

private:
    struct TLayout {
        int CellWidth, CellHeight, Margin, TitleHeight, WeekColumn, GridTop, TodayTop, Width, Height;
    };
    TLayout Layout();
    int FirstColumnDay() const;  // 1 Sunday … 7 Saturday, as DayOfWeek
    TDateTime FirstShownDay() const;

    TDateTime FDate;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    int FFirstDayOfWeek = 7;
    bool FShowToday = true;
    bool FShowTodayCircle = true;
    bool FWeekNumbers = false;
    int FShownYear = 2000;
    int FShownMonth = 1;
};
