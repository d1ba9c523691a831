#pragma once
// The printer module of the hub: the retail program's printer component and
// its print settings. A printout hands it the build of its document and
// chooses one of five outputs: a preview, a print without preview, a PDF
// file the module names, a PDF file into a given target, or a plain text
// file. Before each output the module asks OnUstawDrukarke to set up the
// printer (margins, orientation) for that printout.
//
// PDF files are written by whatever handler is bound to the printer's PDF
// output (the PDF library's binding); without one, a PDF output raises
// rather than answer with the name of a file never written.
#include <functional>
#include <memory>

#include "library/print/TMPrinter.h"
#include "platform/Text.h"

class TMPrintDocument;

class TDmKLVDrukarka {
public:
    // Builds a printout's document (graphic or text) page by page.
    using TBudowaDokumentu = std::function<void(TMPrintDocument* ADokument)>;

    TDmKLVDrukarka();
    ~TDmKLVDrukarka();
    TDmKLVDrukarka(const TDmKLVDrukarka&) = delete;
    TDmKLVDrukarka& operator=(const TDmKLVDrukarka&) = delete;

    // The printer component, owned.
    TMPrinter* Printer;
    // Called with the module before every output.
    std::function<void(TDmKLVDrukarka* ADrukarka)> OnUstawDrukarke;
    // Raised by a printout made without an operator.
    bool WydrukAutomatyczny = false;
    // Non-zero while the goods buffer must not be refreshed before a print.
    int BlokadaOdswiezania = 0;
    // The folder of the PDF files that printouts write without a target of
    // their own; the module starts with the stored setting
    // (ZapisanyKatalogAutoPDF).
    AnsiString KatalogAutoPDF;

    // The retail program's printer setting of that folder: value
    // "KatalogAutoPDF" of key "SOFTWARE\VARNHOLT\KLVWin\Drukarka" in the
    // registry store, the current user's, else the machine's; "" when
    // neither holds one, or when a store cannot be read.
    static AnsiString ZapisanyKatalogAutoPDF();
    // Stores the folder as that setting, the current user's or, with
    // AKomputera, the machine's.
    static void ZapiszKatalogAutoPDF(const AnsiString& AKatalog, bool AKomputera = false);

    // Whether the system has printers for PDF output (the built-in PDF
    // printer always counts).
    static bool SprawdzCzyDrukarkiDostepne();
    // Whether KatalogAutoPDF is set and exists; with APokazKomunikat the
    // operator is told when not.
    bool SprawdzCzyKatalogAutoPDFIstnieje(bool APokazKomunikat) const;

    // --- Outputs ---------------------------------------------------------------------
    void PokazIDrukuj(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                      const AnsiString& AZadanie, int AKopie);
    void DrukujBezPodgladu(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                           const AnsiString& AZadanie, int AKopie);
    // Into KatalogAutoPDF, named after the job; returns the file's path.
    AnsiString EksportujDoPDF(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                              const AnsiString& AZadanie, int AKopie, bool AFlaga1, bool AFlaga2);
    // AWyjscie: an existing folder (the file is named after the job there),
    // a file path, or empty for KatalogAutoPDF. Returns the file's path.
    AnsiString EksportujDoPDFKLV(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                                 const AnsiString& AZadanie, int AKopie, const AnsiString& AWyjscie);
    void EksportujDoPlikuTekstowego(const TBudowaDokumentu& ABudowa, const AnsiString& APlik);

    // A new file in AKatalog named after AZadanie (a character no file name
    // may hold becomes "_", so "FV 7/2024" is "FV 7_2024.pdf"), with "_2",
    // "_3" … before the extension when the name is taken (a job name that
    // ends in ".pdf" is the file's name already): no other
    // printout's file is overwritten. The file is created empty, never
    // through a link; EKLVExceptionBase when none can be made.
    static AnsiString NowyPlikPdf(const AnsiString& AKatalog, const AnsiString& AZadanie);

private:
    void Przygotuj(TMPrintOptions AOpcje, const TBudowaDokumentu& ABudowa, const AnsiString& ATytul,
                   const AnsiString& AZadanie, int AKopie);
    AnsiString DrukujPdf(const AnsiString& APlik);

    std::unique_ptr<TMPrinter> FPrinter;
};
