#pragma once
// The Novitus printers for klvsim-novitus: the thermal command language with
// the differences of the Novitus family, written from its protocol and
// sharing nothing with the driver.
//
// What it checks, frame by frame, besides every frame's check (printer error
// 2 when wrong): the trailing zero byte after every command frame except the
// item lines "$l", which must come without one; the drawer frame
// ESC "P1$d" 0x00 ESC "\" 0x00 without a check; the structure of the
// receipt end "$y" (its header, lines and amounts agree in number), of the
// numbered deposit lines "6$d" ... "11$d" (value/number CR quantity CR) and
// of the buyer frames "100;1$z" (before the end, in the receipt), "20;25$z"
// and "28;0$z" (after it). A structure finding is refused with printer
// error 4 and listed by the control "flags" ("structure:$y", "zero:$l" ...).
// The letter "Z" of an item line books at the exempt rate (100 %).
//
// Its controls, besides the thermal printer's and the variants' own:
//   silent-after N    answer N more command frames, then nothing at all
//                     (-1: no such limit)

#include <memory>

#include "tools/thermal-sim/TThermalPrinter.h"

std::unique_ptr<TThermalPrinter> MakeNovitusPrinter();
