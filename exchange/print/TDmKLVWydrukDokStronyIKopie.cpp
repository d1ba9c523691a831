// The page and copy fields, expanded when the whole document is built
// (pages) and each time a band image is painted (copies).
#include <vector>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVTekstPola.h"

namespace {
constexpr int NajwyzszaKopia = 10;

// Runs APrzepisz over ATekst as literal template text and writes the
// result back, also when it raises.
template <typename F>
void NaTekscie(AnsiString& ATekst, F APrzepisz) {
    TKLVTekstPola tekst = TKLVTekstPola::Szablon(ATekst);
    APrzepisz(tekst);
    ATekst = tekst.Tekst;
}
}  // namespace

void TDmKLVWydrukDok::PoleStrony(TKLVTekstPola& ATekst, const AnsiString& AStrona, const AnsiString& AIleStron) {
    const TKLVTekstPola zrodlo = ATekst;
    ATekst.Wyczysc();
    const AnsiString& tekst = zrodlo.Tekst;
    for (int i = 0; i < static_cast<int>(tekst.size()); ++i) {
        // The bytes up to the next percent sign of template text go over in
        // one piece, each marked as it was.
        const int procent = zrodlo.ProcentSzablonuOd(i);
        if (procent > i) {
            ATekst.DopiszZakres(zrodlo, static_cast<size_t>(i), static_cast<size_t>(procent - i));
            i = procent - 1;
            continue;
        }
        int koniec = i;
        const bool strona = CzyNazwaPola(tekst, koniec, "Strona", false, nullptr);
        if ((strona || CzyNazwaPola(tekst, koniec, "IleStron", false, nullptr)) &&
            !zrodlo.MaWartoscWZakresie(i + 1, koniec)) {
            ATekst.DopiszWartosc(strona ? AStrona : AIleStron);
            i = koniec;
            continue;
        }
        ATekst.DopiszZnak('%', false);
    }
}

void TDmKLVWydrukDok::PoleStrony(AnsiString& ATekst, const AnsiString& AStrona, const AnsiString& AIleStron) {
    NaTekscie(ATekst, [&](TKLVTekstPola& t) { PoleStrony(t, AStrona, AIleStron); });
}

void TDmKLVWydrukDok::PoleKopii(TKLVTekstPola& ATekst, int ANrKopii) {
    const TKLVTekstPola zrodlo = ATekst;
    ATekst.Wyczysc();
    const AnsiString& tekst = zrodlo.Tekst;
    static const std::vector<AnsiString> bloki = [] {
        std::vector<AnsiString> nazwy;
        for (int k = 0; k <= NajwyzszaKopia; ++k) nazwy.push_back("Kopia" + IntToStr(k) + "{");
        return nazwy;
    }();
    for (int i = 0; i < static_cast<int>(tekst.size()); ++i) {
        // The bytes up to the next percent sign of template text go over in
        // one piece, each marked as it was.
        const int procent = zrodlo.ProcentSzablonuOd(i);
        if (procent > i) {
            ATekst.DopiszZakres(zrodlo, static_cast<size_t>(i), static_cast<size_t>(procent - i));
            i = procent - 1;
            continue;
        }
        bool blok = false;
        // "Kopia1{" and "Kopia10{" differ by their brace.
        for (int k = 0; k <= NajwyzszaKopia && !blok; ++k) {
            int koniec = i;
            if (!CzyNazwaPola(tekst, koniec, bloki[static_cast<size_t>(k)], false, nullptr) ||
                zrodlo.MaWartoscWZakresie(i + 1, koniec))
                continue;
            bool maPolaPozycji = false;
            const TKLVTekstPola tresc = RozwinBlokTekstu(zrodlo, koniec, maPolaPozycji);
            if (k == ANrKopii) ATekst.Dopisz(tresc);
            i = koniec;
            blok = true;
        }
        if (!blok) ATekst.DopiszZnak('%', false);
    }
}

void TDmKLVWydrukDok::PoleKopii(AnsiString& ATekst, int ANrKopii) {
    NaTekscie(ATekst, [&](TKLVTekstPola& t) { PoleKopii(t, ANrKopii); });
}
