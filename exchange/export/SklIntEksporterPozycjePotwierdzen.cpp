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
constexpr int TypParagonu = 36;
constexpr int TypFakturyDoParagonu = 120;

double Opakowania(double Ilosc, double IleWZgrzewce) { return IleWZgrzewce == 0 ? 0 : Ilosc / IleWZgrzewce; }
}  // namespace

AnsiString SklIntEksporter::KodTowaru(int TowId) {
    TKLVBuforTowarow* Bufor = FWykazy->GetBuforTowarow();
    if (!Bufor->GetWczytany()) Bufor->WczytajWszystkie();
    Bufor->ZablokujNaTowarze(TowId);
    AnsiString Kod;
    try {
        Kod = Bufor->PoleKod()->GetAsString();
    } catch (...) {
        Bufor->Odblokuj();
        throw;
    }
    Bufor->Odblokuj();
    return Kod;
}

void SklIntEksporter::WczytajPozycjeDokumentu(int DokId, int SklepIdDok, int ZamSklepId, int ZamDokId,
                                              bool Zrealizowane, std::map<int, double>& Ilosci,
                                              std::vector<TPozycja>& Pozycje) {
    Ilosci.clear();
    Pozycje.clear();
    if (Zrealizowane) PozycjeZrealizowane(DokId, SklepIdDok, ZamSklepId, ZamDokId, Ilosci, Pozycje);
    else PozycjeZapytaniem(DokId, SklepIdDok, Ilosci, Pozycje);
}

void SklIntEksporter::PozycjeZapytaniem(int DokId, int SklepIdDok, std::map<int, double>& Ilosci,
                                        std::vector<TPozycja>& Pozycje) {
    const bool Kopia = SklepIdDok >= 1;
    try {
        AnsiString Sql = "/*Wczytanie pozycji dokumentu*/\r\n";
        if (!Kopia)
            Sql +=
                "select PD.TowId, PD.IloscPlus - PD.IloscMinus as Ilosc, IleWZgrzewce from PozDok PD "
                "where PD.DokId = " +
                IntToStr(DokId);
        else
            Sql +=
                "select ST.TowId, PD.IloscPlus - PD.IloscMinus as Ilosc, PD.IleWZgrzewce "
                "from SklepPozDok PD, SklepTowar ST where PD.SklepDokId = " +
                IntToStr(DokId) + " and PD.SklepId = " + IntToStr(SklepIdDok) +
                " and PD.SklepId = ST.SklepId and PD.SklepTowId = ST.SklepTowId";
        TKMQuery Q(nullptr);
        FWykazy->BazaDanych->PowiazQuery(&Q);
        Q.SetForwardOnly(true);
        Q.GetSQL()->SetText(Sql);
        Q.Open();
        for (; !Q.GetEof(); Q.Next()) {
            const int TowId = Q.FieldByName("TowId")->GetAsInteger();
            const double Ilosc = Q.FieldByName("Ilosc")->GetAsFloat();
            Pozycje.emplace_back(TowId, Ilosc, Opakowania(Ilosc, Q.FieldByName("IleWZgrzewce")->GetAsFloat()),
                                 KodTowaru(TowId), "", "");
            Ilosci[TowId] += Ilosc;
        }
    } catch (const Exception& E) {
        KomunikatBledu(&E, Kopia ? Ansi("Błąd podczas wyciągania pozycji dokumentu o SklepDokId ") + IntToStr(DokId) +
                                       ", SklepId = " + IntToStr(SklepIdDok)
                                 : Ansi("Błąd podczas wyciągania pozycji dokumentu o id ") + IntToStr(DokId));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas wyciągania pozycji dokumentu o id: ") + IntToStr(DokId) +
                                    ", SklepId: " + IntToStr(SklepIdDok));
        throw;
    }
}

double SklIntEksporter::IloscPozycjiDokumentu(int DokId, int Kolejnosc, int SklepIdDok) {
    TKMQuery Q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&Q);
    Q.SetForwardOnly(true);
    Q.GetSQL()->SetText(
        SklepIdDok <= 0
            ? "select IloscPlus - IloscMinus as Ilosc from PozDok where DokId = " + IntToStr(DokId) +
                  " and Kolejnosc = " + IntToStr(Kolejnosc)
            : "select IloscPlus - IloscMinus as Ilosc from SklepPozDok where SklepDokId = " + IntToStr(DokId) +
                  " and Kolejnosc = " + IntToStr(Kolejnosc) + " and SklepId = " + IntToStr(SklepIdDok));
    Q.Open();
    return Q.GetEof() ? 0 : Q.FieldByName("Ilosc")->GetAsFloat();
}

namespace {
void Wczytaj(TDmKLVDokument& Dokument, int DokId, int SklepIdDok) {
    if (SklepIdDok >= 1) Dokument.OdczytajKopieZeSklepu(SklepIdDok, DokId, false);
    else Dokument.Odczytaj(DokId);
}
}  // namespace

void SklIntEksporter::PozycjeZrealizowane(int DokId, int SklepIdDok, int ZamSklepId, int ZamDokId,
                                          std::map<int, double>& Ilosci, std::vector<TPozycja>& Pozycje) {
    auto R = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
    Wczytaj(*R, DokId, SklepIdDok);
    TDmKLVPozycjeDok* PR = R->GetPozycje();
    if (PR->GetIloscPozycji() == 0 || (PR->SetIndeks(0), PR->GetIlePowiazanychPozycji() == 0)) {
        // Nothing links this document to the order: all it holds counts.
        R.reset();
        PozycjeZapytaniem(DokId, SklepIdDok, Ilosci, Pozycje);
        return;
    }
    auto O = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
    Wczytaj(*O, ZamDokId, ZamSklepId);
    const int IdZamowienia = O->GetKopiaZeSklepu() ? O->SklepDokId() : O->GetId();
    TDmKLVPozycjeDok* PO = O->GetPozycje();

    // A receipt may be settled by an invoice: that invoice's positions are
    // matched against the order too, in a second pass.
    const int Przebiegi = R->GetTypDok() == TypParagonu ? 2 : 1;
    for (int Przebieg = 0; Przebieg < Przebiegi; ++Przebieg) {
        if (Przebieg == 1) {
            TDmKLVListaDokumentowBase* Rozliczane = R->GetDokumentyRozliczane();
            for (int i = 0; i < Rozliczane->GetIlosc(); ++i) {
                Rozliczane->SetPozycja(i);
                int RozDokId = -1, RozSklepId = -1;
                if (!Rozliczane->ZidentyfikujDokument(RozDokId, RozSklepId) ||
                    Rozliczane->GetTypDok() != TypFakturyDoParagonu)
                    continue;
                if (RozSklepId >= 0 && R->GetKopiaZeSklepu()) R->OdczytajKopieZeSklepu(RozSklepId, RozDokId, false);
                else if (RozSklepId < 0 && !R->GetKopiaZeSklepu() && !R->GetNowy()) R->Odczytaj(RozDokId);
                break;
            }
            if (R->GetTypDok() != TypFakturyDoParagonu) break;
            PR = R->GetPozycje();
        }
        for (int p = 0; p < PO->GetIloscPozycji(); ++p) {
            PO->SetIndeks(p);
            const int KolejnoscP = PO->GetKolejnosc();
            for (int q = 0; q < PR->GetIloscPozycji(); ++q) {
                PR->SetIndeks(q);
                const int Linki = PR->GetIlePowiazanychPozycji();
                bool Realizuje = false;
                for (int l = 0; l < Linki && !Realizuje; ++l)
                    Realizuje = PR->GetDokIdPowiazanejPozycji(l) == IdZamowienia &&
                                PR->GetKolejnoscPowiazanejPozycji(l) == KolejnoscP;
                if (!Realizuje) continue;
                // The realising quantity goes to the linked order positions
                // in link order: what the earlier links take is not left for
                // this one.
                double s = 0;
                for (int l = 0; l < Linki; ++l) {
                    const int LDok = PR->GetDokIdPowiazanejPozycji(l);
                    const int LKol = PR->GetKolejnoscPowiazanejPozycji(l);
                    if (LDok == IdZamowienia && LKol == KolejnoscP) break;
                    s += IloscPozycjiDokumentu(LDok, LKol, R->GetKopiaZeSklepu() ? R->SklepId() : -1);
                }
                const double e = PO->GetIloscEfektywna();
                const double r = PR->GetIloscEfektywna();
                const double Ilosc = e + s > r ? r - s : e;
                if (Ilosc <= 0.0001) continue;
                AnsiString Kod = PO->GetTekstyPoz(1);
                if (Kod.empty()) Kod = KodTowaru(PO->GetTowId());
                Pozycje.emplace_back(PO->GetTowId(), Ilosc, Opakowania(Ilosc, PR->GetIleWZgrzewce()), Kod, "", "");
                Ilosci[PO->GetTowId()] += Ilosc;
            }
        }
    }
}
