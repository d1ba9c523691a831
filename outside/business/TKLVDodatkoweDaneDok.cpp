/*
 * Loads the interest entries and the e-invoice receipt of a document in the constructor; the
 * getters then serve what was read without going back to the database. One query object runs up to
 * three statements in turn: the interest, the receipt and, when there is a receipt, the invoices
 * it confirms. The order of Lp in the queries becomes the order in the vectors.
 */
#include "outside/business/TKLVDodatkoweDaneDok.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

// A null date becomes 0, the same value the struct members start with.
TDateTime Data(TKMQuery& AQ, const char* APole) {
    const TMField* pole = AQ.FieldByName(APole);
    return pole->GetIsNull() ? 0 : pole->GetAsDateTime();
}

}  // namespace

TKLVDodatkoweDaneDok::TKLVDodatkoweDaneDok(const TDmKLVDokument& ADokument) {
    // A new document or a shop's copy ends up with no interest and Jest false. The queries below
    // select by DokId alone, without a shop, so they could not tell a copy's rows from those of a
    // central document with the same id.
    if (ADokument.GetNowy() || ADokument.GetKopiaZeSklepu()) return;
    const AnsiString id = IntToStr(ADokument.GetId());
    TKMQuery q(nullptr);
    ADokument.GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select Lp, NrDok, DataOd, DataDo, Zadluzenie, Procent, Odsetki, Nazwa from DokOdsetki where DokId = " + id +
        " order by Lp");
    q.Open();
    for (; !q.GetEof(); q.Next()) {
        TKLVWyliczoneOdsetki o;
        o.Lp = q.FieldByName("Lp")->GetAsInteger();
        o.NrDok = q.FieldByName("NrDok")->GetAsString();
        o.DataOd = Data(q, "DataOd");
        o.DataDo = Data(q, "DataDo");
        o.Zadluzenie = q.FieldByName("Zadluzenie")->GetAsFloat();
        o.Procent = q.FieldByName("Procent")->GetAsFloat();
        o.Odsetki = q.FieldByName("Odsetki")->GetAsFloat();
        o.Nazwa = q.FieldByName("Nazwa")->GetAsString();
        FOdsetki.push_back(o);
    }
    // The same query object carries the next statement, so the finished result is closed first.
    q.Close();
    q.GetSQL()->SetText(
        "select NazwaPodmiotuPrzyjmujacego, NumerReferencyjny, IdentyfikatorPodatkowyPodmiotu, "
        "SkrotZlozonejStruktury, NazwaPlikuXSD, KodFormularza from DokUPO where DokId = " +
        id);
    q.Open();
    // Without a receipt row FUPO keeps its defaults and the invoices are not looked for. When a
    // row exists, the first one is used.
    if (q.GetEof()) return;
    FUPO.Jest = true;
    FUPO.NazwaPodmiotuPrzyjmujacego = q.FieldByName("NazwaPodmiotuPrzyjmujacego")->GetAsString();
    FUPO.NumerReferencyjny = q.FieldByName("NumerReferencyjny")->GetAsString();
    FUPO.IdentyfikatorPodatkowyPodmiotu = q.FieldByName("IdentyfikatorPodatkowyPodmiotu")->GetAsString();
    FUPO.SkrotZlozonejStruktury = q.FieldByName("SkrotZlozonejStruktury")->GetAsString();
    FUPO.NazwaPlikuXSD = q.FieldByName("NazwaPlikuXSD")->GetAsString();
    FUPO.KodFormularza = q.FieldByName("KodFormularza")->GetAsString();
    q.Close();
    q.GetSQL()->SetText(
        "select NumerKSeFDokumentu, NumerFaktury, SkrotDokumentu, DataPrzeslaniaDokumentu, DataPrzyjeciaDokumentu "
        "from DokUPOPozycja where DokId = " +
        id + " order by Lp");
    q.Open();
    for (; !q.GetEof(); q.Next()) {
        TKLVPozycjaUPOzKSeF p;
        p.NumerKSeFDokumentu = q.FieldByName("NumerKSeFDokumentu")->GetAsString();
        p.NumerFaktury = q.FieldByName("NumerFaktury")->GetAsString();
        p.SkrotDokumentu = q.FieldByName("SkrotDokumentu")->GetAsString();
        p.DataPrzeslaniaDokumentu = Data(q, "DataPrzeslaniaDokumentu");
        p.DataPrzyjeciaDokumentu = Data(q, "DataPrzyjeciaDokumentu");
        FUPO.Pozycje.push_back(p);
    }
}

// With three entries the valid indexes are 0 to 2, and with none every index raises. The reference
// points into FOdsetki, so it must not outlive this object.
const TKLVWyliczoneOdsetki& TKLVDodatkoweDaneDok::GetWyliczoneOdsetki(int AIndeks) const {
    if (AIndeks < 0 || AIndeks >= GetIleWyliczonychOdsetek())
        throw EListError(Ansi("Indeks wyliczonych odsetek poza zakresem: ") + IntToStr(AIndeks));
    return FOdsetki[static_cast<size_t>(AIndeks)];
}
