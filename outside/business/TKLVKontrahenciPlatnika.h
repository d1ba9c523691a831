#pragma once
// The payers of customers: a customer's payer is column PlatnikId of its row.
class TDmKLVWDWykazy;

class TKLVKontrahenciPlatnika {
public:
    // The customer's payer; -1 when it has none. The context is accepted
    // for the callers' sake.
    static int OdczytajPlatnikaDlaKontrahenta(TDmKLVWDWykazy* AWykazy, int AKontrId, int AKontekst);
};
