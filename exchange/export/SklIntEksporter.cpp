// The exporter: its sent state, the change detection and merge of every
// kind, and its log and error report.
#include "exchange/export/SklIntEksporter.h"

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/detail/PorownanieStanu_p.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "platform/TStrings.h"

namespace {
constexpr int RozmiarBloku = 100;
}

// Empties all eleven indexes one by one. There is no loop over the kinds, so a kind added to the
// struct needs its own line here, or its old records would survive the call.
void TSlownikiEksportu::Zwolnij() {
    Magazyny.Zwolnij();
    Waluty.Zwolnij();
    Stawki.Zwolnij();
    Platnosci.Zwolnij();
    Jednostki.Zwolnij();
    Uzytkownicy.Zwolnij();
    Asortymenty.Zwolnij();
    Grupy.Zwolnij();
    Parametry.Zwolnij();
    Kategorie.Zwolnij();
    Artykuly.Zwolnij();
}

// Stores the pointers as they come, and the destructor frees none of them, so the objects behind
// them must outlive the exporter. Formater is left null here and has to be set before a reader
// hands records to it.
SklIntEksporter::SklIntEksporter(TDmKLVWDWykazy* Wykazy, SkIntKLVKonfig* Konfig, TOnKomunikat OnKomunikat,
                                 DefinicjePol* DefinicjaWykazow, DefinicjePol* DefinicjaPotwierdzen,
                                 TDmPdf2Email* Pdf2Email)
    : WyslaneTowary(RozmiarBloku),
      FPdf2Email(Pdf2Email),
      FWykazy(Wykazy),
      FKonfig(Konfig),
      FOnKomunikat(std::move(OnKomunikat)),
      FDefinicja(DefinicjaWykazow),
      FDefinicjaPotwierdzen(DefinicjaPotwierdzen) {}

// Defaulted here and not in the header because Formater is a unique_ptr to XmlEksport, which the
// header only declares; deleting it needs the full type, included above.
SklIntEksporter::~SklIntEksporter() = default;

void SklIntEksporter::Komunikat(const AnsiString& Tekst, int Poziom) {
    // With no callback set, the message is dropped without an error.
    if (FOnKomunikat) FOnKomunikat(Tekst, Poziom, true);
}

void SklIntEksporter::KomunikatBledu(const Exception* Wyjatek, const AnsiString& Kontekst) {
    Komunikat(KLVTekstWyjatku(Wyjatek, Kontekst), plSevere);
}

bool SklIntEksporter::CzyZmienioneDaneSklepu(const DaneSklepu& Biezace, const DaneSklepu& Wyslane) {
    return !(Biezace == Wyslane);
}

// Replaces the whole sent record, where the dictionary kinds are merged index by index in
// ScalStan.
void SklIntEksporter::AktualizujStanSklepu(const DaneSklepu& Biezace, DaneSklepu& Wyslane) { Wyslane = Biezace; }

// The merge order of the kinds: warehouses, currencies, VAT rates, units,
// payment forms, users, assortments, groups, parameters, categories, articles.
void SklIntEksporter::ScalStan() {
    // Generic, because each kind has its own record type. An empty index leaves the sent state of
    // its kind as it was.
    auto scal = [this](const auto& B, auto& W) {
        if (!B.GetIsEmpty()) AktualizujStan(B, W);
    };
    scal(Biezace.Magazyny, Wyslane.Magazyny);
    scal(Biezace.Waluty, Wyslane.Waluty);
    scal(Biezace.Stawki, Wyslane.Stawki);
    scal(Biezace.Jednostki, Wyslane.Jednostki);
    scal(Biezace.Platnosci, Wyslane.Platnosci);
    scal(Biezace.Uzytkownicy, Wyslane.Uzytkownicy);
    scal(Biezace.Asortymenty, Wyslane.Asortymenty);
    scal(Biezace.Grupy, Wyslane.Grupy);
    scal(Biezace.Parametry, Wyslane.Parametry);
    scal(Biezace.Kategorie, Wyslane.Kategorie);
    scal(Biezace.Artykuly, Wyslane.Artykuly);
}
