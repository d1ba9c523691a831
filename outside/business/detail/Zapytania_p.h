#pragma once
// Private to the business-object stand-in: one-row reads that several
// modules make, so that each module states only its statement.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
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
    q.GetSQL()->SetText(ASQL);
    q.Open();
    if (q.GetEof()) return AnsiString();
    return q.FieldByName(AKolumna)->GetAsString();
}

// A number as statement text. An infinity or NaN has no such text (printed,
// it would read as a column name or a syntax error); it raises instead, with
// a plain reason, and never reaches the statement.
inline AnsiString LiczbaSql(double AWartosc) {
    if (!std::isfinite(AWartosc))
        throw EKLVExceptionBase(Ansi("Wartość liczbowa poza zakresem bazy danych (nieskończona lub nieokreślona)"));
    char bufor[64];
    std::snprintf(bufor, sizeof bufor, "%.10g", AWartosc);
    return bufor;
}

// The value an engine stores for the statement literal LiczbaSql gives:
// a value bound as a parameter in its place is stored to the same bit.
inline double LiczbaJakWLiterale(double AWartosc) { return std::strtod(LiczbaSql(AWartosc).c_str(), nullptr); }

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
class TWstawianie {
public:
    TWstawianie(TKLVBazaDanych* ABaza, const AnsiString& ATabela, const AnsiString& AKolumny) : FQuery(nullptr) {
        ABaza->PowiazQuery(&FQuery);
        AnsiString markers;
        for (const AnsiString& column : PodzielKolumny(AKolumny)) markers += (markers.empty() ? ":" : ", :") + column;
        FQuery.GetSQL()->SetText("insert into " + ATabela + " (" + AKolumny + ") values (" + markers + ")");
        FQuery.SetTypeTable(ATabela);
        TMParams* params = FQuery.GetParams();
        for (int i = 0; i < params->Count(); ++i) params->GetParams(i)->SetTypeField(params->GetParams(i)->GetName());
    }
    void Int(const char* AKolumna, int AWartosc) { FQuery.ParamByName(AKolumna)->SetAsInteger(AWartosc); }
    // The value the engine reads from the number's statement literal, so
    // that an amount is stored to the last bit as the literal stored it.
    void Liczba(const char* AKolumna, double AWartosc) {
        FQuery.ParamByName(AKolumna)->SetAsFloat(klv_detail::LiczbaJakWLiterale(AWartosc));
    }
    void Null(const char* AKolumna) { FQuery.ParamByName(AKolumna)->SetNull(); }
    void Tekst(const char* AKolumna, const AnsiString& AWartosc) {
        FQuery.ParamByName(AKolumna)->SetAsString(AWartosc);
    }
    void Wykonaj() { FQuery.ExecSQL(); }

private:
    static std::vector<AnsiString> PodzielKolumny(const AnsiString& AKolumny) {
        std::vector<AnsiString> columns;
        size_t start = 0;
        while (start <= AKolumny.size()) {
            const size_t comma = std::min(AKolumny.find(',', start), AKolumny.size());
            columns.push_back(Trim(AKolumny.substr(start, comma - start)));
            start = comma + 1;
        }
        return columns;
    }
    TKMQuery FQuery;
};

}  // namespace klv_detail
