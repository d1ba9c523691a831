#pragma once
// A field text on its way through the text resolver: the bytes, and for
// each byte whether it is template text or part of a value a resolver
// inserted. The scan looks for keywords in template text only, so a value
// (a goods name holding "%PozLP", a customer name holding "%NrDok") prints
// as stored however often the text is expanded again: in a block, in a
// copy block restored per copy, in a record field expanded per line.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Text.h"

struct TKLVTekstPola {
    AnsiString Tekst;
    // One per byte of Tekst, 1 for a value's byte: a byte rather than a bit
    // each, so that a run of marks is copied as a run.
    std::vector<char> Wartosc;
    // Set on an output whose marks nobody reads (a field given back as its
    // bytes alone): it keeps none, and reads as template text throughout.
    bool BezZnakow = false;

    static TKLVTekstPola Szablon(const AnsiString& ATekst) {
        TKLVTekstPola t;
        t.DopiszSzablon(ATekst);
        return t;
    }
    void DopiszSzablon(const AnsiString& ATekst) { Dopisz(ATekst, false); }
    void DopiszWartosc(const AnsiString& ATekst) { Dopisz(ATekst, true); }
    void DopiszZnak(char AZnak, bool AWartosc) {
        Tekst += AZnak;
        if (!BezZnakow) Wartosc.push_back(AWartosc ? 1 : 0);
    }
    void Dopisz(const TKLVTekstPola& AInny) {
        Tekst += AInny.Tekst;
        if (BezZnakow) return;
        // The other text's bytes beyond its marks are template text.
        Wartosc.resize(Tekst.size() - AInny.Tekst.size(), char{0});
        Wartosc.insert(Wartosc.end(), AInny.Wartosc.begin(), AInny.Wartosc.end());
        Wartosc.resize(Tekst.size(), char{0});
    }
    // AIle bytes of another text from AOd, each as template text or value
    // as it was there.
    void DopiszZakres(const TKLVTekstPola& AInny, size_t AOd, size_t AIle) {
        Tekst.append(AInny.Tekst, AOd, AIle);
        if (BezZnakow) return;
        // A byte beyond the other text's marks counts as template text, as
        // CzyWartosc has it.
        const size_t oznaczone = AOd < AInny.Wartosc.size() ? std::min(AIle, AInny.Wartosc.size() - AOd) : 0;
        if (oznaczone > 0) {
            const auto od = AInny.Wartosc.begin() + static_cast<std::ptrdiff_t>(AOd);
            Wartosc.insert(Wartosc.end(), od, od + static_cast<std::ptrdiff_t>(oznaczone));
        }
        Wartosc.insert(Wartosc.end(), AIle - oznaczone, char{0});
    }
    // The first percent sign of template text from AOd on, or the text's
    // length: the bytes before it start no keyword and may go over as a run.
    int ProcentSzablonuOd(int AOd) const {
        size_t procent = static_cast<size_t>(std::max(AOd, 0));
        while ((procent = Tekst.find('%', procent)) != AnsiString::npos && CzyWartosc(static_cast<int>(procent)))
            ++procent;
        return procent == AnsiString::npos ? static_cast<int>(Tekst.size()) : static_cast<int>(procent);
    }
    bool CzyWartosc(int APozycja) const {
        return APozycja >= 0 && APozycja < static_cast<int>(Wartosc.size()) &&
               Wartosc[static_cast<size_t>(APozycja)] != 0;
    }
    // Whether any byte from AOd to ADo (both included) is a value.
    bool MaWartoscWZakresie(int AOd, int ADo) const {
        for (int i = AOd; i <= ADo; ++i)
            if (CzyWartosc(i)) return true;
        return false;
    }
    void Wyczysc() {
        Tekst.clear();
        Wartosc.clear();
    }

private:
    void Dopisz(const AnsiString& ATekst, bool AWartosc) {
        Tekst += ATekst;
        if (!BezZnakow) Wartosc.insert(Wartosc.end(), ATekst.size(), AWartosc ? char{1} : char{0});
    }
};
