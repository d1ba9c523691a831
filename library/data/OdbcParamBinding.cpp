#include "library/data/OdbcParamBinding.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/data/EMOdbcError.h"
#include "library/data/FieldNameIndex.h"
#include "library/data/OdbcCall_p.h"
#include "library/data/OdbcStatementCache.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcParamBuf.h"
#include "library/data/TMParams.h"
#include "platform/SysUtils.h"

namespace {

constexpr SQLSMALLINT NameBufferChars = 256;

struct TCandidate {
    AnsiString Name;
    SQLSMALLINT SqlType = 0;
    SQLLEN ColumnSize = 0;
    SQLSMALLINT DecimalDigits = 0;
};

// The distinct parameter indexes of the markers, ascending.
std::vector<int> UsedParams(TMParams* params, const std::vector<int>& markers) {
    std::vector<int> used;
    used.reserve(markers.size());
    const int count = params->Count();
    for (int index : markers)
        if (index >= 0 && index < count) used.push_back(index);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

// The trimmed table a parameter's type comes from; defaultTable is trimmed
// already. Asked for every parameter on each run: a view, no copy.
std::string_view TypeTableOf(const TMParam* param, std::string_view defaultTable) {
    const std::string_view own = TFieldNameIndex::TrimmedView(param->GetTypeTable());
    return own.empty() ? defaultTable : own;
}

// A table name as the catalogue reports it: without the quotes an
// identifier may be written with.
AnsiString Unquoted(const AnsiString& name) {
    if (name.size() >= 2) {
        const char first = name.front();
        const char last = name.back();
        if ((first == '"' && last == '"') || (first == '`' && last == '`') || (first == '[' && last == ']'))
            return name.substr(1, name.size() - 2);
    }
    return name;
}

// Asked for every column of the table and every parameter on each run of a
// statement: compared in place, without copies.
bool FieldMatches(std::string_view field, std::string_view column) {
    if (AnsiSameText(field, column)) return true;
    return field.size() == column.size() + 2 && field.front() == '`' && field.back() == '`' &&
           AnsiSameText(field.substr(1, column.size()), column);
}

bool FieldMatches(const AnsiString& typeField, const AnsiString& column) {
    return FieldMatches(TFieldNameIndex::TrimmedView(typeField), std::string_view(column));
}

SQLCHAR* Chars(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

// The statement of one type query, freed (its cursor closed first) on every
// way out, inside the link's call gate.
class TTypeQuery {
public:
    explicit TTypeQuery(TMOdbcLink* link) : FLink(link), FGate(link, TMOdbcSynchronizer::skCall) {
        const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FLink->GetHDbc(), &FHandle);
        if (SQL_SUCCEEDED(rc)) return;
        FHandle = nullptr;
        RaiseOdbc(FLink, 453, rc, SQL_HANDLE_DBC, FLink->GetHDbc());
    }
    TTypeQuery(const TTypeQuery&) = delete;
    TTypeQuery& operator=(const TTypeQuery&) = delete;
    ~TTypeQuery() {
        if (FHasResult) SQLCloseCursor(FHandle);
        SQLFreeHandle(SQL_HANDLE_STMT, FHandle);
    }
    SQLHSTMT Handle() const { return FHandle; }
    void Check(SQLRETURN rc, int number) const {
        if (!SQL_SUCCEEDED(rc)) RaiseOdbc(FLink, number, rc, SQL_HANDLE_STMT, FHandle);
    }
    void SetAttr(SQLINTEGER attribute, SQLPOINTER value, int number) const {
        Check(SQLSetStmtAttr(FHandle, attribute, value, 0), number);
    }
    void HasResult() { FHasResult = true; }

private:
    TMOdbcLink* FLink;
    TOdbcGate FGate;
    SQLHSTMT FHandle = nullptr;
    bool FHasResult = false;
};

std::vector<TCandidate> CatalogueColumns(TMOdbcLink* link, TTypeQuery& query, const AnsiString& table) {
    const SQLHSTMT st = query.Handle();
    query.SetAttr(SQL_ATTR_METADATA_ID, OdbcAttr(SQL_TRUE), 491);
    const TMOdbcTextCoding coding = link->GetStatementCoding();
    std::string driverTable = OdbcEncodeText(table, coding);
    const SQLRETURN rc = SQLColumns(st, nullptr, 0, nullptr, 0, Chars(driverTable), SQL_NTS, nullptr, 0);
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(link, 495, rc, SQL_HANDLE_STMT, st);
    query.HasResult();

    char tableName[NameBufferChars + 1] = {};
    char columnName[NameBufferChars + 1] = {};
    SQLSMALLINT dataType = 0;
    SQLINTEGER columnSize = 0;
    SQLSMALLINT digits = 0;
    SQLLEN tableInd = 0, nameInd = 0, typeInd = 0, sizeInd = 0, digitsInd = 0;
    SQLBindCol(st, 3, SQL_C_CHAR, tableName, sizeof tableName, &tableInd);
    SQLBindCol(st, 4, SQL_C_CHAR, columnName, sizeof columnName, &nameInd);
    SQLBindCol(st, 5, SQL_C_SSHORT, &dataType, 0, &typeInd);
    SQLBindCol(st, 7, SQL_C_SLONG, &columnSize, 0, &sizeInd);
    SQLBindCol(st, 9, SQL_C_SSHORT, &digits, 0, &digitsInd);

    const AnsiString wanted = Unquoted(Trim(table));
    std::vector<TCandidate> candidates;
    for (;;) {
        columnSize = 0;
        digits = 0;
        const SQLRETURN frc = SQLFetch(st);
        if (frc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(frc)) RaiseOdbc(link, 496, frc, SQL_HANDLE_STMT, st);
        // A driver that reads the table name as a pattern ("_" any
        // character) may add the columns of other tables.
        const AnsiString found = tableInd > 0 ? OdbcDecodeText(tableName, coding) : AnsiString();
        if (!found.empty() && !AnsiSameText(found, wanted)) continue;
        TCandidate c;
        c.Name = nameInd > 0 ? OdbcDecodeText(columnName, coding) : AnsiString();
        c.SqlType = dataType;
        c.ColumnSize = sizeInd == SQL_NULL_DATA ? 0 : columnSize;
        c.DecimalDigits = digitsInd == SQL_NULL_DATA ? 0 : digits;
        candidates.push_back(std::move(c));
    }
    return candidates;
}

AnsiString SelectText(TMOdbcParamDefinitionMethod method, const std::vector<AnsiString>& fields,
                      const AnsiString& table) {
    AnsiString text = "select ";
    if (method == pardefmetSelectTop0) text += "top 0";
    text += "\r\n ";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ",\r\n ";
        text += fields[i];
    }
    text += "\r\nfrom " + table + "\r\n";
    if (method == pardefmetSelectLimit0) text += "limit 0\r\n";
    return text;
}

std::vector<TCandidate> SelectColumns(TMOdbcLink* link, TTypeQuery& query, TMParams* params,
                                      const std::vector<int>& indexes, const AnsiString& table) {
    // No row is ever fetched: the driver is given the places it asks for and
    // never writes them.
    struct {
        SQLUSMALLINT Status[4];
        SQLULEN Fetched;
    } scratch{};
    SQLUSMALLINT* status = link->GetODBCOracle11FetchScrollProblem() ? &scratch.Status[0] : &scratch.Status[3];
    query.SetAttr(SQL_ATTR_ROW_STATUS_PTR, status, 473);
    query.SetAttr(SQL_ATTR_ROWS_FETCHED_PTR, &scratch.Fetched, 474);
    query.SetAttr(SQL_ATTR_CURSOR_TYPE, OdbcAttr(SQL_CURSOR_FORWARD_ONLY), 475);
    query.SetAttr(SQL_ATTR_CONCURRENCY, OdbcAttr(SQL_CONCUR_READ_ONLY), 476);

    std::vector<AnsiString> fields;
    for (int index : indexes) {
        const AnsiString field = Trim(params->GetParams(index)->GetTypeField());
        const bool known =
            std::any_of(fields.begin(), fields.end(), [&](const AnsiString& f) { return AnsiSameText(f, field); });
        if (!known) fields.push_back(field);
    }
    const TMOdbcTextCoding coding = link->GetStatementCoding();
    std::string text = OdbcEncodeText(SelectText(link->GetParamDefMethod(), fields, table), coding);
    const SQLHSTMT st = query.Handle();
    SQLRETURN rc = SQLExecDirect(st, Chars(text), static_cast<SQLINTEGER>(text.size()));
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) RaiseOdbc(link, 454, rc, SQL_HANDLE_STMT, st);
    query.HasResult();
    SQLSMALLINT count = 0;
    query.Check(SQLNumResultCols(st, &count), 455);
    std::vector<TCandidate> candidates;
    for (SQLSMALLINT j = 1; j <= count; ++j) {
        SQLCHAR name[NameBufferChars + 1] = {};
        SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        query.Check(SQLDescribeCol(st, j, name, NameBufferChars, &nameLength, &dataType, &size, &digits, &nullable),
                    456);
        TCandidate c;
        c.Name = OdbcDecodeText(reinterpret_cast<const char*>(name), coding);
        c.SqlType = dataType;
        c.ColumnSize = static_cast<SQLLEN>(size);
        c.DecimalDigits = digits;
        candidates.push_back(std::move(c));
    }
    return candidates;
}

// Runs the portion protocol of one long-data value: AEmit receives each
// portion to send. The handler is asked only for a value that is not null,
// whose token was found and when there is a handler.
void WalkPortions(TMParam* param, bool isNull, int usage, TKMQuery* handlerQuery,
                  const std::function<void(const void* portion, SQLLEN length)>& emit) {
    static const char Empty = '\0';
    if (isNull) return emit(nullptr, SQL_NULL_DATA);
    const int total = param->GetLongDataLength();
    const bool ask = usage >= 0 && handlerQuery && handlerQuery->OnParamGetLongData;
    int sent = 0;
    for (int i = 0;; ++i) {
        TMLongDataPortion portion{};
        int length = 0;
        if (ask) handlerQuery->OnParamGetLongData(param, &portion, &length, i, sent, usage);
        const void* bytes = portion;
        if (!bytes) length = 0;
        length = std::max(0, std::min(length, total - sent));
        if (i > 0 && length == 0) return;
        emit(bytes && length > 0 ? bytes : &Empty, length);
        if (length == 0) return;
        sent += length;
    }
}

// The parameter a token names and its marker's usage index (-1 when the
// parameter is not in Params any more).
TMParam* TokenParam(TMParams* params, const void* token, int& usage) {
    usage = -1;
    TMParam* param = TMOdbcParamBuf::ParamOfToken(token);
    if (!params) return nullptr;
    for (int i = 0; i < params->Count(); ++i) {
        if (params->GetParams(i) != param) continue;
        TMOdbcParamBuf* buf = OdbcParamBufOf(param);
        usage = buf ? buf->IndexOfToken(token) : 0;
        return param;
    }
    return nullptr;
}

// Each parameter takes the type of the column its type field names (the
// last one that matches, should two match). A statement of many row groups
// repeats the same few fields in every group, so each distinct field is
// matched against the columns once.
// A definition made from the link's kept answer carries its source, so that
// the next run keeps it (KeepParamDefinitions); one made from an answer the
// link did not keep is made again at every run, as the answer is.
void AssignDefinitions(TMParams* params, TMOdbcLink* link, const std::vector<int>& indexes,
                       const TMOdbcLink::TParamTypeColumns& columns, const AnsiString* keptForTable) {
    constexpr size_t NoColumn = static_cast<size_t>(-1);
    std::unordered_map<std::string_view, size_t> columnOfField;
    const TMOdbcTextCoding coding = link->GetValueCoding();
    for (int index : indexes) {
        TMParam* param = params->GetParams(index);
        const std::string_view field = TFieldNameIndex::TrimmedView(param->GetTypeField());
        auto [known, added] = columnOfField.try_emplace(field, NoColumn);
        if (added) {
            for (size_t c = columns.size(); c-- > 0;) {
                if (!FieldMatches(field, columns[c].Name)) continue;
                known->second = c;
                break;
            }
        }
        if (known->second == NoColumn) continue;
        const TMOdbcLink::TParamTypeColumn& column = columns[known->second];
        auto* def = new TMOdbcParamDef(param, column.SqlType, column.ColumnSize, column.DecimalDigits, coding);
        if (keptForTable)
            def->SetSource({link, link->GetParamTypesGeneration(), static_cast<int>(link->GetParamDefMethod()),
                            *keptForTable, AnsiString(field)});
        def->AssignDefToParam();
    }
}

// Whether every parameter the markers name has its definition (kept from the
// last run) and a table and field to type it by: then nothing is asked and
// nothing refused, as the full walk would find, without collecting the
// parameters first. A statement run again mostly finds this.
bool AllDefined(TMParams* params, const std::vector<int>& markers, std::string_view defaultTable) {
    const int count = params->Count();
    for (int index : markers) {
        if (index < 0 || index >= count) continue;
        const TMParam* param = params->GetParams(index);
        if (!param->GetParamDef()) return false;
        if (param->GetBoundAsText()) continue;
        if (TypeTableOf(param, defaultTable).empty() || TFieldNameIndex::TrimmedView(param->GetTypeField()).empty())
            return false;
    }
    return true;
}

// The answer PrepareParamText kept with a list, and what it was worked out
// from: the same text, link state and list give the same answer.
class TKeptParamText final : public TMParams::TLinkPlan {
public:
    TOdbcParamText Text;
    // False while it is being worked out, and for good when the list's
    // next run would not find it the same (a definition made again at every
    // run): then it is never taken.
    bool Valid = false;
    AnsiString Source;
    const TMOdbcLink* Link = nullptr;
    unsigned TypesGeneration = 0;
    TMOdbcParamDefinitionMethod Method = pardefmetSQLColumns;
    TMOdbcTextCoding ValueCoding = TMOdbcTextCoding::None;
    TMOdbcTextCoding StatementCoding = TMOdbcTextCoding::None;
    AnsiString DefaultTypeTable;
    const TMCustomDataSet* ValueDataSet = nullptr;
    unsigned LayoutVersion = 0;
    // A value dataset is in play: its fields are looked up at every run.
    bool ValueFields = false;

    bool Holds(const TMParams* params, const TMOdbcLink* link, const AnsiString& text, const AnsiString& defaultTable,
               const TMCustomDataSet* valueDataSet) const {
        return Valid && params->UpdateCount() == 0 && LayoutVersion == params->GetLayoutVersion() && Link == link &&
               TypesGeneration == link->GetParamTypesGeneration() && Method == link->GetParamDefMethod() &&
               ValueCoding == link->GetValueCoding() && StatementCoding == link->GetStatementCoding() &&
               ValueDataSet == valueDataSet && DefaultTypeTable == defaultTable && Source == text;
    }
};

// The definition RetrieveParamDefinitions gives a value bound as text, or
// one that binds the same.
bool IsTextDefinition(const TMOdbcParamDef& def) {
    return def.GetSqlType() == SQL_VARCHAR && def.GetColumnSize() == 0 && !def.GetSource().has_value();
}

// Whether the next run of the list keeps every definition a marker's
// parameter has now (KeepParamDefinitions): one made from an answer the
// link did not keep is made again.
bool DefinitionsKept(TMParams* params, const std::vector<int>& markers) {
    for (int index : markers) {
        const TMParam* param = params->GetParams(index);
        const TMOdbcParamDef* def = OdbcParamDefOf(param);
        if (!def) return false;
        if (param->GetBoundAsText() ? !IsTextDefinition(*def) : !def->GetSource().has_value()) return false;
    }
    return true;
}

}  // namespace

const TOdbcParamText::TCacheKey& TOdbcParamText::CacheKey(char AKind) const {
    if (FKeyValid && !FKey.Text.empty() && FKey.Text[0] == AKind) return FKey;
    FKey.Text.clear();
    FKey.Text.reserve(DriverText.size() + 1);
    FKey.Text += AKind;
    FKey.Text += DriverText;
    FKey.Hash = TOdbcStatementCache::HashOf(FKey.Text);
    FKeyValid = true;
    return FKey;
}

const TOdbcParamText& PrepareParamText(TMParams* Params, TMOdbcLink* Link, const AnsiString& AText, TKMQuery* AQuery,
                                       TOdbcParamText& AWithoutParams) {
    if (!Params) {
        AWithoutParams.OdbcText = AText;
        AWithoutParams.DriverText = OdbcEncodeText(AText, Link->GetStatementCoding());
        AWithoutParams.Markers.clear();
        AWithoutParams.LongData = false;
        AWithoutParams.ForgetCacheKey();
        return AWithoutParams;
    }
    static const AnsiString NoTable;
    const AnsiString& defaultTable = AQuery ? AQuery->GetTypeTable() : NoTable;
    TMCustomDataSet* valueDataSet = AQuery ? AQuery->GetValueDataSet() : nullptr;
    auto* kept = dynamic_cast<TKeptParamText*>(Params->GetLinkPlan());
    if (kept && kept->Holds(Params, Link, AText, defaultTable, valueDataSet)) {
        if (kept->ValueFields) {
            Params->UnbindParamsFromValueFields();
            Params->BindParamsWithValueFields(kept->Text.Markers, valueDataSet);
        }
        return kept->Text;
    }
    if (!kept) {
        auto made = std::make_unique<TKeptParamText>();
        kept = made.get();
        Params->SetLinkPlan(std::move(made));
    }
    kept->Valid = false;
    TOdbcParamText& text = kept->Text;
    text.ForgetCacheKey();
    // A definition found for an unchanged column is kept from the last run.
    KeepParamDefinitions(Params, Link, defaultTable);
    Params->UnbindParamsFromValueFields();
    text.OdbcText = Params->AdjustToQueryText(AText, text.Markers, false);
    Params->BindParamsWithValueFields(text.Markers, valueDataSet);
    text.DriverText = OdbcEncodeText(text.OdbcText, Link->GetStatementCoding());
    RetrieveParamDefinitions(Params, Link, text.Markers, defaultTable);
    bool valueFields = valueDataSet != nullptr;
    text.LongData = false;
    for (int index : text.Markers) {
        const TMParam* param = Params->GetParams(index);
        valueFields = valueFields || param->GetValueDataSet();
        text.LongData = text.LongData || param->GetLongDataOption() != plongdataNone;
    }
    kept->Source = AText;
    kept->Link = Link;
    kept->TypesGeneration = Link->GetParamTypesGeneration();
    kept->Method = Link->GetParamDefMethod();
    kept->ValueCoding = Link->GetValueCoding();
    kept->StatementCoding = Link->GetStatementCoding();
    kept->DefaultTypeTable = defaultTable;
    kept->ValueDataSet = valueDataSet;
    kept->ValueFields = valueFields;
    kept->LayoutVersion = Params->GetLayoutVersion();
    kept->Valid = DefinitionsKept(Params, text.Markers);
    return text;
}

void BindAndStoreParams(TMParams* Params, const TOdbcParamText& AText, SQLHSTMT AStatement, TOdbcStatementState& AState,
                        bool AStillBound, bool ALongDataAllowed) {
    if (!Params) return;
    const bool unchanged = AStillBound && !AText.LongData && Params->UpdateCount() == 0 &&
                           AState.BoundParams == Params->GetSerial() &&
                           AState.BoundLayoutVersion == Params->GetLayoutVersion() &&
                           AState.BoundBufferVersion == Params->GetBufferVersion();
    if (!unchanged) {
        AState.BoundParams = 0;
        CreateParamBuffers(Params, AText.Markers, 1, ALongDataAllowed);
        BindParamBuffers(Params, AText.Markers, AStatement, AStillBound);
        AState.BoundParams = Params->GetSerial();
        AState.BoundLayoutVersion = Params->GetLayoutVersion();
        AState.BoundBufferVersion = Params->GetBufferVersion();
    }
    if (!AText.Markers.empty()) AState.MarkersBound = true;
    StoreParamValues(Params, 0);
}

void RetrieveParamDefinitions(TMParams* Params, TMOdbcLink* Link, const std::vector<int>& Markers,
                              const AnsiString& DefaultTypeTable) {
    if (!Params) return;
    const std::string_view defaultTable = TFieldNameIndex::TrimmedView(DefaultTypeTable);
    if (AllDefined(Params, Markers, defaultTable)) return;
    const std::vector<int> used = UsedParams(Params, Markers);
    std::vector<std::string_view> tableOf(used.size());       // views into the parameters' own names
    std::vector<std::pair<std::string_view, size_t>> tables;  // table, position of its first parameter in `used`
    for (size_t u = 0; u < used.size(); ++u) {
        TMParam* param = Params->GetParams(used[u]);
        if (param->GetBoundAsText()) {
            if (!param->GetParamDef())
                (new TMOdbcParamDef(param, SQL_VARCHAR, 0, 0, Link->GetValueCoding()))->AssignDefToParam();
            continue;
        }
        const std::string_view table = TypeTableOf(param, defaultTable);
        if (table.empty()) throw EMOdbcError(EMOdbcError::ParamTypeNoTable, 0);
        if (TFieldNameIndex::TrimmedView(param->GetTypeField()).empty())
            throw EMOdbcError(EMOdbcError::ParamTypeNoField, 0);
        // A parameter that has its definition (kept from the last run) asks
        // nothing: a kept insert of many rows has hundreds of them at every
        // run, and their tables are not compared.
        if (param->GetParamDef()) continue;
        tableOf[u] = table;
        const bool known =
            std::any_of(tables.begin(), tables.end(), [&](const auto& t) { return AnsiSameText(t.first, table); });
        if (!known) tables.emplace_back(table, u);
    }
    std::vector<int> set;
    for (const auto& [table, first] : tables) {
        set.clear();
        for (size_t u = first; u < used.size(); ++u) {
            const TMParam* param = Params->GetParams(used[u]);
            if (!param->GetParamDef() && AnsiSameText(tableOf[u], table)) set.push_back(used[u]);
        }
        if (!set.empty()) QueryParamDefinitions(Params, Link, set, AnsiString(table));
    }
}

void QueryParamDefinitions(TMParams* Params, TMOdbcLink* Link, const std::vector<int>& AIndexes,
                           const AnsiString& Table) {
    if (!Params || !Link || AIndexes.empty()) return;
    // The catalogue answers for the whole table; a select answers for the
    // columns it names, so those belong to its key.
    const bool catalogue = Link->GetParamDefMethod() == pardefmetSQLColumns;
    AnsiString key = IntToStr(Link->GetParamDefMethod());
    key += '\n';
    key += AnsiUpperCase(Trim(Table));
    for (size_t i = 0; !catalogue && i < AIndexes.size(); ++i) {
        key += '\n';
        key += AnsiUpperCase(Trim(Params->GetParams(AIndexes[i])->GetTypeField()));
    }
    const TMOdbcLink::TParamTypeColumns* columns = Link->FindParamTypes(key);
    if (!columns) {
        TTypeQuery query(Link);
        const std::vector<TCandidate> candidates =
            catalogue ? CatalogueColumns(Link, query, Table) : SelectColumns(Link, query, Params, AIndexes, Table);
        TMOdbcLink::TParamTypeColumns found;
        found.reserve(candidates.size());
        for (const TCandidate& c : candidates) found.push_back({c.Name, c.SqlType, c.ColumnSize, c.DecimalDigits});
        // A column not found (yet) is no answer worth keeping: the table
        // may be created or altered by another connection.
        const bool complete = std::all_of(AIndexes.begin(), AIndexes.end(), [&](int index) {
            return std::any_of(found.begin(), found.end(), [&](const TMOdbcLink::TParamTypeColumn& c) {
                return FieldMatches(Params->GetParams(index)->GetTypeField(), c.Name);
            });
        });
        if (!complete) return AssignDefinitions(Params, Link, AIndexes, found, nullptr);
        Link->StoreParamTypes(key, std::move(found));
        columns = Link->FindParamTypes(key);
    }
    // Only the catalogue's answer is the same for every statement over the
    // table; a select's is kept for its own set of columns.
    const AnsiString table(TFieldNameIndex::TrimmedView(Table));
    AssignDefinitions(Params, Link, AIndexes, *columns, catalogue ? &table : nullptr);
}

void KeepParamDefinitions(TMParams* Params, TMOdbcLink* Link, const AnsiString& DefaultTypeTable) {
    if (!Params) return;
    const std::string_view defaultTable = TFieldNameIndex::TrimmedView(DefaultTypeTable);
    const unsigned generation = Link ? Link->GetParamTypesGeneration() : 0;
    const int method = Link ? static_cast<int>(Link->GetParamDefMethod()) : 0;
    const TMOdbcTextCoding coding = Link ? Link->GetValueCoding() : TMOdbcTextCoding::None;
    for (int i = 0; i < Params->Count(); ++i) {
        TMParam* param = Params->GetParams(i);
        if (!param->GetParamDef()) continue;
        const TMOdbcParamDef* def = OdbcParamDefOf(param);
        // A value bound as text has the same definition at every run
        // (RetrieveParamDefinitions), asked of no database; one the
        // parameter's column gave before it was bound as text is not it.
        if (param->GetBoundAsText()) {
            if (!def || !IsTextDefinition(*def) || def->GetCoding() != coding)
                TMCustomParamDef::ResetParamDefinition(param);
            continue;
        }
        const auto* source = def ? &def->GetSource() : nullptr;
        const bool same = source && source->has_value() && Link && (*source)->Link == Link &&
                          (*source)->Generation == generation && (*source)->Method == method &&
                          def->GetCoding() == coding && (*source)->Table == TypeTableOf(param, defaultTable) &&
                          (*source)->Field == TFieldNameIndex::TrimmedView(param->GetTypeField());
        if (!same) TMCustomParamDef::ResetParamDefinition(param);
    }
}

void CreateParamBuffers(TMParams* Params, const std::vector<int>& Markers, int ARows, bool ALongDataAllowed) {
    if (!Params) return;
    // A renewed buffer is bound nowhere any more.
    Params->BuffersChanged();
    // A buffer the last run left is taken again where it serves as a new
    // one would; every other one goes.
    std::vector<bool> used(static_cast<size_t>(Params->Count()), false);
    for (int index : Markers)
        if (index >= 0 && index < Params->Count()) used[static_cast<size_t>(index)] = true;
    for (int i = 0; i < Params->Count(); ++i) {
        TMParam* param = Params->GetParams(i);
        if (!param->GetParamBuf()) continue;
        TMOdbcParamBuf* buf = OdbcParamBufOf(param);
        const bool longData = param->GetLongDataOption() != plongdataNone;
        if (used[static_cast<size_t>(i)] && buf && buf->Renew(ARows, longData)) continue;
        TMCustomParamBuf::ResetParamBuffer(param);
    }
    for (int index : Markers) {
        TMParam* param = Params->GetParams(index);
        if (param->GetParamBuf()) continue;
        if (!OdbcParamDefOf(param)) throw EMOdbcError(EMOdbcError::ParamTypeUndefined, 0);
        const bool longData = param->GetLongDataOption() != plongdataNone;
        if (longData && (ARows != 1 || !ALongDataAllowed)) throw EMOdbcError(EMOdbcError::LongDataParamNotAllowed, 0);
        auto* buf = new TMOdbcParamBuf(param, longData, ARows);
        buf->AssignBufToParam();
    }
}

void BindParamBuffers(TMParams* Params, const std::vector<int>& Markers, SQLHSTMT AStatement, bool AStillBound) {
    if (!Params) return;
    Params->BuffersChanged();
    for (size_t k = 0; k < Markers.size(); ++k) {
        const TMParam* param = Params->GetParams(Markers[k]);
        TMOdbcParamBuf* buf = OdbcParamBufOf(param);
        if (!OdbcParamDefOf(param) || !buf) continue;
        if (AStillBound) buf->BindAgain(AStatement, static_cast<int>(k));
        else buf->Bind(AStatement, static_cast<int>(k));
    }
}

void BindParamBufferGroups(TMParams* Params, const std::vector<int>& Markers, SQLHSTMT AStatement, int AGroups) {
    if (!Params) return;
    Params->BuffersChanged();
    const int perGroup = static_cast<int>(Markers.size());
    for (int g = 0; g < AGroups; ++g) {
        for (int k = 0; k < perGroup; ++k) {
            const TMParam* param = Params->GetParams(Markers[static_cast<size_t>(k)]);
            TMOdbcParamBuf* buf = OdbcParamBufOf(param);
            if (OdbcParamDefOf(param) && buf) buf->Bind(AStatement, g * perGroup + k, g);
        }
    }
}

void UnbindParamBuffers(TMParams* Params, SQLHSTMT AStatement) {
    if (!Params || !AStatement) return;
    for (int i = 0; i < Params->Count(); ++i)
        if (TMOdbcParamBuf* buf = OdbcParamBufOf(Params->GetParams(i))) buf->Unbind(AStatement);
}

void StoreParamValues(TMParams* Params, int ARow) {
    if (!Params) return;
    for (int i = 0; i < Params->Count(); ++i) {
        TMParam* param = Params->GetParams(i);
        const TMOdbcParamDef* def = OdbcParamDefOf(param);
        TMOdbcParamBuf* buf = OdbcParamBufOf(param);
        if (!def || !buf) continue;
        if (buf->IsLongData()) {
            if (param->GetIsNull()) buf->SetNull(ARow);
            else buf->SetLongDataLength(ARow, param->GetLongDataLength());
            continue;
        }
        // Every row is stored: a buffer kept bound from the last run still
        // holds that run's value, and a value of a kind the cells do not
        // take leaves the row null (TMOdbcParamBuf's setters).
        const TMField* field = param->GetValueField();
        if (field ? field->GetIsNull() : param->GetIsNull()) {
            buf->SetNull(ARow);
            continue;
        }
        switch (def->FieldType()) {
            case mftString: buf->SetString(ARow, field ? field->GetAsString() : param->GetAsString()); break;
            case mftInteger: buf->SetInteger(ARow, field ? field->GetAsInteger() : param->GetAsInteger()); break;
            case mftFloat: buf->SetFloat(ARow, field ? field->GetAsFloat() : param->GetAsFloat()); break;
            case mftExtended: buf->SetExtended(ARow, field ? field->GetAsExtended() : param->GetAsExtended()); break;
            case mftDateTime: buf->SetDateTime(ARow, field ? field->GetAsDateTime() : param->GetAsDateTime()); break;
        }
    }
}

void CollectLongData(TMParams* Params, TKMQuery* AHandlerQuery) {
    if (!Params) return;
    for (int i = 0; i < Params->Count(); ++i) {
        TMParam* param = Params->GetParams(i);
        const TMOdbcParamDef* def = OdbcParamDefOf(param);
        TMOdbcParamBuf* buf = OdbcParamBufOf(param);
        if (!def || !buf || !buf->IsLongData()) continue;
        const bool text = param->GetLongDataOption() != plongdataBinary;
        for (int t = 0; t < buf->GetTokenCount(); ++t) {
            TMOdbcParamBuf::TLongDataToken* token = buf->Token(t);
            if (param->GetIsNull()) {
                buf->SetCollected(token, nullptr);
                continue;
            }
            std::string bytes;
            WalkPortions(param, false, t, AHandlerQuery, [&](const void* portion, SQLLEN length) {
                bytes.append(static_cast<const char*>(portion), static_cast<size_t>(length));
            });
            if (text) bytes = OdbcEncodeText(bytes, def->GetCoding());
            buf->SetCollected(token, &bytes);
        }
    }
}

SQLRETURN PutLongData(TMParams* Params, SQLHSTMT AStatement, TKMQuery* AHandlerQuery, TMOdbcTextCoding AMessageCoding) {
    SQLPOINTER token = nullptr;
    const SQLRETURN rc = SQLParamData(AStatement, &token);
    if (rc != SQL_NEED_DATA) return rc;
    auto send = [&](const void* portion, SQLLEN length) {
        const SQLRETURN prc = SQLPutData(AStatement, const_cast<void*>(portion), length);
        if (!SQL_SUCCEEDED(prc))
            EMOdbcError::GenerateOdbcDriverErrors(449, prc, SQL_HANDLE_STMT, AStatement, AMessageCoding);
    };
    const auto* collected = static_cast<const TMOdbcParamBuf::TLongDataToken*>(token);
    if (collected->Collected) {
        if (collected->Indicator == SQL_NULL_DATA) send(nullptr, SQL_NULL_DATA);
        else send(collected->Bytes.data(), static_cast<SQLLEN>(collected->Bytes.size()));
        return SQL_NEED_DATA;
    }
    int usage = -1;
    TMParam* param = TokenParam(Params, token, usage);
    const bool isNull = !param || param->GetIsNull();
    WalkPortions(param ? param : TMOdbcParamBuf::ParamOfToken(token), isNull, usage, AHandlerQuery, send);
    return SQL_NEED_DATA;
}
