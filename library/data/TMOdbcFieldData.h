#pragma once
// How values cross the ODBC interface: the rules that tie an ODBC SQL type to
// the C type it is bound as, its cell size and the library's field type; the
// cell arrays of one column (or parameter) for a number of rows; and
// TMOdbcFieldData, one result column with its bound arrays of 20 rows.
//
// Cells and their limits on 64-bit Linux:
// - lengths and indicators are SQLLEN (8 bytes);
// - every integer type, BIGINT included, is carried in 64 bits; reading a
//   value that does not fit the library's 32-bit integer raises
//   EMOdbcError 468 instead of wrapping;
// - text, binary (as hexadecimal text) and NUMERIC/DECIMAL (as text) cells
//   are bound with room for 255 characters; a longer value is completed by
//   the result set with SQLGetData and kept whole beside the cell, so a
//   value is never cut.
//
// Text conversion: a column of a link that talks UTF-8 to its driver
// (SQLite) or uses the OEM code page holds the driver's bytes; the text
// getter converts them to Windows-1250.

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>

#include "library/foundation/TMFieldType.h"
#include "platform/SysUtils.h"
#include "platform/TObject.h"
#include "platform/Text.h"

// The byte figures of the 32-bit build do not hold here; the ODBC codes the
// library relies on do.
static_assert(sizeof(SQLLEN) == 8 && sizeof(SQLULEN) == 8, "64-bit ODBC lengths expected");
static_assert(sizeof(SQL_TIMESTAMP_STRUCT) == 16, "timestamp cells are 16 bytes");
static_assert(SQL_NULL_DATA == -1 && SQL_NTS == -3 && SQL_DATA_AT_EXEC == -2 && SQL_NO_TOTAL == -4);
static_assert(SQL_LEN_DATA_AT_EXEC(10) == -110);
static_assert(SQL_CHAR == 1 && SQL_VARCHAR == 12 && SQL_LONGVARCHAR == -1 && SQL_WCHAR == -8 && SQL_WVARCHAR == -9 &&
              SQL_WLONGVARCHAR == -10 && SQL_GUID == -11);
static_assert(SQL_NUMERIC == 2 && SQL_DECIMAL == 3 && SQL_BINARY == -2 && SQL_VARBINARY == -3 &&
              SQL_LONGVARBINARY == -4);
static_assert(SQL_INTEGER == 4 && SQL_SMALLINT == 5 && SQL_BIT == -7 && SQL_TINYINT == -6 && SQL_BIGINT == -5);
static_assert(SQL_FLOAT == 6 && SQL_REAL == 7 && SQL_DOUBLE == 8);
static_assert(SQL_DATETIME == 9 && SQL_TYPE_DATE == 91 && SQL_TYPE_TIME == 92 && SQL_TYPE_TIMESTAMP == 93);
static_assert(SQL_C_CHAR == 1 && SQL_C_BINARY == -2 && SQL_C_SLONG == -16 && SQL_C_DOUBLE == 8 &&
              SQL_C_TIMESTAMP == 11 && SQL_C_SBIGINT == -25);

// How the driver's bytes of a text cell become the system's text.
enum class TMOdbcTextCoding {
    None,  // Windows-1250 as it is
    Oem,   // the OEM code page (CP852)
    Utf8,  // UTF-8
};

// The layout of one SQL type: C type, cell size and field type.
struct TMOdbcTypeLayout {
    SQLSMALLINT SqlType = 0;
    SQLSMALLINT CType = SQL_C_CHAR;
    SQLULEN ColumnSize = 0;  // as the driver reported it
    SQLSMALLINT DecimalDigits = 0;
    SQLLEN BoundSize = 0;    // characters the cell is bound with
    SQLLEN ElementSize = 0;  // bytes per cell
    TMFieldType FieldType = mftString;

    // The cell carries its value as text (characters, hexadecimal digits or
    // decimal digits) and its indicator is a length.
    bool IsText() const { return CType == SQL_C_CHAR; }
    bool IsNumericText() const { return SqlType == SQL_NUMERIC || SqlType == SQL_DECIMAL; }
    bool IsBinary() const { return SqlType == SQL_BINARY || SqlType == SQL_VARBINARY || SqlType == SQL_LONGVARBINARY; }
    // The bytes a text cell holds besides its terminator.
    SQLLEN TextCapacity() const { return ElementSize - 1; }
};

// The layout of an SQL type, or false for a type the library does not read.
// A column size of 0 (unknown) or above 255 is bound as 255 characters.
bool OdbcTypeLayout(SQLSMALLINT ASqlType, SQLULEN AColumnSize, SQLSMALLINT ADecimalDigits, TMOdbcTypeLayout& ALayout);
// The same, raising EMOdbcError 413 for a type outside the rules.
TMOdbcTypeLayout OdbcTypeLayoutOrRaise(SQLSMALLINT ASqlType, SQLULEN AColumnSize, SQLSMALLINT ADecimalDigits);

// The cells of one column for a fixed number of rows: one data block of
// rows x element size bytes, one indicator per row, and the whole value of
// every text cell that did not fit its element (its indicator then tells its
// full length, above the cell's capacity).
class TMOdbcCells {
public:
    TMOdbcCells(const TMOdbcTypeLayout& ALayout, int ARows);
    TMOdbcCells(const TMOdbcCells&) = delete;
    TMOdbcCells& operator=(const TMOdbcCells&) = delete;

    const TMOdbcTypeLayout& Layout() const { return FLayout; }
    int Rows() const { return FRows; }
    char* Data() { return FData; }
    const char* Data() const { return FData; }
    char* Cell(int ARow) { return FData + static_cast<size_t>(ARow) * static_cast<size_t>(FLayout.ElementSize); }
    const char* Cell(int ARow) const {
        return FData + static_cast<size_t>(ARow) * static_cast<size_t>(FLayout.ElementSize);
    }
    SQLLEN* Indicators() { return FIndicators; }
    const SQLLEN* Indicators() const { return FIndicators; }

    // A text cell whose value is longer than its element (SQL_NO_TOTAL or a
    // length above the capacity) after a fetch.
    bool IsCut(int ARow) const;
    // Keeps the whole value of a text cell; its indicator becomes the length.
    void SetWhole(int ARow, std::string AValue);
    // The driver's bytes of a text cell: the whole value when kept, else the
    // bytes up to the indicator, at most the capacity.
    std::string_view TextBytes(int ARow) const;

    // All rows, or row 0 of this into row ATargetRow of ATarget (same layout).
    void CopyAllTo(TMOdbcCells& ATarget) const;
    void CopyRowTo(TMOdbcCells& ATarget, int ATargetRow) const;
    // Forgets the whole values kept (before the driver refills the cells).
    void ClearWholeValues();

    // --- Reading a cell by the layout's rules ---------------------------------
    bool IsNull(int ARow) const { return FIndicators[ARow] == SQL_NULL_DATA; }
    AnsiString GetString(int ARow, TMOdbcTextCoding ACoding) const;
    // EMOdbcError 468 for an integer cell outside the 32-bit range.
    int GetInteger(int ARow) const;
    double GetFloat(int ARow) const;
    long double GetExtended(int ARow) const;
    TDateTime GetDateTime(int ARow) const;

private:
    TMOdbcTypeLayout FLayout;
    int FRows;
    // The indicators and behind them the cells, in one block: every
    // parameter of every statement run has cells of its own.
    std::unique_ptr<SQLLEN[]> FBlock;
    SQLLEN* FIndicators;
    char* FData;
    std::unique_ptr<std::string[]> FWhole;  // allocated on the first long value
};

// Decoding and encoding of cell texts, shared by columns and parameters.
AnsiString OdbcDecodeText(std::string_view ABytes, TMOdbcTextCoding ACoding);
std::string OdbcEncodeText(const AnsiString& AText, TMOdbcTextCoding ACoding);

class TMOdbcFieldData : public TObject {
    BRL_CLASS(TMOdbcFieldData, TObject)
    // EMOdbcError 413 for an SQL type outside the rules.
    TMOdbcFieldData(const AnsiString& AName, int ARowCount, SQLSMALLINT ADecimalDigits, SQLULEN AColumnSize,
                    SQLSMALLINT ASqlType, TMOdbcTextCoding ACoding = TMOdbcTextCoding::None);
    TMOdbcFieldData(const TMOdbcFieldData&) = delete;
    TMOdbcFieldData& operator=(const TMOdbcFieldData&) = delete;
    ~TMOdbcFieldData() override;

    const AnsiString& GetName() const { return FName; }
    SQLSMALLINT GetSqlType() const { return FCells.Layout().SqlType; }
    SQLULEN GetColumnSize() const { return FCells.Layout().ColumnSize; }
    SQLLEN GetBoundSize() const { return FCells.Layout().BoundSize; }
    SQLSMALLINT GetDecimalDigits() const { return FCells.Layout().DecimalDigits; }
    int GetRowCount() const { return FCells.Rows(); }
    SQLLEN GetElementSize() const { return FCells.Layout().ElementSize; }
    TMFieldType GetFieldType() const { return FCells.Layout().FieldType; }
    const TMOdbcTypeLayout& GetLayout() const { return FCells.Layout(); }
    TMOdbcTextCoding GetCoding() const { return FCoding; }
    TMOdbcCells& Cells() { return FCells; }
    const TMOdbcCells& Cells() const { return FCells; }

    // SQLBindCol of the arrays: EMOdbcError 420 on the statement.
    void BindColumn(SQLHSTMT AStatement, SQLUSMALLINT AColumnNumber);
    // Cell arrays of the column's layout for its row count (the rowset
    // caches); released by destroying them.
    std::unique_ptr<TMOdbcCells> NewDataBuffer() const;
    void CopyRowsTo(TMOdbcCells& ATarget) const { FCells.CopyAllTo(ATarget); }
    void CopyRowTo(TMOdbcCells& ATarget, int ARow) const { FCells.CopyRowTo(ATarget, ARow); }

    bool IsNull(int ARow) const { return FCells.IsNull(ARow); }
    AnsiString GetString(int ARow) const { return FCells.GetString(ARow, FCoding); }
    int GetInteger(int ARow) const { return FCells.GetInteger(ARow); }
    double GetFloat(int ARow) const { return FCells.GetFloat(ARow); }
    long double GetExtended(int ARow) const { return FCells.GetExtended(ARow); }
    TDateTime GetDateTime(int ARow) const { return FCells.GetDateTime(ARow); }

private:
    AnsiString FName;
    TMOdbcCells FCells;
    TMOdbcTextCoding FCoding;
};
