// The file each imported order came from, and the deliveries of a file
// that were finished. A run that is stopped after an
// order's commit (a kill, a fault of the database, a full disk that keeps
// the reject file from being written) leaves the file in the import folder,
// and whoever reads it next must tell the orders this file wrote, which are
// done, from an order the shop sent again in another file, which is refused
// as present. The record is written in the order's own transaction, so it
// exists exactly when the order does.
//
// A delivery (the file's name and bytes, the n-th time they came) is known
// by two halves of its key, each 128 bits of a SHA-256:
// - the exchange's half, from what the exchange is: the retail database's
//   own serial number and the name of the connection the service reaches
//   it by. The same service finishes the file wherever its folder now is
//   (copied to another disk after a kill and the setting pointed at it),
//   while a service of another connection name with its own folder keeps
//   its delivery to itself;
// - the folder's half, from the folder by its inode number: a second
//   service that takes over the same folder (a standby under a connection
//   name of its own) finishes the file as well.
// A stored key that holds either half of the reader's own belongs to the
// delivery, and what the reader writes then carries on under that key, so
// one delivery keeps one key through every takeover. Keys that earlier
// versions stored (the folder's digest alone) are moved to the new form
// when the file is read in its folder, so that the folder may move later.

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
constexpr size_t DlugoscPolowy = 32;

AnsiString Polowa(const AnsiString& Skrot) { return Skrot.substr(0, DlugoscPolowy); }

// The key of the delivery after the earlier ones that were finished; the
// first delivery keeps the key itself.
AnsiString Kolejny(const AnsiString& Skrot, int Wczesniejsze) {
    return Wczesniejsze == 0 || Skrot.empty() ? Skrot : klv_import::SkrotSha256(Skrot + "/" + IntToStr(Wczesniejsze));
}

bool NalezyDoDostawy(const AnsiString& Zapisany, const AnsiString& PolowaWymiany, const AnsiString& PolowaFolderu) {
    return Zapisany.size() == 2 * DlugoscPolowy && (Zapisany.compare(0, DlugoscPolowy, PolowaWymiany) == 0 ||
                                                    Zapisany.compare(DlugoscPolowy, DlugoscPolowy, PolowaFolderu) == 0);
}

void Otworz(TKMQuery& Q, TKLVBazaDanych* Baza, const AnsiString& Sql) {
    Baza->PowiazQuery(&Q);
    Q.SetForwardOnly(true);
    Q.GetSQL()->SetText(Sql);
    Q.Open();
}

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
    q.SetBoundedResult(true);
    Otworz(q, Wykazy->BazaDanych, AnsiString("select SkrotPliku from DokPlikImportu where DokId = ") + IntToStr(DokId));
    if (q.GetEof()) return false;
    const AnsiString zapisany = q.FieldByName("SkrotPliku")->GetAsString();
    if (!NalezyDoDostawy(zapisany, PlikZrodlowy.PolowaWymiany, PlikZrodlowy.PolowaFolderu)) return false;
    // Begun by another reader of the same delivery: carried on under its key.
    PlikZrodlowy.Skrot = zapisany;
    return true;
}

AnsiString XmlImport::TozsamoscWymiany() const {
    const TKLVBazaDanych* baza = Wykazy->BazaDanych;
    return baza->NrSeryjny + '\0' + baza->NazwaPolaczenia;
}

void XmlImport::UstalPochodzenie(const AnsiString& NazwaPliku, const AnsiString& SkrotTresci,
                                 const AnsiString& SkrotFolderu, const AnsiString& SkrotDawny) {
    TKLVBazaDanych* baza = Wykazy->BazaDanych;
    const AnsiString wymiany = Polowa(klv_import::SkrotSha256(TozsamoscWymiany() + '\0' + SkrotTresci));
    const AnsiString folderu = Polowa(SkrotFolderu);
    const std::set<AnsiString> dawne = {SkrotFolderu, SkrotDawny};
    // A delivery of the same bytes under the same name after an earlier one
    // was finished is the shop sending it again: its orders get a key of
    // their own, so the earlier delivery's orders are refused as present.
    // They are found by the file's name (the name alone is no index, but
    // a folder holds few deliveries of one name), and counted by the halves.
    int wczesniejsze = 0;
    bool dawneZakonczone = false;
    {
        TKMQuery q(nullptr);
        Otworz(q, baza,
               AnsiString("select SkrotPliku from PlikImportu where NazwaPliku = ") +
                   TxTools(NazwaPliku).ToDBField(DlugoscNazwyPliku));
        for (const TMField* skrot = q.FieldByName("SkrotPliku"); !q.GetEof(); q.Next()) {
            const AnsiString zapisany = skrot->GetAsString();
            const bool dawny = dawne.count(zapisany) > 0;
            dawneZakonczone = dawneZakonczone || dawny;
            if (dawny || NalezyDoDostawy(zapisany, wymiany, folderu)) ++wczesniejsze;
        }
    }
    PlikZrodlowy.NazwaPliku = NazwaPliku;
    PlikZrodlowy.PolowaWymiany = Polowa(Kolejny(wymiany, wczesniejsze));
    PlikZrodlowy.PolowaFolderu = Polowa(Kolejny(folderu, wczesniejsze));
    PlikZrodlowy.Skrot = PlikZrodlowy.PolowaWymiany + PlikZrodlowy.PolowaFolderu;
    FSkrotPliku = wymiany + folderu;
    PrzeniesDawneKlucze(Kolejny(SkrotFolderu, wczesniejsze), Kolejny(SkrotDawny, wczesniejsze),
                        dawneZakonczone ? dawne : std::set<AnsiString>());
}

void XmlImport::PrzeniesDawneKlucze(const AnsiString& DawnyFolderu, const AnsiString& DawnyPlikuWSciezce,
                                    const std::set<AnsiString>& DawneZakonczone) {
    TKLVBazaDanych* baza = Wykazy->BazaDanych;
    const AnsiString dawne = TxTools(DawnyFolderu).ToDBField(-1) + ", " + TxTools(DawnyPlikuWSciezce).ToDBField(-1);
    // Asked first: a file of this version's own has none, and a statement
    // that writes costs a commit.
    TKMQuery q(nullptr);
    q.SetBoundedResult(true);
    Otworz(q, baza, AnsiString("select count(*) as Ile from DokPlikImportu where SkrotPliku in (") + dawne + ")");
    const bool saZamowienia = !q.GetEof() && q.FieldByName("Ile")->GetAsInteger() > 0;
    q.Close();
    if (saZamowienia)
        baza->ExecSQL(AnsiString("update DokPlikImportu set SkrotPliku = ") +
                      TxTools(PlikZrodlowy.Skrot).ToDBField(-1) + " where SkrotPliku in (" + dawne + ")");
    if (DawneZakonczone.empty()) return;
    AnsiString zakonczone;
    for (const AnsiString& skrot : DawneZakonczone)
        zakonczone += (zakonczone.empty() ? "" : ", ") + TxTools(skrot).ToDBField(-1);
    baza->ExecSQL(AnsiString("update PlikImportu set SkrotPliku = ") + TxTools(FSkrotPliku).ToDBField(-1) +
                  " where SkrotPliku in (" + zakonczone + ")");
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
