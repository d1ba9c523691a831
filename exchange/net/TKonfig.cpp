#include "exchange/net/TKonfig.h"

unsigned char TrybTLSZKonfiguracji(int SzyfrowanieFTP) {
    switch (SzyfrowanieFTP) {
    case 1: return 3;  // UseExplicitTLS: asks for TLS after connecting
    case 2: return 1;  // UseImplicitTLS: TLS from the first byte
    case 3: return 2;  // UseRequireTLS: explicit, and fails without it
    default: return 0;
    }
}
