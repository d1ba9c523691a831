// What the document printout reads of a document beyond its record: the
// payments so far and the texts that a printout writes back.
#include <vector>

#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/business/TKLVWalutyDokumentu.h"
#include "outside/connection/TKLVBazaDanych.h"

// Types without a case here give an empty string, so a caller has to cope with a document that has
// no mark.
AnsiString TDmKLVDokument::OznaczeniaTypDokV7(const TDmKLVDokument* ADokument) {
    switch (ADokument->GetTypDok()) {
        case 31:
        case 32: return "VAT_RR";
        case 36: return "FP";
        default: return AnsiString();
    }
}

long double TDmKLVDokument::PoliczIleDotychczasZaplacono(bool /*AFlaga*/) const { return GetZaplacono(); }

long double TDmKLVDokument::PoliczIleDotychczasZaplaconoVat(bool /*AFlaga*/) const { return GetZaplaconoPodatek(); }

void TDmKLVDokument::AktualizujTekstDokumentu(TDmKLVWDWykazy* AWykazy, int ADokId, int AZnaczenie,
                                              const AnsiString& ATekst, bool /*AFlaga*/) {
    // Deleting first makes the call work whether or not a text of this kind is stored already. The
    // two statements belong in one transaction: the delete without the insert would lose the old
    // text.
    TKLVBazaDanych* db = AWykazy->BazaDanych;
    db->WTransakcji([&] {
        const AnsiString klucz = "DokId = " + IntToStr(ADokId) + " and Znaczenie = " + IntToStr(AZnaczenie);
        db->ExecSQL("delete from TekstDok where " + klucz);
        // The retail texts hold at most 255 characters.
        db->ExecSQL("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + IntToStr(ADokId) + ", " +
                    IntToStr(AZnaczenie) + ", " + TxTools(ATekst).ToDBField(255) + ")");
    });
}

bool TDmKLVDokument::CzySaJakiesDaneKontrahentaAdresDodatkowy() const {
    // The upper bound is exclusive, and a text made of blanks alone counts as missing.
    for (int z = KLV_ZNTX_ADRES_DODATKOWY; z < KLV_ZNTX_ADRES_DODATKOWY + KLV_ZNTX_ADRES_DODATKOWY_ILOSC; ++z)
        if (!Trim(GetTekst(z)).empty()) return true;
    return false;
}

bool TDmKLVDokument::CzySaJakiesDaneKontrahentaDlaWydruku(bool APlatnik) const {
    // Neither list is an unbroken range (92 and 161, for example, are left out), so the kinds are
    // written out one by one. A document whose single text is of kind 92 gives false.
    static constexpr int Kontrahent[] = {88, 89, 90, 91, 93, 145, 146};
    static constexpr int Platnik[] = {157, 158, 159, 160, 162, 165, 166};
    for (int z : APlatnik ? Platnik : Kontrahent)
        if (!Trim(GetTekst(z)).empty()) return true;
    return false;
}

TKLVListaDokDoZaplaty* TDmKLVDokument::GetListaDokDoZaplatyWgWalut() {
    if (!FDoZaplaty) FDoZaplaty = std::make_shared<TKLVListaDokDoZaplaty>();
    return FDoZaplaty.get();
}

TDmKLVRozbicieDok* TDmKLVDokument::GetRozbicie() {
    if (!FRozbicie) {
        FRozbicie = std::make_shared<TDmKLVRozbicieDok>();
        // The split is worked out just when the object is made: while FRozbicie is held, further
        // calls return it without looking at the positions again.
        FRozbicie->Przelicz(GetPozycje());
    }
    return FRozbicie.get();
}

TKLVWalutyDokumentu* TDmKLVDokument::GetWaluty() {
    if (!FWaluty) FWaluty = std::make_shared<TKLVWalutyDokumentu>(GetWykazy());
    return FWaluty.get();
}

bool TDmKLVDokument::DekodujDaneLotu(const AnsiString& ATekst, AnsiString& ALinia, AnsiString& ANrLotu,
                                     AnsiString& AKarta, AnsiString& AMiejsce, AnsiString& ACel,
                                     AnsiString& ALotnisko) {
    // The order of these pointers is the order of the fields in the text.
    AnsiString* czesci[] = {&ALinia, &ANrLotu, &AKarta, &AMiejsce, &ACel, &ALotnisko};
    std::vector<AnsiString> pola;
    size_t od = 0;
    for (;;) {
        const size_t sr = ATekst.find(';', od);
        // The part after the last semicolon is stored before the loop ends, so an empty text still
        // gives one empty field and "A;" gives two.
        pola.push_back(Trim(ATekst.substr(od, sr == AnsiString::npos ? AnsiString::npos : sr - od)));
        if (sr == AnsiString::npos) break;
        od = sr + 1;
    }
    // The outputs are written only after this check, so a false result leaves the caller's
    // variables as they were. Fields past the sixth are dropped: "A; 12;;B;C;D;E" returns true
    // with ANrLotu "12" and AKarta empty, and ignores "E".
    if (pola.size() < 6) return false;
    for (size_t i = 0; i < 6; ++i) *czesci[i] = pola[i];
    return true;
}
