#pragma once
// Private to the business-object stand-in: one-row reads that several
// modules make, so that each module states only its statement.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParam.h"
#include "library/data/TMParams.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace klv_detail {

// The first row's column as an integer; ADomyslna without a row or for null.
inline int JednaLiczba(TKLVBazaDanych* ABaza, const AnsiString& ASQL, const AnsiString& AKolumna, int ADomyslna) {
    TKMQuery q(nullptr);
    ABaza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText(ASQL);
    q.Open();
    if (q.GetEof() || q.FieldByName(AKolumna)->GetIsNull()) return ADomyslna;
    return q.FieldByName(AKolumna)->GetAsInteger();
}

// The first row's column as a text; empty without a row.
inline AnsiString JedenTekst(TKLVBazaDanych* ABaza, const AnsiString& ASQL, const AnsiString& AKolumna) {
    TKMQuery q(nullptr);
    ABaza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText(ASQL);
    q.Open();
    if (q.GetEof()) return AnsiString();
    return q.FieldByName(AKolumna)->GetAsString();
}

// Significant digits of a number as statement text: every double reads
// back as itself (fewer lost the grosze of amounts from a hundred million
// on).
constexpr int CyfryLiczbySql = 17;

// A number as statement text. An infinity or NaN has no such text (printed,
// it would read as a column name or a syntax error); it raises instead, with
// a plain reason, and never reaches the statement.
//
// The text is printf's "%.17g" in the C locale, made without printf's
// format parsing: a new record's insert writes every number column so, once
// per order and column.
inline AnsiString LiczbaSql(double AWartosc) {
    if (!std::isfinite(AWartosc))
        throw EKLVExceptionBase(Ansi("Wartość liczbowa poza zakresem bazy danych (nieskończona lub nieokreślona)"));
    char bufor[64];
    const auto koniec =
        std::to_chars(bufor, bufor + sizeof bufor, AWartosc, std::chars_format::general, CyfryLiczbySql);
    return AnsiString(bufor, koniec.ptr);
}

// The value an engine stores for the statement literal LiczbaSql gives:
// a value bound as a parameter in its place is stored to the same bit.
// That is the value itself: 17 significant digits read back correctly
// rounded give every finite double back, so no text is made and read for
// every amount of every position. An infinity or NaN raises as LiczbaSql
// does.
inline double LiczbaJakWLiterale(double AWartosc) {
    if (!std::isfinite(AWartosc)) return std::strtod(LiczbaSql(AWartosc).c_str(), nullptr);
    return AWartosc;
}

// The text the literal TxTools::ToDBField(ALimit) stores: cut to ALimit
// characters, without the NUL characters that a parameter would refuse.
inline AnsiString TekstJakWLiterale(const AnsiString& ATekst, size_t ALimit) {
    AnsiString text;
    for (size_t i = 0; i < ATekst.size() && i < ALimit; ++i)
        if (ATekst[i] != '\0') text += ATekst[i];
    return text;
}

// An insert with the values as parameters: the link prepares its text once
// and runs it for every row of every document. Every value is typed by its
// column.
// The column names of an insert's column list "a, b, c", trimmed.
inline std::vector<AnsiString> PodzielKolumny(const AnsiString& AKolumny) {
    std::vector<AnsiString> columns;
    size_t start = 0;
    while (start <= AKolumny.size()) {
        const size_t comma = std::min(AKolumny.find(',', start), AKolumny.size());
        columns.push_back(Trim(AKolumny.substr(start, comma - start)));
        start = comma + 1;
    }
    return columns;
}

// The same split, made once per list: the writers name the same few lists
// for every document, and a list is split into one text per column.
inline std::shared_ptr<const std::vector<AnsiString>> PodzieloneKolumny(const AnsiString& AKolumny) {
    static std::mutex straz;
    static std::map<AnsiString, std::shared_ptr<const std::vector<AnsiString>>> podzielone;
    const std::lock_guard<std::mutex> blokada(straz);
    const auto znaleziona = podzielone.find(AKolumny);
    if (znaleziona != podzielone.end()) return znaleziona->second;
    // Lists made at run time would only grow it; a few dozen are kept.
    if (podzielone.size() >= 64) podzielone.clear();
    auto wpis = std::make_shared<const std::vector<AnsiString>>(PodzielKolumny(AKolumny));
    podzielone.emplace(AKolumny, wpis);
    return wpis;
}

// The statements of multi-row inserts kept from one document to the next,
// by a key that stands for their text (the caller's: whatever the text is
// made of): a kept query has its parameter list made and typed already, so a
// document of the same shape costs no new list, and no new text. A query
// whose link went (a new connection) is made again; the oldest go when too
// many are kept.
class TZapytaniaWstawiania {
public:
    static constexpr size_t MaksZapytan = 64;

    // The query of AKlucz on ABaza's link, its text from ATekst when it is
    // made; ANowe: made now, to be typed.
    TKMQuery& Zapytanie(TKLVBazaDanych* ABaza, const AnsiString& AKlucz, const std::function<AnsiString()>& ATekst,
                        bool& ANowe) {
        auto found = FZapytania.find(AKlucz);
        if (found != FZapytania.end() && found->second->GetLink() == static_cast<TMCustomDBLink*>(ABaza->GetLink())) {
            ANowe = false;
            return *found->second;
        }
        if (found == FZapytania.end() && FZapytania.size() >= MaksZapytan) FZapytania.clear();
        auto q = std::make_unique<TKMQuery>(nullptr);
        ABaza->PowiazQuery(q.get());
        q->GetSQL()->SetText(ATekst());
        ANowe = true;
        TKMQuery& wynik = *q;
        FZapytania[AKlucz] = std::move(q);
        return wynik;
    }

private:
    std::map<AnsiString, std::unique_ptr<TKMQuery>> FZapytania;
};

// Many rows of one table written by as few inserts as the engines take:
// the rows wait until Wyslij and go as one insert with a row group per row
// (at most MaksParametrow values a statement), in the order given, each
// value a parameter typed by its column (an integer as an integer, a number
// as the value its literal stores, a text as a text), so every row is
// stored as its own one-row insert would store it. Only the empty text goes
// as its literal: a parameter would not bind it the same on every driver.
// Every row gives every column.
class TWstawianieWierszy {
public:
    static constexpr size_t MaksParametrow = 900;

    // AZapytania (may be null) keeps the statements for later documents.
    TWstawianieWierszy(TKLVBazaDanych* ABaza, TZapytaniaWstawiania* AZapytania, const AnsiString& ATabela,
                       const AnsiString& AKolumny)
        : FBaza(ABaza),
          FZapytania(AZapytania),
          FTabela(ATabela),
          FKolumnyTekst(AKolumny),
          FKolumnyWspolne(PodzieloneKolumny(AKolumny)),
          FKolumny(*FKolumnyWspolne) {}

    void NowyWiersz() {
        SprawdzWiersz();
        FWiersze.emplace_back(FKolumny.size());
    }
    void Int(const char* AKolumna, int AWartosc) {
        TWartosc& w = Pole(AKolumna);
        w.Rodzaj = TRodzaj::Int;
        w.Calkowita = AWartosc;
    }
    void Liczba(const char* AKolumna, double AWartosc) {
        TWartosc& w = Pole(AKolumna);
        w.Rodzaj = TRodzaj::Liczba;
        w.Rzeczywista = LiczbaJakWLiterale(AWartosc);
    }
    void Null(const char* AKolumna) { Pole(AKolumna).Rodzaj = TRodzaj::Null; }
    void Tekst(const char* AKolumna, const AnsiString& AWartosc) {
        TWartosc& w = Pole(AKolumna);
        w.Rodzaj = AWartosc.empty() ? TRodzaj::PustyTekst : TRodzaj::Tekst;
        w.Napis = AWartosc;
    }
    bool Pusty() const { return FWiersze.empty(); }

    // Sends the rows waiting, in their order.
    void Wyslij() {
        SprawdzWiersz();
        const size_t naStatement = std::max<size_t>(1, MaksParametrow / std::max<size_t>(1, FKolumny.size()));
        for (size_t od = 0; od < FWiersze.size(); od += naStatement)
            WyslijWiersze(od, std::min(FWiersze.size(), od + naStatement));
        FWiersze.clear();
    }

private:
    enum class TRodzaj { Brak, Int, Liczba, Null, Tekst, PustyTekst };
    struct TWartosc {
        TRodzaj Rodzaj = TRodzaj::Brak;
        int Calkowita = 0;
        double Rzeczywista = 0;
        AnsiString Napis;
    };

    // A column of an insert is named once, and a writer gives a row's values
    // mostly in the columns' order: the search starts at the column after
    // the one given last, so a row's values are found in one compare each
    // rather than one per column before them.
    TWartosc& Pole(const char* AKolumna) {
        if (FWiersze.empty()) throw EKLVExceptionBase("TWstawianieWierszy: no row for " + AnsiString(AKolumna));
        const size_t ile = FKolumny.size();
        for (size_t k = 0, i = FNastepna < ile ? FNastepna : 0; k < ile; ++k, i = i + 1 < ile ? i + 1 : 0)
            if (FKolumny[i] == AKolumna) {
                FNastepna = i + 1;
                return FWiersze.back()[i];
            }
        throw EKLVExceptionBase("TWstawianieWierszy: no column " + AnsiString(AKolumna) + " in " + FTabela);
    }

    void SprawdzWiersz() const {
        if (FWiersze.empty()) return;
        for (size_t i = 0; i < FKolumny.size(); ++i)
            if (FWiersze.back()[i].Rodzaj == TRodzaj::Brak)
                throw EKLVExceptionBase("TWstawianieWierszy: no value for " + FKolumny[i] + " in " + FTabela);
    }

    // The text: one group per row, a marker per value but the empty text.
    AnsiString Tekst(size_t AOd, size_t ADo) const {
        AnsiString sql = "insert into " + FTabela + " (" + FKolumnyTekst + ") values ";
        for (size_t r = AOd; r < ADo; ++r) {
            sql += r == AOd ? "(" : ", (";
            const AnsiString numer = IntToStr(static_cast<int>(r - AOd));
            for (size_t c = 0; c < FKolumny.size(); ++c) {
                if (c) sql += ", ";
                if (FWiersze[r][c].Rodzaj == TRodzaj::PustyTekst) sql += "''";
                else sql += ":" + FKolumny[c] + "_" + numer;
            }
            sql += ")";
        }
        return sql;
    }
    // All the text is made of: the table, the columns, and for each row which
    // values are the empty text. Far shorter to make than the text, whose
    // hundreds of markers each take a name.
    AnsiString Ksztalt(size_t AOd, size_t ADo) const {
        AnsiString klucz = FTabela + "\n" + FKolumnyTekst + "\n";
        klucz.reserve(klucz.size() + (ADo - AOd) * FKolumny.size());
        for (size_t r = AOd; r < ADo; ++r)
            for (size_t c = 0; c < FKolumny.size(); ++c)
                klucz += FWiersze[r][c].Rodzaj == TRodzaj::PustyTekst ? '0' : '1';
        return klucz;
    }

    void WyslijWiersze(size_t AOd, size_t ADo) {
        std::unique_ptr<TKMQuery> wlasne;
        bool nowe = true;
        TKMQuery* q = nullptr;
        if (FZapytania) {
            q = &FZapytania->Zapytanie(
                FBaza, Ksztalt(AOd, ADo), [&] { return Tekst(AOd, ADo); }, nowe);
        } else {
            wlasne = std::make_unique<TKMQuery>(nullptr);
            q = wlasne.get();
            FBaza->PowiazQuery(q);
            q->GetSQL()->SetText(Tekst(AOd, ADo));
        }
        if (nowe) q->SetTypeTable(FTabela);
        // The list holds the markers in the order of the text.
        TMParams* params = q->GetParams();
        int indeks = 0;
        for (size_t r = AOd; r < ADo; ++r)
            for (size_t c = 0; c < FKolumny.size(); ++c) {
                const TWartosc& w = FWiersze[r][c];
                if (w.Rodzaj == TRodzaj::PustyTekst) continue;
                TMParam* p = params->GetParams(indeks++);
                if (nowe) p->SetTypeField(FKolumny[c]);
                switch (w.Rodzaj) {
                    case TRodzaj::Int: p->SetAsInteger(w.Calkowita); break;
                    case TRodzaj::Liczba: p->SetAsFloat(w.Rzeczywista); break;
                    case TRodzaj::Null: p->SetNull(); break;
                    default: p->SetAsString(w.Napis); break;
                }
            }
        if (indeks != params->Count())
            throw EKLVExceptionBase("TWstawianieWierszy: the parameters of " + FTabela + " do not match");
        q->ExecSQL();
    }

    TKLVBazaDanych* FBaza;
    TZapytaniaWstawiania* FZapytania;
    AnsiString FTabela;
    AnsiString FKolumnyTekst;
    std::shared_ptr<const std::vector<AnsiString>> FKolumnyWspolne;
    const std::vector<AnsiString>& FKolumny;
    size_t FNastepna = 0;  // where Pole's search starts
    std::vector<std::vector<TWartosc>> FWiersze;
};

}  // namespace klv_detail
