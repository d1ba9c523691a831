// Novitus receipts: item and deposit lines, the buyer's tax number and the
// three receipt ends in the printer's "$y" layout.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "drivers/devices/Funvivo.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVDriverText.h"

namespace {

// A receipt gathers its state line by line: sale lines advance NrLinii and SumaParagonu, deposit
// lines advance NrOpakowania, and the start of a receipt sets the deposit number back to 1. Each
// of the three ends fills a TKoniec through PlainEnd, adds the currency and extra forms it needs,
// and hands it to SendEnd. SendEnd has EndText build the frame and places the buyer's number
// before or after it. The total comes from the session, so the end must follow the last sale line.
constexpr int StatusWait = 200;  // centiseconds
constexpr std::size_t MaxLiniaNip = 17;
constexpr std::size_t MaxNip = 25;
// The width of a payment-form line, as the currency line keeps it.
constexpr std::size_t MaxNazwaFormy = 16;

// The format must take exactly one long long; 32 bytes hold its longest plain value, 20 characters
// with the sign.
AnsiString Number(long long value, const char* format = "%lld") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// One payment form after cash: its code in the header, its line (empty for
// forms 1 to 3) and its amount, each only when the form is used.
struct TPlatnoscVivo {
    char Kod;
    long double Kwota;
    // EndText tests this in four places, for the count, the code, the line and the amount, so that
    // the four parts of the frame agree.
    bool Uzyta;
    AnsiString Linia;
};

// Holds only what differs between the three ends; the receipt total, deposit lists and cashier are
// read from the session when the text is built.
struct DF_VIVO_SES::TKoniec {
    int NumerSystemowy = 0;
    long double Gotowka = 0;
    long double Saldo = 0;  // what is left to pay; negative: change
    bool NipWStopce = false;
    bool KaucjeWartoscia = false;  // deposits with their value instead of the price
    std::vector<TPlatnoscVivo> Platnosci;
};

char DF_VIVO_SES::GetVatLetter(short rate) {
    if (rate < 0) return 'Z';
    for (int i = 0; i < IloscStawek && i < static_cast<int>(Stawki.size()); ++i) {
        // The first match wins when two entries hold the same rate; index 2 gives 'C'.
        if (Stawki[i] == rate) return static_cast<char>('A' + i);
    }
    ThrowSesError(sesStawkaVat);
}

bool DF_VIVO_SES::SendSaleLine(const char* name, short vatRate, bool storno, long double quantity, long double price,
                               long double discount) {
    const long double value = WartoscPozycji(quantity, price);
    const int line = storno ? 0 : NrLinii;
    // Looked up before anything is sent or counted, so an unknown rate leaves the line number and
    // the total as they were.
    const char letter = GetVatLetter(vatRate);
    SendText(TekstLiniiSprzedazy(line, name ? name : "", quantity, letter, price, value, discount), false);
    ++NrLinii;
    // The total takes the value after discount: 10.00 with a discount of 1.00 adds 9.00, and its
    // storno takes 9.00 off.
    SumaParagonu += storno ? -(value - discount) : value - discount;
    WaitStatus(StatusWait);
    return true;
}

bool DF_VIVO_SES::SprzedazZwrotAnulowanieOpakowania(int kind, const char*, long double quantity, long double price) {
    // The first deposit of kind 1, two pieces at 0.50, sends "1$d" with the value 1.00, then "/1"
    // and the quantity on a line of its own. The name is not sent.
    SendText(Number(kind) + "$d" + Kwota(WartoscPozycji(quantity, price)) + "/" + Number(NrOpakowania++) + "\r" +
             Kwota(quantity) + "\r");
    WaitStatus(StatusWait);
    return true;
}

bool DF_VIVO_SES::RozpoczecieTransakcji() {
    NrOpakowania = 1;
    return DF_THERMAL_SES::RozpoczecieTransakcji();
}

void DF_VIVO_SES::PrintBuyerNip(bool after) {
    if (NipNabywcy.empty()) return;
    AnsiString command, number;
    if (Konfig.NIPMode == 2 && after) {
        command = "20;25$z";
        number = "NIP " + NipNabywcy;
    } else if (Konfig.NIPMode == 3 && !after) {
        command = "100;1$z";
        number = NipNabywcy;
    } else {
        return;
    }
    // The prefix counts towards the limit, so mode 2 leaves 21 of the 25 characters for the
    // number.
    number = KLVThermalFieldText(number.c_str()).substr(0, MaxNip);
    ToMazovia(number.data());
    SendText(command + number + "\r");
    // In mode 3 a missing answer stops SendEnd before the receipt end goes out; in mode 2 the
    // receipt end has already been sent when this throws.
    AwaitConfirmed();
}

AnsiString DF_VIVO_SES::EndText(const TKoniec& k) const {
    int used = 0;
    for (const TPlatnoscVivo& p : k.Platnosci) used += p.Uzyta ? 1 : 0;
    // The fourth field marks change. Cards and currency used, one deposit taken and change due
    // give "0;0;0;1;0;1;0;1;2;0;1;1;4;$y". At most five forms are ever added, so the count stays
    // one digit.
    AnsiString text = AnsiString("0;") + (k.NipWStopce ? "3" : "0") + ";0;" + (k.Saldo < 0 ? "1" : "0") + ";0;" +
                      Number(KaucjePobrane.Licznik) + ";" + Number(KaucjeZwrocone.Licznik) + ";1;" + Number(used % 10) +
                      ";0;1;";
    for (const TPlatnoscVivo& p : k.Platnosci) {
        if (p.Uzyta) text += AnsiString(1, p.Kod) + ";";
    }
    text += "$y" + Number(NrKasjera) + "\r";
    if (Konfig.NIPMode == 1 && !NipNabywcy.empty()) {
        // Takes the place of the cashier's name, so the number of lines stays the same; "NIP:"
        // uses four of the 17 characters.
        AnsiString nip = KLVThermalFieldText(("NIP:" + NipNabywcy).c_str()).substr(0, MaxLiniaNip);
        KLVToMazovia(nip.data());
        text += nip + "\r";
    } else {
        text += AnsiString(NazwaKasjera) + "\r";
    }
    // Padded to six digits, 42 becoming "000042"; a longer number is not cut.
    text += Number(static_cast<int32_t>(k.NumerSystemowy), "%06lld") + "\r";
    for (const TPlatnoscVivo& p : k.Platnosci) {
        if (p.Uzyta) text += p.Linia + "\r";
    }
    // Deposits taken come before those returned, each list with its numbers from 1 and then its
    // quantities. The amounts further down must follow the same order.
    for (const TKaucje* list : {&KaucjePobrane, &KaucjeZwrocone}) {
        for (int i = 0; i < list->Licznik; ++i) text += Number(i + 1) + "\r";
        for (int i = 0; i < list->Licznik; ++i) text += Kwota(list->Pozycja(i)->Ilosc) + "\r";
    }
    // The balance goes without its sign, which the header flag already carries: -5.00 is sent as
    // flag 1 and 5.00.
    text += Kwota(SumaParagonu) + "/" + Kwota(std::fabs(k.Saldo)) + "/0.00/" + Kwota(k.Gotowka) + "/";
    for (const TPlatnoscVivo& p : k.Platnosci) {
        if (p.Uzyta) text += Kwota(p.Kwota) + "/";
    }
    text += "0.0/";
    for (const TKaucje* list : {&KaucjePobrane, &KaucjeZwrocone}) {
        for (int i = 0; i < list->Licznik; ++i) {
            const TJednaKaucja& entry = *list->Pozycja(i);
            // Three pieces at 0.50 give 1.50 as a value and 0.50 as a price.
            text += Kwota(k.KaucjeWartoscia ? WartoscPozycji(entry.Ilosc, entry.Cena) : entry.Cena) + "/";
        }
    }
    return text;
}

bool DF_VIVO_SES::SendEnd(const TKoniec& k) {
    SprawdzNiePrzerwany();
    PrintBuyerNip(false);
    WyslijKoniecParagonu(EndText(k), StatusWait);
    PrintBuyerNip(true);
    return true;
}

DF_VIVO_SES::TKoniec DF_VIVO_SES::PlainEnd(int systemNumber, long double cash, long double cards, long double cheques,
                                           long double vouchers) const {
    TKoniec k;
    k.NumerSystemowy = systemNumber;
    k.Gotowka = cash < 0 ? 0 : cash;
    // Cash is left out on purpose of the sum: goods 30.00, deposits taken 2.00 and returned 1.00,
    // cards 10.00 leave 21.00.
    k.Saldo = SumaParagonu + KaucjePobrane.Suma - KaucjeZwrocone.Suma - (cards + cheques + vouchers);
    // All three forms are added even at zero, marked unused, which keeps their order fixed.
    for (const auto& [code, amount] : {std::pair{'1', cards}, std::pair{'2', cheques}, std::pair{'3', vouchers}})
        k.Platnosci.push_back({code, amount, amount != 0, {}});
    return k;
}

void DF_VIVO_SES::AddEuro(TKoniec& k, long double euroValue, long double euroAmount, long double euroRate) const {
    k.Saldo -= euroValue;
    k.Platnosci.push_back({'4', euroValue, euroAmount != 0,
                           LiniaWaluty(euroAmount, KLVThermalFieldText(Konfig.NazwaWaluty.c_str()), euroRate)});
}

bool DF_VIVO_SES::ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                                        long double vouchers) {
    return SendEnd(PlainEnd(systemNumber, cash, cards, cheques, vouchers));
}

bool DF_VIVO_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards, long double cheques,
                                            long double vouchers, long double euroValue, long double euroAmount,
                                            long double euroRate) {
    TKoniec k = PlainEnd(systemNumber, cash, cards, cheques, vouchers);
    AddEuro(k, euroValue, euroAmount, euroRate);
    return SendEnd(k);
}

bool DF_VIVO_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                 long double cards, long double cheques, long double vouchers,
                                                 long double euroValue, long double euroAmount, long double euroRate,
                                                 long double extraAmount) {
    TKoniec k = PlainEnd(systemNumber, cash, cards, cheques, vouchers);
    AddEuro(k, euroValue, euroAmount, euroRate);
    // Decides both the header field and the closing frame below, so the two can't disagree. The
    // printer gets the receipt end, the number frame from SendEnd, then "28;0$z".
    const bool nipFooter = Konfig.NIPMode == 2 && !NipNabywcy.empty();
    k.NipWStopce = nipFooter;
    k.KaucjeWartoscia = true;
    AnsiString name = KLVThermalFieldText(extraName).substr(0, MaxNazwaFormy);
    ToMazovia(name.data());
    // The extra form shares code 4 with the currency; its place after the currency and its own
    // line tell them apart.
    k.Platnosci.push_back({'4', extraAmount, extraAmount != 0, name});
    SendEnd(k);
    if (!nipFooter) return true;
    SendText("28;0$z");
    WaitStatus(StatusWait);
    return true;
}
