// Which fields of a customer the order import may overwrite: a forgotten
// person keeps its personal data, the retail settings protect suppliers,
// recipients, regular customers and producers, and in a network of shops
// the replicated fields of an existing customer belong to the network.
#include "exchange/import/XmlImport.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKonfiguracjaCzyszczeniaDanychOsobowych.h"

namespace {

// The protection status' second flag: every field is protected.
bool Chroniony(const TDmKLVKontrahent* Kontrahent) {
    bool pierwsza = false, druga = false, trzecia = false;
    Kontrahent->DekodujKCStatus(pierwsza, druga, trzecia);
    return druga;
}

}  // namespace

bool XmlImport::MoznaZmienicPole(TDmKLVKontrahent* Kontrahent, int Pole) {
    const bool nowy = Kontrahent->GetNowy();
    // A forgotten person's personal data never come back.
    if (!nowy && Kontrahent->CzyOsobaZapomniana() &&
        TKLVKonfiguracjaCzyszczeniaDanychOsobowych::CzyReplPoleKthZDanymiOsobowymi(Pole))
        return false;
    const TKLVUstawieniaKontrahentow& ustawienia = Wykazy->UstawieniaKontrahentow;
    // Protected suppliers.
    if (ustawienia.ChronDostawcow) {
        if (Pole == 15) return false;
        if (!nowy && Kontrahent->GetDostawca() && (Chroniony(Kontrahent) || Pole == 9)) return false;
    }
    // Protected receivers.
    if (ustawienia.ChronOdbiorcow) {
        if (Pole == 25 || Pole == 35) return false;
        if (!nowy && Kontrahent->GetOdbiorca() && (Chroniony(Kontrahent) || Pole == 9)) return false;
    }
    // Protected regular customers.
    if (Wykazy->ChronStalychKlientow && !nowy &&
        (Kontrahent->GetOdbiorca() || Kontrahent->GetKontaLoj().CzyKlientToStalyKlient()) && Chroniony(Kontrahent))
        return false;
    // Protected producers.
    if (ustawienia.ChronProducentow && Pole == 24) return false;
    // Anything else changes unless the shop network replicates the field.
    if (nowy || !SklepWSieci) return true;
    return ReplikowanePolaKth.count(Pole) == 0;
}

bool XmlImport::MoznaZmienicOsobeFizyczna(TDmKLVKontrahent* Kontrahent) {
    const bool nowy = Kontrahent->GetNowy();
    if (!nowy && Kontrahent->CzyOsobaZapomniana()) return false;
    if (!nowy && Kontrahent->GetOsobaFizyczna() && Kontrahent->GetIleTypowOsob() > 0) return false;
    if (nowy) return true;
    return !SklepWSieci;
}
