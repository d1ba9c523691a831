// The press and station data of document positions, read from the retail
// database with the positions.
#include <charconv>
#include <map>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TKLVDodatkoweDanePozycji.h"
#include "outside/connection/TKLVBazaDanych.h"

// Splits at the first "/": "12/3" gives 12 and "3", while "12/" and "12" give 12 and an empty
// supplement. The outputs are cleared first, so "12a/3" returns false with 0 and an empty text.
bool TKLVDodatkoweDanePozycji::DekodujNrWydaniaIDodatek(int& ANrWydania, AnsiString& ADodatek,
                                                        const AnsiString& ATekst) {
    ANrWydania = 0;
    ADodatek.clear();
    const size_t kreska = ATekst.find('/');
    // Without a slash kreska is npos, and substr then takes the whole text as the number.
    const AnsiString numer = Trim(ATekst.substr(0, kreska));
    int wartosc = 0;
    const auto [koniec, blad] = std::from_chars(numer.data(), numer.data() + numer.size(), wartosc);
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end pointer has to be compared too. A number too large for an int is reported as an error.
    if (numer.empty() || blad != std::errc() || koniec != numer.data() + numer.size()) return false;
    ANrWydania = wartosc;
    if (kreska != AnsiString::npos) ADodatek = Trim(ATekst.substr(kreska + 1));
    return true;
}

namespace {

void Otworz(TKLVBazaDanych* ABaza, TKMQuery& AQuery, const AnsiString& ASQL) {
    ABaza->PowiazQuery(&AQuery);
    AQuery.SetForwardOnly(true);
    AQuery.GetSQL()->SetText(ASQL);
    AQuery.Open();
}

}  // namespace

void WczytajDodatkoweDanePozycji(TKLVBazaDanych* ABaza, int ADokId, int ASklepId,
                                 std::vector<TKLVPozycjaDok>& APozycje) {
    std::map<int, TKLVPozycjaDok*> poNumerze;
    // The map points into the elements of APozycje, so the vector must not grow or shrink while
    // the rows are handed out. If two positions share a number, the later one gets the data.
    for (TKLVPozycjaDok& p : APozycje) poNumerze[p.Kolejnosc] = &p;
    const AnsiString gdzie =
        " where DokId = " + IntToStr(ADokId) + " and SklepId = " + IntToStr(ASklepId < 0 ? -1 : ASklepId);
    bool saRozliczenia = false;
    {
        TKMQuery q(nullptr);
        Otworz(ABaza, q,
               "select Kolejnosc, Rodzaj, NrWydaniaIDodatek, Dystrybutor, KodWeza, IleRozliczen from PozDokDodatkowe" +
                   gdzie);
        for (; !q.GetEof(); q.Next()) {
            const auto it = poNumerze.find(q.FieldByName("Kolejnosc")->GetAsInteger());
            if (it == poNumerze.end()) continue;
            TKLVPozycjaDok& p = *it->second;
            // Data the position already carries, such as excise values, is kept, and just the
            // fields below are overwritten; a position without any gets a fresh record.
            TKLVDodatkoweDanePozycji& d = p.DodatkoweDane ? *p.DodatkoweDane : p.DodatkoweDane.emplace();
            auto tekst = [&q](const char* APole) {
                TMField* pole = q.FieldByName(APole);
                return pole->GetIsNull() ? AnsiString() : Trim(pole->GetAsString());
            };
            d.Rodzaj = q.FieldByName("Rodzaj")->GetIsNull() ? 0 : q.FieldByName("Rodzaj")->GetAsInteger();
            d.NrWydaniaIDodatek = tekst("NrWydaniaIDodatek");
            d.Dystrybutor = tekst("Dystrybutor");
            d.KodWeza = tekst("KodWeza");
            // One row with a positive count is enough to make the second query run.
            if (!q.FieldByName("IleRozliczen")->GetIsNull() && q.FieldByName("IleRozliczen")->GetAsInteger() > 0)
                saRozliczenia = true;
        }
    }
    // Only a document whose rows say so has settlements to read.
    if (!saRozliczenia) return;
    TKMQuery q(nullptr);
    Otworz(ABaza, q,
           "select Kolejnosc, PrtDokId, PrtKolejnosc from PozDokRozliczeniePartii" + gdzie + " order by Kolejnosc, Nr");
    for (; !q.GetEof(); q.Next()) {
        const auto it = poNumerze.find(q.FieldByName("Kolejnosc")->GetAsInteger());
        // A settlement goes to a position that already has additional data; none is created for it
        // here.
        if (it == poNumerze.end() || !it->second->DodatkoweDane) continue;
        // Entries are appended in the order of Nr, so a second load into the same positions would
        // repeat them.
        it->second->DodatkoweDane->RozliczeniaPartii.emplace_back(q.FieldByName("PrtDokId")->GetAsInteger(),
                                                                  q.FieldByName("PrtKolejnosc")->GetAsInteger());
    }
}
