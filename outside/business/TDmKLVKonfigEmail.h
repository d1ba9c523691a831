#pragma once
// A user's e-mail configuration of one kind (table KonfigEmail): which
// signature its mails carry.

#include "outside/business/TDmKLVElement.h"

// The kind of an e-mail configuration.
using TKLVEmailTypKonfiguracji = int;

class TDmKLVKonfigEmail : public TDmKLVElement {
    BRL_CLASS(TDmKLVKonfigEmail, TDmKLVElement)
    // AId is accepted for the callers' sake; Odczytaj reads the record.
    TDmKLVKonfigEmail(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, int AId);

    // The id of the configuration of kind ARodzaj of user AUzId in AKonfId,
    // -1 when the user has none; true when found.
    static bool OdczytajKonfiguracjeEmail(TDmKLVWDWykazy* AWykazy, int& AKonfId, int AUzId,
                                          TKLVEmailTypKonfiguracji ARodzaj);
    // The signature of the configuration's mails; 0 or less for none.
    int GetTEZIId() const { return GetInt("TEZIId", -1); }

protected:
    AnsiString Tabela() const override { return "KonfigEmail"; }
    AnsiString PoleId() const override { return "KonfId"; }
};
