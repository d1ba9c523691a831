/*
 * Overwrites the name, tax number and address of an already read record with values stored for an
 * earlier time. The row is chosen either by version number or by day, and both ways hand it to the
 * same helper, which changes the record in memory.
 */
#include "outside/business/TKLVHistoryczneDaneKontrahenta.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// Each string is both a column read from the row and the key passed to SetTekst, so an added name
// must exist in both history tables.
const char* const KolumnyHistoryczne[] = {"Nazwa", "NIP", "Ulica", "NrDomu", "NrLokalu", "KodPocztowy", "Miasto"};

}  // namespace

TDateTime TKLVHistoryczneDaneKontrahenta::UstalDateDoSzukaniaDanychHistorycznychKontrahenta(int, TDateTime AData,
                                                                                            TDateTime) {
    return AData;
}

namespace {

void Nadpisz(TDmKLVKontrahent& AKontrahent, TKMQuery& AQ) {
    for (const char* kolumna : KolumnyHistoryczne) {
        const TMField* pole = AQ.FieldByName(kolumna);
        // A null column keeps the record's present value, while an empty text that is not null
        // overwrites it.
        if (!pole->GetIsNull()) AKontrahent.SetTekst(kolumna, pole->GetAsString());
    }
}

}  // namespace

void TKLVHistoryczneDaneKontrahenta::UstawWKontrahencieDaneHistoryczne(TDmKLVKontrahent* AKontrahent, int ADaneWystId,
                                                                       int) {
    if (AKontrahent == nullptr || ADaneWystId < 1) return;
    TKMQuery q(nullptr);
    AKontrahent->GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select * from DaneWystawcy where DaneWystId = " + IntToStr(ADaneWystId));
    q.Open();
    if (!q.GetEof()) Nadpisz(*AKontrahent, q);
}

// Example: with rows ending on days 100 and 200, day 99 takes the first and day 100 the second;
// day 200 finds none and keeps the present data.
void TKLVHistoryczneDaneKontrahenta::UstawDaneNaDzien(TDmKLVKontrahent& AKontrahent, int ADzien) {
    if (ADzien < 1 || AKontrahent.GetId() < 0) return;
    TKMQuery q(nullptr);
    AKontrahent.GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // The history row ends on the day the data changed: a document of that
    // very day already shows the new data.
    q.GetSQL()->SetText(
        "select top 1 * from KontrHistoria where KontrId = " + IntToStr(AKontrahent.GetId()) + " and DataDo > " +
        TdtTools(static_cast<TDateTime>(ADzien)).ToDBField(TdtTools::fmtSQLAnyDateTime) + " order by DataDo");
    q.Open();
    if (!q.GetEof()) Nadpisz(AKontrahent, q);
}
