/*
 * Computes VAT, price comparisons and interest; the VAT functions share one rate table guarded by
 * a mutex. Until UstawStawkiVat fills it, every rate counts as 0 %, so gross equals net.
 */
#include "outside/business/TKLVKwoty.h"

#include <cmath>
#include <mutex>

namespace {

std::mutex& Blokada() {
    static std::mutex m;
    return m;
}

// Callers must hold the lock from Blokada while they use the returned reference.
std::map<int, long double>& Stawki() {
    static std::map<int, long double> s;
    return s;
}

long double Zaokraglij(long double AValue, int APlaces) {
    const long double scale = std::pow(10.0L, APlaces < 0 ? 0 : APlaces);
    return std::round(AValue * scale) / scale;
}

}  // namespace

void UstawStawkiVat(const std::map<int, long double>& AStawki) {
    std::lock_guard<std::mutex> lock(Blokada());
    Stawki() = AStawki;
}

long double ProcentStawkiVat(short AStawka) {
    std::lock_guard<std::mutex> lock(Blokada());
    const auto found = Stawki().find(AStawka);
    return found != Stawki().end() ? found->second : 0;
}

long double NettoDoBrutto(short AStawka, long double ANetto) {
    return ANetto * (100.0L + ProcentStawkiVat(AStawka)) / 100.0L;
}

// Example at 23 %: a gross of 123 holds a net of 123 * 100 / 123 = 100, so the tax is 23.
long double PodatekZBrutto(short AStawka, long double ABrutto) {
    return ABrutto - ABrutto * 100.0L / (100.0L + ProcentStawkiVat(AStawka));
}

int PorownajKwoty(long double A, long double B, int AMiejsca) {
    const long double a = Zaokraglij(A, AMiejsca);
    const long double b = Zaokraglij(B, AMiejsca);
    return a > b ? 1 : (a < b ? -1 : 0);
}

int PorownajCenyNetto(long double A, long double B) { return PorownajKwoty(A, B, 4); }

// Example: 1000 at 10 % for 30 days is 8.219..., rounded to 8.22. A negative amount gives the same
// figure with a minus sign.
long double ObliczOdsetkiOdDokumentu(long double AKwota, double ATermin, double AData, long double AStopa) {
    const long double dni = std::trunc(AData - ATermin);
    if (dni <= 0) return 0;
    const long double odsetki = AKwota * AStopa / 100.0L * dni / 365.0L;
    return std::copysign(std::floor(std::fabs(odsetki) * 100.0L + 0.5L) / 100.0L, odsetki);
}
