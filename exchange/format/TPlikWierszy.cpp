#include "exchange/format/detail/TPlikWierszy_p.h"

#include "exchange/app/PlikWymiany.h"
#include "library/foundation/EMFileError.h"

namespace {
constexpr size_t RozmiarPaczki = 1 << 20;
}

TPlikWierszy::TPlikWierszy(const AnsiString& Sciezka) : FSciezka(Sciezka), FZapis(Sciezka, LinkiWFolderzeWymiany) {
    if (!FZapis.Open()) EMFileError::Generate({"TPlikWierszy", "", Sciezka}, 104, "open");
    FBufor.reserve(RozmiarPaczki + 4096);
}

void TPlikWierszy::Linia(const AnsiString& Tekst) {
    FBufor += Tekst;
    FBufor += "\r\n";
    if (FBufor.size() >= RozmiarPaczki) Wyslij();
}

void TPlikWierszy::Wyslij() {
    if (!FZapis.Write(FBufor)) EMFileError::Generate({"TPlikWierszy", "", FSciezka}, 109, "write");
    FBufor.clear();
}

bool TPlikWierszy::Zatwierdz() {
    Wyslij();
    return FZapis.Commit();
}
