// feldgate-demo-wzory: writes the demo's print templates into the folder
// "Dokumenty" beside the programs, where the document printout looks for
// them: the definition file "DokDruki.def" and one band project for the
// warehouse issue that realises a web-shop order, so that the exchange can
// print the realising documents to PDF for the shop.
//
//   feldgate-demo-wzory
//
// The templates are written anew on every call; nothing else in the folder
// is touched.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrintRow.h"
#include "library/print/TMPrintStyle.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

struct TWiersz {
    const char* Nazwa;
    const char* Tekst;
};
struct TPasmo {
    const char* Nazwa;
    std::vector<TWiersz> Wiersze;
};

// The issue as the shop reads it: number, customer, date, the positions
// with their quantities, the total, and the page in the footer.
const std::vector<TPasmo> PasmaWydania = {
    {"BNaglowek", {{"W", "Wydanie zewnętrzne %NrDok"}, {"D", "Data wydania: %DataDok"}, {"N", "Odbiorca: %KthNazwa"}}},
    {"BLinie", {{"_W_", "%PozLP. %PozNazwa    ilość %PozIlosc(ILOSC)"}}},
    {"BPodsumowanie", {{"W", "Razem brutto %KwotaFormat(BRUTTO)"}}},
    {"BStopka", {{"L", "Strona %Strona / %IleStron"}}},
};

void ZapiszProjekt(const std::string& Sciezka, const std::vector<TPasmo>& Pasma) {
    TMPrintProject projekt(nullptr);
    projekt.SetPath(Utf8ToAnsi(Sciezka));
    for (const TPasmo& p : Pasma) {
        TMPrintBand pasmo(nullptr);
        TMPrintStyle* styl = pasmo.Styles()->Add();
        styl->Font()->SetName("Arial");
        styl->Font()->SetSize(10);
        pasmo.Columns()->Add()->SetWidth(1800);
        pasmo.Columns()->GetColumns(0)->SetTextWidth(80);
        for (size_t i = 0; i < p.Wiersze.size(); ++i) {
            TMPrintRow* w = pasmo.Rows()->Add();
            w->SetName(p.Wiersze[i].Nazwa);
            w->SetHeight(100);
            w->SetTextHeight(1);
        }
        for (size_t i = 0; i < p.Wiersze.size(); ++i) {
            TMPrintField* f = pasmo.Fields()->Add();
            f->SetName(("P" + std::to_string(i)).c_str());
            f->SetColBegin(pasmo.Columns()->GetColumns(0));
            f->SetColEnd(pasmo.Columns()->GetColumns(0));
            f->SetRowBegin(pasmo.Rows()->GetRows(static_cast<int>(i)));
            f->SetRowEnd(pasmo.Rows()->GetRows(static_cast<int>(i)));
            f->GetLines()->SetText(Utf8ToAnsi(p.Wiersze[i].Tekst));
            f->SetStyle(styl);
        }
        pasmo.StoreDefaultColumnWidths();
        pasmo.StoreDefaultRowHeights();
        projekt.WriteBand(&pasmo, p.Nazwa);
    }
}

}  // namespace

int main() {
    try {
        const std::string folder = AnsiToUtf8(TKLVBazaDanych::KatalogProgramu()) + "Dokumenty";
        mkdir(folder.c_str(), 0755);
        const std::string projekt = folder + "/WZ.rvp";
        std::remove(projekt.c_str());
        ZapiszProjekt(projekt, PasmaWydania);
        if (!ReplaceFileContents(Utf8ToAnsi(folder + "/DokDruki.def"), "WZ;WZ;Wydanie zewnetrzne\r\n")) {
            std::perror(("feldgate-demo-wzory: " + folder + "/DokDruki.def").c_str());
            return 1;
        }
        std::printf("print templates written: %s (DokDruki.def, WZ.rvp)\n", folder.c_str());
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "feldgate-demo-wzory: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    }
}
