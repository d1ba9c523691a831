// The realising document of a realised order printed to a PDF file for the
// shop; the file goes out with the PDF folder's next transfer.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVPozycjeParagonow.h"

namespace {
constexpr int TypParagonu = 36;
constexpr int TypParagonuDetalicznego = 21;
}  // namespace

AnsiString SklIntEksporter::NazwaPlikuPdfRealizacji(int SklepId, int DokId, const AnsiString& NrDok, TDateTime Czas) {
    // Characters no file name may hold, and a few the shop's side would
    // have to quote.
    const AnsiString Nr = TxTools(NrDok).AnyChar2Char("\\/:*<>|\"'&^", '_');
    return IntToStr(SklepId) + "_" + IntToStr(DokId) + "_" + Nr + "_" +
           TdtTools(Czas).ToString(TdtTools::fmtDateTimeCompressed).substr(0, 14) + ".pdf";
}

void SklIntEksporter::EksportujDokumentRealizujacyDoPdf(DanePotwierdzenia& P) {
    const AnsiString Opis = "SklepId[" + IntToStr(P.SklepId) + ", SklepDokId[" + IntToStr(P.DokIdRealizujacy) +
                            "], NrDok[" + P.NrDokRealizujacego + "]" + Ansi(", SklepDokId zamówienia[") +
                            IntToStr(P.SklepDokId) + "], NrZam[" + P.NrDok + "]";
    Komunikat(Ansi("Rozpoczynam eksport dokumentu realizującego do pdf: ") + Opis, plInfo);
    try {
        auto Dokument = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
        Dokument->OdczytajKopieZeSklepu(P.SklepId, P.DokIdRealizujacy, false);
        const AnsiString Nazwa = NazwaPlikuPdfRealizacji(P.SklepId, P.DokIdRealizujacy, Dokument->GetNrDok(), Now());
        if (Dokument->GetTypDok() == TypParagonu) {
            AnsiString* Dane = Dokument->GetDodatkoweDane();
            TKLVPozycjeParagonow::UstalNrPargonowIInneDaneDoWyruku(Dokument.get(), Dane[0], Dane[1], Dane[2]);
        }
        TDmKLVDrukarka* Drukarka = FWykazy->GetDmDrukarka();
        Drukarka->WydrukAutomatyczny = true;
        if (Dokument->GetTypDok() == TypParagonuDetalicznego) Dokument->WydrukAutomatyczny = true;
        AnsiString Sciezka;
        try {
            TDmKLVWydrukDok::Wydrukuj(Dokument.get(), TDmKLVWydrukDok::TrybPdfDoPliku, Nazwa,
                                      FKonfig->KatLokalnyPotwPdf, false, true, nullptr, 0, 0, Sciezka);
        } catch (...) {
            Drukarka->WydrukAutomatyczny = false;
            throw;
        }
        Drukarka->WydrukAutomatyczny = false;
        P.NazwaPlikuPdf = Nazwa;
        Komunikat("Zapisano plik: " + Sciezka, plInfo);
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Błąd podczas tworzenia pliku pdf dla dokumentu realizującego: ") + Opis);
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas tworzenia pliku pdf dla dokumentu realizującego: ") + Opis);
    }
}
