#pragma once
// Templates made in a few lines for the document-building tests, and the
// placed images of a built document read back: which band, which record,
// which rows showed and what the fields printed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrintRow.h"
#include "library/print/TMPrintStyle.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace wydruktest {

// One row of a template band with one field over it.
struct TWierszWzoru {
    TWierszWzoru(std::string ANazwa, std::string ATekst, int AWysokosc = 100, std::string APole = "")
        : Nazwa(std::move(ANazwa)), Tekst(std::move(ATekst)), Wysokosc(AWysokosc), Pole(std::move(APole)) {}
    std::string Nazwa;
    std::string Tekst;
    int Wysokosc;
    std::string Pole;  // the field's name; "" gives "P" + the row's index
};
struct TPasmoWzoru {
    std::string Nazwa;
    std::vector<TWierszWzoru> Wiersze;
};

// Writes the bands into a new band project at ASciezka.
inline void ZapiszWzor(const std::string& ASciezka, const std::vector<TPasmoWzoru>& APasma) {
    TMPrintProject projekt(nullptr);
    projekt.SetPath(ASciezka);
    for (const TPasmoWzoru& p : APasma) {
        TMPrintBand pasmo(nullptr);
        // A field without a style paints no text.
        TMPrintStyle* styl = pasmo.Styles()->Add();
        styl->Font()->SetName("Arial");
        styl->Font()->SetSize(10);
        pasmo.Columns()->Add()->SetWidth(1500);
        pasmo.Columns()->GetColumns(0)->SetTextWidth(60);
        for (size_t i = 0; i < p.Wiersze.size(); ++i) {
            TMPrintRow* w = pasmo.Rows()->Add();
            w->SetName(p.Wiersze[i].Nazwa.c_str());
            w->SetHeight(p.Wiersze[i].Wysokosc);
            w->SetTextHeight(1);
        }
        for (size_t i = 0; i < p.Wiersze.size(); ++i) {
            TMPrintField* f = pasmo.Fields()->Add();
            f->SetName(p.Wiersze[i].Pole.empty() ? ("P" + std::to_string(i)).c_str() : p.Wiersze[i].Pole.c_str());
            f->SetColBegin(pasmo.Columns()->GetColumns(0));
            f->SetColEnd(pasmo.Columns()->GetColumns(0));
            f->SetRowBegin(pasmo.Rows()->GetRows(static_cast<int>(i)));
            f->SetRowEnd(pasmo.Rows()->GetRows(static_cast<int>(i)));
            f->GetLines()->SetText(Ansi(p.Wiersze[i].Tekst.c_str()));
            f->SetStyle(styl);
        }
        pasmo.StoreDefaultColumnWidths();
        pasmo.StoreDefaultRowHeights();
        projekt.WriteBand(&pasmo, p.Nazwa);
    }
}

// One placed image as it prints: the band's name, the page, the record,
// the non-empty texts of the fields of its active rows joined by "|".
struct TObraz {
    std::string Pasmo;
    int Strona = 0;
    int Rekord = 0;
    std::string Tekst;
};

inline std::vector<TObraz> Obrazy(TMPrintDocument& ADok) {
    std::vector<TObraz> obrazy;
    for (int s = 0; s < ADok.GetPageCount(); ++s) {
        TMPrintPage* strona = ADok.GetPages(s);
        for (int i = 0; i < strona->GetBandImageCount(); ++i) {
            TMPrintBandImage* obraz = strona->GetBandImages(i);
            obraz->RestoreBandDetails();
            TMPrintBand* pasmo = obraz->Band();
            TMPrintRecordDescription opis;
            obraz->GetDescription(opis);
            std::string tekst;
            for (int f = 0; f < pasmo->Fields()->Count(); ++f) {
                TMPrintField* pole = pasmo->Fields()->GetFields(f);
                const std::string t = AnsiToUtf8(Trim(pole->GetLines()->Text()));
                if (!pole->RowBegin()->Active() || t.empty()) continue;
                if (!tekst.empty()) tekst += "|";
                tekst += t;
            }
            obrazy.push_back({pasmo->Name(), s, opis.RecordIndex, tekst});
        }
    }
    return obrazy;
}

// The images of one band, in placement order.
inline std::vector<TObraz> ObrazyPasma(TMPrintDocument& ADok, const std::string& APasmo) {
    std::vector<TObraz> wynik;
    for (const TObraz& o : Obrazy(ADok))
        if (o.Pasmo == APasmo) wynik.push_back(o);
    return wynik;
}

inline std::vector<std::string> Teksty(const std::vector<TObraz>& AObrazy) {
    std::vector<std::string> t;
    for (const TObraz& o : AObrazy) t.push_back(o.Tekst);
    return t;
}

// The band names in placement order, a band's consecutive images once.
inline std::vector<std::string> KolejnoscPasm(TMPrintDocument& ADok) {
    std::vector<std::string> k;
    for (const TObraz& o : Obrazy(ADok))
        if (k.empty() || k.back() != o.Pasmo) k.push_back(o.Pasmo);
    return k;
}

}  // namespace wydruktest
