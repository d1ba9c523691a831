#include "exchange/print/EKLVPrintError.h"

#include <array>

namespace {

struct TKomunikat {
    int Kod;
    const char* Tekst;  // UTF-8 source text
};

constexpr std::array<TKomunikat, 6> KatalogResolverow = {{
    {KLV_PRN_BLAD_WYRAZENIA, "Błąd wyrażenia liczbowego w projekcie wydruku"},
    {KLV_PRN_BRAK_NAWIASU_WARUNKU, "Nie znaleziono nawiasu kończącego tekst warunku w projekcie wydruku"},
    {KLV_PRN_ZLY_WARUNEK, "Źle sformułowany tekst warunku w projekcie wydruku"},
    {KLV_PRN_NIEZNANA_ZMIENNA, "Nieobsługiwana nazwa zmiennej w wyrażeniu liczbowym w projekcie wydruku"},
    {KLV_PRN_BRAK_NAWIASU_DWOCH_WYRAZEN, "Nie znaleziono nawiasu kończącego dwa wyrażenia liczbowe w projekcie wydruku"},
    {KLV_PRN_ZLE_DWA_WYRAZENIA, "Źle sformułowany tekst dwóch wyrażeń liczbowych w projekcie wydruku"},
}};

}  // namespace

AnsiString EKLVPrintError::KomunikatKodu(int AKod) {
    for (const TKomunikat& k : KatalogResolverow)
        if (k.Kod == AKod) return Ansi(k.Tekst);
    return AnsiString();
}

EKLVPrintError::EKLVPrintError(int AKod, const Exception* ACause, const AnsiString& ATekst)
    : EKLVExceptionBase(KomunikatKodu(AKod)), FKod(AKod), FTekst(ATekst) {
    if (ACause == nullptr) return;
    FMaPrzyczyne = true;
    FKlasaPrzyczyny = ACause->ClassName();
    FKomunikatPrzyczyny = ACause->GetAnsiMessage();
}

AnsiString EKLVPrintError::GetDescription() const {
    return (FKod == KLV_PRN_NIEZNANA_ZMIENNA ? AnsiString("Nazwa: ") : AnsiString("Tekst: ")) + FTekst;
}
