#pragma once
// The system-printer session as the thermal export layer reaches it: the
// layer's virtual slots, each handing the call straight to the data module
// TDF_SYSTEM_SES (FunSys.h), which is made, ready, with this object. This is
// the export side of the driver: it alone keeps the host's receipt-open
// flag, and it drops what a receipt collected when a receipt begins, after
// one has printed and when one is cancelled. A line, deposit, storno or
// end while no receipt is open (before the first begin, after a cancel,
// after a receipt that printed) fails with "Paragon nie został otwarty"
// and collects and prints nothing. A storno takes its line off the
// collected receipt. A line, deposit or storno the receipt did not take
// breaks the receipt off as on a thermal printer: what it collected is
// dropped, no receipt is open, and every later line, deposit, storno and
// end of it fails, printing nothing, until a new receipt is begun. A
// receipt end that failed (a payment refused, no printer) leaves the
// receipt whole and open for the retry. What only a fiscal device does
// (reports, cash state, drawer, the printer's rates) answers success and
// does nothing.

#include <memory>

#include "drivers/framework/DF_THERMAL_SES.h"

class DF_SYSTEM_LIB;
class TDF_SYSTEM_SES;

class DF_SYSTEM_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_SYSTEM_SES, DF_THERMAL_SES)
    // Reads the settings and the cashier; raises as the data module does.
    DF_SYSTEM_SES(DF_SYSTEM_LIB* lib, int hostContext);
    ~DF_SYSTEM_SES() override;

    TDF_SYSTEM_SES& Dokument() const { return *FDokument; }

    // "NIP", "KthNazwa", "KthAdres" and "NrDok" (exact names); any other
    // name does nothing.
    void SetTextParameter(const char* name, const char* value);
    // "JestKontr" sets the buyer-present flag whatever the value and flag.
    void SetNumberParameter(const char* name);

    bool RozpoczecieTransakcji() override;
    bool ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash, long double cards,
                                        long double cheques, long double vouchers, long double euroValue,
                                        long double euroAmount, long double euroRate, long double extraAmount) override;
    bool CzyTransakcjaOtwarta() override;
    bool DokonczenieDrukowania() override { return true; }
    bool SprzedazTowaru(const char* name, const char* unit, short vatRate, long double quantity, long double price,
                        long double discount) override;
    bool AnulowanieSprzedazyTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                   long double price, long double discount) override;
    bool SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price) override;
    bool AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                       long double price) override;
    // Also the thermal layer's break-off (PrzerwijTransakcje), which marks
    // the receipt broken off first.
    bool AnulowanieBiezacegoParagonu() override;
    bool DrukujStanKasy(long double) override { return true; }
    bool PodajStanKasy(KLVExtended*) override { return true; }
    bool RaportDobowyFiskalny() override { return true; }
    bool RaportOkresowyFiskalny(const char*, const char*) override { return true; }
    bool RaportOkresowyPodsumowanie(const char*, const char*) override { return true; }
    bool PodajStawkiISprzedaz(int*, short*, KLVExtended*, KLVExtended*) override { return true; }
    bool PokwitowanieWplaty(long double amount, const char* text1, const char* text2, const char* text3) override;
    bool PokwitowanieWyplaty(long double amount, const char* text1, const char* text2, const char* text3) override;
    bool ZamkniecieZmianyKasjeraFullWypas(int receipts, int cancelled, long double income, long double outgoings,
                                          long double cash, long double cards, long double cheques,
                                          long double vouchers, long double cashIn, long double depositsTaken,
                                          long double cashOut, long double depositsReturned, long double cashState,
                                          int stornos, long double counted, long double euroValue,
                                          long double euroAmount, long double euroRate, long double extraAmount,
                                          const char* extraName) override;
    bool OtwarcieZmianyKasjera() override;
    bool PodajNrBiezParagonuIRaportuDobowego(int*, int*) override { return true; }
    bool OtwarcieSzuflady(short) override { return true; }
    bool PodajStawki(int* states, short* rates) override;
    bool SciagnijStawki(int*, short*) override { return true; }

private:
    // Raises session error 6 when no receipt is open.
    void SprawdzOtwarty();

    std::unique_ptr<TDF_SYSTEM_SES> FDokument;
};
