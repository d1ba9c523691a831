#pragma once
// The information reply of the thermal families whose request "#s" carries
// no parameter and no check (Innova Market and Profit, DF-301, Thermal 39):
// ESC "P1#X" nine integers, only the rates in use (two to six of them), the
// receipt number, their totals, total 7, the cash state and a closing text.
// The number of '/' in the reply says how many rates it holds; a reply
// with another count is not read at all. That is no error by itself, but
// the session then marks the reply unread, so that neither a refusal nor a
// query answers from it (they raise session error 5).

#include "platform/Text.h"

class DF_THERMAL_SES;

// The letter index of the exempt rate on these printers ("G"): the reply's
// total 7 is its sales, whatever rates are in use.
constexpr int KLVSlashInfoExemptLetter = 6;

// The longest reply text before its closing ESC.
constexpr int KLVSlashInfoReplyLimit = 250;

// Sends the request through the session's own frame sending (seven bytes,
// the terminating zero included) and marks the last reply unread.
void KLVSendSlashInfoRequest(DF_THERMAL_SES& session);

// Reads the reply text (between ESC and ESC "\") into the session. The
// rates start as "not in use" and the totals as 0; with `exemptSeventh` the
// seventh rate is the exempt one whatever the reply says. A layout that
// does not convert whole is session error 5.
void KLVStoreSlashInfo(DF_THERMAL_SES& session, const AnsiString& reply, bool exemptSeventh);
