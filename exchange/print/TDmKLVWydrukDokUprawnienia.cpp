// Whether the user may see the printed document's amounts (which right
// applies depends on the document's type and on whether it is a shop's
// copy), and the date parts of the date fields.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// The price level that reveals purchase prices on a price list.
constexpr int PoziomCenyZakupu = 5;
// Price levels 5 and 6 are purchase prices on a document.
bool CzyPoziomZakupu(int APoziom) { return APoziom == 5 || APoziom == 6; }

// How a row of the rights table decides, given the right it names.
enum class TRegula {
    Zawsze,                  // the right
    LagodnieBezScis,         // the right, or true when not strict
    LagodnieBezScisIZakupu,  // ... and the document's price level no purchase level
    Cennik14,
    PoziomCennika,  // the right, or true when the price level is not 5
    RozliczaZakup,  // the right, or true when no purchase is settled
    RodzajMW,       // the right, or true when not strict and the kind is not 1
    Opakowania1,
    Zakupy2,
};

struct TWierszPraw {
    std::initializer_list<int> Typy;
    int PrawoKopii;  // of a shop's copy
    int Prawo;       // of a central document
    TRegula Regula;
};

const TWierszPraw TabelaPraw[] = {
    {{1}, 0, 0, TRegula::Opakowania1},
    {{2, 3, 4, 26, 27, 30, 81, 82, 85, 87, 116, 127}, 330, 233, TRegula::Zakupy2},
    {{5, 8, 24, 33, 34, 36, 37, 40, 44}, 332, 234, TRegula::LagodnieBezScis},
    {{6, 7, 80, 117}, 332, 234, TRegula::LagodnieBezScisIZakupu},
    {{9, 10, 11, 100}, 334, 235, TRegula::Zawsze},
    {{14}, 334, 235, TRegula::Cennik14},
    {{16, 18, 23, 25, 78, 88}, 334, 235, TRegula::LagodnieBezScisIZakupu},
    {{20}, 356, 355, TRegula::Zawsze},
    {{43}, 338, 236, TRegula::Zawsze},
    {{47}, 326, 231, TRegula::PoziomCennika},
    {{49}, 328, 232, TRegula::LagodnieBezScis},
    {{50, 138}, 326, 231, TRegula::Zawsze},
    {{51, 121}, 338, 236, TRegula::RozliczaZakup},
    {{55}, 354, 353, TRegula::Zawsze},
    {{61}, 360, 360, TRegula::Zawsze},
    {{63}, 365, 365, TRegula::RodzajMW},
    {{86, 128}, 376, 376, TRegula::Zawsze},
};

// The row of a document type, found by the type's place in a list made
// once (the types are small numbers); the last row that names a type is the
// one that counts.
const TWierszPraw* WierszTypu(int ATyp) {
    static const std::vector<const TWierszPraw*> wiersze = [] {
        std::vector<const TWierszPraw*> w;
        for (const TWierszPraw& wiersz : TabelaPraw)
            for (int typ : wiersz.Typy) {
                if (static_cast<size_t>(typ) >= w.size()) w.resize(static_cast<size_t>(typ) + 1);
                w[static_cast<size_t>(typ)] = &wiersz;
            }
        return w;
    }();
    return ATyp >= 0 && static_cast<size_t>(ATyp) < wiersze.size() ? wiersze[static_cast<size_t>(ATyp)] : nullptr;
}

// The session mode at which purchases of a central document use the
// rights of the purchase module.
constexpr int TrybModuluZakupow = 5;

}  // namespace

bool TDmKLVWydrukDok::CzyMaUprawnienie(bool AScisle) const {
    if (FDokument == nullptr) return true;
    return CzyMaUprawnienie(AScisle, FDokument->GetTypDok());
}

bool TDmKLVWydrukDok::CzyMaUprawnienie(bool AScisle, int ATypDok) const {
    if (FDokument == nullptr) return true;
    const int typ = ATypDok;
    const TWierszPraw* wiersz = WierszTypu(typ);
    if (wiersz == nullptr) return true;

    const bool kopia = FDokument->GetKopiaZeSklepu();
    TKLVBazaDanych* baza = GetWykazy() != nullptr ? GetWykazy()->BazaDanych : nullptr;
    // The session's own set, read in place: the guard runs for every
    // amount a printout reads.
    auto ma = [&](int AKopii, int ACentralne) {
        if (baza == nullptr) return false;
        return baza->Uprawnienia.Contains(kopia ? AKopii : ACentralne);
    };
    const bool prawo = ma(wiersz->PrawoKopii, wiersz->Prawo);
    switch (wiersz->Regula) {
        case TRegula::Zawsze: return prawo;
        case TRegula::LagodnieBezScis: return prawo || !AScisle;
        case TRegula::LagodnieBezScisIZakupu: return prawo || (!AScisle && !CzyPoziomZakupu(FDokument->GetPoziomCen()));
        case TRegula::Cennik14:
            if (FCennik) return !(!prawo && FPoziomCennika == PoziomCenyZakupu);
            return prawo;
        case TRegula::PoziomCennika: return prawo || FPoziomCennika != PoziomCenyZakupu;
        case TRegula::RozliczaZakup: return prawo || !FFakturaZakupowa;
        case TRegula::RodzajMW: return prawo || (!AScisle && FDokument->GetRodzajMW() != 1);
        case TRegula::Opakowania1: {
            const int rodzaj = FDokument->GetRodzajObrotuOpakowaniami();
            if (rodzaj == 1) return ma(332, 234);
            if (rodzaj == 0) return ma(330, 233);
            return true;
        }
        case TRegula::Zakupy2:
            if (!kopia && baza != nullptr && baza->TrybPracy == TrybModuluZakupow) {
                if (typ == 85 || typ == 116) return ma(382, 382);
                if (typ == 2) return ma(370, 370);
            }
            return prawo;
    }
    return true;
}

AnsiString TekstCzesciDaty(int ACzesc, TDateTime AData) {
    int rok = 0, miesiac = 0, dzien = 0;
    DecodeDate(AData, rok, miesiac, dzien);
    auto zZerami = [](int AWartosc, int ACyfry) { return TxTools(IntToStr(AWartosc)).PadLeft('0', ACyfry, ACyfry); };
    if (ACzesc == 0) return zZerami(std::clamp(dzien, 1, 31), 2);
    if (ACzesc == 1) return zZerami(std::clamp(miesiac, 1, 12), 2);
    rok = std::clamp(rok, 0, 9999);
    if (ACzesc == 2) return zZerami(rok % 100, 2);
    return zZerami(rok, 4);
}
