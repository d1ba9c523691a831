#pragma once
// The printers of the thermal family that speak the command language with
// differences of their own, each a TThermalPrinter that takes over the
// frames it knows and passes the rest on. Written from the protocol of each
// family, sharing nothing with the drivers.
//
// Every variant also checks, frame by frame, what the driver of its family
// must get right: the structure of each command it knows (fields between
// CR and '/', their count), the trailing zero byte after the frames the
// family sends with one and its absence after those it sends without (the
// item lines), and what the family must never receive. What fails is not
// refused silently but flagged, and the control "flags" lists it:
//   flags                 "ok" and one word per finding since the last call
//                         ("structure:$x", "zero:$l", "never:$d" ...)
//   quiet-after-report MS leave every enquiry unanswered for MS
//                         milliseconds after a daily report "#r"
//
// The variants:
//   torell     Emar and Torell printers: "23#s" answered "P2#X"; receipt
//              end "$x" (and "$y" with the buyer in the cashier line);
//              deposits as item lines "$l" of the item "0" and the letter
//              P, with the trailing zero; the buyer frame "100;1$z"; the
//              shift report "#f" and the log-out "#k"; the daily report
//              "1;yy;m;d#r"; printer errors 140 to 159.
//   thermal39  Posnet Thermal 39.1: "#s" without parameter or check,
//              answered "P1#X" with only the rates in use (control
//              "rate-count N", 1 to 7, picks how many); receipt end "$x";
//              never a deposit "$d"; "#r" without parameters; "#k".
//   andros     Torell Andros: the thermal command set unchanged.
//   innova-market  Innova Market: "#s" as thermal39 (rate-count N);
//              deposits as frames "6;1$d" value/position CR quantity CR
//              that come only right before the end (any other command
//              after one is flagged "never:$d-before-end"); the short end
//              "$x" with the cashier "NNx" and the deposits it states
//              matched against those frames; the full end "$y"; "#f".
//   innova-profit  Innova Profit: as innova-market, item lines with up to
//              four decimals in the quantity (the value must match), and
//              never a "$y".
//   epson      Epson TM-T801FV: "23#s" as the thermal printer; the Profit's
//              item lines; "1;yy;m;d#r" without the zero byte; the drawer
//              ESC "P1$d" ESC "\" of seven bytes, never answered.
//   df301      DF-301: "#s" as thermal39; the end "1;0$e" cashier code (3
//              characters) CR cash/total/; "0#r" without a date; "0#k";
//              never a "$y" or "#f".

#include <memory>
#include <string>

#include "tools/thermal-sim/TThermalPrinter.h"

// The variant of that name; null, with `error` set, for an unknown name.
std::unique_ptr<TThermalPrinter> MakeThermalVariant(const std::string& name, std::string& error);
