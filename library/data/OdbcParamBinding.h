#pragma once
// The steps that bring a statement's parameters to the driver: find each
// used parameter's database type, create and bind its value array, copy the
// values in, and stream long data while the statement executes.
//
// A marker list is the list TMParams::AdjustToQueryText fills: entry k is
// the index in Params of the parameter at the k-th "?" of the statement; a
// parameter used at several places has several entries. Params may be null
// in every step (nothing to do).
//
// The type of a parameter is never its own DataType: every parameter a
// statement uses names a type table (or takes the statement's default one)
// and a type field, and the database is asked for that column; or it is
// bound as text (TMParam::GetBoundAsText) and goes as a text of any length.

#include <sql.h>

#include <string>
#include <vector>

#include "library/data/TMOdbcFieldData.h"
#include "library/data/TMParams.h"
#include "platform/Text.h"

class TKMQuery;
class TMOdbcLink;
struct TOdbcStatementState;

// What a statement's text and its parameter list come to on a link: the
// text with the list's "?" markers, the same in the driver's coding, and
// the marker list.
struct TOdbcParamText {
    AnsiString OdbcText;
    std::string DriverText;
    std::vector<int> Markers;
    // A marker's parameter sends long data.
    bool LongData = false;

    // The statement cache's key of the driver text for one kind of use
    // (the kind's letter, then the text) and its hash, made again only for
    // another kind or a text worked out anew: the key of an insert of many
    // rows is thousands of characters.
    struct TCacheKey {
        std::string Text;
        size_t Hash = 0;
    };
    const TCacheKey& CacheKey(char AKind) const;
    void ForgetCacheKey() { FKeyValid = false; }

private:
    mutable TCacheKey FKey;
    mutable bool FKeyValid = false;
};

// Every step before a statement takes its handle: keeps the definitions
// that still hold (KeepParamDefinitions), adjusts the list to AText, binds
// the value fields, encodes the text, retrieves the definitions still
// missing. AQuery (may be null) gives the default type table and value
// dataset. Without Params the text alone, in AWithoutParams.
//
// A kept statement runs again and again with the same text and an
// unchanged list (TMParams::GetLayoutVersion): then every one of those
// steps would find what the last run left, so the answer that run kept with
// the list is taken as it is, without a scan of the text or a walk over the
// parameters; the value fields alone are bound again where there are any.
// Only a list whose every definition is one its next run keeps is given
// such an answer to keep.
const TOdbcParamText& PrepareParamText(TMParams* Params, TMOdbcLink* Link, const AnsiString& AText, TKMQuery* AQuery,
                                       TOdbcParamText& AWithoutParams);

// Gives every marker of AText its buffer on AStatement and stores the values
// (CreateParamBuffers, BindParamBuffers, StoreParamValues). AStillBound as
// for BindParamBuffers. A handle whose markers a run of this list left bound
// to its buffers, with the list and its buffers as that run left them
// (AState), has its values stored and nothing else: no buffer renewed, no
// marker bound. A long-data parameter is always bound anew. A handle whose
// markers were bound is marked so (TOdbcStatementState::MarkersBound).
void BindAndStoreParams(TMParams* Params, const TOdbcParamText& AText, SQLHSTMT AStatement, TOdbcStatementState& AState,
                        bool AStillBound, bool ALongDataAllowed);

// Gives every used parameter that has none a TMOdbcParamDef. EMOdbcError 451
// (no table) or 452 (no type field) before anything is asked; the type
// queries' own errors otherwise. A parameter that matches no column keeps no
// definition.
void RetrieveParamDefinitions(TMParams* Params, TMOdbcLink* Link, const std::vector<int>& Markers,
                              const AnsiString& DefaultTypeTable);
// Before a statement runs: frees every definition of Params except those
// found on Link, from the type answers it still holds, by its present way
// of asking, for the column (type table, the statement's default
// DefaultTypeTable, and type field) the parameter names now. Those are the
// definitions RetrieveParamDefinitions would make again.
void KeepParamDefinitions(TMParams* Params, TMOdbcLink* Link, const AnsiString& DefaultTypeTable);
// One type query for one table and the parameters of AIndexes, under the
// link's call gate, by the link's ParamDefMethod: EMOdbcError 453-456,
// 473-476, 491, 495, 496.
void QueryParamDefinitions(TMParams* Params, TMOdbcLink* Link, const std::vector<int>& AIndexes,
                           const AnsiString& Table);
// Gives each used parameter a TMOdbcParamBuf of ARows rows: the one it has
// when that serves as a new one would (TMOdbcParamBuf::Renew), else a new
// one; every other buffer of Params is released. EMOdbcError 457 for a
// parameter without definition, 450 for a long-data parameter where none is
// allowed (more than one row, or no long-data handler).
void CreateParamBuffers(TMParams* Params, const std::vector<int>& Markers, int ARows, bool ALongDataAllowed);
// Binds the buffer of every marker's parameter (EMOdbcError 462).
// AStillBound: the statement's markers hold the bindings this list's
// buffers made at its last run (TOdbcStatementCache::TTaken::BoundFor); a
// marker whose buffer is still the one bound there, with its cells where
// they were, is left as it is.
void BindParamBuffers(TMParams* Params, const std::vector<int>& Markers, SQLHSTMT AStatement, bool AStillBound = false);
// For a statement whose text repeats the markers' row group AGroups times:
// marker k of group g is bound to row g of its parameter's arrays.
void BindParamBufferGroups(TMParams* Params, const std::vector<int>& Markers, SQLHSTMT AStatement, int AGroups);
// Makes every buffer forget the statement (before it is freed).
void UnbindParamBuffers(TMParams* Params, SQLHSTMT AStatement);
// Copies the value of every parameter with a buffer into row ARow: from the
// value field when the parameter is bound to one, else its own value, read
// in the type of its definition.
void StoreParamValues(TMParams* Params, int ARow);
// For a driver that must be told the exact length of long data before it is
// sent (SQLite: it reads as many bytes as it was told, whatever it got), and
// for texts that change length on their way to the driver (UTF-8): asks the
// handler for every portion of every long-data parameter now, converts the
// texts, and gives each marker the exact length. PutLongData then sends the
// collected bytes. Called after StoreParamValues, before the execution.
void CollectLongData(TMParams* Params, TKMQuery* AHandlerQuery);
// Answers one SQL_NEED_DATA: sends the portions of the long-data parameter
// the driver asks for, taken from AHandlerQuery's OnParamGetLongData (none:
// empty or null values). Returns what SQLParamData returned when the driver
// needs no more data, else SQL_NEED_DATA. EMOdbcError 449 for SQLPutData.
// AMessageCoding is how the driver's messages come back.
SQLRETURN PutLongData(TMParams* Params, SQLHSTMT AStatement, TKMQuery* AHandlerQuery, TMOdbcTextCoding AMessageCoding);
