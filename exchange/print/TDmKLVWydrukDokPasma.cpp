// Band loading: the template's bands read into the printout's components,
// each picking its variant by the document's data, and every field expanded
// once, with the fields that need another expansion per record, page or
// copy listed for the band handlers.
#include <initializer_list>
#include <memory>
#include <vector>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVPasmaWydruku.h"
#include "library/foundation/TMCfgParam.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPartieDokumentu.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "platform/Exception.h"

namespace {

// The receipt, sugar-fee and small-bottle-fee numbers here are indexes into the document's texts,
// read with GetTekst, while 772 is a parameter number asked through Parametr. The two number
// spaces are unrelated.
constexpr int ZntxTekstZamowieniaSklepu = 178;
constexpr int ZntxOplataCukrowa = 255;
constexpr int ZntxOplataMalpkowa = 257;
constexpr int ParNumerBDONaWydruku = 772;

// A document that carries a sugar or a small-bottle fee, on a printout that
// shows the fees with their batches.
bool PokazujeOplatyZPartiami(const TDmKLVWydrukDok& AModul) {
    // Having no document counts as no fees, so callers need not test for one first. Either fee is
    // enough, and its text must be exactly "1"; an empty text or any other value does not count.
    const TDmKLVDokument* d = AModul.FDokument;
    if (d == nullptr || (AModul.FPrezentacjaOplat != 1 && AModul.FPrezentacjaOplat != 3)) return false;
    return d->GetTekst(ZntxOplataMalpkowa) == "1" || d->GetTekst(ZntxOplataCukrowa) == "1";
}

// Only the parameter values 1 and 2 switch the number on. Without the lookup object the answer is
// no, so the header bands are then left as the template gave them.
bool DrukujeNumerBDO(TDmKLVWDWykazy* AWykazy) {
    if (AWykazy == nullptr) return false;
    const int par = AWykazy->Parametr(ParNumerBDONaWydruku, true)->GetAsInteger();
    return par == 1 || par == 2;
}

// The base names in the order their components are looked up (graphic
// first, then text).
const char* const KolejnoscWczytywania[] = {
    "Naglowek",     "Opis1",         "Opis2",           "Opis3",    "Rozliczenie", "Rozliczenie2",    "Linie",
    "Linie2",       "RozlOpak",      "Akcyza",          "Zaliczki", "Faktury",     "Rozbicie",        "Podsumowanie",
    "GTUTypDokV7",  "KorKontrahent", "Podpisy",         "Stopka",   "Formularz",   "TekstyDodatkowe", "PlatNaDzien",
    "UPOzKSeFOpis", "UPOzKSeFLinie", "RozliczenieSejf", "Odsetki",
};

// The components in the order their fields are expanded.
const char* const KolejnoscRozwijania[] = {
    "GNaglowek",        "GFormularz",       "GOpis1",        "GOpis2",        "GRozliczenie",     "GRozliczenie2",
    "GLinie",           "GLinie2",          "GZaliczki",     "GRozbicie",     "GAkcyza",          "GPodsumowanie",
    "GPodpisy",         "GStopka",          "TNaglowek",     "TFormularz",    "TOpis1",           "TOpis2",
    "TRozliczenie",     "TRozliczenie2",    "TLinie",        "TLinie2",       "TZaliczki",        "TRozbicie",
    "TAkcyza",          "TPodsumowanie",    "TPodpisy",      "TStopka",       "GKorKontrahent",   "TKorKontrahent",
    "GFaktury",         "TFaktury",         "GOpis3",        "TOpis3",        "GTekstyDodatkowe", "TTekstyDodatkowe",
    "GRozlOpak",        "TRozlOpak",        "GPlatNaDzien",  "TPlatNaDzien",  "GGTUTypDokV7",     "TGTUTypDokV7",
    "GRozliczenieSejf", "TRozliczenieSejf", "GUPOzKSeFOpis", "TUPOzKSeFOpis", "GUPOzKSeFLinie",   "TUPOzKSeFLinie",
    "GOdsetki",         "TOdsetki",
};

// For each variant in turn, the mode's own band before the shared "B" one.
std::vector<AnsiString> Nazwy(char ATryb, const AnsiString& ABaza, std::initializer_list<const char*> AWarianty) {
    // The order of the result is the order of preference, because Wczytaj stops at the first name
    // it finds. Mode 'T' with base "Opis3" and variants "Platnik" and "" gives TOpis3Platnik,
    // BOpis3Platnik, TOpis3, BOpis3, so a shared band of a preferred variant beats the mode's own
    // band of a later one.
    std::vector<AnsiString> nazwy;
    for (const char* w : AWarianty) {
        nazwy.push_back(AnsiString(1, ATryb) + ABaza + w);
        nazwy.push_back("B" + ABaza + w);
    }
    return nazwy;
}

// What one optional band does when its condition is false.
enum class TBezWarunku { Wczytaj, Wyczysc, Zostaw };

// Lives only while one template is being read. It fills the module's bands in place and leaves
// behind just two flags, from which WczytajPasma decides the print mode or rejects the template.
class TWczytywanie {
public:
    TWczytywanie(TDmKLVWydrukDok& AModul, const AnsiString& ASciezka) : FModul(AModul), FProjekt(nullptr) {
        FProjekt.SetPath(ASciezka);
    }

    void WczytajWszystkie() {
        for (const char* baza : KolejnoscWczytywania) {
            const AnsiString b = baza;
            // The lines cannot go through the general path, since with actual quantities the
            // choice for one mode depends on what was found for the other.
            if (b == "Linie") {
                WczytajLinie();
                continue;
            }
            for (char tryb : {'G', 'T'}) {
                TMPrintBand& pasmo = FModul.Pasmo(AnsiString(1, tryb) + b);
                // The condition is asked once per mode, so it runs twice for each base name and
                // must give the same answer both times. CzyRozliczaFakture therefore has to put
                // back the list position it moves.
                switch (Warunek(b)) {
                    case TBezWarunku::Wczytaj: Wczytaj(pasmo, tryb, NazwyDla(tryb, b)); break;
                    case TBezWarunku::Wyczysc: pasmo.ClearAll(); break;
                    case TBezWarunku::Zostaw: break;
                }
            }
        }
    }

    // Each flag turns true when at least one band was read for that mode. A shared "B" band counts
    // for whichever mode asked for it, so a template holding nothing but "BNaglowek" sets both
    // flags and ends as mpoBoth.
    bool Graficzne = false;
    bool Tekstowe = false;

private:
    TDmKLVWydrukDok& FModul;
    TMPrintProject FProjekt;

    // Reads the first of ANazwy that the project holds; empties the band
    // when none.
    bool Wczytaj(TMPrintBand& APasmo, char ATryb, const std::vector<AnsiString>& ANazwy) {
        for (const AnsiString& n : ANazwy) {
            if (FProjekt.ReadBand(&APasmo, n, false)) {
                (ATryb == 'G' ? Graficzne : Tekstowe) = true;
                return true;
            }
        }
        // Emptying matters because the components outlive one template: a band missing from this
        // project would otherwise still print the fields of the one read before.
        APasmo.ClearAll();
        return false;
    }

    TBezWarunku Warunek(const AnsiString& ABaza) {
        auto gdy = [](bool AWarunek, TBezWarunku AInaczej) { return AWarunek ? TBezWarunku::Wczytaj : AInaczej; };
        if (ABaza == "Linie2") return gdy(FModul.CzyDrukowacZawsze(), TBezWarunku::Wyczysc);
        // The one optional band that is left untouched, not emptied, when its condition is false.
        if (ABaza == "RozlOpak") return gdy(FModul.CzyRozliczaFakture(), TBezWarunku::Zostaw);
        if (ABaza == "Faktury") return gdy(FModul.CzyTypDok34Lub37(), TBezWarunku::Wyczysc);
        if (ABaza == "GTUTypDokV7") return gdy(FModul.FTrybPasmaGTU != 0, TBezWarunku::Wyczysc);
        if (ABaza == "TekstyDodatkowe") return gdy(FModul.CzyZamowienieSklepuZTekstem(), TBezWarunku::Wyczysc);
        return TBezWarunku::Wczytaj;
    }

    std::vector<AnsiString> NazwyDla(char ATryb, const AnsiString& ABaza) {
        // The vehicle variant is tested before KSeF, so a vehicle printout does not try the
        // "_KSeF" names at all. Where both variants appear in a list, the flag only changes which
        // is tried first, and the other stays as a fallback.
        const bool pojazd = FModul.FWariantPojazdu;
        if (ABaza == "Opis1") {
            if (pojazd) return Nazwy(ATryb, ABaza, {"DanePojazdu", ""});
            if (FModul.CzyDrukKSeF()) return Nazwy(ATryb, ABaza, {"_KSeF", "DanePojazdu_KSeF", "", "DanePojazdu"});
            return Nazwy(ATryb, ABaza, {"", "DanePojazdu"});
        }
        if (ABaza == "Opis2")
            return pojazd ? Nazwy(ATryb, ABaza, {"DanePojazdu", ""}) : Nazwy(ATryb, ABaza, {"", "DanePojazdu"});
        if (ABaza == "Opis3")
            return pojazd ? Nazwy(ATryb, ABaza, {"Platnik", ""}) : Nazwy(ATryb, ABaza, {"", "Platnik"});
        // Here the currency variant is not a fallback: without a currency list the "Wal" bands are
        // not tried, and a template holding only those leaves the settlement bands empty.
        if (ABaza == "Rozliczenie" || ABaza == "Rozliczenie2")
            return FModul.FListaWalut != nullptr ? Nazwy(ATryb, ABaza, {"Wal", ""}) : Nazwy(ATryb, ABaza, {""});
        return Nazwy(ATryb, ABaza, {""});
    }

    // With actual quantities entered the "Spr" bands alone are tried, and
    // only when neither mode has one do the lines fall back on the others.
    void WczytajLinie() {
        TMPrintBand& g = FModul.Pasmo("GLinie");
        TMPrintBand& t = FModul.Pasmo("TLinie");
        if (FModul.FJestIloscRzeczywista) {
            // Both reads are finished before the results are combined; joining the calls with ||
            // would skip the text band once the graphic one succeeded. If only GLinieSpr exists,
            // the graphic lines are filled, the text lines are emptied, and the method returns
            // without trying the ordinary names.
            const bool wg = Wczytaj(g, 'G', Nazwy('G', "Linie", {"Spr"}));
            const bool wt = Wczytaj(t, 'T', Nazwy('T', "Linie", {"Spr"}));
            if (wg || wt) return;
        }
        for (auto [pasmo, tryb] : {std::pair{&g, 'G'}, std::pair{&t, 'T'}})
            Wczytaj(*pasmo, tryb,
                    FModul.FJestRabat ? Nazwy(tryb, "Linie", {"Rab", ""}) : Nazwy(tryb, "Linie", {"", "Rab"}));
    }
};

// The deferred kind of a field from its expansion's flags; -1: none.
int RodzajOdroczenia(const TDmKLVWydrukDok::TFlagiRozwiniecia& AF, bool ACennik) {
    // A field gets a single kind, so the order of the tests is the rule: page fields win over a
    // copy number, which wins over the table, and position fields come last. A field with both VAT
    // and position fields becomes 2, not 3. For a price list the table is skipped, leaving 0, 1, 3
    // or -1.
    if (AF.MaPolaStron) return 0;
    if (AF.NrKopii >= 0) return 1;
    if (!ACennik) {
        const std::pair<bool, int> kolejnosc[] = {
            {AF.MaPolaVat, 2},
            {AF.MaPolaRozliczen, 4},
            {AF.MaPolaZaliczek, 5},
            {AF.MaPolaFaktur, 6},
            {AF.MaPolaAkcyzy, 7},
            {AF.MaPolaRozliczeniaOpakowan, 8},
            {AF.MaPolaPlatnosciNaDzien, 9},
            {AF.MaPolaUPO, 10},
            {AF.MaPolaOdsetek, 11},
        };
        for (const auto& [flaga, rodzaj] : kolejnosc)
            if (flaga) return rodzaj;
    }
    return AF.MaPolaPozycji ? 3 : -1;
}

}  // namespace

// The const covers the module's pointer, not the bands: callers receive a band they can change,
// and the loading code does change it through this reference.
TMPrintBand& TDmKLVWydrukDok::Pasmo(const AnsiString& ANazwa) const { return (*FPasma)[ANazwa]; }

// Runs in a fixed order: read the bands, load the batch data, blank the unused address fields,
// reset the lists of the previous load, then expand each field. The expansion works on the bands
// as the earlier steps left them, so a step that changes template text belongs before the loop.
void TDmKLVWydrukDok::WczytajPasma(const AnsiString& ASciezka) {
    {
        TWczytywanie w(*this, ASciezka);
        w.WczytajWszystkie();
        // By this point the bands have already been overwritten or emptied, so after the exception
        // the previously loaded template is no longer available in them.
        if (!w.Graficzne && !w.Tekstowe) throw EKLVPrintError(KLV_PRN_NIEKOMPLETNY_PROJEKT, nullptr, ASciezka);
        FOpcjeDruku = w.Graficzne && w.Tekstowe ? mpoBoth : w.Graficzne ? mpoGraphic : mpoText;
    }
    const char* const linie[] = {"GLinie", "GLinie2", "TLinie", "TLinie2"};
    bool zPartiami = false;
    // The index ties each flag to a name in the array above, so the order of the names is part of
    // the meaning of FPasmaLiniiZPartiami, which must not have more entries than there are names.
    for (size_t i = 0; i < FPasmaLiniiZPartiami.size(); ++i) {
        FPasmaLiniiZPartiami[i] = CzyPasmoMaWierszePartii(&Pasmo(linie[i])) ? 1 : 0;
        zPartiami = zPartiami || FPasmaLiniiZPartiami[i] != 0;
    }
    // The batches come from the stored document's own movements.
    if (!FCennik && FDokument != nullptr && !FDokument->GetNowy() && !FDokument->GetKopiaZeSklepu() &&
        (zPartiami || PokazujeOplatyZPartiami(*this))) {
        // The related document counts only for types 34 and 37; otherwise -1 is passed as its id.
        const int powiazany =
            (FTypDok == 34 || FTypDok == 37) && FDokumentPowiazany != nullptr ? FDokumentPowiazany->GetId() : -1;
        FPartie->Wczytaj(GetWykazy()->BazaDanych, FDokument->GetPozycje(), FDokument->GetId(), powiazany);
    }
    if (FTypDok == 36 && PokazujeOplatyZPartiami(*this)) WczytajNumeryPartiiParagonow();
    // Done before expansion, so the blanked fields hold no names to expand and are not put on the
    // deferred list.
    if (!CzyZamowienieSklepuZAdresemDodatkowym()) {
        WyczyscAdresDodatkowy(&Pasmo("GOpis3"));
        WyczyscAdresDodatkowy(&Pasmo("TOpis3"));
    }

    // The loop below only appends to these lists and only raises the copy count, so they must
    // start afresh. The deferred entries also hold plain pointers to band fields and are
    // meaningless once the bands have been read again.
    UsunPolaOdroczone();
    FWczytanePasma.clear();
    WyczyscLuzneTeksty();
    FLiczbaKopii = 1;
    for (const char* nazwa : KolejnoscRozwijania) {
        TMPrintBand& pasmo = Pasmo(nazwa);
        TMPrintFields* pola = pasmo.Fields();
        // An empty band is left out of FWczytanePasma as well, so that list holds just the bands
        // that have fields.
        if (pola->Count() == 0) continue;
        FWczytanePasma.push_back(&pasmo);
        // Set for the time the fields of GLinie2 or TLinie2 are expanded, and cleared after the
        // band so that later bands are not taken for the second lines band.
        FDrugiePasmoLinii = AnsiString(nazwa).substr(1) == "Linie2";
        for (int i = 0; i < pola->Count(); ++i) {
            TMPrintField* pole = pola->GetFields(i);
            TKLVTekstPola tekst = TKLVTekstPola::Szablon(pole->GetLines()->Text());
            TFlagiRozwiniecia flagi;
            if (RozwinTekstPola(tekst, flagi, false)) pole->GetLines()->SetText(tekst.Tekst);
            // The added duplicate or deletion note can make the text longer than the template
            // planned, so the field is allowed to adjust its rows.
            if (flagi.DopisanoDuplikat || flagi.DopisanoUsuniecie) pole->SetAdjustRows(true);
            const int rodzaj = RodzajOdroczenia(flagi, FCennik);
            // The highest copy number named by a field of kind 1 sets how many copies there are:
            // fields naming copies 0 and 3 give 3, and with none the count stays 1.
            if (rodzaj == 1 && flagi.NrKopii > FLiczbaKopii) FLiczbaKopii = flagi.NrKopii;
            if (rodzaj >= 0) FPolaOdroczone.push_back({pole, tekst, rodzaj});
        }
        FDrugiePasmoLinii = false;
        const AnsiString pasmoNazwa = nazwa;
        // Added after the loop, so whatever this puts into the header does not pass through the
        // expansion above.
        if ((pasmoNazwa == "GNaglowek" || pasmoNazwa == "TNaglowek") && DrukujeNumerBDO(GetWykazy()))
            DodajNumerBDO(&pasmo, GetWykazy());
    }
}

void TDmKLVWydrukDok::WyczyscAdresDodatkowy(TMPrintBand* APasmo) {
    // A template without one of these fields simply does not print it.
    auto krok = [&](const char* APole, auto AZmiana) {
        if (TMPrintField* pole = APasmo->FindField(APole)) AZmiana(pole);
    };
    for (const char* nazwa : {"AdresDodTytul", "AdresDodNazwa", "AdresDodOpis"})
        krok(nazwa, [](TMPrintField* p) { p->GetLines()->SetText(AnsiString()); });
    // The field is looked up again for each of its four sides, and a band without it is passed
    // over four times.
    for (int bok = 0; bok < 4; ++bok) krok("AdresDodRamka", [bok](TMPrintField* p) { p->SetFrame(bok, 0); });
}

bool TDmKLVWydrukDok::CzyRozliczaFakture() {
    if ((FTypDok != 33 && FTypDok != 36) || FDokument == nullptr) return false;
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    if (lista == nullptr) return false;
    const int pozycja = lista->GetPozycja();
    // The list is shared with the document, and the search below leaves early on a hit, so the
    // position is restored by a destructor that covers both returns. A position outside the list,
    // such as -1 for none, is not set back.
    struct TPrzywroc {
        TDmKLVListaDokumentowBase* L;
        int P;
        ~TPrzywroc() {
            if (P >= 0 && P < L->GetIlosc()) L->SetPozycja(P);
        }
    } przywroc{lista, pozycja};
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        const int typ = lista->GetTypDok();
        // One settled document of type 1 or 120 is enough; the rest of the list is not visited.
        if (typ == 1 || typ == 120) return true;
    }
    return false;
}

bool TDmKLVWydrukDok::CzyTypDok34Lub37() const { return !FCennik && (FTypDok == 34 || FTypDok == 37); }

bool TDmKLVWydrukDok::CzyZamowienieSklepuMaTekst() const {
    // The text is trimmed first, so one made only of spaces counts as missing.
    return FTypDok == KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU && FDokument != nullptr && FDokument->GetDokZeSklepuInt() &&
           !Trim(FDokument->GetTekst(ZntxTekstZamowieniaSklepu)).empty();
}
