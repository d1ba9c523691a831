#include "exchange/net/TKonfig.h"

unsigned char TrybTLSZKonfiguracji(int SzyfrowanieFTP) {
    switch (SzyfrowanieFTP) {
    case 1: return 3;  // UseExplicitTLS: asks for TLS after connecting
    case 2: return 1;  // UseImplicitTLS: TLS from the first byte
    case 3: return 2;  // UseRequireTLS: explicit, and fails without it
    default: return 0;
    }
}

unsigned char WersjaTLSZKonfiguracji(int WersjaTLSFTP) {
    switch (WersjaTLSFTP) {
    case 1: return 4;
    case 2: return 5;
    default: return 3;
    }
}
