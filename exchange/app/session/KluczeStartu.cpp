/*
 * Reads start keys from the command line into TKluczeStartu and checks that a user is known, from
 * the key or from the stored connection.
 */
#include "exchange/app/session/KluczeStartu.h"

#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVPolaczenia.h"
#include "platform/SysUtils.h"

void SprawdzUzytkownikaUslugi(const AnsiString& Baza, const AnsiString& Ident) {
    // A user given on the command line settles it without the connections file being read.
    if (!Trim(Ident).empty()) return;
    const TKLVPolaczenie polaczenie = TKLVPolaczenia::Wczytaj().Znajdz(Baza);
    if (!Trim(polaczenie.Uzytkownik).empty()) return;
    throw EKLVBladKonfiguracji(Ansi("Brak użytkownika bazy handlowej: podaj -IDENT=<użytkownik> albo Uzytkownik= "
                                    "w połączeniu \"") +
                               polaczenie.Nazwa + Ansi("\" pliku połączeń ") + TKLVPolaczenia::SciezkaPliku());
}

int LiczbaDziesietna(const AnsiString& Tekst, int ADomyslna) {
    if (Tekst.empty()) return ADomyslna;
    size_t i = (Tekst[0] == '-' || Tekst[0] == '+') ? 1 : 0;
    // Ten digits are enough for every int and keep the sum far inside long long; a longer text
    // gives the default, even one padded with zeros.
    if (i == Tekst.size() || Tekst.size() - i > 10) return ADomyslna;
    long long v = 0;
    for (; i < Tekst.size(); ++i) {
        if (Tekst[i] < '0' || Tekst[i] > '9') return ADomyslna;
        v = v * 10 + (Tekst[i] - '0');
    }
    // The sign is applied before the range test, so that -2147483648 is accepted.
    if (Tekst[0] == '-') v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return ADomyslna;
    return static_cast<int>(v);
}

void CzytajKluczeStartu(const std::vector<AnsiString>& Parametry, bool ZMyslnikiem, TKluczeStartu& Klucze) {
    // The order matters: the first three are the plain keys, and the dashed ones repeat them in
    // the same order, so k % 3 names the field. "-CZEKAJ=" is 5, and 5 % 3 = 2 falls to default.
    static const char* const Nazwy[] = {"BAZA=", "IDENT=", "CZEKAJ=", "-BAZA=", "-IDENT=", "-CZEKAJ="};
    const int ile = ZMyslnikiem ? 6 : 3;
    for (const AnsiString& surowy : Parametry) {
        const AnsiString parametr = Trim(surowy);
        const AnsiString duze = AnsiUpperCase(parametr);
        for (int k = 0; k < ile; ++k) {
            const AnsiString klucz = Nazwy[k];
            if (duze.rfind(klucz, 0) != 0) continue;
            // Cut from the parameter as written, not from its upper-case copy. An empty value
            // still replaces an earlier one.
            const AnsiString wartosc = Trim(parametr.substr(klucz.size()));
            switch (k % 3) {
                case 0: Klucze.Baza = wartosc; break;
                case 1: Klucze.Ident = wartosc; break;
                default:
                    Klucze.Czekaj = LiczbaDziesietna(wartosc, 30);
                    Klucze.CzekajPodane = true;
                    break;
            }
            break;
        }
    }
}
