#pragma once
// The base of the record modules: one record of one retail table (a
// document, a customer, a goods, a country ...), read by its id, or a new
// one, with its columns held as values that the module's getters read and
// its setters change, and written back by ZapiszZmiany.
//
// A module names its table and key column (and, for records that the shops
// of a network copy, the table of the shop copies) and adds typed getters
// over Pole(...). The base reads every column of the record ("select *"),
// so a getter needs no SQL of its own.
//
// A shop copy is the record as one shop of the network holds it: the same
// columns in the copy table, keyed by (SklepId, id).

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;
class TKLVBazaDanych;
namespace klv_detail {
struct TOdczytZachowany;
}
struct TKLVWartoscWstawiana;
class TKMQuery;

// One column value of a record.
struct TKLVWartoscPola {
    bool Null = true;
    bool Tekstowa = true;  // a text column (else a number or a date)
    bool Data = false;     // a date-time column
    AnsiString Tekst;      // the text of a text column
    double Liczba = 0;     // the value of a number or date-time column
    bool Zmieniona = false;
};

// A record's values by lower-case column name, in name order: one sorted
// array, so that a row of a block read is one allocation to make, copy and
// free rather than one per column.
class TKLVPolaRekordu {
public:
    using value_type = std::pair<std::string, TKLVWartoscPola>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return FPola.begin(); }
    iterator end() { return FPola.end(); }
    const_iterator begin() const { return FPola.begin(); }
    const_iterator end() const { return FPola.end(); }
    bool empty() const { return FPola.empty(); }
    size_t size() const { return FPola.size(); }
    void clear() { FPola.clear(); }
    void reserve(size_t ACount) { FPola.reserve(ACount); }

    const_iterator find(const std::string& AKlucz) const {
        const auto found = Miejsce(AKlucz);
        return found != FPola.end() && found->first == AKlucz ? found : FPola.end();
    }
    size_t count(const std::string& AKlucz) const { return find(AKlucz) != end() ? 1 : 0; }
    // The value of a name as a caller writes it (blanks around it and the
    // case of its letters do not count), found without making its key.
    const_iterator ZnajdzNazwe(std::string_view ANazwa) const;
    // The value of that name, a new null one in its place when there is none.
    TKLVWartoscPola& operator[](const std::string& AKlucz) {
        auto found = FPola.begin() + (Miejsce(AKlucz) - FPola.cbegin());
        if (found == FPola.end() || found->first != AKlucz) found = FPola.emplace(found, AKlucz, TKLVWartoscPola());
        return found->second;
    }
    // A value whose name comes after every name held.
    void DodajNaKoncu(std::string AKlucz, TKLVWartoscPola AWartosc) {
        FPola.emplace_back(std::move(AKlucz), std::move(AWartosc));
    }

private:
    const_iterator Miejsce(const std::string& AKlucz) const {
        return std::lower_bound(FPola.cbegin(), FPola.cend(), AKlucz,
                                [](const value_type& AWpis, const std::string& AK) { return AWpis.first < AK; });
    }

    std::vector<value_type> FPola;
    // The places of the names read last, by a hash of their key (place + 1,
    // 0 for none): a getter reads the same few columns again and again, a
    // printout's fields some dozen of them. A place is checked against the
    // key it holds before it is used, so one that a change has moved is no
    // more than a miss.
    mutable std::array<uint16_t, 32> FOstatnie{};
};

// Lower-case column name -> the name as read. The rows of one statement
// share one map; a record copies it before it adds a name of its own.
using TKLVNazwyPol = std::map<std::string, AnsiString>;

// The columns of an open query with their record keys, worked out once for
// all its rows (where two columns share a key, the later one counts), and
// kept with a kept read for the next statement of the same columns.
struct TKLVKolumnyRekordu {
    // The query's column names, in its order: what the rest follows from.
    std::vector<AnsiString> NazwyKolumn;
    std::shared_ptr<TKLVNazwyPol> Nazwy;
    // Every key with a null value, the start of each row; and each column's
    // place in it (-1 for a column a later one of its key hides).
    TKLVPolaRekordu Wzor;
    std::vector<int> Miejsca;
};

class TDmKLVElement : public TComponent {
    BRL_CLASS(TDmKLVElement, TComponent)
    TDmKLVElement(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);
    ~TDmKLVElement() override;

    TDmKLVWDWykazy* GetWykazy() const { return FWykazy; }
    TKLVBazaDanych* GetBazaDanych() const;

    // Reads the record; EKLVExceptionBase when the table has none of that id.
    virtual void Odczytaj(int AId);
    // Reads shop ASklepId's copy of the record (AZablokuj is accepted for
    // the callers' sake); EKLVExceptionBase when the shop holds none.
    virtual void OdczytajKopieZeSklepu(int ASklepId, int AId, bool AZablokuj);
    // A new, empty record: no id yet, every column null.
    virtual void OtworzNowy();
    // Writes the changed columns; a new record gets its id with the insert
    // (TKLVBazaDanych::WstawZNowymId), so a second writer never takes it too.
    virtual void ZapiszZmiany();

    bool GetOdczytany() const { return FOdczytany; }
    bool GetNowy() const { return FNowy; }
    bool GetKopiaZeSklepu() const { return FSklepId >= 0; }
    int GetSklepIdKopii() const { return FSklepId; }
    // The record's id; -1 for a new record not yet written.
    int GetId() const { return FId; }

    // --- Column access (names without regard to case) ---------------------
    // The readers take a view: a getter names its column by a literal, which
    // then needs no string made at every call.
    bool CzyJestPole(std::string_view ANazwa) const;
    // EKLVExceptionBase for a column the record does not have.
    const TKLVWartoscPola& Pole(std::string_view ANazwa) const;
    AnsiString GetTekst(std::string_view ANazwa) const;            // null: empty
    int GetInt(std::string_view ANazwa, int ADomyslna = 0) const;  // null: the default
    double GetLiczba(std::string_view ANazwa) const;               // null: 0
    TDateTime GetData(std::string_view ANazwa) const;              // null: 0
    bool GetFlaga(std::string_view ANazwa) const { return GetInt(ANazwa) != 0; }
    // GetLiczba and GetInt of a column the record may not have (0 and the
    // default then), with one lookup of the name.
    double GetLiczbaLubZero(std::string_view ANazwa) const;
    int GetIntLubDomyslna(std::string_view ANazwa, int ADomyslna) const;
    void SetTekst(const AnsiString& ANazwa, const AnsiString& AWartosc);
    void SetInt(const AnsiString& ANazwa, int AWartosc);
    void SetLiczba(const AnsiString& ANazwa, double AWartosc);
    void SetData(const AnsiString& ANazwa, TDateTime AWartosc);
    void SetNull(const AnsiString& ANazwa);

protected:
    // The module's table and key column.
    virtual AnsiString Tabela() const = 0;
    virtual AnsiString PoleId() const = 0;
    // The table of the shop copies; empty when the record has none.
    virtual AnsiString TabelaKopiiZeSklepu() const { return AnsiString(); }
    // Before a new record is written: the module fills what the table
    // requires. The base sets nothing.
    virtual void PrzedZapisemNowego() {}

    // A record's columns as read, for a module that reads the records it
    // will be asked for in one statement and hands each one over on its
    // read: the values are those a read by id of the same row would hold.
    using TNazwyPol = TKLVNazwyPol;
    struct TWierszRekordu {
        TKLVPolaRekordu Pola;
        std::shared_ptr<TNazwyPol> Nazwy;
    };
    using TKolumnyWiersza = TKLVKolumnyRekordu;
    static TKolumnyWiersza KolumnyZapytania(const TKMQuery& AQuery);
    // The same, taken from AZachowane when that was worked out of the same
    // column names, else worked out and kept there.
    static const TKolumnyWiersza& KolumnyZapytania(const TKMQuery& AQuery,
                                                   std::shared_ptr<const TKolumnyWiersza>& AZachowane);
    // The open query's current row.
    static TWierszRekordu WierszZapytania(const TKMQuery& AQuery);
    static TWierszRekordu WierszZapytania(const TKMQuery& AQuery, const TKolumnyWiersza& AKolumny);
    // Makes AWiersz the record of id AId, as Odczytaj would.
    void PrzyjmijWiersz(int AId, const TWierszRekordu& AWiersz);

private:
    void WczytajWiersz(const AnsiString& ASQL, const AnsiString& ABrak);
    // The open query's first row into the columns; ABrak when it has none.
    void PrzepiszWiersz(TKMQuery& AQuery, const AnsiString& ABrak);
    // The read by id, kept by the hub across reads and modules so that the
    // link runs one prepared statement for every record of the table.
    klv_detail::TOdczytZachowany& ZapytanieOId();
    TKLVWartoscPola& PoleDoZmiany(const AnsiString& ANazwa);
    AnsiString Literal(const TKLVWartoscPola& AWartosc) const;
    // The value as a record insert binds it: the text of Literal unquoted.
    TKLVWartoscWstawiana WartoscWstawiana(const TKLVWartoscPola& AWartosc) const;

    TDmKLVWDWykazy* FWykazy;
    AnsiString FTekstOId;
    TKLVPolaRekordu FPola;
    // The name as read of a column the record holds.
    const AnsiString& NazwaPola(const std::string& AKlucz) const;
    std::shared_ptr<TNazwyPol> FNazwyPol;  // none before a read or a change
    int FId = -1;
    int FSklepId = -1;
    bool FOdczytany = false;
    bool FNowy = false;
};
