// The texts and sums that only some document types print, prepared once
// from the printed document and the documents related to it: the numbers
// of the following and corrected deliveries, the lists of settled
// documents, the complaint's documents, the quantity sums, the quantities
// a collective document gathers and the receipt numbers.
#include <memory>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/foundation/TMLgTools.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "platform/Exception.h"

namespace {

constexpr int ZntxNrParagonu = 16;
constexpr int ZntxDokumentyReklamacji = 29;
constexpr int TypParagonu = 8;
constexpr int TypDostawy = 3;

AnsiString Tekst(const char* AKlucz, const char* ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString("KlvPrint_DKlvPrnD", AKlucz, 0, Utf8ToUtf16(ADomyslny)));
}

AnsiString TekstDaty(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }

// "number label date" after the text's earlier entries.
void DopiszDokument(AnsiString& ATekst, bool APrzecinek, const AnsiString& ANrDok, const AnsiString& AEtykieta,
                    TDateTime AData) {
    if (APrzecinek) ATekst += ", ";
    ATekst += ANrDok + AEtykieta + TekstDaty(AData);
}

}  // namespace

void TDmKLVWydrukDok::PrzygotujNumeryNastepnych() {
    const std::vector<TDmKLVDokument*>& nastepne = FDokument->GetDokumentyNastepne();
    for (size_t i = 0; i < nastepne.size(); ++i) {
        if (FTypDok != 81 && nastepne[i]->GetTypDok() != TypDostawy) continue;
        // The separator follows the list position, not what was written.
        if (i >= 1) FNrDostawy += ", ";
        FNrDostawy += nastepne[i]->GetNrDok();
    }
}

void TDmKLVWydrukDok::PrzygotujListyRozliczanych() {
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        AnsiString* cel = nullptr;
        AnsiString etykieta;
        switch (lista->GetTypDok()) {
            case 5: cel = &FListaWZ, etykieta = Tekst("FListaWZ", " z "); break;
            case 7: cel = &FListaZwrotow, etykieta = Tekst("FListaZw", " z "); break;
            case 80: cel = &FListaRozbieznosci, etykieta = Tekst("FListaRo", " z "); break;
            default: continue;
        }
        DopiszDokument(*cel, !Trim(*cel).empty(), lista->GetNrDok(), etykieta, lista->GetData());
    }
}

std::unique_ptr<TDmKLVDokument> TDmKLVWydrukDok::WczytajPoprzedni() const {
    if (FDokument->GetPoprzedniDokId() < 1) return nullptr;
    auto poprzedni = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
    poprzedni->Odczytaj(FDokument->GetPoprzedniDokId());
    return poprzedni;
}

void TDmKLVWydrukDok::PrzygotujDokumentyReklamacji() {
    FDokumentyNaReklamacji = FDokument->GetTekst(ZntxDokumentyReklamacji);
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        TDmKLVDokument* element = lista->GetDokument();
        if (element != nullptr && element->GetTypDok() == TypParagonu) continue;
        DopiszDokument(FDokumentyNaReklamacji, !FDokumentyNaReklamacji.empty(), lista->GetNrDok(),
                       Tekst("TDmKLVWyFDokumen", " z "), lista->GetData());
    }
}

void TDmKLVWydrukDok::PrzygotujSumyIlosci() {
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        const double q = pozycje->GetIloscEfektywna();
        if (q < 0) FSumaIlosciUjemnych += TfTools::Round(-q, 3);
        else FSumaIlosciDodatnich += TfTools::Round(q, 3);
    }
}

void TDmKLVWydrukDok::ZbierzIlosciRozliczanych() {
    TDmKLVPozycjeDok* pozycje = FDokument->GetPozycje();
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        TDmKLVDokument* rozliczany = lista->GetDokument();
        if (rozliczany == nullptr) continue;
        TDmKLVPozycjeDok* jego = rozliczany->GetPozycje();
        for (int j = 0; j < jego->GetIloscPozycji(); ++j) {
            jego->SetIndeks(j);
            const int towId = jego->GetTowId();
            const double ilosc = jego->GetIloscEfektywna();
            int znaleziona = -1;
            for (int k = 0; k < pozycje->GetIloscPozycji() && znaleziona < 0; ++k)
                if (pozycje->Pozycja(k).TowId == towId) znaleziona = k;
            if (znaleziona >= 0) {
                pozycje->SetIndeks(znaleziona);
                pozycje->UstawJakPZ(0, pozycje->GetIloscEfektywna() + ilosc, 0, 0);
                continue;
            }
            pozycje->Dodaj(towId);
            pozycje->UstawJakPZ(0, ilosc, 0, 0);
        }
    }
}

void TDmKLVWydrukDok::PrzygotujNumeryParagonow() {
    if (FTypDok == TypParagonu || FTypDok == 36) return;
    // A document that names no receipt of its own is known by its record.
    if (Trim(FDokument->GetTekst(ZntxNrParagonu)).empty()) FNrParagonu = IntToStr(FDokument->GetId());
    if (FTypDok == 21) FNrParagonuFiskalnego = IntToStr(FDokument->GetParam1());
}

void TDmKLVWydrukDok::PrzygotujDaneTypuDokumentu() {
    if (FDokument == nullptr) return;
    const bool zapisany = !FDokument->GetNowy();
    if (FTypDok == 27 || FTypDok == 81) PrzygotujNumeryNastepnych();
    if (zapisany && (FTypDok == 33 || FTypDok == 34 || FTypDok == 37)) PrzygotujListyRozliczanych();
    if (FTypDok == 80) {
        const std::unique_ptr<TDmKLVDokument> poprzedni = WczytajPoprzedni();
        if (poprzedni) FNrWydania = poprzedni->GetNrDok();
    }
    if (FTypDok == 3 || FTypDok == 4 || FTypDok == 26 || FTypDok == 82) {
        const std::unique_ptr<TDmKLVDokument> poprzedni = WczytajPoprzedni();
        if (poprzedni && FTypDok == 3) FNrZwrotu = poprzedni->GetNrDok();
        else if (poprzedni) FNrDostawy = poprzedni->GetNrDok();
    }
    if (FTypDok == 24) {
        if (zapisany) PrzygotujDokumentyReklamacji();
        else FDokumentyNaReklamacji = FDokument->GetTekst(ZntxDokumentyReklamacji);
    }
    if (FTypDok == 88) PrzygotujSumyIlosci();
    if (zapisany && FTypDok == 44) ZbierzIlosciRozliczanych();
    PrzygotujNumeryParagonow();
}
