#pragma once
// The demo data of a retail database: the installation and its own shop, a
// few users, VAT rates, currencies, payment forms, warehouses, units,
// countries, assortments, groups and categories, then as many goods (with
// their stocks), customers and web-shop orders (with texts and positions)
// as asked. Every value follows from the row's number, so two runs give the
// same database.

#include "outside/connection/TKLVDialektSQL.h"

class TMCustomDBLink;

struct TKLVLicznikiDemo {
    int Towary = 10000;
    int Kontrahenci = 2000;
    int Zamowienia = 200;
};

// Fills an empty schema, in one transaction.
void WypelnijDanymiDemo(TMCustomDBLink* ALink, TKLVSilnik ASilnik, const TKLVLicznikiDemo& ALiczniki);
