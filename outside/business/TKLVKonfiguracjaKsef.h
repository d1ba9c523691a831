#pragma once
// The installation's e-invoice settings: whether it sends its invoices to
// the tax office's e-invoice system. They are the configuration section
// "KSeF" of the retail database (table KonfigParametr); its parameter
// "ObslugaWlaczona" holds "1" when the handling is on.
class TDmKLVWDWykazy;

class TKLVKonfiguracjaKsef {
public:
    // False without a hub or an open connection, and when the section
    // does not switch the handling on.
    static bool CzyObslugaKSeFWlaczona(TDmKLVWDWykazy* AWykazy);
};
