#pragma once
// A stored document's additional data: the interest an interest note
// computed for each late document, and the receipt the tax office's
// e-invoice system gave for a batch of sent invoices. The retail package
// keeps them beside the document (tables DokOdsetki, DokUPO and
// DokUPOPozycja); they are read once, when first asked for.
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVDokument;

// One computed interest entry: the late document, the days, the debt, the
// rate and the interest.
struct TKLVWyliczoneOdsetki {
    int Lp = 0;
    long double Procent = 0;
    long double Zadluzenie = 0;
    long double Odsetki = 0;
    TDateTime DataOd = 0;
    TDateTime DataDo = 0;
    AnsiString NrDok;
    AnsiString Nazwa;
};

// One invoice the e-invoice receipt confirms.
struct TKLVPozycjaUPOzKSeF {
    AnsiString NumerKSeFDokumentu;
    AnsiString NumerFaktury;
    AnsiString SkrotDokumentu;
    TDateTime DataPrzeslaniaDokumentu = 0;
    TDateTime DataPrzyjeciaDokumentu = 0;
};

// The e-invoice receipt: who took the invoices, under which reference and
// schema, and the invoices it confirms, in their order. Jest is false when
// the document has no receipt.
struct TKLVDaneUPOzKSeF {
    bool Jest = false;
    AnsiString NazwaPodmiotuPrzyjmujacego;
    AnsiString NumerReferencyjny;
    AnsiString IdentyfikatorPodatkowyPodmiotu;
    AnsiString SkrotZlozonejStruktury;
    AnsiString NazwaPlikuXSD;
    AnsiString KodFormularza;
    std::vector<TKLVPozycjaUPOzKSeF> Pozycje;
};

class TKLVDodatkoweDaneDok {
public:
    // The additional data of a stored document; a new one has none.
    explicit TKLVDodatkoweDaneDok(const TDmKLVDokument& ADokument);

    int GetIleWyliczonychOdsetek() const { return static_cast<int>(FOdsetki.size()); }
    // EListError outside 0 .. GetIleWyliczonychOdsetek() - 1.
    const TKLVWyliczoneOdsetki& GetWyliczoneOdsetki(int AIndeks) const;
    const TKLVDaneUPOzKSeF& GetDaneUPOZKsef() const { return FUPO; }

private:
    std::vector<TKLVWyliczoneOdsetki> FOdsetki;
    TKLVDaneUPOzKSeF FUPO;
};
