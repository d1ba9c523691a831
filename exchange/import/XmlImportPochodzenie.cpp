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
// one delivery keeps one key through every takeover.
//
// A takeover may follow a takeover: the folder copied, then a standby on
// the copy, or a standby, then its folder copied. The third reader may
// share no half with the key the orders carry, only with the reader before
// it. So the readers of a file are recorded, each a row of PlikImportu
// under the file's name after ZnakCzytelnika (no file's name begins with
// it, so the rows are never taken for finished deliveries, by this version
// or an earlier one). The reader of a file nobody began is recorded with
// the first order it stores, in that order's transaction: killed before
// that commit, it leaves nothing that a later reader must follow. Every
// later reader finds that row, and a reader that finds a reader linked to
// itself is recorded as it begins the file, before it reads an order: one
// killed before it stored or found an order of its own still links the
// next reader to the orders stored before it.
// A reader counts as its own every recorded reader and finished delivery of
// the file that shares a half with itself or with one counted already: a
// chain of takeovers, each sharing a half with one before it, is one
// exchange of the file, and another exchange that only got the same file
// shares none. Its deliveries are counted among them all, so every reader of
// the chain numbers the delivery alike.
//
// Keys that earlier versions stored (the folder's digest alone) are moved
// to the new form when the file is read in its folder, so that the folder
// may move later.

#include <algorithm>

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
// Before the file's name in the rows of PlikImportu that record a reader of
// the file rather than a finished delivery.
constexpr const char* ZnakCzytelnika = "/";

AnsiString Polowa(const AnsiString& Skrot) { return Skrot.substr(0, DlugoscPolowy); }

// The key of the delivery after the earlier ones that were finished; the
// first delivery keeps the key itself.
AnsiString Kolejny(const AnsiString& Skrot, int Wczesniejsze) {
    return Wczesniejsze == 0 || Skrot.empty() ? Skrot : klv_import::SkrotSha256(Skrot + "/" + IntToStr(Wczesniejsze));
}

// Whether a stored key shares a half with one of the delivery's keys.
bool NalezyDoDostawy(const AnsiString& Zapisany, const AnsiString& Klucz) {
    return Zapisany.size() == 2 * DlugoscPolowy && Klucz.size() == 2 * DlugoscPolowy &&
           (Zapisany.compare(0, DlugoscPolowy, Klucz, 0, DlugoscPolowy) == 0 ||
            Zapisany.compare(DlugoscPolowy, DlugoscPolowy, Klucz, DlugoscPolowy, DlugoscPolowy) == 0);
}

bool NalezyDoDostawy(const AnsiString& Zapisany, const std::vector<AnsiString>& Klucze) {
    return std::any_of(Klucze.begin(), Klucze.end(),
                       [&](const AnsiString& Klucz) { return NalezyDoDostawy(Zapisany, Klucz); });
}

// A reader's key for the delivery after the earlier ones: each half on its own.
AnsiString KluczDostawy(const AnsiString& Czytelnik, int Wczesniejsze) {
    return Polowa(Kolejny(Czytelnik.substr(0, DlugoscPolowy), Wczesniejsze)) +
           Polowa(Kolejny(Czytelnik.substr(DlugoscPolowy, DlugoscPolowy), Wczesniejsze));
}

// A row of PlikImportu under the file's name.
struct TWierszPliku {
    AnsiString Skrot;
    bool Zakonczony;    // a finished delivery; else a reader of the file
    bool Swoj = false;  // linked to the reader by a shared half
};

void Otworz(TKMQuery& Q, TKLVBazaDanych* Baza, const AnsiString& Sql) {
    Baza->PowiazQuery(&Q);
    Q.SetForwardOnly(true);
    Q.GetSQL()->SetText(Sql);
    Q.Open();
}

std::vector<TWierszPliku> WierszePliku(TKLVBazaDanych* Baza, const AnsiString& NazwaPliku) {
    // Found through the index of the names: a folder holds few deliveries of
    // one name, and fewer takeovers.
    const AnsiString nazwa = TxTools(NazwaPliku).ToDBField(DlugoscNazwyPliku);
    const AnsiString czytelnika = TxTools(ZnakCzytelnika + NazwaPliku).ToDBField(DlugoscNazwyPliku);
    TKMQuery q(nullptr);
    Otworz(q, Baza,
           AnsiString("select SkrotPliku, NazwaPliku from PlikImportu where NazwaPliku in (") + nazwa + ", " +
               czytelnika + ")");
    std::vector<TWierszPliku> wiersze;
    const TMField* skrot = q.FieldByName("SkrotPliku");
    const TMField* zapisana = q.FieldByName("NazwaPliku");
    for (; !q.GetEof(); q.Next())
        wiersze.push_back({skrot->GetAsString(), zapisana->GetAsString().rfind(ZnakCzytelnika, 0) != 0});
    return wiersze;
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
    // The first order stored from a file nobody began records its reader:
    // in the order's transaction, so the row is there exactly when the
    // order is, rather than in a commit of its own, which would cost every
    // file one.
    if (!FCzytelnikZapisany) ZapiszCzytelnika(FSkrotPliku);
}

void XmlImport::PochodzenieZatwierdzone() {
    if (!PlikZrodlowy.Skrot.empty()) FCzytelnikZapisany = true;
}

bool XmlImport::ZPlikuZrodlowego(int DokId) {
    if (PlikZrodlowy.Skrot.empty() || DokId < 0) return false;
    TKMQuery q(nullptr);
    q.SetBoundedResult(true);
    Otworz(q, Wykazy->BazaDanych, AnsiString("select SkrotPliku from DokPlikImportu where DokId = ") + IntToStr(DokId));
    if (q.GetEof()) return false;
    const AnsiString zapisany = q.FieldByName("SkrotPliku")->GetAsString();
    if (zapisany == PlikZrodlowy.Skrot) return true;
    if (!NalezyDoDostawy(zapisany, PlikZrodlowy.Czytelnicy)) return false;
    // Begun by another reader of the same delivery: carried on under its key,
    // and this reader recorded (as it began the file already, unless the
    // other was of an earlier version, which left no row), so that whoever
    // takes the file over from it knows the delivery by this reader's halves
    // too.
    PlikZrodlowy.Skrot = zapisany;
    ZapiszSiebieJakoCzytelnika();
    // The key of a file's first delivery is its first reader's own, which
    // no row holds when an earlier version began the file: recorded too, so
    // that a later reader sharing a half with that one alone still finds the
    // rest of the file's readers and counts the delivery finished when the
    // file is sent again.
    const std::vector<AnsiString>& znani = PlikZrodlowy.Czytelnicy;
    if (PlikZrodlowy.Wczesniejsze == 0 && std::find(znani.begin(), znani.end(), zapisany) == znani.end())
        ZapiszCzytelnika(zapisany);
    return true;
}

void XmlImport::ZapiszSiebieJakoCzytelnika() {
    if (FCzytelnikZapisany || FSkrotPliku.empty()) return;
    ZapiszCzytelnika(FSkrotPliku);
    FCzytelnikZapisany = true;
}

void XmlImport::ZapiszCzytelnika(const AnsiString& Klucz) {
    Wykazy->BazaDanych->ExecSQL(AnsiString("insert into PlikImportu(SkrotPliku, NazwaPliku) values (") +
                                TxTools(Klucz).ToDBField(-1) + ", " +
                                TxTools(ZnakCzytelnika + PlikZrodlowy.NazwaPliku).ToDBField(DlugoscNazwyPliku) + ")");
}

AnsiString XmlImport::TozsamoscWymiany() const {
    const TKLVBazaDanych* baza = Wykazy->BazaDanych;
    return baza->NrSeryjny + '\0' + baza->NazwaPolaczenia;
}

void XmlImport::UstalPochodzenie(const AnsiString& NazwaPliku, const AnsiString& SkrotTresci,
                                 const AnsiString& SkrotFolderu, const AnsiString& SkrotDawny) {
    const AnsiString wymiany = Polowa(klv_import::SkrotSha256(TozsamoscWymiany() + '\0' + SkrotTresci));
    FSkrotPliku = wymiany + Polowa(SkrotFolderu);
    std::vector<TWierszPliku> wiersze = WierszePliku(Wykazy->BazaDanych, NazwaPliku);
    // This reader, and every recorded reader and finished delivery linked
    // to it by a shared half, however many links away.
    std::vector<AnsiString> czytelnicy = {FSkrotPliku};
    for (bool dodany = true; dodany;) {
        dodany = false;
        for (TWierszPliku& w : wiersze) {
            if (w.Swoj || !NalezyDoDostawy(w.Skrot, czytelnicy)) continue;
            w.Swoj = dodany = true;
            if (std::find(czytelnicy.begin(), czytelnicy.end(), w.Skrot) == czytelnicy.end())
                czytelnicy.push_back(w.Skrot);
        }
    }
    // A delivery of the same bytes under the same name after an earlier one
    // was finished is the shop sending it again: its orders get a key of
    // their own, so the earlier delivery's orders are refused as present.
    const std::set<AnsiString> dawne = {SkrotFolderu, SkrotDawny};
    int wczesniejsze = 0;
    bool dawneZakonczone = false;
    FCzytelnikZapisany = false;
    for (const TWierszPliku& w : wiersze) {
        // A finished delivery of an earlier version's key is moved to this
        // reader's below.
        const bool dawny = w.Zakonczony && dawne.count(w.Skrot) > 0;
        FCzytelnikZapisany = FCzytelnikZapisany || w.Skrot == FSkrotPliku || dawny;
        dawneZakonczone = dawneZakonczone || dawny;
        if (w.Zakonczony && (dawny || w.Swoj)) ++wczesniejsze;
    }
    PlikZrodlowy.NazwaPliku = NazwaPliku;
    PlikZrodlowy.Czytelnicy.clear();
    for (const AnsiString& czytelnik : czytelnicy)
        PlikZrodlowy.Czytelnicy.push_back(KluczDostawy(czytelnik, wczesniejsze));
    PlikZrodlowy.Skrot = PlikZrodlowy.Czytelnicy.front();
    PlikZrodlowy.Wczesniejsze = wczesniejsze;
    // A file that a reader linked to this one began (the next reader may
    // share a half with this one alone) or that was sent again (the
    // delivery's key comes from the count of the earlier ones): this reader
    // is recorded before it reads an order, so that wherever it is killed
    // the reader taking the file over from it follows the link.
    if (wczesniejsze > 0 || czytelnicy.size() > 1) ZapiszSiebieJakoCzytelnika();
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
    FCzytelnikZapisany = false;
}
