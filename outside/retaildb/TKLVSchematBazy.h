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
// Brings a schema made by an earlier version up to this one, its rows kept
// (in one transaction): the tables, indexes, unique keys and sequences it
// lacks are created. Columns that a table gained since are not added.
void UaktualnijSchemat(TMCustomDBLink* ALink, TKLVSilnik ASilnik);
// Drops every table of the schema that exists.
void UsunSchemat(TMCustomDBLink* ALink, TKLVSilnik ASilnik);
