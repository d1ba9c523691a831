#pragma once
// A field text on its way through the text resolver: the bytes, and for
// each byte whether it is template text or part of a value a resolver
// inserted. The scan looks for keywords in template text only, so a value
// (a goods name holding "%PozLP", a customer name holding "%NrDok") prints
// as stored however often the text is expanded again: in a block, in a
// copy block restored per copy, in a record field expanded per line.
#include <vector>

#include "platform/Text.h"

struct TKLVTekstPola {
    AnsiString Tekst;
    std::vector<bool> Wartosc;  // one per byte of Tekst

    static TKLVTekstPola Szablon(const AnsiString& ATekst) {
        TKLVTekstPola t;
        t.DopiszSzablon(ATekst);
        return t;
    }
    void DopiszSzablon(const AnsiString& ATekst) { Dopisz(ATekst, false); }
    void DopiszWartosc(const AnsiString& ATekst) { Dopisz(ATekst, true); }
    void DopiszZnak(char AZnak, bool AWartosc) {
        Tekst += AZnak;
        Wartosc.push_back(AWartosc);
    }
    void Dopisz(const TKLVTekstPola& AInny) {
        Tekst += AInny.Tekst;
        Wartosc.insert(Wartosc.end(), AInny.Wartosc.begin(), AInny.Wartosc.end());
    }
    bool CzyWartosc(int APozycja) const {
        return APozycja >= 0 && APozycja < static_cast<int>(Wartosc.size()) && Wartosc[static_cast<size_t>(APozycja)];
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
        Wartosc.insert(Wartosc.end(), ATekst.size(), AWartosc);
    }
};
