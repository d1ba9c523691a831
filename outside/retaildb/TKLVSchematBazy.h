#pragma once
// The retail database's schema, written once and given to each engine in
// its own form: the tables and columns the exchange program reads and
// writes (documents and their texts and positions, the shops' copies of
// them, goods, stocks, shops, customers and their descriptions, warehouses,
// users, VAT rates, currencies, payment forms, the resource table Zasob,
// the numbered configuration Parametr and the configuration store
// KonfigParametr), with their keys and the indexes the exchange's queries
// need. Names are unquoted, so PostgreSQL folds them to lower case and every
// statement can write them as it likes.

#include <string>
#include <vector>

#include "outside/connection/TKLVDialektSQL.h"

class TMCustomDBLink;

// The statements that create the schema on the engine, one per table or
// index.
std::vector<std::string> SchematBazy(TKLVSilnik ASilnik);
// The tables, in the order of creation.
std::vector<std::string> TabeleSchematu();
// Creates the schema through the link (in one transaction).
void UtworzSchemat(TMCustomDBLink* ALink, TKLVSilnik ASilnik);
// What an upgrade added, each kind in the order of the schema: tables,
// columns as "Table.Column", indexes and unique keys, and sequences.
struct TKLVUzupelnienieSchematu {
    std::vector<std::string> Tabele;
    std::vector<std::string> Kolumny;
    std::vector<std::string> Indeksy;
    std::vector<std::string> Sekwencje;
    bool Puste() const { return Tabele.empty() && Kolumny.empty() && Indeksy.empty() && Sekwencje.empty(); }
};
// Brings a schema made by an earlier version up to this one, its rows kept,
// in one transaction. What the engine's catalogue lacks is added: tables,
// the columns a table gained since (with the schema's type; rows get null),
// indexes, unique keys and, on PostgreSQL, id sequences, each of which
// starts after the largest key its table holds. Whatever cannot be added
// (a table, a column, an index, a unique key, a sequence or its start)
// rolls the whole upgrade back and raises EKLVExceptionBase naming it with
// its table and why: the database's own words (each of the driver's records
// as "[state] text", or that it gave none), or for a key column that an
// existing table cannot gain one. A catalogue that cannot be read rolls it
// back too.
TKLVUzupelnienieSchematu UaktualnijSchemat(TMCustomDBLink* ALink, TKLVSilnik ASilnik);
// Drops every table of the schema that exists.
void UsunSchemat(TMCustomDBLink* ALink, TKLVSilnik ASilnik);
