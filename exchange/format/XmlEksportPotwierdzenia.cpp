// The order-confirmation file: one confirmation per shop order, with its
// texts and the positions it confirms.
#include <cmath>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"
#include "exchange/format/detail/TPlikWierszy_p.h"
#include "exchange/format/detail/TabelaElementow_p.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

using namespace ElementyPotwierdzen;
using detail::DodajPodliste;
using detail::Liczba;
using detail::TRekordWZapisie;
using detail::TTabelaElementow;

namespace {
// An order not realised yet has no realisation date (0): it is written as an
// empty element, not as a made-up day the shop would take for a real one.
AnsiString DataCzas(TDateTime Wartosc) {
    if (Wartosc == 0) return AnsiString();
    return TdtTools(Wartosc).ToString(TdtTools::fmtDateTime);
}

// Drops the time of day: the whole part of a TDateTime counts days and the fraction is the time,
// so 45000.9 gives 45000.
int PelneDni(TDateTime Wartosc) { return static_cast<int>(std::trunc(Wartosc)); }

// Whole days from the date added to the realisation; no delay while either
// date is unset.
int DniOpoznienia(TDateTime Realizacja, TDateTime Dodanie) {
    if (Realizacja == 0 || Dodanie == 0) return 0;
    // Each date is cut to its day before subtracting, so the result counts calendar days and not
    // elapsed time. Added at 45000.9 and realised at 45001.1 gives 1, though only 0.2 of a day
    // passed. A realisation on an earlier day than the addition gives a negative number.
    return PelneDni(Realizacja) - PelneDni(Dodanie);
}
}  // namespace

namespace {

// Rounds to three places before formatting with three, so 1.23456 is already 1.235 when it becomes
// text. Any record being written can be passed as K, because only the configuration of its context
// is used.
AnsiString Ilosc(const detail::TKontekstZapisu& K, double Wartosc) {
    return K.Konfig.WartoscNaTekst(TfTools::Round(Wartosc, 3), 3);
}

using TZrealizowana = TRekordWZapisie<const TPozycja*>;
// The record here is a pointer to a position inside the confirmation, hence K.R->. It is valid
// only as long as the confirmation's own data.
const TTabelaElementow<TZrealizowana> TabelaZrealizowanejPozycji = {
    {sippPPZZTow_id, [](TZrealizowana& K) { return Liczba(K.R->TowId); }},
    {sippPPZZKod, [](TZrealizowana& K) { return K.R->Kod; }},
    {sippPPZZIlosc, [](TZrealizowana& K) { return Ilosc(K, K.R->Ilosc); }},
    {sippPPZZIl_opak_zbiorczych, [](TZrealizowana& K) { return Ilosc(K, K.R->IloscOpakZbiorczych); }},
    {sippPPZZKomentarz1, [](TZrealizowana& K) { return K.R->Komentarz1; }},
    {sippPPZZKomentarz2, [](TZrealizowana& K) { return K.R->Komentarz2; }},
};

using TPotwierdzenie = TRekordWZapisie<DanePotwierdzenia>;

// One function for each text, so that the table can name it directly. N counts from 0 and the
// elements from 1: Tekst1 uses Tekst<0> and Tekst10 uses Tekst<9>, so the array needs at least ten
// entries.
template <size_t N>
AnsiString Tekst(TPotwierdzenie& K) {
    return K.R.Tekst[N];
}

// The description's texts, under the description's own node.
const TTabelaElementow<TPotwierdzenie> TabelaOpisu = {
    {sippPPOKomentarz, [](TPotwierdzenie& K) { return K.R.Komentarz; }},
    {sippPPODotyczy_dok, [](TPotwierdzenie& K) { return K.R.DotyczyDok; }},
    {sippPPOTekst1, Tekst<0>},
    {sippPPOTekst2, Tekst<1>},
    {sippPPOTekst3, Tekst<2>},
    {sippPPOTekst4, Tekst<3>},
    {sippPPOTekst5, Tekst<4>},
    {sippPPOTekst6, Tekst<5>},
    {sippPPOTekst7, Tekst<6>},
    {sippPPOTekst8, Tekst<7>},
    {sippPPOTekst9, Tekst<8>},
    {sippPPOTekst10, Tekst<9>},
};

// Top-level elements of one confirmation. Two of them build nodes of their own: the description
// passes the same record on to TabelaOpisu, and the realised positions become a sub-list written
// with TabelaZrealizowanejPozycji.
const TTabelaElementow<TPotwierdzenie> TabelaPotwierdzenia = {
    {sippPPDok_id, [](TPotwierdzenie& K) { return K.R.DokIdZewnetrzny; }},
    {sippPPNr_dokumentu_zamowienia, [](TPotwierdzenie& K) { return K.R.NrDok; }},
    {sippPPNr_sklepu, [](TPotwierdzenie& K) { return Liczba(K.R.NrSklepu); }},
    {sippPPNr_seryjny_sklepu, [](TPotwierdzenie& K) { return K.R.NrSeryjny; }},
    {sippPPData_zamowienia, [](TPotwierdzenie& K) { return DataCzas(K.R.Data); }},
    {sippPPData_realizacji_zamowienia, [](TPotwierdzenie& K) { return DataCzas(K.R.DataRealizacji); }},
    {sippPPIlosc_dni_opoznienia,
     [](TPotwierdzenie& K) { return Liczba(DniOpoznienia(K.R.DataRealizacji, K.R.DataDod)); }},
    {sippPPStatus_zamowienia, [](TPotwierdzenie& K) { return K.R.NazwaStatusu; }},
    {sippPPUzytkownik_id, [](TPotwierdzenie& K) { return Liczba(K.R.UzId); }},
    {sippPPNr_dok_realizujacego, [](TPotwierdzenie& K) { return K.R.NrDokRealizujacego; }},
    {sippPPNazwa_pliku_pdf, [](TPotwierdzenie& K) { return K.R.NazwaPlikuPdf; }},
    {sippPPOpis_potwierdzenia,
     [](TPotwierdzenie& K, TQXmlNode& W) {
         // The description's fields live in the confirmation record itself, so K is passed on
         // unchanged. If the definition lacks this group, the node gets no children.
         if (const GrupaPol* opis = K.Definicja.ZnajdzGrupe(sippPPOpis_potwierdzenia))
             TabelaOpisu.DodajElementy(*opis, W, K);
         return true;
     }},
    {sippPPZgodnosc_zamowienia, [](TPotwierdzenie& K) { return K.Flaga(K.R.Zgodnosc); }},
    {sippPPZrealizowane_pozycje,
     [](TPotwierdzenie& K, TQXmlNode& W) {
         const auto& pozycje = K.R.Pozycje;
         DodajPodliste(
             K, sippPPZZrealizowana_pozycja, W, static_cast<int>(pozycje.size()),
             [&](int i, const TPozycja*& Poz) {
                 // Stores the address of the position instead of copying it. Every index has a
                 // position, so the callback reports true each time.
                 Poz = &pozycje[static_cast<size_t>(i)];
                 return true;
             },
             TabelaZrealizowanejPozycji);
         return true;
     }},
    {sippPPData_aktualizacji, [](TPotwierdzenie& K) { return DataCzas(K.R.Zmiana); }},
};

}  // namespace

// Builds the confirmations' node in memory; ZapiszPlikiPotwierdzen() later puts it into a document
// and writes it. Without a definition or its list group nothing changes, and an earlier set stays
// in the node.
void XmlEksport::DodajPotwierdzenia(const MapaPotwierdzen& Potwierdzenia) {
    GrupaPol* lista = FDefinicjaPotwierdzen ? FDefinicjaPotwierdzen->ZnajdzGrupe(sippPotwierdzenia) : nullptr;
    if (!lista) return;
    // A new call replaces the earlier set instead of adding to it.
    FPotwierdzenia.Clear();
    FPotwierdzenia.setName(lista->Nazwa());
    GrupaPol* pozycja = FDefinicjaPotwierdzen->ZnajdzGrupe(sippPPotwierdzenie);
    // The node is already cleared and named here, so a definition without the item group leaves an
    // empty list, and then no file is written.
    if (!pozycja) return;
    // Confirmations come out in the order of the map; its key is not written.
    for (const auto& wpis : Potwierdzenia) {
        TPotwierdzenie k{{*FKonfig, *FDefinicjaPotwierdzen}, wpis.second};
        FPotwierdzenia.addNodePtr(TabelaPotwierdzenia.Wezel(*pozycja, k).release());
    }
}

// Returns true only when a file was written. Both the absence of confirmations and a failed write
// give false. DodajPotwierdzenia() has to run first, and again before each further call, because
// the collected node is emptied here.
bool XmlEksport::ZapiszPlikiPotwierdzen(TStrings* Nazwy) {
    const IElement* dane = FDefinicjaPotwierdzen ? FDefinicjaPotwierdzen->ZnajdzElement(sippDane) : nullptr;
    FDokumentPotwierdzen.Clear();
    FDokumentPotwierdzen.setName(dane ? dane->Nazwa() : AnsiString());
    // Taken once, before the document is put together, and then used for the file's name.
    FZnacznikCzasu = ZnacznikCzasu();

    bool jestCoZapisac = false;
    // Gives null both for a missing element and for one that is not a group; the loop below then
    // does not run.
    const auto* grupa = dynamic_cast<const GrupaPol*>(dane);
    // Walks the definition's positions, so the definition decides the order of the document's
    // parts. The last position is included, and unused positions return null and are skipped.
    for (int p = 0; grupa && p <= grupa->MaxPozycja(); ++p) {
        const IElement* dziecko = grupa->ElementNaPozycji(p);
        if (!dziecko) continue;
        if (dziecko->Id() == sippTransmisja_id) {
            UstawTransmisje(true);
            FDokumentPotwierdzen.addNode(FTransmisja);
            // Emptied only after it has been added to the document.
            FTransmisja.Clear();
        } else if (dziecko->Id() == sippPotwierdzenia && FPotwierdzenia.getCount() > 0) {
            FPotwierdzenia.setName(dziecko->Nazwa());
            FDokumentPotwierdzen.addNode(FPotwierdzenia);
            // Only confirmations count as content; a transmission header alone does not produce a
            // file.
            jestCoZapisac = true;
        }
    }
    // Emptied whatever happens next, so after a failed write the confirmations must be collected
    // again before another try.
    FPotwierdzenia.Clear();
    if (!jestCoZapisac) {
        FDokumentPotwierdzen.Clear();
        return false;
    }

    // Clears the document on every way out from here, including a failed write and an exception.
    // The early return above comes before this guard and therefore clears the document itself.
    struct TOproznij {
        TQXmlNode& Dokument;
        ~TOproznij() { Dokument.Clear(); }
    } oproznij{FDokumentPotwierdzen};

    // Reached only when there is something to write: with no confirmations the caller's list keeps
    // its old contents, while after a failed write it is empty.
    if (Nazwy) Nazwy->Clear();
    const AnsiString podstawa = FKonfig->KatExportu + "\\" + FKonfig->NazwaPlikuPotwierdzen(FZnacznikCzasu, false);
    // Removes a leftover under the same base name before writing. The result is ignored, since
    // usually there is no such file.
    DeleteFile(podstawa + ".temp");
    const AnsiString sciezka = podstawa + ".xml";
    // A file whose rename failed is not there for the shop: it must not be
    // listed as written and handed over.
    if (!ZapiszPlik(sciezka, [&](TPlikWierszy& Plik) {
            // The declaration has to precede the root element in an XML document.
            Plik.Linia(DeklaracjaXml());
            ZapiszWezel(FDokumentPotwierdzen, Plik, 0, true);
        }))
        return false;
    if (Nazwy) Nazwy->Add(sciezka);
    return true;
}
