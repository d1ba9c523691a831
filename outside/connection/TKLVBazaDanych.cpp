#include "outside/connection/TKLVBazaDanych.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TKMQueryCloser.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParam.h"
#include "library/data/TMParams.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMConfig.h"
#include "library/foundation/TMLgTools.h"
#include "library/foundation/TxTools.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVPolaczenia.h"
#include "outside/connection/TKLVRodzajBleduBazy.h"
#include "platform/FileSystem.h"

namespace {

// The longest value the configuration store holds; longer lists are cut
// into pieces by their owners.
constexpr size_t MaksDlugoscWartosci = 255;
// Adapted texts of statements with parameters kept per connection.
constexpr size_t MaksDostosowanychTekstow = 512;
// Kept reads per connection (CzytajZachowane).
constexpr size_t MaksOdczytow = 64;

AnsiString Literal(const AnsiString& AText) { return TxTools(AText).ToDBField(-1); }

// Whether the server refused the login: SQLSTATE class 28 (invalid
// authorization). The PostgreSQL driver reports every failed connect as
// 08001 and leaves the server's reason in its text only.
bool OdmowaLogowania(const Exception& E) {
    const auto* rodzina = dynamic_cast<const EMException*>(&E);
    if (!rodzina) return false;
    for (int i = 0; i < rodzina->GetTopicCount(); ++i) {
        const auto* sterownik = dynamic_cast<const EMOdbcDriverError*>(rodzina->GetTopics(i));
        if (!sterownik) continue;
        if (sterownik->GetSqlState().rfind("28", 0) == 0) return true;
        const AnsiString tekst = sterownik->GetDriverMessage();
        if (tekst.find("authentication failed") != AnsiString::npos ||
            tekst.find("no pg_hba.conf entry") != AnsiString::npos)
            return true;
    }
    return false;
}

// The database the server was asked for, when the server says it does not
// exist (SQLSTATE 3D000, which the PostgreSQL driver reports as 08001 with
// the server's text): no retry brings it.
bool BrakBazyNaSerwerze(const Exception& E) {
    const auto* rodzina = dynamic_cast<const EMException*>(&E);
    if (!rodzina) return false;
    for (int i = 0; i < rodzina->GetTopicCount(); ++i) {
        const auto* sterownik = dynamic_cast<const EMOdbcDriverError*>(rodzina->GetTopics(i));
        if (!sterownik) continue;
        if (sterownik->GetSqlState() == "3D000") return true;
        const AnsiString tekst = sterownik->GetDriverMessage();
        const size_t baza = tekst.find("database \"");
        if (baza != AnsiString::npos && tekst.find("\" does not exist", baza) != AnsiString::npos) return true;
    }
    return false;
}

}  // namespace

TKLVBazaDanych::TKLVBazaDanych(int ANrModulu, const AnsiString& AWersjaProgramu, int /*AOpcje*/)
    : FNrModulu(ANrModulu), FWersjaProgramu(AWersjaProgramu) {}

TKLVBazaDanych::~TKLVBazaDanych() {
    try {
        Odlacz();
    } catch (...) {
        // A destructor reports nothing; the connection goes with the link.
    }
}

void TKLVBazaDanych::LangInit() {
    if (!TMLgTools::LgDB) TMLgTools::LgDB = new TMLgTools(nullptr);
}

AnsiString TKLVBazaDanych::WczytajDomyslnePolaczenie() {
    const TKLVPolaczenia polaczenia = TKLVPolaczenia::Wczytaj();
    if (polaczenia.GetDomyslne().empty())
        throw EKLVExceptionBase(Ansi("Plik połączeń ") + TKLVPolaczenia::SciezkaPliku() +
                                Ansi(" nie wskazuje połączenia domyślnego (Domyslne= w sekcji [Polaczenia])"));
    return polaczenia.GetDomyslne();
}

AnsiString TKLVBazaDanych::DefaultLang;
TKLVBazaDanych::TWyglad TKLVBazaDanych::Wyglad;

void TKLVBazaDanych::ZastosujNowyWygladKontrolek(TComponent* AForma, int APodstyl) {
    if (Wyglad && AForma) Wyglad(AForma, APodstyl);
}

AnsiString TKLVBazaDanych::KatalogProgramu() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return TxTools::CurrentDirectory();
    std::string path(buffer.data(), static_cast<size_t>(n));
    path.erase(path.rfind('/') + 1);
    return Utf8ToAnsi(path);
}

bool TKLVBazaDanych::Polacz(const AnsiString& ANazwaPolaczenia, int /*AOpcje*/, const AnsiString& AUzytkownik,
                            const AnsiString& /*AHaslo*/, bool APokazBledy) {
    PolaczBezOkna(ANazwaPolaczenia, AUzytkownik, APokazBledy);
    return GetPolaczenieAktywne();
}

void TKLVBazaDanych::PolaczBezOkna(const AnsiString& ANazwaPolaczenia, const AnsiString& AIdentyfikator,
                                   bool /*APokazBledy*/) {
    Odlacz();
    const TKLVPolaczenia polaczenia = TKLVPolaczenia::Wczytaj();
    if (OnOstrzezenie)
        for (const AnsiString& ostrzezenie : polaczenia.Ostrzezenia()) OnOstrzezenie(ostrzezenie);
    Polacz(polaczenia.Znajdz(ANazwaPolaczenia), AIdentyfikator);
}

void TKLVBazaDanych::Polacz(const TKLVPolaczenie& APolaczenie, const AnsiString& AIdentyfikator) {
    // A file that is not there stays away: a late mount of its folder is
    // waited for by the service's unit, not here.
    if (APolaczenie.Silnik == TKLVSilnik::Sqlite && !FileExists(APolaczenie.Plik))
        throw EKLVBladKonfiguracji(Ansi("Baza połączenia \"") + APolaczenie.Nazwa + Ansi("\" nie istnieje: ") +
                                   APolaczenie.Plik + Ansi(" (popraw Plik= tego połączenia w pliku połączeń ") +
                                   TKLVPolaczenia::SciezkaPliku() +
                                   Ansi("; bazę demonstracyjną tworzy program klvretail-demo)"));
    FSilnik = APolaczenie.Silnik;
    RodzajSerwera = FSilnik == TKLVSilnik::Postgresql ? KLV_SERWER_POSTGRESQL : KLV_SERWER_SQLITE;
    FWstawienia.clear();
    FOdczyty.clear();
    FLink = std::make_unique<TMOdbcLink>(nullptr);
    const std::string connect = APolaczenie.ConnectString();
    FLink->OnGetConnectString = [connect](TMOdbcLink*, AnsiString& AConnectString, const AnsiString&, const AnsiString&,
                                          const AnsiString&, TMOdbcConnectOption& AOption, SQLHWND&) {
        AConnectString = connect;
        AOption = 0;
    };
    const TKLVSilnik silnik = FSilnik;
    // A statement with parameters comes back with the same text for every
    // row it writes: its adapted text is kept rather than worked out again.
    // Texts with their values written in are seldom repeated and are not kept.
    auto dostosowane = std::make_shared<std::unordered_map<std::string, std::string>>();
    FLink->OnQuery = [silnik, dostosowane](TMCustomDBLink*, AnsiString& AText, TMParams* AParams,
                                           TMQueryContext AContext, const Exception*) {
        switch (AContext) {
            case qcBeforeExecute:
            case qcBeforeOpen:
            case qcBeforeBeginUpdate:
            case qcBeforePrepareUpdate: break;
            default: return;
        }
        if (!AParams || AParams->Count() == 0) {
            // Most such texts need no rewrite, the longest (inserts of many
            // rows) among them: those are only read, never copied.
            if (WymagaDostosowania(AText, silnik)) AText = DostosujSQL(AText, silnik);
            return;
        }
        const auto kept = dostosowane->find(AText);
        if (kept != dostosowane->end()) {
            AText = kept->second;
            return;
        }
        if (dostosowane->size() >= MaksDostosowanychTekstow) dostosowane->clear();
        AnsiString adapted = WymagaDostosowania(AText, silnik) ? DostosujSQL(AText, silnik) : AText;
        dostosowane->emplace(AText, adapted);
        AText = std::move(adapted);
    };
    try {
        FLink->SetConnected(true);
    } catch (const Exception& e) {
        FLink.reset();
        // The link's texts never carry the connect string, so the password
        // cannot reach the message.
        const AnsiString tekst = Ansi("Nie można połączyć z bazą \"") + APolaczenie.Nazwa + "\": " + TrescBleduBazy(e);
        if (OdmowaLogowania(e)) throw EKLVBladKonfiguracji(tekst);
        if (BrakBazyNaSerwerze(e))
            throw EKLVBladKonfiguracji(Ansi("Na serwerze ") + APolaczenie.Serwer + Ansi(" nie ma bazy \"") +
                                       APolaczenie.Baza + Ansi("\" połączenia \"") + APolaczenie.Nazwa +
                                       Ansi("\" (popraw Baza= tego połączenia w pliku połączeń ") +
                                       TKLVPolaczenia::SciezkaPliku() + "): " + tekst);
        throw EKLVExceptionBase(tekst);
    }
    try {
        SprawdzSchemat();
        UstalUzytkownika(AIdentyfikator, APolaczenie.Uzytkownik);
    } catch (...) {
        FLink.reset();
        throw;
    }
    NazwaPolaczenia = APolaczenie.Nazwa;
    PlikBazy = APolaczenie.Silnik == TKLVSilnik::Sqlite ? APolaczenie.Plik : AnsiString();
}

void TKLVBazaDanych::SprawdzSchemat() {
    TKMQuery q(nullptr);
    PowiazQuery(&q);
    q.GetSQL()->SetText("select NrSeryjny from Instalacja");
    q.SetForwardOnly(true);
    try {
        q.Open();
    } catch (const Exception&) {
        throw EKLVExceptionBase(
            Ansi("Baza nie zawiera schematu bazy handlowej (brak tabeli Instalacja); "
                 "schemat i dane demonstracyjne tworzy program klvretail-demo"));
    }
    NrSeryjny = q.GetEof() ? AnsiString() : q.FieldByName("NrSeryjny")->GetAsString();
}

void TKLVBazaDanych::UstalUzytkownika(const AnsiString& AIdentyfikator, const AnsiString& ADomyslny) {
    AnsiString login = Trim(AIdentyfikator);
    if (login.empty()) login = Trim(ADomyslny);
    TKMQuery q(nullptr);
    PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    if (login.empty()) q.GetSQL()->SetText("select top 1 UzId, Login from Uzytkownik order by UzId");
    else q.GetSQL()->SetText("select UzId, Login from Uzytkownik where lower(Login) = lower(" + Literal(login) + ")");
    q.Open();
    if (q.GetEof()) {
        if (login.empty()) throw EKLVExceptionBase(Ansi("Baza nie ma żadnego użytkownika"));
        throw EKLVBladKonfiguracji(Ansi("Nieznany użytkownik bazy: ") + login);
    }
    UzId = q.FieldByName("UzId")->GetAsInteger();
    Uzytkownik = q.FieldByName("Login")->GetAsString();
}

bool TKLVBazaDanych::GetPolaczenieAktywne() const { return FLink && FLink->GetConnected(); }

bool TKLVBazaDanych::CzyPolaczenieOdpowiada(AnsiString* AWyjatek) {
    if (!GetPolaczenieAktywne()) return false;
    try {
        TKMQuery q(nullptr);
        PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.SetBoundedResult(true);
        q.GetSQL()->SetText("select 1 as Jest");
        q.Open();
        return true;
    } catch (const Exception& e) {
        if (AWyjatek) *AWyjatek = TrescBleduBazy(e);
    } catch (...) {
        if (AWyjatek) AWyjatek->clear();
    }
    return false;
}

bool TKLVBazaDanych::CzyAwariaPolaczenia(const Exception& AWyjatek) const {
    return ::CzyAwariaPolaczenia(AWyjatek, FSilnik);
}

void TKLVBazaDanych::Odlacz() {
    if (!FLink) return;
    FLink->Rollback();
    FLink->SetConnected(false);
}

// --- Configuration sections -------------------------------------------------------

void TKLVBazaDanych::WczytajKonfiguracje(TMConfig* AKonfiguracja, const AnsiString& ASekcja) {
    WczytajKonfiguracje({{AKonfiguracja, ASekcja}});
}

namespace {

// The names a section read as rows holds, and what a parameter set does
// with a row of a name: a second row of a name it holds is skipped (a set
// finds a name trimmed, letter case ignored), a name it cannot hold is
// refused, any other is taken trimmed. Every name kept is a valid one
// (letters, digits and "_", no digit first), so ASCII's case folding finds
// among them what the set finds; a name that is not valid can still be one
// the set finds through its collation, and is skipped then, as the set
// looks a name up before it checks it.
class TNazwyWczytane {
public:
    enum class TWynik { Pominiety, Odmowa, Przyjety };
    // ANazwa becomes the name taken; otherwise it stays as it is.
    TWynik Przyjmij(AnsiString& ANazwa) {
        const std::string_view nazwa = TMCfgParam::TrimmedName(ANazwa);
        if (!TMCfgParam::IsValidTrimmedName(nazwa)) {
            for (const std::string& kept : FKlucze)
                if (TMCfgParam::IsTheSameName(kept, ANazwa)) return TWynik::Pominiety;
            return TWynik::Odmowa;
        }
        if (!nazwa.empty() && !FKlucze.insert(Klucz(nazwa)).second) return TWynik::Pominiety;
        ANazwa = AnsiString(nazwa);
        return TWynik::Przyjety;
    }

private:
    static std::string Klucz(std::string_view nazwa) {
        std::string klucz(nazwa);
        for (char& c : klucz)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return klucz;
    }
    std::unordered_set<std::string> FKlucze;
};

}  // namespace

void TKLVBazaDanych::WczytajKonfiguracje(const std::vector<TSekcjaDoWczytania>& ASekcje) {
    // One select per section, each with its own condition, so a row belongs
    // to the sections that condition picks out, as in a read of its own;
    // the rows come by the section's place in the list, then stored order.
    std::vector<const TSekcjaDoWczytania*> sekcje;
    AnsiString sql;
    for (const TSekcjaDoWczytania& s : ASekcje) {
        if (!s.Konfiguracja && !s.Wiersze) continue;
        if (!sql.empty()) sql += " union all ";
        sql += "select " + IntToStr(static_cast<int>(sekcje.size())) +
               " as Nr, Kolejnosc, Nazwa, Wartosc from KonfigParametr where Sekcja = " + Literal(s.Sekcja);
        sekcje.push_back(&s);
    }
    if (sekcje.empty()) return;
    CzytajZachowane(sql + " order by 1, 2", [&](TKMQuery& q) {
        // A read that raises on opening leaves the sets as they were; the
        // rows are handed over whole, when the read has ended.
        for (const TSekcjaDoWczytania* s : sekcje)
            if (s->Konfiguracja) s->Konfiguracja->GetParams()->Clear();
        std::vector<TWierszeKonfiguracji> wiersze(sekcje.size());
        std::vector<TNazwyWczytane> nazwyWierszy(sekcje.size());
        TMField* nr = q.FieldByName("Nr");
        TMField* nazwa = q.FieldByName("Nazwa");
        TMField* wartosc = q.FieldByName("Wartosc");
        for (; !q.GetEof(); q.Next()) {
            const size_t numer = static_cast<size_t>(nr->GetAsInteger());
            const TSekcjaDoWczytania& sekcja = *sekcje.at(numer);
            AnsiString name = nazwa->GetAsString();
            if (!sekcja.Konfiguracja) {
                // What the set below holds, without the set (a name refused
                // stays as it came).
                switch (nazwyWierszy[numer].Przyjmij(name)) {
                    case TNazwyWczytane::TWynik::Pominiety: continue;
                    case TNazwyWczytane::TWynik::Odmowa: PominietoNazwe(name, sekcja.Sekcja); continue;
                    case TNazwyWczytane::TWynik::Przyjety: break;
                }
                wiersze[numer].emplace_back(std::move(name), wartosc->GetAsString());
                continue;
            }
            TMConfig* konfiguracja = sekcja.Konfiguracja;
            TMCfgParams* params = konfiguracja->GetParams();
            // The set refuses a second parameter of one name; the first stored
            // one stands, as a lookup would find it.
            if (konfiguracja->FindParam(name)) continue;
            TMCfgParam* p = params->Add();
            try {
                p->SetName(name);
            } catch (const Exception&) {
                // A row that no program of ours wrote (a name the set cannot
                // hold) costs that row, not the whole section.
                params->Delete(params->Count() - 1);
                PominietoNazwe(name, sekcja.Sekcja);
                continue;
            }
            p->SetValue(wartosc->GetAsString());
            p->SetTag(0);
        }
        for (size_t i = 0; i < sekcje.size(); ++i)
            if (sekcje[i]->Wiersze) *sekcje[i]->Wiersze = std::move(wiersze[i]);
    });
}

void TKLVBazaDanych::PominietoNazwe(const AnsiString& ANazwa, const AnsiString& ASekcja) {
    if (OnOstrzezenie)
        OnOstrzezenie(Ansi("Pominięto parametr konfiguracji o niepoprawnej nazwie \"") + ANazwa + Ansi("\" w sekcji ") +
                      ASekcja);
}

void TKLVBazaDanych::ZapiszKonfiguracje(TMConfig* AKonfiguracja, const AnsiString& ASekcja) {
    ZapiszKonfiguracje({{AKonfiguracja, ASekcja}});
}

void TKLVBazaDanych::ZapiszKonfiguracje(const std::vector<TSekcjaDoZapisu>& ASekcje) {
    // Each section's names and values, from its set or its rows.
    struct TDoZapisu {
        const AnsiString* Sekcja;
        std::vector<std::pair<const AnsiString*, const AnsiString*>> Wiersze;
    };
    std::vector<TDoZapisu> sekcje;
    for (const TSekcjaDoZapisu& s : ASekcje) {
        if (!s.Konfiguracja && !s.Wiersze) continue;
        TDoZapisu& sekcja = sekcje.emplace_back(TDoZapisu{&s.Sekcja, {}});
        if (s.Konfiguracja) {
            const TMCfgParams* params = s.Konfiguracja->GetParams();
            sekcja.Wiersze.reserve(static_cast<size_t>(params->Count()));
            for (int i = 0; i < params->Count(); ++i) {
                const TMCfgParam* p = params->GetParams(i);
                sekcja.Wiersze.emplace_back(&p->GetName(), &p->GetValue());
            }
        } else {
            sekcja.Wiersze.reserve(s.Wiersze->size());
            for (const auto& [nazwa, wartosc] : *s.Wiersze) sekcja.Wiersze.emplace_back(&nazwa, &wartosc);
        }
        for (const auto& [nazwa, wartosc] : sekcja.Wiersze)
            if (wartosc->size() > MaksDlugoscWartosci)
                throw EKLVExceptionBase(Ansi("Wartość parametru ") + *nazwa + Ansi(" w sekcji ") + s.Sekcja +
                                        Ansi(" jest dłuższa niż ") + IntToStr(MaksDlugoscWartosci) + Ansi(" znaków"));
    }
    if (sekcje.empty()) return;
    AnsiString usun = "delete from KonfigParametr where ";
    for (size_t i = 0; i < sekcje.size(); ++i) usun += (i ? " or Sekcja = " : "Sekcja = ") + Literal(*sekcje[i].Sekcja);
    WTransakcji([&] {
        ExecSQL(usun);
        // Many rows a statement: a section holds a hundred parameters, and a
        // statement each took the statement's whole way (the dialect, the
        // driver) a hundred times. The exchange's sections, with their id
        // lists, fit one statement; a statement stays some tens of kilobytes.
        constexpr int WierszyNaPolecenie = 200;
        const AnsiString poczatek = "insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values ";
        AnsiString polecenie = poczatek;
        int wierszy = 0;
        for (const TDoZapisu& s : sekcje) {
            const AnsiString sekcja = Literal(*s.Sekcja);
            for (size_t i = 0; i < s.Wiersze.size(); ++i) {
                const auto [nazwa, wartosc] = s.Wiersze[i];
                // Appended piece by piece: a row's text of temporaries cost
                // as much as the row's literals.
                polecenie += wierszy ? ", (" : "(";
                polecenie += sekcja;
                polecenie += ", ";
                polecenie += IntToStr(static_cast<int>(i));
                polecenie += ", ";
                polecenie += Literal(*nazwa);
                polecenie += ", ";
                polecenie += Literal(*wartosc);
                polecenie += ')';
                if (++wierszy < WierszyNaPolecenie) continue;
                ExecSQL(polecenie);
                polecenie = poczatek;
                wierszy = 0;
            }
        }
        if (wierszy) ExecSQL(polecenie);
    });
}

// --- Transaction and statements ----------------------------------------------------

void TKLVBazaDanych::StartTransakcji() {
    if (!FLink) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    FLink->StartTransaction();
}

void TKLVBazaDanych::KoniecTransakcji() {
    if (!FLink) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    FLink->Commit();
}

void TKLVBazaDanych::WycofTransakcji() {
    if (FLink) FLink->Rollback();
}

bool TKLVBazaDanych::GetCzyWTransakcji() const { return FLink && FLink->GetInTransaction(); }

void TKLVBazaDanych::WTransakcji(const std::function<void()>& AKrok) {
    if (GetCzyWTransakcji()) {
        AKrok();
        return;
    }
    StartTransakcji();
    try {
        AKrok();
    } catch (...) {
        WycofTransakcji();
        throw;
    }
    KoniecTransakcji();
}

void TKLVBazaDanych::ExecSQL(const AnsiString& ASQL) {
    if (!FLink) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    FLink->ExecSQL(ASQL, nullptr);
}

void TKLVBazaDanych::PowiazQuery(TKMQuery* AQuery) {
    if (!AQuery) return;
    if (!FLink) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    AQuery->SetLink(FLink.get());
}

void TKLVBazaDanych::CzytajZachowane(const AnsiString& ASQL, const std::function<void(TKMQuery&)>& ACzytaj) {
    if (!FLink) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    auto zachowany = FOdczyty.find(ASQL);
    if (zachowany == FOdczyty.end()) {
        // The callers' texts are few and fixed; a caller that made up a new
        // text each time would fill the list, so it starts again.
        if (FOdczyty.size() >= MaksOdczytow) FOdczyty.clear();
        auto q = std::make_unique<TKMQuery>(nullptr);
        PowiazQuery(q.get());
        q->SetForwardOnly(true);
        q->GetSQL()->SetText(ASQL);
        zachowany = FOdczyty.emplace(ASQL, std::move(q)).first;
    }
    TKMQuery& q = *zachowany->second;
    q.Close();
    q.Open();
    try {
        ACzytaj(q);
    } catch (...) {
        q.Close();
        throw;
    }
    // Closed, so that the read holds nothing of the server's between reads.
    q.Close();
}

TDateTime TKLVBazaDanych::PobierzCzasSerwera() {
    TKMQuery q(nullptr);
    PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    // Days since 1899-12-30, the origin of the date-time values.
    q.GetSQL()->SetText(FSilnik == TKLVSilnik::Postgresql
                            ? "select extract(epoch from localtimestamp) / 86400.0 + 25569 as Teraz"
                            : "select julianday('now', 'localtime') - 2415018.5 as Teraz");
    q.Open();
    return q.FieldByName("Teraz")->GetAsFloat();
}

// --- New ids --------------------------------------------------------------------------------

AnsiString TKLVBazaDanych::NazwaSekwencji(const AnsiString& ATabela, const AnsiString& AKolumnaId) {
    return AnsiLowerCase(ATabela + "_" + AKolumnaId + "_seq");
}

namespace {

// Enough for any number of writers that store ids of their own: each retry
// moves the sequence past every id committed so far.
constexpr int MaksProbNowegoId = 50;

int JednaLiczbaZapytania(TKLVBazaDanych& ABaza, const AnsiString& ASQL, bool& AJest) {
    TKMQuery q(nullptr);
    ABaza.PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText(ASQL);
    q.Open();
    AJest = !q.GetEof();
    return AJest ? q.GetFields()->GetFields(0)->GetAsInteger() : 0;
}

// Moves the table's sequence past every id stored so far, by the sequence
// or without it, so that the next value is free.
void PrzesunSekwencjeZaIstniejace(TKLVBazaDanych& ABaza, const AnsiString& ASekwencja, const AnsiString& ATabela,
                                  const AnsiString& AKolumnaId) {
    bool jest = false;
    JednaLiczbaZapytania(ABaza,
                         "select setval('" + ASekwencja + "', greatest((select coalesce(max(" + AKolumnaId +
                             "), 0) from " + ATabela + "), (select last_value from " + ASekwencja + "))) as Id",
                         jest);
}

}  // namespace

int TKLVBazaDanych::WstawZNowymId(const AnsiString& ATabela, const AnsiString& AKolumnaId, const AnsiString& AKolumny,
                                  const AnsiString& AWartosci) {
    if (!FLink) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    bool jest = false;
    if (FSilnik == TKLVSilnik::Sqlite) {
        // Without the key column SQLite takes the next row id while it holds
        // the write lock, and last_insert_rowid is this connection's own.
        ExecSQL(AKolumny.empty() ? "insert into " + ATabela + " default values"
                                 : "insert into " + ATabela + " (" + AKolumny + ") values (" + AWartosci + ")");
        return JednaLiczbaZapytania(*this, "select last_insert_rowid() as Id", jest);
    }
    const AnsiString sekwencja = NazwaSekwencji(ATabela, AKolumnaId);
    const AnsiString kolumny = AKolumny.empty() ? AKolumnaId : AKolumnaId + ", " + AKolumny;
    for (int proba = 0; proba < MaksProbNowegoId; ++proba) {
        const int id = JednaLiczbaZapytania(*this, "select nextval('" + sekwencja + "') as Id", jest);
        const AnsiString wartosci = AKolumny.empty() ? IntToStr(id) : IntToStr(id) + ", " + AWartosci;
        // "on conflict ... do nothing" leaves the transaction usable when the
        // id is taken, where a failed insert would abort it.
        JednaLiczbaZapytania(*this,
                             "insert into " + ATabela + " (" + kolumny + ") values (" + wartosci + ") on conflict (" +
                                 AKolumnaId + ") do nothing returning " + AKolumnaId,
                             jest);
        if (jest) return id;
        PrzesunSekwencjeZaIstniejace(*this, sekwencja, ATabela, AKolumnaId);
    }
    throw EKLVExceptionBase(Ansi("Nie udało się nadać nowego identyfikatora w tabeli ") + ATabela);
}

namespace {

// Enough for the record kinds of a session; more are made again.
constexpr size_t MaksWstawien = 64;

// The text of a value as a parameter carries it: the literal's text without
// the NUL characters a literal leaves out and a driver refuses.
AnsiString BezNul(const AnsiString& ATekst) {
    if (ATekst.find('\0') == AnsiString::npos) return ATekst;
    AnsiString tekst = ATekst;
    std::erase(tekst, '\0');
    return tekst;
}

}  // namespace

AnsiString TKLVBazaDanych::TekstWstawienia(const AnsiString& ATabela, const AnsiString& AKolumnaId,
                                           const std::vector<AnsiString>& AKolumny,
                                           const std::vector<TKLVWartoscWstawiana>& AWartosci) const {
    const bool postgresql = FSilnik == TKLVSilnik::Postgresql;
    // Every value but the empty text is a marker: a bound empty text is not
    // stored alike by every driver. A text goes with no type, so that the
    // engine takes it as it takes a quoted literal; a number on PostgreSQL
    // is cast to numeric, the type its literal has, so that it meets an
    // integer column as the literal does (rounded, not refused).
    AnsiString kolumny;
    AnsiString wartosci;
    for (size_t i = 0; i < AKolumny.size(); ++i) {
        if (i) {
            kolumny += ", ";
            wartosci += ", ";
        }
        kolumny += AKolumny[i];
        const TKLVWartoscWstawiana& w = AWartosci[i];
        const AnsiString znacznik = ":w" + IntToStr(static_cast<int>(i));
        if (w.Rodzaj == TKLVWartoscWstawiana::TRodzaj::Tekst && w.Tekst.empty()) wartosci += "''";
        else if (w.Rodzaj == TKLVWartoscWstawiana::TRodzaj::Liczba && postgresql)
            wartosci += "cast(" + znacznik + " as numeric)";
        else wartosci += znacznik;
    }
    if (postgresql) {
        // The sequence's next value is taken in the insert itself: one round
        // trip. A taken id (another writer stored it without the sequence)
        // inserts nothing and returns no row.
        return "insert into " + ATabela + " (" + AKolumnaId + ", " + kolumny + ") values (nextval('" +
               NazwaSekwencji(ATabela, AKolumnaId) + "'), " + wartosci + ") on conflict (" + AKolumnaId +
               ") do nothing returning " + AKolumnaId;
    }
    // The insert hands back the row id it took (what last_insert_rowid
    // would give), so no second statement asks for it. The driver hands
    // back the rows only of a statement that begins as a query does: the
    // insert goes behind a common table expression that nothing uses.
    return "with NoweId as (select 1) insert into " + ATabela + " (" + kolumny + ") values (" + wartosci +
           ") returning rowid";
}

int TKLVBazaDanych::WstawZNowymId(const AnsiString& ATabela, const AnsiString& AKolumnaId,
                                  const std::vector<AnsiString>& AKolumny,
                                  const std::vector<TKLVWartoscWstawiana>& AWartosci) {
    if (!FLink) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    if (AKolumny.size() != AWartosci.size())
        throw EKLVExceptionBase("WstawZNowymId: " + ATabela + " has not one value per column");
    if (AKolumny.empty()) return WstawZNowymId(ATabela, AKolumnaId, AnsiString(), AnsiString());
    const bool postgresql = FSilnik == TKLVSilnik::Postgresql;
    // The statement follows from the table, the columns and which values
    // are the empty text (and, on PostgreSQL, which are numbers): that
    // shape is the key of the kept statement, far shorter to make than the
    // text with its markers, which is made only for a shape not kept yet.
    AnsiString ksztalt = ATabela + "\n" + AKolumnaId + "\n";
    ksztalt.reserve(ksztalt.size() + 12 * AKolumny.size());
    for (const AnsiString& kolumna : AKolumny) ksztalt.append(kolumna).push_back(',');
    ksztalt.push_back('\n');
    for (const TKLVWartoscWstawiana& w : AWartosci) {
        const bool pustyTekst = w.Rodzaj == TKLVWartoscWstawiana::TRodzaj::Tekst && w.Tekst.empty();
        ksztalt.push_back(pustyTekst                                                        ? '0'
                          : postgresql && w.Rodzaj == TKLVWartoscWstawiana::TRodzaj::Liczba ? '2'
                                                                                            : '1');
    }
    auto znaleziony = FWstawienia.find(ksztalt);
    if (znaleziony == FWstawienia.end()) {
        if (FWstawienia.size() >= MaksWstawien) FWstawienia.clear();
        auto q = std::make_unique<TKMQuery>(nullptr);
        PowiazQuery(q.get());
        q->SetForwardOnly(true);
        q->SetBoundedResult(true);
        q->GetSQL()->SetText(TekstWstawienia(ATabela, AKolumnaId, AKolumny, AWartosci));
        TMParams* params = q->GetParams();
        for (int i = 0; i < params->Count(); ++i) params->GetParams(i)->SetBoundAsText(true);
        znaleziony = FWstawienia.emplace(std::move(ksztalt), std::move(q)).first;
    }
    TKMQuery& q = *znaleziony->second;
    // The parameter list holds the markers in the order of the text: one
    // per value, but the empty text.
    TMParams* params = q.GetParams();
    int indeks = 0;
    for (const TKLVWartoscWstawiana& w : AWartosci) {
        if (w.Rodzaj == TKLVWartoscWstawiana::TRodzaj::Tekst && w.Tekst.empty()) continue;
        if (indeks >= params->Count())
            throw EKLVExceptionBase("WstawZNowymId: the parameters of " + ATabela + " do not match");
        TMParam* p = params->GetParams(indeks++);
        if (w.Rodzaj == TKLVWartoscWstawiana::TRodzaj::Null) p->SetNull();
        else if (w.Tekst.find('\0') == AnsiString::npos) p->SetAsString(w.Tekst);
        else p->SetAsString(BezNul(w.Tekst));
    }
    if (indeks != params->Count())
        throw EKLVExceptionBase("WstawZNowymId: the parameters of " + ATabela + " do not match");
    if (!postgresql) {
        q.Open();
        const TKMQueryCloser zamknij(q);
        if (q.GetEof()) throw EKLVExceptionBase(Ansi("Nie udało się nadać nowego identyfikatora w tabeli ") + ATabela);
        return q.GetFields()->GetFields(0)->GetAsInteger();
    }
    bool jest = false;
    const AnsiString sekwencja = NazwaSekwencji(ATabela, AKolumnaId);
    for (int proba = 0; proba < MaksProbNowegoId; ++proba) {
        q.Open();
        jest = !q.GetEof();
        const int id = jest ? q.GetFields()->GetFields(0)->GetAsInteger() : 0;
        q.Close();
        if (jest) return id;
        PrzesunSekwencjeZaIstniejace(*this, sekwencja, ATabela, AKolumnaId);
    }
    throw EKLVExceptionBase(Ansi("Nie udało się nadać nowego identyfikatora w tabeli ") + ATabela);
}
