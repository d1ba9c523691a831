// The printout's data caches the resolvers read: the stock of a warehouse,
// loaded once per warehouse; the goods' notes and additional codes, loaded
// once; the goods' order codes, read once per goods.
#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"

// The cache holds one warehouse at a time, so asking by turns for two warehouses loads the stock
// again at each change. A negative AMagId answers 0 and leaves the loaded warehouse in place.
long double TDmKLVWydrukDok::WczytajStanyMagazynowe(int ATowId, int AMagId) {
    if (AMagId < 0) return 0;
    if (AMagId != FMagIdStanow) {
        // The warehouse counts as loaded only once its rows are in: a failed
        // load is tried again by the next lookup instead of answering from
        // a query that was closed.
        FMagIdStanow = -1;
        FStanyMagazynowe.clear();
        TKMQuery q(nullptr);
        GetWykazy()->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select TowId, StanMag from Istw where MagId = " + IntToStr(AMagId) +
                            " order by TowId asc");
        // The rows gather in a local map and move into the member after the loop. An exception
        // while opening or reading therefore leaves an empty cache with FMagIdStanow at -1, never
        // a half-filled one.
        std::map<int, long double> stany;
        q.Open();
        for (; !q.GetEof(); q.Next())
            stany[q.FieldByName("TowId")->GetAsInteger()] = q.FieldByName("StanMag")->GetAsFloat();
        FStanyMagazynowe = std::move(stany);
        FMagIdStanow = AMagId;
    }
    const auto it = FStanyMagazynowe.find(ATowId);
    return it == FStanyMagazynowe.end() ? 0 : it->second;
}

// ACo picks the figure by its place in pola: 0 is IleWCalosci, 1 Waga, 2 Szerokosc, 3 Wysokosc, 4
// Glebokosc. All goods are read by the first call, and later calls search the map.
long double TDmKLVWydrukDok::WczytajDaneLogistyczne(int ATowId, int ACo) {
    if (!FLogistykaWczytana) {
        // As with the stock, the figures count as read only once their rows
        // are in: a failed read is tried again by the next lookup.
        TKMQuery q(nullptr);
        GetWykazy()->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(
            "select TowId, IleWCalosci, Waga, Szerokosc, Wysokosc, Glebokosc\r\nfrom Towar\r\n"
            "order by TowId asc");
        std::map<int, std::array<long double, 5>> dane;
        q.Open();
        // The order here is the meaning of ACo, and place 0 is treated apart below. Moving a name
        // changes what callers get.
        const char* pola[] = {"IleWCalosci", "Waga", "Szerokosc", "Wysokosc", "Glebokosc"};
        for (; !q.GetEof(); q.Next()) {
            std::array<long double, 5>& d = dane[q.FieldByName("TowId")->GetAsInteger()];
            for (int i = 0; i < 5; ++i) {
                const TMField* f = q.FieldByName(pola[i]);
                d[static_cast<size_t>(i)] = f->GetIsNull() ? 0 : f->GetAsFloat();
            }
        }
        FLogistyka = std::move(dane);
        FLogistykaWczytana = true;
    }
    const auto it = FLogistyka.find(ATowId);
    // A goods without a row gives 0 even for ACo 0, while a known goods whose IleWCalosci is null
    // or 0 gives 1.
    if (it == FLogistyka.end() || ACo < 0 || ACo > 4) return 0;
    const long double v = it->second[static_cast<size_t>(ACo)];
    if (ACo == 0) {
        const long double ile = TxfTools::Round(v, 4);
        return ile <= 0 ? 1 : ile;
    }
    // The stored figure is divided by 1000 and kept to three places: 1250 gives 1.25, and 0.4
    // gives 0.
    const long double wymiar = TxfTools::Round(v / 1000, 3);
    return wymiar < 0 ? 0 : wymiar;
}

namespace {
// Opens ASql on the printout's connection, forward only.
void Otworz(TKMQuery& AQuery, TDmKLVWydrukDok& AModul, const AnsiString& ASql) {
    // The query has to be bound to the connection before it is opened. It stays the caller's, who
    // reads the rows and whose scope ends it.
    AModul.GetWykazy()->BazaDanych->PowiazQuery(&AQuery);
    AQuery.SetForwardOnly(true);
    AQuery.GetSQL()->SetText(ASql);
    AQuery.Open();
}
}  // namespace

AnsiString TDmKLVWydrukDok::WczytajNotatkiTowarow(int ATowId) {
    if (!FNotatkiWczytane) {
        // The goods' notes are one text; its first line is what a line of a
        // document prints.
        TKMQuery q(nullptr);
        Otworz(q, *this, "select TowId, Notatki from Towar where Notatki is not null order by TowId");
        std::map<int, AnsiString> notatki;
        for (; !q.GetEof(); q.Next()) {
            const AnsiString tekst = q.FieldByName("Notatki")->GetAsString();
            // Without a line break find_first_of gives npos and the whole text is taken. A note
            // that begins with a line break has a blank first line, is not stored, and so reads as
            // no note.
            const AnsiString pierwsza = Trim(tekst.substr(0, tekst.find_first_of("\r\n")));
            if (!pierwsza.empty()) notatki[q.FieldByName("TowId")->GetAsInteger()] = pierwsza;
        }
        FNotatkiTowarow = std::move(notatki);
        FNotatkiWczytane = true;
    }
    const auto it = FNotatkiTowarow.find(ATowId);
    return it == FNotatkiTowarow.end() ? AnsiString() : it->second;
}

// The main code comes from the goods the buffer stands on, not from ATowId, so the buffer must
// already be on that goods. ANajwyzej counts the main code too, and 0 or less means no limit: with
// 2, main code A and additional codes B and C give "A, B".
AnsiString TDmKLVWydrukDok::WczytajKodyDodatkowe(int ATowId, bool AZKodemGlownym, bool AJedenWLinii, int ANajwyzej) {
    AnsiString wynik;
    int ile = 0;
    if (AZKodemGlownym) {
        wynik = Trim(GetWykazy()->GetBuforTowarow()->PoleKod()->GetAsString());
        ile = 1;
        // A limit of 1 is already used up by the main code, so the additional codes need not be
        // loaded.
        if (ANajwyzej > 0 && ile >= ANajwyzej) return wynik;
    }
    if (!FKodyDodatkoweWczytane) {
        TKMQuery q(nullptr);
        Otworz(q, *this, "select TowId, Nr, Kod from TowKod order by TowId, Nr");
        std::map<int, std::vector<AnsiString>> kody;
        for (; !q.GetEof(); q.Next())
            kody[q.FieldByName("TowId")->GetAsInteger()].push_back(Trim(q.FieldByName("Kod")->GetAsString()));
        FKodyDodatkowe = std::move(kody);
        FKodyDodatkoweWczytane = true;
    }
    const auto it = FKodyDodatkowe.find(ATowId);
    if (it == FKodyDodatkowe.end()) return wynik;
    for (const AnsiString& kod : it->second) {
        if (ile > 0) wynik += AJedenWLinii ? "\r\n" : ", ";
        wynik += kod;
        ++ile;
        if (ANajwyzej > 0 && ile >= ANajwyzej) break;
    }
    return wynik;
}

// The first call for a goods reads its record and later ones answer from the map. An empty code is
// remembered as well, so it causes no second read.
AnsiString TDmKLVWydrukDok::PodajKodTowaruDlaZamowien(int ATowId) {
    const auto it = FKodyDlaZamowien.find(ATowId);
    if (it != FKodyDlaZamowien.end()) return it->second;
    // The goods record has no code of its own for orders: its main code
    // serves. A goods that cannot be read is not remembered.
    TDmKLVTowar towar(nullptr, GetWykazy());
    towar.Odczytaj(ATowId);
    const AnsiString kod = towar.GetKodGlowny();
    FKodyDlaZamowien[ATowId] = kod;
    return kod;
}

// This works like PodajKodTowaruDlaZamowien, with one record read per goods. The cast drops the
// fraction: 80.9 is kept as 80.
int TDmKLVWydrukDok::GramaturaTowaru(int ATowId) {
    const auto it = FGramatury.find(ATowId);
    if (it != FGramatury.end()) return it->second;
    TDmKLVTowar towar(nullptr, GetWykazy());
    towar.Odczytaj(ATowId);
    const int gramatura = static_cast<int>(towar.GetGramatura());
    FGramatury[ATowId] = gramatura;
    return gramatura;
}

long double TDmKLVWydrukDok::NajnizszaCenaSprzedazy(int ARodzaj, bool ABrutto, short AStawka) {
    long double ceny[4] = {0, 0, 0, 0};
    TKLVBuforTowarow::DekodujTekstNajnizszychCenSp(GetWykazy()->GetBuforTowarow()->Pole("NajnizszeCeny")->GetAsString(),
                                                   ceny);
    // The stored order is retail, wholesale, additional, night.
    long double cena = 0;
    switch (ARodzaj) {
        case 1: cena = ceny[0]; break;
        case 2: cena = ceny[1]; break;
        // Kinds 3 and 4 cross over because the stored text puts the additional price before the
        // night one. An ARodzaj outside 1 to 4 leaves the price at 0.
        case 3: cena = ceny[3]; break;
        case 4: cena = ceny[2]; break;
        default: break;
    }
    if (ABrutto) cena = NettoDoBrutto(AStawka, cena);
    return TxfTools::Round(cena, 2);
}

// Two tests must pass: the description, when the parameter asks for it, and then the document's
// kind. Sales kinds 33 and 34 pass unless the kind of sale is 7; purchase kinds 31 and 32 pass
// with purchase type 3.
bool TDmKLVWydrukDok::CzyDrukKSeF() {
    if (!FKSeFWlaczony || FDokument == nullptr) return false;
    constexpr int ParKSeFTylkoZOpisem = 421;
    constexpr int OpisKSeF = 170;
    if (GetWykazy()->Parametr(ParKSeFTylkoZOpisem, true)->GetAsInteger() == 1) {
        // When the document has a payer, the payer's description decides alone and the
        // contractor's is not looked at.
        if (FDokument->GetPlatnikId() >= 0) {
            if (FPlatnik == nullptr || FPlatnik->GetOpisy(OpisKSeF).empty()) return false;
        } else if (FDokument->GetKontrId() < 0 || FKontrahent == nullptr || FKontrahent->GetOpisy(OpisKSeF).empty()) {
            return false;
        }
    }
    switch (FDokument->GetTypDok()) {
        case 33:
        case 34: return FDokument->GetRodzajSprzedazy() != 7;
        case 31:
        case 32: return FDokument->GetTypZakupu() == 3;
        default: return false;
    }
}

// AIlosc is written just when the result is true; on false the caller's value stays. The count is
// read after UstawListe, because it belongs to the list chosen by AIndeks.
bool TDmKLVWydrukDok::UstawListeDoZaplaty(int AIndeks, int& AIlosc) {
    if (FDokument == nullptr || !FDokument->CzyJestListaDokDoZaplaty()) return false;
    TKLVListaDokDoZaplaty* lista = FDokument->GetListaDokDoZaplatyWgWalut();
    if (lista == nullptr || !lista->UstawListe(AIndeks)) return false;
    AIlosc = lista->GetIloscWszystkichWWalucie();
    return true;
}
