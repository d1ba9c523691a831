// Document building: the loaded bands of the output's mode placed one run
// after another on an empty print document, with the record counts the
// prepared print data gives, the header and footer on every page and the
// page counters filled once the pages are known.
#include <algorithm>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVRekordyRozliczen.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "library/foundation/TMCfgParam.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintRow.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVPartieDokumentu.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"

namespace {

constexpr int ParOpisPlatnikaZawsze = 752;
constexpr int OpisKontrahentaDoZamowien = 61;

// One build: the document, the mode's bands and the free area of the
// current page that every run shares.
class TBudowa {
public:
    TBudowa(TDmKLVWydrukDok& AModul, TMPrintDocument* ADok)
        : M(AModul), Dok(ADok), Tryb(ADok->TextMode() ? "T" : "G") {}

    TMPrintBand* P(const char* ABaza) const { return &M.Pasmo(Tryb + ABaza); }

    // H(band, n): the height n records of the band take.
    int H(const char* ABaza, int AIlosc) const {
        TMPrintBand* p = P(ABaza);
        if (p->Fields()->Count() == 0) return 0;
        return Dok->ComputeRecordsHeight(p, AIlosc, 0, "");
    }

    // A band that loading left empty places nothing.
    void Dodaj(const char* ABaza, int AIlosc, int AZapas = 0) {
        TMPrintBand* p = P(ABaza);
        if (p->Fields()->Count() == 0 || AIlosc <= 0) return;
        Dok->AddRecordsInOneColumnEx(
            AIlosc, p, maCenter,
            [this](TMPrintDocument* d, TMPrintPage* s, int n, const AnsiString& t, int& g, int& dl) {
                M.PrintDocNewPage(d, s, n, t, g, dl);
            },
            0, "", &Gora, &Dol, true, AZapas);
    }
    // A run that starts on a new page unless it fits below the last one
    // together with its reserve.
    void DodajNaStronie(const char* ABaza, int AIlosc, int AWysokosc, int AZapas) {
        if (Dol - Gora < AWysokosc + AZapas) Gora = Dol;
        Dodaj(ABaza, AIlosc, AZapas);
    }

    TDmKLVWydrukDok& M;
    TMPrintDocument* Dok;
    const AnsiString Tryb;
    int Gora = 0;
    int Dol = 0;
};

int Co1(int AIlosc) { return std::max(1, AIlosc); }

}  // namespace

void TDmKLVWydrukDok::ZbudujDokument(TMPrintDocument* ADokument, TFmKLVProgress* APostep) {
    FPostep = APostep;
    TBudowa b(*this, ADokument);
    const bool tekst = ADokument->TextMode();
    FPasmoNaglowka = b.P("Naglowek");
    FPasmoStopki = b.P("Stopka");
    TDmKLVDokument* dok = FDokument;

    // A transfer form is the whole document: one page, no header or footer.
    TMPrintBand* formularz = b.P("Formularz");
    if (formularz->Fields()->Count() > 0) {
        TMPrintRecordDescription opis;
        TRect r = tekst ? TRect{0, 0, formularz->GetTextTotalWidth(), formularz->GetTextTotalHeight()}
                        : TRect{FFormularzLewy, FFormularzGorny, FFormularzLewy + formularz->GetTotalWidth(),
                                FFormularzGorny + formularz->GetTotalHeight()};
        auto* strona = new TMPrintPage(ADokument, nullptr);
        strona->AddBandImage(formularz, r, opis, maLeftTop, maLeftTop, true, true);
        return;
    }

    if (!tekst) {
        for (const char* n :
             {"GNaglowek",      "GOpis1",       "GOpis2",           "GOpis3",         "GRozliczenie",
              "GRozliczenie2",  "GLinie",       "GLinie2",          "GAkcyza",        "GZaliczki",
              "GFaktury",       "GRozbicie",    "GPodsumowanie",    "GKorKontrahent", "GTekstyDodatkowe",
              "GPodpisy",       "GStopka",      "GRozlOpak",        "GPlatNaDzien",   "GUPOzKSeFOpis",
              "GUPOzKSeFLinie", "GGTUTypDokV7", "GRozliczenieSejf", "GOdsetki"}) {
            Pasmo(n).RestoreDefaultColumnWidths();
            Pasmo(n).AdjustColumnsToNewWidth(ADokument->PageWidth());
        }
    }

    const int typ = dok != nullptr ? dok->GetTypDok() : -1;
    b.Dodaj("Opis1", 1);
    if (CzyTypDok34Lub37())
        b.Dodaj("Faktury", Co1(FFakturyKorygowane != nullptr ? static_cast<int>(FFakturyKorygowane->size()) : 0));
    const bool bezOpisu2 = typ == 54 && dok->GetTypPlatnosciRavencol() != 19 && dok->GetTypPlatnosciRavencol() != 20;
    if (!bezOpisu2) b.Dodaj("Opis2", 1);

    // The third description: the customer and a separate payer.
    if (dok != nullptr) {
        const bool platnik = dok->GetPlatnikId() > 0 && dok->GetPlatnikId() != dok->GetKontrId();
        const int opis61 =
            FKontrahent != nullptr ? StrToIntDef(Trim(FKontrahent->GetOpisy(OpisKontrahentaDoZamowien)), -1) : -1;
        const bool zawsze = GetWykazy() != nullptr &&
                            GetWykazy()->Parametr(ParOpisPlatnikaZawsze, true)->GetAsInteger() != 0 && FTypDok != 49;
        if (platnik || typ == 23 || (typ == 49 && opis61 > 0) || zawsze) {
            TMPrintBand* opis3 = b.P("Opis3");
            const bool maPola = opis3->Fields()->Count() > 0;
            if (typ == 49 && !platnik && maPola) {
                TMPrintField* ramka = opis3->FieldByName("KthRamka");
                for (int bok = 0; bok < 4; ++bok) ramka->SetFrame(bok, 0);
                for (const char* n : {"KthTytul", "KthNazwa", "KthOpis"})
                    opis3->FieldByName(n)->GetLines()->SetText(AnsiString());
            }
            if (typ != 49 || (maPola && (CzyZamowienieSklepuZAdresemDodatkowym() || platnik))) b.Dodaj("Opis3", 1);
        }
    }

    const int korekta = b.H("KorKontrahent", 1);
    const int k = FKorektaDanychOdbiorcy && FKorektaDanychPlatnika   ? korekta
                  : FKorektaDanychOdbiorcy || FKorektaDanychPlatnika ? korekta / 2
                                                                     : 0;
    const int s = b.H("Podsumowanie", 1) + k + b.H("Podpisy", 1);

    // A settlement record exists only for a document chosen for printing,
    // so no more records are placed than were chosen.
    const int wybrane = FRozliczaneDoWydruku.GetCount();
    const bool fakturaSprzedazy =
        FTypDok == 33 && dok != nullptr && (dok->GetRodzajSprzedazy() == 0 || dok->GetRodzajSprzedazy() == 6);

    if (FCennik) {
        b.Dodaj("Linie", Co1(FWierszeCennika != nullptr ? static_cast<int>(FWierszeCennika->size()) : 0), s);
    } else {
        if (!fakturaSprzedazy) {
            const int n = FKompensata ? static_cast<int>(std::max(FIndeksZobowiazan.size(), FIndeksNaleznosci.size()))
                                      : Co1(wybrane);
            b.Dodaj("Rozliczenie", n);
            b.Dodaj("Rozliczenie2", Co1(wybrane));
        }

        const int g = FGrupyAkcyzowe != nullptr ? static_cast<int>(FGrupyAkcyzowe->size()) : 0;
        const int e = g > 0 ? b.H("Akcyza", g) : 0;
        const int v = b.H("Rozbicie", Co1(FStawkiDoWydruku.GetCount()));
        const int a = FFakturyZaliczkowe != nullptr ? FFakturyZaliczkowe->GetIlosc() : 0;
        const bool zaliczki =
            (FTypDok == 33 && (a > 0 || (dok != nullptr && dok->GetFakturaZaliczkowa() != 0))) ||
            (FTypDok == 34 &&
             (a > 1 || (FDokumentPowiazany != nullptr && FDokumentPowiazany->GetFakturaZaliczkowa() == 2)));
        const int av = zaliczki ? b.H("Zaliczki", Co1(a)) : 0;
        const int pv = CzyRozliczaFakture() ? b.H("RozlOpak", Co1(FWspolrzedne.GetCount())) : 0;
        const int m = Co1(wybrane);
        const int rv = fakturaSprzedazy ? b.H("Rozliczenie", m) + b.H("Rozliczenie2", m) : 0;

        const TBrlSetOfIntegers* zbiory[] = {&FPozycjeWydruku, &FPozycjeWydruku2};
        auto linie = [&](int AZbior, int APasmo) {
            return Co1(FPartie->UtworzIndeksPozycjiWydruku(GetPozycje(), *zbiory[AZbior],
                                                           FPasmaLiniiZPartiami[static_cast<size_t>(APasmo)], true,
                                                           FTypDok == 16, FTypDok == 16));
        };
        const bool nicPoLiniach = e <= 0 && av <= 0 && v <= 0 && pv <= 0 && rv <= 0;
        b.Dodaj("Linie", linie(0, tekst ? 2 : 0), nicPoLiniach && !CzyDrukowacZawsze() ? s : 0);
        if (CzyDrukowacZawsze()) b.Dodaj("Linie2", linie(1, tekst ? 3 : 1), nicPoLiniach ? s : 0);
        if (e > 0) {
            const int r = av <= 0 && v <= 0 && pv <= 0 && rv <= 0 ? s : 0;
            b.DodajNaStronie("Akcyza", g, e, r);
        }
        if (av > 0) {
            const int r = v <= 0 && pv <= 0 && rv <= 0 ? s : 0;
            b.DodajNaStronie("Zaliczki", Co1(a), av, r);
        }
        if (v > 0) {
            const int r = pv <= 0 && rv <= 0 ? s : 0;
            b.DodajNaStronie("Rozbicie", Co1(FStawkiDoWydruku.GetCount()), v, r);
        }
        if (pv > 0) b.Dodaj("RozlOpak", Co1(FWspolrzedne.GetCount()), rv <= 0 ? s : 0);
        if (rv > 0) {
            b.Dodaj("Rozliczenie", m);
            b.Dodaj("Rozliczenie2", m);
        }
        if ((typ == 141 || typ == 142) && !FWyliczoneOdsetki.empty())
            b.Dodaj("Odsetki", static_cast<int>(FWyliczoneOdsetki.size()));
    }

    auto platnosci = [&](bool APozne) {
        if (dok == nullptr || !dok->CzyJestListaDokDoZaplaty()) return;
        const bool pozny = typ == 33 || typ == 5 || typ == 49;
        if (pozny != APozne) return;
        TKLVListaDokDoZaplaty* lista = dok->GetListaDokDoZaplatyWgWalut();
        for (int i = 0; i < lista->GetIloscList(); ++i) {
            int n = 0;
            if (UstawListeDoZaplaty(i, n)) b.Dodaj("PlatNaDzien", n);
        }
    };
    platnosci(false);
    b.Dodaj("Podsumowanie", 1);
    b.Dodaj("GTUTypDokV7", 1);
    b.Dodaj("RozliczenieSejf", 1);
    const bool upo = dok != nullptr && dok->WydrukUPO;
    if (!upo && (FKorektaDanychOdbiorcy || FKorektaDanychPlatnika)) {
        TMPrintBand* p = b.P("KorKontrahent");
        if (p->Fields()->Count() > 0) {
            if (!FKorektaDanychOdbiorcy) UkryjKorekteOdbiorcy(p);
            if (!FKorektaDanychPlatnika) UkryjKorektePlatnika(p);
        }
        b.Dodaj("KorKontrahent", 1);
    }
    if (typ == 49 && dok->GetDokZeSklepuInt()) {
        bool jest = false;
        for (int t = 71; t <= 75 && !jest; ++t) jest = !Trim(dok->GetTekst(t)).empty();
        if (jest) b.Dodaj("TekstyDodatkowe", 1);
    }
    b.Dodaj("Podpisy", 1);
    platnosci(true);

    ADokument->CountAndModifyRecords(FPasmoNaglowka);
    ADokument->CountAndModifyRecords(FPasmoStopki);
}

void TDmKLVWydrukDok::PrintDocNewPage(TMPrintDocument*, TMPrintPage* AStrona, int ANr, const AnsiString& ATytul,
                                      int& AGora, int& ADol) {
    if (FPasmoNaglowka != nullptr && FPasmoNaglowka->Fields()->Count() > 0)
        AStrona->AddHeaderBandImage(FPasmoNaglowka, AGora, ADol, maCenter, ANr, ATytul, true);
    if (FPasmoStopki != nullptr && FPasmoStopki->Fields()->Count() > 0)
        AStrona->AddFooterBandImage(FPasmoStopki, AGora, ADol, maCenter, ANr, ATytul, true);
}

namespace {
void UkryjPolowe(TMPrintBand* APasmo, std::initializer_list<const char*> AWiersze, const char* APowod,
                 const char* ARamka, std::initializer_list<const char*> APrzed, const char* ARamkaPo,
                 std::initializer_list<const char*> APo) {
    // A template may lack some of the rows; each is hidden by itself.
    for (const char* w : AWiersze) {
        try {
            APasmo->RowByName(w)->SetActive(false);
        } catch (const Exception&) {
        }
    }
    auto wyczysc = [&](const char* APole) { APasmo->FieldByName(APole)->GetLines()->SetText(AnsiString()); };
    auto bezRamki = [&](const char* APole) {
        TMPrintField* p = APasmo->FieldByName(APole);
        for (int bok = 0; bok < 4; ++bok) p->SetFrame(bok, 0);
    };
    wyczysc(APowod);
    bezRamki(ARamka);
    for (const char* p : APrzed) wyczysc(p);
    bezRamki(ARamkaPo);
    for (const char* p : APo) wyczysc(p);
}
}  // namespace

void TDmKLVWydrukDok::UkryjKorekteOdbiorcy(TMPrintBand* APasmo) {
    UkryjPolowe(APasmo, {"RPowod", "RTytul1", "RRamka1", "RTytul2", "RNazwa", "ROpis", "RRamka2"}, "KorPowod",
                "KorRamka", {"PrKorTytul", "PrKorNazwa", "PrKorOpis"}, "PoKorRamka",
                {"PoKorTytul", "PoKorNazwa", "PoKorOpis"});
}

void TDmKLVWydrukDok::UkryjKorektePlatnika(TMPrintBand* APasmo) {
    UkryjPolowe(APasmo,
                {"RPlatnikPowod", "RPlatnikTytul1", "RPlatnikRamka1", "RPlatnikTytul2", "RPlatnikNazwa", "RPlatnikOpis",
                 "RPlatnikRamka2"},
                "KorPlatnikPowod", "KorPlatnikRamka", {"PrKorPlatnikTytul", "PrKorPlatnikNazwa", "PrKorPlatnikOpis"},
                "PoKorPlatnikRamka", {"PoKorPlatnikTytul", "PoKorPlatnikNazwa", "PoKorPlatnikOpis"});
}
