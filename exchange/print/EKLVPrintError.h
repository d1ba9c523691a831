#pragma once
// The document printout's error: a code of the print-error catalogue, the
// text that the failing reader was given (a field text, an expression, a
// variable name) and, where another error caused it, that error's class and
// message. The message is the catalogue's text for the code; the
// description says what the template held ("Tekst: " and the text, for an
// undefined variable "Nazwa: " and the name), so the operator can find the
// field in the template.
#include "outside/connection/EKLVExceptionBase.h"
#include "platform/Text.h"

// Codes of the field resolvers.
constexpr int KLV_PRN_BLAD_WYRAZENIA = 4006;
constexpr int KLV_PRN_BRAK_NAWIASU_WARUNKU = 4007;
constexpr int KLV_PRN_ZLY_WARUNEK = 4008;
constexpr int KLV_PRN_NIEZNANA_ZMIENNA = 4009;
constexpr int KLV_PRN_BRAK_NAWIASU_DWOCH_WYRAZEN = 4014;
constexpr int KLV_PRN_ZLE_DWA_WYRAZENIA = 4015;

class EKLVPrintError : public EKLVExceptionBase {
    BRL_CLASS(EKLVPrintError, EKLVExceptionBase)
    // ACause may be null: the error then has no cause.
    EKLVPrintError(int AKod, const Exception* ACause, const AnsiString& ATekst);

    int GetKod() const { return FKod; }
    const AnsiString& GetTekst() const { return FTekst; }
    AnsiString GetDescription() const;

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
