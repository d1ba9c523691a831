#pragma once
// The drop-down calendar of a grid cell: a floating month calendar that
// never takes the focus. The selection follows the mouse within the date
// limits; releasing the left button on a day within them takes it, a
// release outside the calendar or of the right button closes it without a
// value, and clicks on the title, the month buttons, the today line or a
// neighbouring month's greyed day leave it open. The days to draw bold
// come from the editor's grid.

#include "library/foundation/TBrlList.h"
#include "platform/windows/MonthCalendar.h"

class TMInplaceEdit;

class TMPopupCalendar : public TCommonCalendar {
    BRL_CLASS(TMPopupCalendar, TCommonCalendar)
    explicit TMPopupCalendar(TComponent* owner);

    // The last day under the mouse lay within the limits.
    bool InRange() const { return FInRange; }
    TDateTime HoveredDate() const { return FHoveredDate; }
    // Raises EMCtrlsError 502 past the latest date, 501 before the earliest.
    void CheckValidDate(TDateTime date);
    void DoGetBoldDays(int year, int month, TBrlSetOfIntegers* days);
    // The day states of `count` months from startYear/startMonth (a month
    // past 12 goes on into the next year): bit d-1 for each bold day d of
    // 1 to 31 the editor's grid names.
    void GetDayStates(int startYear, int startMonth, int count, uint32_t* states) override;
    void ShowPopupAt(int screenLeft, int screenTop);
    void HidePopup();
    bool PopupShown() const;
    // Takes its natural size.
    void AdjustSize();

protected:
    void CreateParams(TCreateParams& params) override;
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TMInplaceEdit* Editor() const;

    TDateTime FHoveredDate;
    bool FInRange = false;
};
