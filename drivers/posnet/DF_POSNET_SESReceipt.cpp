// The receipt: its beginning, item and deposit lines, its end with payments,
// tax number, deposit summary and footer, the cancel and the open query.

#include <cmath>
#include <string>

#include "drivers/framework/KLVFormat.h"
#include "drivers/posnet/DF_POSNET_SES.h"
#include "drivers/posnet/EHighLevelError.h"
#include "drivers/posnet/ELowLevelError.h"
#include "drivers/posnet/PosnetText_p.h"
#include "drivers/posnet/TLowProtocol.h"
#include "platform/Exception.h"
#include "platform/SyncObjs.h"

namespace {

constexpr int TextGoodsInPackaging = 2;

constexpr std::size_t NameLength = 40;
constexpr std::size_t UnitLength = 4;
constexpr std::size_t PaymentNameLength = 25;

constexpr int FormCash = 0;
constexpr int FormCard = 2;
constexpr int FormCheque = 3;
constexpr int FormVoucher = 4;
constexpr int FormNamed = 6;

// The printer's own error for a receipt command with no receipt open.
constexpr const char* ErrorNoTransaction = "2005";

constexpr int FooterNumber = 0;
constexpr int FooterDiscounts = 29;
constexpr int FooterNip = 30;

// The tax-number modes of the setting NIPMode.
constexpr int NipInCashierField = 1;
constexpr int NipInFooter = 2;
constexpr int NipInNipField = 3;

}  // namespace

void DF_POSNET_SES::RozpoczecieTransakcji(bool packaging) {
    WyczyscTransakcje();
    if (packaging) {
        TrPackInit();
        return;
    }
    TrInit();
}

void DF_POSNET_SES::TrInit() {
    Operation("RozpoczecieTransakcjiTowarow", [&] {
        Send(TPacketOut("trinit", {TParamOut("bm", false)}));
        TrybTransakcji = 1;
    });
}

void DF_POSNET_SES::TrPackInit() {
    Operation("RozpoczecieTransakcjiOpakowan", [&] {
        Send(TPacketOut("trpackinit"));
        TrybTransakcji = 2;
    });
}

void DF_POSNET_SES::SprzedazTowaru(const AnsiString& name, const AnsiString& unit, bool storno, long double discount,
                                   long double price, long double quantity, int vatRate) {
    SprawdzNiePrzerwany();
    if (TrybTransakcji == 0) TrInit();
    if (TrybTransakcji == 2) throw Exception(GetText(TextGoodsInPackaging));
    Operation("SprzedazTowaru", [&] {
        TPacketOut line("trline", {TParamOut("na", PosnetCut(name, NameLength)), TParamOut("vt", IndeksStawki(vatRate)),
                                   TParamOut("pr", long2Int(price, 2)), TParamOut("il", quantity, 3)});
        if (discount != 0) {
            line.add(TParamOut("rd", discount > 0));
            line.add(TParamOut("rw", long2Int(std::fabs(discount), 2)));
        }
        line.add(TParamOut("jm", PosnetCut(unit, UnitLength)));
        line.add(TParamOut("st", storno));
        Send(line);
        const long double value = WartoscPozycjiPosnet(price, quantity) - discount;
        SumaParagonu += storno ? -value : value;
    });
}

void DF_POSNET_SES::SprzedazOpakowania(const AnsiString& name, bool returned, bool storno, long double price,
                                       long double quantity) {
    SprawdzNiePrzerwany();
    if (TrybTransakcji == 0) TrPackInit();
    Operation("SprzedazOpakowania", [&] {
        Send(TPacketOut("trpack", {TParamOut("ne", returned), TParamOut("st", storno),
                                   TParamOut("pr", long2Int(price, 2)), TParamOut("il", quantity, 3)}));
        TKaucje& list = returned ? KaucjePrzyjete : KaucjeWydane;
        if (storno) {
            list.Odejmij(name, quantity);
            return;
        }
        list.Dodaj(name, quantity, price);
    });
}

void DF_POSNET_SES::ZakonczenieTransakcji(int number, const AnsiString& paymentName, long double namedAmount,
                                          long double exchangeRate, long double currencyAmount,
                                          long double currencyValue, long double form4, long double form3,
                                          long double form2, long double form0) {
    SprawdzNiePrzerwany();
    Operation("ZakonczenieTransakcjiFullWypas", [&] {
        const long double payments = namedAmount + currencyValue + form4 + form3 + form2 + form0;
        if (NIPMode == NipInCashierField) {
            Log("  ->", "printFTRCFG");
            if (!Nip.empty()) Send(TPacketOut("ftrcfg", {TParamOut("cc", "NIP " + Nip)}));
        }
        if (NIPMode == NipInNipField && !Nip.empty()) Send(TPacketOut("trnipset", {TParamOut("ni", Nip)}));

        Log("  ->", "printTRPAYMENT");
        const std::pair<int, long double> forms[] = {
            {FormCash, form0}, {FormCard, form2}, {FormCheque, form3}, {FormVoucher, form4}, {FormNamed, namedAmount},
        };
        for (const auto& [form, amount] : forms) {
            if (amount == 0) continue;
            const AnsiString name = form == FormNamed ? PosnetCut(paymentName, PaymentNameLength) : AnsiString();
            Send(TPacketOut("trpayment",
                            {TParamOut("ty", form), TParamOut("wa", long2Int(amount, 2)), TParamOut("na", name)}));
        }

        Log("  ->", "printTRPAYMENTCURR");
        if (currencyAmount != 0) {
            Send(TPacketOut("trpaymentcurr",
                            {TParamOut("wc", long2Int(currencyAmount, 2)), TParamOut("ra", long2Int(exchangeRate, 4)),
                             TParamOut("na", true), TParamOut("sb", true)}));
        }

        // The total as the printer sees it, in whole hundredths: a sum of
        // lines that cancel out is zero even where binary fractions leave a
        // trace.
        const int total = long2Int(SumaParagonu, 2);
        Log("  ->", "printTREND");
        TrEnd(TPacketOut("trend", {TParamOut("to", total), TParamOut("op", long2Int(KaucjeWydane.Suma, 2)),
                                   TParamOut("om", long2Int(KaucjePrzyjete.Suma, 2)),
                                   TParamOut("fp", long2Int(payments, 2)), TParamOut("fe", total == 0)}));
        if (total == 0) return;

        Log("  ->", "printTRPACKPRNEND");
        for (const auto& [list, returned] :
             {std::pair<TKaucje*, bool>{&KaucjeWydane, false}, {&KaucjePrzyjete, true}}) {
            for (int i = 0; i < list->Licznik; ++i) {
                const TJednaKaucja* entry = list->Pozycja(i);
                if (entry->Ilosc == 0) continue;
                Send(TPacketOut("trpackprnend", {TParamOut("ne", returned), TParamOut("pr", long2Int(entry->Cena, 2)),
                                                 TParamOut("il", entry->Ilosc, 3)}));
            }
        }

        Log("  ->", "printTRFTRLN");
        Send(TPacketOut("trftrln",
                        {TParamOut("id", FooterNumber), TParamOut("na", AnsiString(std::to_string(number)))}));
        if (NIPMode == NipInFooter && !Nip.empty())
            Send(TPacketOut("trftrln", {TParamOut("id", FooterNip), TParamOut("na", "NIP: " + Nip)}));
        if (SumaRabatow != 0 && RabateMode == 1) {
            AnsiString discounts = KLVFormatTranslation(nullptr, "%0.2Lf", SumaRabatow);
            for (char& c : discounts) {
                if (c == '.') c = ',';
            }
            Send(TPacketOut("trftrln", {TParamOut("id", FooterDiscounts), TParamOut("na", discounts)}));
        }

        Log("  ->", "printTRFTREND");
        Send(TPacketOut("trftrend"));
    });
}

void DF_POSNET_SES::TrEnd(const TPacketOut& end) {
    try {
        Send(end);
    } catch (const ELowLevelError&) {
        // The end may have reached the printer and its reply not come back
        // whole: the printer's transaction state tells. Noise still coming
        // in may spoil an answer: each question waits a moment first, and
        // the frame's purge then drops what came. A receipt still open, or
        // no answer to the question, leaves the end failed.
        constexpr int StateQuestions = 5;
        constexpr uint32_t QuietPause = 50;  // milliseconds
        for (int asked = 0; asked < StateQuestions; ++asked) {
            Sleep(QuietPause);
            try {
                if (Send(TPacketOut("strns")).getInt("to") == 0) return;
                break;
            } catch (...) {
            }
        }
        throw;
    }
}

void DF_POSNET_SES::AnulowanieBiezacegoParagonu(bool quiet) {
    if (!quiet) {
        Operation("AnulowanieBiezacegoParagonu", [&] { Send(TPacketOut("prncancel")); });
        return;
    }
    try {
        Send(TPacketOut("prncancel"));
    } catch (...) {
    }
}

void DF_POSNET_SES::PrzerwijTransakcje() {
    ParagonPrzerwany = true;
    // The noise that broke the receipt may still be coming in and spoil the
    // cancel too, before it reaches the printer or after: it is sent again
    // once the line had a moment. A second cancel of a receipt the first one
    // ended is refused by the printer, and nothing else.
    constexpr int Attempts = 2;
    constexpr uint32_t QuietPause = 50;  // milliseconds
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (attempt > 0) Sleep(QuietPause);
        try {
            Send(TPacketOut("prncancel"));
            return;
        } catch (const EHighLevelError&) {
            return;  // the printer answered, and refused
        } catch (...) {
        }
    }
}

void DF_POSNET_SES::SprawdzNiePrzerwany() const {
    if (ParagonPrzerwany) throw EHighLevelError(ErrorNoTransaction, LgTools());
}

bool DF_POSNET_SES::CzyTransakcjaOtwarta() {
    bool open = false;
    Operation("CzyTransakcjaOtwarta", [&] { open = Send(TPacketOut("strns")).getInt("to") == 1; });
    return open;
}
