#pragma once
// Cell and editor settings that parameters and fields store and hand to the
// controls. They live here, below the controls, because the data layer keeps
// them without knowing the controls.

enum TMEditStyle {
    mesStatic = 0,
    mesEdit = 1,
    mesButton = 2,
    mesUpDown = 3,
    mesDrop = 4,
    mesCalendar = 5,
    mesRightCheck = 6,  // check box
    mesLeftCheck = 7,   // check box
};

enum TMAlignment {
    maLeftTop = 0,
    maRightBottom = 1,
    maCenter = 2,
};

// The calendar editor's settings. Whoever prepares a calendar fills it; the
// library below the controls only passes it on by reference.
struct TMCalendarData {
    // 0 Monday … 6 Sunday; 7 the locale's choice.
    unsigned char FirstDayOfWeek = 7;
    // The date shown and selected when the calendar opens.
    double Date = 0;
    double MinDate = 0;
    double MaxDate = 0;
    bool ShowWeekNumbers = false;
    bool ShowToday = true;
    bool ShowTodayCircle = true;
};
