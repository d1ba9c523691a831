/*
 * Holds a document's positions in memory, works out their amounts and writes them to PozDok and
 * TekstPoz. Most methods act on the current position, chosen by FIndeks (-1 when there is none),
 * so a caller first adds a position or sets the index. The Ustaw methods that count tax use the
 * position's Stawka, which therefore has to be set before them. Changes raise FZmienione, and
 * Zapisz does nothing until it is raised. VAT rates and warehouse prices are cached to spare
 * queries.
 */
#include "outside/business/TDmKLVPozycjeDok.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMParam.h"
#include "library/data/TMParams.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"
#include "platform/Exception.h"

namespace {

// Amounts are rounded to two places at each step, so tax is counted from the rounded net and gross
// is the sum of two rounded figures.
double Kwota(double AWartosc) { return TfTools::Round(AWartosc, 2); }

constexpr const char* KolumnyPozycji =
    "DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId, TypPozycji, Stawka, "
    "PoziomCenDomyslnej, CenaDomyslna, RabatProcentowy, CenaPrzedRabatem, IloscOpakowan, Netto, Podatek, Brutto, "
    "CenaDet, IloscRzeczywista";
constexpr const char* KolumnyWalutowe = ", CenaWal, NettoWal, PodatekWal, BruttoWal";

}  // namespace

void TDmKLVPozycjeDok::Dodaj(int ATowId) {
    // Made in its place: a position is large, and a copy of it is a copy
    // of its texts and links too.
    FPozycje.emplace_back().TowId = ATowId;
    // The new position becomes the current one, so the setters called next fill it.
    FIndeks = GetIloscPozycji() - 1;
    FZmienione = true;
}

void TDmKLVPozycjeDok::Rezerwuj(int AIlosc) {
    if (AIlosc > 0) FPozycje.reserve(FPozycje.size() + static_cast<size_t>(AIlosc));
}

void TDmKLVPozycjeDok::SetIndeks(int AIndeks) {
    if (AIndeks < 0 || AIndeks >= GetIloscPozycji())
        throw EListError(Ansi("Indeks pozycji dokumentu poza zakresem: ") + IntToStr(AIndeks));
    FIndeks = AIndeks;
}

const TKLVPozycjaDok& TDmKLVPozycjeDok::Pozycja(int AIndeks) const {
    if (AIndeks < 0 || AIndeks >= GetIloscPozycji())
        throw EListError(Ansi("Indeks pozycji dokumentu poza zakresem: ") + IntToStr(AIndeks));
    return FPozycje[AIndeks];
}

TKLVPozycjaDok& TDmKLVPozycjeDok::Biezaca() {
    if (FIndeks < 0) throw EListError(Ansi("Dokument nie ma bieżącej pozycji"));
    // Handing out a writable reference counts as a change, even if the caller only reads through
    // it. The const overload leaves the flag alone.
    FZmienione = true;
    return FPozycje[FIndeks];
}

const TKLVPozycjaDok& TDmKLVPozycjeDok::Biezaca() const { return Pozycja(FIndeks); }

int TDmKLVPozycjeDok::StawkaVat(int AVatId) {
    // The table is read on first use and kept in FStawki. An empty map means not read yet, so an
    // empty Vat table would be queried again on each call.
    if (FStawki.empty()) {
        TKMQuery q(nullptr);
        FDokument->GetBazaDanych()->PowiazQuery(&q);
        q.SetForwardOnly(true);
        // A handful of rates: one round trip, no server-side cursor.
        q.SetBoundedResult(true);
        q.GetSQL()->SetText("select VatId, Stawka from Vat");
        q.Open();
        for (; !q.GetEof(); q.Next())
            FStawki[q.FieldByName("VatId")->GetAsInteger()] =
                static_cast<int>(std::lround(q.FieldByName("Stawka")->GetAsFloat()));
    }
    const auto found = FStawki.find(AVatId);
    // An unknown VatId gives 0, the same as a zero rate.
    return found == FStawki.end() ? 0 : found->second;
}

void TDmKLVPozycjeDok::PrzyjmijStawkiVat(const TDmKLVTowar& ATowar) {
    // Rates already held stay in force; the goods module's table only spares the first query.
    if (!FStawki.empty()) return;
    if (const std::map<int, int>* stawki = ATowar.GetStawkiVatZTabeli()) FStawki = *stawki;
}

void TDmKLVPozycjeDok::AktualizujTypStawkeICeny(TDmKLVTowar* ATowar, int /*AMagId*/, bool /*AFlaga*/) {
    TKLVPozycjaDok& p = Biezaca();
    p.TowId = ATowar->GetId();
    p.VatId = ATowar->GetVatId();
    // Takes the rate from the VatId set just above. The amounts aren't counted again here, so a
    // method that sets them has to follow.
    p.Stawka = StawkaVat(p.VatId);
    p.PoziomCenDomyslnej = 1;
    p.CenaDomyslna = ATowar->GetCenaDet();
    p.CenaDet = ATowar->GetCenaDet();
}

void TDmKLVPozycjeDok::UstawCeneDomyslna(int APoziomCen, double ACena) {
    TKLVPozycjaDok& p = Biezaca();
    p.PoziomCenDomyslnej = APoziomCen;
    p.CenaDomyslna = ACena;
}

void TDmKLVPozycjeDok::SetTekstyPoz(int AZnaczenie, const AnsiString& ATekst) { Biezaca().Teksty[AZnaczenie] = ATekst; }

AnsiString TDmKLVPozycjeDok::GetTekstyPoz(int AZnaczenie) const {
    // Uses find on the const position, so asking for a missing text neither adds an entry nor
    // marks the document as changed.
    const auto& teksty = Biezaca().Teksty;
    const auto found = teksty.find(AZnaczenie);
    return found == teksty.end() ? AnsiString() : found->second;
}

namespace {

constexpr int ZnaczenieCenPrzedZmiana = 63;

bool CzytajKwote(const AnsiString& ATekst, long double& AKwota) {
    const AnsiString kwota = Trim(ATekst);
    if (kwota.empty()) return false;
    // Text that can't be read as a number is reported as false, not raised, and AKwota keeps what
    // the caller had in it.
    try {
        AKwota = TxfTools::FromString(kwota, 10, true).Value();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

bool TDmKLVPozycjeDok::DekodujKwoteZTekstuPoz(int AZnaczenie, long double& AKwota) const {
    return CzytajKwote(GetTekstyPoz(AZnaczenie), AKwota);
}

bool TDmKLVPozycjeDok::DekodujCenySprzedazyPrzedZmiana(long double (&ACeny)[4]) const {
    AnsiString reszta = GetTekstyPoz(ZnaczenieCenPrzedZmiana);
    // Zeroed first, because parts that are missing or unreadable leave their element as it is.
    for (long double& cena : ACeny) cena = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t srednik = reszta.find(';');
        const AnsiString czesc = reszta.substr(0, srednik);
        // Only the first price is required. The text "10;;30" gives 10, 0, 30, 0 and true, while
        // ";20" gives false.
        if (!CzytajKwote(czesc, ACeny[i]) && i == 0) return false;
        if (srednik == AnsiString::npos) break;
        reszta = reszta.substr(srednik + 1);
    }
    return true;
}

namespace {

// The exempt rate (-1) bears no tax.
double Udzial(int AStawka) { return AStawka > 0 ? AStawka / 10000.0 : 0.0; }

}  // namespace

// Rates are in hundredths of a percent, so with AStawka 2300 a gross of 123 gives 123 / 1.23 =
// 100. The result is not rounded.
double TDmKLVPozycjeDok::BruttoDoNetto(int AStawka, double ABrutto) { return ABrutto / (1.0 + Udzial(AStawka)); }

// Counts from the price before discount down to gross. A price of 10 with a 5% discount, quantity
// 4 and rate 2300 gives a net price of 9.50, net 38.00, tax 8.74 and gross 46.74. Netto covers the
// whole AIlosc, while Ilosc holds it less AIloscMinus.
void TDmKLVPozycjeDok::UstawJakFakture(double ACenaPrzedRabatem, double AIlosc, double ARabat, double AOpakowania,
                                       double AIloscMinus) {
    TKLVPozycjaDok& p = Biezaca();
    p.CenaPrzedRabatem = ACenaPrzedRabatem;
    p.Ilosc = AIlosc - AIloscMinus;
    p.IloscMinus = AIloscMinus;
    p.RabatProcentowy = ARabat;
    p.IloscOpakowan = AOpakowania;
    p.CenaNetto = Kwota(ACenaPrzedRabatem * (1.0 - ARabat / 100.0));
    p.Netto = Kwota(p.CenaNetto * AIlosc);
    p.Podatek = Kwota(p.Netto * Udzial(p.Stawka));
    p.Brutto = Kwota(p.Netto + p.Podatek);
}

void TDmKLVPozycjeDok::UstawJakFakturePrzezWartosc(double ACena, double ANetto, double AIlosc, double AOpakowania,
                                                   double AIloscMinus) {
    TKLVPozycjaDok& p = Biezaca();
    p.CenaPrzedRabatem = ACena;
    p.CenaNetto = ACena;
    p.RabatProcentowy = 0;
    p.Ilosc = AIlosc - AIloscMinus;
    p.IloscMinus = AIloscMinus;
    p.IloscOpakowan = AOpakowania;
    // The given value is kept as the net amount and not counted again from price and quantity, so
    // the two may differ by rounding.
    p.Netto = Kwota(ANetto);
    p.Podatek = Kwota(p.Netto * Udzial(p.Stawka));
    p.Brutto = Kwota(p.Netto + p.Podatek);
}

void TDmKLVPozycjeDok::NettoIPodatek(int AWKtorejCenie, double& ANetto, double& APodatek) const {
    const TKLVPozycjaDok& p = Biezaca();
    // The selector packs two choices as 3 * quantity + price. Price 0 is net, 1 is CenaDet, 2 is
    // the warehouse price; quantity 0 is Ilosc, 1 the incoming part, 2 the outgoing one. So 5
    // means the warehouse price times the incoming quantity.
    const int cena = AWKtorejCenie % 3;
    const int czesc = AWKtorejCenie / 3;
    // Selector 0 returns the stored amounts, since counting them again from the unit price could
    // lose a value that was set directly.
    if (AWKtorejCenie == 0) {
        ANetto = p.Netto;
        APodatek = p.Podatek;
        return;
    }
    const double jednostkowa = cena == 0 ? p.CenaNetto : cena == 1 ? p.CenaDet : GetCenaMag();
    const double ilosc = czesc == 0 ? p.Ilosc : czesc == 1 ? GetIloscPlus() : GetIloscMinus();
    ANetto = Kwota(jednostkowa * ilosc);
    APodatek = Kwota(ANetto * Udzial(p.Stawka));
}

const TKLVDodatkoweDanePozycji& TDmKLVPozycjeDok::GetDodatkoweDanePozycji() const {
    const TKLVPozycjaDok& p = Biezaca();
    // The additional data is optional, so a caller that can't be sure of it has to be ready for
    // the exception.
    if (!p.DodatkoweDane) throw EListError(Ansi("Pozycja nie ma danych dodatkowych"));
    return *p.DodatkoweDane;
}

void TDmKLVPozycjeDok::Wyczysc() {
    FPozycje.clear();
    FIndeks = -1;
    FZmienione = true;
}

int TDmKLVPozycjeDok::Zapisz(TKLVBazaDanych* ABaza, int ADokId, bool ANowyDokument) {
    int obciete = 0;
    if (!FZmienione) return obciete;
    // A new document has no rows to replace, so the deletes are skipped. For a stored one, only
    // the text meanings its positions now carry are deleted; its TekstPoz rows of other meanings
    // stay.
    if (!ANowyDokument) {
        const AnsiString dok = IntToStr(ADokId);
        std::set<int> znaczenia;
        for (const TKLVPozycjaDok& p : FPozycje)
            for (const auto& tekst : p.Teksty) znaczenia.insert(tekst.first);
        ABaza->ExecSQL("delete from PozDok where DokId = " + dok);
        for (int znaczenie : znaczenia)
            ABaza->ExecSQL("delete from TekstPoz where DokId = " + dok + " and Znaczenie = " + IntToStr(znaczenie));
    }
    // The positions go as few multi-row inserts, the rows in their order;
    // a run of positions in a currency has columns of its own, so a change
    // between the two kinds sends what waits first. Their texts follow.
    klv_detail::TZapytaniaWstawiania* kept =
        FDokument && FDokument->GetWykazy() ? FDokument->GetWykazy()->GetZapytaniaWstawiania() : nullptr;
    klv_detail::TWstawianieWierszy zwykle(ABaza, kept, "PozDok", KolumnyPozycji);
    klv_detail::TWstawianieWierszy walutowe(ABaza, kept, "PozDok", AnsiString(KolumnyPozycji) + KolumnyWalutowe);
    klv_detail::TWstawianieWierszy teksty(ABaza, kept, "TekstPoz", "DokId, Kolejnosc, Znaczenie, Tekst");
    for (size_t i = 0; i < FPozycje.size(); ++i) {
        const TKLVPozycjaDok& p = FPozycje[i];
        // Rows are numbered by place in the list from 1, not by p.Kolejnosc, and the texts use the
        // same number to stay tied to their position. The number is not written back to the
        // position.
        const int kolejnosc = static_cast<int>(i) + 1;
        klv_detail::TWstawianieWierszy& w = p.Walutowa ? walutowe : zwykle;
        klv_detail::TWstawianieWierszy& inne = p.Walutowa ? zwykle : walutowe;
        if (!inne.Pusty()) inne.Wyslij();
        w.NowyWiersz();
        w.Int("DokId", ADokId);
        w.Int("Kolejnosc", kolejnosc);
        w.Int("TowId", p.TowId);
        // The position keeps the quantity it moves beside its outgoing part.
        w.Liczba("IloscPlus", p.Ilosc + p.IloscMinus);
        w.Liczba("IloscMinus", p.IloscMinus);
        w.Liczba("IleWZgrzewce", 1);
        w.Liczba("Cena", p.CenaNetto);
        w.Int("VatId", p.VatId);
        w.Int("TypPozycji", p.TypPozycji);
        w.Int("Stawka", p.Stawka);
        w.Int("PoziomCenDomyslnej", p.PoziomCenDomyslnej);
        w.Liczba("CenaDomyslna", p.CenaDomyslna);
        w.Liczba("RabatProcentowy", p.RabatProcentowy);
        w.Liczba("CenaPrzedRabatem", p.CenaPrzedRabatem);
        w.Liczba("IloscOpakowan", p.IloscOpakowan);
        w.Liczba("Netto", p.Netto);
        w.Liczba("Podatek", p.Podatek);
        w.Liczba("Brutto", p.Brutto);
        w.Liczba("CenaDet", p.CenaDet);
        if (p.IloscRzeczywista) w.Liczba("IloscRzeczywista", *p.IloscRzeczywista);
        else w.Null("IloscRzeczywista");
        if (p.Walutowa) {
            w.Liczba("CenaWal", p.CenaWal);
            w.Liczba("NettoWal", p.NettoWal);
            w.Liczba("PodatekWal", p.PodatekWal);
            w.Liczba("BruttoWal", p.BruttoWal);
        }
        // An empty text is no text: it gets no row. The retail texts hold
        // at most 255 characters; one of NUL characters only is stored
        // empty.
        for (const auto& [znaczenie, tekst] : p.Teksty) {
            if (tekst.empty()) continue;
            // Counts the texts that are longer than the column takes; the total is returned so
            // that the caller can learn of the shortening.
            if (tekst.size() > 255) ++obciete;
            teksty.NowyWiersz();
            teksty.Int("DokId", ADokId);
            teksty.Int("Kolejnosc", kolejnosc);
            teksty.Int("Znaczenie", znaczenie);
            teksty.Tekst("Tekst", klv_detail::TekstJakWLiterale(tekst, 255));
        }
    }
    // Sends what is still waiting. At most one of the two position inserts holds rows here, as the
    // loop empties one before adding to the other.
    zwykle.Wyslij();
    walutowe.Wyslij();
    teksty.Wyslij();
    // Lowered only after everything was sent, so if a send raises, the next call writes the
    // positions again.
    FZmienione = false;
    return obciete;
}

// Tries three sources in order: the price held by the position, the prices read ahead for the run,
// and a query for this one item.
double TDmKLVPozycjeDok::GetCenaMag() const {
    if (Biezaca().CenaMag) return *Biezaca().CenaMag;
    // The read-ahead prices are held weakly and belong to one warehouse. Once their owner is gone,
    // or the document has moved to another warehouse, they are passed over.
    if (const auto przebieg = FCenyPrzebiegu.lock(); przebieg && przebieg->MagId == FDokument->GetMagId()) {
        const auto cena = przebieg->PoTowarze.find(Biezaca().TowId);
        if (cena != przebieg->PoTowarze.end()) return cena->second;
    }
    // Built once and kept, so that later reads change only the parameter values.
    if (!FZapytanieCenyMag) {
        FZapytanieCenyMag = std::make_shared<TKMQuery>(nullptr);
        FZapytanieCenyMag->SetForwardOnly(true);
        FZapytanieCenyMag->GetSQL()->SetText("select CenaMag from Istw where TowId = :TowId and MagId = :MagId");
        FZapytanieCenyMag->SetTypeTable("Istw");
        FZapytanieCenyMag->ParamByName("TowId")->SetTypeField("TowId");
        FZapytanieCenyMag->ParamByName("MagId")->SetTypeField("MagId");
    }
    TKMQuery& q = *FZapytanieCenyMag;
    // The session may have connected anew since the last read.
    FDokument->GetBazaDanych()->PowiazQuery(&q);
    q.ParamByName("TowId")->SetAsInteger(Biezaca().TowId);
    q.ParamByName("MagId")->SetAsInteger(FDokument->GetMagId());
    q.Open();
    // Closed on every way out: the kept query holds no cursor between reads.
    struct TZamknij {
        TKMQuery& Q;
        ~TZamknij() { Q.Close(); }
    } zamknij{q};
    // An item without a row in this warehouse costs 0. The value is taken before zamknij closes
    // the query.
    return q.GetEof() ? 0 : q.FieldByName("CenaMag")->GetAsFloat();
}

namespace {

// Goods per statement: a list of ids short enough for any engine's
// statement length, long enough that a large document needs few.
constexpr size_t TowarowNaOdczyt = 250;

}  // namespace

// Reads ahead the warehouse prices of the positions, so that GetCenaMag needs no query per
// position while this object lives. The earlier prices are remembered, which lets such objects be
// nested.
TDmKLVPozycjeDok::TCenyMagPrzebiegu::TCenyMagPrzebiegu(const TDmKLVPozycjeDok& APozycje)
    : FPozycje(APozycje), FPoprzednie(APozycje.FCenyPrzebiegu) {
    if (!APozycje.FDokument) return;
    auto ceny = std::make_shared<TCeny>();
    ceny->MagId = APozycje.FDokument->GetMagId();
    std::set<int> towary;
    // Positions with a price of their own never reach the cache, and the set asks once for an item
    // that appears on several positions.
    for (const TKLVPozycjaDok& p : APozycje.FPozycje)
        if (!p.CenaMag) towary.insert(p.TowId);
    TKLVBazaDanych* baza = APozycje.FDokument->GetBazaDanych();
    // The ids are the positions' own numbers, written as numbers.
    const AnsiString zapytanie =
        "select TowId, CenaMag from Istw where MagId = " + IntToStr(ceny->MagId) + " and TowId in (";
    // The ids go out in groups: 600 different items make three queries, of 250, 250 and 100.
    for (auto od = towary.begin(); od != towary.end();) {
        AnsiString lista;
        size_t ile = 0;
        for (; od != towary.end() && ile < TowarowNaOdczyt; ++od, ++ile) {
            if (ile > 0) lista += ", ";
            lista += IntToStr(*od);
            // Entered as 0 before the query, so an item without a row in Istw is still found in
            // the cache and doesn't cause a query of its own each time.
            ceny->PoTowarze.emplace(*od, 0.0);
        }
        TKMQuery q(nullptr);
        baza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(zapytanie + lista + ")");
        q.Open();
        for (; !q.GetEof(); q.Next())
            ceny->PoTowarze[q.FieldByName("TowId")->GetAsInteger()] = q.FieldByName("CenaMag")->GetAsFloat();
        q.Close();
    }
    // This object owns the prices and the positions get a weak link to them. They are published
    // only once fully read, so a failed read leaves the previous ones in use.
    FCeny = std::move(ceny);
    APozycje.FCenyPrzebiegu = FCeny;
}

// Puts back what was in use before, so nested objects have to end in reverse order of their
// making, and the positions have to outlive them.
TDmKLVPozycjeDok::TCenyMagPrzebiegu::~TCenyMagPrzebiegu() { FPozycje.FCenyPrzebiegu = FPoprzednie; }

void TDmKLVPozycjeDok::UstawJakPZ(double ACena, double AIloscPlus, int /*AOpcje*/, double AIloscMinus) {
    TKLVPozycjaDok& p = Biezaca();
    p.CenaPrzedRabatem = ACena;
    p.CenaNetto = ACena;
    p.RabatProcentowy = 0;
    // Ilosc is the net movement, while Netto below adds both directions: at price 5, with 0 in and
    // 2 out, Ilosc is -2 and Netto is 10.
    p.Ilosc = AIloscPlus - AIloscMinus;
    p.IloscMinus = AIloscMinus;
    // The value of every unit that moves in or out, as stored documents
    // of components going out hold it.
    p.Netto = Kwota(ACena * (AIloscPlus + AIloscMinus));
    p.Podatek = Kwota(p.Netto * Udzial(p.Stawka));
    p.Brutto = Kwota(p.Netto + p.Podatek);
}

void TDmKLVPozycjeDok::UstawJakPZPrzezWartosc(double AWartoscPlus, double AIloscPlus, int /*AOpcje*/,
                                              double AWartoscMinus, double AIloscMinus) {
    TKLVPozycjaDok& p = Biezaca();
    p.Ilosc = AIloscPlus - AIloscMinus;
    p.IloscMinus = AIloscMinus;
    p.Netto = Kwota(AWartoscPlus - AWartoscMinus);
    // When as much goes out as comes in, the net quantity can't be divided by, so the incoming
    // part sets the price. With 10 in for 100 and 10 out for 80, Netto is 20 and the price is 100
    // / 10 = 10.
    p.CenaNetto = p.Ilosc != 0 ? ObliczCeneNetto(p.Ilosc, p.Netto) : ObliczCeneNetto(AIloscPlus, AWartoscPlus);
    p.CenaPrzedRabatem = p.CenaNetto;
    p.RabatProcentowy = 0;
    p.Podatek = Kwota(p.Netto * Udzial(p.Stawka));
    p.Brutto = Kwota(p.Netto + p.Podatek);
}

double TDmKLVPozycjeDok::ObliczCeneNetto(double AIlosc, double AWartosc) {
    // The price isn't rounded, so that multiplying it by the quantity comes back to the value.
    return AIlosc == 0 ? 0.0 : AWartosc / AIlosc;
}

void TDmKLVPozycjeDok::UsunBiezaca() {
    if (FIndeks < 0) throw EListError(Ansi("Dokument nie ma bieżącej pozycji"));
    FPozycje.erase(FPozycje.begin() + FIndeks);
    // The position that moved into the gap becomes current, or the new last one if the end was
    // removed. Removing the only position gives min(0, -1) = -1, meaning none.
    FIndeks = std::min(FIndeks, GetIloscPozycji() - 1);
    FZmienione = true;
}

void TDmKLVPozycjeDok::WysumujPozycjeDokumentu(bool /*AFlaga*/, void* /*APostep*/, int /*AOpcja1*/, int /*AOpcja2*/,
                                               int /*AProcent*/, void* /*AVat*/) {
    FDokument->WysumujPozycje(false);
}

void TDmKLVPozycjeDok::UsunWszystkie(void* /*AZdarzenie*/) { Wyczysc(); }

void TDmKLVPozycjeDok::KopiujBiezacaPozycje(const TDmKLVPozycjeDok* AZ, bool ANegacja) {
    // Saved before the whole position is overwritten: the copy takes the source's amounts and
    // texts but stays on its own item.
    const int towId = Biezaca().TowId;
    TKLVPozycjaDok& p = Biezaca();
    p = AZ->Biezaca();
    p.TowId = towId;
    p.Kolejnosc = 0;
    // The number and the links belong to the source position, so the copy starts without them.
    p.Powiazania.clear();
    if (!ANegacja) return;
    // Quantities and values change sign but unit prices don't, so price times quantity still
    // agrees with the value.
    for (double* v : {&p.Ilosc, &p.IloscMinus, &p.IloscOpakowan, &p.Netto, &p.Podatek, &p.Brutto, &p.NettoWal,
                      &p.PodatekWal, &p.BruttoWal})
        *v = -*v;
    if (p.IloscRzeczywista) p.IloscRzeczywista = -*p.IloscRzeczywista;
}

void TDmKLVPozycjeDok::Uporzadkuj() {
    std::stable_sort(FPozycje.begin(), FPozycje.end(),
                     [](const TKLVPozycjaDok& a, const TKLVPozycjaDok& b) { return a.TowId < b.TowId; });
    // Sorting moves the positions under the index, so the current one is reset to the first.
    // Positions of the same item keep their relative order.
    FIndeks = FPozycje.empty() ? -1 : 0;
    FZmienione = true;
}

void TDmKLVPozycjeDok::SetStawka(int AStawka) {
    TKLVPozycjaDok& p = Biezaca();
    p.Stawka = AStawka;
    // Called only to have FStawki loaded before the search; the result is not used.
    StawkaVat(-1);
    p.VatId = -1;
    // The map runs in ascending VatId, so of several ids with the same rate the lowest is taken.
    // If none has it, VatId stays -1 while Stawka keeps the given rate.
    for (const auto& [vatId, stawka] : FStawki)
        if (stawka == AStawka) {
            p.VatId = vatId;
            break;
        }
}
