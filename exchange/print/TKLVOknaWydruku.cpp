/*
 * Holds the program's windows as one pointer that Programu reads and UstawProgramu swaps; it does
 * not own them.
 */
#include "exchange/print/TKLVOknaWydruku.h"

#include <utility>

namespace {

TKLVOknaWydruku*& OknaProgramu() {
    static TKLVOknaWydruku* okna = nullptr;
    return okna;
}

}  // namespace

TKLVOknaWydruku* TKLVOknaWydruku::Programu() { return OknaProgramu(); }

TKLVOknaWydruku* TKLVOknaWydruku::UstawProgramu(TKLVOknaWydruku* AOkna) { return std::exchange(OknaProgramu(), AOkna); }
