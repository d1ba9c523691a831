#pragma once
// The XML writer of the exchange files.
//
// The writer never names a node itself: every list writer takes its group
// from the definition by number, visits the group's children by position and
// picks each value by the child's number, so the definition alone decides
// which elements exist and in which order they stand. The filled nodes hold
// raw values; escaping and the code set of the files are applied only when a
// file is written, one line per element, tab-indented, CR LF.
//
// Every file is written whole or not at all (`TAtomicFileWriter`): a list file
// appears under its final name only once it is complete, and a file whose
// rename failed is never reported as written.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/format/IFormaterEksportu.h"
#include "exchange/format/TPakietyTowarow.h"
#include "outside/utility/TQXmlNode.h"
#include "platform/SysUtils.h"

class GrupaPol;
class TDmKLVTowar;
class TKLVDlugiZasobZdjecieTowaru;
class TPlikWierszy;
namespace detail {
class TNazwyPakietow;
}

class XmlEksport : public IFormaterEksportu {
public:
    XmlEksport();
    ~XmlEksport() override;

    void Inicjuj(DefinicjePol* DefinicjaWykazow, SkIntKLVKonfig* Konfig, DefinicjePol* DefinicjaPotwierdzen) override;
    bool ZapiszPliki(TStrings* Nazwy) override;
    bool ZapiszStan(const AnsiString& LiniaKoncowa) override;
    bool CzySaDane() override;

    void DodajDaneSklepu(const DaneSklepu& Dane) override;
    void DodajJednostki(const TIndeksWlasny<DaneJednostki>& Rekordy) override;
    void DodajStawkiVat(const TIndeksWlasny<DaneStawki>& Rekordy) override;
    void DodajFormyPlatnosci(const TIndeksWlasny<DanePlatnosci>& Rekordy) override;
    void DodajWaluty(const TIndeksWlasny<DaneWaluty>& Rekordy) override;
    void DodajMagazyny(const TIndeksWlasny<DaneMagazyn>& Rekordy) override;
    void DodajUzytkownikow(const TIndeksWlasny<DaneUzytkownika>& Rekordy) override;
    void DodajAsortymenty(const TIndeksWlasny<DaneAsortymentu>& Rekordy) override;
    void DodajGrupyTowarowe(const TIndeksWlasny<DaneGrupy>& Rekordy) override;
    void DodajParametry(const TIndeksWlasny<DaneParametru>& Rekordy) override;
    void DodajKategorie(const TIndeksWlasny<DaneKategorii>& Rekordy) override;
    void DodajArtykuly(const TIndeksWlasny<DaneArtykulu>& Rekordy) override;
    void DodajKontrahentow(TDmKLVListaElementow* Lista) override;
    void DodajTowary(TDmKLVWDWykazy* Wykazy, const TBrlSetOfIntegers& Towary, const StanyWMagazynie& Stany,
                     const PointerIndexIndex& Promocje, const TBrlSetOfIntegers& DoUsuniecia) override;
    bool ZapiszPlikiPotwierdzen(TStrings* Nazwy) override;
    void DodajPotwierdzenia(const MapaPotwierdzen& Potwierdzenia) override;

    // The local time the time stamps are taken from; tests fix it.
    std::function<TDateTime()> Zegar;
    // The run's stop request, asked every few goods items while the goods
    // are read (a list of tens of thousands takes minutes); true raises
    // TZatrzymanieEksportu.
    std::function<bool()> CzyZatrzymac;

    // The stock of a goods item at a location (a warehouse id or a shop
    // number), and a goods item's price schedules; null when absent.
    static const StanTowaru* ZnajdzStanTowaru(const StanyWMagazynie& Stany, int TowId, int Miejsce);
    static const TIndeksWlasny<DanePromocji>* ZnajdzPromocjeTowaru(const PointerIndexIndex& Promocje, int TowId);

    // A picture's leaf "dane_binarne" by the configured mode: Base64 inside
    // the list (0), a file in the additional folder (1), nothing (other).
    AnsiString DaneZdjecia(TKLVDlugiZasobZdjecieTowaru& Zdjecie);
    // The picture's bytes as one Base64 text; empty when encoding fails.
    // The picture's bytes are emptied either way.
    static AnsiString ZdjecieBase64(TKLVDlugiZasobZdjecieTowaru& Zdjecie);
    void ZapiszZdjecieDoPliku(TKLVDlugiZasobZdjecieTowaru& Zdjecie);

private:
    // The twelve list nodes, in the order they stand under "wykazy".
    enum TLista {
        lsJednostki,
        lsStawki,
        lsPlatnosci,
        lsWaluty,
        lsMagazyny,
        lsUzytkownicy,
        lsAsortymenty,
        lsGrupy,
        lsParametry,
        lsKategorie,
        lsArtykuly,
        lsKontrahenci,
        lsIlosc
    };

    AnsiString ZnacznikCzasu() const;
    AnsiString DeklaracjaXml() const;
    AnsiString KonwertujLinie(const AnsiString& Linia) const;
    enum TRodzajLinii { lnLisc, lnOtwarcie, lnZamkniecie };
    void ZapiszLinie(TPlikWierszy& Plik, int Glebokosc, const TQXmlNode& Wezel, TRodzajLinii Rodzaj,
                     bool Konwertuj) const;
    // One line built in the file's buffer: the indent, the tag, and for a
    // leaf its value and the closing tag. NazwaAscii tells that the tags need
    // no code-set conversion.
    void ZapiszLinie(TPlikWierszy& Plik, int Glebokosc, std::string_view Znacznik, const std::string_view* Wartosc,
                     std::string_view ZnacznikKonca, bool NazwaAscii, bool Konwertuj) const;
    void ZapiszWezel(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const;
    void ZapiszWezelZakres(const TQXmlNode& Wezel, TPlikWierszy& Plik, int Glebokosc, int Od, int Do,
                           bool Konwertuj) const;
    void UstawTransmisje(bool Potwierdzenia);
    // Writes one file whole through Zapis; false when it could not be committed.
    bool ZapiszPlik(const AnsiString& Sciezka, const std::function<void(TPlikWierszy&)>& Zapis) const;

    // Rendering helpers shared by the list writers.
    AnsiString Flaga(bool Wartosc) const;
    // The list group and the item group by number; null when either is missing
    // (the list node is then named, or left, empty).
    GrupaPol* PrzygotujListe(TQXmlNode& Lista, int NumerListy, int NumerPozycji) const;
    // A dictionary list: one item per record, filled by the list's table.
    template <class TRekord, class TTabela>
    void DodajSlownik(TLista Lista, int NumerListy, int NumerPozycji, const TIndeksWlasny<TRekord>& Rekordy,
                      const TTabela& Tabela);

    DefinicjePol* FDefinicja = nullptr;
    DefinicjePol* FDefinicjaPotwierdzen = nullptr;
    SkIntKLVKonfig* FKonfig = nullptr;
    TQXmlNode FDokument;
    TQXmlNode FTransmisja;
    TQXmlNode FSklep;
    TQXmlNode FListy[lsIlosc];
    // The goods list. Its node carries the name; its goods items, by far
    // the largest part of a document (a hundred thousand goods are millions
    // of elements), are kept packed (TPakietyTowarow), and written from
    // there where the list stands in the document.
    std::unique_ptr<TQXmlNode> FTowary;
    TPakietyTowarow FTowaryPakiety;                          // filled by DodajTowary
    TPakietyTowarow FPakietyDokumentu;                       // those of the assembled document
    std::unique_ptr<detail::TNazwyPakietow> FNazwyPakietow;  // their element names by number
    const TQXmlNode* FWezelTowarow = nullptr;                // the goods list in the document
    void ZapiszPakiet(std::string_view Pakiet, TPlikWierszy& Plik, int Glebokosc, bool Konwertuj) const;
    int IloscTowarow(const TQXmlNode* Wezel) const;
    TQXmlNode FDokumentPotwierdzen;
    TQXmlNode FPotwierdzenia;
    AnsiString FZnacznikCzasu;
    AnsiString FNazwaWezlaTowarow;
    // The tags of the node being written, and the names open in the goods
    // item being written: kept, so that a line costs no allocation.
    mutable std::string FZnacznik, FZnacznikKonca;
    mutable std::vector<uint16_t> FOtwarte;
};
