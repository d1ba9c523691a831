// Thermal receipts: begin, item and deposit lines with their stornos, the
// three receipt ends, cancel, and what the session keeps of the open
// receipt (running total, line counter, deposit lists, buyer's tax number).

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "drivers/framework/DF_THERMAL_SES.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVFormat.h"

namespace {

// How long WaitStatus lets the printer stay silent after ENQ before it gives up and returns false:
// 200 is two seconds.
constexpr int CommandWait = 200;  // centiseconds
constexpr std::size_t MaxNazwaTowaru = 40;
// Compared with >= against both deposit lists together, so 24 entries fit and the 25th is refused.
constexpr int MaxLiczbaOpakowan = 25;
constexpr std::size_t MaxLiniaNip = 17;
constexpr std::size_t MaxStopkaNip = 25;
constexpr std::size_t MaxNazwaPlatnosci = 16;
constexpr std::size_t MaxLiniaWaluty = 16;

// The format must take exactly one long long. Text beyond 31 characters is cut by snprintf, not
// written past the buffer.
AnsiString Number(long long value, const char* format = "%lld") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One payment form of a receipt end, with the three ways it can show.
struct TPlatnosc {
    char Kod;
    long double Kwota;  // written in the amounts
    // Kept apart from ZLinia and ZKwota because the currency form can be written without being
    // counted.
    bool Liczona;       // counted in the header, its code listed
    bool ZLinia;        // its name line written
    bool ZKwota;        // its amount written
    AnsiString Linia;   // the name line
};

}  // namespace

// The foreign-currency line of receipt ends and shift closes: amount,
// currency and rate, with the amount shortened when the line is too long.
AnsiString DF_THERMAL_SES::LiniaWaluty(long double amount, const AnsiString& currency, long double rate) {
    // With currency EUR and rate 4.25, an amount of 100 gives 100.00EUR*4.2500, exactly 16
    // characters, and stays. An amount of 1000 gives 17 characters and becomes 1000EUR*4.2500.
    AnsiString line = KLVFormatTranslation(nullptr, "%.2Lf%s*%.4Lf", amount, currency.c_str(), rate);
    if (line.size() <= MaxLiniaWaluty) return line;
    // The two decimals are always written, so stripping zeros stops at the point at the latest and
    // the zeros of 1000 survive. 12.50 becomes 12.5.
    AnsiString shortened = KLVFormatTranslation(nullptr, "%.2Lf", amount);
    while (!shortened.empty() && shortened.back() == '0') shortened.pop_back();
    if (!shortened.empty() && shortened.back() == '.') shortened.pop_back();
    return KLVFormatTranslation(nullptr, "%s%s*%.4Lf", shortened.c_str(), currency.c_str(), rate);
}

// ObetnijSpacje works on the bare character buffer, so the string does not learn that it got
// shorter. The resize to strlen brings its length back in line; without it the old tail, zero byte
// included, would go into the frame.
AnsiString DF_THERMAL_SES::Kwota(long double value) const {
    AnsiString text = FormatujLiczbe(value, Precyzja);
    ObetnijSpacje(text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The leading :: picks the free function. Without it the method would call itself without end.
long double DF_THERMAL_SES::WartoscPozycji(long double a, long double b) const { return ::WartoscPozycji(a, b); }

void DF_THERMAL_SES::SetSumaRabatow(long double value, bool) { SumaRabatow = value; }

// RozpoczecieTransakcji clears the number, so it has to be set after the receipt begins and before
// its end is sent. Null counts as no number.
void DF_THERMAL_SES::SetNip(const char* text) { NipNabywcy = text ? text : ""; }

// The cuts are measured before the Mazovia conversion, which then runs in place on the finished
// name, unit included.
AnsiString DF_THERMAL_SES::BuildItemName(const char* name, const char* unit) {
    AnsiString text = KLVThermalFieldText(name);
    const AnsiString jm = KLVThermalFieldText(unit);
    if (text.size() > MaxNazwaTowaru) text.resize(MaxNazwaTowaru);
    else if (Konfig.DlugaNazwaTow) text.resize(MaxNazwaTowaru, ' ');
    if (Konfig.JMiaryWNazwie) {
        // The 3 stands for the space and the two brackets. Unit szt leaves 40 - 6 = 34 characters
        // for the name, so name and unit together fill at most 40. A unit of 37 characters or more
        // leaves no room for the name; the test also keeps the unsigned subtraction from wrapping.
        const std::size_t room = jm.size() + 3 >= MaxNazwaTowaru ? 0 : MaxNazwaTowaru - (jm.size() + 3);
        if (text.size() > room) text.resize(room);
        text += " (" + jm + ")";
    }
    ToMazovia(text.data());
    return text;
}

// The letter is the position in the rate table: index 0 is A, index 2 is C, and the first match
// wins for a repeated rate. The exempt rate has its own letter when LiteraZwolniona is not
// negative, otherwise it is searched for like the others. An unknown rate throws.
char DF_THERMAL_SES::GetVatLetter(short rate) {
    // The smaller of the two counts keeps the search inside the table even if IloscStawek is
    // larger than it.
    const int count = std::min<int>(IloscStawek, static_cast<int>(Stawki.size()));
    if (rate == KLV_RATE_EXEMPT && LiteraZwolniona >= 0) return static_cast<char>('A' + LiteraZwolniona);
    for (int i = 0; i < count; ++i) {
        if (Stawki[i] == rate) return static_cast<char>('A' + i);
    }
    ThrowSesError(sesStawkaVat);
}

// The mark of an earlier cancel is lifted first, or WyslijKoniecParagonu would refuse the end of
// this receipt. The totals and lists are emptied before the status is awaited, so an error thrown
// there does not leave the previous receipt's sums behind.
bool DF_THERMAL_SES::RozpoczecieTransakcji() {
    ParagonPrzerwany = false;
    SendText("0$h");
    SumaParagonu = 0;
    SumaRabatow = 0;
    KaucjePobrane.Wyczysc();
    KaucjeZwrocone.Wyczysc();
    // Sales count from 1 because line number 0 marks a storno in SendSaleLine.
    NrLinii = 1;
    NipNabywcy.clear();
    WaitStatus(CommandWait);
    return true;
}

AnsiString DF_THERMAL_SES::TekstLiniiSprzedazy(int line, const char* name, long double quantity, char letter,
                                               long double price, long double value, long double discount) {
    if (discount == 0)
        return KLVFormatTranslation(nullptr, "%d$l%s\r%0.3Lf\r%c/%0.2Lf/%0.2Lf/", line, name, quantity, letter, price,
                                    value);
    return KLVFormatTranslation(nullptr, "%d;%d$l%s\r%0.3Lf\r%c/%0.2Lf/%0.2Lf/%0.2Lf/", line, discount > 0 ? 1 : 3,
                                name, quantity, letter, price, value, std::fabs(discount));
}

// The VAT letter is looked up before anything is sent, so an unknown rate leaves the printer, the
// counter and the total untouched. The counter and total change once the frame is written, before
// the printer's answer is known.
bool DF_THERMAL_SES::SendSaleLine(const char* name, short vatRate, bool storno, long double quantity, long double price,
                                  long double discount) {
    const long double value = WartoscPozycji(price, quantity);
    const int line = storno ? 0 : NrLinii;
    const char letter = GetVatLetter(vatRate);
    const char* safeName = name ? name : "";
    // This frame goes out without the closing 0x00 byte that the other receipt frames carry.
    SendText(TekstLiniiSprzedazy(line, safeName, quantity, letter, price, value, discount), false);
    ++NrLinii;
    // Price 5.00 times 2 with discount 1.00 adds 9.00 to the total; a storno with the same
    // arguments takes the same 9.00 off.
    if (storno) SumaParagonu -= value - discount;
    else SumaParagonu += value - discount;
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::SprzedazTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                    long double price, long double discount) {
    const AnsiString built = BuildItemName(name, unit);
    return SendSaleLine(built.c_str(), vatRate, false, quantity, price, discount);
}

bool DF_THERMAL_SES::AnulowanieSprzedazyTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                               long double price, long double discount) {
    // Built exactly as for the sale, so the same arguments give the same name on the storno line.
    const AnsiString built = BuildItemName(name, unit);
    return SendSaleLine(built.c_str(), vatRate, true, quantity, price, discount);
}

// The callers pass kind 6 for a deposit charged and 10 for one returned, 7 and 11 for their
// stornos. Only the value is sent, not the name. SumaParagonu stays as it is: deposits enter the
// balance from their lists at the receipt end.
bool DF_THERMAL_SES::SprzedazZwrotAnulowanieOpakowania(int kind, const char*, long double quantity, long double price) {
    SendText(Number(kind) + "$d" + Kwota(WartoscPozycji(quantity, price)) + "/");
    WaitStatus(CommandWait);
    return true;
}

bool DF_THERMAL_SES::SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price) {
    TKaucje& list = returned ? KaucjeZwrocone : KaucjePobrane;
    // Refused before it is booked: a refused deposit must not go out with
    // the receipt end when the cancel that follows fails.
    const int added = list.Znajdz(name ? name : "") < 0 ? 1 : 0;
    if (KaucjePobrane.Licznik + KaucjeZwrocone.Licznik + added >= MaxLiczbaOpakowan) ThrowSesError(sesLiczbaOpakowan);
    list.Dodaj(name ? name : "", quantity, price);
    return SprzedazZwrotAnulowanieOpakowania(returned ? 10 : 6, name, quantity, price);
}

bool DF_THERMAL_SES::AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                                   long double price) {
    TKaucje& list = returned ? KaucjeZwrocone : KaucjePobrane;
    // The list is reduced first. If Odejmij refuses, the error names the kind of deposit and no
    // storno reaches the printer.
    if (!list.Odejmij(name ? name : "", quantity)) ThrowSesError(returned ? sesStornoZwroconej : sesStornoPobranej);
    return SprzedazZwrotAnulowanieOpakowania(returned ? 11 : 7, name, quantity, price);
}

namespace {

// What the three receipt ends have in common, laid out as one "$y" frame.
struct TKoniecParagonu {
    int NumerSystemowy = 0;
    long double Gotowka = 0;
    // What is left after the non-cash payments. The sign goes into the header as a flag, the
    // amount is written without it.
    long double Saldo = 0;
    bool NipWStopce = false;
    std::vector<TPlatnosc> Platnosci;
};

// The frame has three parts: counts and flags up to $y, text lines each closed by a carriage
// return, and amounts each closed by a slash. The header announces how many lines and amounts
// follow, so the loops below must use the same conditions and the same order as the counting.
AnsiString KoniecParagonuText(DF_THERMAL_SES& s, const TKoniecParagonu& k, const AnsiString& nipNabywcy) {
    const AnsiString extra[] = {s.Konfig.LiniaDodatkowa1, s.Konfig.LiniaDodatkowa2, s.Konfig.LiniaDodatkowa3};
    int extraCount = 0;
    for (const AnsiString& line : extra) extraCount += line.empty() ? 0 : 1;
    int counted = 0;
    for (const TPlatnosc& p : k.Platnosci) counted += p.Liczona ? 1 : 0;

    // With one charged deposit, one card payment and nothing else, the header is
    // 0;0;0;0;0;1;0;1;1;0;1;1; where the last 1 is the card's code.
    AnsiString text = Number(extraCount % 10) + ";" + (k.NipWStopce ? "3" : "0") + ";0;" + (k.Saldo < 0 ? "1" : "0") +
                      ";0;" + Number(s.KaucjePobrane.Licznik) + ";" + Number(s.KaucjeZwrocone.Licznik) + ";1;" +
                      Number(counted % 10) + ";0;1;";
    for (const TPlatnosc& p : k.Platnosci) {
        if (p.Liczona) text += AnsiString(1, p.Kod) + ";";
    }
    text += "$y";

    text += Number(s.NrKasjera).substr(0, 8) + "\r";
    // In mode 1 the buyer's number takes the place of the cashier's name, so the number of text
    // lines stays the same either way.
    if (s.Konfig.NIPMode == 1 && !nipNabywcy.empty()) {
        AnsiString nip = KLVThermalFieldText(("NIP:" + nipNabywcy).c_str()).substr(0, MaxLiniaNip);
        s.ToMazovia(nip.data());
        text += nip + "\r";
    } else {
        text += AnsiString(s.NazwaKasjera) + "\r";
    }
    text += Number(k.NumerSystemowy, "%06lld") + "\r";
    for (const AnsiString& line : extra) {
        if (line.empty()) continue;
        AnsiString converted = KLVThermalFieldText(line.c_str());
        s.ToMazovia(converted.data());
        text += converted + "\r";
    }
    for (const TPlatnosc& p : k.Platnosci) {
        if (p.ZLinia) text += p.Linia + "\r";
    }
    // Each list writes all its position numbers first, then all its quantities, and numbering
    // restarts at 1 for the second list. The prices at the end of the frame follow the same order.
    for (const TKaucje* list : {&s.KaucjePobrane, &s.KaucjeZwrocone}) {
        for (int i = 0; i < list->Licznik; ++i) text += Number(i + 1) + "\r";
        for (int i = 0; i < list->Licznik; ++i) text += s.Kwota(list->Pozycja(i)->Ilosc) + "\r";
    }

    text += s.Kwota(s.SumaParagonu) + "/" + s.Kwota(std::fabs(k.Saldo)) + "/0.00/" + s.Kwota(k.Gotowka) + "/";
    for (const TPlatnosc& p : k.Platnosci) {
        if (p.ZKwota) text += s.Kwota(p.Kwota) + "/";
    }
    text += "0.0/";
    for (const TKaucje* list : {&s.KaucjePobrane, &s.KaucjeZwrocone}) {
        for (int i = 0; i < list->Licznik; ++i) text += s.Kwota(list->Pozycja(i)->Cena) + "/";
    }
    return text;
}

TKoniecParagonu KoniecParagonu(const DF_THERMAL_SES& s, int systemNumber, long double cash, long double cards,
                               long double cheques, long double vouchers) {
    TKoniecParagonu k;
    k.NumerSystemowy = systemNumber;
    k.Gotowka = cash < 0 ? 0 : cash;
    // Goods 50, charged deposits 5, returned deposits 2 and cards 20 leave 33. Cash is not
    // subtracted; it is written as its own amount.
    k.Saldo = s.SumaParagonu + s.KaucjePobrane.Suma - s.KaucjeZwrocone.Suma - (cards + cheques + vouchers);
    // The forms keep this fixed order. An unused one stays in the vector with all three flags off
    // and adds nothing to the frame.
    for (const auto& [code, amount] : {std::pair{'1', cards}, std::pair{'2', cheques}, std::pair{'3', vouchers}}) {
        const bool used = amount != 0;
        k.Platnosci.push_back({code, amount, used, used, used, {}});
    }
    return k;
}

// euroValue lowers the balance and is the amount written; euroAmount and the rate only appear in
// the name line, and euroAmount decides whether the form shows. A negative euroAmount still writes
// line and amount but is not counted.
void DodajWalute(TKoniecParagonu& k, const DF_THERMAL_SES& s, long double euroValue, long double euroAmount,
                 long double euroRate) {
    k.Saldo -= euroValue;
    const bool shown = euroAmount != 0;
    k.Platnosci.push_back(
        {'4', euroValue, euroAmount > 0, shown, shown,
         DF_THERMAL_SES::LiniaWaluty(euroAmount, KLVThermalFieldText(s.Konfig.NazwaWaluty.c_str()), euroRate)});
}

void WyslijKoniec(DF_THERMAL_SES& s, const TKoniecParagonu& k) {
    s.WyslijKoniecParagonu(KoniecParagonuText(s, k, s.NipNabywcy));
}

}  // namespace

// Builds the text of the plain receipt end without sending it, with the tax number given by the
// caller instead of the session's own.
AnsiString DF_THERMAL_SES::TekstKoncaParagonu(int systemNumber, long double cash, long double cards,
                                              long double cheques, long double vouchers, const AnsiString& nip) {
    return KoniecParagonuText(*this, KoniecParagonu(*this, systemNumber, cash, cards, cheques, vouchers), nip);
}

bool DF_THERMAL_SES::ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                                           long double vouchers) {
    WyslijKoniec(*this, KoniecParagonu(*this, systemNumber, cash, cards, cheques, vouchers));
    return true;
}

bool DF_THERMAL_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards,
                                               long double cheques, long double vouchers, long double euroValue,
                                               long double euroAmount, long double euroRate) {
    TKoniecParagonu k = KoniecParagonu(*this, systemNumber, cash, cards, cheques, vouchers);
    DodajWalute(k, *this, euroValue, euroAmount, euroRate);
    WyslijKoniec(*this, k);
    return true;
}

bool DF_THERMAL_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                    long double cards, long double cheques, long double vouchers,
                                                    long double euroValue, long double euroAmount, long double euroRate,
                                                    long double extraAmount) {
    TKoniecParagonu k = KoniecParagonu(*this, systemNumber, cash, cards, cheques, vouchers);
    DodajWalute(k, *this, euroValue, euroAmount, euroRate);
    // Only mode 2 with a number present prints the footer. The header flag and the frames after
    // the end both depend on this one value, so they cannot disagree.
    const bool nipFooter = Konfig.NIPMode == 2 && !NipNabywcy.empty();
    k.NipWStopce = nipFooter;
    AnsiString name = KLVThermalFieldText(extraName).substr(0, MaxNazwaPlatnosci);
    ToMazovia(name.data());
    const bool shown = extraAmount != 0;
    k.Platnosci.push_back({'4', extraAmount, extraAmount > 0, shown, shown, name});
    // Throws unless the printer confirms the receipt closed, so the footer frames below never
    // follow an unconfirmed end.
    WyslijKoniec(*this, k);
    if (!nipFooter) return true;
    AnsiString nip = KLVThermalFieldText(("NIP " + NipNabywcy).c_str()).substr(0, MaxStopkaNip);
    ToMazovia(nip.data());
    SendText("20;5$z" + nip + "\r");
    // A printer error reported here throws before the next footer frame is sent.
    CheckStatus();
    SendText("28;0$z");
    CheckStatus();
    return true;
}

bool DF_THERMAL_SES::AnulowanieBiezacegoParagonu() {
    SendText("0$e");
    WaitStatus(CommandWait);
    return true;
}

// The receipt ends with payments all pass through here. A receipt marked as broken off is refused
// before anything is sent; otherwise the end counts as done only when two status answers in a row
// agree and show no open receipt.
void DF_THERMAL_SES::WyslijKoniecParagonu(const AnsiString& text, int centiseconds) {
    SprawdzNiePrzerwany();
    SendText(text);
    PotwierdzKoniecParagonu(centiseconds);
}

void KLVCancelOpenReceipt(DF_THERMAL_SES& session) {
    session.ParagonPrzerwany = true;
    session.PrzerwijTransakcje();
}

bool DF_THERMAL_SES::PrzerwijTransakcje() {
    // Set before the cancel is sent, so even if that throws, no receipt end can go out until
    // RozpoczecieTransakcji clears the mark.
    ParagonPrzerwany = true;
    return AnulowanieBiezacegoParagonu();
}

bool DF_THERMAL_SES::DokonczenieDrukowania() { return false; }
