/*
 * Lists the documents tied to one document by settlement, in either direction, and reads amounts
 * and document data from the current row. The methods work on the row chosen by SetPozycja, so a
 * caller positions the list first. Amounts come from the row's own fields, while number, customer
 * and values come from the full document, which GetDokument loads on first need and keeps with the
 * row. TDmKLVDocument's two accessors at the end create and own such lists.
 */
#include "outside/business/TDmKLVListaDokumentowBase.h"

#include <algorithm>

#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "platform/Exception.h"

// ADokument is read at once and must not be null. Its id and shop are copied, so the list doesn't
// follow a later change of them.
TDmKLVListaDokumentowBase::TDmKLVListaDokumentowBase(TComponent* AOwner, TDmKLVWDWykazy* AWykazy,
                                                     const TDmKLVDokument* ADokument, bool ARozliczajace)
    : TDmKLVListaElementow(AOwner, AWykazy, false),
      FDokId(ADokument->GetId()),
      FSklepId(ADokument->SklepId()),
      FRozliczajace(ARozliczajace) {}

TDmKLVListaDokumentowBase::~TDmKLVListaDokumentowBase() = default;

AnsiString TDmKLVListaDokumentowBase::Zapytanie() const {
    // The settling document sits in the DokId column here, so it is renamed to RozDokId and the
    // row reads the same in both directions. The join applies to central documents (negative
    // shop); a shop copy finds no match but keeps its row, with type -1.
    if (FRozliczajace)
        return "select R.DokId as RozDokId, '' as Opis, R.SklepId as RozSklepId, coalesce(D.TypDok, -1) as RozTypDok, "
               "R.Nr, R.Rozliczenie, R.DodRozliczenie, R.PomRozliczenie, R.Zaplacono, R.ZaplaconoPodatek, "
               "R.DoZaplaty, R.Saldo, R.ZaCo, R.KomentarzWB, R.Prowizja, R.Odsetki, R.Opcja2, R.Opcja6 "
               "from DokRozliczenie R "
               "left join Dok D on D.DokId = R.DokId and R.SklepId < 0 where R.RozDokId = " +
               IntToStr(FDokId) + " and R.RozSklepId = " + IntToStr(FSklepId);
    return "select RozDokId, '' as Opis, RozSklepId, RozTypDok, Nr, Rozliczenie, DodRozliczenie, PomRozliczenie, "
           "Zaplacono, ZaplaconoPodatek, DoZaplaty, Saldo, ZaCo, KomentarzWB, Prowizja, Odsetki, Opcja2, Opcja6 "
           "from DokRozliczenie where DokId = " +
           IntToStr(FDokId) + " and SklepId = " + IntToStr(FSklepId);
}

// Without a row both outputs stay untouched. An unreadable shop id becomes -1, which means a
// central document.
bool TDmKLVListaDokumentowBase::ZidentyfikujDokument(int& ADokId, int& ASklepId) const {
    if (GetPozycja() < 0) return false;
    ADokId = GetId();
    ASklepId = StrToIntDef(Pole("RozSklepId"), -1);
    return true;
}

int TDmKLVListaDokumentowBase::GetTypDok() const { return StrToIntDef(Pole("RozTypDok"), -1); }

// An empty or unreadable amount counts as 0, so AktualizujSaldo passes over such a row without
// changing the balance.
long double TDmKLVListaDokumentowBase::Kwota(const AnsiString& APole) const {
    const AnsiString tekst = Trim(Pole(APole));
    if (tekst.empty()) return 0;
    try {
        return TxfTools::FromString(tekst, 6, true).Value();
    } catch (const Exception&) {
        return 0;
    }
}

TDmKLVDokument* TDmKLVListaDokumentowBase::GetDokument() {
    int dokId = -1, sklepId = -1;
    if (!ZidentyfikujDokument(dokId, sklepId)) return nullptr;
    // A reference to the row's own slot, so the assignment below is what keeps the document for
    // later calls. It is filled after the read: if reading throws, the slot stays empty and the
    // next call tries again.
    std::shared_ptr<TDmKLVElement>& dokument = ElementWiersza();
    if (!dokument) {
        auto nowy = std::make_shared<TDmKLVDokument>(nullptr, GetWykazy());
        if (sklepId >= 0) nowy->OdczytajKopieZeSklepu(sklepId, dokId, false);
        else nowy->Odczytaj(dokId);
        dokument = std::move(nowy);
    }
    return static_cast<TDmKLVDokument*>(dokument.get());
}

void TDmKLVListaDokumentowBase::SetDataDod(TDateTime AData) {
    UstawPole("DataDodWiersza", TxfTools(AData).ToDBField(0, 10));
}

// The document is read before the row is inserted, so a read that throws adds no row. UstawPole
// and ElementWiersza then act on the new row, which WstawWiersz must have made current; storing
// the document there spares GetDokument a second read.
int TDmKLVListaDokumentowBase::Dodaj(int AIndeks, int ADokId) {
    auto dokument = std::make_shared<TDmKLVDokument>(nullptr, GetWykazy());
    dokument->Odczytaj(ADokId);
    const int indeks = WstawWiersz(AIndeks, ADokId);
    UstawPole("RozSklepId", "-1");
    UstawPole("RozTypDok", IntToStr(dokument->GetTypDok()));
    ElementWiersza() = std::move(dokument);
    return indeks;
}

// Without a current row the position is negative, and the new row goes in at index 0.
int TDmKLVListaDokumentowBase::WstawStary(int ADokId) { return Dodaj(std::max(GetPozycja(), 0), ADokId); }

int TDmKLVListaDokumentowBase::DodajStary(int ADokId) { return Dodaj(GetIlosc(), ADokId); }

// From 100 with payments of 30 and 20.50 the rows get 70 and 49.50 when AMalejace is set,
// otherwise 130 and 150.50. The rounded balance is carried into the next row, so each stored
// figure follows from the one before it.
void TDmKLVListaDokumentowBase::AktualizujSaldo(long double APoczatek, bool AMalejace) {
    const int biezaca = GetPozycja();
    long double saldo = APoczatek;
    for (int i = 0; i < GetIlosc(); ++i) {
        SetPozycja(i);
        saldo = TxfTools::Round(AMalejace ? saldo - GetZaplacono() : saldo + GetZaplacono(), 2);
        UstawPole("Saldo", TxfTools(saldo).ToDBField(2, 2));
    }
    // The loop moves the current row, since GetZaplacono and UstawPole work on it; a list that had
    // none is left on its last row.
    if (biezaca >= 0) SetPozycja(biezaca);
}

AnsiString TDmKLVListaDokumentowBase::GetNrDok() { return GetDokument() ? GetDokument()->GetNrDok() : AnsiString(); }
TDateTime TDmKLVListaDokumentowBase::GetData() { return GetDokument() ? GetDokument()->GetData() : 0; }
TDateTime TDmKLVListaDokumentowBase::GetDataDod() {
    const AnsiString wlasna = Pole("DataDodWiersza");
    // The row's own date is parsed from the text SetDataDod stored, and the document isn't loaded
    // for it.
    if (!wlasna.empty()) return static_cast<TDateTime>(TxfTools::FromString(wlasna, 10, true).Value());
    return GetDokument() ? GetDokument()->GetDataDod() : 0;
}
int TDmKLVListaDokumentowBase::GetKontrId() { return GetDokument() ? GetDokument()->GetKontrId() : -1; }
long double TDmKLVListaDokumentowBase::GetNetto() { return GetDokument() ? GetDokument()->GetNetto() : 0; }
long double TDmKLVListaDokumentowBase::GetBrutto() { return GetDokument() ? GetDokument()->GetBrutto() : 0; }
long double TDmKLVListaDokumentowBase::GetNettoDet() { return GetDokument() ? GetDokument()->GetNettoDet() : 0; }
long double TDmKLVListaDokumentowBase::GetBruttoDet() { return GetDokument() ? GetDokument()->GetBruttoDet() : 0; }
long double TDmKLVListaDokumentowBase::GetNettoMag() { return GetDokument() ? GetDokument()->GetNettoMag() : 0; }
long double TDmKLVListaDokumentowBase::GetBruttoMag() { return GetDokument() ? GetDokument()->GetBruttoMag() : 0; }

// Built and read on the first call; later calls return the same list without reading the table
// again. The document owns it, so the pointer must not be deleted or outlive the document.
TDmKLVListaDokumentowBase* TDmKLVDokument::GetDokumentyRozliczane() {
    if (!FRozliczane) {
        FRozliczane = std::make_unique<TDmKLVListaDokumentowBase>(nullptr, GetWykazy(), this);
        FRozliczane->WczytajZBazy();
    }
    return FRozliczane.get();
}

TDmKLVListaDokumentowBase* TDmKLVDokument::GetDokumentyRozliczajace() {
    if (!FRozliczajace) {
        FRozliczajace = std::make_unique<TDmKLVListaDokumentowBase>(nullptr, GetWykazy(), this, true);
        FRozliczajace->WczytajZBazy();
    }
    return FRozliczajace.get();
}
