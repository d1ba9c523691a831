/*
 * Works out, records and reads back what has been paid of a document. The two static methods serve
 * the saving of a document: one computes the amount still to pay, the other inserts a Zaplata row.
 * An instance sums those rows in OdswiezRozliczenia and answers from its fields, so it has to be
 * refreshed to see a payment inserted later.
 */
#include "outside/business/TKLVRozliczenieFaktury.h"

#include <cstdio>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/SysUtils.h"

bool TKLVRozliczenieFaktury::UstalPlatnosciNowegoDokumentuBezKomunikatow(TDmKLVDokument* ADokument,
                                                                         long double AKwotaRozliczenia,
                                                                         long double& AKwotaPlatnosci,
                                                                         AnsiString& ABlad, TDmKLVDokument*, int) {
    const long double razem = ADokument->GetRazem();
    // Half a grosz of tolerance absorbs floating-point noise: against a total of 100.00, 100.004
    // passes and 100.01 is refused.
    if (AKwotaRozliczenia > razem + 0.005L) {
        ABlad = Ansi("kwota rozliczenia większa niż wartość dokumentu");
        AKwotaPlatnosci = 0;
        return false;
    }
    AKwotaPlatnosci = razem - AKwotaRozliczenia;
    return true;
}

void TKLVRozliczenieFaktury::ZaplataWTransakcjiZapisuDokumentu(TDmKLVWDWykazy* AWykazy, int ADokId,
                                                               long double AKwotaRozliczenia, long double, void*, void*,
                                                               int, int) {
    char kwota[64];
    std::snprintf(kwota, sizeof kwota, "%.2Lf", AKwotaRozliczenia);
    AWykazy->BazaDanych->ExecSQL("insert into Zaplata (DokId, Kwota, Data) values (" + IntToStr(ADokId) + ", " + kwota +
                                 ", getdate())");
}

void TKLVRozliczenieFaktury::OdswiezRozliczenia() {
    // The fields are cleared before the check for a new document, so one not yet stored reports
    // zeros and not the sums of an earlier refresh.
    FZaplacono = FZaplaconoNaDzienWystawienia = 0;
    FDataOstatniejPlatnosci = 0;
    if (FDokument->GetNowy()) return;
    TKMQuery q(nullptr);
    FDokument->GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Kwota, Data from Zaplata where DokId = " + IntToStr(FDokument->GetId()));
    q.Open();
    // The issue day counts whole: a payment of that evening is one "on the
    // day of issue".
    const TDateTime koniecDnia = TdtTools(FDokument->GetData()).Date() + 1;
    for (; !q.GetEof(); q.Next()) {
        const long double kwota = q.FieldByName("Kwota")->GetAsFloat();
        FZaplacono += kwota;
        const TDateTime data = q.FieldByName("Data")->GetAsDateTime();
        // The query sets no order, so the latest date is found by comparing the rows.
        if (data > FDataOstatniejPlatnosci) FDataOstatniejPlatnosci = data;
        // Strictly less: for an issue date of 10 March, a payment at 23:50 that day counts and one
        // at midnight starting 11 March does not.
        if (data < koniecDnia) FZaplaconoNaDzienWystawienia += kwota;
    }
}

void TKLVRozliczenieFaktury::ZaplaconoDokumentuNaDzienWystawienia(long double& AZaplacono,
                                                                  long double& APozostalo) const {
    AZaplacono = FZaplaconoNaDzienWystawienia;
    // The total is taken at the time of the call, while the paid sum dates from the last refresh.
    // An overpayment gives a negative remainder.
    APozostalo = static_cast<long double>(FDokument->GetRazem()) - FZaplaconoNaDzienWystawienia;
}
