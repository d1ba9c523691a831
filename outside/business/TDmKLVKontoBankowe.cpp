/*
 * Checks for a shop's stored account copy, formats account numbers and names account types. None
 * of the three functions needs a loaded record: the first asks the database through the hub it is
 * given, the other two work on their arguments alone.
 */
#include "outside/business/TDmKLVKontoBankowe.h"

#include <cctype>

#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

bool TDmKLVKontoBankowe::CzySklepKontoBankoweIstnieje(TDmKLVWDWykazy* AWykazy, int ASklepId, int AId) {
    if (AWykazy == nullptr || AWykazy->BazaDanych == nullptr)
        throw EKLVExceptionBase(Ansi("Moduł bez połączenia z bazą"));
    // SklepId and SklepKontoId together name the copy, since an account id is the shop's own and
    // may recur in another shop.
    return klv_detail::JednaLiczba(AWykazy->BazaDanych,
                                   "select count(*) as Ile from SklepKontoBankowe where SklepId = " +
                                       IntToStr(ASklepId) + " and SklepKontoId = " + IntToStr(AId),
                                   "Ile", 0) > 0;
}

// Separators in the input don't matter: "pl61-10901014" becomes "PL6110901014" and then "PL61 1090
// 1014"; without the letters the first group is "61".
AnsiString TDmKLVKontoBankowe::FormatujNrKonta(const AnsiString& ANumer) {
    AnsiString znaki;
    for (char c : ANumer)
        if (std::isalnum(static_cast<unsigned char>(c)))
            znaki += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool kraj = znaki.size() >= 2 && std::isalpha(static_cast<unsigned char>(znaki[0])) &&
                      std::isalpha(static_cast<unsigned char>(znaki[1]));
    // The country letters and the check digits form the first group.
    size_t poczatek = kraj ? 4 : 2;
    // Too short for a first group, so nothing is split; "PL6" comes back as it is.
    if (poczatek > znaki.size()) return znaki;
    AnsiString wynik = znaki.substr(0, poczatek);
    // The last group may be shorter than four characters.
    for (size_t i = poczatek; i < znaki.size(); i += 4) wynik += " " + znaki.substr(i, 4);
    return wynik;
}

AnsiString NazwaTypuKontaBankowego(int ATyp) {
    switch (ATyp) {
        case 0: return Ansi("rachunek bieżący");
        case 1: return "rachunek VAT";
        case 2: return "rachunek walutowy";
        default: return AnsiString();
    }
}
