// The order-confirmation file definition. Every number, name and identifier
// is part of the format the shop reads.
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/detail/WierszDefinicji_p.h"

namespace {

// number, parent, group, lowest prices only (never here), field identifier, XML name
constexpr detail::WierszDefinicji Wiersze[] = {
    {   0,   -1, true , false, "sippDane",                                  "dane"},
    {   1,    0, false, false, "sippTransmisja_id",                         "transmisja_id"},
    {   2,    0, true , false, "sippPotwierdzenia",                         "potwierdzenia"},
    {   3,    2, true , false, "sippPPotwierdzenie",                        "potwierdzenie"},
    {   4,    3, false, false, "sippPPDok_id",                              "dok_id"},
    {   5,    3, false, false, "sippPPNr_dokumentu_zamowienia",             "nr_dokumentu_zamowienia"},
    {   6,    3, false, false, "sippPPNr_sklepu",                           "nr_sklepu"},
    {   7,    3, false, false, "sippPPNr_seryjny_sklepu",                   "nr_seryjny_sklepu"},
    {   8,    3, false, false, "sippPPData_zamowienia",                     "data_zamowienia"},
    {   9,    3, false, false, "sippPPData_realizacji_zamowienia",          "data_realizacji_zamowienia"},
    {  10,    3, false, false, "sippPPIlosc_dni_opoznienia",                "ilosc_dni_opoznienia"},
    {  11,    3, false, false, "sippPPStatus_zamowienia",                   "status_zamowienia"},
    {  12,    3, false, false, "sippPPUzytkownik_id",                       "uzytkownik_id"},
    {  13,    3, false, false, "sippPPNr_dok_realizujacego",                "nr_dok_realizujacego"},
    {  14,    3, false, false, "sippPPNazwa_pliku_pdf",                     "nazwa_pliku_pdf"},
    {  15,    3, true , false, "sippPPOpis_potwierdzenia",                  "opis_potwierdzenia"},
    {  16,   15, false, false, "sippPPOKomentarz",                          "komentarz"},
    {  17,   15, false, false, "sippPPODotyczy_dok",                        "dotyczy_dok"},
    {  18,   15, false, false, "sippPPOTekst1",                             "tekst1"},
    {  19,   15, false, false, "sippPPOTekst2",                             "tekst2"},
    {  20,   15, false, false, "sippPPOTekst3",                             "tekst3"},
    {  21,   15, false, false, "sippPPOTekst4",                             "tekst4"},
    {  22,   15, false, false, "sippPPOTekst5",                             "tekst5"},
    {  23,   15, false, false, "sippPPOTekst6",                             "tekst6"},
    {  24,   15, false, false, "sippPPOTekst7",                             "tekst7"},
    {  25,   15, false, false, "sippPPOTekst8",                             "tekst8"},
    {  26,   15, false, false, "sippPPOTekst9",                             "tekst9"},
    {  27,   15, false, false, "sippPPOTekst10",                            "tekst10"},
    {  28,    3, false, false, "sippPPZgodnosc_zamowienia",                 "zgodnosc_zamowienia"},
    {  29,    3, true , false, "sippPPZrealizowane_pozycje",                "zrealizowane_pozycje"},
    {  30,   29, true , false, "sippPPZZrealizowana_pozycja",               "zrealizowana_pozycja"},
    {  31,   30, false, false, "sippPPZZTow_id",                            "tow_id"},
    {  32,   30, false, false, "sippPPZZKod",                               "kod"},
    {  33,   30, false, false, "sippPPZZIlosc",                             "ilosc"},
    {  34,   30, false, false, "sippPPZZIl_opak_zbiorczych",                "il_opak_zbiorczych"},
    {  35,   30, false, false, "sippPPZZKomentarz1",                        "komentarz1"},
    {  36,   30, false, false, "sippPPZZKomentarz2",                        "komentarz2"},
    {  37,    3, false, false, "sippPPData_aktualizacji",                   "data_aktualizacji"},
};
}  // namespace

void UtworzDefinicjePotwierdzen(DefinicjePol* Definicja) {
    if (!Definicja)
        return;
    detail::DodajWiersze(*Definicja, Wiersze, false);
}

void ZbudujDefinicjePotwierdzen(DefinicjePol* Definicja) {
    UtworzDefinicjePotwierdzen(Definicja);
}
