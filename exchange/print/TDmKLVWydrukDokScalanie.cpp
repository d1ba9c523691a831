// The merge of a document's lines before it prints: lines of goods that
// share a merge key and a VAT rate print as one line, with their
// quantities and values summed and the unit prices derived again from the
// sums. The merge rewrites the positions of the document in memory; the
// stored document is not touched.
#include <map>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/TMField.h"
#include "library/foundation/TfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {

constexpr int ScalanieZakupu = 1;
constexpr int ScalanieSprzedazy = 2;

double Kwota(double AWartosc) { return TfTools::Round(AWartosc, 2); }
double Ilosc(double AWartosc) { return TfTools::Round(AWartosc, 3); }

// The sums of one merged line: its quantity parts, and its net value and
// tax at the document's price, at the retail and at the warehouse price.
struct TSumaLinii {
    int Stawka = 0;
    double Plus = 0;
    double Minus = 0;
    double Netto[3] = {0, 0, 0};
    double Podatek[3] = {0, 0, 0};

    static TSumaLinii Biezacej(const TDmKLVPozycjeDok& APozycje) {
        TSumaLinii s;
        s.Stawka = APozycje.GetStawka();
        s.Plus = APozycje.GetIloscPlus();
        s.Minus = APozycje.GetIloscMinus();
        for (int cena = 0; cena < 3; ++cena) APozycje.NettoIPodatek(cena, s.Netto[cena], s.Podatek[cena]);
        return s;
    }
    void Dodaj(const TSumaLinii& AInna) {
        Plus = Ilosc(Plus + AInna.Plus);
        Minus = Ilosc(Minus + AInna.Minus);
        for (int cena = 0; cena < 3; ++cena) {
            Netto[cena] = Kwota(Netto[cena] + AInna.Netto[cena]);
            Podatek[cena] = Kwota(Podatek[cena] + AInna.Podatek[cena]);
        }
    }
};

// The merge keys of goods, read once per goods from the goods buffer.
class TKluczeScalania {
public:
    explicit TKluczeScalania(TKLVBuforTowarow* ABufor) : FBufor(ABufor) {}
    int Klucz(int ATowId) {
        const auto znany = FKlucze.find(ATowId);
        if (znany != FKlucze.end()) return znany->second;
        int klucz = -1;
        struct TOdblokuj {
            TKLVBuforTowarow* Bufor;
            ~TOdblokuj() { Bufor->Odblokuj(); }
        } odblokuj{FBufor};
        FBufor->ZablokujNaTowarze(ATowId);
        TMField* pole = FBufor->Pole("IdScalania");
        if (!pole->GetIsNull()) klucz = pole->GetAsInteger();
        FKlucze[ATowId] = klucz;
        return klucz;
    }

private:
    TKLVBuforTowarow* FBufor;
    std::map<int, int> FKlucze;
};

// A purchase-side line: its value split between the incoming and the
// outgoing part in the ratio of their quantities.
void PrzepiszZakup(TDmKLVPozycjeDok& APozycje, const TSumaLinii& ASuma, double AIlosc, bool ACenyBrutto) {
    const double netto = ASuma.Netto[0];
    const double wartosc =
        ACenyBrutto ? TDmKLVPozycjeDok::BruttoDoNetto(ASuma.Stawka, netto + ASuma.Podatek[0]) : netto;
    double plus = 0, minus = 0;
    if (ASuma.Plus == 0) {
        minus = -wartosc;
    } else if (ASuma.Minus == 0) {
        plus = wartosc;
    } else {
        plus = ASuma.Plus * wartosc / AIlosc;
        minus = ASuma.Minus * wartosc / AIlosc;
    }
    if (plus >= 0 && minus >= 0) {
        APozycje.UstawJakPZPrzezWartosc(plus, ASuma.Plus, 0, minus, ASuma.Minus);
        return;
    }
    APozycje.UstawJakPZ(TDmKLVPozycjeDok::ObliczCeneNetto(AIlosc, wartosc), ASuma.Plus, 0, ASuma.Minus);
}

// A sale-side line: the unit price is the summed value over the quantity;
// when that price does not give back the summed value, the line takes the
// value itself.
void PrzepiszSprzedaz(TDmKLVPozycjeDok& APozycje, const TSumaLinii& ASuma, double AIlosc, bool ACenyBrutto) {
    const double netto = ASuma.Netto[0];
    if (ACenyBrutto) {
        const double brutto = netto + ASuma.Podatek[0];
        APozycje.UstawJakFakture(brutto / AIlosc, ASuma.Plus, 0, 0, ASuma.Minus);
        double noweNetto = 0, nowyPodatek = 0;
        APozycje.NettoIPodatek(0, noweNetto, nowyPodatek);
        if (Kwota(noweNetto + nowyPodatek) == Kwota(brutto)) return;
        const double wartosc = TDmKLVPozycjeDok::BruttoDoNetto(ASuma.Stawka, brutto);
        APozycje.UstawJakFakturePrzezWartosc(Kwota(wartosc / AIlosc), wartosc, ASuma.Plus, 0, ASuma.Minus);
        return;
    }
    APozycje.UstawJakFakture(netto / AIlosc, ASuma.Plus, 0, 0, ASuma.Minus);
    double noweNetto = 0, nowyPodatek = 0;
    APozycje.NettoIPodatek(0, noweNetto, nowyPodatek);
    if (Kwota(noweNetto) != Kwota(netto))
        APozycje.UstawJakFakturePrzezWartosc(netto / AIlosc, netto, ASuma.Plus, 0, ASuma.Minus);
}

bool TenSamZnak(double AIlosc, double AWartosc) {
    return (AIlosc > 0 && AWartosc >= 0) || (AIlosc < 0 && AWartosc <= 0);
}

// Quantities that cancel out leave no quantity to divide a value by: the
// line keeps the summed quantities and values as they are and its unit
// prices as they were.
void ZachowajSumy(TDmKLVPozycjeDok& APozycje, const TSumaLinii& ASuma) {
    TKLVPozycjaDok& p = APozycje.Biezaca();
    p.Ilosc = 0;
    p.IloscMinus = ASuma.Minus;
    p.Netto = ASuma.Netto[0];
    p.Podatek = ASuma.Podatek[0];
    p.Brutto = Kwota(p.Netto + p.Podatek);
}

}  // namespace

void TDmKLVWydrukDok::ScalPozycje(int ATryb) {
    if (ATryb == 0 || FDokument == nullptr) return;
    TDmKLVPozycjeDok& pozycje = *FDokument->GetPozycje();
    TKluczeScalania klucze(GetWykazy()->GetBuforTowarow());
    const bool detOdBrutto = FDokument->GetPodatekDetOdBrutto();
    const bool zakupBrutto = FDokument->GetCenyZakupuBrutto();
    const bool sprzedazBrutto = FDokument->GetCenySprzedazyBrutto();
    for (int i = 0; i < pozycje.GetIloscPozycji() - 1; ++i) {
        pozycje.SetIndeks(i);
        const int klucz = klucze.Klucz(pozycje.GetTowId());
        if (klucz < 0) continue;
        TSumaLinii suma = TSumaLinii::Biezacej(pozycje);
        bool scalono = false;
        for (int k = pozycje.GetIloscPozycji() - 1; k > i; --k) {
            pozycje.SetIndeks(k);
            if (klucze.Klucz(pozycje.GetTowId()) != klucz || pozycje.GetStawka() != suma.Stawka) continue;
            suma.Dodaj(TSumaLinii::Biezacej(pozycje));
            pozycje.UsunBiezaca();
            scalono = true;
        }
        if (!scalono) continue;

        pozycje.SetIndeks(i);
        const double ilosc = Ilosc(suma.Plus - suma.Minus);
        if (ilosc == 0) {
            ZachowajSumy(pozycje, suma);
            continue;
        }
        if (ATryb == ScalanieZakupu) PrzepiszZakup(pozycje, suma, ilosc, zakupBrutto);
        else if (ATryb == ScalanieSprzedazy) PrzepiszSprzedaz(pozycje, suma, ilosc, sprzedazBrutto);

        const double det = detOdBrutto ? Kwota(suma.Netto[1] + suma.Podatek[1]) : suma.Netto[1];
        if (TenSamZnak(ilosc, det)) {
            double cena = Kwota(TDmKLVPozycjeDok::ObliczCeneNetto(ilosc, det));
            if (detOdBrutto) cena = TDmKLVPozycjeDok::BruttoDoNetto(suma.Stawka, cena);
            pozycje.SetCenaDet(cena);
        }
        if (TenSamZnak(ilosc, suma.Netto[2]))
            pozycje.SetCenaMag(Kwota(TDmKLVPozycjeDok::ObliczCeneNetto(ilosc, suma.Netto[2])));
    }
}
