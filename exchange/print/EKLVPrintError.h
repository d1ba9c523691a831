#pragma once
// The document printout's error: a code of the print-error catalogue, the
// detail text that the raiser gave (a field text, an expression, a variable
// name, a file path, a print type, two positions) and, where another error
// caused it, that error's class and message. Everything the user reads
// (title, icon, code, message, description) comes from the code through the
// language database's section "KlvPrint_UKLVPrnE", with the Polish texts as
// defaults; the description adds the detail text where the catalogue says
// so, so the operator can find the field in the template or the file.
//
// The visible message is the catalogue's message alone: the log lines and
// the session's error texts already carry the code where they need it.
#include <memory>

#include "outside/connection/EKLVExceptionBase.h"
#include "platform/Text.h"

// Codes of the settings and of documents that cannot be printed.
constexpr int KLV_PRN_JEDEN_MAGAZYN = 4001;
constexpr int KLV_PRN_TYPY_DOKUMENTOW = 4002;
constexpr int KLV_PRN_TYP_BEZ_WYDRUKU = 4003;
constexpr int KLV_PRN_NOWY_DOKUMENT = 4004;
constexpr int KLV_PRN_BRAK_ORYGINALU = 4005;
// Codes of the field resolvers.
constexpr int KLV_PRN_BLAD_WYRAZENIA = 4006;
constexpr int KLV_PRN_BRAK_NAWIASU_WARUNKU = 4007;
constexpr int KLV_PRN_ZLY_WARUNEK = 4008;
constexpr int KLV_PRN_NIEZNANA_ZMIENNA = 4009;
constexpr int KLV_PRN_BRAK_NAWIASU_DWOCH_WYRAZEN = 4014;
constexpr int KLV_PRN_ZLE_DWA_WYRAZENIA = 4015;
// Codes of the band project and the definition file.
constexpr int KLV_PRN_NIEKOMPLETNY_PROJEKT = 4010;
constexpr int KLV_PRN_BLAD_PLIKU_DEFINICJI = 4011;
constexpr int KLV_PRN_BRAK_DEFINICJI = 4012;
constexpr int KLV_PRN_CENNIK_BEZ_POZYCJI = 4013;
constexpr int KLV_PRN_ZLY_OFFSET_REJESTRU = 4016;
// Integrity checks of the band handlers: the position reached is not the
// one expected.
constexpr int KLV_PRN_PRZEKLAMANIE_CENNIKA = 4021;
constexpr int KLV_PRN_PRZEKLAMANIE_POZYCJI = 4022;
constexpr int KLV_PRN_PRZEKLAMANIE_ORYGINALU = 4023;

class EKLVPrintError : public EKLVExceptionBase {
    BRL_CLASS(EKLVPrintError, EKLVExceptionBase)
    // Icon kinds of BrlIcon (as the library's exception family numbers them).
    static constexpr int IkonaBledu = 0;
    static constexpr int IkonaOstrzezenia = 1;

    // ACause may be null: the error then has no cause.
    EKLVPrintError(int AKod, const Exception* ACause, const AnsiString& ATekst);

    int GetKod() const { return FKod; }
    const AnsiString& GetTekst() const { return FTekst; }

    // Warning for the settings codes 4001 to 4004, error otherwise.
    int BrlIcon() const;
    AnsiString BrlTitle() const;
    // "Prn" unless the language database says otherwise.
    static AnsiString BrlCodePrefix();
    // The prefix, "/" and the code.
    AnsiString BrlCode() const;
    // Both empty for a code outside the catalogue.
    void BrlMessageAndDescription(AnsiString& AMessage, AnsiString& ADescription) const;
    AnsiString BrlMessage() const;
    AnsiString GetDescription() const;

    // A new error of the same code with no detail text and no cause; Assign
    // makes it a complete copy.
    std::unique_ptr<EKLVPrintError> Clone() const;
    void Assign(const EKLVPrintError& AZrodlo);

    bool GetMaPrzyczyne() const { return FMaPrzyczyne; }
    const AnsiString& GetKlasaPrzyczyny() const { return FKlasaPrzyczyny; }
    const AnsiString& GetKomunikatPrzyczyny() const { return FKomunikatPrzyczyny; }

    // The catalogue's message of a code; empty for a code it does not hold.
    static AnsiString KomunikatKodu(int AKod);

private:
    int FKod;
    AnsiString FTekst;
    bool FMaPrzyczyne = false;
    AnsiString FKlasaPrzyczyny;
    AnsiString FKomunikatPrzyczyny;
};
