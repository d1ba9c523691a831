#pragma once
// The print engine's error: band items, print documents and pages, band
// project files and the printer's output routes raise it. The code is
// "PRN/" and the number (901 … 982 in use); the message is the same for
// every number ("Błąd generatora wydruku"); the description is the
// catalogue's text of the number with the info text (a name, an index or a
// path) put in.

#include "library/foundation/EMCatalogueError.h"

class EMPrintError : public EMCatalogueErrorOf<EMPrintError> {
    BRL_CLASS(EMPrintError, EMException)
    // The numbers raised by name.
    static constexpr int BandImageNotOnPage = 933;
    static constexpr int BandImageIndexOutOfBounds = 934;
    static constexpr int SubpageNotOnPage = 935;
    static constexpr int SubpageIndexOutOfBounds = 936;
    static constexpr int PageNotInDocument = 937;
    static constexpr int PageIndexOutOfBounds = 938;
    static constexpr int SubpageOfSubpage = 939;
    static constexpr int HeaderTooHigh = 941;
    static constexpr int FooterTooHigh = 942;
    static constexpr int RecordTooHigh = 943;
    static constexpr int TextPortOpen = 951;
    static constexpr int NoDefaultPrinter = 952;
    static constexpr int TextPortWrite = 953;
    static constexpr int TextPortWriteIncomplete = 954;
    static constexpr int ProjectHeaderInvalid = 961;
    static constexpr int ProjectBandNotFound = 962;
    static constexpr int ProjectBandUnnamed = 963;
    static constexpr int ProjectBandNameUsed = 964;
    static constexpr int ProjectBandMissing = 965;
    static constexpr int TextModeUnavailable = 971;
    static constexpr int FileCreation = 981;
    static constexpr int PortCopy = 982;

    EMPrintError(int number, const AnsiString& info, const Exception* cause = nullptr);

    std::unique_ptr<EMException> Clone() const override;

    const AnsiString& GetInfo() const { return GetDetail(); }
};
