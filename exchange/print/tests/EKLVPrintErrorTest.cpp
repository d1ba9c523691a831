// The print error: the catalogue's message per code, the description that
// points at the template, and the cause it carries.
#include <gtest/gtest.h>

#include "exchange/print/EKLVPrintError.h"
#include "platform/Exception.h"

namespace {

TEST(EKLVPrintError, CarriesTheCataloguesTextTheFieldAndItsCause) {
    const struct {
        int Kod;
        const char* Komunikat;
        const char* Opis;
    } przypadki[] = {
        {4006, "Błąd wyrażenia liczbowego w projekcie wydruku", "Tekst: %Kwota(1"},
        {4007, "Nie znaleziono nawiasu kończącego tekst warunku w projekcie wydruku", "Tekst: %Kwota(1"},
        {4008, "Źle sformułowany tekst warunku w projekcie wydruku", "Tekst: %Kwota(1"},
        {4009, "Nieobsługiwana nazwa zmiennej w wyrażeniu liczbowym w projekcie wydruku", "Nazwa: %Kwota(1"},
        {4014, "Nie znaleziono nawiasu kończącego dwa wyrażenia liczbowe w projekcie wydruku", "Tekst: %Kwota(1"},
        {4015, "Źle sformułowany tekst dwóch wyrażeń liczbowych w projekcie wydruku", "Tekst: %Kwota(1"},
    };
    for (const auto& p : przypadki) {
        const EKLVPrintError e(p.Kod, nullptr, "%Kwota(1");
        EXPECT_EQ(e.GetKod(), p.Kod);
        EXPECT_EQ(AnsiToUtf8(e.GetAnsiMessage()), p.Komunikat);
        EXPECT_EQ(AnsiToUtf8(e.GetDescription()), p.Opis);
        EXPECT_FALSE(e.GetMaPrzyczyne());
        EXPECT_TRUE(e.InheritsFrom("EKLVExceptionBase"));
    }
    const EConvertError przyczyna(Ansi("zła liczba"));
    const EKLVPrintError z(4006, &przyczyna, "1.2.3)");
    EXPECT_TRUE(z.GetMaPrzyczyne());
    EXPECT_EQ(z.GetKlasaPrzyczyny(), "EConvertError");
    EXPECT_EQ(AnsiToUtf8(z.GetKomunikatPrzyczyny()), "zła liczba");
}

}  // namespace
