// Recipe documents from the components of an order position: one product
// position (the ordered goods, one unit) and one component position per
// component the shop sent, priced from the goods records. The order writer
// saves the recipes after the order and links each to its position.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKLVWzorzec.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {

constexpr int KLV_TYPDOK_RECEPTURA = 139;
constexpr int KLV_ZNTX_KOMENTARZ = 17;

}  // namespace

// Passes the references on as pointers and drops the result: an error arrives as an exception, and
// a recipe that was made shows in the list.
void XmlImport::DodajRecepture(const TQXmlNode& Skladniki, TDmKLVDokument* Dokument, int IndeksPozycji,
                               std::vector<std::unique_ptr<TDmKLVDokument>>& Receptury) {
    UtworzRecepture(&Skladniki, Dokument, IndeksPozycji, &Receptury);
}

// The result does not tell whether a recipe was made. It is false when there are no components or
// no list, but true also when there are no component positions or none could be added; only a new
// entry in Receptury shows a recipe. Exceptions are logged with the position number and thrown on
// to the order import.
bool XmlImport::UtworzRecepture(const TQXmlNode* Skladniki, TDmKLVDokument* Dokument, int IndeksPozycji,
                                std::vector<std::unique_ptr<TDmKLVDokument>>* Receptury) {
    // Without components no recipe; without component positions nothing to do.
    if (!Skladniki || Skladniki->getCount() == 0 || !Receptury) return false;
    const TQXmlNode* pozycjeSkladnika = Skladniki->getNodePtr("pozycje_skladnika");
    if (!pozycjeSkladnika || pozycjeSkladnika->getCount() == 0) return true;
    // The position the recipe is for.
    TDmKLVPozycjeDok* pozycje = Dokument->GetPozycje();
    // This moves the current position of the order and it is not moved back. DodajSkladnikiPozycji
    // passes the index of the last position, so the order stays on the position it was already
    // working on.
    pozycje->SetIndeks(IndeksPozycji);
    const int towId = pozycje->GetTowId();
    const int kolejnosc = pozycje->GetKolejnosc();
    const AnsiString tekst0 = pozycje->GetTekstyPoz(0);
    const AnsiString tekst13 = pozycje->GetTekstyPoz(13);
    // The recipe document.
    auto receptura = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    try {
        receptura->OtworzNowy();
        receptura->SetTypDok(KLV_TYPDOK_RECEPTURA);
        receptura->SetUzId(Dokument->GetUzId());
        receptura->SetData(Dokument->GetData());
        receptura->SetMagId(Dokument->GetMagId());
        // Ties the recipe to its order position by the position's Kolejnosc, not by its index.
        receptura->SetParam1(kolejnosc);
        // Parameter 662 equal to 1 gives price level 5, any other value level 6. It must be set
        // before the first position is added, because DodajPozycjeReceptury chooses the price by
        // it.
        receptura->SetPoziomCen(Wykazy->Parametr(662, true)->GetAsInteger() == 1 ? 5 : 6);
        // This comment belongs to the whole component block. The comments of single components are
        // set on their own positions.
        if (const TQXmlNode* komentarz = Skladniki->getNodePtr("komentarz"))
            receptura->SetTekst(KLV_ZNTX_KOMENTARZ, komentarz->getValue());
        // The product first, then its components.
        DodajPozycjeReceptury(receptura.get(), towId, 1, true, tekst0, tekst13);
        // The product is already in the recipe at this point. If no component follows, the
        // document is not put on the list and is freed with its product position when the method
        // ends.
        if (DodajSkladnikiReceptury(pozycjeSkladnika, receptura.get(), IndeksPozycji)) {
            // The product's value from the components'.
            TDmKLVWzorzec::UstawJesliTrzebaWartoscPozycjiPrzychodowejWgPozycjiRozchodowychDlaReceptury(receptura.get());
            // The summing has to follow the setting of the product's value and precede the total,
            // which is read from the summed net and tax.
            receptura->GetPozycje()->WysumujPozycjeDokumentu(false, nullptr, 0, 0, 100, nullptr);
            receptura->SetRazem(receptura->GetNetto() + receptura->GetPodatek());
            // Ownership passes to the list and receptura is empty afterwards. An exception before
            // this line frees the unfinished document and leaves the list as it was.
            Receptury->push_back(std::move(receptura));
            return true;
        }
        // People count positions from 1, so index 0 is logged as 1. The order itself is kept, only
        // without this recipe.
        Loguj(Ansi("UWAGA: dla pozycji: ") + IntToStr(IndeksPozycji + 1) + ", TowId: " + IntToStr(towId) +
                  Ansi("  nie udało się dodać żadnej pozycji składnika. Receptura nie będzie tworzona"),
              plInfo);
        return true;
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd podczas tworzenia receptury dla pozycji zamówienia nr: ") +
                             IntToStr(IndeksPozycji + 1) + ", TowId: " + IntToStr(towId));
        throw;
    } catch (...) {
        Loguj(Ansi("UWAGA: Błąd podczas tworzenia receptury dla pozycji zamówienia nr: ") +
                  IntToStr(IndeksPozycji + 1) + ", TowId: " + IntToStr(towId),
              plInfo);
        throw;
    }
}

// Checks each component for goods, existence and quantity, in that order. A component that fails a
// check is logged and left out while the others go on, so a recipe can hold fewer components than
// the shop sent.
bool XmlImport::DodajSkladnikiReceptury(const TQXmlNode* Pozycje, TDmKLVDokument* Receptura, int IndeksPozycji) {
    if (!Pozycje || Pozycje->getCount() == 0 || !Receptura) return false;
    TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
    bool dodano = false;
    for (int i = 0; i < Pozycje->getCount(); ++i) {
        const TQXmlNode& skladnik = Pozycje->getNode(i);
        // Names are compared in lower case, so "Pozycja_Skladnika" matches too. Other elements are
        // passed over without a log entry.
        if (AnsiLowerCase(skladnik.getName()) != "pozycja_skladnika") continue;
        // Counts elements of the block, not accepted components: when another element stands
        // first, the first component is logged as number 2.
        const AnsiString nr = IntToStr(i + 1);
        const AnsiString pozycja = IntToStr(IndeksPozycji);
        // The component's goods item.
        int towId = -1;
        if (const TQXmlNode* id = skladnik.getNodePtr("towar_id")) towId = klv_import::Calkowita(id->getValue());
        // The same rule as in TowarPozycji: the code is tried only when the id is missing or
        // negative.
        if (towId < 0) {
            towId = -1;
            const TQXmlNode* kod = skladnik.getNodePtr("kod");
            if (kod && !kod->getValue().empty()) towId = ZnajdzTowarPoKodzie(kod->getValue());
        }
        if (towId < 0) {
            Loguj(Ansi("UWAGA: W składniku nr: ") + nr + Ansi(" do pozycji numer: ") + pozycja +
                      Ansi(" dokumentu zamówienia brak lub niepoprawny id towaru") + skladnik.getValue() +
                      Ansi(". Pomijam tą pozycje."),
                  plWarning);
            continue;
        }
        // A goods item that cannot be locked does not exist: the component
        // is left out.
        if (!klv_import::TowarIstnieje(bufor, towId)) {
            Loguj(
                Ansi("UWAGA  W składniku nr: ") + nr + Ansi(" do pozycji numer: ") + pozycja +
                    Ansi(" zamówienia przysłano id towaru który nie istnieje w bazie, pozycja dok. zostaje pominięta."),
                plSevere);
            continue;
        }
        // Its quantity; a component without one is left out.
        const TQXmlNode* ilosc = skladnik.getNodePtr("ilosc");
        // The test is for the element and not for its value; an "ilosc" of 0 still adds the
        // component, with quantity 0.
        if (!ilosc) {
            Loguj(Ansi("UWAGA: W składniku nr: ") + nr + Ansi(" do pozycji numer: ") + pozycja +
                      Ansi(" zamówienia brak ilości"),
                  plSevere);
            continue;
        }
        // The comments are trimmed first, so one made of spaces counts as empty and sets no text.
        DodajPozycjeReceptury(Receptura, towId, klv_import::LiczbaZPliku(ilosc->getName(), ilosc->getValue()), false,
                              Trim(skladnik.getNodeValue("komentarz1")), Trim(skladnik.getNodeValue("komentarz2")));
        dodano = true;
    }
    return dodano;
}

// Adds both kinds of position, the product and the components. Exceptions from filling the
// position are logged here and turned into false, so they do not reach the catch blocks of
// UtworzRecepture.
bool XmlImport::DodajPozycjeReceptury(TDmKLVDokument* Receptura, int TowId, long double Ilosc, bool Produkt,
                                      const AnsiString& Tekst0, const AnsiString& Tekst13) {
    TDmKLVPozycjeDok* pozycje = Receptura->GetPozycje();
    // Stands outside the try block: when adding the position fails, the exception goes up through
    // UtworzRecepture and stops the import of the order's positions.
    pozycje->Dodaj(TowId);
    try {
        // The goods item's type, rate and prices.
        TDmKLVTowar towar(nullptr, Wykazy, nullptr);
        towar.Odczytaj(TowId);
        // Must run before the price is chosen: on level 6 the price is read from the position with
        // GetCenaMag, not from the goods item.
        pozycje->AktualizujTypStawkeICeny(&towar, Receptura->GetMagId(), false);
        pozycje->SetTypPozycji(0);
        // The default price: the record price on price level 5, else the
        // warehouse price.
        if (Receptura->GetPoziomCen() == 5) pozycje->UstawCeneDomyslna(5, towar.GetCenaEw());
        else pozycje->UstawCeneDomyslna(6, pozycje->GetCenaMag());
        // The product's quantity comes in, a component's goes out.
        const double ilosc = static_cast<double>(Ilosc);
        // The direction lies in which argument holds the quantity: one unit of the product goes as
        // (price, 1, 0, 0), a component of 0.25 as (price, 0, 0, 0.25). Swapping the two would
        // turn the recipe round.
        if (Produkt) pozycje->UstawJakPZ(pozycje->GetCenaDomyslna(), ilosc, 0, 0);
        else pozycje->UstawJakPZ(pozycje->GetCenaDomyslna(), 0, 0, ilosc);
        // The position texts.
        if (!Tekst0.empty()) pozycje->SetTekstyPoz(0, Tekst0);
        if (!Tekst13.empty()) pozycje->SetTekstyPoz(13, Tekst13);
        return true;
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd podczas dodawania pozycji receptury z towarem o towId: ") + IntToStr(TowId));
    } catch (...) {
        LogujWyjatek(nullptr,
                     Ansi("Nieznany błąd podczas dodawania pozycji receptury z towarem o towId: ") + IntToStr(TowId));
    }
    return false;
}
