// The order-confirmation file: one confirmation per shop order, with its
// texts and the positions it confirms.
#include <cmath>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "exchange/format/detail/Renderowanie_p.h"
#include "exchange/format/detail/TPlikWierszy_p.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

using detail::DodajElementyGrupy;
using detail::Liczba;
using detail::WezelGrupy;

namespace {
// An order not realised yet has no realisation date (0): it is written as an
// empty element, not as a made-up day the shop would take for a real one.
AnsiString DataCzas(TDateTime Wartosc) {
    if (Wartosc == 0) return AnsiString();
    return TdtTools(Wartosc).ToString(TdtTools::fmtDateTime);
}

int PelneDni(TDateTime Wartosc) {
    return static_cast<int>(std::trunc(Wartosc));
}

// Whole days from the date added to the realisation; no delay while either
// date is unset.
int DniOpoznienia(TDateTime Realizacja, TDateTime Dodanie) {
    if (Realizacja == 0 || Dodanie == 0) return 0;
    return PelneDni(Realizacja) - PelneDni(Dodanie);
}
}  // namespace

void XmlEksport::DodajPotwierdzenia(const MapaPotwierdzen& Potwierdzenia) {
    GrupaPol* Lista = FDefinicjaPotwierdzen ? FDefinicjaPotwierdzen->ZnajdzGrupe(2) : nullptr;
    if (!Lista)
        return;
    FPotwierdzenia.Clear();
    FPotwierdzenia.setName(Lista->Nazwa());
    GrupaPol* Pozycja = FDefinicjaPotwierdzen->ZnajdzGrupe(3);
    if (!Pozycja)
        return;
    auto Ilosc = [&](double Wartosc) { return FKonfig->WartoscNaTekst(TfTools::Round(Wartosc, 3), 3); };

    for (const auto& Wpis : Potwierdzenia) {
        // A named reference, not a structured binding: the lambda below
        // captures it, which C++20 compilers before clang 16 refuse.
        const auto& P = Wpis.second;
        FPotwierdzenia.addNodePtr(WezelGrupy(*Pozycja, [&](const IElement& E, TQXmlNode& W) {
            switch (E.Id()) {
            case 4: W.setValue(P.DokIdZewnetrzny); return true;
            case 5: W.setValue(P.NrDok); return true;
            case 6: W.setValue(Liczba(P.NrSklepu)); return true;
            case 7: W.setValue(P.NrSeryjny); return true;
            case 8: W.setValue(DataCzas(P.Data)); return true;
            case 9: W.setValue(DataCzas(P.DataRealizacji)); return true;
            case 10: W.setValue(Liczba(DniOpoznienia(P.DataRealizacji, P.DataDod))); return true;
            case 11: W.setValue(P.NazwaStatusu); return true;
            case 12: W.setValue(Liczba(P.UzId)); return true;
            case 13: W.setValue(P.NrDokRealizujacego); return true;
            case 14: W.setValue(P.NazwaPlikuPdf); return true;
            case 15:
                if (const GrupaPol* Opis = dynamic_cast<const GrupaPol*>(&E))
                    DodajElementyGrupy(*Opis, W, [&](const IElement& O, TQXmlNode& T) {
                        const int N = O.Id();
                        if (N == 16)
                            T.setValue(P.Komentarz);
                        else if (N == 17)
                            T.setValue(P.DotyczyDok);
                        else if (N >= 18 && N <= 27)
                            T.setValue(P.Tekst[static_cast<size_t>(N - 18)]);
                        else
                            return false;
                        return true;
                    });
                return true;
            case 28: W.setValue(Flaga(P.Zgodnosc)); return true;
            case 29: {
                GrupaPol* Zrealizowana = FDefinicjaPotwierdzen->ZnajdzGrupe(30);
                for (size_t i = 0; Zrealizowana && i < P.Pozycje.size(); ++i) {
                    const TPozycja& Poz = P.Pozycje[i];
                    W.addNodePtr(WezelGrupy(*Zrealizowana, [&](const IElement& Z, TQXmlNode& T) {
                                     switch (Z.Id()) {
                                     case 31: T.setValue(Liczba(Poz.TowId)); return true;
                                     case 32: T.setValue(Poz.Kod); return true;
                                     case 33: T.setValue(Ilosc(Poz.Ilosc)); return true;
                                     case 34: T.setValue(Ilosc(Poz.IloscOpakZbiorczych)); return true;
                                     case 35: T.setValue(Poz.Komentarz1); return true;
                                     case 36: T.setValue(Poz.Komentarz2); return true;
                                     default: return false;
                                     }
                                 }).release());
                }
                return true;
            }
            case 37: W.setValue(DataCzas(P.Zmiana)); return true;
            default: return false;
            }
        }).release());
    }
}

bool XmlEksport::ZapiszPlikiPotwierdzen(TStrings* Nazwy) {
    const IElement* Dane = FDefinicjaPotwierdzen ? FDefinicjaPotwierdzen->ZnajdzElement(0) : nullptr;
    FDokumentPotwierdzen.Clear();
    FDokumentPotwierdzen.setName(Dane ? Dane->Nazwa() : AnsiString());
    FZnacznikCzasu = ZnacznikCzasu();

    bool JestCoZapisac = false;
    const auto* Grupa = dynamic_cast<const GrupaPol*>(Dane);
    for (int p = 0; Grupa && p <= Grupa->MaxPozycja(); ++p) {
        const IElement* Dziecko = Grupa->ElementNaPozycji(p);
        if (!Dziecko)
            continue;
        if (Dziecko->Id() == 1) {
            UstawTransmisje(true);
            FDokumentPotwierdzen.addNode(FTransmisja);
            FTransmisja.Clear();
        } else if (Dziecko->Id() == 2 && FPotwierdzenia.getCount() > 0) {
            FPotwierdzenia.setName(Dziecko->Nazwa());
            FDokumentPotwierdzen.addNode(FPotwierdzenia);
            JestCoZapisac = true;
        }
    }
    FPotwierdzenia.Clear();
    if (!JestCoZapisac) {
        FDokumentPotwierdzen.Clear();
        return false;
    }

    struct TOproznij {
        TQXmlNode& Dokument;
        ~TOproznij() { Dokument.Clear(); }
    } Oproznij{FDokumentPotwierdzen};

    if (Nazwy)
        Nazwy->Clear();
    const AnsiString Podstawa = FKonfig->KatExportu + "\\" + FKonfig->NazwaPlikuPotwierdzen(FZnacznikCzasu, false);
    DeleteFile(Podstawa + ".temp");
    const AnsiString Sciezka = Podstawa + ".xml";
    // A file whose rename failed is not there for the shop: it must not be
    // listed as written and handed over.
    if (!ZapiszPlik(Sciezka, [&](TPlikWierszy& Plik) {
            Plik.Linia(DeklaracjaXml());
            ZapiszWezel(FDokumentPotwierdzen, Plik, 0, true);
        }))
        return false;
    if (Nazwy)
        Nazwy->Add(Sciezka);
    return true;
}
