// The realising document of a realised order printed to a PDF file for the
// shop; the file goes out with the PDF folder's next transfer.
#include <memory>

#include "exchange/app/NazwaDoLogu.h"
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
// These are the two GetTypDok values that need extra steps before printing; other types go
// straight to the printer.
constexpr int TypParagonu = 36;
constexpr int TypParagonuDetalicznego = 21;
}  // namespace

// The number "7/A" of document 120 in shop 3 gives "3_120_7_A_", then the time and ".pdf". The
// compressed time has seventeen digits; the first fourteen keep it to the second and drop the
// milliseconds.
AnsiString SklIntEksporter::NazwaPlikuPdfRealizacji(int SklepId, int DokId, const AnsiString& NrDok, TDateTime Czas) {
    // Characters no file name may hold, and a few the shop's side would
    // have to quote.
    const AnsiString nr = TxTools(NrDok).AnyChar2Char("\\/:*<>|\"'&^", '_');
    return IntToStr(SklepId) + "_" + IntToStr(DokId) + "_" + nr + "_" +
           TdtTools(Czas).ToString(TdtTools::fmtDateTimeCompressed).substr(0, 14) + ".pdf";
}

// A failure is logged and not passed on, so the gathering of confirmations continues with the next
// order. P.NazwaPlikuPdf is set only after a successful print and thus does not name a file whose
// printing threw.
void SklIntEksporter::EksportujDokumentRealizujacyDoPdf(DanePotwierdzenia& P) {
    const AnsiString opis = "SklepId[" + IntToStr(P.SklepId) + "], SklepDokId[" + IntToStr(P.DokIdRealizujacy) +
                            "], NrDok[" + NazwaDoLogu(P.NrDokRealizujacego) + "]" + Ansi(", SklepDokId zamówienia[") +
                            IntToStr(P.SklepDokId) + "], NrZam[" + NazwaDoLogu(P.NrDok) + "]";
    Komunikat(Ansi("Rozpoczynam eksport dokumentu realizującego do pdf: ") + opis, plInfo);
    try {
        auto dokument = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
        dokument->OdczytajKopieZeSklepu(P.SklepId, P.DokIdRealizujacy, false);
        const AnsiString nazwa = NazwaPlikuPdfRealizacji(P.SklepId, P.DokIdRealizujacy, dokument->GetNrDok(), Now());
        // This type's additional data has to be filled in before printing. The call writes to the
        // first three entries, so the array must have at least that many.
        if (dokument->GetTypDok() == TypParagonu) {
            AnsiString* dane = dokument->GetDodatkoweDane();
            TKLVPozycjeParagonow::UstalNrPargonowIInneDaneDoWyruku(dokument.get(), dane[0], dane[1], dane[2]);
        }
        TDmKLVDrukarka* drukarka = FWykazy->GetDmDrukarka();
        // The printer object belongs to FWykazy and outlives this call, so the flag must be taken
        // back on both ways out, after success and in the handler below. The document's own flag
        // needs no such care, as the document ends with this block.
        drukarka->WydrukAutomatyczny = true;
        if (dokument->GetTypDok() == TypParagonuDetalicznego) dokument->WydrukAutomatyczny = true;
        AnsiString sciezka;
        try {
            TDmKLVWydrukDok::Wydrukuj(dokument.get(), TDmKLVWydrukDok::TrybPdfDoPliku, nazwa,
                                      FKonfig->KatLokalnyPotwPdf, false, true, nullptr, 0, 0, sciezka);
        } catch (...) {
            drukarka->WydrukAutomatyczny = false;
            throw;
        }
        drukarka->WydrukAutomatyczny = false;
        // The bare name goes into the confirmation, while the full path the print returned is only
        // logged.
        P.NazwaPlikuPdf = nazwa;
        Komunikat("Zapisano plik: " + NazwaDoLogu(sciezka), plInfo);
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczas tworzenia pliku pdf dla dokumentu realizującego: ") + opis);
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas tworzenia pliku pdf dla dokumentu realizującego: ") + opis);
    }
}
