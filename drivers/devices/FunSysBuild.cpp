// The system-printer session's print-engine events: the printer's margins
// and choice, the page range, the document built from the bands in a fixed
// order, the receipt's VAT breakdown, and every band record's fields filled
// from their tokens, with optional rows hidden.

#include "drivers/devices/FunSys.h"

#include "library/foundation/TBrlList.h"
#include "library/foundation/TxfTools.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "platform/Printer.h"
#include "platform/SysUtils.h"

namespace {

// A row whose name begins with a capital R is optional (exact case).
bool Optional(const TMPrintRow* row) { return row && !row->Name().empty() && row->Name()[0] == 'R'; }

bool Named(const TMPrintRow* row, const char* name) { return row && row->Name() == name; }

bool SameRow(const TMPrintRow* a, const TMPrintRow* b) { return a && b && a->Name() == b->Name(); }

bool Blank(const AnsiString& text) { return Trim(text).empty(); }

// The breakdown sum a line counts in: a rate (the host's 16-bit value), or
// past every rate the exempt sales, the deposits sold and the deposits
// returned, in the order of their slots after the rates'.
enum : int { Exempt = 1 << 16, SoldDeposits, ReturnedDeposits };

int BreakdownGroup(const TowarRec& line) {
    if (line.RodzajPozycji == 1) return ReturnedDeposits;
    if (line.RodzajPozycji == 2) return SoldDeposits;
    if (line.StawkaVat == -1 || line.StawkaVat == -2) return Exempt;
    return line.StawkaVat;
}

// The VAT in `gross` at `rate` thousandths, rounded half away from zero:
// gross · rate / (1000 + rate) in whole numbers, which 128 bits hold for
// every gross below the limit. A rate of -100 % or less has no VAT to take
// out.
TGroszeSys VatOfGross(TGroszeSys gross, long long rate) {
    const long long denominator = 1000 + rate;
    if (denominator <= 0) return 0;
    const __int128 numerator = static_cast<__int128>(gross) * rate;
    __int128 quotient = numerator / denominator;
    const __int128 remainder = numerator % denominator;
    if (2 * (remainder < 0 ? -remainder : remainder) >= denominator) quotient += numerator < 0 ? -1 : 1;
    return static_cast<TGroszeSys>(quotient);
}

AnsiString FieldText(const TMPrintField* field) { return field->GetLines()->Text(); }

void SetFieldText(TMPrintField* field, const AnsiString& text) { field->GetLines()->SetText(text); }

// Every run of records continues below the previous one on the last page.
void AddRecords(TMPrintDocument* doc, int count, TMPrintBand* band, int& top, int& bottom) {
    try {
        doc->AddRecordsInOneColumn(count, band, maLeftTop, nullptr, maCenter, nullptr, maCenter, 0, "", &top, &bottom,
                                   true, 0);
    } catch (...) {
    }
}

// The separator row stands above the first record of a run only.
void ShowSeparatorForFirst(TMPrintBand* band, int recordIndex) {
    try {
        band->RowByName("RVSeparator")->SetActive(recordIndex == 0);
    } catch (...) {
    }
}

}  // namespace

void TDF_SYSTEM_SES::DrukarkaReadConfig(TObject*) {
    Drukarka->SetDeadMargins(0, KONFIG.MarginesLewo);
    Drukarka->SetDeadMargins(2, KONFIG.MarginesPrawo);
    Drukarka->SetDeadMargins(1, KONFIG.MarginesGora);
    Drukarka->SetDeadMargins(3, KONFIG.MarginesDol);
    TPrinter* printer = Printer();
    if (!printer) return;
    const AnsiString wanted = Trim(KONFIG.Drukarka);
    printer->RefreshWhenMissing(wanted);
    const auto& names = printer->Printers();
    for (size_t i = 0; i < names.size(); ++i) {
        if (!AnsiSameText(Trim(names[i]), wanted)) continue;
        if (printer->PrinterIndex() != static_cast<int>(i)) printer->SetPrinterIndex(static_cast<int>(i));
        return;
    }
}

void TDF_SYSTEM_SES::DrukarkaPageRange(TObject*, bool& ok, int&, int&, int, bool, int&) { ok = true; }

void TDF_SYSTEM_SES::DrukarkaBuildDoc(TObject*, TMPrintDocument* printDoc) {
    printDoc->SetPageWidth(KONFIG.SzerokoscDruku);
    for (TMPrintBand* band : {BOpis, BLinia, BPodsumowanie, BRozbicie, BNaglowek}) {
        try {
            band->AdjustColumnsToNewWidth(printDoc->PageWidth());
        } catch (...) {
        }
    }
    const bool receipt = RodzajDokumentu == rdParagon;
    if (receipt) ComputeBreakdown();
    int top = 0, bottom = 0;
    if (receipt && JestKontr && KONFIG.DaneKontrahenta == 1) AddRecords(printDoc, 1, BOpis, top, bottom);
    AddRecords(printDoc, 1, BNaglowek, top, bottom);
    const int lines = receipt ? (TowarBufor ? TowarBufor->PodajIlosc() : 0) : 1;
    if (lines > 0) AddRecords(printDoc, lines, BLinia, top, bottom);
    if (receipt && StawkiRozbicia && StawkiRozbicia->GetCount() > 0)
        AddRecords(printDoc, StawkiRozbicia->GetCount(), BRozbicie, top, bottom);
    AddRecords(printDoc, 1, BPodsumowanie, top, bottom);
    StawkiRozbicia.reset();
    SumyBrutto.clear();
    SumyVat.clear();
}

void TDF_SYSTEM_SES::ComputeBreakdown() {
    StawkiRozbicia = std::make_unique<TBrlSetOfIntegers>(100);
    const int lines = TowarBufor ? TowarBufor->PodajIlosc() : 0;
    for (int i = 0; i < lines; ++i) {
        const int group = BreakdownGroup(*TowarBufor->Linia(i));
        if (group < Exempt) StawkiRozbicia->Add(group);
    }
    const int count = StawkiRozbicia->GetCount();
    SumyBrutto.assign(static_cast<size_t>(count) + 3, 0);
    SumyVat.assign(static_cast<size_t>(count) + 3, 0);
    for (int i = 0; i < lines; ++i) {
        const TowarRec* line = TowarBufor->Linia(i);
        const int group = BreakdownGroup(*line);
        int slot = count + (group - Exempt);
        if (group < Exempt) {
            const int index = StawkiRozbicia->IndexOf(group);
            slot = index < 0 ? count : index;
        }
        // Each sum was kept below the limit when its lines came in.
        SumyBrutto[static_cast<size_t>(slot)] += line->WartoscPozycji;
    }
    for (int j = 0; j < count; ++j) {
        // The rate to three places, in thousandths, as the VAT is worked out.
        const auto rate = static_cast<long long>(TxfTools::Round(StawkiRozbicia->GetValues(j) / 10.0L, 0));
        SumyVat[static_cast<size_t>(j)] = VatOfGross(SumyBrutto[static_cast<size_t>(j)], rate);
    }
}

TGroszeSys TDF_SYSTEM_SES::CheckedGroupSum(int group, int skipped) const {
    // The build adds the sums up in the order the lines came in and relies
    // on none reaching the limit on the way.
    TGroszeSys sum = 0;
    const int lines = TowarBufor ? TowarBufor->PodajIlosc() : 0;
    for (int i = 0; i < lines; ++i) {
        const TowarRec* other = TowarBufor->Linia(i);
        if (i != skipped && BreakdownGroup(*other) == group) sum = SumaGroszySys(sum, other->WartoscPozycji);
    }
    return sum;
}

void TDF_SYSTEM_SES::CheckBreakdownSum(const TowarRec& line) const {
    SumaGroszySys(CheckedGroupSum(BreakdownGroup(line), -1), line.WartoscPozycji);
}

void TDF_SYSTEM_SES::CheckBreakdownSumWithout(int index) const {
    const int lines = TowarBufor ? TowarBufor->PodajIlosc() : 0;
    if (index < 0 || index >= lines) return;
    // Without a line of negative value (a discount above its value), a
    // later sum on the way may reach the limit.
    CheckedGroupSum(BreakdownGroup(*TowarBufor->Linia(index)), index);
}

// The header, buyer and summary bands: each field expands its own text.
void TDF_SYSTEM_SES::PlaceFixedBand(TMPrintBand* band, bool summary) {
    TMPrintFields* fields = band->Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        TMPrintField* field = fields->GetFields(i);
        AnsiString text = FieldText(field);
        if (!ExpandFieldText(text, 0, false, false)) continue;
        const bool hide =
            summary ? Blank(text) && Optional(field->RowBegin())
                    : Blank(text) && Optional(field->RowBegin()) && SameRow(field->RowBegin(), field->RowEnd());
        if (hide) field->RowBegin()->SetActive(false);
        else SetFieldText(field, text);
    }
}

// The line and breakdown bands: placed once per line or rate, so their
// token texts come from the untouched backup band.
void TDF_SYSTEM_SES::PlaceRunBand(TMPrintBand* band, TMPrintBand* backup, int recordIndex, bool line) {
    ShowSeparatorForFirst(band, recordIndex);
    TMPrintFields* fields = band->Fields();
    TMPrintFields* templates = backup->Fields();
    for (int i = 0; i < fields->Count() && i < templates->Count(); ++i) {
        TMPrintField* field = fields->GetFields(i);
        AnsiString text = FieldText(templates->GetFields(i));
        if (!ExpandFieldText(text, recordIndex, line, !line)) continue;
        TMPrintRow* row = field->RowBegin();
        if (Blank(text) && Optional(row) && SameRow(row, field->RowEnd())) {
            row->SetActive(false);
            continue;
        }
        if (line) {
            if (row) row->SetActive(true);
            if (!Named(row, "RVSeparator")) SetFieldText(field, text);
        } else {
            SetFieldText(field, text);
            if (row && !Named(row, "RVSeparator")) row->SetActive(true);
        }
    }
}

void TDF_SYSTEM_SES::BOpisPlacement(TMPrintBand* sender, TMPrintDocument*, TMPrintRecordDescription&) {
    PlaceFixedBand(sender, false);
}

void TDF_SYSTEM_SES::BNaglowekPlacement(TMPrintBand* sender, TMPrintDocument*, TMPrintRecordDescription&) {
    PlaceFixedBand(sender, false);
}

void TDF_SYSTEM_SES::BPodsumowaniePlacement(TMPrintBand* sender, TMPrintDocument*, TMPrintRecordDescription&) {
    PlaceFixedBand(sender, true);
}

void TDF_SYSTEM_SES::BLiniaPlacement(TMPrintBand* sender, TMPrintDocument*, TMPrintRecordDescription& description) {
    PlaceRunBand(sender, BLiniaBackup, description.RecordIndex, true);
}

void TDF_SYSTEM_SES::BRozbiciePlacement(TMPrintBand* sender, TMPrintDocument*, TMPrintRecordDescription& description) {
    PlaceRunBand(sender, BRozbicieBackup, description.RecordIndex, false);
}
