/*
 * Collects the invoices a correction refers to, either from the rows stored for it or from the
 * document it follows. Both methods append to ALista without clearing it or checking what it
 * already holds, so running the second after the first found rows adds one more entry.
 */
#include "outside/business/TKLVDaneFakturyKorygowanej.h"

#include <cmath>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

void TKLVDaneFakturyKorygowanej::OdczytajZBazy(TDmKLVWDWykazy* AWykazy, TLista* ALista, int ASklepId, int ADokId) {
    if (!AWykazy || !AWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select NrDok, Data, DataReal from DokFakturaKorygowana where DokId = " + IntToStr(ADokId) +
                        " and SklepId = " + IntToStr(ASklepId) + " order by Nr");
    q.Open();
    for (; !q.GetEof(); q.Next()) {
        TKLVDaneFakturyKorygowanej f;
        f.JestInfo = true;
        f.NrDok = q.FieldByName("NrDok")->GetAsString();
        f.Data = q.FieldByName("Data")->GetAsDateTime();
        f.DataReal = q.FieldByName("DataReal")->GetAsDateTime();
        ALista->push_back(f);
    }
}

void TKLVDaneFakturyKorygowanej::NaprawiajDlaFakturyKorygujacej(TDmKLVWDWykazy* AWykazy, TLista* ALista, int ASklepId,
                                                                int APoprzedniDokId, TDateTime ADataKorekty) {
    if (APoprzedniDokId < 1) return;
    TDmKLVDokument faktura(nullptr, AWykazy);
    // Shop id 0 counts as a shop here; a negative one reads the central document.
    if (ASklepId >= 0) faktura.OdczytajKopieZeSklepu(ASklepId, APoprzedniDokId, false);
    else faktura.Odczytaj(APoprzedniDokId);
    // The whole part of a date is its day, so the time is ignored: an invoice at 45000.625 and a
    // correction at 45000.375 both give 45000, and the invoice is added.
    if (std::floor(faktura.GetData()) > std::floor(ADataKorekty)) return;
    TKLVDaneFakturyKorygowanej f;
    f.JestInfo = true;
    f.NrDok = faktura.GetNrDok();
    f.Data = faktura.GetData();
    // A DataDod of zero counts as not set, and the issue date takes its place.
    f.DataReal = faktura.GetDataDod() != 0 ? faktura.GetDataDod() : faktura.GetData();
    ALista->push_back(f);
}
