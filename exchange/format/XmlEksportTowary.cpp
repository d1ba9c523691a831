// The goods list: every goods item of the set, read through the goods
// module, with its prices, codes, suppliers, stocks per warehouse and per
// shop, parameters, product-data parameters, pictures and price schedules.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/KategorieWPamieci.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"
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

using detail::DodajElementyGrupy;
using detail::Liczba;

namespace {
constexpr int GrupaTowary = 227;
constexpr int GrupaTowar = 228;
constexpr int GrupaDostawcy = 291, GrupaDostawca = 292;
constexpr int GrupaZdjecia = 303, GrupaZdjecie = 304;
constexpr int GrupaMagazyny = 307, GrupaMagazyn = 308;
constexpr int GrupaSklepy = 315, GrupaSklep = 316;
constexpr int GrupaKodyDodatkowe = 323, GrupaKodDodatkowy = 324;
constexpr int GrupaParametry = 330, GrupaParametr = 331;
constexpr int GrupaParametryDodatkowe = 334, GrupaParametrDodatkowy = 335;
constexpr int GrupaPromocje = 339, GrupaPromocja = 340;
// The retail parameter that lets the goods' pictures go to the web shop.
constexpr int ParametrZdjeciaTowarow = 816;
// The largest picture carried inside the list file.
constexpr size_t RozmiarZdjeciaWLiscie = 3000000;
// The old and the lowest prices are kept in the order retail, wholesale,
// additional, night.
constexpr int CenaDetaliczna = 0, CenaHurtowa = 1, CenaDodatkowa = 2, CenaNocna = 3;
}  // namespace

// What one call of the goods writer works with.
struct TTowarWZapisie {
    TDmKLVWDWykazy* Wykazy;
    const StanyWMagazynie& Stany;
    const PointerIndexIndex& Promocje;
    TDmKLVTowar Towar;
    TKLVParametryWiseBase ParametryWB;
    TBrlSetOfIntegers UzyteParametryWB{100};
    std::unique_ptr<TDmKLVListaMagazynow> Magazyny;
    std::unique_ptr<TDmKLVListaKontrahentow> Sklepy;
    TKategorieWPamieci Kategorie;
    AnsiString GrupaWB;  // the product-data group of the last group row, across goods
    bool Zdjecia = false;
    int TowId = 0;
    bool DoUsuniecia = false;

    TTowarWZapisie(TDmKLVWDWykazy* AWykazy, const StanyWMagazynie& AStany, const PointerIndexIndex& APromocje)
        : Wykazy(AWykazy), Stany(AStany), Promocje(APromocje), Towar(nullptr, AWykazy, nullptr), ParametryWB(AWykazy),
          Kategorie(AWykazy) {}
};

const StanTowaru* XmlEksport::ZnajdzStanTowaru(const StanyWMagazynie& Stany, int TowId, int Miejsce) {
    const TIndeksWlasny<StanTowaru>* Miejsca = Stany.Znajdz(TowId);
    return Miejsca ? Miejsca->Znajdz(Miejsce) : nullptr;
}

const TIndeksWlasny<DanePromocji>* XmlEksport::ZnajdzPromocjeTowaru(const PointerIndexIndex& Promocje, int TowId) {
    return Promocje.Znajdz(TowId);
}

void XmlEksport::DodajTowary(TDmKLVWDWykazy* Wykazy, const TBrlSetOfIntegers& Towary, const StanyWMagazynie& Stany,
                             const PointerIndexIndex& Promocje, const TBrlSetOfIntegers& DoUsuniecia) {
    GrupaPol* Lista = FDefinicja ? FDefinicja->ZnajdzGrupe(GrupaTowary) : nullptr;
    if (!Lista)
        return;
    const bool Zdjecia = Wykazy->Parametr(ParametrZdjeciaTowarow, true)->GetAsInteger() != 0;
    FTowary = std::make_unique<TQXmlNode>(Lista->Nazwa());
    FTowaryPakiety.clear();
    GrupaPol* Pozycja = FDefinicja->ZnajdzGrupe(GrupaTowar);
    if (!Pozycja)
        return;
    try {
        TTowarWZapisie T(Wykazy, Stany, Promocje);
        T.Zdjecia = Zdjecia;
        if (FDefinicja->ZnajdzElement(GrupaMagazyn)) {
            T.Magazyny = std::make_unique<TDmKLVListaMagazynow>(nullptr, Wykazy, false);
            T.Magazyny->WczytajZBazy();
        }
        if (FDefinicja->ZnajdzElement(GrupaSklep)) {
            T.Sklepy = std::make_unique<TDmKLVListaKontrahentow>(nullptr, Wykazy, false);
            T.Sklepy->FiltrOdbiorcy = T.Sklepy->FiltrStali = T.Sklepy->FiltrProducenci = false;
            T.Sklepy->FiltrDostawcy = T.Sklepy->FiltrPozostali = false;
            T.Sklepy->FiltrSklepy = true;
            T.Sklepy->FiltrOpcjaA = T.Sklepy->FiltrOpcjaB = T.Sklepy->FiltrOpcjaC = false;
            T.Sklepy->FiltrLiczba = 0;
            T.Sklepy->WczytajZBazy();
        }
        for (int i = 0; i < Towary.GetCount(); ++i) {
            if (i % 64 == 0 && CzyZatrzymac && CzyZatrzymac()) throw TZatrzymanieEksportu();
            T.TowId = Towary.GetValues(i);
            T.DoUsuniecia = DoUsuniecia.Contains(T.TowId);
            T.Towar.OtworzNowy();
            auto Wezel = std::make_unique<TQXmlNode>(Pozycja->Nazwa());
            if (T.DoUsuniecia && !T.Towar.CzyIstnieje(T.TowId)) {
                // Deleted from the database after it was sent: the shop
                // learns of the removal from the id alone, and one deleted
                // goods item never stops the whole list.
                DodajElementyGrupy(*Pozycja, *Wezel, [&](const IElement& E, TQXmlNode& W) {
                    if (E.Id() == 229)
                        W.setValue(Liczba(T.TowId));
                    else if (E.Id() == 232)
                        W.setValue(Flaga(true));
                    else
                        return false;
                    return true;
                });
                FTowaryPakiety.emplace_back();
                Spakuj(*Wezel, FTowaryPakiety.back());
                continue;
            }
            T.Towar.Odczytaj(T.TowId);
            DodajElementyGrupy(*Pozycja, *Wezel,
                               [&](const IElement& E, TQXmlNode& W) { return WartoscTowaru(E, W, T); });
            FTowaryPakiety.emplace_back();
            Spakuj(*Wezel, FTowaryPakiety.back());
        }
    } catch (...) {
        // A goods list cut short must not reach the file: the run reports the
        // failure and sends the goods again next time.
        FTowary.reset();
        FTowaryPakiety.clear();
        throw;
    }
}

namespace {

// The entries of a sub-list: one node per entry, named after the inner
// group, each holding the leaves the caller's rule gives values.
template <class TWpis>
void DodajWpisy(const DefinicjePol& Definicja, int Wewnetrzna, TQXmlNode& Wezel, int Ilosc, TWpis&& Wpis) {
    GrupaPol* Grupa = Definicja.ZnajdzGrupe(Wewnetrzna);
    if (!Grupa)
        return;
    for (int i = 0; i < Ilosc; ++i) {
        auto Pozycja = std::make_unique<TQXmlNode>(Grupa->Nazwa());
        bool Dodaj = true;
        DodajElementyGrupy(*Grupa, *Pozycja, [&](const IElement& E, TQXmlNode& W) { return Wpis(i, E.Id(), W, Dodaj); });
        if (Dodaj)
            Wezel.addNodePtr(Pozycja.release());
    }
}

}  // namespace

bool XmlEksport::WartoscTowaru(const IElement& E, TQXmlNode& W, TTowarWZapisie& T) {
    TDmKLVTowar& G = T.Towar;
    auto Ustaw = [&](const AnsiString& Wartosc) {
        W.setValue(Wartosc);
        return true;
    };
    auto Ilosc = [&](double Wartosc) { return FKonfig->WartoscNaTekst(Wartosc, 3); };
    auto Kwota = [&](double Wartosc) { return FKonfig->LiczbaNaTekst(Wartosc, 2); };
    auto Cena = [&](long double Netto) {
        const long double Wartosc = FKonfig->EkspCenyNetto ? Netto : NettoDoBrutto(G.GetStawka(), Netto);
        return FKonfig->LiczbaNaTekst(static_cast<double>(Wartosc), FKonfig->EkspCeny2Miejsca ? 2 : 4);
    };
    auto Data = [](TDateTime Wartosc, TdtTools::TdtFormat Format) { return TdtTools(Wartosc).ToString(Format); };
    auto Przed = [&](int Ktora) {
        const TKLVTowStareCeny Stare = G.GetStareCeny();
        return Stare.CzyTrwaPromocja() ? Cena(Stare.Ceny[Ktora]) : AnsiString();
    };
    auto Najnizsza = [&](int Ktora) {
        long double Ceny[4];
        G.GetNajnizszeCenySprzedazy(Ceny);
        return PorownajCenyNetto(Ceny[Ktora], 0) > 0 ? Cena(Ceny[Ktora]) : AnsiString();
    };
    auto Stan = [&](const StanTowaru* S, double StanTowaru::*Pole) { return S ? Ilosc(S->*Pole) : AnsiString(); };
    const bool BlokadaCenZakupu = FKonfig->EkspBlokujCenyZak;

    switch (E.Id()) {
    case 229: return Ustaw(Liczba(T.TowId));
    case 230: return Ustaw(G.GetKodGlowny());
    case 251: return Ustaw(G.GetPrefPlu() >= 1 ? Liczba(G.GetPrefPlu()) : AnsiString());
    case 252: return Ustaw(G.GetKodSklepu());
    case 231: return Ustaw(G.GetCKU());
    case 232: return Ustaw(Flaga(T.DoUsuniecia || !G.GetAktywny()));
    case 233: return Ustaw(Flaga(G.GetTypTowaru() == 1));
    case 234: return Ustaw(G.GetNazwa());
    case 235: return Ustaw(G.GetSkrot());
    case 236: return Ustaw(Liczba(KodTypuTowaru(G.GetTypTowaru(), G.GetSledzeniePartii())));
    case 237: return Ustaw(Liczba(G.GetStawka()));
    case 238: return Ustaw(G.GetIndeks2());
    case 239: return Ustaw(G.GetIndeks1());
    case 240: return Ustaw(Liczba(G.GetAsId()));
    case 241: return Ustaw(Liczba(G.GetJMId()));
    case 242: return Ustaw(Liczba(G.GetWaga()));
    case 243: return Ustaw(Liczba(G.GetWysokosc()));
    case 244: return Ustaw(Liczba(G.GetSzerokosc()));
    case 245: return Ustaw(Liczba(G.GetGlebokosc()));
    case 246: return Ustaw(Ilosc(G.GetIleWZgrzewce()));
    case 247: return Ustaw(G.GetSkladowanie() == 0 ? Ilosc(G.GetIleNaPalecie()) : AnsiString());
    case 248: return Ustaw(G.GetSkladowanie() == 2 ? Ilosc(G.GetIleNaPalecie()) : AnsiString());
    case 249: return Ustaw(Ilosc(G.GetIleWCalosci()));
    case 250: return Ustaw(G.GetKodCN());
    case 253: return Ustaw(Flaga(G.GetPodlegaOO()));
    case 254: return Ustaw(Flaga(G.GetPodlegaMPP()));
    case 255: return Ustaw(Liczba(G.GetStatusZam()));
    case 256:
        return Ustaw(static_cast<long long>(G.GetNowoscOd()) != 0 ? Data(G.GetNowoscOd(), TdtTools::fmtDate)
                                                                  : AnsiString());
    case 257: return Ustaw(Liczba(G.GetNowoscPrzez()));
    case 258: return Ustaw(Kwota(G.GetKosztTransportu()));
    case 259: return Ustaw(Kwota(G.GetKosztPrzechowywania()));
    case 260: return Ustaw(Kwota(G.GetKosztInny()));
    case 261:
        return Ustaw(G.GetUstawionoMinCenaSpTILLRO()
                         ? FKonfig->LiczbaNaTekst(static_cast<double>(G.GetMinCenaSpTILLRO()),
                                                  FKonfig->EkspCeny2Miejsca ? 2 : 4)
                         : AnsiString());
    case 262: return Ustaw(Flaga(G.GetAktywnySklepInternetowy()));
    case 263: return Ustaw(G.GetNazwaSklepInternetowy());
    case 264: return !BlokadaCenZakupu && Ustaw(Kwota(G.GetCenaEw()));
    case 265: return Ustaw(Cena(G.GetCenaDet()));
    case 266: return Ustaw(Cena(G.GetCenaHurt()));
    case 267: return Ustaw(Cena(G.GetCenaNoc()));
    case 268: return Ustaw(Cena(G.GetCenaDod()));
    case 269: return Ustaw(Przed(CenaDetaliczna));
    case 270: return Ustaw(Przed(CenaHurtowa));
    case 271: return Ustaw(Przed(CenaNocna));
    case 272: return Ustaw(Przed(CenaDodatkowa));
    case 273: return Ustaw(Najnizsza(CenaDetaliczna));
    case 274: return Ustaw(Najnizsza(CenaHurtowa));
    case 275: return Ustaw(Najnizsza(CenaNocna));
    case 276: return Ustaw(Najnizsza(CenaDodatkowa));
    case 277: return !BlokadaCenZakupu && Ustaw(Kwota(G.GetMarza()));
    case 278: return !BlokadaCenZakupu && Ustaw(Kwota(G.GetNocNarzut()));
    case 279: return !BlokadaCenZakupu && Ustaw(Kwota(G.GetHurtRabat()));
    case 280: return Ustaw(Kwota(G.GetRabatKasowy()));
    case 281: return Ustaw(Liczba(G.GetJakieZmianyCen()));
    case 282: return Ustaw(Liczba(G.GetOpakId()));
    case 283: return Ustaw(Ilosc(G.GetIleWOpak()));
    case 284: return Ustaw(Flaga(G.GetTandem()));
    case 285: return Ustaw(Flaga(G.GetSledzeniePartii() == 3));
    case 286: return Ustaw(Flaga(G.GetArtId() >= 0));
    case 287: return Ustaw(Liczba(G.GetArtId()));
    case 288: return Ustaw(G.GetKatId() >= 0 ? Liczba(G.GetKatId()) : AnsiString());
    case 289: return Ustaw(Liczba(G.GetProducent()));
    case 290: {
        TDmKLVListaElementow* Dostawcy = G.GetDostawcy();
        if (Dostawcy->GetIlosc() == 0)
            return true;
        Dostawcy->SetPozycja(0);
        return Ustaw(Liczba(Dostawcy->GetId()));
    }
    case GrupaDostawcy: {
        TDmKLVListaElementow* Dostawcy = G.GetDostawcy();
        DodajWpisy(*FDefinicja, GrupaDostawca, W, Dostawcy->GetIlosc(), [&](int i, int Numer, TQXmlNode& L, bool&) {
            if (Numer != 293)
                return false;
            Dostawcy->SetPozycja(i);
            L.setValue(Liczba(Dostawcy->GetId()));
            return true;
        });
        return true;
    }
    case 294: return Ustaw(G.GetOpis1());
    case 295: return Ustaw(G.GetOpis2());
    case 296: return Ustaw(G.GetOpis3());
    case 297: return Ustaw(G.GetOpis4());
    case 298: return Ustaw(G.GetNotatki());
    case 299: return Ustaw(G.GetUwagiDoDostaw());
    case 300: return Ustaw(Liczba(G.GetNrDrukarki()));
    case 301: return true;
    case 302: return Ustaw(G.GetPlikZdjecia());
    case GrupaZdjecia: {
        GrupaPol* Zdjecie = FDefinicja->ZnajdzGrupe(GrupaZdjecie);
        if (!Zdjecie || !T.Zdjecia)
            return true;
        TKLVTowZdjecia* Zdjecia = G.GetZdjecia();
        Zdjecia->WczytajZBazy(T.TowId);
        for (int k = 0; k < Zdjecia->GetIle(); ++k) {
            TKLVDlugiZasobZdjecieTowaru* Z = Zdjecia->GetKolejne(k);
            if (!Z)
                continue;
            Z->DoczytajDlugieDaneJesliJeszczeNieMa(T.Wykazy);
            if (Z->Dane.size() > RozmiarZdjeciaWLiscie && FKonfig->JakEkspZdjecTowarow == 0) {
                std::string().swap(Z->Dane);
                continue;
            }
            auto Wpis = std::make_unique<TQXmlNode>(Zdjecie->Nazwa());
            DodajElementyGrupy(*Zdjecie, *Wpis, [&](const IElement& L, TQXmlNode& V) {
                if (L.Id() == 305)
                    V.setValue(Z->Nazwa + Z->GetRozszerzenie());
                else if (L.Id() == 306)
                    V.setValue(DaneZdjecia(*Z));
                else
                    return false;
                return !V.getValue().empty();
            });
            W.addNodePtr(Wpis.release());
            std::string().swap(Z->Dane);
        }
        return true;
    }
    case GrupaMagazyny: {
        if (T.DoUsuniecia || FKonfig->EkspBlokujWysylkeStanow || !T.Magazyny)
            return true;
        DodajWpisy(*FDefinicja, GrupaMagazyn, W, T.Magazyny->GetIlosc(), [&](int i, int Numer, TQXmlNode& L, bool&) {
            T.Magazyny->SetPozycja(i);
            const StanTowaru* S = ZnajdzStanTowaru(T.Stany, T.TowId, T.Magazyny->GetId());
            switch (Numer) {
            case 309: L.setValue(Liczba(T.Magazyny->GetId())); return true;
            case 310: L.setValue(Stan(S, &StanTowaru::StanMag)); return true;
            case 311: L.setValue(Stan(S, &StanTowaru::StanMin)); return true;
            case 312: L.setValue(Stan(S, &StanTowaru::StanMax)); return true;
            case 313: L.setValue(Stan(S, &StanTowaru::BlokadaMag)); return true;
            case 314: L.setValue(Stan(S, &StanTowaru::RezerwacjaMag)); return true;
            default: return false;
            }
        });
        return true;
    }
    case GrupaSklepy: {
        GrupaPol* Sklep = FDefinicja->ZnajdzGrupe(GrupaSklep);
        if (T.DoUsuniecia || !Sklep || !T.Sklepy)
            return true;
        for (int i = 0; i < T.Sklepy->GetIlosc(); ++i) {
            T.Sklepy->SetPozycja(i);
            const AnsiString NrSklepu = T.Sklepy->Pole("NrSklepu");
            if (NrSklepu.empty())
                continue;
            const StanTowaru* S = ZnajdzStanTowaru(T.Stany, T.TowId, StrToIntDef(NrSklepu, -1));
            if (!S)
                continue;
            auto Wpis = std::make_unique<TQXmlNode>(Sklep->Nazwa());
            DodajElementyGrupy(*Sklep, *Wpis, [&](const IElement& L, TQXmlNode& V) {
                switch (L.Id()) {
                case 317: V.setValue(Liczba(StrToIntDef(NrSklepu, -1))); return true;
                case 318: V.setValue(Ilosc(S->StanMag)); return true;
                case 319: V.setValue(Ilosc(S->StanMin)); return true;
                case 320: V.setValue(Ilosc(S->StanMax)); return true;
                case 321: V.setValue(Ilosc(S->BlokadaMag)); return true;
                case 322: V.setValue(Ilosc(S->RezerwacjaMag)); return true;
                default: return false;
                }
            });
            W.addNodePtr(Wpis.release());
        }
        return true;
    }
    case GrupaKodyDodatkowe:
        DodajWpisy(*FDefinicja, GrupaKodDodatkowy, W, G.GetIloscKodowDodatkowych(),
                   [&](int i, int Numer, TQXmlNode& L, bool&) {
                       switch (Numer) {
                       case 325: L.setValue(G.GetKodyDodatkowe(i)); return true;
                       case 326: L.setValue(Ilosc(G.GetIlosciWKodachDodatkowych(i))); return true;
                       case 327: L.setValue(G.GetSkrotyKodowDodatkowych(i)); return true;
                       case 328: L.setValue(Liczba(G.GetPoziomyCenKodowDodatkowych(i))); return true;
                       case 329: {
                           const int Plu = G.GetPrefPluKodowDodatkowych(i);
                           L.setValue(Plu >= 1 ? Liczba(Plu) : AnsiString());
                           return true;
                       }
                       default: return false;
                       }
                   });
        return true;
    case GrupaParametry: {
        if (!FDefinicja->ZnajdzGrupe(GrupaParametr) || G.GetKatId() < 1)
            return true;
        TDmKLVListaElementow* Parametry = T.Kategorie.Kategoria(G.GetKatId()).GetParametry();
        DodajWpisy(*FDefinicja, GrupaParametr, W, Parametry->GetIlosc(), [&](int i, int Numer, TQXmlNode& L, bool&) {
            Parametry->SetPozycja(i);
            switch (Numer) {
            case 332: L.setValue(Liczba(Parametry->GetId())); return true;
            case 333: {
                int Wartosc = 0;
                if (!G.CzyJestWartoscParametru(Parametry->GetId(), Wartosc))
                    Wartosc = StrToIntDef(Trim(Parametry->Pole("WartDom")), 0);
                L.setValue(Liczba(Wartosc));
                return true;
            }
            default: return false;
            }
        });
        return true;
    }
    case GrupaParametryDodatkowe: {
        GrupaPol* Parametr = FDefinicja->ZnajdzGrupe(GrupaParametrDodatkowy);
        if (!Parametr)
            return true;
        T.ParametryWB.WczytajZBazy();
        TKLVWartosciWiseBase* Wartosci = G.GetWartosciWiseBase();
        Wartosci->SpiszParametryUzywane(T.UzyteParametryWB);
        T.ParametryWB.UsunParametryBezWartosci(T.UzyteParametryWB);
        for (int r = 0; r < T.ParametryWB.IleWierszyDrzewka(); ++r) {
            if (const TKLVGrupaParametrowWiseBase* Grupa = T.ParametryWB.Wiersz2GrupaJesliGrupa(r)) {
                T.GrupaWB = Grupa->GetNazwaGrupy();
                continue;
            }
            const TKLVParametrWiseBase* P = T.ParametryWB.Wiersz2ParametrJesliParametr(r);
            if (!P)
                continue;
            auto Wpis = std::make_unique<TQXmlNode>(Parametr->Nazwa());
            DodajElementyGrupy(*Parametr, *Wpis, [&](const IElement& L, TQXmlNode& V) {
                switch (L.Id()) {
                case 336: V.setValue(T.GrupaWB); return true;
                case 337: V.setValue(P->Nazwa); return true;
                case 338: {
                    const int Indeks = Wartosci->Znajdz(P->Id);
                    const TKLVWartoscWiseBase* Wartosc = Indeks >= 0 ? Wartosci->GetKolejna(Indeks) : nullptr;
                    V.setValue(Wartosc ? Wartosc->GetTekst() : AnsiString());
                    return true;
                }
                default: return false;
                }
            });
            W.addNodePtr(Wpis.release());
        }
        return true;
    }
    case GrupaPromocje: {
        if (T.DoUsuniecia)
            return true;
        const TIndeksWlasny<DanePromocji>* Promocje = ZnajdzPromocjeTowaru(T.Promocje, T.TowId);
        if (!Promocje)
            return false;
        GrupaPol* Promocja = FDefinicja->ZnajdzGrupe(GrupaPromocja);
        if (!Promocja)
            return true;
        for (int i = 0; i < Promocje->GetCount(); ++i) {
            const DanePromocji& P = *Promocje->GetPointers(i);
            if (BlokadaCenZakupu && (P.TypHarmonogramu == 2 || P.TypHarmonogramu == 3))
                continue;
            auto NajnizszaProm = [&](double Wartosc) {
                return PorownajKwoty(Wartosc, 0, 2) > 0 ? Cena(Wartosc) : AnsiString();
            };
            auto Wpis = std::make_unique<TQXmlNode>(Promocja->Nazwa());
            DodajElementyGrupy(*Promocja, *Wpis, [&](const IElement& L, TQXmlNode& V) {
                switch (L.Id()) {
                case 341: V.setValue(Liczba(P.IdHarmonogramu)); return true;
                case 342: V.setValue(Flaga(P.DoUsuniecia)); return true;
                case 343: V.setValue(Liczba(P.TypHarmonogramu)); return true;
                case 344: V.setValue(P.NazwaHarmonogramu); return true;
                case 345: V.setValue(Data(P.WaznyOd, TdtTools::fmtDateTime)); return true;
                case 346: V.setValue(Data(P.WaznyDo, TdtTools::fmtDateTime)); return true;
                case 347: V.setValue(Cena(P.CenaDetaliczna)); return true;
                case 348: V.setValue(Cena(P.CenaHurtowa)); return true;
                case 349: V.setValue(Cena(P.CenaNocna)); return true;
                case 350: V.setValue(Cena(P.CenaDodatkowa)); return true;
                case 351: V.setValue(NajnizszaProm(P.NajnizszaCenaDetaliczna)); return true;
                case 352: V.setValue(NajnizszaProm(P.NajnizszaCenaHurtowa)); return true;
                case 353: V.setValue(NajnizszaProm(P.NajnizszaCenaNocna)); return true;
                case 354: V.setValue(NajnizszaProm(P.NajnizszaCenaDodatkowa)); return true;
                case 355: V.setValue(Data(P.DataZmiany, TdtTools::fmtDateTime)); return true;
                default: return false;
                }
            });
            W.addNodePtr(Wpis.release());
        }
        return true;
    }
    case 356: return Ustaw(Data(G.GetZmiana(), TdtTools::fmtDateTime));
    default: return false;
    }
}
