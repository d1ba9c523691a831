#include "outside/business/TDmKLVElement.h"

#include <charconv>
#include <cstdio>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/OdczytyZachowane_p.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// AnsiLowerCase(Trim(ANazwa)) in one copy: the blanks Trim drops are cut
// from the view, not from two copies of the name.
// The name without the blanks Trim cuts from its ends, as a view of it.
std::string_view BezOdstepow(std::string_view ANazwa) {
    const auto odstep = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!ANazwa.empty() && odstep(ANazwa.front())) ANazwa.remove_prefix(1);
    while (!ANazwa.empty() && odstep(ANazwa.back())) ANazwa.remove_suffix(1);
    return ANazwa;
}

std::string Klucz(const AnsiString& ANazwa) { return AnsiLowerCase(BezOdstepow(ANazwa)); }

AnsiString Liczba(double AWartosc) { return klv_detail::LiczbaSql(AWartosc); }

}  // namespace

TDmKLVElement::TDmKLVElement(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TComponent(AOwner), FWykazy(AWykazy) {}

TDmKLVElement::~TDmKLVElement() = default;

TKLVBazaDanych* TDmKLVElement::GetBazaDanych() const {
    if (!FWykazy || !FWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Moduł bez połączenia z bazą"));
    return FWykazy->BazaDanych;
}

void TDmKLVElement::WczytajWiersz(const AnsiString& ASQL, const AnsiString& ABrak) {
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText(ASQL);
    q.Open();
    PrzepiszWiersz(q, ABrak);
}

TDmKLVElement::TKolumnyWiersza TDmKLVElement::KolumnyZapytania(const TKMQuery& AQuery) {
    TKolumnyWiersza columns;
    columns.Nazwy = std::make_shared<TNazwyPol>();
    columns.NazwyKolumn.reserve(static_cast<size_t>(AQuery.GetFieldCount()));
    std::map<std::string, int> last;  // key -> its last column; in key order
    for (int i = 0; i < AQuery.GetFieldCount(); ++i) {
        const AnsiString& name = AQuery.GetFields()->GetFields(i)->GetFieldName();
        columns.NazwyKolumn.push_back(name);
        const std::string key = Klucz(name);
        last[key] = i;
        (*columns.Nazwy)[key] = name;
    }
    columns.Miejsca.assign(static_cast<size_t>(AQuery.GetFieldCount()), -1);
    columns.Wzor.reserve(last.size());
    for (const auto& [key, index] : last) {
        columns.Miejsca[static_cast<size_t>(index)] = static_cast<int>(columns.Wzor.size());
        columns.Wzor.DodajNaKoncu(key, TKLVWartoscPola());
    }
    return columns;
}

const TDmKLVElement::TKolumnyWiersza& TDmKLVElement::KolumnyZapytania(
    const TKMQuery& AQuery, std::shared_ptr<const TKolumnyWiersza>& AZachowane) {
    // The keys follow from the column names alone; the same names in the
    // same order (a kept statement run again) give the same keys.
    const auto takieSame = [&] {
        const std::vector<AnsiString>& names = AZachowane->NazwyKolumn;
        if (names.size() != static_cast<size_t>(AQuery.GetFieldCount())) return false;
        for (size_t i = 0; i < names.size(); ++i)
            if (AQuery.GetFields()->GetFields(static_cast<int>(i))->GetFieldName() != names[i]) return false;
        return true;
    };
    if (!AZachowane || !takieSame()) AZachowane = std::make_shared<const TKolumnyWiersza>(KolumnyZapytania(AQuery));
    return *AZachowane;
}

TDmKLVElement::TWierszRekordu TDmKLVElement::WierszZapytania(const TKMQuery& AQuery) {
    return WierszZapytania(AQuery, KolumnyZapytania(AQuery));
}

TDmKLVElement::TWierszRekordu TDmKLVElement::WierszZapytania(const TKMQuery& AQuery, const TKolumnyWiersza& AKolumny) {
    // The row starts as every key with a null value, one copy in key order;
    // the values are read in column order, as a result set hands its cells
    // out, each straight into its place.
    TWierszRekordu row;
    row.Pola = AKolumny.Wzor;
    const auto places = row.Pola.begin();
    for (int i = 0; i < AQuery.GetFieldCount(); ++i) {
        const int place = AKolumny.Miejsca[static_cast<size_t>(i)];
        if (place < 0) continue;
        const TMField* f = AQuery.GetFields()->GetFields(i);
        TKLVWartoscPola& v = (places + place)->second;
        v.Null = f->GetIsNull();
        v.Tekstowa = f->GetDataType() == mftString;
        v.Data = f->GetDataType() == mftDateTime;
        if (v.Null) continue;
        if (v.Tekstowa) v.Tekst = f->GetAsString();
        else if (v.Data) v.Liczba = f->GetAsDateTime();
        else v.Liczba = f->GetAsFloat();
    }
    row.Nazwy = AKolumny.Nazwy;
    return row;
}

void TDmKLVElement::PrzepiszWiersz(TKMQuery& AQuery, const AnsiString& ABrak) {
    if (AQuery.GetEof()) throw EKLVExceptionBase(ABrak);
    TWierszRekordu row = WierszZapytania(AQuery);
    FPola = std::move(row.Pola);
    FNazwyPol = std::move(row.Nazwy);
}

void TDmKLVElement::PrzyjmijWiersz(int AId, const TWierszRekordu& AWiersz) {
    FPola = AWiersz.Pola;
    FNazwyPol = AWiersz.Nazwy;
    FId = AId;
    FSklepId = -1;
    FNowy = false;
    FOdczytany = true;
}

klv_detail::TOdczytZachowany& TDmKLVElement::ZapytanieOId() {
    // One read by id for every module of the table on the hub: modules come
    // and go with the records a caller reads.
    TKLVBazaDanych* db = GetBazaDanych();
    if (FTekstOId.empty()) FTekstOId = "select * from " + Tabela() + " where " + PoleId() + " = :Id";
    bool nowy = false;
    klv_detail::TOdczytZachowany& odczyt = FWykazy->GetOdczytyZachowane()->Odczyt(db, FTekstOId, nowy);
    if (nowy) {
        odczyt.Zapytanie->SetTypeTable(Tabela());
        odczyt.Zapytanie->ParamByName("Id")->SetTypeField(PoleId());
    }
    return odczyt;
}

void TDmKLVElement::Odczytaj(int AId) {
    klv_detail::TOdczytZachowany& odczyt = ZapytanieOId();
    TKMQuery& q = *odczyt.Zapytanie;
    q.ParamByName("Id")->SetAsInteger(AId);
    q.Open();
    const TKMQueryCloser zamknij(q);
    if (q.GetEof()) throw EKLVExceptionBase(Ansi("Brak rekordu ") + IntToStr(AId) + Ansi(" w tabeli ") + Tabela());
    TWierszRekordu row = WierszZapytania(q, KolumnyZapytania(q, odczyt.Kolumny));
    FPola = std::move(row.Pola);
    FNazwyPol = std::move(row.Nazwy);
    FId = AId;
    FSklepId = -1;
    FNowy = false;
    FOdczytany = true;
}

void TDmKLVElement::OdczytajKopieZeSklepu(int ASklepId, int AId, bool /*AZablokuj*/) {
    const AnsiString table = TabelaKopiiZeSklepu();
    if (table.empty()) throw EKLVExceptionBase(Ansi("Tabela ") + Tabela() + Ansi(" nie ma kopii sklepów"));
    WczytajWiersz(
        "select * from " + table + " where SklepId = " + IntToStr(ASklepId) + " and Sklep" + PoleId() + " = " +
            IntToStr(AId),
        Ansi("Brak rekordu ") + IntToStr(AId) + Ansi(" sklepu ") + IntToStr(ASklepId) + Ansi(" w tabeli ") + table);
    FId = AId;
    FSklepId = ASklepId;
    FNowy = false;
    FOdczytany = true;
}

void TDmKLVElement::OtworzNowy() {
    FPola.clear();
    FNazwyPol.reset();
    if (FWykazy) FNazwyPol = FWykazy->GetOdczytyZachowane()->NazwyNowegoRekordu(Tabela());
    // Room for the columns the last new record of the table was given: the
    // values are not moved again as they come.
    if (FNazwyPol) FPola.reserve(FNazwyPol->size());
    FId = -1;
    FSklepId = -1;
    FNowy = true;
    FOdczytany = false;
}

AnsiString TDmKLVElement::Literal(const TKLVWartoscPola& AWartosc) const {
    if (AWartosc.Null) return "null";
    if (AWartosc.Tekstowa) return TxTools(AWartosc.Tekst).ToDBField(-1);
    // The dash form: both engines read it, and it is the form SQLite keeps
    // date-times in.
    if (AWartosc.Data) return TxTools(FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss", AWartosc.Liczba)).ToDBField(-1);
    return Liczba(AWartosc.Liczba);
}

TKLVWartoscWstawiana TDmKLVElement::WartoscWstawiana(const TKLVWartoscPola& AWartosc) const {
    TKLVWartoscWstawiana w;
    if (AWartosc.Null) return w;
    w.Rodzaj = AWartosc.Tekstowa || AWartosc.Data ? TKLVWartoscWstawiana::TRodzaj::Tekst
                                                  : TKLVWartoscWstawiana::TRodzaj::Liczba;
    // The texts Literal quotes, the number it writes.
    if (AWartosc.Tekstowa) w.Tekst = AWartosc.Tekst;
    else if (AWartosc.Data) w.Tekst = FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss", AWartosc.Liczba);
    else w.Tekst = Liczba(AWartosc.Liczba);
    return w;
}

void TDmKLVElement::ZapiszZmiany() {
    if (GetKopiaZeSklepu()) throw EKLVExceptionBase(Ansi("Kopii rekordu ze sklepu nie zapisuje się w centrali"));
    TKLVBazaDanych* db = GetBazaDanych();
    if (FNowy) {
        PrzedZapisemNowego();
        std::vector<AnsiString> columns;
        std::vector<TKLVWartoscWstawiana> values;
        columns.reserve(FPola.size());
        values.reserve(FPola.size());
        const std::string kluczId = Klucz(PoleId());
        for (const auto& [key, value] : FPola) {
            if (key == kluczId) continue;
            columns.push_back(NazwaPola(key));
            values.push_back(WartoscWstawiana(value));
        }
        if (FWykazy) FWykazy->GetOdczytyZachowane()->NazwyNowegoRekordu(Tabela()) = FNazwyPol;
        // Other writers (a second service, the retail program) create
        // records too: the id is given with the insert, never read first.
        FId = db->WstawZNowymId(Tabela(), PoleId(), columns, values);
        FNowy = false;
        FOdczytany = true;
    } else {
        AnsiString set;
        for (const auto& [key, value] : FPola) {
            if (!value.Zmieniona) continue;
            if (!set.empty()) set += ", ";
            set += NazwaPola(key) + " = " + Literal(value);
        }
        if (set.empty()) return;
        db->ExecSQL("update " + Tabela() + " set " + set + " where " + PoleId() + " = " + IntToStr(FId));
    }
    for (auto& entry : FPola) entry.second.Zmieniona = false;
}

TKLVPolaRekordu::const_iterator TKLVPolaRekordu::ZnajdzNazwe(std::string_view ANazwa) const {
    // The getters read a column by its name at every call: the key is made
    // on the stack (trimmed as Trim does, in lower case), not as a string.
    size_t od = 0, do_ = ANazwa.size();
    while (od < do_ && static_cast<unsigned char>(ANazwa[od]) <= ' ') ++od;
    while (do_ > od && static_cast<unsigned char>(ANazwa[do_ - 1]) <= ' ') --do_;
    char bufor[64];
    const size_t dlugosc = do_ - od;
    if (dlugosc > sizeof bufor) return find(AnsiLowerCase(ANazwa.substr(od, dlugosc)));
    // The name's letters in lower case, as the keys hold them; the code
    // page's first half is ASCII, whose case needs no table.
    const char* const nazwa = ANazwa.data() + od;
    const auto litera = [&](size_t AIndeks) {
        const char c = nazwa[AIndeks];
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z'                   ? static_cast<char>(c + ('a' - 'A'))
                                          : static_cast<unsigned char>(c) < 0x80 ? c
                                                                                 : AnsiLowerChar(c));
    };
    // The hash of a few letters and the length tells the few names a getter
    // reads apart as well as a hash of every letter, whose chain of
    // multiplications took a third of the look-up; and the place it keeps
    // is checked against the name as it stands, without making its key.
    const uint32_t skrot = dlugosc == 0 ? 0
                                        : litera(0) * 7u + litera(dlugosc - 1) * 31u + litera(dlugosc / 2) * 131u +
                                              static_cast<uint32_t>(dlugosc) * 17u;
    uint16_t& ostatnie = FOstatnie[skrot % FOstatnie.size()];
    if (ostatnie != 0 && ostatnie <= FPola.size()) {
        const std::string& klucz = FPola[ostatnie - 1].first;
        bool rowny = klucz.size() == dlugosc;
        for (size_t i = 0; rowny && i < dlugosc; ++i) rowny = static_cast<unsigned char>(klucz[i]) == litera(i);
        if (rowny) return FPola.cbegin() + static_cast<std::ptrdiff_t>(ostatnie - 1);
    }
    for (size_t i = 0; i < dlugosc; ++i) bufor[i] = static_cast<char>(litera(i));
    // <0, 0, >0 as the stored key sorts before, with or after the name;
    // byte by byte, as the keys were sorted, and inline, as the names are
    // short.
    const auto porownaj = [&](const std::string& AKlucz) {
        const size_t n = std::min(AKlucz.size(), dlugosc);
        for (size_t i = 0; i < n; ++i) {
            const auto k = static_cast<unsigned char>(AKlucz[i]);
            const auto z = static_cast<unsigned char>(bufor[i]);
            if (k != z) return k < z ? -1 : 1;
        }
        return AKlucz.size() < dlugosc ? -1 : AKlucz.size() > dlugosc ? 1 : 0;
    };
    size_t od_ = 0, do__ = FPola.size();
    while (od_ < do__) {
        const size_t srodek = od_ + (do__ - od_) / 2;
        const int wynik = porownaj(FPola[srodek].first);
        if (wynik == 0) {
            if (srodek + 1 < UINT16_MAX) ostatnie = static_cast<uint16_t>(srodek + 1);
            return FPola.cbegin() + static_cast<std::ptrdiff_t>(srodek);
        }
        if (wynik < 0) od_ = srodek + 1;
        else do__ = srodek;
    }
    return FPola.cend();
}

bool TDmKLVElement::CzyJestPole(std::string_view ANazwa) const { return FPola.ZnajdzNazwe(ANazwa) != FPola.end(); }

const TKLVWartoscPola& TDmKLVElement::Pole(std::string_view ANazwa) const {
    const auto found = FPola.ZnajdzNazwe(ANazwa);
    if (found == FPola.end())
        throw EKLVExceptionBase(Ansi("Rekord tabeli ") + Tabela() + Ansi(" nie ma pola ") + AnsiString(ANazwa));
    return found->second;
}

AnsiString TDmKLVElement::GetTekst(std::string_view ANazwa) const {
    const TKLVWartoscPola& v = Pole(ANazwa);
    if (v.Null) return AnsiString();
    return v.Tekstowa ? v.Tekst : Liczba(v.Liczba);
}

namespace {

int IntWartosci(const TKLVWartoscPola& v, int ADomyslna) {
    if (v.Null) return ADomyslna;
    return v.Tekstowa ? StrToIntDef(Trim(v.Tekst), ADomyslna) : static_cast<int>(v.Liczba);
}

double LiczbaWartosci(const TKLVWartoscPola& v) {
    if (v.Null) return 0;
    if (!v.Tekstowa) return v.Liczba;
    double parsed = 0;
    const AnsiString text = Trim(v.Tekst);
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed;
}

}  // namespace

int TDmKLVElement::GetInt(std::string_view ANazwa, int ADomyslna) const { return IntWartosci(Pole(ANazwa), ADomyslna); }

double TDmKLVElement::GetLiczba(std::string_view ANazwa) const { return LiczbaWartosci(Pole(ANazwa)); }

double TDmKLVElement::GetLiczbaLubZero(std::string_view ANazwa) const {
    const auto found = FPola.ZnajdzNazwe(ANazwa);
    return found != FPola.end() ? LiczbaWartosci(found->second) : 0;
}

int TDmKLVElement::GetIntLubDomyslna(std::string_view ANazwa, int ADomyslna) const {
    const auto found = FPola.ZnajdzNazwe(ANazwa);
    return found != FPola.end() ? IntWartosci(found->second, ADomyslna) : ADomyslna;
}

TDateTime TDmKLVElement::GetData(std::string_view ANazwa) const {
    const TKLVWartoscPola& v = Pole(ANazwa);
    return v.Null || v.Tekstowa ? 0 : v.Liczba;
}

const AnsiString& TDmKLVElement::NazwaPola(const std::string& AKlucz) const {
    static const AnsiString brak;
    if (!FNazwyPol) return brak;
    const auto found = FNazwyPol->find(AKlucz);
    return found == FNazwyPol->end() ? brak : found->second;
}

TKLVWartoscPola& TDmKLVElement::PoleDoZmiany(const AnsiString& ANazwa) {
    // A column the record holds has its name as read already (every key of
    // the values has one): found without making its key.
    if (const auto held = FPola.ZnajdzNazwe(ANazwa); held != FPola.end()) {
        TKLVWartoscPola& v = (FPola.begin() + (held - std::as_const(FPola).begin()))->second;
        v.Zmieniona = true;
        v.Null = false;
        return v;
    }
    const std::string_view nazwa = BezOdstepow(ANazwa);
    const std::string key = AnsiLowerCase(nazwa);
    // A name the map holds for a column the record does not hold is the
    // last new record's of the table (OtworzNowy): it counts only where
    // this record gives the same.
    const auto wpis = FNazwyPol ? FNazwyPol->find(key) : TNazwyPol::iterator();
    if (!FNazwyPol || wpis == FNazwyPol->end() || wpis->second != nazwa) {
        // A map the rows of a read share is copied before it changes.
        if (!FNazwyPol) FNazwyPol = std::make_shared<TNazwyPol>();
        else if (FNazwyPol.use_count() > 1) FNazwyPol = std::make_shared<TNazwyPol>(*FNazwyPol);
        (*FNazwyPol)[key] = AnsiString(nazwa);
    }
    TKLVWartoscPola& v = FPola[key];
    v.Zmieniona = true;
    v.Null = false;
    return v;
}

void TDmKLVElement::SetTekst(const AnsiString& ANazwa, const AnsiString& AWartosc) {
    // Taken first: a new column moves the values the text may be one of.
    AnsiString wartosc = AWartosc;
    TKLVWartoscPola& v = PoleDoZmiany(ANazwa);
    v.Tekstowa = true;
    v.Data = false;
    v.Tekst = std::move(wartosc);
}

void TDmKLVElement::SetInt(const AnsiString& ANazwa, int AWartosc) { SetLiczba(ANazwa, AWartosc); }

void TDmKLVElement::SetLiczba(const AnsiString& ANazwa, double AWartosc) {
    TKLVWartoscPola& v = PoleDoZmiany(ANazwa);
    v.Tekstowa = false;
    v.Data = false;
    v.Liczba = AWartosc;
}

void TDmKLVElement::SetData(const AnsiString& ANazwa, TDateTime AWartosc) {
    TKLVWartoscPola& v = PoleDoZmiany(ANazwa);
    v.Tekstowa = false;
    v.Data = true;
    v.Liczba = AWartosc;
}

void TDmKLVElement::SetNull(const AnsiString& ANazwa) { PoleDoZmiany(ANazwa).Null = true; }
