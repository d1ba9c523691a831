// The scan that every record-field resolver shares, and the goods-field
// values that several of them print.
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/detail/TKLVPolaRekordu_p.h"
#include "library/data/TMField.h"
#include "library/print/TMPrintField.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBuforTowarow.h"

// Expands the percent keywords of a print field. RozwinRekord walks the template and passes each
// template percent sign to RozwinSlowo, which finds the keyword in a list and runs its handler on
// a TKLVKontekstRekordu holding the source text, reading position, output and record numbers.
// PoleRekordu starts a scan at depth 0; RozwinWPolu starts a nested one into the same output.
// Goods values come from whatever goods the buffer stands on, so the caller must position it
// first.
AnsiString TKLVKontekstRekordu::TekstPoz(int AZnaczenie) const { return Poz().GetTekstyPoz(AZnaczenie); }

TKLVBuforTowarow& TKLVKontekstRekordu::Bufor() const { return *Modul.GetWykazy()->GetBuforTowarow(); }

AnsiString TKLVKontekstRekordu::Towar(const char* APole) const { return Bufor().Pole(APole)->GetAsString(); }

bool TKLVKontekstRekordu::Wyrazenie(int AKontekst, long double& AWartosc) {
    return Modul.ObliczWyrazenie(AWartosc, Tekst, Pozycja, AKontekst);
}

TKLVTekstPola TKLVKontekstRekordu::RozwinBlok(bool& AMaPolaPozycji) {
    return Modul.RozwinBlokTekstu(Zrodlo, Pozycja, AMaPolaPozycji);
}

void TKLVKontekstRekordu::RozwinWPolu(const std::vector<TKLVSlowoRekordu>& ASlowa, const TKLVTekstPola& AZrodlo) {
    Modul.RozwinRekord(ASlowa, Pole, Wynik, AZrodlo, Nr, TowId, Glebokosc + 1);
}

bool TDmKLVWydrukDok::RozwinSlowo(const std::vector<TKLVSlowoRekordu>& ASlowa, TMPrintField* APole,
                                  TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo, int& APozycja, int ANr,
                                  int ATowId, int AGlebokosc) {
    const AnsiString& tekst = AZrodlo.Tekst;
    for (const TKLVSlowoRekordu& slowo : ASlowa) {
        int koniec = APozycja;
        bool format = false;
        if (!CzyNazwaPola(tekst, koniec, slowo.Nazwa, slowo.Format, &format)) continue;
        // Letters that came with a value never make a keyword.
        if (AZrodlo.MaWartoscWZakresie(APozycja + 1, koniec)) continue;
        // The handler starts reading at koniec, the last character of the matched name, so
        // arguments in brackets are taken from there. The first matching keyword in list order
        // wins.
        TKLVKontekstRekordu kontekst{*this, AZrodlo, tekst, koniec, AWynik, format, APole, ANr, ATowId, AGlebokosc};
        slowo.Obsluga(kontekst);
        APozycja = koniec;
        return true;
    }
    return false;
}

void TDmKLVWydrukDok::RozwinRekord(const std::vector<TKLVSlowoRekordu>& ASlowa, TMPrintField* APole,
                                   TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo, int ANr, int ATowId,
                                   int AGlebokosc) {
    const AnsiString& tekst = AZrodlo.Tekst;
    const int dlugosc = static_cast<int>(tekst.size());
    for (int pozycja = 0; pozycja < dlugosc; ++pozycja) {
        // The bytes up to the next percent sign of template text start no
        // keyword: they go over in one piece, each marked as it was.
        const int koniec = AZrodlo.ProcentSzablonuOd(pozycja);
        if (koniec > pozycja) {
            AWynik.DopiszZakres(AZrodlo, static_cast<size_t>(pozycja), static_cast<size_t>(koniec - pozycja));
            // One less than koniec because the loop adds one: in "ab%X" bytes 0 and 1 are copied,
            // pozycja becomes 1, and the next turn starts on the percent sign at 2.
            pozycja = koniec - 1;
            continue;
        }
        // A failed match leaves pozycja alone, so the percent sign goes out by itself and the
        // letters after it follow as plain text.
        if (!RozwinSlowo(ASlowa, APole, AWynik, AZrodlo, pozycja, ANr, ATowId, AGlebokosc))
            AWynik.DopiszZnak('%', false);
    }
}

void TDmKLVWydrukDok::PoleRekordu(const std::vector<TKLVSlowoRekordu>& ASlowa, TMPrintField* APole,
                                  TKLVTekstPola& ATekst, int ANr, int ATowId) {
    // ATekst is both template and output, so the template must be copied before the clearing.
    const TKLVTekstPola zrodlo = ATekst;
    ATekst.Wyczysc();
    RozwinRekord(ASlowa, APole, ATekst, zrodlo, ANr, ATowId, 0);
}

namespace polarekordu {

void KodBezWagi(TKLVKontekstRekordu& k, bool AWyrownaj) {
    bool skrocony = false;
    k.Dopisz(TDmKLVWydrukDok::KodBezWagi(k.Towar("Kod"), skrocony));
    // Both outcomes set the alignment, so a field reused for the next record does not keep the
    // previous code's setting.
    if (AWyrownaj && k.Pole != nullptr) k.Pole->SetAlignmentH(skrocony ? maRightBottom : maLeftTop);
}

void Kategoria(TKLVKontekstRekordu& k) {
    k.Dopisz(k.Bufor().Pole("KatId")->GetAsInteger() < 0 ? AnsiString("-") : k.Towar("Kategoria"));
}

void Kody(TKLVKontekstRekordu& k, int ATowId) {
    bool g = false, v = false;
    int numer = 0;
    TDmKLVWydrukDok::PoleKodyTowaru(k.Tekst, k.Pozycja, g, v, numer);
    k.Dopisz(k.Modul.WczytajKodyDodatkowe(ATowId, g, v, numer));
}

void NazwaArtykulu(TKLVKontekstRekordu& k) {
    const AnsiString artykul = k.Towar("NazwaArtykulu");
    // Trimming serves the blank test alone; the article name is printed with its own spaces.
    k.Dopisz(Trim(artykul).empty() ? k.Towar("Nazwa") : artykul);
}

}  // namespace polarekordu
