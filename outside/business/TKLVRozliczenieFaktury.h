#pragma once
// Payments of documents. The stand-in keeps settled amounts as rows of table
// Zaplata; the payment plan of a new document is its total less what was
// already settled.
#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVWDWykazy;

class TKLVRozliczenieFaktury {
public:
    // The settlement of one stored document, empty until refreshed.
    explicit TKLVRozliczenieFaktury(TDmKLVDokument* ADokument) : FDokument(ADokument) {}
    // Reads the document's payments again.
    void OdswiezRozliczenia();
    // What had been paid of the document by the end of its issue day, and
    // what was still to pay of its total then.
    void ZaplaconoDokumentuNaDzienWystawienia(long double& AZaplacono, long double& APozostalo) const;
    // Everything paid so far.
    long double GetZaplacono() const { return FZaplacono; }
    // The day of the latest payment; 0 when nothing has been paid.
    TDateTime DataOstatniejPlatnosci() const { return FDataOstatniejPlatnosci; }

    // AKwotaPlatnosci := the document's total less AKwotaRozliczenia; false
    // with a reason in ABlad when the settled amount exceeds the total. The
    // last two arguments are accepted for the callers' sake.
    static bool UstalPlatnosciNowegoDokumentuBezKomunikatow(TDmKLVDokument* ADokument, long double AKwotaRozliczenia,
                                                            long double& AKwotaPlatnosci, AnsiString& ABlad,
                                                            TDmKLVDokument* ADrugi, int AOpcje);
    // Records the settled amount of a saved document inside the caller's
    // transaction. The terminal transaction, rate data and the last two
    // values are accepted for the callers' sake.
    static void ZaplataWTransakcjiZapisuDokumentu(TDmKLVWDWykazy* AWykazy, int ADokId, long double AKwotaRozliczenia,
                                                  long double AKwotaPlatnosci, void* ATransakcjaTerminala,
                                                  void* ADaneKursu, int AWalId, int AOpcje);

private:
    TDmKLVDokument* FDokument;
    long double FZaplacono = 0;
    long double FZaplaconoNaDzienWystawienia = 0;
    TDateTime FDataOstatniejPlatnosci = 0;
};
