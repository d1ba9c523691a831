/*
 * Keeps a statement's parameter values in memory that an ODBC driver reads at execution, and tells
 * the driver where they lie. A definition turns the database type into a cell layout; a buffer
 * allocates cells by that layout, one per row, and its setters convert each value into the row's
 * cell and indicator. Text too long for its cell replaces the whole array, so the buffer remembers
 * its bindings and repeats them on the new cells. Long data has no cells: each marker gets a token
 * whose address the driver hands back when it wants the data.
 */
#include "library/data/TMOdbcParamBuf.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "library/data/EMOdbcError.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"

namespace {

constexpr SQLLEN MaxBoundChars = 255;
constexpr int MaxDecimals = 12;

// A column reporting 20 decimals has its values written with 12. A negative count passes through
// here, and the setters treat it as none.
int DecimalsOf(SQLSMALLINT digits) { return std::min<int>(digits, MaxDecimals); }

// Whether a text goes to the driver as the bytes it is.
bool SameInCoding(std::string_view text, TMOdbcTextCoding coding) {
    if (coding == TMOdbcTextCoding::None) return true;
    if (coding != TMOdbcTextCoding::Utf8) return false;
    // ASCII bytes are the same in UTF-8, so such a text needs no conversion; one byte of 0x80 or
    // more sends the whole text to OdbcEncodeText. Without the cast a signed char such as 0xE9
    // would be negative and pass the test.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The precision a date-time value is bound with: what the value holds (the
// date, the time to the millisecond), whatever size the catalogue reported.
// A driver formats the value to that precision; SQLite's catalogue reports
// sizes that would cut a timestamp to its minutes.
void DateTimePrecision(SQLSMALLINT sqlType, SQLULEN& columnSize, SQLSMALLINT& digits) {
    switch (sqlType) {
        case SQL_TYPE_DATE:
        case 9:
            // The length of yyyy-mm-dd.
            columnSize = 10;
            digits = 0;
            return;
        case SQL_TYPE_TIME:
        case 10:
            // The length of hh:mm:ss.fff.
            columnSize = 12;
            digits = 3;
            return;
        default:
            // Date, space and time to the second take 19 characters, the point and three digits 4
            // more.
            columnSize = 23;
            digits = 3;
            return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TMOdbcParamDef

namespace {

unsigned NewDefinitionSerial() {
    static std::atomic<unsigned> last{0};
    // The first serial is 1, which leaves 0 for a buffer made without a definition. The counter is
    // atomic so that definitions made on several threads never share a number.
    return ++last;
}

}  // namespace

TMOdbcParamDef::TMOdbcParamDef(TMParam* AParam, SQLSMALLINT ASqlType, SQLLEN AColumnSize, SQLSMALLINT ADecimalDigits,
                               TMOdbcTextCoding ACoding)
    : TMCustomParamDef(AParam),
      FSerial(NewDefinitionSerial()),
      FSqlType(ASqlType),
      FColumnSize(AColumnSize < 0 ? 0 : static_cast<SQLULEN>(AColumnSize)),
      FDecimalDigits(ADecimalDigits),
      FCoding(ACoding) {}

SQLLEN TMOdbcParamDef::BoundColumnSize() const {
    if (FColumnSize == 0 || FColumnSize > static_cast<SQLULEN>(MaxBoundChars)) return MaxBoundChars;
    return static_cast<SQLLEN>(FColumnSize);
}

const TMOdbcTypeLayout& TMOdbcParamDef::Layout() const {
    if (!FLayout) FLayout = OdbcTypeLayoutOrRaise(FSqlType, FColumnSize, FDecimalDigits);
    return *FLayout;
}

// ---------------------------------------------------------------------------
// TMOdbcParamBuf

TMOdbcParamBuf::TMOdbcParamBuf(TMParam* AParam, bool ALongData, int ARows)
    : TMCustomParamBuf(AParam),
      FRows(ARows < 1 ? 1 : ARows),
      FDefSerial(AParam && OdbcParamDefOf(AParam) ? OdbcParamDefOf(AParam)->GetSerial() : 0) {
    if (ALongData) {
        FIndicators.reset(new SQLLEN[static_cast<size_t>(FRows)]());
        // Null has its own code: an indicator left at zero would tell the driver of a value of
        // length 0.
        for (int i = 0; i < FRows; ++i) FIndicators[i] = SQL_NULL_DATA;
        return;
    }
    FCells = std::make_unique<TMOdbcCells>(Def()->Layout(), FRows);
}

TMOdbcParamBuf::~TMOdbcParamBuf() = default;

bool TMOdbcParamBuf::Renew(int ARows, bool ALongData) {
    const TMParam* param = GetParam();
    const TMOdbcParamDef* def = param ? OdbcParamDefOf(param) : nullptr;
    // The row count is normalised as in the constructor, so asking for 0 rows matches a buffer of
    // one row.
    if (!def || def->GetSerial() != FDefSerial || ALongData || !FCells || FRows != (ARows < 1 ? 1 : ARows))
        return false;
    // Grow widens only the cells' copy of the layout, so a difference from the definition's layout
    // tells that the cells have grown.
    if (FCells->Layout().ElementSize != def->Layout().ElementSize) return false;
    // After the swap FBindings holds the bindings of the run before the last one. They are
    // dropped, or Grow would bind markers this run does not use.
    FLastBindings.swap(FBindings);
    FBindings.clear();
    FCells->ClearWholeValues();
    // Every row null, as in new cells; a cell is read only where its
    // indicator tells a value stored since.
    for (int i = 0; i < FRows; ++i) FCells->Indicators()[i] = SQL_NULL_DATA;
    return true;
}

const TMOdbcParamDef* TMOdbcParamBuf::Def() const {
    const TMParam* param = GetParam();
    const TMOdbcParamDef* def = param ? OdbcParamDefOf(param) : nullptr;
    if (!def) throw EMOdbcError(EMOdbcError::ParamTypeUndefined, 0);
    return def;
}

// Compares addresses only, so a pointer that is no token of this buffer gives -1 without being
// read through.
int TMOdbcParamBuf::IndexOfToken(const void* AToken) const {
    for (size_t i = 0; i < FTokens.size(); ++i)
        if (FTokens[i].get() == AToken) return static_cast<int>(i);
    return -1;
}

void TMOdbcParamBuf::Bind(SQLHSTMT AStatement, int AMarker, int ARow) {
    // A row outside the array is moved to its nearest end: row 7 of a 3-row array binds row 2.
    const TBinding binding{AStatement, AMarker, std::clamp(ARow, 0, FRows - 1)};
    // The driver is called before the list changes, so a refused binding raises and is not
    // recorded.
    BindMarker(binding);
    for (TBinding& known : FBindings) {
        if (known.Statement != AStatement || known.Marker != AMarker) continue;
        // A marker keeps one entry, with its latest row, so Grow binds it once.
        known = binding;
        return;
    }
    FBindings.push_back(binding);
}

void TMOdbcParamBuf::BindAgain(SQLHSTMT AStatement, int AMarker, int ARow) {
    const TBinding binding{AStatement, AMarker, std::clamp(ARow, 0, FRows - 1)};
    const bool bound = std::any_of(FLastBindings.begin(), FLastBindings.end(), [&](const TBinding& b) {
        return b.Statement == binding.Statement && b.Marker == binding.Marker && b.Row == binding.Row;
    });
    if (!bound) return Bind(AStatement, AMarker, ARow);
    // The marker was bound since the renewal, perhaps to another row, so the driver may no longer
    // hold the earlier address.
    for (const TBinding& known : FBindings)
        if (known.Statement == AStatement && known.Marker == AMarker) return Bind(AStatement, AMarker, ARow);
    // The driver call is saved, but the binding is recorded all the same: Grow must find it.
    FBindings.push_back(binding);
}

void TMOdbcParamBuf::Unbind(SQLHSTMT AStatement) {
    std::erase_if(FBindings, [&](const TBinding& b) { return b.Statement == AStatement; });
    // A later statement may get the same handle value; an entry left here would let BindAgain skip
    // a binding the new one needs.
    std::erase_if(FLastBindings, [&](const TBinding& b) { return b.Statement == AStatement; });
}

void TMOdbcParamBuf::BindMarker(const TBinding& ABinding) {
    const TMOdbcParamDef* def = Def();
    // ODBC counts markers from 1.
    const auto number = static_cast<SQLUSMALLINT>(ABinding.Marker + 1);
    SQLRETURN rc;
    if (FCells) {
        const TMOdbcTypeLayout& layout = FCells->Layout();
        SQLULEN columnSize = static_cast<SQLULEN>(layout.BoundSize);
        // Grown cells hold more than BoundSize, so the size told to the driver follows them. For
        // decimal text the column size is the number's precision and stays as it is.
        if (layout.IsText() && !layout.IsNumericText())
            columnSize = std::max<SQLULEN>(columnSize, static_cast<SQLULEN>(layout.TextCapacity()));
        SQLSMALLINT digits = layout.DecimalDigits;
        if (layout.CType == SQL_C_TIMESTAMP) DateTimePrecision(layout.SqlType, columnSize, digits);
        // With parameter arrays this is also the step from one row's text to the next; for
        // fixed-size types the driver knows the step itself.
        const SQLLEN bufferLength = layout.IsText() ? layout.ElementSize : 0;
        // The driver notes both addresses and reads through them at execution, so cells and
        // indicators must stay in place until then.
        rc = SQLBindParameter(ABinding.Statement, number, SQL_PARAM_INPUT, layout.CType, layout.SqlType, columnSize,
                              digits, FCells->Cell(ABinding.Row), bufferLength, FCells->Indicators() + ABinding.Row);
    } else {
        FIndicators[0] = SQL_DATA_AT_EXEC;
        auto token = std::make_unique<TLongDataToken>();
        token->Param = GetParam();
        TLongDataToken* value = token.get();
        // Tokens are allocated one by one because the driver keeps their addresses, which must
        // survive a growing vector.
        FTokens.push_back(std::move(token));
        const SQLSMALLINT cType = GetParam()->GetLongDataOption() == plongdataBinary ? SQL_C_BINARY : SQL_C_CHAR;
        rc = SQLBindParameter(ABinding.Statement, number, SQL_PARAM_INPUT, cType, def->GetSqlType(),
                              def->GetColumnSize(), def->GetDecimalDigits(), value, 0, &value->Indicator);
    }
    if (!SQL_SUCCEEDED(rc))
        EMOdbcError::GenerateOdbcDriverErrors(462, rc, SQL_HANDLE_STMT, ABinding.Statement, def->GetCoding());
}

void TMOdbcParamBuf::StoreNull(int ARow) { FCells->Indicators()[ARow] = SQL_NULL_DATA; }

void TMOdbcParamBuf::SetNull(int ARow) {
    if (ARow < 0 || ARow >= FRows) return;
    Indicators()[ARow] = SQL_NULL_DATA;
    // For long data the driver reads the indicators inside the tokens, not the array, so they must
    // follow it.
    for (auto& token : FTokens) token->Indicator = SQL_NULL_DATA;
}

void TMOdbcParamBuf::SetLongDataLength(int ARow, int ALength) {
    if (ARow < 0 || ARow >= FRows) return;
    // The macro packs the length into a negative code that also says the data comes during
    // execution: 5000 becomes -5100.
    Indicators()[ARow] = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(ALength));
    for (auto& token : FTokens) token->Indicator = Indicators()[ARow];
}

void TMOdbcParamBuf::SetCollected(TLongDataToken* AToken, const std::string* ABytes) {
    AToken->Collected = true;
    // No string at all means null; an empty string is a value of length 0 and keeps its
    // data-at-execution indicator.
    if (!ABytes) {
        AToken->Bytes.clear();
        AToken->Indicator = SQL_NULL_DATA;
        return;
    }
    AToken->Bytes = *ABytes;
    AToken->Indicator = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(AToken->Bytes.size()));
}

void TMOdbcParamBuf::Grow(SQLLEN ANeededCapacity) {
    const TMOdbcTypeLayout& old = FCells->Layout();
    TMOdbcTypeLayout layout = old;
    // At least doubling keeps a run of slowly lengthening values from copying the array each time.
    // With a capacity of 255, a need of 300 gives cells of 511 bytes and a need of 900 cells of
    // 901, the zero byte included.
    layout.ElementSize = std::max(ANeededCapacity, 2 * old.TextCapacity()) + 1;
    auto cells = std::make_unique<TMOdbcCells>(layout, FRows);
    for (int row = 0; row < FRows; ++row) {
        // Rows are copied one at a time because they lie further apart in the new array.
        std::memcpy(cells->Cell(row), FCells->Cell(row), static_cast<size_t>(old.ElementSize));
        cells->Indicators()[row] = FCells->Indicators()[row];
    }
    // This frees the old cells, which old refers into, so it must follow the last use of old. The
    // driver holds the freed addresses until the loop below has bound every marker again.
    FCells = std::move(cells);
    for (const TBinding& binding : FBindings) BindMarker(binding);
}

void TMOdbcParamBuf::StoreText(int ARow, std::string_view ABytes) {
    if (!FCells || ARow < 0 || ARow >= FRows) return;
    const auto length = static_cast<SQLLEN>(ABytes.size());
    if (length > FCells->Layout().TextCapacity()) Grow(length);
    // The address is taken after Grow, which may have replaced the cells.
    char* cell = FCells->Cell(ARow);
    std::memcpy(cell, ABytes.data(), ABytes.size());
    cell[ABytes.size()] = '\0';
    // The length, not SQL_NTS: a zero byte inside a value must reach the
    // driver (which refuses it) instead of silently ending the value.
    FCells->Indicators()[ARow] = length;
}

void TMOdbcParamBuf::SetString(int ARow, std::string_view AValue) {
    if (!FCells || ARow < 0 || ARow >= FRows) return;
    const TMOdbcTypeLayout& layout = FCells->Layout();
    const bool plainText = layout.IsText() && !layout.IsBinary() && !layout.IsNumericText();
    if (plainText && AValue.find('\0') != std::string_view::npos) {
        // The position is counted from 1: a NUL after two letters is reported as character 3.
        // Nothing is stored yet, so the row keeps what it had.
        const Exception where(AnsiString("parameter '" + GetParam()->GetName() + "', character " +
                                         std::to_string(AValue.find('\0') + 1)));
        throw EMOdbcError(EMOdbcError::TextParamWithNul, 0, &where);
    }
    if (!layout.IsText()) {
        // A text that is no integer is stored as 0, while double and timestamp cells take no text
        // and become null.
        if (layout.CType == SQL_C_SBIGINT) return SetInteger(ARow, StrToIntDef(AnsiString(AValue), 0));
        return StoreNull(ARow);
    }
    const TMOdbcTextCoding coding = plainText ? Def()->GetCoding() : TMOdbcTextCoding::None;
    // Most texts are the driver's bytes already: they go in without a copy.
    if (SameInCoding(AValue, coding)) return StoreText(ARow, AValue);
    StoreText(ARow, OdbcEncodeText(AnsiString(AValue), coding));
}

void TMOdbcParamBuf::SetInteger(int ARow, int AValue) {
    if (!FCells || ARow < 0 || ARow >= FRows) return;
    const TMOdbcTypeLayout& layout = FCells->Layout();
    if (layout.IsText()) return StoreText(ARow, std::to_string(AValue));
    if (layout.CType == SQL_C_DOUBLE) return SetFloat(ARow, AValue);
    if (layout.CType != SQL_C_SBIGINT) return StoreNull(ARow);
    const SQLBIGINT value = AValue;
    std::memcpy(FCells->Cell(ARow), &value, sizeof value);
    // For fixed-size types the driver looks here only for special codes such as null, so 0 just
    // says that there is a value.
    FCells->Indicators()[ARow] = 0;
}

void TMOdbcParamBuf::SetFloat(int ARow, double AValue) {
    if (!FCells || ARow < 0 || ARow >= FRows) return;
    const TMOdbcTypeLayout& layout = FCells->Layout();
    const int digits = DecimalsOf(layout.DecimalDigits);
    // With 2 decimals ToDBField gets 1 and 2, with none it gets 0 and 0.
    if (layout.IsText()) return StoreText(ARow, TfTools(AValue).ToDBField(digits > 0 ? 1 : 0, digits > 0 ? digits : 0));
    if (layout.CType != SQL_C_DOUBLE) return StoreNull(ARow);
    std::memcpy(FCells->Cell(ARow), &AValue, sizeof AValue);
    FCells->Indicators()[ARow] = 0;
}

void TMOdbcParamBuf::SetExtended(int ARow, long double AValue) {
    if (!FCells || ARow < 0 || ARow >= FRows) return;
    const TMOdbcTypeLayout& layout = FCells->Layout();
    const int digits = DecimalsOf(layout.DecimalDigits);
    // Text cells are written from the long double itself, which keeps digits a double would round
    // away.
    if (layout.IsText())
        return StoreText(ARow, TxfTools(AValue).ToDBField(digits > 0 ? 1 : 0, digits > 0 ? digits : 0));
    SetFloat(ARow, static_cast<double>(AValue));
}

void TMOdbcParamBuf::SetDateTime(int ARow, TDateTime AValue) {
    if (!FCells || ARow < 0 || ARow >= FRows) return;
    if (FCells->Layout().CType != SQL_C_TIMESTAMP) return StoreNull(ARow);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, ms);
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(year);
    ts.month = static_cast<SQLUSMALLINT>(month);
    ts.day = static_cast<SQLUSMALLINT>(day);
    ts.hour = static_cast<SQLUSMALLINT>(hour);
    ts.minute = static_cast<SQLUSMALLINT>(minute);
    ts.second = static_cast<SQLUSMALLINT>(second);
    // The fraction counts billionths of a second: 250 ms become 250000000.
    ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
    std::memcpy(FCells->Cell(ARow), &ts, sizeof ts);
    FCells->Indicators()[ARow] = 0;
}
