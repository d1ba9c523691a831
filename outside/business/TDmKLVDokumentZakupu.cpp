// What a purchase printout reads of a document beyond its record: the
// flat-rate farmer's flag and the document a replica stands for.
#include "outside/business/TDmKLVDokument.h"

namespace {
constexpr int TypRepliki = 65;
}

bool TDmKLVDokument::CzyFakturaVatRR(bool ABiezacyWzor) const {
    const int wzor = Int("FakturaVatRR", 0);
    return ABiezacyWzor ? wzor == 1 : wzor == 1 || wzor == 2;
}

TDmKLVDokument* TDmKLVDokument::GetReplikaWskazywana() {
    if (GetTypDok() != TypRepliki || GetPoprzedniDokId() < 1) return nullptr;
    if (!FReplika || FReplika->GetId() != GetPoprzedniDokId()) {
        auto replika = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
        replika->Odczytaj(GetPoprzedniDokId());
        FReplika = std::move(replika);
    }
    return FReplika.get();
}
