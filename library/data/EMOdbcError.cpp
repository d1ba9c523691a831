/*
 * Turns a failed ODBC call into one exception to throw, with the driver's own diagnostics chained
 * behind it. GenerateOdbcDriverErrors takes the catalogue number and return code of the failure,
 * has CreateOdbcDriverError read the driver's records from the handle, and throws an EMOdbcError
 * with the first record as its cause. Record 1 in turn has record 2 as its cause, and so on. The
 * catalogue error takes its text from the bilingual table by number, while a driver error carries
 * the state, message and native code that the driver gave. The records belong to the handle, so
 * they must be read before another ODBC call on that handle replaces them.
 */
#include "library/data/EMOdbcError.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "library/foundation/EMCatalogue.h"
#include "platform/SysUtils.h"

namespace {

// Each row gives the first and last number it covers, then the English and the Polish text. For
// example, 421 to 425 share "Cursor scrolling error". Rows stand in ascending order and their
// ranges do not overlap, so a number has at most one text; keep it so when adding rows. Some
// numbers, such as 411 and 415, have no row.
constexpr EMCatalogueEntry Catalogue[] = {
    {401, 401, "Environment handle allocation error", "Błąd alokacji uchwytu środowiska"},
    {402, 402, "Driver version negotiation failure", "Niepowodzenie negocjacji wersji sterownika"},
    {403, 403, "Database handle allocation error", "Błąd alokacji uchwytu bazy danych"},
    {404, 404, "Cursor library option setting failure", "Niepowodzenie ustawiania opcji biblioteki kursorów"},
    {405, 405, "Driver dialogs option setting failure", "Niepowodzenie ustawiania opcji okien sterownika"},
    {406, 406, "Autocommit option setting failure", "Niepowodzenie ustawiania opcji 'autocommit'"},
    {407, 407, "Data Source connect error", "Bład łączenia do źródła danych"},
    {408, 408, "Transaction begin error", "Błąd rozpoczęcia transakcji"},
    {409, 409, "Transaction commit error", "Błąd zakończenia transakcji"},
    {410, 410, "SQL statement handle allocation error", "Błąd alokacji uchwytu polecenia SQL"},
    {412, 412, "SQL statement execution error", "Błąd wykonania polecenia SQL"},
    {413, 413, "Unsupported field type", "Nieobsługiwany typ pola"},
    {414, 414, "SQL statement handle allocation error", "Błąd alokacji uchwytu zapytania SQL"},
    {416, 416, "SQL statement execution error", "Błąd wykonania zapytania SQL"},
    {417, 417, "Column counting error", "Błąd liczenia kolumn"},
    {418, 418, "Column describing error", "Błąd pobierania opisu kolumny"},
    {419, 419, "Column name too long", "Nazwa kolumny za długa"},
    {420, 420, "Column binding error", "Błąd wiązania kolumny"},
    {421, 425, "Cursor scrolling error", "Błąd przesuwania kursora"},
    {426, 426, "Cannot scroll backwards - cursor is forward-only",
     "Nie można przesuwać wstecz kursora jednokierunkowego"},
    {431, 439, "Query option error", "Błąd opcji zapytania"},
    {440, 440, "Connection timeout setting error", "Błąd ustawiania timeoutu połączenia"},
    {441, 441, "Query timeout setting error", "Błąd ustawiania timeoutu zapytania"},
    {442, 442, "Query with no result columns", "Brak kolumn w wyniku zapytania"},
    {443, 443, "Bad function call sequence", "Zła kolejność wołania funkcji"},
    {444, 444, "More results checking error", "Błąd sprawdzania kolejnych wyników"},
    {445, 445, "No or too short buffer for long data", "Brak lub za mały bufor dla długich danych"},
    {446, 446, "Invalid long data column index or no long data columns in result",
     "Nieprawidłowy indeks kolumny długich danych lub brak długich danych w wyniku"},
    {447, 447, "Invalid query position while trying to get long data",
     "Nieprawidłowa pozycja w wyniku dla próby pobrania długich danych"},
    {448, 448, "SQLGetData function call error", "Błąd pobierania danych funkcją SQLGetData"},
    {449, 449, "SQLPutData function call error", "Błąd wysyłania danych funkcją SQLPutData"},
    {450, 450, "Long data parameter not allowed here", "Parametr z długimi danymi nie jest tutaj dozwolony"},
    {451, 451, "No table name for parameter type calculation", "Brak nazwy tabeli dla określenia typu parametru"},
    {452, 452, "No field name for parameter type calculation", "Brak nazwy pola dla określenia typu parametru"},
    {453, 453, "Type query statement handle allocation error", "Błąd alokacji uchwytu zapytania o typy parametrów"},
    {454, 454, "Type query statement execution error", "Błąd wykonania zapytania o typy parametrów"},
    {455, 455, "Type query column count error", "Błąd liczenia kolumn wyniku zapytania o typy parametrów"},
    {456, 456, "Type query column description error",
     "Błąd pobierania opisu kolumny wyniku zapytania o typy parametrów"},
    {457, 457, "No type definition for parameter", "Brak definicji typu dla parametru"},
    // Beyond the classic catalogue: faults the link refuses instead of
    // letting them pass unnoticed.
    {458, 458, "Text parameter value contains a NUL character", "Tekstowa wartość parametru zawiera znak NUL"},
    {459, 459, "Query time-out expired", "Upłynął limit czasu wykonania zapytania"},
    {460, 460,
     "The server reads backslashes in string literals as escapes; SQL literals are not safe on this connection",
     "Serwer traktuje ukośniki odwrotne w literałach jako znaki sterujące; literały SQL nie są bezpieczne w tym "
     "połączeniu"},
    {461, 461, "Update statement handle allocation error", "Błąd alokacji uchwytu polecenia zmieniającego"},
    {462, 462, "Update statement parameter binding error", "Błąd wiązania parametru polecenia zmieniającego"},
    {463, 463, "Update statement prepare error", "Błąd przygotowania polecenia zmieniającego"},
    {464, 464, "Update statement paramset size setting error",
     "Bład ustawiania rozmiaru tabel wartości parametrów dla polecenia zmieniającego"},
    {465, 467, "Update statement execute error", "Błąd wykonania polecenia zmieniającego"},
    {468, 468, "Value out of column size or precision", "Wartość przekracza rozmiar / precyzję kolumny"},
    {471, 476, "Type query option error", "Błąd opcji zapytania o typy parametrów"},
    {481, 484, "Update statement option error", "Błąd opcji polecenia zmieniającego"},
    {491, 491, "Table columns definition query error", "Błąd odczytu definicji kolumn tabeli"},
    {495, 496, "Table columns definition query error", "Błąd odczytu definicji kolumn tabeli"},
};

const EMCatalogueSection Section{"MODBC/", "Database error", "Błąd operacji bazodanowej", EMException::IconError,
                                 Catalogue};

// Bounds the recursion in CreateOdbcDriverError, where each level keeps its own message buffer on
// the stack, even if a driver never reports the end of its records.
constexpr int MaxDiagRecords = 16;
// Room for 512 bytes of message and the closing NUL.
constexpr SQLSMALLINT MessageBufferLength = 513;

// The names begin with a space because they are appended straight after the bracketed code; an
// unknown code adds nothing, not even a trailing space.
const char* RetCodeName(SQLRETURN retCode) {
    switch (retCode) {
        case SQL_SUCCESS: return " SQL_SUCCESS";
        case SQL_SUCCESS_WITH_INFO: return " SQL_SUCCESS_WITH_INFO";
        case SQL_STILL_EXECUTING: return " SQL_STILL_EXECUTING";
        case SQL_NEED_DATA: return " SQL_NEED_DATA";
        case SQL_NO_DATA: return " SQL_NO_DATA";
        case SQL_INVALID_HANDLE: return " SQL_INVALID_HANDLE";
        case SQL_ERROR: return " SQL_ERROR";
        default: return "";
    }
}

// The bytes up to the first NUL, at most `limit` of them.
AnsiString BufferText(const SQLCHAR* buffer, size_t limit) {
    const auto* chars = reinterpret_cast<const char*>(buffer);
    // The limit also ends the text when the buffer holds no NUL within it.
    return AnsiString(chars, strnlen(chars, limit));
}

}  // namespace

// ---------------------------------------------------------------------------
// EMOdbcError

EMOdbcError::EMOdbcError(int number, SQLRETURN retCode, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, AnsiString(), cause), FRetCode(retCode) {
    // Called in the body, when FRetCode is set and the object already has this class as its
    // dynamic type, so virtual calls made from there can reach the overrides below.
    AfterConstruction();
}

AnsiString EMOdbcError::BrlDescription() const {
    AnsiString text = EMCatalogueText(Catalogue, GetNumber());
    // Zero is SQL_SUCCESS: the error did not come from a failing return code, so the catalogue
    // text stands alone.
    if (FRetCode == 0) return text;
    // The line break only separates two texts; with a blank catalogue text the return code starts
    // the description.
    if (!Trim(text).empty()) text += "\r\n";
    text += EMLanguageText("ODBC call error code: [", "Kod błędu funkcji ODBC: [");
    // With number 412 and return code -1 in English, the result is "SQL statement execution
    // error", a line break, then "ODBC call error code: [-1] SQL_ERROR".
    text += std::to_string(FRetCode) + "]" + RetCodeName(FRetCode);
    return text;
}

std::unique_ptr<EMException> EMOdbcError::Clone() const { return std::make_unique<EMOdbcError>(GetNumber(), FRetCode); }

void EMOdbcError::Assign(const EMException& source) {
    // A source of another type leaves the return code as it was; the base part is assigned in
    // either case.
    if (const auto* same = AssignSource<EMOdbcError>(source)) FRetCode = same->FRetCode;
    EMCatalogueErrorOf::Assign(source);
}

// Never returns normally: even a success code passed here ends in a throw, so callers must test
// the return code first. The coding tells how the driver's message bytes are to be decoded.
void EMOdbcError::GenerateOdbcDriverErrors(int number, SQLRETURN retCode, SQLSMALLINT handleType, SQLHANDLE handle,
                                           TMOdbcTextCoding coding) {
    std::unique_ptr<EMOdbcDriverError> records;
    // Only these two codes promise diagnostic records on the handle. Others, such as
    // SQL_INVALID_HANDLE, and a null handle are reported without a cause.
    if ((retCode == SQL_ERROR || retCode == SQL_SUCCESS_WITH_INFO) && handle)
        records = EMOdbcDriverError::CreateOdbcDriverError(1, handleType, handle, coding);
    // The chain is still owned by the local pointer while the exception is built and is freed as
    // the throw leaves the function, so the exception must not hold on to the bare pointer.
    throw EMOdbcError(number, retCode, records.get());
}

// ---------------------------------------------------------------------------
// EMOdbcDriverError

EMOdbcDriverError::TDiagRecReader EMOdbcDriverError::DiagRecReader = &SQLGetDiagRec;

EMOdbcDriverError::EMOdbcDriverError(int record, const AnsiString& sqlState, const AnsiString& message,
                                     SQLINTEGER nativeError, const Exception* cause)
    : EMException(cause), FRecord(record), FSqlState(sqlState), FMessage(message), FNativeError(nativeError) {
    // Comes after all four fields are set, since the code, message and description are made from
    // them.
    AfterConstruction();
}

// A driver record only explains the error it is the cause of, so it has the information icon while
// the catalogue error has the error icon.
int EMOdbcDriverError::BrlIcon() const { return IconInformation; }

// The number in the code is the driver's native error, not one from the catalogue above, hence the
// separate prefix.
AnsiString EMOdbcDriverError::BrlCode() const { return EMCatalogueCode("MODBCDRV/", FNativeError); }

AnsiString EMOdbcDriverError::BrlMessage() const {
    // The record number tells chained records apart: the second one reads "ODBC driver error",
    // then "Message 2" on the next line.
    return EMLanguageText("ODBC driver error\r\nMessage ", "Błąd sterownika ODBC\r\nWiadomość ") +
           std::to_string(FRecord);
}

AnsiString EMOdbcDriverError::BrlDescription() const { return "[" + FSqlState + "] " + FMessage; }

std::unique_ptr<EMException> EMOdbcDriverError::Clone() const {
    return std::make_unique<EMOdbcDriverError>(FRecord, FSqlState, FMessage, FNativeError);
}

void EMOdbcDriverError::Assign(const EMException& source) {
    // The four fields describe one record and are taken over together, or not at all when the
    // source is of another type.
    if (const auto* same = AssignSource<EMOdbcDriverError>(source)) {
        FRecord = same->FRecord;
        FSqlState = same->FSqlState;
        FMessage = same->FMessage;
        FNativeError = same->FNativeError;
    }
    EMException::Assign(source);
}

// Builds the chain from the given record onwards by calling itself for the next number, and
// returns the head, or null when there is no such record. Callers start at 1, as ODBC numbers its
// records from there.
std::unique_ptr<EMOdbcDriverError> EMOdbcDriverError::CreateOdbcDriverError(int record, SQLSMALLINT handleType,
                                                                            SQLHANDLE handle, TMOdbcTextCoding coding) {
    // Record 17 is refused here, which ends the longest chain. A null reader means no diagnostics
    // at all.
    if (record < 1 || record > MaxDiagRecords || !DiagRecReader) return nullptr;
    // Five characters of SQLSTATE and the closing NUL.
    SQLCHAR state[6] = {};
    SQLCHAR message[MessageBufferLength] = {};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = DiagRecReader(handleType, handle, static_cast<SQLSMALLINT>(record), state, &nativeError,
                                       message, MessageBufferLength, &length);
    // SQL_NO_DATA is the usual end of the list. SQL_SUCCESS_WITH_INFO passes on purpose: it means
    // the message was cut to fit the buffer, and the part that fits is still worth keeping.
    if (rc == SQL_INVALID_HANDLE || rc == SQL_ERROR || rc == SQL_NO_DATA) return nullptr;
    // The driver reports the full length of the message, even when it was cut. A length of 700
    // becomes 512, the bytes the buffer can really hold, and a negative length becomes 0. The sign
    // is tested first because converting a negative value to size_t would give a huge one.
    const size_t messageLength = length < 0 ? 0 : std::min<size_t>(length, MessageBufferLength - 1);
    // The later records are fetched before this one's exception is made, because a cause is handed
    // over in the constructor. The chain is thus built from its last record back to the first.
    const std::unique_ptr<EMOdbcDriverError> next = CreateOdbcDriverError(record + 1, handleType, handle, coding);
    // Cut first, decoded after: the limit counts the driver's raw bytes, and decoding may change
    // the length.
    const AnsiString text = OdbcDecodeText(BufferText(message, messageLength), coding);
    return std::make_unique<EMOdbcDriverError>(record, BufferText(state, 5), text, nativeError, next.get());
}
