// The free description texts of an order (opis_zamowienia).
#include "exchange/import/XmlImport.h"
#include "outside/business/TDmKLVDokument.h"

// Walks the children of the description element in file order and hands the value of each one
// named in the table to SetTekst under its number; unknown names are skipped silently, and a
// repeated element is passed on again.
void XmlImport::UstawTekstyZamowienia(const TQXmlNode& Opis, TDmKLVDokument* Dokument) {
    static const struct {
        const char* Nazwa;
        int Znaczenie;
    } teksty[] = {{"komentarz", 17}, {"dotyczy_dokumentu", 28},
                  {"tekst1", 71},    {"tekst2", 72},
                  {"tekst3", 73},    {"tekst4", 74},
                  {"tekst5", 75},    {"tekst6", 76},
                  {"tekst7", 77},    {"tekst8", 78},
                  {"tekst9", 79},    {"tekst10", 80}};
    for (int i = 0; i < Opis.getCount(); ++i) {
        const TQXmlNode& element = Opis.getNode(i);
        // The table's names are distinct, so at most one entry matches: tekst3 goes to 73.
        for (const auto& t : teksty)
            if (element.getName() == t.Nazwa) Dokument->SetTekst(t.Znaczenie, element.getValue());
    }
}
