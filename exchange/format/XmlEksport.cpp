// The writer's document: assembling the list document from the filled nodes,
// its text form, the list files with their split by the goods limit, and the
// sent-state file.
#include "exchange/format/XmlEksport.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/detail/TPlikWierszy_p.h"
#include "library/foundation/TfTools.h"
#include "outside/utility/TQXmlNodeWalk.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {
constexpr int ElementDane = 0;
constexpr int ElementTransmisja = 1;
constexpr int ElementDaneSklepu = 2;
constexpr int ElementWykazy = 27;
constexpr int ElementTowary = 227;
constexpr int ElementPotwierdzenia = 2;

// The name of an element of the definition, empty when it is missing.
AnsiString NazwaElementu(const DefinicjePol* Definicja, int Numer) {
    const IElement* element = Definicja ? Definicja->ZnajdzElement(Numer) : nullptr;
    return element ? element->Nazwa() : AnsiString();
}
}  // namespace

XmlEksport::XmlEksport() : Zegar([] { return Now(); }) {}

XmlEksport::~XmlEksport() = default;

void XmlEksport::Inicjuj(DefinicjePol* DefinicjaWykazow, SkIntKLVKonfig* Konfig, DefinicjePol* DefinicjaPotwierdzen) {
    FDefinicja = DefinicjaWykazow;
    FKonfig = Konfig;
    FDefinicjaPotwierdzen = DefinicjaPotwierdzen;
    FPotwierdzenia.Clear();
}

AnsiString XmlEksport::ZnacznikCzasu() const {
    int rok, miesiac, dzien, godzina, minuta, sekunda, milisekunda;
    const TDateTime teraz = Zegar();
    DecodeDate(teraz, rok, miesiac, dzien);
    DecodeTime(teraz, godzina, minuta, sekunda, milisekunda);
    char tekst[32];
    std::snprintf(tekst, sizeof tekst, "%4d%02d%02d%02d%02d%02d", rok, miesiac, dzien, godzina, minuta, sekunda);
    return tekst;
}

AnsiString XmlEksport::KonwertujLinie(const AnsiString& Linia) const { return FKonfig->KonwertujDoPliku(Linia); }

AnsiString XmlEksport::DeklaracjaXml() const { return KonwertujLinie(FKonfig->NaglowekXml()); }

namespace {

bool Ascii(const AnsiString& Tekst) {
    for (unsigned char c : Tekst)
        if (c >= 0x80) return false;
    return true;
}

// Whether the value needs escaping: a control character or one of the five
// characters that have entities.
bool DoKodowania(std::string_view Tekst) {
    for (unsigned char c : Tekst)
        if (c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') return true;
    return false;
}

}  // namespace

// Lines are built in one buffer and only lines with letters beyond ASCII go
// through the code-set conversion: every code set of the files keeps ASCII
// as it is, and most lines of a list (tags, numbers, flags) are ASCII.
void XmlEksport::ZapiszLinie(TPlikWierszy& Plik, int Glebokosc, const TQXmlNode& Wezel, TRodzajLinii Rodzaj,
                             bool Konwertuj) const {
    std::string& l = FLinia;
    l.assign(static_cast<size_t>(Glebokosc), '\t');
    if (Rodzaj == lnZamkniecie) l += "</";
    else l += '<';
    l += Wezel.getName();
    l += '>';
    if (Rodzaj == lnLisc) {
        const AnsiString& wartosc = Wezel.getValue();
        if (DoKodowania(wartosc)) l += FKonfig->KodujXml(wartosc);
        else l += wartosc;
        l += "</";
        l += Wezel.getName();
        l += '>';
    }
    if (Konwertuj && !Ascii(l)) Plik.Linia(KonwertujLinie(l));
    else Plik.Linia(l);
}

void XmlEksport::ZapiszLinie(TPlikWierszy& Plik, int Glebokosc, const AnsiString& Nazwa,
                             const std::string_view* Wartosc, bool Zamkniecie, bool Konwertuj) const {
    std::string& l = FLinia;
    l.assign(static_cast<size_t>(Glebokosc), '\t');
    l += Zamkniecie ? "</" : "<";
    l += Nazwa;
    l += '>';
    if (Wartosc) {
        if (DoKodowania(*Wartosc)) l += FKonfig->KodujXml(AnsiString(*Wartosc));
        else l += *Wartosc;
        l += "</";
        l += Nazwa;
        l += '>';
    }
    if (Konwertuj && !Ascii(l)) Plik.Linia(KonwertujLinie(l));
    else Plik.Linia(l);
}

// A packed goods item: its elements in document order, each as one byte of
// kind (a leaf, the opening or the closing of an element with children),
// then for a leaf or an opening two bytes of the name's number, and for a
// leaf the value's length in 7-bit groups and its bytes.
namespace {
constexpr char PakietLisc = 0, PakietOtwarcie = 1, PakietZamkniecie = 2;
}

void XmlEksport::Spakuj(const TQXmlNode& Wezel, std::string& Pakiet) {
    auto numer = [&](const AnsiString& Nazwa) {
        auto znaleziony = FNumeryNazw.find(Nazwa);
        if (znaleziony == FNumeryNazw.end()) {
            znaleziony = FNumeryNazw.emplace(Nazwa, static_cast<uint16_t>(FNazwyPakietow.size())).first;
            FNazwyPakietow.push_back(Nazwa);
        }
        Pakiet += static_cast<char>(znaleziony->second & 0xFF);
        Pakiet += static_cast<char>(znaleziony->second >> 8);
    };
    PrzejdzDrzewo(Wezel, 0, [&](const TQXmlNode& W, const TQXmlNode*, int, int, TQXmlKrok Krok) {
        if (Krok == TQXmlKrok::Zamkniecie) {
            Pakiet += PakietZamkniecie;
            return true;
        }
        if (Krok == TQXmlKrok::Otwarcie) {
            Pakiet += PakietOtwarcie;
            numer(W.getName());
            return true;
        }
        Pakiet += PakietLisc;
        numer(W.getName());
        size_t dlugosc = W.getValue().size();
        do {
            Pakiet += static_cast<char>((dlugosc & 0x7F) | (dlugosc > 0x7F ? 0x80 : 0));
            dlugosc >>= 7;
        } while (dlugosc);
        Pakiet += W.getValue();
        return true;
    });
}

void XmlEksport::ZapiszPakiet(std::string_view Pakiet, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const {
    std::vector<uint16_t> otwarte;
    size_t p = 0;
    auto numer = [&] {
        const uint16_t n = static_cast<uint16_t>(static_cast<unsigned char>(Pakiet[p]) |
                                                 (static_cast<unsigned char>(Pakiet[p + 1]) << 8));
        p += 2;
        return n;
    };
    while (p < Pakiet.size()) {
        const char rodzaj = Pakiet[p++];
        const int poziom = Glebokosc + static_cast<int>(otwarte.size());
        if (rodzaj == PakietZamkniecie) {
            const uint16_t n = otwarte.back();
            otwarte.pop_back();
            ZapiszLinie(Plik, poziom - 1, FNazwyPakietow[n], nullptr, true, Konwertuj);
            continue;
        }
        const uint16_t n = numer();
        if (rodzaj == PakietOtwarcie) {
            ZapiszLinie(Plik, poziom, FNazwyPakietow[n], nullptr, false, Konwertuj);
            otwarte.push_back(n);
            continue;
        }
        size_t dlugosc = 0;
        for (int przesuniecie = 0;; przesuniecie += 7) {
            const unsigned char b = static_cast<unsigned char>(Pakiet[p++]);
            dlugosc |= static_cast<size_t>(b & 0x7F) << przesuniecie;
            if (!(b & 0x80)) break;
        }
        const std::string_view wartosc(Pakiet.data() + p, dlugosc);
        p += dlugosc;
        ZapiszLinie(Plik, poziom, FNazwyPakietow[n], &wartosc, false, Konwertuj);
    }
}

int XmlEksport::IloscTowarow(const TQXmlNode* Wezel) const {
    if (!Wezel) return 0;
    if (Wezel == FWezelTowarow && !FPakietyDokumentu.CzyPuste()) return static_cast<int>(FPakietyDokumentu.Ilosc());
    return Wezel->getCount();
}

void XmlEksport::ZapiszWezel(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const {
    ZapiszWezelZakres(Wezel, Plik, Glebokosc, 0, std::numeric_limits<int>::max(), Konwertuj);
}

// The goods node is cut to the range only where the walk meets it first; a
// goods item beneath it is written whole.
void XmlEksport::ZapiszWezelZakres(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, int Od, int Do,
                                   bool Konwertuj) const {
    const TQXmlNode* ciety = nullptr;
    PrzejdzDrzewo(Wezel, Glebokosc,
                  [&](const TQXmlNode& W, const TQXmlNode* Rodzic, int Indeks, int G, TQXmlKrok Krok) {
                      if (Krok == TQXmlKrok::Zamkniecie) {
                          if (&W == ciety) ciety = nullptr;
                          ZapiszLinie(Plik, G, W, lnZamkniecie, Konwertuj);
                          return true;
                      }
                      if (Rodzic && Rodzic == ciety && (Indeks < Od || Indeks > Do)) return false;
                      if (&W == FWezelTowarow && !FPakietyDokumentu.CzyPuste()) {
                          ZapiszLinie(Plik, G, W, lnOtwarcie, Konwertuj);
                          const int ostatni = static_cast<int>(FPakietyDokumentu.Ilosc()) - 1;
                          for (int i = std::max(Od, 0); i <= std::min(Do, ostatni); ++i)
                              ZapiszPakiet(FPakietyDokumentu[static_cast<size_t>(i)], Plik, G + 1, Konwertuj);
                          ZapiszLinie(Plik, G, W, lnZamkniecie, Konwertuj);
                          return false;
                      }
                      if (Krok == TQXmlKrok::Lisc) {
                          ZapiszLinie(Plik, G, W, lnLisc, Konwertuj);
                          return true;
                      }
                      if (!ciety && W.getName() == FNazwaWezlaTowarow) ciety = &W;
                      ZapiszLinie(Plik, G, W, lnOtwarcie, Konwertuj);
                      return true;
                  });
}

void XmlEksport::UstawTransmisje(bool Potwierdzenia) {
    DefinicjePol* definicja = Potwierdzenia ? FDefinicjaPotwierdzen : FDefinicja;
    GrupaPol* dane = definicja ? definicja->ZnajdzGrupe(ElementDane) : nullptr;
    if (!dane) return;
    for (int p = 0; p <= dane->MaxPozycja(); ++p) {
        IElement* dziecko = dane->ElementNaPozycji(p);
        if (!dziecko || dziecko->Id() != ElementTransmisja) continue;
        FTransmisja.Clear();
        FTransmisja.setName(NazwaElementu(FDefinicja ? FDefinicja : definicja, ElementTransmisja));
        FTransmisja.setValue(FZnacznikCzasu);
        return;
    }
}

bool XmlEksport::CzySaDane() {
    FZnacznikCzasu = ZnacznikCzasu();
    auto wykazy = std::make_unique<TQXmlNode>();
    bool saListy = false;
    bool wynik = false;
    try {
        for (TQXmlNode& lista : FListy) {
            if (lista.getCount() > 0) {
                wykazy->addNode(lista);
                saListy = true;
            }
            lista.Clear();
        }
        if (FTowary && (FTowary->getCount() > 0 || !FTowaryPakiety.CzyPuste())) {
            FWezelTowarow = FTowary.get();
            FPakietyDokumentu = std::move(FTowaryPakiety);
            wykazy->addNodePtr(FTowary.release());
            saListy = true;
        }
        if (!saListy && FSklep.getCount() == 0) return false;

        GrupaPol* dane = FDefinicja ? FDefinicja->ZnajdzGrupe(ElementDane) : nullptr;
        FDokument.setName(NazwaElementu(FDefinicja, ElementDane));
        for (int p = 0; dane && p <= dane->MaxPozycja(); ++p) {
            IElement* dziecko = dane->ElementNaPozycji(p);
            if (!dziecko) continue;
            switch (dziecko->Id()) {
                case ElementTransmisja:
                    UstawTransmisje(false);
                    FDokument.addNode(FTransmisja);
                    FTransmisja.Clear();
                    break;
                case ElementDaneSklepu:
                    if (FSklep.getCount() > 0) {
                        FDokument.addNode(FSklep);
                        FSklep.Clear();
                        wynik = true;
                    }
                    break;
                case ElementWykazy:
                    if (saListy && wykazy) {
                        wykazy->setName(dziecko->Nazwa());
                        FDokument.addNodePtr(wykazy.release());
                        wynik = true;
                    }
                    break;
                default: break;
            }
        }
    } catch (const Exception&) {
        // A failure of the node class while assembling leaves the answer
        // reached so far; the lists node goes with the unique pointer.
    }
    return wynik;
}

bool XmlEksport::ZapiszPlik(const AnsiString& Sciezka, const std::function<void(TPlikWierszy&)>& Zapis) const {
    TPlikWierszy plik(Sciezka);
    Zapis(plik);
    return plik.Zatwierdz();
}

bool XmlEksport::ZapiszPliki(TStrings* Nazwy) {
    TStringList wlasne;
    TStrings* lista = Nazwy ? Nazwy : &wlasne;
    lista->Clear();
    FNazwaWezlaTowarow = NazwaElementu(FDefinicja, ElementTowary);

    struct TOproznij {
        XmlEksport& Pisarz;
        ~TOproznij() {
            Pisarz.FDokument.Clear();
            Pisarz.FWezelTowarow = nullptr;
            Pisarz.FPakietyDokumentu.Zwolnij();
        }
    } oproznij{*this};

    TQXmlNode* wykazy = FDokument.getNodePtr(NazwaElementu(FDefinicja, ElementWykazy));
    const TQXmlNode* towary = wykazy ? wykazy->getNodePtr(FNazwaWezlaTowarow) : nullptr;
    const int limit = FKonfig->LimitTowarow;
    int iloscPlikow = 1;
    if (limit > 0 && towary && IloscTowarow(towary) > limit)
        iloscPlikow = static_cast<int>(TfTools::RoundUp(static_cast<double>(IloscTowarow(towary)) / limit, 0));

    for (int i = 0; i < iloscPlikow; ++i) {
        if (i == 1 && wykazy) {
            for (int j = wykazy->getCount() - 1; j >= 0; --j)
                if (wykazy->getNode(j).getName() != FNazwaWezlaTowarow) wykazy->deleteNode(j);
        }
        const AnsiString nazwa = FKonfig->NazwaPlikuWykazow(FZnacznikCzasu, iloscPlikow == 1 ? -1 : i, false);
        const AnsiString podstawa = FKonfig->KatExportu + "\\" + nazwa;
        // A temporary file of an older program version must not linger
        // beside the new lists.
        DeleteFile(podstawa + ".temp");
        const AnsiString sciezka = podstawa + ".xml";
        const bool zapisany = ZapiszPlik(sciezka, [&](TPlikWierszy& Plik) {
            Plik.Linia(DeklaracjaXml());
            if (iloscPlikow == 1) ZapiszWezel(FDokument, Plik, 0, true);
            else ZapiszWezelZakres(FDokument, Plik, 0, limit * i, limit * (i + 1) - 1, true);
        });
        if (!zapisany) return false;
        lista->Add(sciezka);
    }
    return true;
}

bool XmlEksport::ZapiszStan(const AnsiString& LiniaKoncowa) {
    const AnsiString podstawa = FKonfig->KatStanow + "\\" + FKonfig->NazwaStanu;
    DeleteFile(podstawa + ".temp");
    return ZapiszPlik(podstawa + ".xml", [&](TPlikWierszy& Plik) {
        ZapiszWezel(FDokument, Plik, 0, false);
        Plik.Linia(LiniaKoncowa);
    });
}

AnsiString XmlEksport::Flaga(bool Wartosc) const { return Wartosc ? FKonfig->TekstTak : FKonfig->TekstNie; }

GrupaPol* XmlEksport::PrzygotujListe(TQXmlNode& Lista, int NumerListy, int NumerPozycji) const {
    GrupaPol* grupaListy = FDefinicja ? FDefinicja->ZnajdzGrupe(NumerListy) : nullptr;
    if (!grupaListy) return nullptr;
    Lista.Clear();
    Lista.setName(grupaListy->Nazwa());
    return FDefinicja->ZnajdzGrupe(NumerPozycji);
}
