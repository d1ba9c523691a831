// The stored positions of a document read back, with the order positions
// each one realises.
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

// Ties the query to the database before the statement is set and opened. Forward-only reading
// suits the callers here, whose loops go through the rows once with Next and do not step back.
void Otworz(TKLVBazaDanych* ABaza, TKMQuery& AQuery, const AnsiString& ASQL) {
    ABaza->PowiazQuery(&AQuery);
    AQuery.SetForwardOnly(true);
    AQuery.GetSQL()->SetText(ASQL);
    AQuery.Open();
}

}  // namespace

// Works in passes: first the positions, then their texts (central documents only), then their
// links, and last the additional data. Texts and links come from tables of their own and find
// their position by its stored number, so the positions have to be read first.
void TDmKLVPozycjeDok::Wczytaj(TKLVBazaDanych* ABaza, int ADokId, int ASklepId) {
    FPozycje.clear();
    FIndeks = -1;
    FZmienione = false;
    const AnsiString dok = IntToStr(ADokId);
    const AnsiString sklep = IntToStr(ASklepId);
    // Shop id 0 counts as a shop; a negative id selects the central tables.
    const bool kopia = ASklepId >= 0;
    // From a position's stored number to its index in FPozycje. The two differ when numbers start
    // at 1 or have gaps: numbers 1, 2, 5 lie at indexes 0, 1, 2. Indexes stay valid while the
    // vector grows, where pointers to its elements would not.
    std::map<int, size_t> poNumerze;
    {
        TKMQuery q(nullptr);
        Otworz(ABaza, q,
               kopia
                   ? "select ST.TowId, PD.Kolejnosc, PD.IloscPlus - PD.IloscMinus as Ilosc, PD.IleWZgrzewce, "
                     "PD.Cena, PD.Stawka, PD.Netto, PD.Podatek, PD.Brutto "
                     "from SklepPozDok PD left join SklepTowar ST on ST.SklepId = PD.SklepId and "
                     "ST.SklepTowId = PD.SklepTowId where PD.SklepId = " +
                         sklep + " and PD.SklepDokId = " + dok + " order by PD.Kolejnosc"
                   : "select TowId, Kolejnosc, IloscPlus - IloscMinus as Ilosc, IloscMinus, IleWZgrzewce, Cena, VatId, "
                     "Stawka, "
                     "CenaPrzedRabatem, RabatProcentowy, Netto, Podatek, Brutto, CenaDet, IloscRzeczywista, "
                     "CenaWal, NettoWal, PodatekWal, BruttoWal from PozDok "
                     "where DokId = " +
                         dok + " order by Kolejnosc");
        for (; !q.GetEof(); q.Next()) {
            TKLVPozycjaDok p;
            // The left join keeps a shop position whose goods have no central id; its TowId is
            // then null and becomes -1, so the position is not lost.
            p.TowId = q.FieldByName("TowId")->GetIsNull() ? -1 : q.FieldByName("TowId")->GetAsInteger();
            p.Kolejnosc = q.FieldByName("Kolejnosc")->GetAsInteger();
            // The select has already subtracted the outgoing part: 10 in and 3 out give 7 here.
            // With IloscMinus 3, GetIloscPlus gets back 7 + 3 = 10. A shop copy does not read
            // IloscMinus, so there GetIloscPlus equals this difference.
            p.Ilosc = q.FieldByName("Ilosc")->GetAsFloat();
            p.IleWZgrzewce = q.FieldByName("IleWZgrzewce")->GetAsFloat();
            // A shop copy's position keeps its price and amounts (null where
            // the shop sent none); a central one keeps its full figures.
            if (kopia) {
                auto liczba = [&q](const char* APole) {
                    TMField* pole = q.FieldByName(APole);
                    return pole->GetIsNull() ? 0.0 : pole->GetAsFloat();
                };
                p.CenaNetto = liczba("Cena");
                // A missing rate becomes 0 and not -1, since -1 would mark the position as exempt.
                // VatId is not selected for a shop copy and stays -1.
                p.Stawka = q.FieldByName("Stawka")->GetIsNull() ? 0 : q.FieldByName("Stawka")->GetAsInteger();
                p.Netto = liczba("Netto");
                p.Podatek = liczba("Podatek");
                p.Brutto = liczba("Brutto");
            } else {
                p.IloscMinus = q.FieldByName("IloscMinus")->GetAsFloat();
                p.CenaNetto = q.FieldByName("Cena")->GetAsFloat();
                p.VatId = q.FieldByName("VatId")->GetIsNull() ? -1 : q.FieldByName("VatId")->GetAsInteger();
                p.Stawka = q.FieldByName("Stawka")->GetAsInteger();
                p.CenaPrzedRabatem = q.FieldByName("CenaPrzedRabatem")->GetAsFloat();
                p.RabatProcentowy = q.FieldByName("RabatProcentowy")->GetAsFloat();
                p.Netto = q.FieldByName("Netto")->GetAsFloat();
                p.Podatek = q.FieldByName("Podatek")->GetAsFloat();
                p.Brutto = q.FieldByName("Brutto")->GetAsFloat();
                p.CenaDet = q.FieldByName("CenaDet")->GetAsFloat();
                // Null leaves the optional empty, which lets GetWpisanoIloscRzeczywista tell
                // "nothing counted" from a counted 0.
                if (!q.FieldByName("IloscRzeczywista")->GetIsNull())
                    p.IloscRzeczywista = q.FieldByName("IloscRzeczywista")->GetAsFloat();
                // A position of a document in a foreign currency carries its
                // currency figures; the others leave them null.
                p.Walutowa = !q.FieldByName("NettoWal")->GetIsNull();
                if (p.Walutowa) {
                    p.CenaWal = q.FieldByName("CenaWal")->GetAsFloat();
                    p.NettoWal = q.FieldByName("NettoWal")->GetAsFloat();
                    p.PodatekWal = q.FieldByName("PodatekWal")->GetAsFloat();
                    p.BruttoWal = q.FieldByName("BruttoWal")->GetAsFloat();
                }
            }
            // The size before push_back is the index this position is about to get, so this line
            // must stay ahead of the next.
            poNumerze[p.Kolejnosc] = FPozycje.size();
            FPozycje.push_back(p);
        }
    }
    if (!kopia) {
        TKMQuery q(nullptr);
        Otworz(ABaza, q, "select Kolejnosc, Znaczenie, Tekst from TekstPoz where DokId = " + dok);
        for (; !q.GetEof(); q.Next()) {
            // Uses find because operator[] would insert an unknown number with index 0 and hang
            // its text on the first position. A text without a position is skipped.
            const auto it = poNumerze.find(q.FieldByName("Kolejnosc")->GetAsInteger());
            if (it != poNumerze.end())
                FPozycje[it->second].Teksty[q.FieldByName("Znaczenie")->GetAsInteger()] =
                    q.FieldByName("Tekst")->GetAsString();
        }
    }
    {
        TKMQuery q(nullptr);
        // Sorting by Nr within a position sets the order of Powiazania, and so what the index of
        // the two getters below refers to.
        Otworz(ABaza, q,
               kopia ? "select Kolejnosc, PowDokId, PowKolejnosc from SklepPozDokPowiazanie where SklepId = " + sklep +
                           " and SklepDokId = " + dok + " order by Kolejnosc, Nr"
                     : "select Kolejnosc, PowDokId, PowKolejnosc from PozDokPowiazanie where DokId = " + dok +
                           " order by Kolejnosc, Nr");
        for (; !q.GetEof(); q.Next()) {
            const auto it = poNumerze.find(q.FieldByName("Kolejnosc")->GetAsInteger());
            if (it != poNumerze.end())
                FPozycje[it->second].Powiazania.emplace_back(q.FieldByName("PowDokId")->GetAsInteger(),
                                                             q.FieldByName("PowKolejnosc")->GetAsInteger());
        }
    }
    // Needs the complete vector, so it follows the loop that fills it.
    WczytajDodatkoweDanePozycji(ABaza, ADokId, ASklepId, FPozycje);
    // The first position becomes current; an empty document keeps the -1 set at the start.
    if (!FPozycje.empty()) FIndeks = 0;
}

// AIndeks counts from 0 among the links of the current position only, so SetIndeks decides whose
// links are read.
int TDmKLVPozycjeDok::GetDokIdPowiazanejPozycji(int AIndeks) const {
    const auto& powiazania = Biezaca().Powiazania;
    if (AIndeks < 0 || AIndeks >= static_cast<int>(powiazania.size()))
        throw EListError(Ansi("Indeks powiązanej pozycji poza zakresem: ") + IntToStr(AIndeks));
    return powiazania[AIndeks].first;
}

// The other half of the same pair: for a link (120, 3) GetDokIdPowiazanejPozycji answers 120 and
// this method 3, given the same index.
int TDmKLVPozycjeDok::GetKolejnoscPowiazanejPozycji(int AIndeks) const {
    const auto& powiazania = Biezaca().Powiazania;
    if (AIndeks < 0 || AIndeks >= static_cast<int>(powiazania.size()))
        throw EListError(Ansi("Indeks powiązanej pozycji poza zakresem: ") + IntToStr(AIndeks));
    return powiazania[AIndeks].second;
}
