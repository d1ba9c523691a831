#pragma once
// Private to the business-object stand-in: one-row reads that several
// modules make, so that each module states only its statement.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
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

}  // namespace klv_detail
