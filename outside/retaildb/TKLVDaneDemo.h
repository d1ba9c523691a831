#pragma once
// The demo data of a retail database: the installation and its own shop, a
// few users, VAT rates, currencies, payment forms, warehouses, units,
// countries, assortments, groups and categories, then as many goods (with
// their stocks), customers and web-shop orders (with texts and positions)
// as asked. Every value follows from the row's number, so two runs give the
// same database.
//
// The full range (`PelnyZakres`) is what the demo runs on: on top of the
// same rows it turns on the lowest prices and the extended order handling,
// gives the goods their several kinds (packages, services, patterns and
// recipes, cartons, goods sold with a package) and fills every column the
// list files read, so that the demo's export writes every element of the
// list file and its orders can reach every path of the import. Without it
// the rows stay as the tests' hand-checked files expect them.

#include "outside/connection/TKLVDialektSQL.h"

class TMCustomDBLink;

struct TKLVLicznikiDemo {
    int Towary = 10000;
    int Kontrahenci = 2000;
    int Zamowienia = 200;
    bool PelnyZakres = false;
};

// Fills an empty schema, in one transaction.
void WypelnijDanymiDemo(TMCustomDBLink* ALink, TKLVSilnik ASilnik, const TKLVLicznikiDemo& ALiczniki);
