// The writer's document: assembling the list document from the filled nodes,
// its text form, the list files with their split by the goods limit, and the
// sent-state file.
#include "exchange/format/XmlEksport.h"

#include <algorithm>
#include <cstdio>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/detail/TPlikWierszy_p.h"
#include "library/foundation/TfTools.h"
#include "platform/FileSystem.h"
#include "platform/Exception.h"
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

void XmlEksport::Inicjuj(DefinicjePol* DefinicjaWykazow, SkIntKLVKonfig* Konfig,
                         DefinicjePol* DefinicjaPotwierdzen) {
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

AnsiString XmlEksport::KonwertujLinie(const AnsiString& Linia) const {
    return FKonfig->KonwertujDoPliku(Linia);
}

AnsiString XmlEksport::DeklaracjaXml() const {
    return KonwertujLinie(FKonfig->NaglowekXml());
}

void XmlEksport::ZapiszWezel(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const {
    const AnsiString Wciecie(static_cast<size_t>(Glebokosc), '\t');
    auto Zapisz = [&](const AnsiString& Linia) { Plik.Linia(Konwertuj ? KonwertujLinie(Linia) : Linia); };
    if (Wezel.getCount() == 0) {
        Zapisz(Wciecie + "<" + Wezel.getName() + ">" + FKonfig->KodujXml(Wezel.getValue()) + "</" +
               Wezel.getName() + ">");
        return;
    }
    Zapisz(Wciecie + "<" + Wezel.getName() + ">");
    for (int i = 0; i < Wezel.getCount(); ++i)
        ZapiszWezel(Wezel.getNode(i), Plik, Glebokosc + 1, Konwertuj);
    Zapisz(Wciecie + "</" + Wezel.getName() + ">");
}

void XmlEksport::ZapiszWezelZakres(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, int Od, int Do,
                                   bool Konwertuj) const {
    if (Wezel.getCount() == 0) {
        ZapiszWezel(Wezel, Plik, Glebokosc, Konwertuj);
        return;
    }
    const AnsiString Wciecie(static_cast<size_t>(Glebokosc), '\t');
    auto Zapisz = [&](const AnsiString& Linia) { Plik.Linia(Konwertuj ? KonwertujLinie(Linia) : Linia); };
    Zapisz(Wciecie + "<" + Wezel.getName() + ">");
    if (Wezel.getName() == FNazwaWezlaTowarow) {
        for (int i = std::max(Od, 0); i <= Do && i < Wezel.getCount(); ++i)
            ZapiszWezel(Wezel.getNode(i), Plik, Glebokosc + 1, Konwertuj);
    } else {
        for (int i = 0; i < Wezel.getCount(); ++i)
            ZapiszWezelZakres(Wezel.getNode(i), Plik, Glebokosc + 1, Od, Do, Konwertuj);
    }
    Zapisz(Wciecie + "</" + Wezel.getName() + ">");
}

void XmlEksport::UstawTransmisje(bool Potwierdzenia) {
    DefinicjePol* Definicja = Potwierdzenia ? FDefinicjaPotwierdzen : FDefinicja;
    GrupaPol* Dane = Definicja ? Definicja->ZnajdzGrupe(ElementDane) : nullptr;
    if (!Dane)
        return;
    for (int p = 0; p <= Dane->MaxPozycja(); ++p) {
        IElement* Dziecko = Dane->ElementNaPozycji(p);
        if (!Dziecko || Dziecko->Id() != ElementTransmisja)
            continue;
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
        if (FTowary && FTowary->getCount() > 0) {
            Wykazy->addNodePtr(FTowary.release());
            SaListy = true;
        }
        if (!SaListy && FSklep.getCount() == 0)
            return false;

        GrupaPol* Dane = FDefinicja ? FDefinicja->ZnajdzGrupe(ElementDane) : nullptr;
        FDokument.setName(NazwaElementu(FDefinicja, ElementDane));
        for (int p = 0; Dane && p <= Dane->MaxPozycja(); ++p) {
            IElement* Dziecko = Dane->ElementNaPozycji(p);
            if (!Dziecko)
                continue;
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
            default:
                break;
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
        TQXmlNode& Dokument;
        ~TOproznij() { Dokument.Clear(); }
    } Oproznij{FDokument};

    TQXmlNode* Wykazy = FDokument.getNodePtr(NazwaElementu(FDefinicja, ElementWykazy));
    const TQXmlNode* Towary = Wykazy ? Wykazy->getNodePtr(FNazwaWezlaTowarow) : nullptr;
    const int Limit = FKonfig->LimitTowarow;
    int IloscPlikow = 1;
    if (Limit > 0 && Towary && Towary->getCount() > Limit)
        IloscPlikow = static_cast<int>(TfTools::RoundUp(static_cast<double>(Towary->getCount()) / Limit, 0));

    for (int i = 0; i < IloscPlikow; ++i) {
        if (i == 1 && Wykazy) {
            for (int j = Wykazy->getCount() - 1; j >= 0; --j)
                if (Wykazy->getNode(j).getName() != FNazwaWezlaTowarow)
                    Wykazy->deleteNode(j);
        }
        const AnsiString Nazwa = FKonfig->NazwaPlikuWykazow(FZnacznikCzasu, IloscPlikow == 1 ? -1 : i, false);
        const AnsiString Podstawa = FKonfig->KatExportu + "\\" + Nazwa;
        // A temporary file of an older program version must not linger
        // beside the new lists.
        DeleteFile(Podstawa + ".temp");
        const AnsiString Sciezka = Podstawa + ".xml";
        const bool Zapisany = ZapiszPlik(Sciezka, [&](TPlikWierszy& Plik) {
            Plik.Linia(DeklaracjaXml());
            if (IloscPlikow == 1)
                ZapiszWezel(FDokument, Plik, 0, true);
            else
                ZapiszWezelZakres(FDokument, Plik, 0, Limit * i, Limit * (i + 1) - 1, true);
        });
        if (!Zapisany)
            return false;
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

AnsiString XmlEksport::Flaga(bool Wartosc) const {
    return Wartosc ? FKonfig->TekstTak : FKonfig->TekstNie;
}

GrupaPol* XmlEksport::PrzygotujListe(TQXmlNode& Lista, int NumerListy, int NumerPozycji) const {
    GrupaPol* GrupaListy = FDefinicja ? FDefinicja->ZnajdzGrupe(NumerListy) : nullptr;
    if (!GrupaListy)
        return nullptr;
    Lista.Clear();
    Lista.setName(GrupaListy->Nazwa());
    return FDefinicja->ZnajdzGrupe(NumerPozycji);
}
