#include "outside/connection/TKLVBuforTowarow.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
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

namespace {

struct TKolumna {
    const char* Nazwa;
    TMFieldType Typ;
    const char* Wyrazenie;  // the column of the select, over "t" (Towar) and its joined names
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
    {"KodCN", mftString, "t.KodCN"},
    {"KodSklepu", mftString, "t.KodSklepu"},
    {"Opis1", mftString, "t.Opis1"},
    {"Opis2", mftString, "t.Opis2"},
    {"Opis3", mftString, "t.Opis3"},
    {"Opis4", mftString, "t.Opis4"},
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
    {"Stan", mftFloat, "coalesce((select sum(i.StanMag) from Istw i where i.TowId = t.TowId), 0)"},
    // The four sale price levels (retail, wholesale, night, additional) and
    // the VAT rate, named by its id, as a price list prints them.
    // Where the goods lie in the warehouse and where they come from.
    {"Lokalizacja", mftString, "t.Lokalizacja"},
    {"KrajPochodzenia", mftString, "t.KrajPochodzenia"},
    // The decimals the goods' quantities are written with (3 unless set).
    {"FormatIlosci", mftInteger, "coalesce(t.FormatIlosci, 3)"},
    {"CenaPoziomu1", mftFloat, "t.CenaDet"},
    {"CenaPoziomu2", mftFloat, "t.CenaHurt"},
    {"CenaPoziomu3", mftFloat, "t.CenaNoc"},
    {"CenaPoziomu4", mftFloat, "t.CenaDod"},
    {"StawkaVat", mftInteger, "t.VatId"},
    {"NazwaArtykulu", mftString, "a.Nazwa"},
    {"ProducentNazwa", mftString, "p.Nazwa"},
    {"ProducentSkrot", mftString, "p.Skrot"},
    {"JM", mftString, "j.Nazwa"},
    {"Asortyment", mftString, "s.Nazwa"},
    {"Kategoria", mftString, "k.Nazwa"},
};

constexpr const char* ZrodloTowarow =
    " from Towar t left join Artykul a on a.ArtId = t.ArtId left join Kontrahent p on p.KontrId = t.ProducentId"
    " left join Jednostka j on j.JmId = t.JmId left join Asortyment s on s.AsId = t.AsId"
    " left join Kategoria k on k.KatId = t.KatId";

// The column of a refresh's count row that carries the number of goods.
constexpr const char* KolumnaLiczby = "IleTowarow";

AnsiString KolumnyTowarow() {
    AnsiString sql = "select ";
    bool pierwsza = true;
    for (const TKolumna& k : Kolumny) {
        if (!pierwsza) sql += ", ";
        sql += AnsiString(k.Wyrazenie) + " as " + k.Nazwa;
        pierwsza = false;
    }
    return sql;
}

AnsiString ZapytanieTowarow() { return KolumnyTowarow() + ZrodloTowarow; }

// The goods changed since AOd, and one more row without a goods id that
// holds the number of goods in the table. A deleted goods leaves no change
// behind, so the refresh learns of it from that number; one statement reads
// both as of one moment, so no goods added or deleted between two reads can
// make the number agree with a buffer that is wrong.
AnsiString ZapytanieZmienionych(TDateTime AOd) {
    AnsiString sql = KolumnyTowarow() + ", 0 as " + KolumnaLiczby + ZrodloTowarow +
                     " where t.Zmiana >= " + TdtTools(AOd).ToDBField(TdtTools::fmtSQLAnyDateTime) +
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

}  // namespace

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

TKLVBuforTowarow::TKLVBuforTowarow(TKLVBazaDanych* ABazaDanych) : FBazaDanych(ABazaDanych) {}

TKLVBuforTowarow::~TKLVBuforTowarow() = default;

void TKLVBuforTowarow::WczytajWszystkie() { Wczytaj(false); }

void TKLVBuforTowarow::WczytajZmienione() { Wczytaj(FWczytany); }

int TKLVBuforTowarow::GetIlosc() const { return FDane ? FDane->GetCount() : 0; }

void TKLVBuforTowarow::Wczytaj(bool AZmienione) {
    if (!FBazaDanych) throw EKLVExceptionBase(Ansi("Bufor towarów bez połączenia z bazą"));
    const bool odswiezenie = AZmienione && FDane;
    // The time is taken before the read, so a goods changed while it runs
    // comes again with the next refresh rather than never.
    const TDateTime teraz = FBazaDanych->PobierzCzasSerwera();
    TKMQuery q(nullptr);
    FBazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(odswiezenie ? ZapytanieZmienionych(FCzasWczytania) : ZapytanieTowarow());
    q.Open();
    if (!odswiezenie) {
        FDane = std::make_unique<TMDataSet>(nullptr);
        for (const TKolumna& k : Kolumny) {
            TMField* f = FDane->GetFields()->Add();
            f->SetName(k.Nazwa);
            f->SetType(k.Typ);
        }
        TMField* ceny = FDane->GetFields()->Add();
        ceny->SetName("NajnizszeCeny");
        ceny->SetType(mftString);
        FDane->Open();
        FPozycje.Wyczysc();
    }
    const long long towarowWBazie = Przepisz(q);
    if (odswiezenie && towarowWBazie != static_cast<long long>(FPozycje.Ilosc())) {
        // Goods the buffer holds are gone from the table (or goods came
        // without a change time): only a whole load knows which.
        q.Close();
        Wczytaj(false);
        return;
    }
    FCzasWczytania = teraz;
    FWczytany = true;
    FZablokowany = false;
}

long long TKLVBuforTowarow::Przepisz(TKMQuery& AQuery) {
    // The fields of both sides are found once: they stay for the whole walk.
    constexpr size_t ile = sizeof Kolumny / sizeof Kolumny[0];
    const TMField* zrodla[ile];
    TMField* cele[ile];
    size_t komorki[ile];
    for (size_t i = 0; i < ile; ++i) {
        zrodla[i] = AQuery.FieldByName(Kolumny[i].Nazwa);
        cele[i] = FDane->FieldByName(Kolumny[i].Nazwa);
        komorki[i] = static_cast<size_t>(cele[i]->GetDSIndex());
    }
    const TMField* towId = AQuery.FieldByName("TowId");
    const TMField* liczba = AQuery.FindField(KolumnaLiczby);
    long long towarowWBazie = -1;
    const size_t najnizszeCeny = static_cast<size_t>(FDane->FieldByName("NajnizszeCeny")->GetDSIndex());
    const char* const nazwyCen[4] = {"NajnizszaCenaDet", "NajnizszaCenaHurt", "NajnizszaCenaDod", "NajnizszaCenaNoc"};
    size_t ceny[4] = {};
    for (size_t c = 0; c < 4; ++c)
        for (size_t i = 0; i < ile; ++i)
            if (std::strcmp(Kolumny[i].Nazwa, nazwyCen[c]) == 0) ceny[c] = i;
    // The buffer's set is its own and nobody watches it, so each value goes
    // straight into its cell in its field's kind, as the field would store
    // it: the field's checks and notices for every value were most of the
    // load's own time.
    double wartosci[ile] = {};
    size_t puste[ile];
    for (; !AQuery.GetEof(); AQuery.Next()) {
        if (liczba && towId->GetIsNull()) {
            towarowWBazie = liczba->GetAsInteger();
            continue;
        }
        const int id = towId->GetAsInteger();
        const int known = FPozycje.Znajdz(id);
        if (known < 0) {
            FDane->Append();
            FPozycje.Dodaj(id, FDane->GetPosition());
        } else {
            FDane->SetPosition(known);
        }
        std::vector<TKomorka>& wiersz = FDane->GetCurrentRow()->Cells;
        size_t ilePustych = 0;
        for (size_t i = 0; i < ile; ++i) {
            const TMField* from = zrodla[i];
            TKomorka& komorka = wiersz[komorki[i]];
            const TMFieldType typ = Kolumny[i].Typ;
            if (from->GetIsNull()) {
                // A number reads an empty text as no number: a null
                // quantity is 0. A null time (goods never stamped with a
                // change) is 0 as well: an empty text is no time. Any
                // other null is written through its field, as an empty
                // text.
                if (typ == mftFloat) {
                    Zmien(komorka, 0.0);
                    wartosci[i] = std::get<double>(*komorka);
                } else if (typ == mftDateTime) {
                    Zmien(komorka, 0.0);
                } else {
                    puste[ilePustych++] = i;
                }
                continue;
            }
            switch (typ) {
                case mftInteger: Zmien(komorka, from->GetAsInteger()); break;
                case mftDateTime: Zmien(komorka, static_cast<double>(from->GetAsDateTime())); break;
                case mftFloat:
                    Zmien(komorka, from->GetAsFloat());
                    wartosci[i] = std::get<double>(*komorka);
                    break;
                default: Zmien(komorka, from->GetAsString()); break;
            }
        }
        for (size_t p = 0; p < ilePustych; ++p) cele[puste[p]]->SetAsString(AnsiString());
        const double najnizsze[4] = {wartosci[ceny[0]], wartosci[ceny[1]], wartosci[ceny[2]], wartosci[ceny[3]]};
        Zmien(wiersz[najnizszeCeny], TekstNajnizszychCen(najnizsze));
    }
    return towarowWBazie;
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
    FDane->SetPosition(found);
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
