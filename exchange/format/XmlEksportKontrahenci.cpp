// The customers' list: every customer of the loaded list, read through the
// customer module, with its delivery and invoice addresses taken from its
// additional addresses by the address groups' names.
//
// The FTP password of a customer's account is an element the web shop
// reads (haslo_ftp); it goes into the list file and nowhere else: the
// writer logs nothing.
#include "exchange/app/KLVTls.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "platform/Exception.h"

using detail::DodajElementyGrupy;
using detail::Liczba;

namespace {
constexpr int GrupaKontrahenci = 120;
constexpr int GrupaKontrahent = 121;
constexpr int GrupaDostawy = 191;
constexpr int GrupaFakturyVat = 213;

constexpr int OpisKontoFtp = 1;
constexpr int OpisIloscAdresow = 61;
constexpr int PoleNazwaAdresu = 1;
}  // namespace

struct TKontoFtp {
    AnsiString Host, Login, Haslo;
    int TrybTLS = 0;
    int WersjaTLS = 0;
};

namespace {

TKontoFtp KontoFtp(const TDmKLVKontrahent& K) {
    TKontoFtp Konto;
    int Port = 0, Liczba = 0;
    bool Pasywny = false, Flaga = false;
    TDmKLVKontrahent::DekodujPolaczenieFTP(K.GetOpisy(OpisKontoFtp), Konto.Host, Port, Pasywny, Konto.Login,
                                           Konto.Haslo, Liczba, Konto.TrybTLS, Konto.WersjaTLS, Flaga);
    return Konto;
}

// A date of a description that may be missing or malformed: empty then.
template <class TOdczyt>
AnsiString DataLubPusto(TOdczyt&& Odczyt, TdtTools::TdtFormat Format) {
    try {
        return TdtTools(Odczyt()).ToString(Format);
    } catch (const Exception&) {
        return AnsiString();
    }
}

}  // namespace

void XmlEksport::DodajKontrahentow(TDmKLVListaElementow* Lista) {
    TQXmlNode& Kontrahenci = FListy[lsKontrahenci];
    GrupaPol* Pozycja = PrzygotujListe(Kontrahenci, GrupaKontrahenci, GrupaKontrahent);
    if (!Pozycja || !Lista)
        return;
    TDmKLVKontrahent Kontrahent(nullptr, Lista->GetWykazy());
    TDmKLVKraj Kraj(nullptr, Lista->GetWykazy(), true);
    Kraj.OtworzNowy();
    for (int i = 0; i < Lista->GetIlosc(); ++i) {
        if (i % 64 == 0 && CzyZatrzymac && CzyZatrzymac()) throw TZatrzymanieEksportu();
        Lista->SetPozycja(i);
        Kontrahent.Odczytaj(Lista->GetId());
        const TKontoFtp Ftp = KontoFtp(Kontrahent);
        const int IloscAdresow = StrToIntDef(Trim(Kontrahent.GetOpisy(OpisIloscAdresow)), -1);
        auto Wezel = std::make_unique<TQXmlNode>(Pozycja->Nazwa());
        DodajElementyGrupy(*Pozycja, *Wezel, [&](const IElement& E, TQXmlNode& W) {
            return WartoscKontrahenta(E, W, Kontrahent, Kraj, Ftp, IloscAdresow);
        });
        Kontrahenci.addNodePtr(Wezel.release());
    }
}

bool XmlEksport::WartoscKontrahenta(const IElement& E, TQXmlNode& W, TDmKLVKontrahent& K, TDmKLVKraj& Kraj,
                                    const TKontoFtp& Ftp, int IloscAdresow) {
    auto Kraju = [&](bool Nazwa) -> AnsiString {
        const int KrajId = K.GetKontrahentKrajId();
        if (KrajId < 1)
            return AnsiString();
        if (Kraj.GetId() != KrajId)
            Kraj.Odczytaj(KrajId);
        return Nazwa ? Kraj.GetNazwa() : Kraj.GetKod();
    };
    auto Ustaw = [&](const AnsiString& Wartosc) {
        W.setValue(Wartosc);
        return true;
    };
    switch (E.Id()) {
    case 122: return Ustaw(Liczba(K.GetId()));
    case 123: return Ustaw(Flaga(!K.GetAktywny()));
    case 124: return true;
    case 125: return Ustaw(Flaga(K.GetDostawca()));
    case 126: return Ustaw(Flaga(K.GetProducent()));
    case 127: return Ustaw(Flaga(K.GetOdbiorca()));
    case 128: return Ustaw(Flaga(!K.GetKodKarty().empty()));
    case 129: return Ustaw(Flaga(K.GetStaly() == 1));
    case 130: return Ustaw(Flaga(K.GetStaly() == 0));
    case 131: return Ustaw(Flaga(K.GetStaly() == 2));
    case 132: return Ustaw(Flaga(K.GetSklep()));
    case 133: return Ustaw(Liczba(K.GetNrSklepu()));
    case 134: return Ustaw(K.GetNrSeryjny());
    case 135: return Ustaw(Flaga(K.GetOsobaFizyczna()));
    case 136: return Ustaw(K.GetNazwa());
    case 137: return Ustaw(K.GetNaPrzelewie1());
    case 138: return Ustaw(K.GetNaPrzelewie2());
    case 139: return Ustaw(K.GetSkrot());
    case 140: return Ustaw(K.GetUlicaPoStaremu());
    case 141: return Ustaw(K.GetUlica());
    case 142: return Ustaw(K.GetNrDomu());
    case 143: return Ustaw(K.GetNrLokalu());
    case 144: return Ustaw(K.GetMiasto());
    case 145: return Ustaw(K.GetKod());
    case 146: return Ustaw(K.GetPoczta());
    case 147: return Ustaw(K.GetOpisy(117));
    case 148: return Ustaw(K.GetOpisy(116));
    case 149: return Ustaw(K.GetOpisy(115));
    case 150: return Ustaw(Kraju(true));
    case 151: return Ustaw(Kraju(false));
    case 152: return Ustaw(K.GetNIP());
    case 153: return Ustaw(K.GetBank());
    case 154: return Ustaw(K.GetKonto());
    case 155: return Ustaw(K.GetTelefon());
    case 156: return Ustaw(K.GetFax());
    case 157: return Ustaw(K.GetEMail());
    case 158:
        return Ustaw(DataLubPusto(
            [&] { return TdtTools::FromString(K.GetOpisy(119), TdtTools::fmtDateTimeCompressed).Date(); },
            TdtTools::fmtDate));
    case 159: return Ustaw(Flaga(K.GetWartoscOpcji(0)));
    case 160: return Ustaw(K.GetKodKontrahenta());
    case 161: return Ustaw(K.GetOpisy(78));
    case 162: return Ustaw(K.GetNrAnalityki());
    case 163: return Ustaw(K.GetKodKarty());
    case 164: return Ustaw(FKonfig->WartoscNaTekst(K.GetPunktyLojalnosciowe(), 3));
    case 165: return Ustaw(FKonfig->WartoscNaTekst(K.GetRabatOdbiorcy(), 2));
    case 166: return Ustaw(K.GetOpisy(5));
    case 167: return Ustaw(Liczba(K.GetPoziomCenSprzedazy()));
    case 168: return Ustaw(Liczba(K.GetFormaPlatnosciOdbiorcy()));
    case 169: return Ustaw(Liczba(K.GetTerminPlatnosciOdbiorcy()));
    case 170: {
        AnsiString Osoby;
        for (int i = 0; i < K.GetIloscOsob(); ++i) {
            if (i)
                Osoby += ", ";
            Osoby += K.GetOsoby(i);
        }
        return Ustaw(Osoby);
    }
    case 171: return Ustaw(Ftp.Host);
    case 172: return Ustaw(Ftp.Login);
    case 173: return Ustaw(Ftp.Haslo);
    case 174: return Ustaw(Liczba(Ftp.TrybTLS));
    case 175: return Ustaw(Ftp.WersjaTLS == wersjaTLS10 ? "0" : Ftp.WersjaTLS == wersjaTLS11 ? "1" : "2");
    case 176: return Ustaw(K.GetOpisy(2));
    case 177: return Ustaw(K.GetOpisy(3));
    case 178: return Ustaw(K.GetOpisy(76));
    case 179: return Ustaw(K.GetOpisy(74));
    case 180: return Ustaw(K.GetOpisy(75));
    case 181: return Ustaw(K.GetOpisy(77));
    case 182: return Ustaw(Flaga(K.GetCzynnyPodatnikVat()));
    case 183:
    case 185:
    case 187: {
        const int Opis = E.Id() == 183 ? 133 : E.Id() == 185 ? 134 : 135;
        return Ustaw(DataLubPusto([&] { return TDmKLVKontrahent::DekodujDateUrodzeniaZKontrOpis(K.GetOpisy(Opis)); },
                                  TdtTools::fmtDateTime));
    }
    case 184: return Ustaw(Flaga(K.GetCzynnyPodatnikUE()));
    case 186: return Ustaw(Flaga(K.GetCzynnyPodatnikNonUE()));
    case 188: return Ustaw(Flaga(K.GetOdbiorcaPlatnik()));
    case 189: return Ustaw(Flaga(K.GetBlokadaSprzedazy()));
    case 190: return Ustaw(Flaga(K.GetWartoscOpcji(0)));
    case GrupaDostawy:
    case GrupaFakturyVat:
        DodajAdres(E, W, K, Kraj, IloscAdresow);
        return true;
    case 226: return Ustaw(TdtTools(K.GetData("Zmiana")).ToString(TdtTools::fmtDateTime));
    default: return false;
    }
}

void XmlEksport::DodajAdres(const IElement& Element, TQXmlNode& W, TDmKLVKontrahent& K, TDmKLVKraj& Kraj,
                            int IloscAdresow) {
    GrupaPol* Grupa = FDefinicja->ZnajdzGrupe(Element.Id());
    if (!Grupa)
        return;
    int Adres = -1;
    for (int i = 0; i < IloscAdresow && Adres < 0; ++i)
        if (TxTools(K.GetPoleAdresu(i, PoleNazwaAdresu)).Compare(Grupa->Nazwa(), false) == 0)
            Adres = i;
    if (Adres < 0)
        return;
    auto Pole = [&](int Rodzaj) { return K.GetPoleAdresu(Adres, Rodzaj); };
    auto Kraju = [&](bool Nazwa) -> AnsiString {
        const int KrajId = K.GetKontrahentKrajId();
        if (KrajId < 1)
            return AnsiString();
        if (Kraj.GetId() != KrajId)
            Kraj.Odczytaj(KrajId);
        return Nazwa ? Kraj.GetNazwa() : Kraj.GetKod();
    };
    DodajElementyGrupy(*Grupa, W, [&](const IElement& E, TQXmlNode& A) {
        auto Ustaw = [&](const AnsiString& Wartosc) {
            A.setValue(Wartosc);
            return true;
        };
        switch (E.Id()) {
        case 192: return Ustaw(K.GetOpisy(71));
        case 193: return Ustaw(Pole(4));
        case 194: {
            AnsiString Ulica = Pole(2);
            if (!Pole(14).empty()) {
                Ulica += ' ';
                Ulica += Pole(14);
                if (!Pole(15).empty()) {
                    Ulica += '/';
                    Ulica += Pole(15);
                }
            }
            return Ustaw(Ulica);
        }
        case 203: return Ustaw(Pole(2));
        case 204: return Ustaw(Pole(14));
        case 205: return Ustaw(Pole(15));
        case 195: return Ustaw(SkIntKLVKonfig::NumerDomuZUlicy(Pole(2)));
        case 196: return Ustaw(Pole(3));
        case 202: return Ustaw(Pole(13));
        case 199: return Ustaw(Pole(10));
        case 200: return Ustaw(Pole(11));
        case 201: return Ustaw(Pole(12));
        case 197: return Ustaw(Kraju(false));
        case 198: return Ustaw(Kraju(true));
        case 206: return Ustaw(K.GetOpisy(63));
        case 207: return Ustaw(K.GetOpisy(64));
        case 208: return Ustaw(K.GetOpisy(68));
        case 209: {
            const AnsiString Pobranie = Trim(K.GetOpisy(65));
            return Ustaw(Pobranie == "0" ? Flaga(false) : Pobranie == "1" ? Flaga(true) : AnsiString());
        }
        case 210: return Ustaw(K.GetOpisy(66));
        case 211: return Ustaw(K.GetOpisy(72));
        case 212: return Ustaw(K.GetOpisy(73));
        case 214: return Ustaw(Pole(4));
        case 215: return Ustaw(Pole(2));
        case 216: return Ustaw(SkIntKLVKonfig::NumerDomuZUlicy(Pole(2)));
        case 218: return Ustaw(Pole(2));
        case 219: return Ustaw(Pole(14));
        case 220: return Ustaw(Pole(15));
        case 221: return Ustaw(Pole(10));
        case 222: return Ustaw(Pole(11));
        case 223: return Ustaw(Pole(12));
        case 217: return Ustaw(Pole(3));
        case 224: return Ustaw(Pole(13));
        case 225: return Ustaw(Pole(8));
        default: return false;
        }
    });
}
