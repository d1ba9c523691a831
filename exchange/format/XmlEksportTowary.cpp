// The goods list: every goods item of the set, read through the goods
// module, with its prices, codes, suppliers, stocks per warehouse and per
// shop, parameters, product-data parameters, pictures and price schedules.
// The item is a table of its elements by number; each sub-list is a table
// of its entry's elements. The tables pack each goods item as they go
// (TWezelPakietu): a list of a hundred thousand goods is millions of
// elements, and none of them becomes a node of its own.
#include <memory>
#include <optional>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/KategorieWPamieci.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"
#include "exchange/format/detail/TPakietTowaru_p.h"
#include "exchange/format/detail/TabelaElementow_p.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVKategoria.h"
#include "outside/business/TDmKLVListaKontrahentow.h"
#include "outside/business/TDmKLVListaMagazynow.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVParametryWiseBase.h"
#include "outside/business/TKLVTowZdjecia.h"

using namespace ElementyWykazow;
using detail::BezWartosci;
using detail::DodajPodliste;
using detail::Liczba;
using detail::TRekordWZapisie;
using detail::TWezelPakietu;
using detail::Ustaw;

namespace {
// Binds the element tables to the packed node, so every table below writes into a TWezelPakietu.
template <class TKontekst>
using TTabelaElementow = detail::TTabelaElementow<TKontekst, TWezelPakietu>;

// The retail parameter that lets the goods' pictures go to the web shop.
constexpr int ParametrZdjeciaTowarow = 816;
// The largest picture carried inside the list file.
constexpr size_t RozmiarZdjeciaWLiscie = 3000000;
// The old and the lowest prices are kept in the order retail, wholesale,
// additional, night.
constexpr int CenaDetaliczna = 0, CenaHurtowa = 1, CenaDodatkowa = 2, CenaNocna = 3;
}  // namespace

// What one call of the goods writer works with, and the formats of the
// goods item's values.
struct TTowarWZapisie : detail::TKontekstZapisu {
    XmlEksport& Eksport;
    TDmKLVWDWykazy* Wykazy;
    // Stany and Promocje are held by reference: the caller's indexes must outlive this object and
    // stay unchanged while the list is built.
    const StanyWMagazynie& Stany;
    const PointerIndexIndex& Promocje;
    // One object serves all goods: DodajTowary calls OtworzNowy and Odczytaj on it for each item.
    // What its getters return therefore belongs to the item being written, and the price helpers
    // below make sense only after the read.
    TDmKLVTowar Towar;
    TKLVParametryWiseBase ParametryWB;
    TBrlSetOfIntegers UzyteParametryWB{100};
    // Stays null when the definition has no warehouse element; DodajStanyMagazynow then adds no
    // entries. Sklepy below follows the same rule for shops.
    std::unique_ptr<TDmKLVListaMagazynow> Magazyny;
    std::unique_ptr<TDmKLVListaKontrahentow> Sklepy;
    // Each shop's number, in the list's order, read from the list once for
    // all goods; none for a shop without one.
    std::vector<std::optional<int>> NumerySklepow;
    // Lives as long as the whole list, so goods of one category go to the same object for its
    // parameters.
    TKategorieWPamieci Kategorie;
    AnsiString GrupaWB;  // the product-data group of the last group row, across goods
    // Set once per list from the retail parameter; while false, no item reads its pictures.
    bool Zdjecia = false;
    // Set before the item is read. The stock and schedule lookups and the element tables use this
    // number, so it is valid even for an item that is no longer in the database.
    int TowId = 0;
    // Marks an item on the caller's deletion list. It raises the deletion flag and keeps stocks
    // and price schedules from being added, though the item may still exist in the database.
    bool DoUsuniecia = false;

    TTowarWZapisie(XmlEksport& AEksport, const SkIntKLVKonfig& AKonfig, const DefinicjePol& ADefinicja,
                   TDmKLVWDWykazy* AWykazy, const StanyWMagazynie& AStany, const PointerIndexIndex& APromocje)
        : TKontekstZapisu{AKonfig, ADefinicja},
          Eksport(AEksport),
          Wykazy(AWykazy),
          Stany(AStany),
          Promocje(APromocje),
          Towar(nullptr, AWykazy, nullptr),
          ParametryWB(AWykazy),
          Kategorie(AWykazy) {}

    AnsiString Ilosc(double Wartosc) const { return Konfig.WartoscNaTekst(Wartosc, 3); }
    AnsiString Kwota(double Wartosc) const { return Konfig.LiczbaNaTekst(Wartosc, 2); }
    // Takes a net price and writes it net or gross by configuration. With a rate that turns 10 net
    // into 12.30 gross, the result is 10 under EkspCenyNetto and 12.30 otherwise, to two or four
    // places. The rate comes from the item now in Towar, so a schedule's price is converted with
    // its item's rate too.
    AnsiString Cena(long double Netto) {
        const long double wartosc = Konfig.EkspCenyNetto ? Netto : NettoDoBrutto(Towar.GetStawka(), Netto);
        return Konfig.LiczbaNaTekst(static_cast<double>(wartosc), Konfig.EkspCeny2Miejsca ? 2 : 4);
    }
    static AnsiString Data(TDateTime Wartosc, TdtTools::TdtFormat Format) { return TdtTools(Wartosc).ToString(Format); }
    // The price before the running promotion; empty without one.
    AnsiString Przed(int Ktora) {
        const TKLVTowStareCeny stare = Towar.GetStareCeny();
        return stare.CzyTrwaPromocja() ? Cena(stare.Ceny[Ktora]) : AnsiString();
    }
    // Ktora must be one of the four price constants, as it indexes the array directly. All four
    // prices are fetched on every call and one is used; a price not above zero gives empty text.
    AnsiString Najnizsza(int Ktora) {
        long double ceny[4];
        Towar.GetNajnizszeCenySprzedazy(ceny);
        return PorownajCenyNetto(ceny[Ktora], 0) > 0 ? Cena(ceny[Ktora]) : AnsiString();
    }
    // Purchase prices and what is derived from them stay out of the list
    // when the configuration blocks them.
    bool CenaZakupu(TWezelPakietu& W, double Wartosc) const {
        // The test of the setting comes first, so a blocked price is never put into the node, and
        // the false result leaves the element out. The margin, the night markup and the wholesale
        // discount pass through here as well.
        return !Konfig.EkspBlokujCenyZak && Ustaw(W, Kwota(Wartosc));
    }
};

// Looks up the item first and the place within it second. Code that needs many places of one item
// should keep the result of the first step, as the stock lists below do.
const StanTowaru* XmlEksport::ZnajdzStanTowaru(const StanyWMagazynie& Stany, int TowId, int Miejsce) {
    return Stany.Znajdz(TowId).Znajdz(Miejsce);
}

// Returns null for an item without schedules, which DodajPromocje takes as the sign to drop the
// whole element.
const TIndeksWlasny<DanePromocji>* XmlEksport::ZnajdzPromocjeTowaru(const PointerIndexIndex& Promocje, int TowId) {
    return Promocje.Znajdz(TowId);
}

namespace {

using TTw = TTowarWZapisie;

// --- The sub-lists -------------------------------------------------------------

using TDostawca = TRekordWZapisie<int>;
const TTabelaElementow<TDostawca> TabelaDostawcy = {
    {sipWTTDDDost_id, [](TDostawca& K) { return Liczba(K.R); }},
};

// The list is read through a cursor, so the position must be set before the id is taken. The
// result is true even with no suppliers, which keeps the enclosing element, empty.
bool DodajDostawcow(TTw& T, TWezelPakietu& W) {
    TDmKLVListaElementow* dostawcy = T.Towar.GetDostawcy();
    DodajPodliste(
        T, sipWTTDDostawca, W, dostawcy->GetIlosc(),
        [&](int i, int& Id) {
            // The single supplier element of the item moves the same cursor, so each reader sets
            // the position itself and relies on nothing left by the other.
            dostawcy->SetPozycja(i);
            Id = dostawcy->GetId();
            return true;
        },
        TabelaDostawcy);
    return true;
}

// Both pointers are borrowed. An entry is good only while its picture's data is loaded, that is,
// within one turn of the loop in DodajZdjecia.
struct TZdjecieWZapisie {
    XmlEksport* Eksport = nullptr;
    TKLVDlugiZasobZdjecieTowaru* Z = nullptr;
};
using TZdjecie = TRekordWZapisie<TZdjecieWZapisie>;
// An empty name or picture leaves its element out.
const TTabelaElementow<TZdjecie> TabelaZdjecia = {
    {sipWTTZZNazwa,
     [](TZdjecie& K, TWezelPakietu& W) {
         // The name is joined from two parts, so the element drops out only when both the name and
         // the extension are empty.
         W.setValue(K.R.Z->Nazwa + K.R.Z->GetRozszerzenie());
         return !W.getValue().empty();
     }},
    {sipWTTZZDane_binarne,
     [](TZdjecie& K, TWezelPakietu& W) {
         W.setValue(K.R.Eksport->DaneZdjecia(*K.R.Z));
         return !W.getValue().empty();
     }},
};

// Unlike the other lists this one runs its own loop, because each picture has to be loaded before
// its node is written and released right after it.
bool DodajZdjecia(TTw& T, TWezelPakietu& W) {
    GrupaPol* zdjecie = T.Definicja.ZnajdzGrupe(sipWTTZZdjecie);
    // Returning true keeps the pictures element in the item, with no entries, and skips the
    // database read.
    if (!zdjecie || !T.Zdjecia) return true;
    TKLVTowZdjecia* zdjecia = T.Towar.GetZdjecia();
    zdjecia->WczytajZBazy(T.TowId);
    for (int k = 0; k < zdjecia->GetIle(); ++k) {
        TKLVDlugiZasobZdjecieTowaru* z = zdjecia->GetKolejne(k);
        if (!z) continue;
        // The picture's bytes must be in memory before the size test below and before the table
        // asks for the binary data.
        z->DoczytajDlugieDaneJesliJeszczeNieMa(T.Wykazy);
        // The limit holds only when the setting is 0: then a picture of 3000000 bytes still goes
        // and one of 3000001 is skipped with its name. Under another setting the size is not
        // looked at.
        if (z->Dane.size() > RozmiarZdjeciaWLiscie && T.Konfig.JakEkspZdjecTowarow == 0) {
            // Swapping with an empty temporary gives the buffer back at once, where clear() would
            // normally keep its capacity. Without it every skipped picture of the item would stay
            // in memory.
            std::string().swap(z->Dane);
            continue;
        }
        TZdjecie wpis{T, {&T.Eksport, z}};
        TabelaZdjecia.DodajWezel(*zdjecie, W, wpis);
        // Released only after the node is written, since the table reads these bytes. The loop
        // thus holds the data of one picture at a time.
        std::string().swap(z->Dane);
    }
    return true;
}

// A stock at a warehouse or a shop: the place's number and its stock, if any.
struct TStanWMiejscu {
    int Miejsce = 0;
    // Null where the item has no stock at the place. Such an entry can still carry the place's
    // number, with empty texts for the quantities.
    const StanTowaru* S = nullptr;
};
using TStan = TRekordWZapisie<TStanWMiejscu>;

// The field is a template argument, so each stock field gets its own plain function that fits the
// table, and the null test is written once.
template <double StanTowaru::*Pole>
AnsiString Stan(TStan& K) {
    return K.R.S ? K.Konfig.WartoscNaTekst(K.R.S->*Pole, 3) : AnsiString();
}

AnsiString Miejsce(TStan& K) { return Liczba(K.R.Miejsce); }

// The stocks at a warehouse and at a shop: the same values under the two
// groups' numbers. A shop is listed only with a stock.
const TTabelaElementow<TStan> TabelaStanu = {
    {sipWTTMMMagazyn_id, Miejsce},
    {sipWTTSSNr_sklepu, Miejsce},
    {sipWTTMMStan_magazynu, Stan<&StanTowaru::StanMag>},
    {sipWTTSSStan_sklepu, Stan<&StanTowaru::StanMag>},
    {sipWTTMMStan_magazynu_min, Stan<&StanTowaru::StanMin>},
    {sipWTTSSStan_min_sklepu, Stan<&StanTowaru::StanMin>},
    {sipWTTMMStan_magazynu_max, Stan<&StanTowaru::StanMax>},
    {sipWTTSSStan_max_sklepu, Stan<&StanTowaru::StanMax>},
    {sipWTTMMBlokada_stanu, Stan<&StanTowaru::BlokadaMag>},
    {sipWTTSSBlokada_stanu_sklepu, Stan<&StanTowaru::BlokadaMag>},
    {sipWTTMMRezerwacja_ilosci, Stan<&StanTowaru::RezerwacjaMag>},
    {sipWTTSSRezerwacja_ilosci_sklepu, Stan<&StanTowaru::RezerwacjaMag>},
};

// The goods item's stock at a place, from its stocks found once per list of
// places.
const StanTowaru* StanWMiejscu(const StanyWMagazynie::TMiejsca& Miejsca, int Miejsce) {
    // The second half of ZnajdzStanTowaru: the caller has already found the item, so only the
    // place is looked up here.
    return Miejsca.Znajdz(Miejsce);
}

bool DodajStanyMagazynow(TTw& T, TWezelPakietu& W) {
    // In each of these cases the warehouses element stays in the item but gets no entries. The
    // setting that blocks stocks is tested for this list; the shop list below does not consult it.
    if (T.DoUsuniecia || T.Konfig.EkspBlokujWysylkeStanow || !T.Magazyny) return true;
    // Found once for the item, so the loop over warehouses repeats only the lookup by place.
    const StanyWMagazynie::TMiejsca miejsca = T.Stany.Znajdz(T.TowId);
    DodajPodliste(
        T, sipWTTMMagazyn, W, T.Magazyny->GetIlosc(),
        [&](int i, TStanWMiejscu& S) {
            T.Magazyny->SetPozycja(i);
            S.Miejsce = T.Magazyny->GetId();
            S.S = StanWMiejscu(miejsca, S.Miejsce);
            // A warehouse is listed even without a stock of the item, unlike a shop: the receiver
            // gets its id with empty quantities.
            return true;
        },
        TabelaStanu);
    return true;
}

bool DodajStanySklepow(TTw& T, TWezelPakietu& W) {
    if (T.DoUsuniecia || !T.Sklepy) return true;
    const StanyWMagazynie::TMiejsca miejsca = T.Stany.Znajdz(T.TowId);
    DodajPodliste(
        T, sipWTTSSklep, W, T.Sklepy->GetIlosc(),
        [&](int i, TStanWMiejscu& S) {
            // The numbers run parallel to the shop list, so i means the same shop in both. Reading
            // or sorting Sklepy again without refilling NumerySklepow would pair stocks with the
            // wrong shops.
            const std::optional<int> nrSklepu = T.NumerySklepow[static_cast<size_t>(i)];
            // A shop without a number cannot be matched to a stock; returning false skips this
            // entry and the list goes on.
            if (!nrSklepu) return false;
            S.Miejsce = *nrSklepu;
            S.S = StanWMiejscu(miejsca, S.Miejsce);
            return S.S != nullptr;
        },
        TabelaStanu);
    return true;
}

// Names one additional code by its index in the goods item. The table fetches the code, quantity,
// description, price level and PLU with that same index, so the item must not be read anew while
// an entry is in use.
struct TKodDodatkowy {
    TDmKLVTowar* G = nullptr;
    int i = 0;
};
using TKod = TRekordWZapisie<TKodDodatkowy>;
const TTabelaElementow<TKod> TabelaKoduDodatkowego = {
    {sipWTTKKKod, [](TKod& K) { return K.R.G->GetKodyDodatkowe(K.R.i); }},
    {sipWTTKKIlosc_w_kodzie,
     [](TKod& K) { return K.Konfig.WartoscNaTekst(K.R.G->GetIlosciWKodachDodatkowych(K.R.i), 3); }},
    {sipWTTKKOpis, [](TKod& K) { return K.R.G->GetSkrotyKodowDodatkowych(K.R.i); }},
    {sipWTTPoziom_cen, [](TKod& K) { return Liczba(K.R.G->GetPoziomyCenKodowDodatkowych(K.R.i)); }},
    {sipWTTKKPLU,
     [](TKod& K) {
         // Numbers below 1 mean no PLU: 0 gives empty text and 1 is written. The item's own PLU
         // follows the same rule.
         const int plu = K.R.G->GetPrefPluKodowDodatkowych(K.R.i);
         return plu >= 1 ? Liczba(plu) : AnsiString();
     }},
};

bool DodajKodyDodatkowe(TTw& T, TWezelPakietu& W) {
    DodajPodliste(
        T, sipWTTKKod_dodatkowy, W, T.Towar.GetIloscKodowDodatkowych(),
        [&](int i, TKodDodatkowy& Kod) {
            Kod = {&T.Towar, i};
            return true;
        },
        TabelaKoduDodatkowego);
    return true;
}

struct TParametrTowaru {
    int Id = 0;
    int Wartosc = 0;
};
using TParametr = TRekordWZapisie<TParametrTowaru>;
const TTabelaElementow<TParametr> TabelaParametru = {
    {sipWTTPPParametr_id, [](TParametr& K) { return Liczba(K.R.Id); }},
    {sipWTTPPParametr_wartosc, [](TParametr& K) { return Liczba(K.R.Wartosc); }},
};

// The category decides which parameters are listed and in what order; the item supplies the
// values, and the category's default fills the gaps.
bool DodajParametry(TTw& T, TWezelPakietu& W) {
    TDmKLVTowar& g = T.Towar;
    // Parameters need a category id of at least 1, while the item's category element is filled
    // from 0 up. An item in category 0 thus has that id written and no parameters.
    if (!T.Definicja.ZnajdzGrupe(sipWTTPParametr) || g.GetKatId() < 1) return true;
    TDmKLVListaElementow* parametry = T.Kategorie.Kategoria(g.GetKatId()).GetParametry();
    DodajPodliste(
        T, sipWTTPParametr, W, parametry->GetIlosc(),
        [&](int i, TParametrTowaru& P) {
            parametry->SetPozycja(i);
            P.Id = parametry->GetId();
            // The item's own value arrives through the second argument. Without one the category's
            // default is used: " 5 " is trimmed and gives 5, while an empty or non-numeric default
            // gives 0.
            if (!g.CzyJestWartoscParametru(P.Id, P.Wartosc))
                P.Wartosc = StrToIntDef(Trim(parametry->Pole("WartDom")), 0);
            return true;
        },
        TabelaParametru);
    return true;
}

// Carries the parameter and the item's set of values; the value itself is looked up when the table
// reaches its element.
struct TParametrDodatkowy {
    AnsiString Grupa;
    const TKLVParametrWiseBase* P = nullptr;
    TKLVWartosciWiseBase* Wartosci = nullptr;
};
using TParametrWB = TRekordWZapisie<TParametrDodatkowy>;
const TTabelaElementow<TParametrWB> TabelaParametruDodatkowego = {
    {sipWTTPD_grupa, [](TParametrWB& K) { return K.R.Grupa; }},
    {sipWTTPD_nazwa, [](TParametrWB& K) { return K.R.P->Nazwa; }},
    {sipWTTPD_wartosc,
     [](TParametrWB& K) {
         // A negative index means the item has no value for this parameter; the text is then
         // empty, and the group and the name are still written.
         const int indeks = K.R.Wartosci->Znajdz(K.R.P->Id);
         const TKLVWartoscWiseBase* wartosc = indeks >= 0 ? K.R.Wartosci->GetKolejna(indeks) : nullptr;
         return wartosc ? wartosc->GetTekst() : AnsiString();
     }},
};

// The product-data parameters in the tree's order; a group row names the
// group of the parameters below it.
bool DodajParametryDodatkowe(TTw& T, TWezelPakietu& W) {
    // Tested first, so a definition without these parameters costs no database read per item.
    if (!T.Definicja.ZnajdzGrupe(sipWTTPDParametr_dodatkowy)) return true;
    // Read again for every item, because the steps below cut this shared tree down to the
    // parameters the current item uses. Without a fresh read the next item would start from the
    // previous one's reduced tree.
    T.ParametryWB.WczytajZBazy();
    TKLVWartosciWiseBase* wartosci = T.Towar.GetWartosciWiseBase();
    // The used parameters must be collected before the tree is pruned, as the pruning goes by this
    // set.
    wartosci->SpiszParametryUzywane(T.UzyteParametryWB);
    T.ParametryWB.UsunParametryBezWartosci(T.UzyteParametryWB);
    DodajPodliste(
        T, sipWTTPDParametr_dodatkowy, W, T.ParametryWB.IleWierszyDrzewka(),
        [&](int r, TParametrDodatkowy& P) {
            if (const TKLVGrupaParametrowWiseBase* grupa = T.ParametryWB.Wiersz2GrupaJesliGrupa(r)) {
                // The name is kept in the context because it must last over the rows that follow.
                // Rows have to be visited in ascending order: group A, p1, p2, group B, p3 gives
                // entries A/p1, A/p2 and B/p3, and none for the group rows.
                T.GrupaWB = grupa->GetNazwaGrupy();
                return false;
            }
            P = {T.GrupaWB, T.ParametryWB.Wiersz2ParametrJesliParametr(r), wartosci};
            // A row that is neither a group nor a parameter yields null and is skipped, so the
            // table may use P without a test.
            return P.P != nullptr;
        },
        TabelaParametruDodatkowego);
    return true;
}

struct TPromocjaTowaru {
    // Needed for Cena, which takes the net or gross choice, the decimal places and the item's rate
    // from the context.
    TTw* T = nullptr;
    const DanePromocji* P = nullptr;

    // A lowest price not above zero gives empty text. The schedule's ordinary prices go straight
    // to Cena, so a zero there is written as a price.
    AnsiString NajnizszaCena(double Wartosc) const {
        return PorownajKwoty(Wartosc, 0, 2) > 0 ? T->Cena(Wartosc) : AnsiString();
    }
};
using TPromocja = TRekordWZapisie<TPromocjaTowaru>;
const TTabelaElementow<TPromocja> TabelaPromocji = {
    {sipWTTPPId_promocji, [](TPromocja& K) { return Liczba(K.R.P->IdHarmonogramu); }},
    {sipWTTPPDo_usuniecia, [](TPromocja& K) { return K.Flaga(K.R.P->DoUsuniecia); }},
    {sipWTTPPTyp_promocji, [](TPromocja& K) { return Liczba(K.R.P->TypHarmonogramu); }},
    {sipWTTPPOpis_promocji, [](TPromocja& K) { return K.R.P->NazwaHarmonogramu; }},
    {sipWTTPPTermin_prom_od, [](TPromocja& K) { return TTw::Data(K.R.P->WaznyOd, TdtTools::fmtDateTime); }},
    {sipWTTPPTermin_prom_do, [](TPromocja& K) { return TTw::Data(K.R.P->WaznyDo, TdtTools::fmtDateTime); }},
    {sipWTTPPCena_prom_detaliczna, [](TPromocja& K) { return K.R.T->Cena(K.R.P->CenaDetaliczna); }},
    {sipWTTPPCena_prom_hurtowa, [](TPromocja& K) { return K.R.T->Cena(K.R.P->CenaHurtowa); }},
    {sipWTTPPCena_prom_nocna, [](TPromocja& K) { return K.R.T->Cena(K.R.P->CenaNocna); }},
    {sipWTTPPCena_prom_dodatkowa, [](TPromocja& K) { return K.R.T->Cena(K.R.P->CenaDodatkowa); }},
    {sipWTTPPNajnizsza_cena_prom_detaliczna,
     [](TPromocja& K) { return K.R.NajnizszaCena(K.R.P->NajnizszaCenaDetaliczna); }},
    {sipWTTPPNajnizsza_cena_prom_hurtowa, [](TPromocja& K) { return K.R.NajnizszaCena(K.R.P->NajnizszaCenaHurtowa); }},
    {sipWTTPPNajnizsza_cena_prom_nocna, [](TPromocja& K) { return K.R.NajnizszaCena(K.R.P->NajnizszaCenaNocna); }},
    {sipWTTPPNajnizsza_cena_prom_dodatkowa,
     [](TPromocja& K) { return K.R.NajnizszaCena(K.R.P->NajnizszaCenaDodatkowa); }},
    {sipWTTPPData_aktualizacji, [](TPromocja& K) { return TTw::Data(K.R.P->DataZmiany, TdtTools::fmtDateTime); }},
};

// A goods item without price schedules has no schedules element; the
// schedules of purchase prices stay out when those are blocked.
bool DodajPromocje(TTw& T, TWezelPakietu& W) {
    // Two different results: an item to be deleted keeps an empty schedules element, while an item
    // without schedules, tested below, returns false and has no such element.
    if (T.DoUsuniecia) return true;
    const TIndeksWlasny<DanePromocji>* promocje = XmlEksport::ZnajdzPromocjeTowaru(T.Promocje, T.TowId);
    if (!promocje) return false;
    DodajPodliste(
        T, sipWTTPPromocja, W, promocje->GetCount(),
        [&](int i, TPromocjaTowaru& P) {
            // The entry points into the caller's index and copies nothing.
            P = {&T, promocje->GetPointers(i)};
            // Types 2 and 3 are the purchase price schedules. If an item has no other kind and
            // these are blocked, its schedules element remains, empty.
            const int typ = P.P->TypHarmonogramu;
            return !(T.Konfig.EkspBlokujCenyZak && (typ == 2 || typ == 3));
        },
        TabelaPromocji);
    return true;
}

// --- The goods item ---------------------------------------------------------

const TTabelaElementow<TTw> TabelaTowaru = {
    {sipWTTTowar_id, [](TTw& T) { return Liczba(T.TowId); }},
    {sipWTTKod, [](TTw& T) { return T.Towar.GetKodGlowny(); }},
    {sipWTTPLU, [](TTw& T) { return T.Towar.GetPrefPlu() >= 1 ? Liczba(T.Towar.GetPrefPlu()) : AnsiString(); }},
    {sipWTTKod_sklepu, [](TTw& T) { return T.Towar.GetKodSklepu(); }},
    {sipWTTCku, [](TTw& T) { return T.Towar.GetCKU(); }},
    {sipWTTDo_usuniecia, [](TTw& T) { return T.Flaga(T.DoUsuniecia || !T.Towar.GetAktywny()); }},
    {sipWTTCzy_opakowanie, [](TTw& T) { return T.Flaga(T.Towar.GetTypTowaru() == 1); }},
    {sipWTTNazwa, [](TTw& T) { return T.Towar.GetNazwa(); }},
    {sipWTTSkrot, [](TTw& T) { return T.Towar.GetSkrot(); }},
    {sipWTTTyp_towaru,
     [](TTw& T) { return Liczba(KodTypuTowaru(T.Towar.GetTypTowaru(), T.Towar.GetSledzeniePartii())); }},
    {sipWTTVat_id, [](TTw& T) { return Liczba(T.Towar.GetStawka()); }},
    {sipWTTPkwiu, [](TTw& T) { return T.Towar.GetIndeks2(); }},
    {sipWTTSww_indeks, [](TTw& T) { return T.Towar.GetIndeks1(); }},
    {sipWTTAsortyment_id, [](TTw& T) { return Liczba(T.Towar.GetAsId()); }},
    {sipWTTJm_id, [](TTw& T) { return Liczba(T.Towar.GetJMId()); }},
    {sipWTTWaga, [](TTw& T) { return Liczba(T.Towar.GetWaga()); }},
    {sipWTTWysokosc, [](TTw& T) { return Liczba(T.Towar.GetWysokosc()); }},
    {sipWTTSzerokosc, [](TTw& T) { return Liczba(T.Towar.GetSzerokosc()); }},
    {sipWTTGlebokosc, [](TTw& T) { return Liczba(T.Towar.GetGlebokosc()); }},
    {sipWTTIl_w_zgrzewce, [](TTw& T) { return T.Ilosc(T.Towar.GetIleWZgrzewce()); }},
    {sipWTTIl_paleta,
     [](TTw& T) { return T.Towar.GetSkladowanie() == 0 ? T.Ilosc(T.Towar.GetIleNaPalecie()) : AnsiString(); }},
    {sipWTTIl_warstwa,
     [](TTw& T) { return T.Towar.GetSkladowanie() == 2 ? T.Ilosc(T.Towar.GetIleNaPalecie()) : AnsiString(); }},
    {sipWTTIl_kg_litrow, [](TTw& T) { return T.Ilosc(T.Towar.GetIleWCalosci()); }},
    {sipWTTKod_CN, [](TTw& T) { return T.Towar.GetKodCN(); }},
    {sipWTTPodlegaOO, [](TTw& T) { return T.Flaga(T.Towar.GetPodlegaOO()); }},
    {sipWTTPodlegaMPP, [](TTw& T) { return T.Flaga(T.Towar.GetPodlegaMPP()); }},
    {sipWTTStatusDoZamowien, [](TTw& T) { return Liczba(T.Towar.GetStatusZam()); }},
    {sipWTTNowoscOd,
     [](TTw& T) {
         // The cast keeps whole days only, so a value with day part 0 counts as not set, whatever
         // its time of day. 45000.75 has day part 45000 and is written as a date without the time.
         const TDateTime od = T.Towar.GetNowoscOd();
         return static_cast<long long>(od) != 0 ? T.Data(od, TdtTools::fmtDate) : AnsiString();
     }},
    {sipWTTNowoscPrzez, [](TTw& T) { return Liczba(T.Towar.GetNowoscPrzez()); }},
    {sipWTTKosztyTransportu, [](TTw& T) { return T.Kwota(T.Towar.GetKosztTransportu()); }},
    {sipWTTKosztyPrzechowywania, [](TTw& T) { return T.Kwota(T.Towar.GetKosztPrzechowywania()); }},
    {sipWTTKosztyInne, [](TTw& T) { return T.Kwota(T.Towar.GetKosztInny()); }},
    {sipWTTMinCenaSprzedazyTILLRO,
     [](TTw& T) {
         // The flag decides, not the amount, so a minimum price set to 0 is still written. The
         // value goes out as stored: it does not pass through Cena and is not converted between
         // net and gross.
         return T.Towar.GetUstawionoMinCenaSpTILLRO()
                    ? T.Konfig.LiczbaNaTekst(static_cast<double>(T.Towar.GetMinCenaSpTILLRO()),
                                             T.Konfig.EkspCeny2Miejsca ? 2 : 4)
                    : AnsiString();
     }},
    {sipWTTAktywnyWSI, [](TTw& T) { return T.Flaga(T.Towar.GetAktywnySklepInternetowy()); }},
    {sipWTTNazwaWSI, [](TTw& T) { return T.Towar.GetNazwaSklepInternetowy(); }},
    {sipWTTCena_zakupu, [](TTw& T, TWezelPakietu& W) { return T.CenaZakupu(W, T.Towar.GetCenaEw()); }},
    {sipWTTCena_detal, [](TTw& T) { return T.Cena(T.Towar.GetCenaDet()); }},
    {sipWTTCena_hurtowa, [](TTw& T) { return T.Cena(T.Towar.GetCenaHurt()); }},
    {sipWTTCena_nocna, [](TTw& T) { return T.Cena(T.Towar.GetCenaNoc()); }},
    {sipWTTCena_dodatkowa, [](TTw& T) { return T.Cena(T.Towar.GetCenaDod()); }},
    {sipWTTCena_detal_przed_prom, [](TTw& T) { return T.Przed(CenaDetaliczna); }},
    {sipWTTCena_hurtowa_przed_prom, [](TTw& T) { return T.Przed(CenaHurtowa); }},
    {sipWTTCena_nocna_przed_prom, [](TTw& T) { return T.Przed(CenaNocna); }},
    {sipWTTCena_dodatkowa_przed_prom, [](TTw& T) { return T.Przed(CenaDodatkowa); }},
    {sipWTTNajnizsza_cena_detal, [](TTw& T) { return T.Najnizsza(CenaDetaliczna); }},
    {sipWTTNajnizsza_cena_hurtowa, [](TTw& T) { return T.Najnizsza(CenaHurtowa); }},
    {sipWTTNajnizsza_cena_nocna, [](TTw& T) { return T.Najnizsza(CenaNocna); }},
    {sipWTTNajnizsza_cena_dodatkowa, [](TTw& T) { return T.Najnizsza(CenaDodatkowa); }},
    {sipWTTMarza_suger, [](TTw& T, TWezelPakietu& W) { return T.CenaZakupu(W, T.Towar.GetMarza()); }},
    {sipWTTNarzut_nocny, [](TTw& T, TWezelPakietu& W) { return T.CenaZakupu(W, T.Towar.GetNocNarzut()); }},
    {sipWTTRabat_hurtowy, [](TTw& T, TWezelPakietu& W) { return T.CenaZakupu(W, T.Towar.GetHurtRabat()); }},
    {sipWTTRabat_dodatkowy, [](TTw& T) { return T.Kwota(T.Towar.GetRabatKasowy()); }},
    {sipWTTStatus_ceny, [](TTw& T) { return Liczba(T.Towar.GetJakieZmianyCen()); }},
    {sipWTTOpakowanie_id, [](TTw& T) { return Liczba(T.Towar.GetOpakId()); }},
    {sipWTTIlosc_w_opakowaniu, [](TTw& T) { return T.Ilosc(T.Towar.GetIleWOpak()); }},
    {sipWTTCzy_tandem, [](TTw& T) { return T.Flaga(T.Towar.GetTandem()); }},
    {sipWTTCzy_karton, [](TTw& T) { return T.Flaga(T.Towar.GetSledzeniePartii() == 3); }},
    {sipWTTCzy_artykul, [](TTw& T) { return T.Flaga(T.Towar.GetArtId() >= 0); }},
    {sipWTTArtykul_id, [](TTw& T) { return Liczba(T.Towar.GetArtId()); }},
    {sipWTTKategoria_id, [](TTw& T) { return T.Towar.GetKatId() >= 0 ? Liczba(T.Towar.GetKatId()) : AnsiString(); }},
    {sipWTTProducent_id, [](TTw& T) { return Liczba(T.Towar.GetProducent()); }},
    {sipWTTDostawca_id,
     [](TTw& T, TWezelPakietu& W) {
         TDmKLVListaElementow* dostawcy = T.Towar.GetDostawcy();
         // Returning true without setting a value leaves the element in place, empty; false would
         // remove it.
         if (dostawcy->GetIlosc() == 0) return true;
         // The first supplier of the list stands for the item here; the full list follows in the
         // next element.
         dostawcy->SetPozycja(0);
         return Ustaw(W, Liczba(dostawcy->GetId()));
     }},
    {sipWTTDostawcy, DodajDostawcow},
    {sipWTTOpis1, [](TTw& T) { return T.Towar.GetOpis1(); }},
    {sipWTTOpis2, [](TTw& T) { return T.Towar.GetOpis2(); }},
    {sipWTTOpis3, [](TTw& T) { return T.Towar.GetOpis3(); }},
    {sipWTTOpis4, [](TTw& T) { return T.Towar.GetOpis4(); }},
    {sipWTTNotatki, [](TTw& T) { return T.Towar.GetNotatki(); }},
    {sipWTTUwagi_do_dostaw, [](TTw& T) { return T.Towar.GetUwagiDoDostaw(); }},
    {sipWTTNr_drukarki, [](TTw& T) { return Liczba(T.Towar.GetNrDrukarki()); }},
    {sipWTTFolder_zdjec, BezWartosci<TTw>},
    {sipWTTPlik_zdjecia, [](TTw& T) { return T.Towar.GetPlikZdjecia(); }},
    {sipWTTZdjecia, DodajZdjecia},
    {sipWTTMagazyny, DodajStanyMagazynow},
    {sipWTTSklepy, DodajStanySklepow},
    {sipWTTKody_dodatkowe, DodajKodyDodatkowe},
    {sipWTTParametry, DodajParametry},
    {sipWTTParametry_dodatkowe, DodajParametryDodatkowe},
    {sipWTTPromocje, DodajPromocje},
    {sipWTTData_aktualizacji, [](TTw& T) { return T.Data(T.Towar.GetZmiana(), TdtTools::fmtDateTime); }},
    {sipWTTData_aktualizacji, [](TTw& T) { return T.Data(T.Towar.GetZmiana(), TdtTools::fmtDateTime); }},
};

// A goods item deleted from the database after it was sent: the shop learns
// of the removal from the id alone.
const TTabelaElementow<TTw> TabelaUsunietegoTowaru = {
    {sipWTTTowar_id, [](TTw& T) { return Liczba(T.TowId); }},
    {sipWTTDo_usuniecia, [](TTw& T) { return T.Flaga(true); }},
};

}  // namespace

// Builds the list in two parts: FTowary holds the enclosing element and FTowaryPakiety the packed
// items, in the order of Towary. DoUsuniecia only marks goods, so an id found there but not in
// Towary is not written at all.
void XmlEksport::DodajTowary(TDmKLVWDWykazy* Wykazy, const TBrlSetOfIntegers& Towary, const StanyWMagazynie& Stany,
                             const PointerIndexIndex& Promocje, const TBrlSetOfIntegers& DoUsuniecia) {
    GrupaPol* lista = FDefinicja ? FDefinicja->ZnajdzGrupe(sipWTowary) : nullptr;
    // A definition without the goods list leaves the results of an earlier call untouched, as
    // nothing has been cleared yet.
    if (!lista) return;
    const bool zdjecia = Wykazy->Parametr(ParametrZdjeciaTowarow, true)->GetAsInteger() != 0;
    FTowary = std::make_unique<TQXmlNode>(lista->Nazwa());
    FTowaryPakiety.Zwolnij();
    // The numbers name elements of the definition by their place in memory;
    // they are given afresh while no packed item of an earlier list waits.
    if (FPakietyDokumentu.CzyPuste()) FNazwyPakietow->Wyczysc();
    GrupaPol* pozycja = FDefinicja->ZnajdzGrupe(sipWTTowar);
    // From here on FTowary exists, so a definition that has the list but no goods item yields an
    // empty list element.
    if (!pozycja) return;
    try {
        // Holds references to the arguments and the loaded lists, and lives for this one call.
        TTowarWZapisie t(*this, *FKonfig, *FDefinicja, Wykazy, Stany, Promocje);
        t.Zdjecia = zdjecia;
        // Warehouses and shops are read from the database only when the definition asks for them,
        // and once for the whole list.
        if (FDefinicja->ZnajdzElement(sipWTTMMagazyn)) {
            t.Magazyny = std::make_unique<TDmKLVListaMagazynow>(nullptr, Wykazy, false);
            t.Magazyny->WczytajZBazy();
        }
        if (FDefinicja->ZnajdzElement(sipWTTSSklep)) {
            t.Sklepy = std::make_unique<TDmKLVListaKontrahentow>(nullptr, Wykazy, false);
            t.Sklepy->FiltrOdbiorcy = t.Sklepy->FiltrStali = t.Sklepy->FiltrProducenci = false;
            t.Sklepy->FiltrDostawcy = t.Sklepy->FiltrPozostali = false;
            // With every other kind of contractor switched off, the list holds shops alone. The
            // filters must be set before WczytajZBazy, which reads by them.
            t.Sklepy->FiltrSklepy = true;
            t.Sklepy->FiltrOpcjaA = t.Sklepy->FiltrOpcjaB = t.Sklepy->FiltrOpcjaC = false;
            t.Sklepy->FiltrLiczba = 0;
            t.Sklepy->WczytajZBazy();
            for (int i = 0; i < t.Sklepy->GetIlosc(); ++i) {
                t.Sklepy->SetPozycja(i);
                const AnsiString nrSklepu = t.Sklepy->Pole("NrSklepu");
                // One entry is added for every row, also for a shop without a number, or the
                // indexes would drift apart from the list. Text that is not a number is stored as
                // -1.
                t.NumerySklepow.push_back(nrSklepu.empty() ? std::nullopt
                                                           : std::optional<int>(StrToIntDef(nrSklepu, -1)));
            }
        }
        // The ids are copied in the order of the loop below, so the reads announced to the goods
        // module match the reads that follow.
        std::vector<int> kolejne(static_cast<size_t>(Towary.GetCount()));
        for (int i = 0; i < Towary.GetCount(); ++i) kolejne[static_cast<size_t>(i)] = Towary.GetValues(i);
        // The vector is moved away here; the loop takes its ids from Towary.
        t.Towar.ZapowiedzOdczyty(std::move(kolejne));
        for (int i = 0; i < Towary.GetCount(); ++i) {
            // The stop request is checked at items 0, 64, 128 and so on, and only if a callback is
            // set. The exception leaves through the handler below, so a stopped run discards its
            // partial list.
            if (i % 64 == 0 && CzyZatrzymac && CzyZatrzymac()) throw TZatrzymanieEksportu();
            t.TowId = Towary.GetValues(i);
            t.DoUsuniecia = DoUsuniecia.Contains(t.TowId);
            // Clears the shared goods object before the next item, also when that item turns out
            // to be missing and is never read.
            t.Towar.OtworzNowy();
            // The node writes into the buffer handed out by Nowy. The order is fixed: fill,
            // Zamknij, then Dodaj; an item interrupted on the way is never added.
            TWezelPakietu towar(FTowaryPakiety.Nowy(), *FNazwyPakietow, *pozycja);
            // One deleted goods item never stops the whole list.
            if (t.DoUsuniecia && !t.Towar.CzyIstnieje(t.TowId)) {
                TabelaUsunietegoTowaru.DodajElementy(*pozycja, towar, t);
            } else {
                t.Towar.Odczytaj(t.TowId);
                TabelaTowaru.DodajElementy(*pozycja, towar, t);
            }
            // The node must be closed before Dodaj takes the finished item into the list.
            towar.Zamknij();
            FTowaryPakiety.Dodaj();
        }
    } catch (...) {
        // A goods list cut short must not reach the file: the run reports the
        // failure and sends the goods again next time.
        FTowary.reset();
        // Both parts go together, as the element without its items would pass for a complete,
        // empty list.
        FTowaryPakiety.Zwolnij();
        // Passed on unchanged, so the caller can tell a requested stop from a failure.
        throw;
    }
}
