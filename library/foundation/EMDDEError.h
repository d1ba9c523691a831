#pragma once
// Failures of the DDE client and server. The code tells which side failed
// and names the DDE library's error, and the item concerned when there is one.

#include "library/foundation/EMException.h"

class EMDDEError : public EMException {
    BRL_CLASS(EMDDEError, EMException)
    // server: true for the server, false for the client; ddeError: the DDE
    // library's error value, 0 when there is none.
    EMDDEError(bool server, int number, unsigned ddeError = 0, const Exception* cause = nullptr,
               const AnsiString& itemName = AnsiString());

    int BrlIcon() const override;
    // "DDE/S/" or "DDE/C/", the number, "/" and the DDE error's name (or
    // "?"), then "/" and the item name when there is one.
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    // The item name travels through Clone.
    void Assign(const EMException& source) override;

    bool GetServer() const { return FServer; }
    int GetNumber() const { return FNumber; }
    unsigned GetDdeError() const { return FDdeError; }
    const AnsiString& GetItemName() const { return FItemName; }

private:
    bool FServer;
    int FNumber;
    unsigned FDdeError;
    AnsiString FItemName;
};
