#pragma once
// The export layer of the Elzab Omega and Mera 3.01 drivers, shared: every
// operation export copies the session's host context into the library
// object and calls one virtual operation of the session, so the Mera
// session reaches its own replacements through it. Each driver's entry
// defines KLVElzabDriverEntry: its identity tables and how its library
// object and session are made.
//
// Every operation export answers what the operation answered: 0 after a
// refusal the session has already reported, 1 when the printer took it.
// The receipt's lines, deposits and ends go through the session's
// ReceiptStep, so that none of them answers 1 once the receipt broke off.
// A session whose library cannot be loaded or whose communication does not
// open is destroyed before the export answers no session.

#include "drivers/framework/TKLVDriverIdentity.h"

class DF_OMEGA_LIB;
class DF_OMEGA_SES;

struct TKLVElzabDriver {
    TKLVDriverIdentity Identity{};
    DF_OMEGA_LIB* (*NewLibrary)(int hostValue) = nullptr;
    DF_OMEGA_SES* (*NewSession)(DF_OMEGA_LIB* lib, int hostContext) = nullptr;
};

extern const TKLVElzabDriver KLVElzabDriverEntry;
