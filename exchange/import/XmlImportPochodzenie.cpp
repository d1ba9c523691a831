// The file each imported order came from, and the deliveries of a file
// that were finished. A run that is stopped after an
// order's commit (a kill, a fault of the database, a full disk that keeps
// the reject file from being written) leaves the file in the import folder,
// and whoever reads it next must tell the orders this file wrote, which are
// done, from an order the shop sent again in another file, which is refused
// as present. The record is written in the order's own transaction, so it
// exists exactly when the order does.
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/PlikZamowien_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParam.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

constexpr int DlugoscNazwyPliku = 255;

}  // namespace

void XmlImport::ZapiszPochodzenie(int DokId) {
    if (PlikZrodlowy.Skrot.empty()) return;
    // The values go as parameters, so the link prepares the insert once for
    // all the orders of a session; the query is kept for the run with its
    // parameters typed (made again on a new connection), as every order
    // writes one. The name is cut to its column, as its literal was; a file
    // name holds no NUL character.
    TKLVBazaDanych* baza = Wykazy->BazaDanych;
    if (!FZapisPochodzenia || FZapisPochodzenia->GetLink() != static_cast<TMCustomDBLink*>(baza->GetLink())) {
        auto q = std::make_unique<TKMQuery>(nullptr);
        baza->PowiazQuery(q.get());
        q->GetSQL()->SetText(
            "insert into DokPlikImportu(DokId, NazwaPliku, SkrotPliku) values (:DokId, :NazwaPliku, :SkrotPliku)");
        q->SetTypeTable("DokPlikImportu");
        for (const char* kolumna : {"DokId", "NazwaPliku", "SkrotPliku"})
            q->ParamByName(kolumna)->SetTypeField(kolumna);
        FZapisPochodzenia = std::move(q);
    }
    TKMQuery& q = *FZapisPochodzenia;
    q.ParamByName("DokId")->SetAsInteger(DokId);
    q.ParamByName("NazwaPliku")->SetAsString(PlikZrodlowy.NazwaPliku.substr(0, DlugoscNazwyPliku));
    q.ParamByName("SkrotPliku")->SetAsString(PlikZrodlowy.Skrot);
    q.ExecSQL();
}

bool XmlImport::ZPlikuZrodlowego(int DokId) {
    if (PlikZrodlowy.Skrot.empty() || DokId < 0) return false;
    TKMQuery q(nullptr);
    Wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    AnsiString skroty = TxTools(PlikZrodlowy.Skrot).ToDBField(-1);
    if (!PlikZrodlowy.SkrotDawny.empty()) skroty += ", " + TxTools(PlikZrodlowy.SkrotDawny).ToDBField(-1);
    q.GetSQL()->SetText(AnsiString("select count(*) as Ile from DokPlikImportu where DokId = ") + IntToStr(DokId) +
                        " and SkrotPliku in (" + skroty + ")");
    q.Open();
    return !q.GetEof() && q.FieldByName("Ile")->GetAsInteger() > 0;
}

namespace {

int IleZakonczonych(TKLVBazaDanych* Baza, const AnsiString& Skrot) {
    TKMQuery q(nullptr);
    Baza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText(AnsiString("select count(*) as Ile from PlikImportu where SkrotPliku = ") +
                        TxTools(Skrot).ToDBField(-1));
    q.Open();
    return q.GetEof() ? 0 : q.FieldByName("Ile")->GetAsInteger();
}

}  // namespace

void XmlImport::UstalPochodzenie(const AnsiString& NazwaPliku, const AnsiString& SkrotPliku,
                                 const AnsiString& SkrotDawny) {
    FSkrotPliku = SkrotPliku;
    // A delivery of the same bytes under the same name after an earlier one
    // was finished is the shop sending it again: its orders get an origin
    // of their own, so the earlier delivery's orders are refused as present.
    // Deliveries finished under the digest of earlier versions count too.
    const int wczesniejsze = IleZakonczonych(Wykazy->BazaDanych, SkrotPliku) +
                             (SkrotDawny.empty() ? 0 : IleZakonczonych(Wykazy->BazaDanych, SkrotDawny));
    const auto kolejny = [wczesniejsze](const AnsiString& Skrot) {
        return wczesniejsze == 0 || Skrot.empty() ? Skrot
                                                  : klv_import::SkrotSha256(Skrot + "/" + IntToStr(wczesniejsze));
    };
    PlikZrodlowy.NazwaPliku = NazwaPliku;
    PlikZrodlowy.Skrot = kolejny(SkrotPliku);
    PlikZrodlowy.SkrotDawny = kolejny(SkrotDawny);
}

void XmlImport::ZakonczPochodzenie() {
    if (FSkrotPliku.empty()) return;
    Wykazy->BazaDanych->ExecSQL(AnsiString("insert into PlikImportu(SkrotPliku, NazwaPliku) values (") +
                                TxTools(FSkrotPliku).ToDBField(-1) + ", " +
                                TxTools(PlikZrodlowy.NazwaPliku).ToDBField(DlugoscNazwyPliku) + ")");
}

void XmlImport::ZapomnijPochodzenie() {
    PlikZrodlowy = TPochodzeniePliku();
    FSkrotPliku.clear();
}
