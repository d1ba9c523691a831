#pragma once
// Fills the benchmarks' databases quickly: many rows per insert statement,
// as the demo generator does it. The rows still waiting are sent by Wyslij
// or when the object goes.
#include <string>

#include "library/data/TMCustomDBLink.h"

namespace eksportbench {

class TWstawianie {
public:
    TWstawianie(TMCustomDBLink* ALink, const std::string& APoczatek) : FLink(ALink), FPoczatek(APoczatek) {}
    ~TWstawianie() { Wyslij(); }
    void Wiersz(const std::string& AWartosci) {
        FTekst += (FWiersze ? ", (" : "(") + AWartosci + ")";
        if (++FWiersze == 500) Wyslij();
    }
    void Wyslij() {
        if (!FWiersze) return;
        FLink->ExecSQL(FPoczatek + FTekst, nullptr);
        FTekst.clear();
        FWiersze = 0;
    }

private:
    TMCustomDBLink* FLink;
    std::string FPoczatek, FTekst;
    int FWiersze = 0;
};

}  // namespace eksportbench
