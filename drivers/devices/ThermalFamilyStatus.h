#pragma once
// The status check of the thermal families whose printers explain a refusal
// with error numbers of their own (Innova, Torell): ENQ and the status byte
// (no log line of it); a refused command reads the information reply and
// raises the family's text for the printer's error number. A reply that
// was not read is session error 5, so a refusal never passes as accepted
// on an earlier error number of 0.

#include <functional>

#include "platform/Text.h"

class DF_THERMAL_SES;

bool KLVCheckStatusWithTexts(DF_THERMAL_SES& session, const std::function<AnsiString(int)>& errorText);
