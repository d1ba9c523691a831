/*
 * Keeps the fetched rows of one ODBC result column and turns them into field values on request.
 * The SQL type is first mapped to a layout (C type, cell size, field type), which sizes one block
 * of indicators and cells. BindColumn gives that block to the driver, so a fetch writes straight
 * into it, and the getters then convert a row according to the layout's C type. A text value too
 * long for its cell shows in its indicator; its full text, once handed to SetWhole, is what the
 * text getters read. Rows can be copied into other cells of the same layout.
 */
#include "library/data/TMOdbcFieldData.h"

#include <climits>
#include <cstring>

#include "library/data/EMOdbcError.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"

namespace {

constexpr SQLLEN MaxBoundChars = 255;

// An unknown size (0) and anything above the limit both get 255, so 0 gives 255, 40 gives 40 and
// 4000 gives 255. Longer text then arrives cut, which IsCut detects.
SQLLEN BoundSizeOf(SQLULEN columnSize) {
    if (columnSize == 0 || columnSize > static_cast<SQLULEN>(MaxBoundChars)) return MaxBoundChars;
    return static_cast<SQLLEN>(columnSize);
}

bool IsCharType(SQLSMALLINT t) {
    switch (t) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
        case SQL_GUID:
        case -150: return true;
        default: return false;
    }
}

bool IsIntegerType(SQLSMALLINT t) {
    return t == SQL_INTEGER || t == SQL_SMALLINT || t == SQL_BIT || t == SQL_TINYINT || t == SQL_BIGINT;
}

bool IsDateTimeType(SQLSMALLINT t) {
    return t == 9 || t == 10 || t == 11 || t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TYPE_TIMESTAMP;
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A whole decimal number, sign allowed; false for anything else.
bool ParseInteger(std::string_view text, long long& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size()) return false;
    long long result = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') break;
        // Stops before result * 10 + 9 could overflow, whatever the next digit is. The test is
        // slightly strict: the topmost values of long long are refused too.
        if (result > (LLONG_MAX - 9) / 10) return false;
        result = result * 10 + (c - '0');
    }
    // "12." and "12.000" are whole numbers too; anything else after the
    // digits is not.
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] == '0'; ++i) {
        }
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return false;
    value = negative ? -result : result;
    return true;
}

[[noreturn]] void OutOfRange() { throw EMOdbcError(EMOdbcError::ValueOutOfColumnSize, 0); }

int ToInt(long long value) {
    if (value < INT_MIN || value > INT_MAX) OutOfRange();
    return static_cast<int>(value);
}

// The range is checked before the cast because converting an out-of-range floating value to int is
// undefined. The negated form also catches NaN, for which both comparisons are false. The fraction
// is cut off: 2.9 gives 2, -2.9 gives -2.
int ToInt(long double value) {
    if (!(value >= static_cast<long double>(INT_MIN) && value <= static_cast<long double>(INT_MAX))) OutOfRange();
    return static_cast<int>(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Type rules

bool OdbcTypeLayout(SQLSMALLINT ASqlType, SQLULEN AColumnSize, SQLSMALLINT ADecimalDigits, TMOdbcTypeLayout& ALayout) {
    // Filled locally and copied out at the end, so ALayout stays untouched when the type is
    // unsupported.
    TMOdbcTypeLayout layout;
    layout.SqlType = ASqlType;
    layout.ColumnSize = AColumnSize;
    layout.DecimalDigits = ADecimalDigits;
    const SQLLEN b = BoundSizeOf(AColumnSize);
    if (IsCharType(ASqlType)) {
        layout.CType = SQL_C_CHAR;
        layout.BoundSize = b;
        layout.ElementSize = b + 1;
        layout.FieldType = mftString;
    } else if (ASqlType == SQL_NUMERIC || ASqlType == SQL_DECIMAL) {
        layout.CType = SQL_C_CHAR;
        layout.BoundSize = b;
        // Room for the digits plus sign, decimal point and terminator: precision 15 takes 18
        // bytes.
        layout.ElementSize = b + 3;
        // Nine digits fit an int, ten may not. NUMERIC(9,0) is therefore an integer, NUMERIC(10,0)
        // and NUMERIC(15,2) are floats, and NUMERIC(18,2) is extended because a double holds only
        // about 15 digits.
        if (ADecimalDigits < 1 && b < 10) layout.FieldType = mftInteger;
        else if (b > 15) layout.FieldType = mftExtended;
        else layout.FieldType = mftFloat;
    } else if (ASqlType == SQL_BINARY || ASqlType == SQL_VARBINARY || ASqlType == SQL_LONGVARBINARY) {
        layout.CType = SQL_C_CHAR;
        layout.BoundSize = b;
        // Binary data read as SQL_C_CHAR comes as two hex digits per byte, so 10 bytes need 20
        // characters and a terminator; the cell has 22.
        layout.ElementSize = 2 * b + 2;
        layout.FieldType = mftString;
    } else if (IsIntegerType(ASqlType)) {
        // Every integer type is read as 64 bits, so one cell format serves them all. The field is
        // still an int, and GetInteger raises when a value does not fit.
        layout.CType = SQL_C_SBIGINT;
        layout.BoundSize = b;
        layout.ElementSize = sizeof(SQLBIGINT);
        layout.FieldType = mftInteger;
    } else if (ASqlType == SQL_FLOAT || ASqlType == SQL_REAL || ASqlType == SQL_DOUBLE) {
        layout.CType = SQL_C_DOUBLE;
        layout.BoundSize = b;
        layout.ElementSize = sizeof(double);
        layout.FieldType = mftFloat;
    } else if (IsDateTimeType(ASqlType)) {
        layout.CType = SQL_C_TIMESTAMP;
        layout.BoundSize = b;
        layout.ElementSize = sizeof(SQL_TIMESTAMP_STRUCT);
        layout.FieldType = mftDateTime;
    } else {
        return false;
    }
    ALayout = layout;
    return true;
}

TMOdbcTypeLayout OdbcTypeLayoutOrRaise(SQLSMALLINT ASqlType, SQLULEN AColumnSize, SQLSMALLINT ADecimalDigits) {
    TMOdbcTypeLayout layout;
    if (!OdbcTypeLayout(ASqlType, AColumnSize, ADecimalDigits, layout))
        throw EMOdbcError(EMOdbcError::UnsupportedFieldType, 0);
    return layout;
}

// ---------------------------------------------------------------------------
// Text coding

AnsiString OdbcDecodeText(std::string_view ABytes, TMOdbcTextCoding ACoding) {
    switch (ACoding) {
        case TMOdbcTextCoding::Utf8:
            // Plain ASCII is the same in UTF-8 and ANSI, so the conversion can be skipped.
            if (IsAscii(ABytes)) return AnsiString(ABytes);
            return Utf8ToAnsi(ABytes);
        case TMOdbcTextCoding::Oem: return TxTools(AnsiString(ABytes)).FromOEM();
        case TMOdbcTextCoding::None: break;
    }
    return AnsiString(ABytes);
}

std::string OdbcEncodeText(const AnsiString& AText, TMOdbcTextCoding ACoding) {
    switch (ACoding) {
        case TMOdbcTextCoding::Utf8:
            if (IsAscii(AText)) return AText;
            return AnsiToUtf8(AText);
        case TMOdbcTextCoding::Oem: return TxTools(AText).ToOEM();
        case TMOdbcTextCoding::None: break;
    }
    return AText;
}

// ---------------------------------------------------------------------------
// Cells

TMOdbcCells::TMOdbcCells(const TMOdbcTypeLayout& ALayout, int ARows)
    : FLayout(ALayout),
      FRows(ARows < 1 ? 1 : ARows),
      // The cells are not cleared: a cell is read only where its indicator
      // tells a value the driver or a setter wrote, and a read's 20 rows of
      // text cells are kilobytes of which a lookup of one row fills one.
      FBlock(new SQLLEN[static_cast<size_t>(FRows) +
                        (static_cast<size_t>(FRows) * static_cast<size_t>(ALayout.ElementSize) + sizeof(SQLLEN) - 1) /
                            sizeof(SQLLEN)]),
      FIndicators(FBlock.get()),
      FData(reinterpret_cast<char*>(FBlock.get() + FRows)) {
    // The cells hold garbage until written, so each row must start as null.
    for (int i = 0; i < FRows; ++i) FIndicators[i] = SQL_NULL_DATA;
}

// True also after SetWhole has stored a long value, since the indicator keeps the full length. A
// null is not cut: its indicator is negative and differs from SQL_NO_TOTAL.
bool TMOdbcCells::IsCut(int ARow) const {
    if (!FLayout.IsText()) return false;
    const SQLLEN ind = FIndicators[ARow];
    return ind == SQL_NO_TOTAL || ind > FLayout.TextCapacity();
}

void TMOdbcCells::SetWhole(int ARow, std::string AValue) {
    if (!FWhole) FWhole.reset(new std::string[static_cast<size_t>(FRows)]);
    // The length is taken before the move, which leaves AValue with unspecified contents. It also
    // replaces SQL_NO_TOTAL, so that TextBytes can find a long value by its length.
    FIndicators[ARow] = static_cast<SQLLEN>(AValue.size());
    FWhole[ARow] = std::move(AValue);
    // A whole value no longer than the cell lives in the cell, so that the
    // indicator alone tells where to read.
    if (FIndicators[ARow] <= FLayout.TextCapacity()) {
        std::memcpy(Cell(ARow), FWhole[ARow].data(), FWhole[ARow].size());
        Cell(ARow)[FWhole[ARow].size()] = '\0';
        FWhole[ARow].clear();
    }
}

// The view points into the cell or the whole string and is valid only until that row is written
// again. Null gives an empty view.
std::string_view TMOdbcCells::TextBytes(int ARow) const {
    const SQLLEN ind = FIndicators[ARow];
    if (ind == SQL_NULL_DATA) return {};
    const SQLLEN capacity = FLayout.TextCapacity();
    if (ind > capacity && FWhole) return FWhole[ARow];
    const char* cell = Cell(ARow);
    SQLLEN length = ind;
    // Reached for SQL_NO_TOTAL, or for a cut value without a whole string: what the driver did put
    // in the cell is returned, up to its terminator.
    if (length < 0 || length > capacity) length = static_cast<SQLLEN>(strnlen(cell, static_cast<size_t>(capacity)));
    return std::string_view(cell, static_cast<size_t>(length));
}

// ATarget must have the same element size, as rows are copied as raw bytes. Only the rows both
// sides have are copied.
void TMOdbcCells::CopyAllTo(TMOdbcCells& ATarget) const {
    const int rows = FRows < ATarget.FRows ? FRows : ATarget.FRows;
    std::memcpy(ATarget.FData, FData, static_cast<size_t>(rows) * static_cast<size_t>(FLayout.ElementSize));
    std::memcpy(ATarget.FIndicators, FIndicators, static_cast<size_t>(rows) * sizeof(SQLLEN));
    if (!FWhole) return;
    for (int i = 0; i < rows; ++i)
        if (IsCut(i)) ATarget.SetWhole(i, FWhole[i]);
}

// The source is always row 0, the target any row; a target row out of range is ignored.
void TMOdbcCells::CopyRowTo(TMOdbcCells& ATarget, int ATargetRow) const {
    if (ATargetRow < 0 || ATargetRow >= ATarget.FRows) return;
    std::memcpy(ATarget.Cell(ATargetRow), Cell(0), static_cast<size_t>(FLayout.ElementSize));
    ATarget.FIndicators[ATargetRow] = FIndicators[0];
    if (FWhole && IsCut(0)) ATarget.SetWhole(ATargetRow, FWhole[0]);
}

// Empties the strings but keeps their array for reuse, and leaves the indicators as they are.
void TMOdbcCells::ClearWholeValues() {
    if (!FWhole) return;
    for (int i = 0; i < FRows; ++i) FWhole[i].clear();
}

AnsiString TMOdbcCells::GetString(int ARow, TMOdbcTextCoding ACoding) const {
    if (FLayout.IsText()) return OdbcDecodeText(TextBytes(ARow), ACoding);
    if (FLayout.CType == SQL_C_SBIGINT) return IntToStr(*reinterpret_cast<const SQLBIGINT*>(Cell(ARow)));
    if (FLayout.CType == SQL_C_DOUBLE) return FloatToStr(*reinterpret_cast<const double*>(Cell(ARow)));
    return AnsiString();
}

// Does not look at the indicator for numeric cells, so the caller must rule out null first. Text
// "12.000" gives 12, "12.5" gives 0, and "3000000000" raises.
int TMOdbcCells::GetInteger(int ARow) const {
    if (FLayout.IsText()) {
        long long value = 0;
        if (!ParseInteger(TextBytes(ARow), value)) return 0;
        return ToInt(value);
    }
    if (FLayout.CType == SQL_C_SBIGINT)
        return ToInt(static_cast<long long>(*reinterpret_cast<const SQLBIGINT*>(Cell(ARow))));
    if (FLayout.CType == SQL_C_DOUBLE)
        return ToInt(static_cast<long double>(*reinterpret_cast<const double*>(Cell(ARow))));
    return 0;
}

double TMOdbcCells::GetFloat(int ARow) const {
    if (FLayout.IsText()) return TfTools::FromDBField(AnsiString(TextBytes(ARow))).Value();
    if (FLayout.CType == SQL_C_SBIGINT) return static_cast<double>(*reinterpret_cast<const SQLBIGINT*>(Cell(ARow)));
    if (FLayout.CType == SQL_C_DOUBLE) return *reinterpret_cast<const double*>(Cell(ARow));
    return 0;
}

long double TMOdbcCells::GetExtended(int ARow) const {
    // Parsed directly as extended, since going through double could lose digits of a long NUMERIC.
    if (FLayout.IsText()) return TxfTools::FromDBField(AnsiString(TextBytes(ARow))).Value();
    if (FLayout.CType == SQL_C_SBIGINT)
        return static_cast<long double>(*reinterpret_cast<const SQLBIGINT*>(Cell(ARow)));
    if (FLayout.CType == SQL_C_DOUBLE) return *reinterpret_cast<const double*>(Cell(ARow));
    return 0;
}

TDateTime TMOdbcCells::GetDateTime(int ARow) const {
    if (FLayout.CType != SQL_C_TIMESTAMP) return 0;
    SQL_TIMESTAMP_STRUCT ts;
    std::memcpy(&ts, Cell(ARow), sizeof ts);
    const SQLSMALLINT t = FLayout.SqlType;
    TDateTime result = 0;
    // The column's SQL type decides which parts count. For a time column ODBC fills the date part
    // with the current date, which must not get into the result.
    const bool hasDate = t == 9 || t == 11 || t == SQL_TYPE_DATE || t == SQL_TYPE_TIMESTAMP;
    const bool hasTime = t == 10 || t == 11 || t == SQL_TYPE_TIME || t == SQL_TYPE_TIMESTAMP;
    if (hasDate && ts.year > 0 && ts.month >= 1 && ts.month <= 12 && ts.day >= 1 && ts.day <= 31)
        result += EncodeDate(ts.year, ts.month, ts.day);
    if (hasTime && ts.hour <= 23 && ts.minute <= 59 && ts.second <= 59 && ts.fraction <= 999999999u) {
        // The fraction is in nanoseconds: 123456789 becomes 123 ms. With the sign rule below, 29
        // Dec 1899 06:00 is -1 - 0.25 = -1.25.
        const TDateTime time = EncodeTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000u));
        // Before 30 Dec 1899 the day counts down while the time of day still
        // counts up.
        result = result < 0 ? result - time : result + time;
    }
    return result;
}

// ---------------------------------------------------------------------------
// TMOdbcFieldData

TMOdbcFieldData::TMOdbcFieldData(const AnsiString& AName, int ARowCount, SQLSMALLINT ADecimalDigits,
                                 SQLULEN AColumnSize, SQLSMALLINT ASqlType, TMOdbcTextCoding ACoding)
    : FName(AName), FCells(OdbcTypeLayoutOrRaise(ASqlType, AColumnSize, ADecimalDigits), ARowCount), FCoding(ACoding) {}

TMOdbcFieldData::~TMOdbcFieldData() = default;

// The driver keeps these addresses and writes to them at each fetch, so the cells must outlive the
// binding and have at least as many rows as the statement's row array. For text the buffer length
// is also the step from row to row; for fixed-size types the driver ignores it.
void TMOdbcFieldData::BindColumn(SQLHSTMT AStatement, SQLUSMALLINT AColumnNumber) {
    const TMOdbcTypeLayout& layout = FCells.Layout();
    const SQLLEN bufferLength = layout.IsText() ? layout.ElementSize : 0;
    const SQLRETURN rc =
        SQLBindCol(AStatement, AColumnNumber, layout.CType, FCells.Data(), bufferLength, FCells.Indicators());
    if (!SQL_SUCCEEDED(rc)) EMOdbcError::GenerateOdbcDriverErrors(420, rc, SQL_HANDLE_STMT, AStatement, FCoding);
}

// The new cells are all null and owned by the caller; having the same layout and row count, they
// can take a CopyAllTo.
std::unique_ptr<TMOdbcCells> TMOdbcFieldData::NewDataBuffer() const {
    return std::make_unique<TMOdbcCells>(FCells.Layout(), FCells.Rows());
}
