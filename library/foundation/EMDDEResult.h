#pragma once
// How a DDE event handler answers a poke, a command or advise data.

#include "platform/DdeTransport.h"

enum EMDDEResult { ddeResAck, ddeResBusy, ddeResNotProcessed };

// The acknowledgement flag the peer receives for the answer.
inline unsigned EMDDEResultFlag(EMDDEResult Result) {
    switch (Result) {
        case ddeResAck: return DDE_FACK;
        case ddeResBusy: return DDE_FBUSY;
        default: return DDE_FNOTPROCESSED;
    }
}
