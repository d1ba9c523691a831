// The order-confirmation file definition. Every number, name and identifier
// is part of the format the shop reads.
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/detail/WierszDefinicji_p.h"

namespace {

using namespace ElementyPotwierdzen;

// number, parent, group, lowest prices only (never here), field identifier, XML name
constexpr detail::WierszDefinicji Wiersze[] = {
    {sippDane, -1, true, false, "sippDane", "dane"},
    {sippTransmisja_id, sippDane, false, false, "sippTransmisja_id", "transmisja_id"},
    {sippPotwierdzenia, sippDane, true, false, "sippPotwierdzenia", "potwierdzenia"},
    {sippPPotwierdzenie, sippPotwierdzenia, true, false, "sippPPotwierdzenie", "potwierdzenie"},
    {sippPPDok_id, sippPPotwierdzenie, false, false, "sippPPDok_id", "dok_id"},
    {sippPPNr_dokumentu_zamowienia, sippPPotwierdzenie, false, false, "sippPPNr_dokumentu_zamowienia",
     "nr_dokumentu_zamowienia"},
    {sippPPNr_sklepu, sippPPotwierdzenie, false, false, "sippPPNr_sklepu", "nr_sklepu"},
    {sippPPNr_seryjny_sklepu, sippPPotwierdzenie, false, false, "sippPPNr_seryjny_sklepu", "nr_seryjny_sklepu"},
    {sippPPData_zamowienia, sippPPotwierdzenie, false, false, "sippPPData_zamowienia", "data_zamowienia"},
    {sippPPData_realizacji_zamowienia, sippPPotwierdzenie, false, false, "sippPPData_realizacji_zamowienia",
     "data_realizacji_zamowienia"},
    {sippPPIlosc_dni_opoznienia, sippPPotwierdzenie, false, false, "sippPPIlosc_dni_opoznienia",
     "ilosc_dni_opoznienia"},
    {sippPPStatus_zamowienia, sippPPotwierdzenie, false, false, "sippPPStatus_zamowienia", "status_zamowienia"},
    {sippPPUzytkownik_id, sippPPotwierdzenie, false, false, "sippPPUzytkownik_id", "uzytkownik_id"},
    {sippPPNr_dok_realizujacego, sippPPotwierdzenie, false, false, "sippPPNr_dok_realizujacego",
     "nr_dok_realizujacego"},
    {sippPPNazwa_pliku_pdf, sippPPotwierdzenie, false, false, "sippPPNazwa_pliku_pdf", "nazwa_pliku_pdf"},
    {sippPPOpis_potwierdzenia, sippPPotwierdzenie, true, false, "sippPPOpis_potwierdzenia", "opis_potwierdzenia"},
    {sippPPOKomentarz, sippPPOpis_potwierdzenia, false, false, "sippPPOKomentarz", "komentarz"},
    {sippPPODotyczy_dok, sippPPOpis_potwierdzenia, false, false, "sippPPODotyczy_dok", "dotyczy_dok"},
    {sippPPOTekst1, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst1", "tekst1"},
    {sippPPOTekst2, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst2", "tekst2"},
    {sippPPOTekst3, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst3", "tekst3"},
    {sippPPOTekst4, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst4", "tekst4"},
    {sippPPOTekst5, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst5", "tekst5"},
    {sippPPOTekst6, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst6", "tekst6"},
    {sippPPOTekst7, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst7", "tekst7"},
    {sippPPOTekst8, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst8", "tekst8"},
    {sippPPOTekst9, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst9", "tekst9"},
    {sippPPOTekst10, sippPPOpis_potwierdzenia, false, false, "sippPPOTekst10", "tekst10"},
    {sippPPZgodnosc_zamowienia, sippPPotwierdzenie, false, false, "sippPPZgodnosc_zamowienia", "zgodnosc_zamowienia"},
    {sippPPZrealizowane_pozycje, sippPPotwierdzenie, true, false, "sippPPZrealizowane_pozycje", "zrealizowane_pozycje"},
    {sippPPZZrealizowana_pozycja, sippPPZrealizowane_pozycje, true, false, "sippPPZZrealizowana_pozycja",
     "zrealizowana_pozycja"},
    {sippPPZZTow_id, sippPPZZrealizowana_pozycja, false, false, "sippPPZZTow_id", "tow_id"},
    {sippPPZZKod, sippPPZZrealizowana_pozycja, false, false, "sippPPZZKod", "kod"},
    {sippPPZZIlosc, sippPPZZrealizowana_pozycja, false, false, "sippPPZZIlosc", "ilosc"},
    {sippPPZZIl_opak_zbiorczych, sippPPZZrealizowana_pozycja, false, false, "sippPPZZIl_opak_zbiorczych",
     "il_opak_zbiorczych"},
    {sippPPZZKomentarz1, sippPPZZrealizowana_pozycja, false, false, "sippPPZZKomentarz1", "komentarz1"},
    {sippPPZZKomentarz2, sippPPZZrealizowana_pozycja, false, false, "sippPPZZKomentarz2", "komentarz2"},
    {sippPPData_aktualizacji, sippPPotwierdzenie, false, false, "sippPPData_aktualizacji", "data_aktualizacji"},
};
}  // namespace

// Reads the table once from top to bottom, so the order of the rows does two jobs. A parent must
// stand above its children, or DodajElement refuses them and they are deleted without a message.
// Siblings get their positions in row order, which is also their order in the file: under
// sippPPotwierdzenie, sippPPDok_id gets 0, sippPPOpis_potwierdzenia 11 and sippPPData_aktualizacji
// 14. Levels follow from the parents: sippDane hangs on the root -1 and gets 1, sippPotwierdzenia
// 2, sippPPotwierdzenie 3.
void UtworzDefinicjePotwierdzen(DefinicjePol* Definicja) {
    // A null definition is passed over silently. One that is already filled by this table is left
    // as it was: every row then meets a child of its own number under the same parent, is refused,
    // and its new element is deleted.
    if (!Definicja) return;
    // No row here carries the lowest-price mark, so false and true would build the same tree. The
    // span takes its length from the array, so a new row needs no count changed elsewhere.
    detail::DodajWiersze(*Definicja, Wiersze, false);
}

// Does the same work under a second name, null check included. Nothing is cleared first, so
// Definicja should hold no elements of another format: numbers are looked up across the whole
// definition, and a row would attach to whichever group took its parent's number first.
void ZbudujDefinicjePotwierdzen(DefinicjePol* Definicja) { UtworzDefinicjePotwierdzen(Definicja); }
