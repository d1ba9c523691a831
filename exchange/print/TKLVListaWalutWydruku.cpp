#include "exchange/print/TKLVListaWalutWydruku.h"

#include <functional>

#include "library/foundation/TdtTools.h"
#include "outside/business/TKLVTekstyKwot.h"

namespace {

AnsiString Kolumna(const TKLVListaWalut* ALista, const AnsiString& ASeparator,
                   const std::function<AnsiString(const TKLVDrukWalRec&)>& ATekst) {
    AnsiString wynik;
    if (ALista == nullptr) return wynik;
    for (int i = 0; const TKLVDrukWalRec* w = ElementListyWalut(*ALista, i); ++i) {
        if (i > 0) wynik += ASeparator;
        wynik += ATekst(*w);
    }
    return wynik;
}

bool Domowa(const TKLVDrukWalRec& AW) { return AW.WalId == -1; }

}  // namespace

void DodajWaluteDoListy(TKLVListaWalut& ALista, int AWalId, const AnsiString& ANazwa, const AnsiString& AKod,
                        long double AKwotaWal, long double AKurs, long double AKwotaPLN, TDateTime ADataKursu,
                        const AnsiString& ANrTabeli, int AIndeks) {
    auto* w = new TKLVDrukWalRec{AWalId, ANazwa, AKod, AKwotaWal, AKurs, AKwotaPLN, ADataKursu, ANrTabeli};
    if (AIndeks < 0 || AIndeks >= static_cast<int>(ALista.size())) ALista.push_back(w);
    else ALista.insert(ALista.begin() + AIndeks, w);
}

TKLVDrukWalRec* ElementListyWalut(const TKLVListaWalut& ALista, int AIndeks) {
    if (AIndeks < 0 || AIndeks >= static_cast<int>(ALista.size())) return nullptr;
    return ALista[static_cast<size_t>(AIndeks)];
}

void WyczyscListeWalut(TKLVListaWalut* ALista) {
    if (ALista == nullptr) return;
    while (!ALista->empty()) {
        delete ALista->back();
        ALista->pop_back();
    }
}

AnsiString TekstKodowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator, [](const TKLVDrukWalRec& w) { return w.Kod; });
}

AnsiString TekstKursowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator,
                   [](const TKLVDrukWalRec& w) { return Domowa(w) ? AnsiString("-") : TekstKursu(w.Kurs, true); });
}

AnsiString TekstDatKursowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator, [](const TKLVDrukWalRec& w) {
        if (Domowa(w) || w.DataKursu < 0.1) return AnsiString("-");
        return TdtTools(w.DataKursu).ToString(TdtTools::fmt4YDate);
    });
}

AnsiString TekstKwotWalutowych(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator,
                   [](const TKLVDrukWalRec& w) { return Domowa(w) ? AnsiString("-") : TekstKwoty(w.KwotaWal, true); });
}

AnsiString TekstKwotPLN(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator, [](const TKLVDrukWalRec& w) { return TekstKwoty(w.KwotaPLN, true); });
}

AnsiString TekstTabelKursow(const TKLVListaWalut* ALista, const AnsiString& ASeparator, bool ABezPowtorzen) {
    AnsiString wynik;
    if (ALista == nullptr) return wynik;
    std::vector<AnsiString> uzyte;
    for (int i = 0; const TKLVDrukWalRec* w = ElementListyWalut(*ALista, i); ++i) {
        const AnsiString t = Trim(w->NrTabeli);
        if (ABezPowtorzen) {
            if (t.empty()) continue;
            bool powtorzona = false;
            for (const AnsiString& u : uzyte) powtorzona = powtorzona || AnsiCompareText(u, t) == 0;
            if (powtorzona) continue;
            uzyte.push_back(t);
        }
        if (!Trim(wynik).empty()) wynik += ASeparator;
        wynik += t.empty() ? AnsiString("-") : t;
    }
    return wynik;
}
