// Binding the shop copies of web-shop orders to their central orders: a
// copy belongs to the order with the same shop order number (Param1), or,
// where either has none, the same foreign document id (text 16).
#include "exchange/export/SklIntEksporter.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "outside/connection/TKLVBazaDanych.h"

// Pairs unbound shop copies of type 49 documents with their central documents and writes the
// central DokId into each copy. SqlReplikiDoPowiazania builds the pairing query, and
// PowiazReplikiZamowien walks its rows and sends one update per row. A pair is dropped when either
// side carries a text of the kinds that SpiszZntxZewnetrznychSerwisow collects. A bound copy has a
// DokId, so later runs do not select it again.
AnsiString SklIntEksporter::SqlReplikiDoPowiazania() const {
    TBrlSetOfIntegers zewnetrzne(100);
    TKLVZamowienieOdbiorcyUtils::SpiszZntxZewnetrznychSerwisow(&zewnetrzne);
    const AnsiString lista = TDmKLVWDWykazy::SpiszIdsyDoSQL(zewnetrzne);
    // Param1 decides alone when both sides have one: 512 with 512 binds, 512 with 513 does not,
    // even if the texts agree. With 512 against 0 the first texts of kind 16 are compared. The
    // list follows "in" directly, so it must bring its own parentheses.
    return "/*Wczytanie dokumentow zamowien celem powiazania replik z dokumentami centralnymi*/\r\n"
           "select D.DokId, SD.SklepDokId, SD.SklepId from Dok D, SklepDok SD\r\n"
           "where D.TypDok = 49 and D.Opcja2 = 1\r\n"
           "and SD.DokId is null and SD.TypDok = 49 and SD.Opcja2 = 1\r\n"
           "and ((SD.Param1 <> 0 and D.Param1 <> 0 and SD.Param1 = D.Param1)\r\n"
           " or ((SD.Param1 = 0 or D.Param1 = 0)\r\n"
           "  and (select top 1 TD.Tekst from TekstDok TD where TD.DokId = D.DokId and TD.Znaczenie = 16) is not "
           "null\r\n"
           "  and (select top 1 TD.Tekst from TekstDok TD where TD.DokId = D.DokId and TD.Znaczenie = 16) =\r\n"
           "      (select top 1 STD.Tekst from SklepTekstDok STD where STD.SklepDokId = SD.SklepDokId and "
           "STD.SklepId = SD.SklepId and STD.Znaczenie = 16)))\r\n"
           "and not exists (select 1 from SklepTekstDok STD where STD.SklepDokId = SD.SklepDokId and "
           "STD.SklepId = SD.SklepId and STD.Znaczenie in " +
           lista +
           ")\r\n"
           "and not exists (select 1 from TekstDok TD where TD.DokId = D.DokId and TD.Znaczenie in " +
           lista +
           ")\r\n"
           "order by D.DokId, SD.SklepId, SD.SklepDokId";
}

void SklIntEksporter::PowiazReplikiZamowien(TKMQuery* Query) {
    Query->GetSQL()->SetText(SqlReplikiDoPowiazania());
    Query->Open();
    for (; !Query->GetEof(); Query->Next()) {
        const AnsiString dokId = IntToStr(Query->FieldByName("DokId")->GetAsInteger());
        const AnsiString sklepDokId = IntToStr(Query->FieldByName("SklepDokId")->GetAsInteger());
        const AnsiString sklepId = IntToStr(Query->FieldByName("SklepId")->GetAsInteger());
        Komunikat(Ansi("Zapisuję powiązanie repliki: SklepDokId[") + sklepDokId + "], SklepId[" + sklepId +
                      "] z dokumentem DokId[" + dokId + "]",
                  plInfo);
        // SklepDokId is matched together with SklepId, as the query does throughout. If two orders
        // match one copy, both updates run, and the row order leaves the higher DokId.
        FWykazy->BazaDanych->ExecSQL("update SklepDok set Zmiana=getDate(), DokId = " + dokId +
                                     " where SklepDokId = " + sklepDokId + " and SklepId = " + sklepId);
    }
    Query->Close();
}
