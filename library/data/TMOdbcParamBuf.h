#pragma once
// What the ODBC link attaches to a parameter while a statement runs: its
// database type (TMOdbcParamDef, found by asking the database for the column
// the parameter stands for) and its value array (TMOdbcParamBuf, one row for
// a single statement, many rows for a bulk update).
//
// A text-carried value (text, binary as hexadecimal text, NUMERIC/DECIMAL as
// decimal text) never is cut to fit: when a row's value is longer than the
// cells, the array grows, keeps the rows already stored and binds itself
// again at every marker it is bound to. Those statements must therefore stay
// allocated while values are stored, or be forgotten first (Unbind).
//
// A marker is bound to one row of the array: row 0 for a statement executed
// with parameter arrays (the driver walks the rows itself), row g for the
// g-th row group of a statement that carries several rows in its own text.
//
// A text value holding a NUL character is refused (EMOdbcError 458): no
// engine stores it in a text column, and a driver would cut the value there
// without a word.

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "library/data/TMOdbcFieldData.h"
#include "library/data/TMParam.h"

class TMOdbcParamDef final : public TMCustomParamDef {
    BRL_CLASS(TMOdbcParamDef, TMCustomParamDef)
    // A negative column size is stored as 0 (unknown). ACoding is how the
    // link's driver takes texts.
    TMOdbcParamDef(TMParam* AParam, SQLSMALLINT ASqlType, SQLLEN AColumnSize, SQLSMALLINT ADecimalDigits,
                   TMOdbcTextCoding ACoding = TMOdbcTextCoding::None);

    SQLSMALLINT GetSqlType() const { return FSqlType; }
    SQLULEN GetColumnSize() const { return FColumnSize; }
    SQLSMALLINT GetDecimalDigits() const { return FDecimalDigits; }
    TMOdbcTextCoding GetCoding() const { return FCoding; }

    // The column size when 1..255, else 255.
    SQLLEN BoundColumnSize() const;
    // By the type rules (TMOdbcFieldData.h); EMOdbcError 413 for a type
    // outside them.
    SQLLEN ElementSize() const { return Layout().ElementSize; }
    SQLSMALLINT CType() const { return Layout().CType; }
    TMFieldType FieldType() const { return Layout().FieldType; }
    // Worked out at the first call (a bulk update asks for every parameter
    // of every row): the type never changes.
    const TMOdbcTypeLayout& Layout() const;

    // What a definition was found for: the link, the state of its type
    // answers, the way they were asked and the column the parameter named.
    // A statement run again finds the same answer for an unchanged source,
    // so a definition whose source is unchanged is kept instead of being
    // made again for every run.
    struct TSource {
        const void* Link = nullptr;
        unsigned Generation = 0;
        int Method = 0;
        AnsiString Table;
        AnsiString Field;
    };
    void SetSource(TSource ASource) { FSource = std::move(ASource); }
    const std::optional<TSource>& GetSource() const { return FSource; }
    // Unique among the definitions the process made: a buffer knows the
    // definition it was made for even when another one took its address.
    unsigned GetSerial() const { return FSerial; }

private:
    unsigned FSerial;
    std::optional<TSource> FSource;
    SQLSMALLINT FSqlType;
    SQLULEN FColumnSize;
    SQLSMALLINT FDecimalDigits;
    TMOdbcTextCoding FCoding;
    mutable std::optional<TMOdbcTypeLayout> FLayout;
};

class TMOdbcParamBuf final : public TMCustomParamBuf {
    BRL_CLASS(TMOdbcParamBuf, TMCustomParamBuf)
    // The parameter must have a TMOdbcParamDef. A long-data buffer holds no
    // value cells, only indicators and the tokens of its markers.
    TMOdbcParamBuf(TMParam* AParam, bool ALongData, int ARows);
    ~TMOdbcParamBuf() override;

    bool IsLongData() const { return !FCells; }
    int GetRowCount() const { return FRows; }
    // The value cells' indicators; for long data the indicator of row 0,
    // which every token repeats when bound.
    SQLLEN* Indicators() { return FCells ? FCells->Indicators() : FIndicators.get(); }
    // The value cells; null for long data.
    TMOdbcCells* Cells() { return FCells.get(); }
    // One token per marker bound as long data, in marker order: the value
    // pointer SQLParamData hands back. It holds the parameter, the marker's
    // indicator and, for a driver that must be told the exact length before
    // the data is sent, the bytes collected beforehand.
    struct TLongDataToken {
        TMParam* Param = nullptr;
        SQLLEN Indicator = SQL_DATA_AT_EXEC;
        bool Collected = false;
        std::string Bytes;
    };
    int GetTokenCount() const { return static_cast<int>(FTokens.size()); }
    TLongDataToken* Token(int AIndex) { return FTokens[static_cast<size_t>(AIndex)].get(); }
    int IndexOfToken(const void* AToken) const;
    static TMParam* ParamOfToken(const void* AToken) { return static_cast<const TLongDataToken*>(AToken)->Param; }

    // SQLBindParameter for marker index AMarker (0-based) at row ARow of the
    // arrays: EMOdbcError 462 on the statement.
    void Bind(SQLHSTMT AStatement, int AMarker, int ARow = 0);
    // Bind, left out where the buffer was bound so in the run before its
    // renewal (Renew), for a statement whose markers kept the bindings of
    // that run: the cells are where they were then.
    void BindAgain(SQLHSTMT AStatement, int AMarker, int ARow = 0);
    // Forgets every binding to the statement (before it is freed).
    void Unbind(SQLHSTMT AStatement);

    void SetNull(int ARow);
    void SetLongDataLength(int ARow, int ALength);
    // The bytes of a token collected before the execution (null: a null
    // value); its indicator becomes their exact length.
    void SetCollected(TLongDataToken* AToken, const std::string* ABytes);
    // A setter whose value the cells do not take leaves the row null.
    void SetString(int ARow, std::string_view AValue);
    void SetInteger(int ARow, int AValue);
    void SetFloat(int ARow, double AValue);
    void SetExtended(int ARow, long double AValue);
    void SetDateTime(int ARow, TDateTime AValue);

    // Whether the buffer serves the next run of a statement as a new one
    // would: made for the parameter's present definition, with ARows rows,
    // no long data and cells never grown. If so it becomes as a new one is
    // (every row null, bound nowhere, its bindings of the run before kept
    // for BindAgain); a statement's markers are hundreds of parameters, each
    // run made and freed a buffer for every one.
    bool Renew(int ARows, bool ALongData);

private:
    const TMOdbcParamDef* Def() const;
    // Stores driver bytes into a text-carried cell, growing the cells first
    // when they are too small.
    void StoreText(int ARow, std::string_view ABytes);
    // ARow is within the cells.
    void StoreNull(int ARow);
    void Grow(SQLLEN ANeededCapacity);
    struct TBinding {
        SQLHSTMT Statement;
        int Marker;
        int Row;
    };
    void BindMarker(const TBinding& ABinding);

    int FRows;
    unsigned FDefSerial;
    std::unique_ptr<SQLLEN[]> FIndicators;  // long data only; the cells hold their own
    std::unique_ptr<TMOdbcCells> FCells;
    std::vector<std::unique_ptr<TLongDataToken>> FTokens;
    // Where the buffer is bound, to bind again after growing.
    std::vector<TBinding> FBindings;
    // Where it was bound in the run before the last renewal.
    std::vector<TBinding> FLastBindings;
};

// The definition and the buffer the ODBC link attached to AParam, or null
// when it has none of its kind. Both classes are final, so comparing the
// type stands for the cast that the per-row loops would otherwise make for
// every parameter.
inline TMOdbcParamDef* OdbcParamDefOf(const TMParam* AParam) {
    TMCustomParamDef* def = AParam->GetParamDef();
    return def && typeid(*def) == typeid(TMOdbcParamDef) ? static_cast<TMOdbcParamDef*>(def) : nullptr;
}

inline TMOdbcParamBuf* OdbcParamBufOf(const TMParam* AParam) {
    TMCustomParamBuf* buf = AParam->GetParamBuf();
    return buf && typeid(*buf) == typeid(TMOdbcParamBuf) ? static_cast<TMOdbcParamBuf*>(buf) : nullptr;
}
