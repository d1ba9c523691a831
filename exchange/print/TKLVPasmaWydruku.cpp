#include "exchange/print/TKLVPasmaWydruku.h"

#include "library/print/TMPrintBand.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {
// In the order of the printout's declaration.
const char* const NazwyPasm[] = {
    "GNaglowek",        "GOpis1",           "GOpis2",         "GLinie",         "GPodsumowanie",    "GStopka",
    "GPodpisy",         "GRozbicie",        "TNaglowek",      "TOpis1",         "TOpis2",           "TLinie",
    "TPodsumowanie",    "TStopka",          "TPodpisy",       "TRozbicie",      "GRozliczenie",     "TRozliczenie",
    "GFormularz",       "TFormularz",       "GZaliczki",      "TZaliczki",      "GLinie2",          "TLinie2",
    "GRozliczenie2",    "TRozliczenie2",    "GAkcyza",        "TAkcyza",        "GKorKontrahent",   "TKorKontrahent",
    "GFaktury",         "TFaktury",         "GOpis3",         "TOpis3",         "GTekstyDodatkowe", "TTekstyDodatkowe",
    "GRozlOpak",        "TRozlOpak",        "GPlatNaDzien",   "TPlatNaDzien",   "GGTUTypDokV7",     "TGTUTypDokV7",
    "GRozliczenieSejf", "TRozliczenieSejf", "GUPOzKSeFLinie", "TUPOzKSeFLinie", "GUPOzKSeFOpis",    "TUPOzKSeFOpis",
    "GOdsetki",         "TOdsetki",
};
static_assert(sizeof NazwyPasm / sizeof NazwyPasm[0] == 50);
}  // namespace

TKLVPasmaWydruku::TKLVPasmaWydruku() {
    for (const char* nazwa : NazwyPasm) {
        auto pasmo = std::make_unique<TMPrintBand>(nullptr);
        pasmo->SetName(nazwa);
        FPasma.push_back(std::move(pasmo));
    }
}

TKLVPasmaWydruku::~TKLVPasmaWydruku() = default;

TMPrintBand* TKLVPasmaWydruku::Pasmo(const AnsiString& ANazwa) const {
    for (const auto& p : FPasma)
        if (AnsiCompareText(p->Name(), ANazwa) == 0) return p.get();
    return nullptr;
}

TMPrintBand& TKLVPasmaWydruku::operator[](const AnsiString& ANazwa) const {
    TMPrintBand* p = Pasmo(ANazwa);
    if (p == nullptr) throw Exception("Nieznane pasmo wydruku: " + ANazwa);
    return *p;
}
