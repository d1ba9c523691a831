#include "outside/connection/TKLVBuforTowarow.h"

#include <malloc.h>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFieldValueList.h"
#include "library/data/TMFields.h"
#include "library/foundation/TdtTools.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVPulaTekstow.h"

namespace {

struct TKolumna {
    const char* Nazwa;
    TMFieldType Typ;
    const char* Wyrazenie;  // the column of the select, over "t" (Towar) and its joined names
    // A text that many goods share (a description, a place, a name joined
    // from another table), kept once; the others are each goods item's own.
    bool Wspolny = false;
};

constexpr TKolumna Kolumny[] = {
    {"TowId", mftInteger, "t.TowId"},
    {"Kod", mftString, "t.Kod"},
    {"Nazwa", mftString, "t.Nazwa"},
    {"JmId", mftInteger, "t.JmId"},
    {"VatId", mftInteger, "t.VatId"},
    {"GrupaId", mftInteger, "t.GrupaId"},
    {"TypTowaru", mftInteger, "t.TypTowaru"},
    {"Aktywny", mftInteger, "t.Aktywny"},
    {"Zmiana", mftDateTime, "t.Zmiana"},
    // What a document printout reads of the goods of its lines.
    {"Skrot", mftString, "t.Skrot"},
    {"Indeks1", mftString, "t.Indeks1"},
    {"Indeks2", mftString, "t.Indeks2"},
    {"CKU", mftString, "t.CKU"},
    {"KodCN", mftString, "t.KodCN", true},
    {"KodSklepu", mftString, "t.KodSklepu"},
    {"Opis1", mftString, "t.Opis1", true},
    {"Opis2", mftString, "t.Opis2", true},
    {"Opis3", mftString, "t.Opis3", true},
    {"Opis4", mftString, "t.Opis4", true},
    {"IleWZgrzewce", mftFloat, "t.IleWZgrzewce"},
    {"NajnizszaCenaDet", mftFloat, "t.NajnizszaCenaDet"},
    {"NajnizszaCenaHurt", mftFloat, "t.NajnizszaCenaHurt"},
    {"NajnizszaCenaDod", mftFloat, "t.NajnizszaCenaDod"},
    {"NajnizszaCenaNoc", mftFloat, "t.NajnizszaCenaNoc"},
    {"KatId", mftInteger, "coalesce(t.KatId, -1)"},  // a null id reads as 0 in the buffer
    {"IdScalania", mftInteger, "coalesce(t.IdScalania, -1)"},
    // The price kinds a position line prints beside its own prices, and
    // the stock over every warehouse.
    {"CenaEw", mftFloat, "t.CenaEw"},
    {"CenaHurt", mftFloat, "t.CenaHurt"},
    {"CenaDod", mftFloat, "t.CenaDod"},
    {"CenaNoc", mftFloat, "t.CenaNoc"},
    // A float whatever the row: SQLite's driver types a computed column by
    // its first row's value, and a goods item without stock (the integer 0)
    // first made every later stock read as a whole number, 10.5 as 10.
    {"Stan", mftFloat, "cast(coalesce(st.Stan, 0) as float)"},
    // The four sale price levels (retail, wholesale, night, additional) and
    // the VAT rate, named by its id, as a price list prints them.
    // Where the goods lie in the warehouse and where they come from.
    {"Lokalizacja", mftString, "t.Lokalizacja", true},
    {"KrajPochodzenia", mftString, "t.KrajPochodzenia", true},
    // The decimals the goods' quantities are written with (3 unless set).
    {"FormatIlosci", mftInteger, "coalesce(t.FormatIlosci, 3)"},
    {"CenaPoziomu1", mftFloat, "t.CenaDet"},
    {"CenaPoziomu2", mftFloat, "t.CenaHurt"},
    {"CenaPoziomu3", mftFloat, "t.CenaNoc"},
    {"CenaPoziomu4", mftFloat, "t.CenaDod"},
    {"StawkaVat", mftInteger, "t.VatId"},
    {"NazwaArtykulu", mftString, "a.Nazwa", true},
    {"ProducentNazwa", mftString, "p.Nazwa", true},
    {"ProducentSkrot", mftString, "p.Skrot", true},
    {"JM", mftString, "j.Nazwa", true},
    {"Asortyment", mftString, "s.Nazwa", true},
    {"Kategoria", mftString, "k.Nazwa", true},
};

// The names the goods take from the other tables, joined to "t", Towar.
constexpr const char* NazwyTowarow =
    " left join Artykul a on a.ArtId = t.ArtId left join Kontrahent p on p.KontrId = t.ProducentId"
    " left join Jednostka j on j.JmId = t.JmId left join Asortyment s on s.AsId = t.AsId"
    " left join Kategoria k on k.KatId = t.KatId";

// The goods with their names from the other tables and their stock, summed
// for the goods whose ids ATowary selects (the goods the statement reads).
// The stock is a join on the grouped stock rows, not a subquery per goods
// item: on a PostgreSQL database without fresh statistics (after a load, a
// restore or a large change of the goods) the server's guess of the
// subquery's rows made every refresh's plan cost millions, past its bound
// for compiling a statement to machine code, and each import run waited
// half a second for the compiler to read no changed goods; a whole load
// waited as long for every portion. A join lets the planner scan and hash
// the stock rows once instead, and the plan stays far below that bound.
// Only the stock of the goods read is grouped, not every goods item's.
AnsiString ZrodloTowarow(const AnsiString& ATowary) {
    return AnsiString(" from Towar t") + NazwyTowarow +
           " left join (select i.TowId, sum(i.StanMag) as Stan from Istw i where i.TowId in (" + ATowary +
           ") group by i.TowId) st on st.TowId = t.TowId";
}

// The column of a refresh's count row that carries the number of goods.
constexpr const char* KolumnaLiczby = "IleTowarow";

// The columns of the select; AStan, when given, is the stock's expression
// in place of Kolumny's.
AnsiString KolumnyTowarow(const char* APoczatek = "select ", const char* AStan = nullptr) {
    AnsiString sql = APoczatek;
    bool pierwsza = true;
    for (const TKolumna& k : Kolumny) {
        if (!pierwsza) sql += ", ";
        const bool stan = AStan && std::strcmp(k.Nazwa, "Stan") == 0;
        sql += AnsiString(stan ? AStan : k.Wyrazenie) + " as " + k.Nazwa;
        pierwsza = false;
    }
    return sql;
}

// A whole load reads the goods in portions of at most this many, in the
// order of their ids: the drivers hold a statement's whole result in memory
// until it is closed, and all goods of a large database in one result took
// as much memory again as the buffer (on SQLite well over a kilobyte a goods
// item).
constexpr int TowarowWPorcji = 10000;
// The widest range of ids a portion spans: every id there is.
constexpr long long MaksZasieg = 1LL << 32;

// The first goods id after APo (the first of all without it); none when
// there is none. The key of the goods finds it at once, statistics or none.
std::optional<int> PierwszyTowarPo(TKLVBazaDanych* ABaza, const std::optional<int>& APo) {
    TKMQuery q(nullptr);
    ABaza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText(AnsiString("select min(z.TowId) as TowId from Towar z") +
                        (APo ? " where z.TowId > " + IntToStr(*APo) : AnsiString()));
    q.Open();
    const TMField* id = q.FieldByName("TowId");
    if (q.GetEof() || id->GetIsNull()) return std::nullopt;
    return id->GetAsInteger();
}

// A portion: the first TowarowWPorcji goods whose ids lie from AOd to ADo,
// with their stock, read by one statement, so that the stock is as of the
// same moment as the goods. The range's two ends are written in the
// statement for the goods and for their stock rows alike, and the keys of
// both tables find just the range's rows. A portion given as the first
// goods after an id read the rest of a table with every portion, and a whole
// load of a million goods on PostgreSQL took 28 s where a subquery per goods
// item took 16 s, growing with the square of the goods: with fresh
// statistics the server hashed the portion's ids against a scan of every
// stock row, and without statistics it guesses a third of a table after any
// id, fewer goods than a portion, and sorted every goods item after the
// portion to find the portion's ids. A range of two ends it guesses narrow
// without statistics and knows with them.
//
// The stock rows join the goods themselves, grouped by the goods, and the
// names join the groups: guessing a range of goods at a row or two, the
// server without statistics looks up each goods item's stock rows by the key,
// where the goods joined to a group of stock rows made it walk every group
// for every goods item, the square of a portion (2 s for 10,000 goods).
AnsiString ZapytaniePorcjiTowarow(int AOd, int ADo) {
    const AnsiString zakres = " between " + IntToStr(AOd) + " and " + IntToStr(ADo);
    return KolumnyTowarow((AnsiString("select top ") + IntToStr(TowarowWPorcji) + " ").c_str(),
                          "cast(coalesce(t.Stan, 0) as float)") +
           " from (select t.*, sum(i.StanMag) as Stan from Towar t left join Istw i on i.TowId = t.TowId and "
           "i.TowId" +
           zakres + " where t.TowId" + zakres + " group by t.TowId) t" + NazwyTowarow + " order by t.TowId";
}

// The goods changed since AOd, and one more row without a goods id that
// holds the number of goods in the table. A deleted goods leaves no change
// behind, so the refresh learns of it from that number; one statement reads
// both as of one moment, so no goods added or deleted between two reads can
// make the number agree with a buffer that is wrong.
AnsiString ZapytanieZmienionych(TDateTime AOd) {
    const AnsiString od = TdtTools(AOd).ToDBField(TdtTools::fmtSQLAnyDateTime);
    AnsiString sql = KolumnyTowarow() + ", 0 as " + KolumnaLiczby +
                     ZrodloTowarow("select z.TowId from Towar z where z.Zmiana >= " + od) + " where t.Zmiana >= " + od +
                     " union all select ";
    for (const TKolumna& k : Kolumny) sql += AnsiString("null as ") + k.Nazwa + ", ";
    return sql + "count(*) as " + KolumnaLiczby + " from Towar";
}

// The four lowest recent sale prices of a row as the buffer's text:
// retail, wholesale, additional, night, ';' between them, '.' as the
// decimal point, each with 17 significant digits in the shortest of the
// fixed and the exponent forms (what a classic-locale stream of precision
// 17 writes).
AnsiString TekstNajnizszychCen(const double (&ACeny)[4]) {
    char tekst[4 * 32];
    char* koniec = tekst;
    for (const double cena : ACeny) {
        if (koniec != tekst) *koniec++ = ';';
        koniec = std::to_chars(koniec, tekst + sizeof tekst, cena, std::chars_format::general, 17).ptr;
    }
    return AnsiString(tekst, koniec);
}

using TKomorka = std::optional<TMFieldValueRow::TCell>;

// A cell takes a value as its field would take it: an equal value already
// there stays as it is.
template <typename T>
void Zmien(TKomorka& AKomorka, T&& AWartosc) {
    using TWartosc = std::decay_t<T>;
    if (AKomorka.has_value()) {
        const TWartosc* jest = std::get_if<TWartosc>(&*AKomorka);
        if (jest && *jest == AWartosc) return;
    }
    AKomorka = std::forward<T>(AWartosc);
}

// A text cell takes a text in place: the cell's own string keeps its room
// from one goods item to the next.
void ZmienTekst(TKomorka& AKomorka, std::string_view ATekst) {
    if (AKomorka.has_value())
        if (AnsiString* jest = std::get_if<AnsiString>(&*AKomorka)) {
            if (*jest != ATekst) jest->assign(ATekst.data(), ATekst.size());
            return;
        }
    AKomorka = AnsiString(ATekst);
}

constexpr size_t IleKolumn = sizeof Kolumny / sizeof Kolumny[0];
static_assert(IleKolumn <= 64, "a row's nulls are one 64-bit mask");

}  // namespace

// The goods rows. Each goods item is one record of 32-bit words in blocks
// of rows: a word per integer column and per text (the number of the text in
// the pool), two per float or time, two for the mask of the null integers
// and texts. The texts are kept once each in a pool, however many goods
// share them (a unit, a producer, a category, the empty text), so a goods
// item costs a few hundred bytes where a cell per value, a string per text
// and a row object per goods took several kilobytes.
class TKLVBuforTowarow::TWiersze {
public:
    TWiersze() {
        size_t slowo = 2;  // the null mask first
        for (size_t i = 0; i < IleKolumn; ++i) {
            // A column of the same select expression as an earlier one (a
            // price level is a price kind, the VAT rate its id) holds the
            // same value: it shares that column's words.
            size_t wczesniejsza = 0;
            while (wczesniejsza < i && std::strcmp(Kolumny[wczesniejsza].Wyrazenie, Kolumny[i].Wyrazenie) != 0)
                ++wczesniejsza;
            if (wczesniejsza < i) {
                FMiejsce[i] = FMiejsce[wczesniejsza];
                continue;
            }
            FMiejsce[i] = slowo;
            slowo += Kolumny[i].Typ == mftFloat || Kolumny[i].Typ == mftDateTime ? 2 : 1;
        }
        FDlugosc = slowo;
    }

    int Ilosc() const { return FIlosc; }
    int Dodaj() {
        // Blocks of a fixed number of rows: the store grows without moving
        // what it holds and without the half-empty tail of a doubled vector.
        if (static_cast<size_t>(FIlosc) == FBloki.size() * WierszyWBloku)
            FBloki.push_back(std::make_unique<uint32_t[]>(WierszyWBloku * FDlugosc));
        uint32_t* w = Wiersz(FIlosc);
        std::fill(w, w + FDlugosc, 0u);
        return FIlosc++;
    }
    void Wyczysc() {
        FBloki.clear();
        FBloki.shrink_to_fit();
        FIlosc = 0;
        FTeksty.Wyczysc();
    }

    bool Pusta(int AWiersz, size_t AKolumna) const { return (Maska(AWiersz) >> AKolumna) & 1; }
    void UstawPusta(int AWiersz, size_t AKolumna, bool APusta) {
        uint64_t maska = Maska(AWiersz);
        maska = APusta ? maska | (uint64_t(1) << AKolumna) : maska & ~(uint64_t(1) << AKolumna);
        uint32_t* w = Wiersz(AWiersz);
        w[0] = static_cast<uint32_t>(maska);
        w[1] = static_cast<uint32_t>(maska >> 32);
    }
    int Liczba(int AWiersz, size_t AKolumna) const { return static_cast<int>(Wiersz(AWiersz)[FMiejsce[AKolumna]]); }
    void UstawLiczbe(int AWiersz, size_t AKolumna, int AWartosc) {
        Wiersz(AWiersz)[FMiejsce[AKolumna]] = static_cast<uint32_t>(AWartosc);
    }
    double Rzeczywista(int AWiersz, size_t AKolumna) const {
        double v;
        std::memcpy(&v, Wiersz(AWiersz) + FMiejsce[AKolumna], sizeof v);
        return v;
    }
    void UstawRzeczywista(int AWiersz, size_t AKolumna, double AWartosc) {
        std::memcpy(Wiersz(AWiersz) + FMiejsce[AKolumna], &AWartosc, sizeof AWartosc);
    }
    std::string_view Tekst(int AWiersz, size_t AKolumna) const {
        return FTeksty.Tekst(Wiersz(AWiersz)[FMiejsce[AKolumna]]);
    }
    void UstawTekst(int AWiersz, size_t AKolumna, std::string_view ATekst) {
        Wiersz(AWiersz)[FMiejsce[AKolumna]] = FTeksty.Dodaj(ATekst, Kolumny[AKolumna].Wspolny);
    }

private:
    static constexpr size_t WierszyWBloku = 4096;

    const uint32_t* Wiersz(int AWiersz) const {
        const size_t nr = static_cast<size_t>(AWiersz);
        return FBloki[nr / WierszyWBloku].get() + (nr % WierszyWBloku) * FDlugosc;
    }
    uint32_t* Wiersz(int AWiersz) {
        const size_t nr = static_cast<size_t>(AWiersz);
        return FBloki[nr / WierszyWBloku].get() + (nr % WierszyWBloku) * FDlugosc;
    }
    uint64_t Maska(int AWiersz) const {
        const uint32_t* w = Wiersz(AWiersz);
        return w[0] | (uint64_t(w[1]) << 32);
    }
    size_t FMiejsce[IleKolumn];
    size_t FDlugosc;
    std::vector<std::unique_ptr<uint32_t[]>> FBloki;
    int FIlosc = 0;
    TKLVPulaTekstow FTeksty;
};

void TKLVBuforTowarow::TMiejsca::Dodaj(int AId, int AWiersz) {
    ++FIlosc;
    // The vector reaches as far as a few times the goods there are: the
    // memory stays in proportion to the buffer whatever ids come.
    const size_t zasieg = 4 * FIlosc + 1024;
    if (AId >= 0 && static_cast<size_t>(AId) < zasieg) {
        const size_t miejsce = static_cast<size_t>(AId);
        if (miejsce >= FWgId.size()) FWgId.resize(std::max(miejsce + 1, std::min(zasieg, 2 * FWgId.size())), 0);
        FWgId[miejsce] = AWiersz + 1;
        return;
    }
    FPozostale[AId] = AWiersz;
}

TKLVBuforTowarow::TKLVBuforTowarow(TKLVBazaDanych* ABazaDanych)
    : FBazaDanych(ABazaDanych), FWiersze(std::make_unique<TWiersze>()) {}

TKLVBuforTowarow::~TKLVBuforTowarow() = default;

void TKLVBuforTowarow::WczytajWszystkie() { Wczytaj(false); }

void TKLVBuforTowarow::WczytajZmienione() { Wczytaj(FWczytany); }

int TKLVBuforTowarow::GetIlosc() const { return FDane ? FWiersze->Ilosc() : 0; }

void TKLVBuforTowarow::Wczytaj(bool AZmienione) {
    if (!FBazaDanych) throw EKLVExceptionBase(Ansi("Bufor towarów bez połączenia z bazą"));
    const bool odswiezenie = AZmienione && FDane;
    // The time is taken before the read, so a goods changed while it runs
    // comes again with the next refresh rather than never.
    const TDateTime teraz = FBazaDanych->PobierzCzasSerwera();
    if (!FDane) {
        FDane = std::make_unique<TMDataSet>(nullptr);
        for (const TKolumna& k : Kolumny) {
            TMField* f = FDane->GetFields()->Add();
            f->SetName(k.Nazwa);
            f->SetType(k.Typ);
        }
        TMField* ceny = FDane->GetFields()->Add();
        ceny->SetName("NajnizszeCeny");
        ceny->SetType(mftString);
    }
    if (odswiezenie) {
        TKMQuery q(nullptr);
        FBazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(ZapytanieZmienionych(FCzasWczytania));
        q.Open();
        if (Przepisz(q).Towarow != static_cast<long long>(FPozycje.Ilosc())) {
            // Goods the buffer holds are gone from the table (or goods came
            // without a change time): only a whole load knows which.
            q.Close();
            Wczytaj(false);
            return;
        }
    } else {
        // Reopened empty: a whole load starts from no goods, and the fields
        // stay the callers' fields.
        FDane->Close();
        FDane->Open();
        FPokazany = -1;
        FWiersze->Wyczysc();
        FPozycje.Wyczysc();
        // A goods item changed while the portions are read has a change
        // time after the load's, and one deleted or added meanwhile changes
        // the count the next refresh compares: the refresh puts either
        // right, as it does for a change after a load in one statement.
        //
        // A range spans the ids of a portion of goods at first. One that held
        // a whole portion goes on after the last goods read, spanning as many
        // ids as that portion took; one that held less than half a portion
        // (the ids of deleted goods, goods sparse in their ids) gives the next
        // range twice its span. A gap of ids without goods is stepped over.
        long long zasieg = TowarowWPorcji;
        std::optional<int> po;
        for (;;) {
            const std::optional<int> od = PierwszyTowarPo(FBazaDanych, po);
            if (!od) break;
            const int doId = static_cast<int>(std::min<long long>(*od + zasieg - 1, INT_MAX));
            TKMQuery q(nullptr);
            FBazaDanych->PowiazQuery(&q);
            q.SetForwardOnly(true);
            q.GetSQL()->SetText(ZapytaniePorcjiTowarow(*od, doId));
            q.Open();
            const TPrzepisane porcja = Przepisz(q);
            if (porcja.Wierszy >= TowarowWPorcji) {
                po = porcja.OstatniId;
                zasieg = static_cast<long long>(porcja.OstatniId) - *od + 1;
                continue;
            }
            if (doId == INT_MAX) break;
            po = doId;
            if (porcja.Wierszy < TowarowWPorcji / 2) zasieg = std::min(2 * zasieg, MaksZasieg);
        }
        // The portions' fetches left their freed rows scattered through the
        // heap; handed back, they no longer count against the process while
        // the run goes on.
        malloc_trim(0);
    }
    FCzasWczytania = teraz;
    FWczytany = true;
    FZablokowany = false;
}

TKLVBuforTowarow::TPrzepisane TKLVBuforTowarow::Przepisz(TKMQuery& AQuery) {
    // The fields are found once: they stay for the whole walk.
    const TMField* zrodla[IleKolumn];
    for (size_t i = 0; i < IleKolumn; ++i) zrodla[i] = AQuery.FieldByName(Kolumny[i].Nazwa);
    const TMField* towId = AQuery.FieldByName("TowId");
    const TMField* liczba = AQuery.FindField(KolumnaLiczby);
    TPrzepisane wynik;
    TWiersze& wiersze = *FWiersze;
    int ostatni = -1;
    for (; !AQuery.GetEof(); AQuery.Next()) {
        if (liczba && towId->GetIsNull()) {
            wynik.Towarow = liczba->GetAsInteger();
            continue;
        }
        const int id = towId->GetAsInteger();
        ++wynik.Wierszy;
        wynik.OstatniId = id;
        int wiersz = FPozycje.Znajdz(id);
        if (wiersz < 0) {
            wiersz = wiersze.Dodaj();
            FPozycje.Dodaj(id, wiersz);
        }
        ostatni = wiersz;
        for (size_t i = 0; i < IleKolumn; ++i) {
            const TMField* from = zrodla[i];
            const TMFieldType typ = Kolumny[i].Typ;
            const bool pusta = from->GetIsNull();
            // A number reads an empty text as no number: a null quantity
            // is 0. A null time (goods never stamped with a change) is 0 as
            // well: an empty text is no time. Any other null stays null
            // and reaches its field as an empty text.
            wiersze.UstawPusta(wiersz, i, pusta && typ != mftFloat && typ != mftDateTime);
            switch (typ) {
                case mftInteger: wiersze.UstawLiczbe(wiersz, i, pusta ? 0 : from->GetAsInteger()); break;
                case mftDateTime:
                    wiersze.UstawRzeczywista(wiersz, i, pusta ? 0.0 : static_cast<double>(from->GetAsDateTime()));
                    break;
                case mftFloat: wiersze.UstawRzeczywista(wiersz, i, pusta ? 0.0 : from->GetAsFloat()); break;
                default: wiersze.UstawTekst(wiersz, i, pusta ? std::string_view() : from->GetAsString()); break;
            }
        }
    }
    // The fields stand on the last goods read, as they did when every row
    // was a row of the fields' own set.
    if (ostatni >= 0) {
        FPokazany = -1;
        Pokaz(ostatni);
    }
    return wynik;
}

void TKLVBuforTowarow::Pokaz(int AWiersz) {
    if (AWiersz == FPokazany) return;
    if (FDane->GetCount() == 0) FDane->Append();
    TMFields* pola = FDane->GetFields();
    std::vector<TKomorka>& cells = FDane->GetCurrentRow()->Cells;
    const TWiersze& wiersze = *FWiersze;
    double najnizsze[4] = {};
    size_t nrCeny = 0;
    for (size_t i = 0; i < IleKolumn; ++i) {
        TMField* pole = pola->GetFields(static_cast<int>(i));
        if (wiersze.Pusta(AWiersz, i)) {
            pole->SetAsString(AnsiString());
            continue;
        }
        TKomorka& komorka = cells[static_cast<size_t>(pole->GetDSIndex())];
        switch (Kolumny[i].Typ) {
            case mftInteger: Zmien(komorka, wiersze.Liczba(AWiersz, i)); break;
            case mftDateTime: Zmien(komorka, wiersze.Rzeczywista(AWiersz, i)); break;
            case mftFloat: {
                const double v = wiersze.Rzeczywista(AWiersz, i);
                Zmien(komorka, v);
                if (std::strncmp(Kolumny[i].Nazwa, "NajnizszaCena", 13) == 0 && nrCeny < 4) najnizsze[nrCeny++] = v;
                break;
            }
            default: ZmienTekst(komorka, wiersze.Tekst(AWiersz, i)); break;
        }
    }
    TMField* ceny = pola->GetFields(static_cast<int>(IleKolumn));
    ZmienTekst(cells[static_cast<size_t>(ceny->GetDSIndex())], TekstNajnizszychCen(najnizsze));
    FPokazany = AWiersz;
}

void TKLVBuforTowarow::DekodujTekstNajnizszychCenSp(const AnsiString& ATekst, long double (&ACeny)[4]) {
    const std::string tekst = ATekst.c_str();
    std::size_t poczatek = 0;
    for (long double& cena : ACeny) {
        cena = 0;
        if (poczatek > tekst.size()) continue;
        std::size_t koniec = tekst.find(';', poczatek);
        if (koniec == std::string::npos) koniec = tekst.size();
        const std::string czesc = tekst.substr(poczatek, koniec - poczatek);
        poczatek = koniec + 1;
        if (czesc.empty()) continue;
        std::istringstream in(czesc);
        in.imbue(std::locale::classic());
        long double v = 0;
        if (in >> v) cena = v;
    }
}

bool TKLVBuforTowarow::UstawSieNaTowarze(int ATowId) {
    if (!FDane) return false;
    const int found = FPozycje.Znajdz(ATowId);
    if (found < 0) return false;
    Pokaz(found);
    return true;
}

void TKLVBuforTowarow::ZablokujNaTowarze(int ATowId) {
    if (!UstawSieNaTowarze(ATowId))
        throw EKLVExceptionBase(Ansi("Towar o id ") + IntToStr(ATowId) + Ansi(" nie istnieje w bazie"));
    FZablokowany = true;
}

void TKLVBuforTowarow::Odblokuj() { FZablokowany = false; }

TMField* TKLVBuforTowarow::Pole(const AnsiString& ANazwa) const {
    if (!FDane) throw EKLVExceptionBase(Ansi("Bufor towarów nie został wczytany"));
    return FDane->FieldByName(ANazwa);
}

TMField* TKLVBuforTowarow::PoleTowId() const { return Pole("TowId"); }
TMField* TKLVBuforTowarow::PoleKod() const { return Pole("Kod"); }
TMField* TKLVBuforTowarow::PoleNazwa() const { return Pole("Nazwa"); }
TMField* TKLVBuforTowarow::PoleZmiana() const { return Pole("Zmiana"); }

long double OdczytajCeneNettoZPola(const TMField* APole) {
    return APole->GetIsNull() ? 0 : static_cast<long double>(APole->GetAsFloat());
}

int OdczytajStawkeZPola(const TMField* APole) { return APole->GetIsNull() ? -1 : APole->GetAsInteger(); }

long double OdczytajIloscZPola(const TMField* APole, bool) {
    return APole->GetIsNull() ? 0 : static_cast<long double>(APole->GetAsFloat());
}
