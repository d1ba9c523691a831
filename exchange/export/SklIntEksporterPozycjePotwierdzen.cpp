// The positions an order confirmation lists: what was ordered, read by
// query, or what the realising document delivered of each ordered
// position, shared out over the order positions each realising position
// is linked to.
#include <memory>

#include "exchange/export/SklIntEksporter.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {
// Collects the positions of a document twice over: as a list with one entry per position found,
// and as quantities summed by goods id. WczytajPozycjeDokumentu empties both results and picks the
// way to fill them. PozycjeZapytaniem reads the document's own positions by SQL, while
// PozycjeZrealizowane loads the realising document and the order and follows the links between
// their positions. The second falls back on the first when it finds no links. Throughout, a shop
// id of 1 or more means a shop copy, and the document id is then a SklepDokId.
constexpr int TypParagonu = 36;
constexpr int TypFakturyDoParagonu = 120;

// A pack size of 0 gives 0 packs instead of a division by zero; 12 pieces in packs of 6 give 2.
double Opakowania(double Ilosc, double IleWZgrzewce) { return IleWZgrzewce == 0 ? 0 : Ilosc / IleWZgrzewce; }
}  // namespace

// The goods buffer is loaded in full on first use, then locked on one item while its code is read.
// The lock has to be released on both ways out, so the catch unlocks before it rethrows.
AnsiString SklIntEksporter::KodTowaru(int TowId) {
    TKLVBuforTowarow* bufor = FWykazy->GetBuforTowarow();
    if (!bufor->GetWczytany()) bufor->WczytajWszystkie();
    bufor->ZablokujNaTowarze(TowId);
    AnsiString kod;
    try {
        kod = bufor->PoleKod()->GetAsString();
    } catch (...) {
        bufor->Odblokuj();
        throw;
    }
    bufor->Odblokuj();
    return kod;
}

void SklIntEksporter::WczytajPozycjeDokumentu(int DokId, int SklepIdDok, int ZamSklepId, int ZamDokId,
                                              bool Zrealizowane, std::map<int, double>& Ilosci,
                                              std::vector<TPozycja>& Pozycje) {
    // Both fillers only append and add up, so results left from an earlier document would be mixed
    // into this one.
    Ilosci.clear();
    Pozycje.clear();
    if (Zrealizowane) PozycjeZrealizowane(DokId, SklepIdDok, ZamSklepId, ZamDokId, Ilosci, Pozycje);
    else PozycjeZapytaniem(DokId, SklepIdDok, Ilosci, Pozycje);
}

void SklIntEksporter::PozycjeZapytaniem(int DokId, int SklepIdDok, std::map<int, double>& Ilosci,
                                        std::vector<TPozycja>& Pozycje) {
    const bool kopia = SklepIdDok >= 1;
    try {
        AnsiString sql = "/*Wczytanie pozycji dokumentu*/\r\n";
        // A copy's positions hold the shop's own goods ids, so the join with SklepTowar turns them
        // into central TowId values. A position whose goods have no row there is left out of the
        // result.
        if (!kopia)
            sql +=
                "select PD.TowId, PD.IloscPlus - PD.IloscMinus as Ilosc, IleWZgrzewce from PozDok PD "
                "where PD.DokId = " +
                IntToStr(DokId);
        else
            sql +=
                "select ST.TowId, PD.IloscPlus - PD.IloscMinus as Ilosc, PD.IleWZgrzewce "
                "from SklepPozDok PD, SklepTowar ST where PD.SklepDokId = " +
                IntToStr(DokId) + " and PD.SklepId = " + IntToStr(SklepIdDok) +
                " and PD.SklepId = ST.SklepId and PD.SklepTowId = ST.SklepTowId";
        TKMQuery q(nullptr);
        FWykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(sql);
        q.Open();
        for (; !q.GetEof(); q.Next()) {
            const int towId = q.FieldByName("TowId")->GetAsInteger();
            const double ilosc = q.FieldByName("Ilosc")->GetAsFloat();
            Pozycje.emplace_back(towId, ilosc, Opakowania(ilosc, q.FieldByName("IleWZgrzewce")->GetAsFloat()),
                                 KodTowaru(towId), "", "");
            // Two positions of goods 7 with 3 and 4 pieces stay two entries in Pozycje but make
            // Ilosci[7] equal 7.
            Ilosci[towId] += ilosc;
        }
    } catch (const Exception& e) {
        KomunikatBledu(&e, kopia ? Ansi("Błąd podczas wyciągania pozycji dokumentu o SklepDokId ") + IntToStr(DokId) +
                                       ", SklepId = " + IntToStr(SklepIdDok)
                                 : Ansi("Błąd podczas wyciągania pozycji dokumentu o id ") + IntToStr(DokId));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas wyciągania pozycji dokumentu o id: ") + IntToStr(DokId) +
                                    ", SklepId: " + IntToStr(SklepIdDok));
        throw;
    }
}

// Reads the net quantity of one position straight from the database, so PozycjeZrealizowane need
// not load each linked document. A position that does not exist counts as 0 and takes nothing from
// the share-out.
double SklIntEksporter::IloscPozycjiDokumentu(int DokId, int Kolejnosc, int SklepIdDok) {
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        SklepIdDok <= 0
            ? "select IloscPlus - IloscMinus as Ilosc from PozDok where DokId = " + IntToStr(DokId) +
                  " and Kolejnosc = " + IntToStr(Kolejnosc)
            : "select IloscPlus - IloscMinus as Ilosc from SklepPozDok where SklepDokId = " + IntToStr(DokId) +
                  " and Kolejnosc = " + IntToStr(Kolejnosc) + " and SklepId = " + IntToStr(SklepIdDok));
    q.Open();
    return q.GetEof() ? 0 : q.FieldByName("Ilosc")->GetAsFloat();
}

namespace {
void Wczytaj(TDmKLVDokument& Dokument, int DokId, int SklepIdDok) {
    // OdczytajKopieZeSklepu takes the shop id first and the document id second, the reverse of the
    // parameter order here.
    if (SklepIdDok >= 1) Dokument.OdczytajKopieZeSklepu(SklepIdDok, DokId, false);
    else Dokument.Odczytaj(DokId);
}
}  // namespace

void SklIntEksporter::PozycjeZrealizowane(int DokId, int SklepIdDok, int ZamSklepId, int ZamDokId,
                                          std::map<int, double>& Ilosci, std::vector<TPozycja>& Pozycje) {
    auto r = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
    Wczytaj(*r, DokId, SklepIdDok);
    TDmKLVPozycjeDok* pr = r->GetPozycje();
    // The first position's link count stands for the whole document. The comma expression has to
    // select that position before its links are counted, and the empty case is tested first so
    // that index 0 exists.
    if (pr->GetIloscPozycji() == 0 || (pr->SetIndeks(0), pr->GetIlePowiazanychPozycji() == 0)) {
        // Nothing links this document to the order: all it holds counts.
        r.reset();
        PozycjeZapytaniem(DokId, SklepIdDok, Ilosci, Pozycje);
        return;
    }
    auto o = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
    Wczytaj(*o, ZamDokId, ZamSklepId);
    // The links of a copy's positions are compared by the shop's document number, those of a
    // central document by its own id.
    const int idZamowienia = o->GetKopiaZeSklepu() ? o->SklepDokId() : o->GetId();
    TDmKLVPozycjeDok* po = o->GetPozycje();

    // A receipt may be settled by an invoice: that invoice's positions are
    // matched against the order too, in a second pass.
    const int przebiegi = r->GetTypDok() == TypParagonu ? 2 : 1;
    for (int przebieg = 0; przebieg < przebiegi; ++przebieg) {
        if (przebieg == 1) {
            TDmKLVListaDokumentowBase* rozliczane = r->GetDokumentyRozliczane();
            for (int i = 0; i < rozliczane->GetIlosc(); ++i) {
                rozliczane->SetPozycja(i);
                int rozDokId = -1, rozSklepId = -1;
                if (!rozliczane->ZidentyfikujDokument(rozDokId, rozSklepId) ||
                    rozliczane->GetTypDok() != TypFakturyDoParagonu)
                    continue;
                // The invoice is loaded into the same object, replacing the receipt, and only from
                // the same side: a copy for a copy, a central document for a central one. The
                // break then leaves the list, which was taken from the object just reloaded.
                if (rozSklepId >= 0 && r->GetKopiaZeSklepu()) r->OdczytajKopieZeSklepu(rozSklepId, rozDokId, false);
                else if (rozSklepId < 0 && !r->GetKopiaZeSklepu() && !r->GetNowy()) r->Odczytaj(rozDokId);
                break;
            }
            // If no invoice was loaded, r still holds the receipt, and a second pass would count
            // its positions twice.
            if (r->GetTypDok() != TypFakturyDoParagonu) break;
            pr = r->GetPozycje();
        }
        for (int p = 0; p < po->GetIloscPozycji(); ++p) {
            po->SetIndeks(p);
            const int kolejnoscP = po->GetKolejnosc();
            for (int q = 0; q < pr->GetIloscPozycji(); ++q) {
                pr->SetIndeks(q);
                const int linki = pr->GetIlePowiazanychPozycji();
                bool realizuje = false;
                for (int l = 0; l < linki && !realizuje; ++l)
                    realizuje = pr->GetDokIdPowiazanejPozycji(l) == idZamowienia &&
                                pr->GetKolejnoscPowiazanejPozycji(l) == kolejnoscP;
                if (!realizuje) continue;
                // The realising quantity goes to the linked order positions
                // in link order: what the earlier links take is not left for
                // this one.
                double s = 0;
                for (int l = 0; l < linki; ++l) {
                    const int lDok = pr->GetDokIdPowiazanejPozycji(l);
                    const int lKol = pr->GetKolejnoscPowiazanejPozycji(l);
                    if (lDok == idZamowienia && lKol == kolejnoscP) break;
                    // Earlier links may point to other orders, so the ordered quantity is looked
                    // up by the link's own document and position.
                    s += IloscPozycjiDokumentu(lDok, lKol, r->GetKopiaZeSklepu() ? r->SklepId() : -1);
                }
                const double e = po->GetIloscEfektywna();
                const double realizujaca = pr->GetIloscEfektywna();
                // The order position gets what it asks for or what is left, whichever is less.
                // With 10 delivered and links to positions ordering 6, 8 and 5, the first gets 6,
                // the second 10 - 6 = 4, and the third comes to 10 - 14 = -4.
                const double ilosc = e + s > realizujaca ? realizujaca - s : e;
                // Drops positions for which nothing is left, including the tiny remainders that
                // floating-point subtraction can produce.
                if (ilosc <= 0.0001) continue;
                // The order position's own text 1 goes before the code in the goods buffer. The
                // pack size below comes from the realising position, not from the order.
                AnsiString kod = po->GetTekstyPoz(1);
                if (kod.empty()) kod = KodTowaru(po->GetTowId());
                Pozycje.emplace_back(po->GetTowId(), ilosc, Opakowania(ilosc, pr->GetIleWZgrzewce()), kod, "", "");
                Ilosci[po->GetTowId()] += ilosc;
            }
        }
    }
}
