#pragma once
// The band components of one document printout: 50 bands, graphic ones
// named "G" plus a base name and text ones "T" plus the same base name, in
// the order the printout declares them. They start empty; band loading
// reads the chosen template's bands into them.
#include <memory>
#include <vector>

#include "platform/Text.h"

class TMPrintBand;

class TKLVPasmaWydruku {
public:
    TKLVPasmaWydruku();
    ~TKLVPasmaWydruku();
    TKLVPasmaWydruku(const TKLVPasmaWydruku&) = delete;
    TKLVPasmaWydruku& operator=(const TKLVPasmaWydruku&) = delete;

    // The component of that name (case ignored); null for another name.
    TMPrintBand* Pasmo(const AnsiString& ANazwa) const;
    // The component of that name; an unknown name is a slip of the caller
    // and raises Exception.
    TMPrintBand& operator[](const AnsiString& ANazwa) const;
    int Ilosc() const { return static_cast<int>(FPasma.size()); }
    TMPrintBand* PasmoNr(int AIndeks) const { return FPasma.at(static_cast<size_t>(AIndeks)).get(); }

private:
    std::vector<std::unique_ptr<TMPrintBand>> FPasma;
};
