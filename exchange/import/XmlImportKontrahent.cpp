// The customer, the warehouse and the shop of an imported order, settled
// before the order document is opened.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/foundation/TMCfgParam.h"
#include "outside/business/TDmKLVWDWykazy.h"

using namespace klv_import;

// Settles KontrId by one of three routes: the configured receipt customer, a known customer, or
// one marked as new, which is created or updated. A refused order returns the result of Odrzuc at
// once. Customer changes are saved here, so they are made before the later steps can refuse the
// order.
bool XmlImport::UstalKontrahenta(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane) {
    Dane.KontrId = -1;
    const TQXmlNode* finansowy = Zamowienie.getNodePtr("dokument_finansowy");
    if (Konfig->KontrIdDlaZamParag >= 1 && finansowy &&
        SkIntKLVKonfig::TypDokDlaNazwyRealizacji(finansowy->getValue()) == 28) {
        // Receipt orders all go to one configured customer.
        Dane.KontrId = Konfig->KontrIdDlaZamParag;
        // Leaving here skips every save, so the buyer's data and addresses from the order are not
        // written into the shared receipt customer.
        return true;
    }
    if (const TQXmlNode* kontrId = Zamowienie.getNodePtr("kontrahent_id")) {
        Dane.KontrId = Calkowita(kontrId->getValue());
        // An id of 0 counts as no id, so that the tests for a negative value below treat it like a
        // missing element.
        if (Dane.KontrId == 0) Dane.KontrId = -1;
    }
    bool luzne = false, nowy = false;
    if (const TQXmlNode* czyNowy = Zamowienie.getNodePtr("czy_nowy_kontrahent")) {
        // The TekstNZ answer also counts as new; it differs from TekstTak only in the luzne
        // argument given to the search.
        luzne = czyNowy->getValue() == Konfig->TekstNZ;
        nowy = czyNowy->getValue() == Konfig->TekstTak || luzne;
    }
    const TQXmlNode* nowyKontrahent = Zamowienie.getNodePtr("nowy_kontrahent");
    // For a customer not marked as new, the given id comes first and the search by nowy_kontrahent
    // is used only without one. Past this block KontrId is no longer negative.
    if (Dane.KontrId < 0 && !nowy) {
        if (nowyKontrahent) Dane.KontrId = ZnajdzKontrahenta(nowyKontrahent, false);
        if (Dane.KontrId < 0)
            return Odrzuc(Zamowienie, Ansi("UWAGA: Przy imporcie dokumentu nie podano id kontrahenta i znacznik "
                                           "czy_nowy_kontrahent ustawiony na nie. Nie można zapisać dokumentu bez "
                                           "kontrahenta."));
    }
    Dane.WezelDanychDostawy = Zamowienie.getNodePtr("dane_dostawy");
    Dane.WezelDanychFakturyVat = Zamowienie.getNodePtr("dane_faktury_vat");
    if (nowy) {
        if (!nowyKontrahent)
            return Odrzuc(Zamowienie, Ansi("UWAGA: przy imporcie dokumentu zaznaczono, że nowy kontrahent a nie ma "
                                           "znacznika nowy_kontrahent. Pomijam ten dokument"));
        // The search result replaces any kontrahent_id from the file. A match is updated instead
        // of added again, and the required elements are checked only when nobody was found.
        Dane.KontrId = ZnajdzKontrahenta(nowyKontrahent, luzne);
        if (Dane.KontrId < 0) {
            AnsiString braki;
            BrakiNowegoKontrahenta(Zamowienie, true, braki);
            if (!braki.empty())
                return Odrzuc(Zamowienie, Ansi("UWAGA: brak wymaganych tagów nowego kontrahetna: ") + braki +
                                              ". Pomijam ten dokument");
        }
        // A negative id makes ZapiszKontrahenta create the record, any other id updates it; the id
        // of the saved record comes back.
        Dane.KontrId =
            ZapiszKontrahenta(Dane.KontrId, nowyKontrahent, Dane.WezelDanychDostawy, Dane.WezelDanychFakturyVat);
        if (Dane.KontrId < 0)
            return Odrzuc(Zamowienie, Ansi("UWAGA: nie udało się założyć nowego kontrahetna. Pomijam ten dokument"));
        return true;
    }
    // With nullptr for the customer element only the addresses are written and the record is set
    // active; the customer's other data stays. The id is already known, so the result is not
    // needed.
    if (Dane.WezelDanychDostawy || Dane.WezelDanychFakturyVat)
        ZapiszKontrahenta(Dane.KontrId, nullptr, Dane.WezelDanychDostawy, Dane.WezelDanychFakturyVat);
    return true;
}

// Has two fallbacks: 0 asks for the default in parameter 31, and -1 for the user's own default
// warehouse. Any other number is kept as given.
void XmlImport::UstalMagazyn(const TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane) {
    Dane.MagId = -1;
    if (const TQXmlNode* magazyn = Zamowienie.getNodePtr("magazyn_id")) Dane.MagId = Calkowita(magazyn->getValue());
    else Loguj(Ansi("Nie podano magazynu przypisuję dokument do domyślnego magazynu użytkownika."), plInfo);
    if (Dane.MagId == 0) {
        const int domyslny = Wykazy->Parametr(31, true)->GetAsInteger();
        if (CzyMagazyn(domyslny)) {
            Dane.MagId = domyslny;
            Loguj(Ansi("Ustawiam domyślny magazyn dla zamówień ze sklepu internetowego: ") + IntToStr(Dane.MagId),
                  plInfo);
        } else {
            // Passes the choice on to the user's default below. For example, 0 in the file with no
            // valid warehouse in parameter 31 becomes -1 and then that default.
            Dane.MagId = -1;
        }
    }
    if (Dane.MagId == -1) Dane.MagId = Wykazy->DomyslnyMagazynUzytkownika(false);
}

bool XmlImport::UstalSklep(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane) {
    Dane.SklepId = -1;
    if (CzyNiepustyZnacznik(Zamowienie, "nr_seryjny_sklepu"))
        Dane.SklepId = SklepPoNrSeryjnym(WartoscZnacznika(Zamowienie, "nr_seryjny_sklepu"));
    // The shop number is tried only when the serial number was missing, empty or gave a negative
    // answer; a serial number that finds a shop wins over it.
    if (Dane.SklepId < 0 && CzyNiepustyZnacznik(Zamowienie, "nr_sklepu"))
        Dane.SklepId = SklepPoNrSklepu(Calkowita(WartoscZnacznika(Zamowienie, "nr_sklepu")));
    if (Dane.SklepId < 1)
        return Odrzuc(Zamowienie, Ansi("UWAGA: Przy imporcie dokumentu nie podano poprawnego nr_seryjny_sklepu lub "
                                       "nr_sklepu - nie wiadomo do którego sklepu ma być wysłane zamówienie - więc "
                                       "zamówienie zostaje odrzucone."));
    return true;
}
