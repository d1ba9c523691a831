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
#include "outside/business/TKLVDodatkoweDaneDok.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"

namespace {

constexpr int ParOpisPlatnikaZawsze = 752;
constexpr int OpisKontrahentaDoZamowien = 61;

// One build: the document, the mode's bands and the free area of the
// current page that every run shares, and the build's steps in the order
// they place their bands.
class TBudowa {
public:
    TBudowa(TDmKLVWydrukDok& AModul, TMPrintDocument* ADok)
        : M(AModul),
          Dok(ADok),
          Tekst(ADok->TextMode()),
          Tryb(Tekst ? "T" : "G"),
          D(AModul.FDokument),
          Typ(D != nullptr ? D->GetTypDok() : -1) {}

    void Zbuduj() {
        M.FPasmoNaglowka = P("Naglowek");
        M.FPasmoStopki = P("Stopka");
        if (Formularz()) return;
        if (!Tekst) SzerokosciKolumn();
        Opisy();
        const int s = RezerwaPodsumowania();
        if (M.FCennik)
            Dodaj("Linie", Co1(M.FWierszeCennika != nullptr ? static_cast<int>(M.FWierszeCennika->size()) : 0), s);
        else Pozycje(s);
        Platnosci(false);
        Zakonczenie();
        Platnosci(true);
        Dok->CountAndModifyRecords(M.FPasmoNaglowka);
        Dok->CountAndModifyRecords(M.FPasmoStopki);
    }

private:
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

    // A transfer form is the whole document: one page, no header or footer.
    bool Formularz() {
        TMPrintBand* formularz = P("Formularz");
        if (formularz->Fields()->Count() == 0) return false;
        TMPrintRecordDescription opis;
        TRect r = Tekst ? TRect{0, 0, formularz->GetTextTotalWidth(), formularz->GetTextTotalHeight()}
                        : TRect{M.FFormularzLewy, M.FFormularzGorny, M.FFormularzLewy + formularz->GetTotalWidth(),
                                M.FFormularzGorny + formularz->GetTotalHeight()};
        auto* strona = new TMPrintPage(Dok, nullptr);
        strona->AddBandImage(formularz, r, opis, maLeftTop, maLeftTop, true, true);
        return true;
    }

    void SzerokosciKolumn() {
        for (const char* n :
             {"GNaglowek",      "GOpis1",       "GOpis2",           "GOpis3",         "GRozliczenie",
              "GRozliczenie2",  "GLinie",       "GLinie2",          "GAkcyza",        "GZaliczki",
              "GFaktury",       "GRozbicie",    "GPodsumowanie",    "GKorKontrahent", "GTekstyDodatkowe",
              "GPodpisy",       "GStopka",      "GRozlOpak",        "GPlatNaDzien",   "GUPOzKSeFOpis",
              "GUPOzKSeFLinie", "GGTUTypDokV7", "GRozliczenieSejf", "GOdsetki"}) {
            M.Pasmo(n).RestoreDefaultColumnWidths();
            M.Pasmo(n).AdjustColumnsToNewWidth(Dok->PageWidth());
        }
    }

    void Opisy() {
        Dodaj("Opis1", 1);
        if (M.CzyTypDok34Lub37())
            Dodaj("Faktury", Co1(M.FFakturyKorygowane != nullptr ? static_cast<int>(M.FFakturyKorygowane->size()) : 0));
        const bool bezOpisu2 = Typ == 54 && D->GetTypPlatnosciRavencol() != 19 && D->GetTypPlatnosciRavencol() != 20;
        if (!bezOpisu2) Dodaj("Opis2", 1);
        if (D != nullptr) OpisKontrahentaIPlatnika();
    }

    // The third description: the customer and a separate payer.
    void OpisKontrahentaIPlatnika() {
        const bool platnik = D->GetPlatnikId() > 0 && D->GetPlatnikId() != D->GetKontrId();
        const int opis61 =
            M.FKontrahent != nullptr ? StrToIntDef(Trim(M.FKontrahent->GetOpisy(OpisKontrahentaDoZamowien)), -1) : -1;
        const bool zawsze = M.GetWykazy() != nullptr &&
                            M.GetWykazy()->Parametr(ParOpisPlatnikaZawsze, true)->GetAsInteger() != 0 &&
                            M.FTypDok != 49;
        if (!platnik && Typ != 23 && !(Typ == 49 && opis61 > 0) && !zawsze) return;
        TMPrintBand* opis3 = P("Opis3");
        const bool maPola = opis3->Fields()->Count() > 0;
        if (Typ == 49 && !platnik && maPola) {
            TMPrintField* ramka = opis3->FieldByName("KthRamka");
            for (int bok = 0; bok < 4; ++bok) ramka->SetFrame(bok, 0);
            for (const char* n : {"KthTytul", "KthNazwa", "KthOpis"})
                opis3->FieldByName(n)->GetLines()->SetText(AnsiString());
        }
        if (Typ != 49 || (maPola && (M.CzyZamowienieSklepuZAdresemDodatkowym() || platnik))) Dodaj("Opis3", 1);
    }

    // The height the summary, the correction halves that print and the
    // signatures take: the last run before them keeps it free on its page.
    int RezerwaPodsumowania() const {
        const int korekta = H("KorKontrahent", 1);
        const int k = M.FKorektaDanychOdbiorcy && M.FKorektaDanychPlatnika   ? korekta
                      : M.FKorektaDanychOdbiorcy || M.FKorektaDanychPlatnika ? korekta / 2
                                                                             : 0;
        return H("Podsumowanie", 1) + k + H("Podpisy", 1);
    }

    // The positions and the runs that follow them: settlements (before the
    // lines, or after them on a sales invoice), excise, advances, the VAT
    // breakdown, the packaging settlement and the interest.
    void Pozycje(int s) {
        // A settlement record exists only for a document chosen for printing,
        // so no more records are placed than were chosen.
        const int wybrane = M.FRozliczaneDoWydruku.GetCount();
        const bool fakturaSprzedazy =
            M.FTypDok == 33 && D != nullptr && (D->GetRodzajSprzedazy() == 0 || D->GetRodzajSprzedazy() == 6);
        if (!fakturaSprzedazy) {
            const int n = M.FKompensata
                              ? static_cast<int>(std::max(M.FIndeksZobowiazan.size(), M.FIndeksNaleznosci.size()))
                              : Co1(wybrane);
            Dodaj("Rozliczenie", n);
            Dodaj("Rozliczenie2", Co1(wybrane));
        }

        const int g = M.FGrupyAkcyzowe != nullptr ? static_cast<int>(M.FGrupyAkcyzowe->size()) : 0;
        const int e = g > 0 ? H("Akcyza", g) : 0;
        const int v = H("Rozbicie", Co1(M.FStawkiDoWydruku.GetCount()));
        const int a = M.FFakturyZaliczkowe != nullptr ? M.FFakturyZaliczkowe->GetIlosc() : 0;
        const bool zaliczki =
            (M.FTypDok == 33 && (a > 0 || (D != nullptr && D->GetFakturaZaliczkowa() != 0))) ||
            (M.FTypDok == 34 &&
             (a > 1 || (M.FDokumentPowiazany != nullptr && M.FDokumentPowiazany->GetFakturaZaliczkowa() == 2)));
        const int av = zaliczki ? H("Zaliczki", Co1(a)) : 0;
        const int pv = M.CzyRozliczaFakture() ? H("RozlOpak", Co1(M.FWspolrzedne.GetCount())) : 0;
        const int m = Co1(wybrane);
        const int rv = fakturaSprzedazy ? H("Rozliczenie", m) + H("Rozliczenie2", m) : 0;

        const bool nicPoLiniach = e <= 0 && av <= 0 && v <= 0 && pv <= 0 && rv <= 0;
        Dodaj("Linie", Linie(0, Tekst ? 2 : 0), nicPoLiniach && !M.CzyDrukowacZawsze() ? s : 0);
        if (M.CzyDrukowacZawsze()) Dodaj("Linie2", Linie(1, Tekst ? 3 : 1), nicPoLiniach ? s : 0);
        if (e > 0) DodajNaStronie("Akcyza", g, e, av <= 0 && v <= 0 && pv <= 0 && rv <= 0 ? s : 0);
        if (av > 0) DodajNaStronie("Zaliczki", Co1(a), av, v <= 0 && pv <= 0 && rv <= 0 ? s : 0);
        if (v > 0) DodajNaStronie("Rozbicie", Co1(M.FStawkiDoWydruku.GetCount()), v, pv <= 0 && rv <= 0 ? s : 0);
        if (pv > 0) Dodaj("RozlOpak", Co1(M.FWspolrzedne.GetCount()), rv <= 0 ? s : 0);
        if (rv > 0) {
            Dodaj("Rozliczenie", m);
            Dodaj("Rozliczenie2", m);
        }
        if ((Typ == 141 || Typ == 142) && !M.FWyliczoneOdsetki.empty())
            Dodaj("Odsetki", static_cast<int>(M.FWyliczoneOdsetki.size()));
    }

    // The print lines of position set AZbior (0 the first lines band, 1 the
    // second) for lines band APasmo (GLinie, GLinie2, TLinie, TLinie2).
    int Linie(int AZbior, int APasmo) {
        const TBrlSetOfIntegers* zbiory[] = {&M.FPozycjeWydruku, &M.FPozycjeWydruku2};
        return Co1(M.FPartie->UtworzIndeksPozycjiWydruku(M.GetPozycje(), *zbiory[AZbior],
                                                         M.FPasmaLiniiZPartiami[static_cast<size_t>(APasmo)], true,
                                                         M.FTypDok == 16, M.FTypDok == 16));
    }

    // The payments due by currency: after the signatures on an invoice, a
    // WZ and a customer order, before the summary on every other document.
    void Platnosci(bool APozne) {
        if (D == nullptr || !D->CzyJestListaDokDoZaplaty()) return;
        const bool pozny = Typ == 33 || Typ == 5 || Typ == 49;
        if (pozny != APozne) return;
        TKLVListaDokDoZaplaty* lista = D->GetListaDokDoZaplatyWgWalut();
        for (int i = 0; i < lista->GetIloscList(); ++i) {
            int n = 0;
            if (M.UstawListeDoZaplaty(i, n)) Dodaj("PlatNaDzien", n);
        }
    }

    // The e-invoice receipt, printed in place of the document: its
    // description and a line per invoice it confirms.
    void Potwierdzenie() {
        if (D == nullptr || !D->WydrukUPO) return;
        const TKLVDaneUPOzKSeF& upo = D->GetDodatkoweDaneDok().GetDaneUPOZKsef();
        if (!upo.Jest) return;
        Dodaj("UPOzKSeFOpis", 1);
        Dodaj("UPOzKSeFLinie", Co1(static_cast<int>(upo.Pozycje.size())));
    }

    // The summary, the customer-data correction, a shop order's additional
    // texts and the signatures.
    void Zakonczenie() {
        Potwierdzenie();
        Dodaj("Podsumowanie", 1);
        Dodaj("GTUTypDokV7", 1);
        Dodaj("RozliczenieSejf", 1);
        const bool upo = D != nullptr && D->WydrukUPO;
        if (!upo && (M.FKorektaDanychOdbiorcy || M.FKorektaDanychPlatnika)) {
            TMPrintBand* p = P("KorKontrahent");
            if (p->Fields()->Count() > 0) {
                if (!M.FKorektaDanychOdbiorcy) M.UkryjKorekteOdbiorcy(p);
                if (!M.FKorektaDanychPlatnika) M.UkryjKorektePlatnika(p);
            }
            Dodaj("KorKontrahent", 1);
        }
        if (Typ == 49 && D->GetDokZeSklepuInt()) {
            bool jest = false;
            for (int t = 71; t <= 75 && !jest; ++t) jest = !Trim(D->GetTekst(t)).empty();
            if (jest) Dodaj("TekstyDodatkowe", 1);
        }
        Dodaj("Podpisy", 1);
    }

    static int Co1(int AIlosc) { return std::max(1, AIlosc); }

    TDmKLVWydrukDok& M;
    TMPrintDocument* Dok;
    const bool Tekst;
    const AnsiString Tryb;
    TDmKLVDokument* const D;
    const int Typ;
    int Gora = 0;
    int Dol = 0;
};

}  // namespace

void TDmKLVWydrukDok::ZbudujDokument(TMPrintDocument* ADokument, TFmKLVProgress* APostep) {
    FPostep = APostep;
    TBudowa(*this, ADokument).Zbuduj();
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
