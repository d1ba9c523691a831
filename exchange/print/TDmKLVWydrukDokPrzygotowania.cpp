// Preparations that depend on the printed document's type, made once when
// the printout reads its document.
#include <memory>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMParam.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

constexpr int ZntxNumerParagonu = 29;
constexpr int ZntxDaneLotu = 87;
constexpr char ZnakUcieczki = '!';

// A receipt number that matches only itself in a LIKE: the number is the
// operator's text and may hold the pattern's own characters.
AnsiString WzorDokladny(const AnsiString& ATekst) {
    // The escape character is escaped as well, or one inside the number would be taken as the
    // start of an escape: "A_1!" becomes "A!_1!!".
    AnsiString wzor;
    for (char c : ATekst) {
        if (c == '%' || c == '_' || c == ZnakUcieczki) wzor += ZnakUcieczki;
        wzor += c;
    }
    return wzor;
}

}  // namespace

// Finds the document that bears the receipt number, decodes its flight text and fills the flight
// fields for the printout. Each early return comes before the first assignment, so those fields
// then keep what they held.
void TDmKLVWydrukDok::PrzygotujDaneLotu() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    if (wykazy == nullptr || !wykazy->ObslugaLotow || (FTypDok != 8 && FTypDok != 36)) return;
    const AnsiString nr = Trim(FDokument->GetTekst(ZntxNumerParagonu));
    if (nr.empty()) return;
    TKMQuery q(nullptr);
    wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // Only the two constants are joined into the SQL; the receipt number is bound as a parameter.
    // The escape clause must name the same character that WzorDokladny puts in.
    q.GetSQL()->SetText("select T.Tekst from Dok D join TekstDok T on T.DokId = D.DokId where T.Znaczenie = " +
                        IntToStr(ZntxDaneLotu) + " and D.NrDok like :Nr escape '" + AnsiString(1, ZnakUcieczki) + "'");
    q.SetTypeTable("Dok");
    q.ParamByName("Nr")->SetTypeField("NrDok");
    q.ParamByName("Nr")->SetAsString(WzorDokladny(nr));
    q.Open();
    if (q.GetEof()) return;
    const AnsiString t = Trim(q.FieldByName("Tekst")->GetAsString());
    // The text is already copied into t, so the query can be closed here and reused for the
    // airport's name.
    q.Close();
    AnsiString linia, lot, karta, miejsce, cel, lotnisko;
    if (t.empty() || !TDmKLVDokument::DekodujDaneLotu(t, linia, lot, karta, miejsce, cel, lotnisko)) return;
    // The airport's code is stored first and its name appended later, so a code with no row in
    // Lotnisko still prints by itself.
    FLotnisko = lotnisko;
    FNrLotu = linia + " " + lot;
    FNrKartyPokladowej = karta;
    q.GetSQL()->SetText("select Nazwa from Lotnisko where Kod = :Kod");
    q.SetTypeTable("Lotnisko");
    q.ParamByName("Kod")->SetTypeField("Kod");
    q.ParamByName("Kod")->SetAsString(lotnisko);
    q.Open();
    if (!q.GetEof()) FLotnisko += " " + q.FieldByName("Nazwa")->GetAsString();
    q.Close();
}
