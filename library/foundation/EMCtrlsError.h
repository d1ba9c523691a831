#pragma once
// Errors of the components with named, indexed items (sections, configuration parameters, buttons, tool icons, pictures) and of the calendar's date limits. The detail names the item.

#include "library/foundation/EMException.h"

class EMCtrlsError : public EMException {
    BRL_CLASS(EMCtrlsError, EMException)
    EMCtrlsError(int number, const AnsiString& detail, const Exception* cause = nullptr);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    int GetNumber() const { return FNumber; }
    const AnsiString& GetDetail() const { return FDetail; }

private:
    int FNumber;
    AnsiString FDetail;
};
