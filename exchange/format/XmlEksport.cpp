// The writer's document: assembling the list document from the filled nodes,
// its text form, the list files with their split by the goods limit, and the
// sent-state file.
#include "exchange/format/XmlEksport.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/detail/TPakietTowaru_p.h"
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

// The name of an element of the definition, empty when it is missing.
AnsiString NazwaElementu(const DefinicjePol* Definicja, int Numer) {
    // A missing definition and a missing element both give an empty name, so callers need no check
    // of their own.
    const IElement* element = Definicja ? Definicja->ZnajdzElement(Numer) : nullptr;
    return element ? element->Nazwa() : AnsiString();
}
}  // namespace

XmlEksport::XmlEksport() : Zegar([] { return Now(); }), FNazwyPakietow(std::make_unique<detail::TNazwyPakietow>()) {}

XmlEksport::~XmlEksport() = default;

// Only the confirmations are emptied here; lists and goods already added stay for the next
// document.
void XmlEksport::Inicjuj(DefinicjePol* DefinicjaWykazow, SkIntKLVKonfig* Konfig, DefinicjePol* DefinicjaPotwierdzen) {
    FDefinicja = DefinicjaWykazow;
    FKonfig = Konfig;
    FDefinicjaPotwierdzen = DefinicjaPotwierdzen;
    FPotwierdzenia.Clear();
}

// Year first and the later fields padded with zeros, so 7:08:09 ends the stamp as 070809. The
// milliseconds are decoded only because the call returns them.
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

bool Ascii(std::string_view Tekst) {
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

// SkIntKLVKonfig::KodujXml, written into the line: control characters
// dropped, the five characters as their entities.
void DopiszKodowane(std::string& Linia, std::string_view Wartosc) {
    for (char c : Wartosc) {
        switch (c) {
            case '&': Linia += "&amp;"; break;
            case '<': Linia += "&lt;"; break;
            case '>': Linia += "&gt;"; break;
            case '"': Linia += "&quot;"; break;
            case '\'': Linia += "&apos;"; break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed, and
                // every letter beyond ASCII would be dropped as a control character.
                if (static_cast<unsigned char>(c) >= 0x20) Linia += c;
                break;
        }
    }
}

// Depths above 16 take whole runs of tabs first: 20 adds 16 and then 4. Zero or less adds nothing.
void DopiszWciecie(std::string& Linia, int Glebokosc) {
    static constexpr std::string_view Tabulatory = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (; Glebokosc > static_cast<int>(Tabulatory.size()); Glebokosc -= static_cast<int>(Tabulatory.size()))
        Linia += Tabulatory;
    if (Glebokosc > 0) Linia += Tabulatory.substr(0, static_cast<size_t>(Glebokosc));
}

}  // namespace

// Lines are built in the file's buffer and only lines with letters beyond
// ASCII go through the code-set conversion: every code set of the files
// keeps ASCII as it is, and most lines of a list (tags, numbers, flags) are
// ASCII.
void XmlEksport::ZapiszLinie(TPlikWierszy& Plik, int Glebokosc, std::string_view Znacznik,
                             const std::string_view* Wartosc, std::string_view ZnacznikKonca, bool NazwaAscii,
                             bool Konwertuj) const {
    std::string& bufor = Plik.Bufor();
    // The buffer may still hold earlier lines, already converted; this offset marks where the new
    // line begins, so that only it is converted below.
    const size_t poczatek = bufor.size();
    DopiszWciecie(bufor, Glebokosc);
    bufor += Znacznik;
    if (Wartosc) {
        // Most values need no escaping and are appended in one piece; the slower character loop is
        // kept for the others.
        if (DoKodowania(*Wartosc)) DopiszKodowane(bufor, *Wartosc);
        else bufor += *Wartosc;
        bufor += ZnacznikKonca;
    }
    // The conversion may change the length of the line, so the raw text is cut off and the
    // converted text appended in its place. A leaf is converted when either its name or its value
    // has letters beyond ASCII.
    if (Konwertuj && !(NazwaAscii && (!Wartosc || Ascii(*Wartosc)))) {
        const AnsiString linia = KonwertujLinie(bufor.substr(poczatek));
        bufor.resize(poczatek);
        bufor += linia;
    }
    // This may send the buffer and empty it, so the offset taken above must not be used
    // afterwards.
    Plik.KoniecLinii();
}

void XmlEksport::ZapiszLinie(TPlikWierszy& Plik, int Glebokosc, const TQXmlNode& Wezel, TRodzajLinii Rodzaj,
                             bool Konwertuj) const {
    const AnsiString& nazwa = Wezel.getName();
    // The tags are built in strings shared by all calls on this writer and hold only until the
    // next node's line is made.
    FZnacznik.assign(Rodzaj == lnZamkniecie ? "</" : "<");
    FZnacznik += nazwa;
    FZnacznik += '>';
    if (Rodzaj != lnLisc) {
        ZapiszLinie(Plik, Glebokosc, FZnacznik, nullptr, {}, Ascii(nazwa), Konwertuj);
        return;
    }
    FZnacznikKonca.assign("</");
    FZnacznikKonca += nazwa;
    FZnacznikKonca += '>';
    const std::string_view wartosc = Wezel.getValue();
    ZapiszLinie(Plik, Glebokosc, FZnacznik, &wartosc, FZnacznikKonca, Ascii(nazwa), Konwertuj);
}

// Unpacks one goods item straight into lines. Closing marks carry no name, so the numbers of the
// open elements are kept on a stack, whose size also gives the indent.
void XmlEksport::ZapiszPakiet(std::string_view Pakiet, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const {
    std::vector<uint16_t>& otwarte = FOtwarte;
    otwarte.clear();
    detail::TCzytnikPakietu czytnik(Pakiet);
    detail::TElementPakietu element;
    while (czytnik.Nastepny(element)) {
        // While a closing mark is read, its own element is still on the stack, hence the minus one
        // below: an item opened at depth 3 has its leaves at 4 and closes at 3 again.
        const int poziom = Glebokosc + static_cast<int>(otwarte.size());
        if (element.Rodzaj == detail::PakietZamkniecie) {
            const detail::TNazwyPakietow::TZnaczniki& z = (*FNazwyPakietow)[otwarte.back()];
            otwarte.pop_back();
            ZapiszLinie(Plik, poziom - 1, z.Zamkniecie, nullptr, {}, z.Ascii, Konwertuj);
            continue;
        }
        const detail::TNazwyPakietow::TZnaczniki& z = (*FNazwyPakietow)[element.Numer];
        if (element.Rodzaj == detail::PakietOtwarcie) {
            ZapiszLinie(Plik, poziom, z.Otwarcie, nullptr, {}, z.Ascii, Konwertuj);
            otwarte.push_back(element.Numer);
            continue;
        }
        ZapiszLinie(Plik, poziom, z.Otwarcie, &element.Wartosc, z.Zamkniecie, z.Ascii, Konwertuj);
    }
}

// Packed goods are not children of their node, so for the document's goods node the packed items
// are counted instead; for another node its children are.
int XmlEksport::IloscTowarow(const TQXmlNode* Wezel) const {
    if (!Wezel) return 0;
    if (Wezel == FWezelTowarow && !FPakietyDokumentu.CzyPuste()) return static_cast<int>(FPakietyDokumentu.Ilosc());
    return Wezel->getCount();
}

void XmlEksport::ZapiszWezel(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const {
    // A range from 0 to the largest int leaves nothing out.
    ZapiszWezelZakres(Wezel, Plik, Glebokosc, 0, std::numeric_limits<int>::max(), Konwertuj);
}

// The goods node is cut to the range only where the walk meets it first; a
// goods item beneath it is written whole.
void XmlEksport::ZapiszWezelZakres(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, int Od, int Do,
                                   bool Konwertuj) const {
    // The goods node whose direct children are being limited to the range, or null outside it.
    const TQXmlNode* ciety = nullptr;
    PrzejdzDrzewo(Wezel, Glebokosc,
                  [&](const TQXmlNode& W, const TQXmlNode* Rodzic, int Indeks, int G, TQXmlKrok Krok) {
                      if (Krok == TQXmlKrok::Zamkniecie) {
                          if (&W == ciety) ciety = nullptr;
                          ZapiszLinie(Plik, G, W, lnZamkniecie, Konwertuj);
                          return true;
                      }
                      // Only direct children of the cut node are tested, since Indeks counts goods
                      // just at that level; deeper elements have another parent.
                      if (Rodzic && Rodzic == ciety && (Indeks < Od || Indeks > Do)) return false;
                      // This test must stand before the one for leaves: with its goods packed, the
                      // node may have no children and would be written as an empty leaf. Opening
                      // tag, items and closing tag are all written here, so the walk is told not
                      // to go on into the node.
                      if (&W == FWezelTowarow && !FPakietyDokumentu.CzyPuste()) {
                          ZapiszLinie(Plik, G, W, lnOtwarcie, Konwertuj);
                          const int ostatni = static_cast<int>(FPakietyDokumentu.Ilosc()) - 1;
                          // Both ends are clamped to the items there are, because the last file's
                          // range usually reaches past them and an unlimited one always does.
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

// Fills FTransmisja only if the chosen definition has that element in its data group; otherwise
// the node stays as it was. The name is taken from the list definition whenever there is one, even
// for confirmations.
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

// Moves what the Dodaj methods gathered into FDokument, so it has to run before ZapiszPliki or
// ZapiszStan, and the gathered data is used up by it. The parts are added in the order of the
// definition; a transmission element alone does not count as data.
bool XmlEksport::CzySaDane() {
    // Taken once per document: the same stamp goes into the transmission element and into the
    // names of the list files.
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
            // The address is noted before the node is handed over; the writing methods later
            // recognise the goods node by comparing with it.
            FWezelTowarow = FTowary.get();
            FPakietyDokumentu = std::move(FTowaryPakiety);
            wykazy->addNodePtr(FTowary.release());
            saListy = true;
        }
        // Nothing was gathered, so the document is left alone and the unused lists node is freed
        // on return.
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
                    // After release the pointer is null, so a definition that names this element
                    // twice does not add the lists a second time.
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

// False comes only from the commit. An exception from opening or from Zapis passes to the caller,
// and the commit is then not reached.
bool XmlEksport::ZapiszPlik(const AnsiString& Sciezka, const std::function<void(TPlikWierszy&)>& Zapis) const {
    TPlikWierszy plik(Sciezka);
    Zapis(plik);
    return plik.Zatwierdz();
}

bool XmlEksport::ZapiszPliki(TStrings* Nazwy) {
    TStringList wlasne;
    // A null Nazwy is replaced by a local list, so the code below can add paths without checking.
    TStrings* lista = Nazwy ? Nazwy : &wlasne;
    lista->Clear();
    FNazwaWezlaTowarow = NazwaElementu(FDefinicja, ElementTowary);

    // Empties the document on every way out, exceptions and the early return included. The goods
    // pointer is reset too, as its node goes with the document; another write needs a new
    // CzySaDane.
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
    // A limit of zero or less means one file. With 250 goods and a limit of 100 the quotient 2.5
    // is rounded up to 3 files, holding items 0 to 99, 100 to 199 and 200 to 249.
    if (limit > 0 && towary && IloscTowarow(towary) > limit)
        iloscPlikow = static_cast<int>(TfTools::RoundUp(static_cast<double>(IloscTowarow(towary)) / limit, 0));

    for (int i = 0; i < iloscPlikow; ++i) {
        // From the second file on only the goods are left under the lists node, so the other lists
        // stand in the first file alone. Shop data lies outside that node and is repeated in each
        // file. Going backwards keeps the indexes still to be visited valid while nodes are
        // deleted.
        if (i == 1 && wykazy) {
            for (int j = wykazy->getCount() - 1; j >= 0; --j)
                if (wykazy->getNode(j).getName() != FNazwaWezlaTowarow) wykazy->deleteNode(j);
        }
        // A single file is named with -1 in place of a part number; split files are numbered from
        // 0.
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
        // Files already written stay on disk and in the list of names; only the remaining ones are
        // given up.
        if (!zapisany) return false;
        lista->Add(sciezka);
    }
    return true;
}

// Writes the current document without an XML declaration and without code-set conversion, though
// values are still escaped. The closing line is passed on as it came. Unlike ZapiszPliki, this
// does not empty the document.
bool XmlEksport::ZapiszStan(const AnsiString& LiniaKoncowa) {
    const AnsiString podstawa = FKonfig->KatStanow + "\\" + FKonfig->NazwaStanu;
    DeleteFile(podstawa + ".temp");
    return ZapiszPlik(podstawa + ".xml", [&](TPlikWierszy& Plik) {
        ZapiszWezel(FDokument, Plik, 0, false);
        Plik.Linia(LiniaKoncowa);
    });
}

AnsiString XmlEksport::Flaga(bool Wartosc) const { return Wartosc ? FKonfig->TekstTak : FKonfig->TekstNie; }

// The list node is cleared before it is named, so filling the same list twice replaces the first
// content. If the list group is missing, the node is not touched at all.
GrupaPol* XmlEksport::PrzygotujListe(TQXmlNode& Lista, int NumerListy, int NumerPozycji) const {
    GrupaPol* grupaListy = FDefinicja ? FDefinicja->ZnajdzGrupe(NumerListy) : nullptr;
    if (!grupaListy) return nullptr;
    Lista.Clear();
    Lista.setName(grupaListy->Nazwa());
    return FDefinicja->ZnajdzGrupe(NumerPozycji);
}
