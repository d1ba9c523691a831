/*
 * Loads a customer from its own row and from the tables of descriptions, persons, address fields
 * and shops, and writes it back. Odczytaj reads the row and then fills the lists in memory, from
 * which the getters for those parts answer. SetOpisy and SetPoleAdresu change the lists and note
 * the changed keys; ZapiszZmiany stores the row first, then the noted keys, the shop row and the
 * new bank accounts, which need the customer's id. The static functions need no loaded customer:
 * they code and decode texts, check an account number or put a single question to the database.
 */
#include "outside/business/TDmKLVKontrahent.h"

#include "library/foundation/TdtTools.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVHistoryczneDaneKontrahenta.h"
#include "outside/business/detail/OdczytyZachowane_p.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

TDmKLVKontrahent::TDmKLVKontrahent(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

// The second call keeps the related data in step with the row: without it the shop number,
// persons, descriptions and address fields would still be those of the customer read before.
void TDmKLVKontrahent::Odczytaj(int AId) {
    TDmKLVElement::Odczytaj(AId);
    WczytajOpisyIAdresy(AId);
}

// A shop's id is also its customer id, so the id found here goes straight to Odczytaj.
void TDmKLVKontrahent::UstawJakDlaSklepu(int ASklepId, int ADzien, int /*AOpcja2*/) {
    int shop = ASklepId;
    if (shop < 0) {
        TKMQuery q(nullptr);
        GetBazaDanych()->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.SetBoundedResult(true);
        // If Instalacja has several rows, the one with the lowest InstId decides.
        q.GetSQL()->SetText("select top 1 SklepId from Instalacja order by InstId");
        q.Open();
        if (q.GetEof() || q.FieldByName("SklepId")->GetIsNull())
            throw EKLVExceptionBase(Ansi("Instalacja nie wskazuje własnego sklepu"));
        shop = q.FieldByName("SklepId")->GetAsInteger();
    }
    Odczytaj(shop);
    // Odczytaj sets the number to -1 and a Sklep row alone replaces it, so this test works only
    // after the read. When it throws, the object already holds the customer just read.
    if (FNrSklepu < 0) throw EKLVExceptionBase(Ansi("Kontrahent ") + IntToStr(shop) + Ansi(" nie jest sklepem"));
    // This comes last because it works on the record already loaded; another Odczytaj after it
    // would bring the current values back.
    TKLVHistoryczneDaneKontrahenta::UstawDaneNaDzien(*this, ADzien);
}

// The column names come from the first select and the other selects match by position, so a
// further kind of row must supply the same four columns in the same order.
TKMQuery& TDmKLVKontrahent::ZapytanieOpisowIAdresow() const {
    // The customer's descriptions, persons, address fields and shop number
    // in one statement, one kind of row each (Rodzaj), kept by the hub: an
    // import reads a customer for every order.
    static const AnsiString tekst =
        "select 1 as Rodzaj, Znaczenie as Klucz, 0 as Pole, Tekst from KontrOpis where Nr = 0 and KontrId = :Id"
        " union all select 2, Nr, 0, Nazwisko from KontrOsoba where KontrId = :Id"
        " union all select 3, Nr, Pole, Tekst from KontrAdres where KontrId = :Id"
        " union all select 4, NrSklepu, 0, NrSeryjny from Sklep where SklepId = :Id"
        " order by 1, 2";
    TKLVBazaDanych* db = GetBazaDanych();
    bool nowy = false;
    TKMQuery& q = *GetWykazy()->GetOdczytyZachowane()->Odczyt(db, tekst, nowy).Zapytanie;
    // The parameter's type is set up once, when the hub has just created the query; later calls
    // get the same query back and only change the value.
    if (nowy) {
        q.SetTypeTable("KontrOsoba");
        q.ParamByName("Id")->SetTypeField("KontrId");
    }
    return q;
}

// Everything is emptied first, because a customer without rows of some kind would otherwise keep
// the previous customer's data. A shop number of -1 stands for no Sklep row.
void TDmKLVKontrahent::WczytajOpisyIAdresy(int AId) {
    FOsoby.clear();
    FOpisy.clear();
    FAdresy.clear();
    FNrSklepu = -1;
    FNrSeryjny.clear();
    TKMQuery& q = ZapytanieOpisowIAdresow();
    q.ParamByName("Id")->SetAsInteger(AId);
    q.Open();
    // The query outlives this method, so the reading has to be ended on every way out, an
    // exception included.
    const TKMQueryCloser zamknij(q);
    // The fields are looked up by name once, before the loop, and then give the values of
    // whichever row is current.
    TMField* rodzaj = q.FieldByName("Rodzaj");
    TMField* klucz = q.FieldByName("Klucz");
    TMField* pole = q.FieldByName("Pole");
    TMField* tekst = q.FieldByName("Tekst");
    for (; !q.GetEof(); q.Next()) {
        switch (rodzaj->GetAsInteger()) {
            case 1: FOpisy[klucz->GetAsInteger()] = tekst->GetAsString(); break;
            // In the order of their numbers.
            case 2: FOsoby.push_back(tekst->GetAsString()); break;
            // Klucz is the address number and Pole the field kind: a row 3, 0, 2 fills the entry
            // {0, 2}, which GetPoleAdresu(0, 2) returns.
            case 3: FAdresy[{klucz->GetAsInteger(), pole->GetAsInteger()}] = tekst->GetAsString(); break;
            // This is kind 4, the shop row. A new kind in the statement needs a case of its own,
            // or it would overwrite the shop number here.
            default:
                FNrSklepu = klucz->GetAsInteger();
                FNrSeryjny = tekst->GetAsString();
                break;
        }
    }
}

// Street "Polna", house "5" and flat "3" give "Polna 5/3". Without a house number the street is
// returned alone.
AnsiString TDmKLVKontrahent::GetUlicaPoStaremu() const {
    AnsiString line = GetUlica();
    const AnsiString house = GetNrDomu();
    if (house.empty()) return line;
    line += " " + house;
    const AnsiString flat = GetNrLokalu();
    if (!flat.empty()) line += "/" + flat;
    return line;
}

AnsiString TDmKLVKontrahent::GetOsoby(int AIndeks) const {
    // The vector's index operator checks nothing, so an index out of range has to be caught here.
    if (AIndeks < 0 || AIndeks >= GetIloscOsob()) return AnsiString();
    return FOsoby[AIndeks];
}

AnsiString TDmKLVKontrahent::GetOpisy(TKLVZnaczenieKontrOpis AZnaczenie) const {
    // A lookup with find leaves the map as it is; the index operator would add an empty entry and
    // is not allowed in a const method.
    const auto found = FOpisy.find(AZnaczenie);
    return found == FOpisy.end() ? AnsiString() : found->second;
}

AnsiString TDmKLVKontrahent::GetPoleAdresu(int AIndeks, TKLVTypPolaAdresuKontr ARodzaj) const {
    const auto found = FAdresy.find({AIndeks, ARodzaj});
    return found == FAdresy.end() ? AnsiString() : found->second;
}

void TDmKLVKontrahent::DekodujPolaczenieFTP(const AnsiString& ATekst, AnsiString& AHost, int& APort, bool& APasywny,
                                            AnsiString& ALogin, AnsiString& AHaslo, int& ALiczba, int& ATrybTLS,
                                            int& AWersjaTLS, bool& AFlaga) {
    // All results are set before the text is examined, so the early return below leaves none of
    // them undefined.
    AHost.clear();
    ALogin.clear();
    AHaslo.clear();
    APort = ALiczba = ATrybTLS = AWersjaTLS = 0;
    APasywny = AFlaga = false;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < ATekst.size(); ++i)
        if (ATekst[i] == ';') cuts.push_back(i);
    // Nine fields need eight separators; more than eight means that the password contains some.
    if (cuts.size() < 8) return;
    auto field = [&](size_t from, size_t to) { return ATekst.substr(from, to - from); };
    const size_t n = cuts.size();
    AHost = field(0, cuts[0]);
    APort = StrToIntDef(field(cuts[0] + 1, cuts[1]), 0);
    APasywny = field(cuts[1] + 1, cuts[2]) == "1";
    ALogin = field(cuts[2] + 1, cuts[3]);
    // The password runs from the fourth separator to the fourth from the end. In
    // "h;21;1;u;a;b;0;3;5;0" there are nine, so it lies between cuts[3] and cuts[5] and is "a;b";
    // the number is then 0, the TLS mode 3 and the version 5.
    AHaslo = field(cuts[3] + 1, cuts[n - 4]);
    ALiczba = StrToIntDef(field(cuts[n - 4] + 1, cuts[n - 3]), 0);
    ATrybTLS = StrToIntDef(field(cuts[n - 3] + 1, cuts[n - 2]), 0);
    AWersjaTLS = StrToIntDef(field(cuts[n - 2] + 1, cuts[n - 1]), 0);
    AFlaga = field(cuts[n - 1] + 1, ATekst.size()) == "1";
}

// Nothing is escaped: a ";" in the host or the login would shift the fields when the text is
// decoded.
AnsiString TDmKLVKontrahent::KodujPolaczenieFTP(const AnsiString& AHost, int APort, bool APasywny,
                                                const AnsiString& ALogin, const AnsiString& AHaslo, int ALiczba,
                                                int ATrybTLS, int AWersjaTLS, bool AFlaga) {
    return AHost + ";" + IntToStr(APort) + ";" + (APasywny ? "1" : "0") + ";" + ALogin + ";" + AHaslo + ";" +
           IntToStr(ALiczba) + ";" + IntToStr(ATrybTLS) + ";" + IntToStr(AWersjaTLS) + ";" + (AFlaga ? "1" : "0");
}

TDateTime TDmKLVKontrahent::DekodujDateUrodzeniaZKontrOpis(const AnsiString& ATekst) {
    return TdtTools::FromString(Trim(ATekst), TdtTools::fmtDateTimeCompressed).Value();
}

int TDmKLVKontrahent::ZnajdzKontrahentKrajIdDlaKontrId(TDmKLVWDWykazy* AWykazy, int AKontrId, AnsiString& AKraj) {
    AKraj.clear();
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText(
        "select k.KrajId, r.Nazwa from Kontrahent k join Kraj r on r.KrajId = k.KrajId "
        "where k.KontrId = " +
        IntToStr(AKontrId));
    q.Open();
    // The join needs a matching Kraj row, so a customer with no country and one whose KrajId is
    // not in Kraj both end here, with AKraj already empty.
    if (q.GetEof()) return -1;
    AKraj = q.FieldByName("Nazwa")->GetAsString();
    return q.FieldByName("KrajId")->GetAsInteger();
}

// Reads the single column, without loading the customer and its related rows.
int TDmKLVKontrahent::OdczytajObslugeOkresuRozliczeniowego(TDmKLVWDWykazy* AWykazy, int AKontrId) {
    return klv_detail::JednaLiczba(AWykazy->BazaDanych,
                                   "select ObslugaOkresu from Kontrahent where KontrId = " + IntToStr(AKontrId),
                                   "ObslugaOkresu", 0);
}

// --- What the order import writes ---------------------------------------------

TDmKLVKontrahent::~TDmKLVKontrahent() = default;

// The base call comes first because the default values below go into the record it opens. The
// notes of changed keys are emptied too, or the previous customer's changes would be written for
// the new one.
void TDmKLVKontrahent::OtworzNowy() {
    TDmKLVElement::OtworzNowy();
    FNrSklepu = -1;
    FNrSeryjny.clear();
    FSklepUstawiony = FJestSklepem = false;
    FOsoby.clear();
    FOpisy.clear();
    FAdresy.clear();
    FOpisyZmienione.clear();
    FAdresyZmienione.clear();
    // GetKontaBankKontr then builds a fresh list, which stays empty for a new customer.
    FKonta.reset();
    // A new customer starts with the values a stored one has at least, so
    // that every getter answers before the record is written.
    for (const char* tekst : {"Nazwa", "NIP", "EMail"}) SetTekst(tekst, AnsiString());
    for (const char* flaga : {"Odbiorca", "Dostawca", "Producent", "Staly", "OsobaFizyczna", "CzynnyVat", "CzynnyUE",
                              "CzynnyNonUE", "Platnik", "BlokadaSprzedazy"})
        SetInt(flaga, 0);
    SetInt("Aktywny", 1);
}

void TDmKLVKontrahent::SetWartoscOpcji(int ANr, bool AWartosc) {
    // Only bits 0 to 30 are used, the same range as in GetWartoscOpcji, which keeps the sign bit
    // of the int out of it.
    if (ANr < 0 || ANr >= 31) return;
    // OtworzNowy gives Opcje no value, so a missing field counts as no options set. From 5,
    // switching option 1 on gives 7; switching option 0 off gives 4.
    int bits = CzyJestPole("Opcje") ? GetInt("Opcje") : 0;
    if (AWartosc) bits |= 1 << ANr;
    else bits &= ~(1 << ANr);
    SetInt("Opcje", bits);
}

void TDmKLVKontrahent::SetDaneKartyPoStaremu(const AnsiString& AKod, bool AAktywna, TDateTime ATermin, int APoziom) {
    SetTekst("KodKarty", AKod);
    SetInt("KartaAktywna", AAktywna ? 1 : 0);
    // A zero date means no expiry date and is stored as null.
    if (ATermin != 0) SetData("TerminKarty", ATermin);
    else SetNull("TerminKarty");
    SetInt("PoziomRabatu", APoziom);
}

TKLVKontaLojalnosciowe TDmKLVKontrahent::GetKontaLoj() const {
    TKLVKontaLojalnosciowe konta;
    // The field test must stand first, since a record may lack KodKarty. A code of blanks alone
    // counts as no card.
    konta.StalyKlient = CzyJestPole("KodKarty") && !Trim(GetKodKarty()).empty() && GetKartaAktywna();
    return konta;
}

// The flags are the three lowest bits: a status of 6 gives false, true, true. A record without the
// field gives three times false.
void TDmKLVKontrahent::DekodujKCStatus(bool& APierwsza, bool& ADruga, bool& ATrzecia) const {
    const int status = CzyJestPole("KCStatus") ? GetInt("KCStatus") : 0;
    APierwsza = (status & 1) != 0;
    ADruga = (status & 2) != 0;
    ATrzecia = (status & 4) != 0;
}

// Changes memory only. The key noted in the set is what makes ZapiszZmiany store the text; an
// entry put into the map alone would never be written.
void TDmKLVKontrahent::SetOpisy(TKLVZnaczenieKontrOpis AZnaczenie, const AnsiString& ATekst) {
    FOpisy[AZnaczenie] = ATekst;
    FOpisyZmienione.insert(AZnaczenie);
}

void TDmKLVKontrahent::SetPoleAdresu(int AIndeks, TKLVTypPolaAdresuKontr ARodzaj, const AnsiString& ATekst) {
    FAdresy[{AIndeks, ARodzaj}] = ATekst;
    FAdresyZmienione.insert({AIndeks, ARodzaj});
}

// The customer keeps ownership of the list, so callers must not delete it. The same list is
// returned on later calls and is not read again.
TDmKLVListaKontBankowychKontr* TDmKLVKontrahent::GetKontaBankKontr() {
    if (!FKonta) {
        FKonta = std::make_unique<TDmKLVListaKontBankowychKontr>(GetWykazy());
        // A new customer has no stored accounts to read, so its list starts empty.
        if (!GetNowy() && GetId() >= 0) FKonta->Wczytaj(GetId());
    }
    return FKonta.get();
}

// The time of change is set before the base call so that it is stored with the row. GetId is asked
// only after that call, because a new customer has its final id from then on.
void TDmKLVKontrahent::ZapiszZmiany() {
    SetData("Zmiana", GetBazaDanych()->PobierzCzasSerwera());
    TDmKLVElement::ZapiszZmiany();
    ZapiszOpisyAdresyISklep(GetId());
    // If nobody asked for the accounts, there is no list and nothing to write.
    if (FKonta) FKonta->Zapisz(GetId());
}

// Writes just what was set since the last write: texts that were read but not changed cause no
// statements.
void TDmKLVKontrahent::ZapiszOpisyAdresyISklep(int AId) {
    TKLVBazaDanych* db = GetBazaDanych();
    const AnsiString id = IntToStr(AId);
    for (int znaczenie : FOpisyZmienione) {
        // Deleting before inserting replaces the text, and works equally when the customer had
        // none of that meaning.
        db->ExecSQL("delete from KontrOpis where KontrId = " + id +
                    " and Nr = 0 and Znaczenie = " + IntToStr(znaczenie));
        db->ExecSQL("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (" + id + ", " + IntToStr(znaczenie) +
                    ", 0, " + TxTools(FOpisy[znaczenie]).ToDBField(255) + ")");
    }
    FOpisyZmienione.clear();
    for (const auto& [nr, pole] : FAdresyZmienione) {
        const AnsiString klucz =
            " where KontrId = " + id + " and Nr = " + IntToStr(nr) + " and Pole = " + IntToStr(pole);
        db->ExecSQL("delete from KontrAdres" + klucz);
        db->ExecSQL("insert into KontrAdres (KontrId, Nr, Pole, Tekst) values (" + id + ", " + IntToStr(nr) + ", " +
                    IntToStr(pole) + ", " + TxTools(FAdresy[{nr, pole}]).ToDBField(255) + ")");
    }
    // Emptied after the loop, so that a second ZapiszZmiany doesn't write the same fields again.
    FAdresyZmienione.clear();
    // Reading a customer doesn't set FJestSklepem, so a caller who wants the shop row written must
    // call SetSklep(true) besides giving the number. SetSklep(false) leaves an existing row alone.
    if (FSklepUstawiony && FJestSklepem && FNrSklepu >= 0) {
        db->ExecSQL("delete from Sklep where SklepId = " + id);
        db->ExecSQL("insert into Sklep (SklepId, NrSklepu, NrSeryjny, Zmiana) values (" + id + ", " +
                    IntToStr(FNrSklepu) + ", " + TxTools(FNrSeryjny).ToDBField(40) + ", " +
                    TxTools(FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss", db->PobierzCzasSerwera())).ToDBField(-1) +
                    ")");
    }
    FSklepUstawiony = false;
}

bool TDmKLVKontrahent::SprawdzNrKontaBankowego(const AnsiString& ANumer) {
    AnsiString tekst;
    for (char c : ANumer)
        if (c != ' ' && c != '-') tekst += c;
    // The prefix is dropped only as "PL" or "pl"; with "Pl" the text stays at 28 characters and
    // fails the length test.
    if (tekst.size() >= 2 && (tekst.compare(0, 2, "PL") == 0 || tekst.compare(0, 2, "pl") == 0)) tekst.erase(0, 2);
    if (tekst.size() != 26) return false;
    for (char c : tekst)
        if (c < '0' || c > '9') return false;
    // IBAN: the account digits, then "PL" as 25 21, then the check digits,
    // read as one number, leave 1 modulo 97.
    const AnsiString liczba = tekst.substr(2) + "2521" + tekst.substr(0, 2);
    int reszta = 0;
    // Taking the remainder after each digit keeps the value small: at most 96 * 10 + 9 = 969,
    // which leaves 96 again.
    for (char c : liczba) reszta = (reszta * 10 + (c - '0')) % 97;
    return reszta == 1;
}

// Uses the same format constant as DekodujDateUrodzeniaZKontrOpis; the two must change together,
// or stored dates could no longer be read.
AnsiString TDmKLVKontrahent::ZakodujDateUrodzeniaDoKontrOpis(TDateTime AData) {
    return TdtTools(AData).ToString(TdtTools::fmtDateTimeCompressed);
}

bool TDmKLVKontrahent::CzyMagIdUzywanyPrzezSklep(TDmKLVWDWykazy* AWykazy, int AMagId, int AInnyNiz, int& ASklep,
                                                 AnsiString& ANazwa, bool& AAktywny, int) {
    // A missing connection or a negative warehouse id counts as not used, without an exception.
    if (AWykazy == nullptr || AWykazy->BazaDanych == nullptr || AMagId < 0) return false;
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // The left join keeps a shop that has no customer row; its name is then empty. A negative
    // AInnyNiz adds no condition, so no shop is left out.
    q.GetSQL()->SetText(
        "select M.SklepId, M.Aktywny, K.Nazwa from Magazyn M left join Kontrahent K on K.KontrId = "
        "M.SklepId where M.MagId = " +
        IntToStr(AMagId) + " and M.SklepId > 0" +
        (AInnyNiz >= 0 ? " and M.SklepId <> " + IntToStr(AInnyNiz) : AnsiString()));
    q.Open();
    // The output arguments are assigned only past this point, which keeps them unchanged when the
    // answer is false.
    if (q.GetEof()) return false;
    ASklep = q.FieldByName("SklepId")->GetAsInteger();
    ANazwa = q.FieldByName("Nazwa")->GetIsNull() ? AnsiString() : Trim(q.FieldByName("Nazwa")->GetAsString());
    // A null in Aktywny counts as not active.
    AAktywny = !q.FieldByName("Aktywny")->GetIsNull() && q.FieldByName("Aktywny")->GetAsInteger() != 0;
    return true;
}
