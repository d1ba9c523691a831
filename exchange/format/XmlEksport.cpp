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
    const IElement* Element = Definicja ? Definicja->ZnajdzElement(Numer) : nullptr;
    return Element ? Element->Nazwa() : AnsiString();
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
    int Rok, Miesiac, Dzien, Godzina, Minuta, Sekunda, Milisekunda;
    const TDateTime Teraz = Zegar();
    DecodeDate(Teraz, Rok, Miesiac, Dzien);
    DecodeTime(Teraz, Godzina, Minuta, Sekunda, Milisekunda);
    char Tekst[32];
    std::snprintf(Tekst, sizeof Tekst, "%4d%02d%02d%02d%02d%02d", Rok, Miesiac, Dzien, Godzina, Minuta, Sekunda);
    return Tekst;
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
    std::string& L = FLinia;
    L.assign(static_cast<size_t>(Glebokosc), '\t');
    if (Rodzaj == lnZamkniecie) L += "</";
    else L += '<';
    L += Wezel.getName();
    L += '>';
    if (Rodzaj == lnLisc) {
        const AnsiString& Wartosc = Wezel.getValue();
        if (DoKodowania(Wartosc)) L += FKonfig->KodujXml(Wartosc);
        else L += Wartosc;
        L += "</";
        L += Wezel.getName();
        L += '>';
    }
    if (Konwertuj && !Ascii(L)) Plik.Linia(KonwertujLinie(L));
    else Plik.Linia(L);
}

void XmlEksport::ZapiszLinie(TPlikWierszy& Plik, int Glebokosc, const AnsiString& Nazwa,
                             const std::string_view* Wartosc, bool Zamkniecie, bool Konwertuj) const {
    std::string& L = FLinia;
    L.assign(static_cast<size_t>(Glebokosc), '\t');
    L += Zamkniecie ? "</" : "<";
    L += Nazwa;
    L += '>';
    if (Wartosc) {
        if (DoKodowania(*Wartosc)) L += FKonfig->KodujXml(AnsiString(*Wartosc));
        else L += *Wartosc;
        L += "</";
        L += Nazwa;
        L += '>';
    }
    if (Konwertuj && !Ascii(L)) Plik.Linia(KonwertujLinie(L));
    else Plik.Linia(L);
}

// A packed goods item: its elements in document order, each as one byte of
// kind (a leaf, the opening or the closing of an element with children),
// then for a leaf or an opening two bytes of the name's number, and for a
// leaf the value's length in 7-bit groups and its bytes.
namespace {
constexpr char PakietLisc = 0, PakietOtwarcie = 1, PakietZamkniecie = 2;
}

void XmlEksport::Spakuj(const TQXmlNode& Wezel, std::string& Pakiet) {
    auto Numer = [&](const AnsiString& Nazwa) {
        auto Znaleziony = FNumeryNazw.find(Nazwa);
        if (Znaleziony == FNumeryNazw.end()) {
            Znaleziony = FNumeryNazw.emplace(Nazwa, static_cast<uint16_t>(FNazwyPakietow.size())).first;
            FNazwyPakietow.push_back(Nazwa);
        }
        Pakiet += static_cast<char>(Znaleziony->second & 0xFF);
        Pakiet += static_cast<char>(Znaleziony->second >> 8);
    };
    PrzejdzDrzewo(Wezel, 0, [&](const TQXmlNode& W, const TQXmlNode*, int, int, TQXmlKrok Krok) {
        if (Krok == TQXmlKrok::Zamkniecie) {
            Pakiet += PakietZamkniecie;
            return true;
        }
        if (Krok == TQXmlKrok::Otwarcie) {
            Pakiet += PakietOtwarcie;
            Numer(W.getName());
            return true;
        }
        Pakiet += PakietLisc;
        Numer(W.getName());
        size_t Dlugosc = W.getValue().size();
        do {
            Pakiet += static_cast<char>((Dlugosc & 0x7F) | (Dlugosc > 0x7F ? 0x80 : 0));
            Dlugosc >>= 7;
        } while (Dlugosc);
        Pakiet += W.getValue();
        return true;
    });
}

void XmlEksport::ZapiszPakiet(const std::string& Pakiet, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const {
    std::vector<uint16_t> Otwarte;
    size_t p = 0;
    auto Numer = [&] {
        const uint16_t N = static_cast<uint16_t>(static_cast<unsigned char>(Pakiet[p]) |
                                                 (static_cast<unsigned char>(Pakiet[p + 1]) << 8));
        p += 2;
        return N;
    };
    while (p < Pakiet.size()) {
        const char Rodzaj = Pakiet[p++];
        const int Poziom = Glebokosc + static_cast<int>(Otwarte.size());
        if (Rodzaj == PakietZamkniecie) {
            const uint16_t N = Otwarte.back();
            Otwarte.pop_back();
            ZapiszLinie(Plik, Poziom - 1, FNazwyPakietow[N], nullptr, true, Konwertuj);
            continue;
        }
        const uint16_t N = Numer();
        if (Rodzaj == PakietOtwarcie) {
            ZapiszLinie(Plik, Poziom, FNazwyPakietow[N], nullptr, false, Konwertuj);
            Otwarte.push_back(N);
            continue;
        }
        size_t Dlugosc = 0;
        for (int Przesuniecie = 0;; Przesuniecie += 7) {
            const unsigned char B = static_cast<unsigned char>(Pakiet[p++]);
            Dlugosc |= static_cast<size_t>(B & 0x7F) << Przesuniecie;
            if (!(B & 0x80)) break;
        }
        const std::string_view Wartosc(Pakiet.data() + p, Dlugosc);
        p += Dlugosc;
        ZapiszLinie(Plik, Poziom, FNazwyPakietow[N], &Wartosc, false, Konwertuj);
    }
}

int XmlEksport::IloscTowarow(const TQXmlNode* Wezel) const {
    if (!Wezel) return 0;
    if (Wezel == FWezelTowarow && !FPakietyDokumentu.empty()) return static_cast<int>(FPakietyDokumentu.size());
    return Wezel->getCount();
}

void XmlEksport::ZapiszWezel(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const {
    ZapiszWezelZakres(Wezel, Plik, Glebokosc, 0, std::numeric_limits<int>::max(), Konwertuj);
}

// The goods node is cut to the range only where the walk meets it first; a
// goods item beneath it is written whole.
void XmlEksport::ZapiszWezelZakres(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, int Od, int Do,
                                   bool Konwertuj) const {
    const TQXmlNode* Ciety = nullptr;
    PrzejdzDrzewo(Wezel, Glebokosc,
                  [&](const TQXmlNode& W, const TQXmlNode* Rodzic, int Indeks, int G, TQXmlKrok Krok) {
                      if (Krok == TQXmlKrok::Zamkniecie) {
                          if (&W == Ciety) Ciety = nullptr;
                          ZapiszLinie(Plik, G, W, lnZamkniecie, Konwertuj);
                          return true;
                      }
                      if (Rodzic && Rodzic == Ciety && (Indeks < Od || Indeks > Do)) return false;
                      if (&W == FWezelTowarow && !FPakietyDokumentu.empty()) {
                          ZapiszLinie(Plik, G, W, lnOtwarcie, Konwertuj);
                          const int Ostatni = static_cast<int>(FPakietyDokumentu.size()) - 1;
                          for (int i = std::max(Od, 0); i <= std::min(Do, Ostatni); ++i)
                              ZapiszPakiet(FPakietyDokumentu[i], Plik, G + 1, Konwertuj);
                          ZapiszLinie(Plik, G, W, lnZamkniecie, Konwertuj);
                          return false;
                      }
                      if (Krok == TQXmlKrok::Lisc) {
                          ZapiszLinie(Plik, G, W, lnLisc, Konwertuj);
                          return true;
                      }
                      if (!Ciety && W.getName() == FNazwaWezlaTowarow) Ciety = &W;
                      ZapiszLinie(Plik, G, W, lnOtwarcie, Konwertuj);
                      return true;
                  });
}

void XmlEksport::UstawTransmisje(bool Potwierdzenia) {
    DefinicjePol* Definicja = Potwierdzenia ? FDefinicjaPotwierdzen : FDefinicja;
    GrupaPol* Dane = Definicja ? Definicja->ZnajdzGrupe(ElementDane) : nullptr;
    if (!Dane) return;
    for (int p = 0; p <= Dane->MaxPozycja(); ++p) {
        IElement* Dziecko = Dane->ElementNaPozycji(p);
        if (!Dziecko || Dziecko->Id() != ElementTransmisja) continue;
        FTransmisja.Clear();
        FTransmisja.setName(NazwaElementu(FDefinicja ? FDefinicja : Definicja, ElementTransmisja));
        FTransmisja.setValue(FZnacznikCzasu);
        return;
    }
}

bool XmlEksport::CzySaDane() {
    FZnacznikCzasu = ZnacznikCzasu();
    auto Wykazy = std::make_unique<TQXmlNode>();
    bool SaListy = false;
    bool Wynik = false;
    try {
        for (TQXmlNode& Lista : FListy) {
            if (Lista.getCount() > 0) {
                Wykazy->addNode(Lista);
                SaListy = true;
            }
            Lista.Clear();
        }
        if (FTowary && (FTowary->getCount() > 0 || !FTowaryPakiety.empty())) {
            FWezelTowarow = FTowary.get();
            FPakietyDokumentu = std::move(FTowaryPakiety);
            FTowaryPakiety.clear();
            Wykazy->addNodePtr(FTowary.release());
            SaListy = true;
        }
        if (!SaListy && FSklep.getCount() == 0) return false;

        GrupaPol* Dane = FDefinicja ? FDefinicja->ZnajdzGrupe(ElementDane) : nullptr;
        FDokument.setName(NazwaElementu(FDefinicja, ElementDane));
        for (int p = 0; Dane && p <= Dane->MaxPozycja(); ++p) {
            IElement* Dziecko = Dane->ElementNaPozycji(p);
            if (!Dziecko) continue;
            switch (Dziecko->Id()) {
                case ElementTransmisja:
                    UstawTransmisje(false);
                    FDokument.addNode(FTransmisja);
                    FTransmisja.Clear();
                    break;
                case ElementDaneSklepu:
                    if (FSklep.getCount() > 0) {
                        FDokument.addNode(FSklep);
                        FSklep.Clear();
                        Wynik = true;
                    }
                    break;
                case ElementWykazy:
                    if (SaListy && Wykazy) {
                        Wykazy->setName(Dziecko->Nazwa());
                        FDokument.addNodePtr(Wykazy.release());
                        Wynik = true;
                    }
                    break;
                default: break;
            }
        }
    } catch (const Exception&) {
        // A failure of the node class while assembling leaves the answer
        // reached so far; the lists node goes with the unique pointer.
    }
    return Wynik;
}

bool XmlEksport::ZapiszPlik(const AnsiString& Sciezka, const std::function<void(TPlikWierszy&)>& Zapis) const {
    TPlikWierszy Plik(Sciezka);
    Zapis(Plik);
    return Plik.Zatwierdz();
}

bool XmlEksport::ZapiszPliki(TStrings* Nazwy) {
    TStringList Wlasne;
    TStrings* Lista = Nazwy ? Nazwy : &Wlasne;
    Lista->Clear();
    FNazwaWezlaTowarow = NazwaElementu(FDefinicja, ElementTowary);

    struct TOproznij {
        XmlEksport& Pisarz;
        ~TOproznij() {
            Pisarz.FDokument.Clear();
            Pisarz.FWezelTowarow = nullptr;
            std::vector<std::string>().swap(Pisarz.FPakietyDokumentu);
        }
    } Oproznij{*this};

    TQXmlNode* Wykazy = FDokument.getNodePtr(NazwaElementu(FDefinicja, ElementWykazy));
    const TQXmlNode* Towary = Wykazy ? Wykazy->getNodePtr(FNazwaWezlaTowarow) : nullptr;
    const int Limit = FKonfig->LimitTowarow;
    int IloscPlikow = 1;
    if (Limit > 0 && Towary && IloscTowarow(Towary) > Limit)
        IloscPlikow = static_cast<int>(TfTools::RoundUp(static_cast<double>(IloscTowarow(Towary)) / Limit, 0));

    for (int i = 0; i < IloscPlikow; ++i) {
        if (i == 1 && Wykazy) {
            for (int j = Wykazy->getCount() - 1; j >= 0; --j)
                if (Wykazy->getNode(j).getName() != FNazwaWezlaTowarow) Wykazy->deleteNode(j);
        }
        const AnsiString Nazwa = FKonfig->NazwaPlikuWykazow(FZnacznikCzasu, IloscPlikow == 1 ? -1 : i, false);
        const AnsiString Podstawa = FKonfig->KatExportu + "\\" + Nazwa;
        // A temporary file of an older program version must not linger
        // beside the new lists.
        DeleteFile(Podstawa + ".temp");
        const AnsiString Sciezka = Podstawa + ".xml";
        const bool Zapisany = ZapiszPlik(Sciezka, [&](TPlikWierszy& Plik) {
            Plik.Linia(DeklaracjaXml());
            if (IloscPlikow == 1) ZapiszWezel(FDokument, Plik, 0, true);
            else ZapiszWezelZakres(FDokument, Plik, 0, Limit * i, Limit * (i + 1) - 1, true);
        });
        if (!Zapisany) return false;
        Lista->Add(Sciezka);
    }
    return true;
}

bool XmlEksport::ZapiszStan(const AnsiString& LiniaKoncowa) {
    const AnsiString Podstawa = FKonfig->KatStanow + "\\" + FKonfig->NazwaStanu;
    DeleteFile(Podstawa + ".temp");
    return ZapiszPlik(Podstawa + ".xml", [&](TPlikWierszy& Plik) {
        ZapiszWezel(FDokument, Plik, 0, false);
        Plik.Linia(LiniaKoncowa);
    });
}

AnsiString XmlEksport::Flaga(bool Wartosc) const { return Wartosc ? FKonfig->TekstTak : FKonfig->TekstNie; }

GrupaPol* XmlEksport::PrzygotujListe(TQXmlNode& Lista, int NumerListy, int NumerPozycji) const {
    GrupaPol* GrupaListy = FDefinicja ? FDefinicja->ZnajdzGrupe(NumerListy) : nullptr;
    if (!GrupaListy) return nullptr;
    Lista.Clear();
    Lista.setName(GrupaListy->Nazwa());
    return FDefinicja->ZnajdzGrupe(NumerPozycji);
}
