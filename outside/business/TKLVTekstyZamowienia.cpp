/*
 * Turns order values into the short texts stored with a document and back, names order states for
 * display, and decides whether a sale document counts as foreign-currency. Each packing function
 * has an unpacking partner that reads its output back unchanged and gives defaults for missing or
 * unreadable pieces.
 */
#include "outside/business/TKLVTekstyZamowienia.h"

#include <vector>

#include "outside/business/TDmKLVDokument.h"
#include "platform/SysUtils.h"

AnsiString ZakodujPlatnosciFeldgate(bool AFlaga1, bool AFlaga2, int ALiczba1, int ALiczba2) {
    // The first operand is made an AnsiString because two plain character literals cannot be
    // joined with +.
    return AnsiString(AFlaga1 ? "1" : "0") + ";" + (AFlaga2 ? "1" : "0") + ";" + IntToStr(ALiczba1) + ";" +
           IntToStr(ALiczba2);
}

void DekodujPlatnosciFeldgate(const AnsiString& ATekst, bool& AFlaga1, bool& AFlaga2, int& ALiczba1, int& ALiczba2) {
    std::vector<AnsiString> czesci(1);
    for (char c : ATekst) {
        if (c == ';') czesci.emplace_back();
        else czesci.back() += c;
    }
    // Missing pieces become empty texts and surplus ones are dropped, so the four reads below stay
    // in range: "1;0;5" gives true, false, 5, -1.
    czesci.resize(4);
    AFlaga1 = czesci[0] == "1";
    AFlaga2 = czesci[1] == "1";
    ALiczba1 = StrToIntDef(czesci[2], -1);
    ALiczba2 = StrToIntDef(czesci[3], -1);
}

AnsiString ZakodujZaplaconoZaZamowienie(bool AZaplacono) { return AZaplacono ? "1" : "0"; }

bool DekodujZaplaconoZaZamowienie(const AnsiString& ATekst) { return ATekst == "1"; }

AnsiString NazwaStatusuZamOdb(int AStatus) {
    switch (AStatus) {
        case 0: return Ansi("Nowe");
        case 1: return Ansi("Przyjęte");
        case 2: return Ansi("W realizacji");
        case 3: return Ansi("Wstrzymane");
        case 4: return Ansi("Zrealizowane");
        case 5: return Ansi("Zrealizowane częściowo");
        case 6: return Ansi("Anulowane");
        case 7: return Ansi("Wydane");
        default: return Ansi("Nieznany");
    }
}

bool CzyDokumentSprzedazyWWalucieObcej(const TDmKLVDokument* ADokument) {
    if (ADokument == nullptr) return false;
    if (ADokument->GetDokumentWalutowy() != nullptr) return true;
    switch (ADokument->GetTypDok()) {
        case 33:
        case 34:
        case 40:
        // Currency id 0 counts as set; a negative id means none.
        case 49: return ADokument->GetWalIdPlatnosci() >= 0;
        default: return false;
    }
}
