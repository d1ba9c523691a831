// The batch numbers of the receipt positions behind an invoice for
// receipts: each invoice position names its receipt position in its
// receipt data, and the receipt position's batch movements name the
// batches.
#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVPozycjeParagonow.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

constexpr int ZntxDaneParagonu = 11;
// The batch movements of a position that took goods from the batch.
constexpr int ZnaczenieRozchodu = 0;

}  // namespace

void TDmKLVWydrukDok::ZapytanieONumeryPartii(int ADokId, int AKolejnosc, AnsiString& ASql) {
    ASql =
        "select P.NrPartii from PrtMag P, RozPrtMag R\r\nwhere P.PMId = R.PMId and P.TowId = R.TowId and R.DokId = " +
        IntToStr(ADokId) + " and Kolejnosc = " + IntToStr(AKolejnosc) +
        "\r\n and R.Znaczenie = " + IntToStr(ZnaczenieRozchodu);
}

void TDmKLVWydrukDok::WczytajNumeryPartiiParagonow() {
    FNumeryPartii.clear();
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    if (pozycje == nullptr) return;
    TKMQuery q(nullptr);
    GetWykazy()->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        int flaga = 0, dokId = 0, kolejnosc = 0;
        AnsiString nrParagonu, nrSystemowy, nrFiskalny;
        TDateTime data = 0;
        if (!DekodujDanePozycjiPar(flaga, dokId, kolejnosc, nrParagonu, data, nrSystemowy, nrFiskalny,
                                   pozycje->GetTekstyPoz(ZntxDaneParagonu)))
            continue;
        AnsiString sql;
        ZapytanieONumeryPartii(dokId, kolejnosc, sql);
        q.GetSQL()->SetText(sql);
        q.Open();
        for (; !q.GetEof(); q.Next()) {
            const AnsiString numer = q.FieldByName("NrPartii")->GetAsString();
            if (!numer.empty()) FNumeryPartii[pozycje->GetKolejnosc()].push_back(numer);
        }
        q.Close();
    }
}
