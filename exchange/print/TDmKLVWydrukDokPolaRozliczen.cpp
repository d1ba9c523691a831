// The record fields of the settlement, advance, corrected-invoice, excise
// and GTU bands.
#include <cstdlib>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVRekordyRozliczen.h"
#include "exchange/print/detail/TKLVPolaRekordu_p.h"
#include "library/data/TMField.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDodatkiDoWynagrodzenia.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {

using K = TKLVKontekstRekordu;
using TObsluga = std::function<void(K&)>;

AnsiString Data(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }
// Nr counts records from 1; the handlers that index a list or vector subtract 1 first.
void Numer(K& k) { k.Dopisz(IntToStr(k.Nr)); }

// The date keywords Data..., Dzien..., Miesiac..., Rok2..., Rok4... of one
// date, each with the given ending.
void DodajDaty(TKLVSlowaRekordu& s, const AnsiString& APrzedrostek, const AnsiString& AKoncowka,
               std::function<bool(K&, TDateTime&)> AData, bool ZDataNaPoczatku = true) {
    // Builds the handler for one part of the date: -1 prints the whole date, 0 to 3 go to
    // TekstCzesciDaty as day, month, two-digit year and four-digit year. AData is captured by
    // value because the handlers live on in the static keyword lists long after DodajDaty has
    // returned. When AData returns false there is no date and nothing is printed.
    auto czesc = [AData](int ACzesc) {
        return [AData, ACzesc](K& k) {
            TDateTime data = 0;
            if (AData(k, data)) k.Dopisz(ACzesc < 0 ? Data(data) : TekstCzesciDaty(ACzesc, data));
        };
    };
    if (ZDataNaPoczatku) s.push_back({APrzedrostek + "Data" + AKoncowka, false, czesc(-1)});
    // The index in this array is also the part number given to czesc, so the order must stay in
    // step with TekstCzesciDaty. With the prefix "Zal" and the ending "Dok", index 1 gives the
    // keyword "ZalMiesiacDok".
    const char* czesci[] = {"Dzien", "Miesiac", "Rok2", "Rok4"};
    for (int i = 0; i < 4; ++i) s.push_back({APrzedrostek + czesci[i] + AKoncowka, false, czesc(i)});
}

// --- Settlements -------------------------------------------------------------

TDmKLVListaDokumentowBase& Lista(K& k) { return *k.Modul.FDokument->GetDokumentyRozliczane(); }
// The document at the list's current entry, or null when there is none; the list must already
// stand on the entry being printed. Handlers that need the document itself test for null and then
// print nothing.
TDmKLVDokument* Rozliczany(K& k) { return Lista(k).GetDokument(); }

void TekstRozliczanego(K& k, int AZnaczenie) {
    if (TDmKLVDokument* d = Rozliczany(k)) k.Dopisz(d->GetTekst(AZnaczenie));
}

// One line per position of the settled document, joined by LF; the goods
// buffer held on each position's goods for the read, released also when
// the read fails. The last position stays current.
void PoPozycjach(K& k, const std::function<AnsiString(K&, TDmKLVPozycjeDok&)>& AWartosc) {
    TDmKLVDokument* d = Rozliczany(k);
    if (d == nullptr) return;
    TDmKLVPozycjeDok* p = d->GetPozycje();
    AnsiString linie;
    for (int i = 0; i < p->GetIloscPozycji(); ++i) {
        // AWartosc receives the positions object and not an index, so the wanted position has to
        // be made current before the call.
        p->SetIndeks(i);
        // The break goes before every line but the first, so three positions give two breaks and
        // none at the end. An empty value still keeps its line, which lets separate fields such as
        // RozTowary and RozIlosci match up row by row.
        if (i > 0) linie += "\n";
        linie += AWartosc(k, *p);
    }
    k.Dopisz(linie);
}
AnsiString NazwaTowaru(K& k, TDmKLVPozycjeDok& p) {
    TKLVBuforTowarow& bufor = k.Bufor();
    // The guard is created before the buffer is locked, so its destructor releases the buffer even
    // when the locking itself throws. The returned text is built before the destructor runs, so
    // the name is read while the buffer is still held.
    struct TZwolnij {
        TKLVBuforTowarow& Bufor;
        ~TZwolnij() { Bufor.Odblokuj(); }
    } zwolnij{bufor};
    bufor.ZablokujNaTowarze(p.GetTowId());
    return bufor.PoleNazwa()->GetAsString();
}
// The net unit price rounded to two places. RozCeny and RozNCeny both start from this rounded
// price, so the gross and net columns rest on the same figure.
long double CenaPoRabacie(TDmKLVPozycjeDok& p) { return TxfTools::Round(p.Biezaca().CenaNetto, 2); }
long double Wartosc(TDmKLVPozycjeDok& p, bool AZPodatkiem) {
    double netto = 0, podatek = 0;
    p.NettoIPodatek(0, netto, podatek);
    // The sum is rounded once, after the tax is added: net 10.004 and tax 2.304 give 12.308 and so
    // 12.31, while rounding each part first would give 10.00 + 2.30 = 12.30.
    return TxfTools::Round(AZPodatkiem ? netto + podatek : netto, 2);
}

// A negative id means the entry has no contractor, and the caller prints nothing. Otherwise the
// pointer belongs to the printout's cache in PodajKontrahenta and must not be deleted here.
TDmKLVKontrahent* KontrahentRozliczenia(K& k) {
    const int id = Lista(k).GetKontrId();
    return id < 0 ? nullptr : k.Modul.PodajKontrahenta(id);
}
// Wraps a plain getter into a handler, so the RozKth keywords share one lookup and one null test.
// AWartosc is a function pointer, which means that the lambdas passed in may not capture anything.
TObsluga PoleKontrahenta(AnsiString (*AWartosc)(const TDmKLVKontrahent&)) {
    return [AWartosc](K& k) {
        if (const TDmKLVKontrahent* kth = KontrahentRozliczenia(k)) k.Dopisz(AWartosc(*kth));
    };
}

TObsluga KwotaRozliczenia(bool AIlosc) {
    return [AIlosc](K& k) {
        long double v = 0;
        // When the expression yields no value the keyword prints nothing, not even a zero.
        if (!k.Wyrazenie(20, v)) return;
        // PoleRozliczen sets this flag when a keyword begins with "Zobow". The turned sign makes
        // an obligation of -120 print as 120; a receivable keeps its sign.
        if (k.Modul.FZnakZobowiazania) v = -v;
        k.Dopisz(AIlosc ? TekstIlosci(v, k.Format) : TekstKwoty(v, k.Format));
    };
}

const TKLVSlowaRekordu& SlowaRozliczen() {
    // The list is built on the first call and then shared by all printouts. Handlers therefore
    // take everything about the record from k and capture nothing but fixed settings; a captured
    // document or printout would stay behind for the next one.
    static const TKLVSlowaRekordu slowa = [] {
        using D = TDmKLVKontrahent;
        TKLVSlowaRekordu s;
        s.push_back({"RozLP", false, Numer});
        s.push_back({"RozNrDok", false, [](K& k) { k.Dopisz(Lista(k).GetNrDok()); }});
        s.push_back({"RozTypDok", false,
                     [](K& k) { k.Dopisz(TDmKLVWydrukDok::SkrotTypuDokRozliczanego(Lista(k).GetTypDok())); }});
        s.push_back({"RozDataDok", false, [](K& k) {
                         if (Rozliczany(k)) k.Dopisz(Data(Lista(k).GetData()));
                     }});
        s.push_back({"RozDataKsiegowania", false, [](K& k) {
                         if (Rozliczany(k)) k.Dopisz(Data(Lista(k).GetDataDod()));
                     }});
        s.push_back({"RozZaCo", false, [](K& k) { k.Dopisz(Lista(k).GetZaCo()); }});
        s.push_back({"RozKomentarz", false, [](K& k) { k.Dopisz(Lista(k).GetKomentarzWB()); }});
        // The last argument is false because "RozDataDok" is already in the list above; DodajDaty
        // adds just its day, month and year keywords here.
        DodajDaty(
            s, "Roz", "Dok",
            [](K& k, TDateTime& d) {
                if (!Rozliczany(k)) return false;
                d = Lista(k).GetData();
                return true;
            },
            false);
        s.push_back({"RozDataTerminuPlatnosci", false, [](K& k) {
                         if (TDmKLVDokument* d = Rozliczany(k))
                             k.Dopisz(Data(TDmKLVDokument::UstalDatePlatnosci(
                                 d->GetTypDok(), d->GetData(), d->GetDataDod(), d->GetTerminPlatnosci())));
                     }});
        s.push_back({"RozKwota(", true, KwotaRozliczenia(false)});
        s.push_back({"RozIlosc(", true, KwotaRozliczenia(true)});
        s.push_back({"RozFormaPlatnosci", false, [](K& k) {
                         TDmKLVDokument* d = Rozliczany(k);
                         if (d == nullptr) return;
                         TKLVFormyPlatnosci& formy = k.Modul.FormyPlatnosci();
                         // The document stores the id of the payment form while the short name is
                         // fetched by index, so the table is searched. The first match prints and
                         // ends the handler; an id that is not in the table prints nothing.
                         for (int i = 0; i < formy.GetIlosc(); ++i)
                             if (formy.GetForma(i).Id == d->GetFormaPlatnosci()) return k.Dopisz(formy.GetSkroty(i));
                     }});
        // Each pair ties a keyword to the number of the document text it prints. The number is
        // copied into z for the lambda, because a structured binding cannot be captured directly
        // before C++20.
        const std::pair<const char*, int> teksty[] = {
            {"RozNrRejestr", 11}, {"RozKierowca", 12}, {"RozRodzSam", 10}, {"RozStanLicznika", 9}, {"RozUwagi", 8}};
        for (const auto& [nazwa, znaczenie] : teksty)
            s.push_back({nazwa, false, [z = znaczenie](K& k) { TekstRozliczanego(k, z); }});
        // The parameter is taken as seconds since midnight and divided by the 86400 seconds of a
        // day to get a TDateTime fraction: 45000 gives about 0.5208, which is 12:30. The document
        // is used here without a null test, so both keywords below check Rozliczany before they
        // call it.
        auto czasTankowania = [](K& k) {
            return TdtTools(Rozliczany(k)->GetParam(6) / 86400.0).ToString(TdtTools::fmtTimeHM);
        };
        s.push_back({"RozCzasTank", false, [czasTankowania](K& k) {
                         if (Rozliczany(k)) k.Dopisz(czasTankowania(k));
                     }});
        s.push_back({"RozDataCzasTank", false, [czasTankowania](K& k) {
                         if (Rozliczany(k)) k.Dopisz(Data(Lista(k).GetData()) + " " + czasTankowania(k));
                     }});
        s.push_back({"RozTowary", false, [](K& k) { PoPozycjach(k, NazwaTowaru); }});
        s.push_back({"RozIlosci", true, [](K& k) {
                         PoPozycjach(
                             k, [](K& q, TDmKLVPozycjeDok& p) { return TekstIlosci(p.GetIloscEfektywna(), q.Format); });
                     }});
        s.push_back({"RozCeny", true, [](K& k) {
                         // Rounds twice on purpose of the arithmetic: the net price first, then
                         // the gross price computed from it. At a 23% rate a net price of 10.014
                         // becomes 10.01, then 12.3123, and prints as 12.31; from the unrounded
                         // price it would be 12.32.
                         PoPozycjach(k, [](K& q, TDmKLVPozycjeDok& p) {
                             const long double brutto =
                                 NettoDoBrutto(static_cast<short>(p.Biezaca().VatId), CenaPoRabacie(p));
                             return TekstKwoty(TxfTools::Round(brutto, 2), q.Format);
                         });
                     }});
        s.push_back({"RozNCeny", true, [](K& k) {
                         PoPozycjach(k,
                                     [](K& q, TDmKLVPozycjeDok& p) { return TekstKwoty(CenaPoRabacie(p), q.Format); });
                     }});
        s.push_back({"RozWartosci", true, [](K& k) {
                         // Uses the value of the whole position with its tax, not the unit price
                         // times the quantity, so it need not equal RozCeny multiplied by
                         // RozIlosci.
                         PoPozycjach(k,
                                     [](K& q, TDmKLVPozycjeDok& p) { return TekstKwoty(Wartosc(p, true), q.Format); });
                     }});
        s.push_back({"RozNWartosci", true, [](K& k) {
                         PoPozycjach(k,
                                     [](K& q, TDmKLVPozycjeDok& p) { return TekstKwoty(Wartosc(p, false), q.Format); });
                     }});
        auto dodatki = [](bool AKwoty) {
            // One handler serves both keywords, and AKwoty alone tells them apart. It needs the
            // settled document as well as the printed one.
            return [AKwoty](K& k) {
                k.Dopisz(TKLVDodatkiDoWynagrodzenia::TekstDodatkowDoWydruku(Rozliczany(k), k.Modul.FDokument, AKwoty));
            };
        };
        s.push_back({"RozOpisWartosci", false, dodatki(false)});
        s.push_back({"RozKwotyWynagrodzenia", false, dodatki(true)});
        s.push_back({"RozLiPlKomentarz", false, [](K& k) { TekstRozliczanego(k, 197); }});
        // The contractor comes from the id on the list entry, not from the settled document, so
        // these keywords work from the list's current entry as well. The first of them loads the
        // contractor and the rest find it in the cache.
        s.push_back({"RozKthNazwa", false, PoleKontrahenta([](const D& c) { return c.GetNazwa(); })});
        s.push_back({"RozKthNaPrzelewie1", false, PoleKontrahenta([](const D& c) { return c.GetNaPrzelewie1(); })});
        s.push_back({"RozKthNaPrzelewie2", false, PoleKontrahenta([](const D& c) { return c.GetNaPrzelewie2(); })});
        s.push_back({"RozKthUlica", false, PoleKontrahenta([](const D& c) { return c.GetUlica(); })});
        s.push_back({"RozKthKod", false, PoleKontrahenta([](const D& c) { return c.GetKod(); })});
        s.push_back({"RozKthMiasto", false, PoleKontrahenta([](const D& c) { return c.GetMiasto(); })});
        s.push_back({"RozKthAdres", false, PoleKontrahenta([](const D& c) {
                         return D::GenerujAdres(c.GetUlica(), c.GetKod(), c.GetMiasto(), c.GetPoczta(), c.GetNrDomu(),
                                                c.GetNrLokalu());
                     })});
        s.push_back({"RozKthNIP", false, PoleKontrahenta([](const D& c) { return c.GetNIP(); })});
        s.push_back({"RozKthTelefon", false, PoleKontrahenta([](const D& c) { return c.GetTelefon(); })});
        s.push_back({"RozKthFax", false, PoleKontrahenta([](const D& c) { return c.GetFax(); })});
        s.push_back({"RozKthBank", false, PoleKontrahenta([](const D& c) { return c.GetBank(); })});
        s.push_back({"RozKthKonto", false, PoleKontrahenta([](const D& c) { return c.GetKonto(); })});
        s.push_back({"RozKthEMail", false, PoleKontrahenta([](const D& c) { return c.GetEMail(); })});
        s.push_back({"RozKthNrAnal", false, PoleKontrahenta([](const D& c) { return c.GetNrAnalityki(); })});
        s.push_back({"RozKthKartaKod", false, PoleKontrahenta([](const D& c) { return c.GetKodKarty(); })});
        s.push_back({"RozKthKontrKod", false, PoleKontrahenta([](const D& c) { return c.GetKodKontrahenta(); })});
        s.push_back({"RozKthPesel", false, PoleKontrahenta([](const D& c) {
                         // Asks whether the field exists before reading it; a contractor without
                         // it gives an empty text.
                         return c.CzyJestPole("PESEL") ? c.GetTekst("PESEL") : AnsiString();
                     })});
        return s;
    }();
    return slowa;
}

// --- Advances, corrected invoices, excise, GTU ---------------------------------

const TKLVSlowaRekordu& SlowaZaliczek() {
    static const TKLVSlowaRekordu slowa = [] {
        TKLVSlowaRekordu s;
        // The advances are fetched from the printout on each call, because this list outlives any
        // single printout. The pointer may be null, and every handler that uses it tests it first.
        auto zaliczki = [](K& k) { return k.Modul.FFakturyZaliczkowe; };
        s.push_back({"ZalLP", false, Numer});
        s.push_back({"ZalNrDok", false, [zaliczki](K& k) {
                         if (zaliczki(k)) k.Dopisz(zaliczki(k)->GetNumeryZaliczek(k.Nr - 1));
                     }});
        // Here the full date is left to DodajDaty, so "ZalDataDok" comes from this call together
        // with the part keywords.
        DodajDaty(s, "Zal", "Dok", [zaliczki](K& k, TDateTime& d) {
            if (!zaliczki(k)) return false;
            d = zaliczki(k)->GetDatyZaliczek(k.Nr - 1);
            return true;
        });
        // The stored amounts are in the payment currency when the document
        // has one.
        auto kwota = [zaliczki](bool AWalutowa) {
            return [zaliczki, AWalutowa](K& k) {
                // Besides the advances, the document is needed to tell which currency the stored
                // amount is in.
                if (!zaliczki(k) || k.Modul.FDokument == nullptr) return;
                const long double z = zaliczki(k)->GetKwotyZaliczek(k.Nr - 1);
                // A payment currency id of 0 or more counts as a currency, so 0 is a real id and a
                // negative one means none.
                const bool wWalucie = k.Modul.FDokument->GetWalIdPlatnosci() >= 0;
                long double v = z;
                // At most one of the two conversions runs. With a payment currency ZalKwota
                // converts by the rate and WalZalKwota prints the stored amount; without one
                // ZalKwota prints the stored amount and WalZalKwota converts by the inverse rate.
                if (!AWalutowa && wWalucie) v = KwotaWgKursu(k.Modul.FKurs, z);
                if (AWalutowa && !wWalucie) v = KwotaWgKursuOdwrotnego(k.Modul.FKurs, z);
                k.Dopisz(TekstKwoty(v, k.Format));
            };
        };
        s.push_back({"ZalKwota", true, kwota(false)});
        s.push_back({"WalZalKwota", true, kwota(true)});
        return s;
    }();
    return slowa;
}

// Null stands for every case in which the invoice keywords print nothing: no list, a number
// outside it, or an entry that says it holds no information. With two entries Nr 1 and 2 are
// valid, while 0 and 3 give null.
const TKLVDaneFakturyKorygowanej* Faktura(K& k) {
    const auto* lista = k.Modul.FFakturyKorygowane;
    const int i = k.Nr - 1;
    if (lista == nullptr || i < 0 || i >= static_cast<int>(lista->size())) return nullptr;
    const TKLVDaneFakturyKorygowanej& f = (*lista)[static_cast<size_t>(i)];
    return f.GetCzyJestInfo() ? &f : nullptr;
}

const TKLVSlowaRekordu& SlowaFaktur() {
    static const TKLVSlowaRekordu slowa = [] {
        TKLVSlowaRekordu s;
        s.push_back({"FaktLP", false, Numer});
        s.push_back({"FaktNrDok", false, [](K& k) {
                         if (const auto* f = Faktura(k)) k.Dopisz(f->NrDok);
                     }});
        DodajDaty(s, "Fakt", "Dok", [](K& k, TDateTime& d) {
            const auto* f = Faktura(k);
            // The date is copied only when the invoice exists; otherwise false is returned and
            // DodajDaty prints nothing.
            if (f != nullptr) d = f->Data;
            return f != nullptr;
        });
        DodajDaty(s, "Fakt", "Real", [](K& k, TDateTime& d) {
            const auto* f = Faktura(k);
            if (f != nullptr) d = f->DataReal;
            return f != nullptr;
        });
        return s;
    }();
    return slowa;
}

// ANr counts from 1, so group 1 is element 0. The result points into the vector and holds only as
// long as the vector is not changed.
const TKLVWartoscWGrupieAkcyzowej* Grupa(TDmKLVWydrukDok& AModul, int ANr) {
    const auto* grupy = AModul.FGrupyAkcyzowe;
    if (grupy == nullptr || ANr - 1 < 0 || ANr - 1 >= static_cast<int>(grupy->size())) return nullptr;
    return &(*grupy)[static_cast<size_t>(ANr - 1)];
}

const TKLVSlowaRekordu& SlowaAkcyzy() {
    static const TKLVSlowaRekordu slowa = {
        {"AkcLP", false, Numer},
        {"AkcKod", false,
         [](K& k) {
             // No null test is needed here because PolaAkcyzy has already refused a number without
             // a group. The same holds for the other handlers in this list, so the list must not
             // be used without that test.
             const auto* g = Grupa(k.Modul, k.Nr);
             if (g->IdGrupy >= 0) k.Dopisz(g->Kod);
         }},
        {"AkcNazwa", false,
         [](K& k) {
             const auto* g = Grupa(k.Modul, k.Nr);
             // A negative group id marks the entry that has no group of its own: it is printed
             // under this fixed name, and AkcKod leaves its code blank.
             k.Dopisz(g->IdGrupy < 0 ? AnsiString("zestawy") : g->Nazwa);
         }},
        {"AkcIlePoz", false, [](K& k) { k.Dopisz(IntToStr(Grupa(k.Modul, k.Nr)->IlePoz)); }},
        {"AkcWartosc", false, [](K& k) { k.Dopisz(TxfTools(Grupa(k.Modul, k.Nr)->Wartosc).ToString(4, 4)); }},
    };
    return slowa;
}

const TKLVSlowaRekordu& SlowaGTU() {
    static const TKLVSlowaRekordu slowa = {
        {"GrupyGTU", false,
         [](K& k) {
             if (k.Modul.FDokument) k.Dopisz(k.Modul.FDokument->GetTekst(235));
         }},
        {"OznaczenieDowoduSprzedazy", false, [](K& k) { k.Dopisz(k.Modul.FOznaczeniaV7); }},
        {"OznaczenieDowoduZakupu", false, [](K& k) { k.Dopisz(k.Modul.FOznaczeniaV7Zakup); }},
    };
    return slowa;
}

}  // namespace

AnsiString TDmKLVWydrukDok::SkrotTypuDokRozliczanego(int ATyp) {
    switch (ATyp) {
        case 6: return "MW";
        case 21: return "paragon";
        case 33: return "faktura";
        // A type without a short name prints as its number, so type 7 gives "7" and not an empty
        // field.
        default: return IntToStr(ATyp);
    }
}

// Loads each contractor at most once and keeps ownership, so the pointer may be used as long as
// the cache entry lives. The contractor is read into a local object first, and the cache gets it
// only after the read has succeeded; a half-read one can never be handed out.
TDmKLVKontrahent* TDmKLVWydrukDok::PodajKontrahenta(int AKontrId) {
    std::unique_ptr<TDmKLVKontrahent>& kontrahent = FKontrahenci[AKontrId];
    if (!kontrahent) {
        auto nowy = std::make_unique<TDmKLVKontrahent>(nullptr, GetWykazy());
        try {
            nowy->Odczytaj(AKontrId);
        } catch (...) {
            // A failed read is not remembered.
            FKontrahenci.erase(AKontrId);
            // The erase has just destroyed the slot that the reference kontrahent names, so the
            // function has to leave here and must not touch it again.
            throw;
        }
        kontrahent = std::move(nowy);
    }
    return kontrahent.get();
}

// Created on first use and kept for later calls; without a document the answer is null. The member
// is assigned only after the refresh, so a failure leaves it empty and the next call tries again.
TKLVRozliczenieFaktury* TDmKLVWydrukDok::GetRozliczenieFaktury() {
    if (FDokument == nullptr) return nullptr;
    if (!FRozliczenieFaktury) {
        auto rozliczenie = std::make_unique<TKLVRozliczenieFaktury>(FDokument);
        rozliczenie->OdswiezRozliczenia();
        FRozliczenieFaktury = std::move(rozliczenie);
    }
    return FRozliczenieFaktury.get();
}

TKLVFormyPlatnosci& TDmKLVWydrukDok::FormyPlatnosci() {
    if (!FFormyPlatnosci) {
        // Read from the database once and stored only when complete, so a failed read is repeated
        // on the next call and no empty table remains.
        auto formy = std::make_unique<TKLVFormyPlatnosci>(GetWykazy());
        formy->OdczytajZBazy();
        FFormyPlatnosci = std::move(formy);
    }
    return *FFormyPlatnosci;
}

void TDmKLVWydrukDok::PoleRozliczen(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    // Cleared for every field, since the flag lives in the printout and an earlier "Zobow" would
    // otherwise turn the signs of this field too.
    FZnakZobowiazania = false;
    if (FDokument == nullptr) return;
    // Outside a compensation the list's current entry is used as the caller left it. The -1 in
    // place of the goods id says that these records have no goods of their own.
    if (!FKompensata) return PoleRekordu(SlowaRozliczen(), APole, ATekst, ANr, -1);
    const TKLVTekstPola zrodlo = ATekst;
    ATekst.Wyczysc();
    // In a compensation every keyword begins with a side: "Zobow" or
    // "Nalez" moves the list to that side's n-th entry and the settlement
    // keyword follows at once; or it is one of the three sums. A "%" that
    // begins none of them, or a side without an n-th entry, ends the field.
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    const AnsiString& tekst = zrodlo.Tekst;
    // Pointers to members, so the loop below reads the sums as they stand when the field is
    // printed.
    const std::pair<const char*, long double TDmKLVWydrukDok::*> sumy[] = {
        {"ZobowSumaKwot", &TDmKLVWydrukDok::FZobowSumaKwot},
        {"NalezSumaKwot", &TDmKLVWydrukDok::FNalezSumaKwot},
        {"KompensataPozostalo", &TDmKLVWydrukDok::FKompensataPozostalo}};
    for (int i = 0; i < static_cast<int>(tekst.size()); ++i) {
        const bool wartosc = zrodlo.CzyWartosc(i);
        const char c = tekst[static_cast<size_t>(i)];
        // A percent sign that came in with a value is copied like any other character and keeps
        // its mark, so data cannot start a keyword.
        if (c != '%' || wartosc) {
            ATekst.DopiszZnak(c, wartosc);
            continue;
        }
        bool suma = false;
        // The sums are tried before the sides because "ZobowSumaKwot" begins with "Zobow": with
        // the side first, "SumaKwot" would be left over and looked up as a settlement keyword.
        for (const auto& [nazwa, kwota] : sumy) {
            int koniec = i;
            bool format = false;
            if (!CzyNazwaPola(tekst, koniec, nazwa, true, &format)) continue;
            ATekst.DopiszWartosc(TekstKwoty(this->*kwota, format));
            i = koniec;
            suma = true;
            break;
        }
        if (suma) continue;
        int koniec = i;
        const bool zobow = CzyNazwaPola(tekst, koniec, "Zobow", false, nullptr);
        // What has been written so far stays and the rest of the template is dropped: "Total %X
        // end" prints "Total ".
        if (!zobow && !CzyNazwaPola(tekst, koniec, "Nalez", false, nullptr)) return;
        const std::map<int, int>& indeks = zobow ? FIndeksZobowiazan : FIndeksNaleznosci;
        // The map leads from the record number, counted from 0, to the index in the common list,
        // so the second row of a side looks up key 1. The range is checked as well, because the
        // list is about to be moved to that index.
        const auto it = indeks.find(ANr - 1);
        if (it == indeks.end() || it->second < 0 || it->second >= lista->GetIlosc()) return;
        // The list and the sign must be set before the keyword is expanded, because the handlers
        // read both. The list is left on this entry afterwards.
        lista->SetPozycja(it->second);
        FZnakZobowiazania = zobow;
        i = koniec;
        // The end of the side word takes the place of the percent sign. In "%ZobowRozLP" the side
        // ends at 5, so i is 5 and the lookup starts with the "R" at 6. If no keyword follows, the
        // side word is lost and a bare percent sign is written: "%ZobowAbc" prints "%Abc".
        if (!RozwinSlowo(SlowaRozliczen(), APole, ATekst, zrodlo, i, ANr, -1, 0)) ATekst.DopiszZnak('%', false);
    }
}

void TDmKLVWydrukDok::PolaZaliczek(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaZaliczek(), APole, ATekst, ANr, -1);
}

void TDmKLVWydrukDok::PolaFaktur(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaFaktur(), APole, ATekst, ANr, -1);
}

void TDmKLVWydrukDok::PolaAkcyzy(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    // Without its group the whole field prints nothing.
    if (Grupa(*this, ANr) == nullptr) {
        ATekst.Wyczysc();
        return;
    }
    PoleRekordu(SlowaAkcyzy(), APole, ATekst, ANr, -1);
}

void TDmKLVWydrukDok::PolaOznaczenGTU(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaGTU(), APole, ATekst, ANr, -1);
}
