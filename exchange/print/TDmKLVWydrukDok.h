#pragma once
// The document printout: prints one retail document with its template, in
// print mode 4 as a PDF file of a given name in a given folder.
//
// The printout itself is not part of the program yet. Until it is, the
// printing is whatever has been installed with UstawDrukowanie (a test
// stands in with a double there); with nothing installed every print
// raises, so no caller can take a missing printout for a printed one.
#include <functional>

#include "platform/Text.h"

class TDmKLVDokument;

// The record of a serial printout (several documents in one run).
struct TKLVWydrukSeryjny;

class TDmKLVWydrukDok {
public:
    // Print modes.
    static constexpr int TrybPdfDoPliku = 4;

    // Prints ADokument in ATryb. In mode 4 the PDF goes into AKatalog under
    // ANazwaPliku and ASciezka gets the path of the file written. The flags,
    // the serial record and the two values are the printout's own options.
    static void Wydrukuj(TDmKLVDokument* ADokument, int ATryb, const AnsiString& ANazwaPliku,
                         const AnsiString& AKatalog, bool AFlaga1, bool AFlaga2, TKLVWydrukSeryjny* ASeryjny,
                         int AWartosc1, int AWartosc2, AnsiString& ASciezka);

    using TDrukowanie = std::function<void(TDmKLVDokument* ADokument, int ATryb, const AnsiString& ANazwaPliku,
                                           const AnsiString& AKatalog, bool AFlaga1, bool AFlaga2,
                                           TKLVWydrukSeryjny* ASeryjny, int AWartosc1, int AWartosc2,
                                           AnsiString& ASciezka)>;
    // Installs the printing (an empty function removes it); returns the one
    // installed before.
    static TDrukowanie UstawDrukowanie(TDrukowanie ADrukowanie);
};
