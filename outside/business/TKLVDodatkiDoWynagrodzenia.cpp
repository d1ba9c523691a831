/*
 * Reads the supplements of a stored pay document in one pass and joins them into text for
 * printing, either descriptions or amounts.
 */
#include "outside/business/TKLVDodatkiDoWynagrodzenia.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/TKLVBazaDanych.h"

AnsiString TKLVDodatkiDoWynagrodzenia::TekstDodatkowDoWydruku(TDmKLVDokument* ADokument, TDmKLVDokument*, bool AKwoty) {
    if (ADokument == nullptr || ADokument->GetNowy()) return AnsiString();
    TKMQuery q(nullptr);
    ADokument->GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select Opis, Kwota from DokDodatekWynagrodzenia where DokId = " + IntToStr(ADokument->GetId()) +
        " and SklepId = " + IntToStr(ADokument->GetKopiaZeSklepu() ? ADokument->GetSklepIdKopii() : -1) +
        " order by Nr");
    q.Open();
    AnsiString tekst;
    for (bool pierwszy = true; !q.GetEof(); q.Next(), pierwszy = false) {
        // The flag, not an empty text, tells the first row: an empty first description still keeps
        // its line, so descriptions and amounts printed side by side stay level.
        if (!pierwszy) tekst += "\n";
        if (AKwoty) {
            TMField* kwota = q.FieldByName("Kwota");
            // A null amount prints as zero for the same reason.
            tekst += TekstKwoty(kwota->GetIsNull() ? 0 : kwota->GetAsFloat(), false);
        } else {
            tekst += Trim(q.FieldByName("Opis")->GetAsString());
        }
    }
    return tekst;
}
