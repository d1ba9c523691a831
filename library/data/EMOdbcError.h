#pragma once
// The errors of ODBC data access. EMOdbcError names the step of the link,
// result set, parameter handling or bulk update that failed (401 to 496) and
// the return code of the ODBC call behind it; the driver's diagnostic records
// hang below it as a chain of EMOdbcDriverError causes, record 1 first, in
// the driver's order.

#include <sql.h>

#include <memory>

#include "library/data/TMOdbcFieldData.h"
#include "library/foundation/EMCatalogueError.h"

class EMOdbcError : public EMCatalogueErrorOf<EMOdbcError> {
    BRL_CLASS(EMOdbcError, EMException)
    // The numbers raised by name outside a failed ODBC call.
    static constexpr int UnsupportedFieldType = 413;
    static constexpr int ColumnNameTooLong = 419;
    static constexpr int ForwardOnlyCursor = 426;
    static constexpr int FunctionSequence = 443;
    static constexpr int LongDataBuffer = 445;
    static constexpr int LongDataColumn = 446;
    static constexpr int LongDataPosition = 447;
    static constexpr int LongDataParamNotAllowed = 450;
    static constexpr int ParamTypeNoTable = 451;
    static constexpr int ParamTypeNoField = 452;
    static constexpr int ParamTypeUndefined = 457;
    static constexpr int TextParamWithNul = 458;
    static constexpr int QueryTimeout = 459;
    static constexpr int BackslashEscapes = 460;
    static constexpr int ValueOutOfColumnSize = 468;

    // RetCode is 0 for a failure that did not come from an ODBC call.
    EMOdbcError(int number, SQLRETURN retCode, const Exception* cause = nullptr);

    // The catalogue text of the number and, for a non-zero return code, a
    // line with the code and its name.
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    SQLRETURN GetRetCode() const { return FRetCode; }

    // Raises EMOdbcError(number, retCode). For SQL_ERROR and
    // SQL_SUCCESS_WITH_INFO on a given handle, the driver's diagnostic
    // records of that handle become its causes; no other return code reads
    // diagnostics. The driver's messages are converted from `coding` (a
    // link passes how its driver's texts come back).
    [[noreturn]] static void GenerateOdbcDriverErrors(int number, SQLRETURN retCode, SQLSMALLINT handleType,
                                                      SQLHANDLE handle,
                                                      TMOdbcTextCoding coding = TMOdbcTextCoding::None);

private:
    SQLRETURN FRetCode;
};

class EMOdbcDriverError : public EMException {
    BRL_CLASS(EMOdbcDriverError, EMException)
    EMOdbcDriverError(int record, const AnsiString& sqlState, const AnsiString& message, SQLINTEGER nativeError,
                      const Exception* cause = nullptr);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    // "[state] message".
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    int GetRecord() const { return FRecord; }
    const AnsiString& GetSqlState() const { return FSqlState; }
    const AnsiString& GetDriverMessage() const { return FMessage; }
    SQLINTEGER GetNativeError() const { return FNativeError; }

    // Record `record` of the handle's diagnostics with every later record
    // chained below it, at most up to record 16; none when the driver has no
    // such record. Messages are converted from `coding`.
    static std::unique_ptr<EMOdbcDriverError> CreateOdbcDriverError(int record, SQLSMALLINT handleType,
                                                                    SQLHANDLE handle,
                                                                    TMOdbcTextCoding coding = TMOdbcTextCoding::None);

    // How diagnostic records are read: SQLGetDiagRec of the driver manager.
    // Tests put a reader of prepared records here; process-wide, set before
    // any link works, read without a lock.
    using TDiagRecReader = SQLRETURN (*)(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                                         SQLCHAR* sqlState, SQLINTEGER* nativeError, SQLCHAR* message,
                                         SQLSMALLINT bufferLength, SQLSMALLINT* textLength);
    static TDiagRecReader DiagRecReader;

private:
    int FRecord;
    AnsiString FSqlState;
    AnsiString FMessage;
    SQLINTEGER FNativeError;
};
