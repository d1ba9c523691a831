// The print error: the catalogue's message per code, the description that
// points at the template, and the cause it carries.
#include <gtest/gtest.h>

#include "exchange/print/EKLVPrintError.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// Errors are built from a code, an optional cause and a detail text, then read back through their
// getters and compared with the catalogue's Polish texts. The first test covers codes that quote a
// piece of the template and shows how a cause is recorded, the second goes through the remaining
// numbers with the title, icon and code string as well, and the third checks that Clone followed
// by Assign gives a full copy. Texts are kept in the ANSI code page, so they are converted to
// UTF-8 before being compared with the literals here.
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
        // A null cause is allowed and means that none is recorded, as GetMaPrzyczyne confirms.
        const EKLVPrintError e(p.Kod, nullptr, "%Kwota(1");
        EXPECT_EQ(e.GetKod(), p.Kod);
        EXPECT_EQ(AnsiToUtf8(e.GetAnsiMessage()), p.Komunikat);
        // The same detail text is introduced by "Tekst: " for five of the codes and by "Nazwa: "
        // for 4009, which complains about a name rather than an expression.
        EXPECT_EQ(AnsiToUtf8(e.GetDescription()), p.Opis);
        EXPECT_FALSE(e.GetMaPrzyczyne());
        // The ancestor is checked by its name at run time, not by a C++ cast.
        EXPECT_TRUE(e.InheritsFrom("EKLVExceptionBase"));
    }
    const EConvertError przyczyna(Ansi("zła liczba"));
    const EKLVPrintError z(4006, &przyczyna, "1.2.3)");
    EXPECT_TRUE(z.GetMaPrzyczyne());
    // The cause is kept as its class name and its message, so a handler can report both without
    // knowing the type that was thrown.
    EXPECT_EQ(z.GetKlasaPrzyczyny(), "EConvertError");
    EXPECT_EQ(AnsiToUtf8(z.GetKomunikatPrzyczyny()), "zła liczba");
}

// Every number of the catalogue with the title, icon, message and description
// the user reads; the detail text "X" shows where the raiser's text goes.
TEST(EKLVPrintError, CatalogueGivesTitleIconMessageAndDescriptionPerNumber) {
    // Each title goes with one icon in the table: the first two with 1, the last with 0.
    constexpr const char* Ustawienia = "Uzupełnij ustawienia";
    constexpr const char* Niedozwolona = "Operacja niedozwolona";
    constexpr const char* Blad = "Wystąpił błąd";
    // Numbers outside the catalogue still get the error title, icon 0 and a code string such as
    // "Prn/4017"; only the message and the description are empty, and nothing is thrown.
    const struct {
        int Kod;
        const char* Tytul;
        int Ikona;
        const char* Komunikat;
        const char* Opis;
    } przypadki[] = {
        {4001, Ustawienia, 1, "Wybierz jeden magazyn lub zmień poziom cen",
         "Raport w cenach magazynowych może być wykonany tylko dla jednego magazynu"},
        {4002, Ustawienia, 1, "Wybierz typy dokumentów",
         "Należy wybrać przynajmniej jeden typ dokumentu, który będzie uwzględniany w raporcie"},
        {4003, Niedozwolona, 1, "Nie można wydrukować tego dokumentu",
         "Program nie obsługuje wydruku tego typu dokumentów"},
        {4004, Niedozwolona, 1, "Nie można wydrukować nowego dokumentu",
         "Dokument powinien zostać najpierw zapisany do bazy danych"},
        // A settings-like text, yet an error.
        {4005, Blad, 0, "Utracone dane dokumentu oryginalnego",
         "Brak informacji o dokumencie oryginalnym. Nie można drukować tego dokumentu"},
        {4009, Blad, 0, "Nieobsługiwana nazwa zmiennej w wyrażeniu liczbowym w projekcie wydruku", "Nazwa: X"},
        {4010, Blad, 0, "Brak kompletnego projektu wydruku",
         "W pliku X nie ma kompletu pasm ani dla tekstowego ani dla graficznego projektu wydruku"},
        {4011, Blad, 0, "Błąd odczytu pliku definicji wydruków dokumentów", "Błąd odczytu pliku X"},
        {4012, Blad, 0, "Brak wydruków dla tego dokumentu",
         "W pliku definicji wydruków dokumentów nie ma ani jednego wpisu dla typu wydruku 'X'"},
        // The detail text is ignored.
        {4013, Blad, 0, "Brak pozycji dokumentu",
         "Cennik można drukować tylko na podstawie dokumentów z pozycjami towarowymi"},
        {4016, Blad, 0, "Błędnie wpisana wartość offsetu liczby początkowej dla rejestru zakupu", "Tekst: X"},
        {4021, Blad, 0, "Przekłamanie pozycji cennika - proszę ponowić wydruk",
         "Zabezpieczenie przed drukowaniem nieprawidłowych danych.\r\nX"},
        {4022, Blad, 0, "Przekłamanie pozycji dokumentu - proszę ponowić wydruk",
         "Zabezpieczenie przed drukowaniem nieprawidłowych danych.\r\nX"},
        {4023, Blad, 0, "Przekłamanie pozycji dokumentu oryginalnego - proszę ponowić wydruk",
         "Zabezpieczenie przed drukowaniem nieprawidłowych danych.\r\nX"},
        // Outside the catalogue (4017 to 4020 are gaps).
        {4017, Blad, 0, "", ""},
        {4024, Blad, 0, "", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Kod);
        // Every case gets the same "X", so codes with a fixed description, such as 4001 or 4013,
        // also prove that they ignore the detail text.
        const EKLVPrintError e(p.Kod, nullptr, "X");
        EXPECT_EQ(AnsiToUtf8(e.BrlTitle()), p.Tytul);
        EXPECT_EQ(e.BrlIcon(), p.Ikona);
        EXPECT_EQ(AnsiToUtf8(e.BrlMessage()), p.Komunikat);
        EXPECT_EQ(AnsiToUtf8(e.GetDescription()), p.Opis);
        EXPECT_EQ(e.BrlCode(), "Prn/" + IntToStr(p.Kod));
    }
    // An empty detail text leaves the two pieces of 4010 side by side.
    EXPECT_EQ(AnsiToUtf8(EKLVPrintError(4010, nullptr, "").GetDescription()),
              "W pliku  nie ma kompletu pasm ani dla tekstowego ani dla graficznego projektu wydruku");
}

TEST(EKLVPrintError, CloneCompletedByAssignDescribesAsItsSource) {
    const EConvertError przyczyna(Ansi("zła liczba"));
    const EKLVPrintError zrodlo(4012, &przyczyna, "FV");
    // Clone alone is not a full copy: it carries the code but leaves the detail text empty. Assign
    // has to follow, or the description of 4012 would lack the "FV" that names the kind of
    // printout.
    const std::unique_ptr<EKLVPrintError> kopia = zrodlo.Clone();
    EXPECT_EQ(kopia->GetKod(), 4012);
    EXPECT_TRUE(kopia->GetTekst().empty());
    kopia->Assign(zrodlo);
    EXPECT_EQ(kopia->GetDescription(), zrodlo.GetDescription());
    EXPECT_EQ(kopia->GetMessage(), zrodlo.GetMessage());
    // The cause has to survive the copy too, so a handler that keeps the clone can still show what
    // led to the error.
    EXPECT_EQ(kopia->GetKomunikatPrzyczyny(), zrodlo.GetKomunikatPrzyczyny());
}

}  // namespace
