// The system-printer session's field tokens: "%" and a name, replaced by the
// current document's data. A token may blank the whole text, which lets a
// template hide the optional row that holds it.

#include <algorithm>
#include <functional>
#include <span>

#include "drivers/devices/FunSys.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TfTools.h"
#include "platform/SysUtils.h"

namespace {

// ASCII letters and digits only: an underscore, a space, punctuation or an accented letter ends a
// token's name, so "%NIP_" still matches NIP.
bool NameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

AnsiString Amount(TGroszeSys value) { return KwotaSys(value); }

// Zero gives an empty text, not a blanking: the words around the token stay, so "x %Karta" keeps
// its "x " when nothing was paid by card.
AnsiString AmountOrNothing(TGroszeSys value) { return value == 0 ? AnsiString() : Amount(value); }

// What a token gives: a text, or the blanking of the whole field text.
struct TTokenValue {
    AnsiString Text;
    // When set, Text is not used and everything else in the field, before and after the token, is
    // dropped too.
    bool Blank = false;
};

// The text argument is worked out before the condition is looked at, so it must be computable even
// when it ends up unused.
TTokenValue BlankWhen(bool condition, const AnsiString& text) {
    return condition ? TTokenValue{{}, true} : TTokenValue{text};
}

// What a token's value is taken from: the session, the line of the line
// band, the rate slot of the breakdown band.
struct TTokenContext {
    const TDF_SYSTEM_SES& Ses;
    const TowarRec* Line;  // null outside the line band
    // Indexes StawkiRozbicia and, in parallel, the first slots of SumyBrutto and SumyVat.
    int RateIndex;         // -1 outside the breakdown band
    // Hundredths of a percent, so 2300 is 23 %. The index is not checked here; ExpandFieldText
    // refuses a record outside the set before it builds a context.
    short Rate() const { return RateIndex < 0 ? 0 : static_cast<short>(Ses.StawkiRozbicia->GetValues(RateIndex)); }
    // An index outside the sums reads as zero. DrukarkaBuildDoc clears both vectors when the
    // document is built, so tokens expanded later find them empty.
    TGroszeSys Slot(const std::vector<TGroszeSys>& sums, int index) const {
        return index >= 0 && index < static_cast<int>(sums.size()) ? sums[static_cast<size_t>(index)] : 0;
    }
    int RateCount() const { return Ses.StawkiRozbicia ? Ses.StawkiRozbicia->GetCount() : 0; }
    // The slots after the rates': exempt sales, deposits sold, deposits
    // returned (negative); nothing outside the build.
    TGroszeSys AfterRates(int offset) const {
        // ComputeBreakdown makes the sums three slots longer than the set of rates. With two
        // rates, slots 0 and 1 are theirs and offsets 0, 1 and 2 read slots 2, 3 and 4.
        return Ses.StawkiRozbicia ? Slot(Ses.SumyBrutto, RateCount() + offset) : 0;
    }
    TGroszeSys Exempt() const { return AfterRates(0); }
};

// The order inside a table does not matter even where one name begins another, as StawkaVat and
// StawkaVatBez do, because MatchToken takes whole names only.
struct TToken {
    const char* Name;
    std::function<TTokenValue(const TTokenContext&)> Value;
};

// Known on every kind of document and searched before the kind's own table, so a name repeated
// there would never be reached.
const TToken CommonTokens[] = {
    {"Nagl1", [](const TTokenContext& c) { return TTokenValue{c.Ses.KONFIG.Nagl[0]}; }},
    {"Nagl2", [](const TTokenContext& c) { return TTokenValue{c.Ses.KONFIG.Nagl[1]}; }},
    {"Nagl3", [](const TTokenContext& c) { return TTokenValue{c.Ses.KONFIG.Nagl[2]}; }},
    {"Nagl4", [](const TTokenContext& c) { return TTokenValue{c.Ses.KONFIG.Nagl[3]}; }},
    {"Nagl5", [](const TTokenContext& c) { return TTokenValue{c.Ses.KONFIG.Nagl[4]}; }},
    {"Nagl6", [](const TTokenContext& c) { return TTokenValue{c.Ses.KONFIG.Nagl[5]}; }},
    {"Data", [](const TTokenContext&) { return TTokenValue{DateToStr(Date())}; }},
    {"Czas", [](const TTokenContext&) { return TTokenValue{TimeToStr(Now())}; }},
    {"NrSys", [](const TTokenContext& c) { return TTokenValue{IntToStr(c.Ses.DaneKoncowe.NrSys)}; }},
    {"NrKasjera", [](const TTokenContext& c) { return TTokenValue{IntToStr(c.Ses.NrKasjera)}; }},
    {"NrKasy", [](const TTokenContext& c) { return TTokenValue{IntToStr(c.Ses.NrKasy)}; }},
    {"Kasjer", [](const TTokenContext& c) { return TTokenValue{c.Ses.Kasjer}; }},
    {"NIP",
     [](const TTokenContext& c) {
         // The label belongs to the value here, so both vanish together when there is no number or
         // the document is not a receipt. KthNIP gives the bare number on any kind.
         const bool shown = c.Ses.RodzajDokumentu == rdParagon && !c.Ses.NIP.empty();
         return TTokenValue{shown ? "NIP: " + c.Ses.NIP : AnsiString()};
     }},
    {"KthNIP", [](const TTokenContext& c) { return TTokenValue{c.Ses.NIP}; }},
    {"KthNazwa", [](const TTokenContext& c) { return TTokenValue{c.Ses.KthNazwa}; }},
    {"KthAdres", [](const TTokenContext& c) { return TTokenValue{c.Ses.KthAdres}; }},
    {"NrDok", [](const TTokenContext& c) { return TTokenValue{c.Ses.NrDok}; }},
};

// A line token's value; nothing outside the line band.
std::function<TTokenValue(const TTokenContext&)> OfLine(std::function<AnsiString(const TowarRec&)> value) {
    // The getter is captured by value because the returned function stays in a static table long
    // after this call has ended.
    return [value](const TTokenContext& c) { return TTokenValue{c.Line ? value(*c.Line) : AnsiString()}; };
}

// A breakdown token's value; nothing outside the breakdown band.
std::function<TTokenValue(const TTokenContext&)> OfRate(std::function<TTokenValue(const TTokenContext&)> value) {
    return [value](const TTokenContext& c) { return c.RateIndex < 0 ? TTokenValue{} : value(c); };
}

// Serves both repeated bands: the line's own rate comes first, then the rate of the breakdown
// record. In the fixed bands there is neither, and the label is empty.
AnsiString CurrentRateLabel(const TTokenContext& c, bool withPercent) {
    if (c.Line) return TDF_SYSTEM_SES::RateLabel(c.Line->StawkaVat, withPercent);
    if (c.RateIndex >= 0) return TDF_SYSTEM_SES::RateLabel(c.Rate(), withPercent);
    return {};
}

// NrPar is a known name with an empty value, so it disappears from the text; an unknown name would
// be printed as it stands.
const TToken ReceiptTokens[] = {
    {"NrPar", [](const TTokenContext&) { return TTokenValue{}; }},
    {"NazwaTow", OfLine([](const TowarRec& l) { return l.NazwaTow; })},
    {"Ilosc", OfLine([](const TowarRec& l) { return FloatToStr(l.Ilosc); })},
    {"Wartosc", OfLine([](const TowarRec& l) { return Amount(l.Wartosc); })},
    {"Cena", OfLine([](const TowarRec& l) { return Amount(l.Cena); })},
    {"StawkaVatBez", [](const TTokenContext& c) { return TTokenValue{CurrentRateLabel(c, false)}; }},
    {"StawkaVat", [](const TTokenContext& c) { return TTokenValue{CurrentRateLabel(c, true)}; }},
    {"RabatTow", OfLine([](const TowarRec& l) { return AmountOrNothing(l.RabatTow < 0 ? -l.RabatTow : l.RabatTow); })},
    {"RabatTowRodzaj", OfLine([](const TowarRec& l) {
         // The RabatTow token prints the amount without its sign, so this word alone tells a
         // discount from a surcharge: -150 prints as the amount for 150 with "Narzut".
         return AnsiString(l.RabatTow == 0 ? "" : l.RabatTow > 0 ? "Rabat" : "Narzut");
     })},
    {"Jednostka", OfLine([](const TowarRec& l) { return l.Jednostka; })},
    {"SumaVat", OfRate([](const TTokenContext& c) {
         // A rate of zero or below blanks the field, which lets PlaceRunBand hide an optional row
         // instead of printing a zero tax.
         return BlankWhen(c.Rate() <= 0, Amount(c.Slot(c.Ses.SumyVat, c.RateIndex)));
     })},
    {"SumaNetto", OfRate([](const TTokenContext& c) {
         // Taken as gross less the rounded VAT, never rounded by itself, so net and VAT always add
         // up to the gross. A gross of 1000 at rate 2300 has VAT 187 and net 813.
         return TTokenValue{Amount(c.Slot(c.Ses.SumyBrutto, c.RateIndex) - c.Slot(c.Ses.SumyVat, c.RateIndex))};
     })},
    {"SumaBrutto",
     OfRate([](const TTokenContext& c) { return TTokenValue{Amount(c.Slot(c.Ses.SumyBrutto, c.RateIndex))}; })},
    {"SumaZwolnione", [](const TTokenContext& c) { return BlankWhen(c.Exempt() == 0, Amount(c.Exempt())); }},
    {"SumaPodatek",
     [](const TTokenContext& c) {
         TGroszeSys sum = 0;
         // Adds the VAT already rounded for each rate, so the total agrees with the breakdown
         // rows. Taking the VAT out of the whole gross again could differ by a grosz.
         for (int j = 0; j < c.RateCount(); ++j) sum += c.Slot(c.Ses.SumyVat, j);
         return TTokenValue{Amount(sum)};
     }},
    {"SumaCalosc",
     [](const TTokenContext& c) {
         TGroszeSys sum = 0;
         // Runs over all slots, the exempt sales and both kinds of deposit included; returned
         // deposits are negative and lower the total.
         for (TGroszeSys slot : c.Ses.SumyBrutto) sum += slot;
         return TTokenValue{Amount(sum)};
     }},
    // The deposits are the sums of their own lines, each rounded to the
    // grosz as the lines show it.
    {"OpakZwr", [](const TTokenContext& c) { return BlankWhen(c.AfterRates(2) == 0, Amount(-c.AfterRates(2))); }},
    {"OpakSprz", [](const TTokenContext& c) { return BlankWhen(c.AfterRates(1) == 0, Amount(c.AfterRates(1))); }},
    {"DoZaplaty", [](const TTokenContext& c) { return TTokenValue{Amount(c.Ses.DaneKoncowe.DoZaplaty)}; }},
    {"Gotowka", [](const TTokenContext& c) { return TTokenValue{AmountOrNothing(c.Ses.DaneKoncowe.Gotowka)}; }},
    {"Karta", [](const TTokenContext& c) { return TTokenValue{AmountOrNothing(c.Ses.DaneKoncowe.Karta)}; }},
    {"Czek", [](const TTokenContext& c) { return TTokenValue{AmountOrNothing(c.Ses.DaneKoncowe.Czek)}; }},
    {"Bon", [](const TTokenContext& c) { return TTokenValue{AmountOrNothing(c.Ses.DaneKoncowe.Bon)}; }},
    {"Reszta",
     [](const TTokenContext& c) {
         const TDaneKoncoweSys& d = c.Ses.DaneKoncowe;
         const TGroszeSys paid = d.Gotowka + d.Karta + d.Czek + d.Bon;
         // A receipt paid with nothing at all (the host gave no payment) has
         // no change; one paid too little shows what is missing, negative.
         if (paid == 0) return TTokenValue{};
         // With 1850 to pay, 2000 paid gives 150 and 1500 paid gives -350; an exact payment gives
         // an empty text.
         return TTokenValue{AmountOrNothing(paid - d.DoZaplaty)};
     }},
};

// The amount and the cashier are printed even when zero or empty, while an empty recipient or
// title blanks its field so that an optional row can be hidden.
const TToken CashOutTokens[] = {
    {"WypKwota", [](const TTokenContext& c) { return TTokenValue{Amount(c.Ses.Wyplata.WypKwota)}; }},
    {"WypKasjer", [](const TTokenContext& c) { return TTokenValue{c.Ses.Wyplata.WypKasjer}; }},
    {"WypKomu", [](const TTokenContext& c) { return BlankWhen(c.Ses.Wyplata.WypKomu.empty(), c.Ses.Wyplata.WypKomu); }},
    {"WypTytul",
     [](const TTokenContext& c) { return BlankWhen(c.Ses.Wyplata.WypTytul.empty(), c.Ses.Wyplata.WypTytul); }},
};

const TToken CashInTokens[] = {
    {"WplKwota", [](const TTokenContext& c) { return TTokenValue{Amount(c.Ses.Wplata.WplKwota)}; }},
    {"WplKasjer", [](const TTokenContext& c) { return TTokenValue{c.Ses.Wplata.WplKasjer}; }},
    {"WplOdKogo",
     [](const TTokenContext& c) { return BlankWhen(c.Ses.Wplata.WplOdKogo.empty(), c.Ses.Wplata.WplOdKogo); }},
    {"WplTytul",
     [](const TTokenContext& c) { return BlankWhen(c.Ses.Wplata.WplTytul.empty(), c.Ses.Wplata.WplTytul); }},
};

// The pointer to member picks the amount, but it is read from the session only when a field is
// expanded, so the static table holds no figures of its own.
std::function<TTokenValue(const TTokenContext&)> ShiftAmount(TGroszeSys TZamkniecieSys::*field, bool blankWhenZero) {
    return [field, blankWhenZero](const TTokenContext& c) {
        const TGroszeSys value = c.Ses.Zamkniecie.*field;
        return BlankWhen(blankWhenZero && value == 0, Amount(value));
    };
}

// A count of zero is printed as "0"; it never blanks the field.
std::function<TTokenValue(const TTokenContext&)> ShiftCount(int TZamkniecieSys::*field) {
    return [field](const TTokenContext& c) { return TTokenValue{IntToStr(c.Ses.Zamkniecie.*field)}; };
}

// Only the four forms of payment blank their field at zero; the other amounts are printed even
// then. ZKoniecZmiany is the clock at the moment the field is expanded, not a value kept in
// Zamkniecie.
const TToken ShiftCloseTokens[] = {
    {"ZPrzychod", ShiftAmount(&TZamkniecieSys::ZPrzychod, false)},
    {"ZRozchod", ShiftAmount(&TZamkniecieSys::ZRozchod, false)},
    {"ZGotowka", ShiftAmount(&TZamkniecieSys::ZGotowka, true)},
    {"ZKarta", ShiftAmount(&TZamkniecieSys::ZKarta, true)},
    {"ZCzek", ShiftAmount(&TZamkniecieSys::ZCzek, true)},
    {"ZBon", ShiftAmount(&TZamkniecieSys::ZBon, true)},
    {"ZWplaty", ShiftAmount(&TZamkniecieSys::ZWplaty, false)},
    {"ZKaucjaPobrana", ShiftAmount(&TZamkniecieSys::ZKaucjaPobrana, false)},
    {"ZWyplaty", ShiftAmount(&TZamkniecieSys::ZWyplaty, false)},
    {"ZKaucjaZwrocona", ShiftAmount(&TZamkniecieSys::ZKaucjaZwrocona, false)},
    {"ZStanKasy", ShiftAmount(&TZamkniecieSys::ZStanKasy, false)},
    {"ZIloscParagonow", ShiftCount(&TZamkniecieSys::ZIloscParagonow)},
    {"ZIloscAnulowanych", ShiftCount(&TZamkniecieSys::ZIloscAnulowanych)},
    {"ZIloscStorno", ShiftCount(&TZamkniecieSys::ZIloscStorno)},
    {"ZKwotaZliczona", ShiftAmount(&TZamkniecieSys::ZKwotaZliczona, false)},
    {"ZPln", ShiftAmount(&TZamkniecieSys::ZPln, false)},
    {"ZEuro", ShiftAmount(&TZamkniecieSys::ZEuro, false)},
    {"ZKursEuro", ShiftAmount(&TZamkniecieSys::ZKursEuro, false)},
    {"ZKoniecZmiany", [](const TTokenContext&) { return TTokenValue{DateTimeToStr(Now())}; }},
};

// The spans view static tables, so they stay valid after the return.
std::span<const TToken> KindTokens(int kind) {
    switch (kind) {
        case rdParagon: return ReceiptTokens;
        case rdWyplata: return CashOutTokens;
        case rdWplata: return CashInTokens;
        case rdZamkniecie: return ShiftCloseTokens;
        // An unknown kind still gets the common tokens; names from the other tables are then
        // printed as plain text.
        default: return {};
    }
}

}  // namespace

// Expects `position` on the "%". On a match it moves to the last character of the name; otherwise
// it is left alone, so that the caller can try the next name from the same place.
bool TDF_SYSTEM_SES::MatchToken(const AnsiString& text, int& position, const char* name) {
    const size_t length = std::char_traits<char>::length(name);
    const size_t start = static_cast<size_t>(position) + 1;
    if (start + length > text.size() || text.compare(start, length, name) != 0) return false;
    // Refuses a name that goes on in the text: "%StawkaVatBez" is not StawkaVat followed by "Bez".
    // For the same reason a letter or digit typed right after a token keeps it from being
    // recognised.
    if (start + length < text.size() && NameCharacter(text[start + length])) return false;
    // For "%NIP" at position 0, start is 1 and length 3, so position becomes 3 and the caller's
    // loop step moves just past the name.
    position = static_cast<int>(start + length - 1);
    return true;
}

AnsiString TDF_SYSTEM_SES::RateLabel(short rate, bool withPercent) {
    // Anything below -2 is labelled like -2, and anything above 10000 like 100 %. Working in int
    // keeps the comparison clear of the short's range.
    const int clamped = std::clamp<int>(rate, -2, 10000);
    if (clamped == -2) return "Op.";
    if (clamped < 0) return "ZW";
    const AnsiString label = TfTools(clamped / 100.0).ToString(0, 2);
    // The two labels in words have returned by now, so the percent sign follows numbers only.
    return withPercent ? label + "%" : label;
}

// False means the record has no line or rate behind it: `text` is then already empty and the
// placing methods skip the field. True covers a blanked text as well, so callers test the text
// itself before hiding a row.
bool TDF_SYSTEM_SES::ExpandFieldText(AnsiString& text, int recordIndex, bool line, bool rate) {
    const AnsiString input = text;
    text.clear();
    const TowarRec* current = nullptr;
    int rateIndex = -1;
    // `line` and `rate` count on receipts only. Other documents place the line band once, with no
    // goods line behind it, and are expanded with a null line and no rate.
    if (RodzajDokumentu == rdParagon && line) {
        current = TowarBufor ? TowarBufor->Linia(recordIndex) : nullptr;
        if (!current) return false;
    }
    if (RodzajDokumentu == rdParagon && rate) {
        if (!StawkiRozbicia || recordIndex < 0 || recordIndex >= StawkiRozbicia->GetCount()) return false;
        rateIndex = recordIndex;
    }
    const TTokenContext context{*this, current, rateIndex};
    const std::span<const TToken> tables[] = {CommonTokens, KindTokens(RodzajDokumentu)};
    // MatchToken moves `i` itself when it finds a name, so each pass handles either one plain
    // character or one whole token.
    for (int i = 0; i < static_cast<int>(input.size()); ++i) {
        if (input[i] != '%') {
            text += input[i];
            continue;
        }
        const TToken* found = nullptr;
        for (const auto& table : tables) {
            for (const TToken& token : table) {
                if (MatchToken(input, i, token.Name)) {
                    found = &token;
                    break;
                }
            }
            if (found) break;
        }
        if (!found) {
            // Only the sign is written here; what follows is copied as ordinary text, so "5% x"
            // stays as typed and "%%Cena" gives a percent sign and the price.
            text += '%';
            continue;
        }
        const TTokenValue value = found->Value(context);
        if (value.Blank) {
            // Text gathered so far goes too, and the rest of the input is not read: one blanking
            // token decides for the whole field, whatever other tokens gave.
            text.clear();
            return true;
        }
        // The value is not scanned again, since the loop walks `input`: a product name that
        // contains "%Cena" is printed literally.
        text += value.Text;
    }
    return true;
}
