/*
 * Finds, reads and stores a user's mail account as a KonfigEmail record. ZapiszKonto looks up the
 * record's id, reads that record or opens a new one, lets SetKonto fill the columns and then
 * writes them. Passwords pass through one process-wide pair of functions, which must be installed
 * before an account with a password can be set.
 */
#include "outside/business/TDmKLVKonfigEmail.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

// Made on first use with both functions empty; callers test a function before calling it, since
// calling an empty std::function throws.
TKLVOchronaHasla& Ochrona() {
    static TKLVOchronaHasla ochrona;
    return ochrona;
}

}  // namespace

TDmKLVKonfigEmail::TDmKLVKonfigEmail(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, int /*AId*/)
    : TDmKLVElement(AOwner, AWykazy) {}

bool TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(TDmKLVWDWykazy* AWykazy, int& AKonfId, int AUzId,
                                                  TKLVEmailTypKonfiguracji ARodzaj) {
    AKonfId = -1;
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // The order makes the choice stable: of records 5 and 9 for the same user and kind, 5 is
    // taken.
    q.GetSQL()->SetText("select KonfId from KonfigEmail where UzId = " + IntToStr(AUzId) +
                        " and Rodzaj = " + IntToStr(ARodzaj) + " order by KonfId");
    q.Open();
    if (!q.GetEof()) AKonfId = q.FieldByName("KonfId")->GetAsInteger();
    return AKonfId >= 0;
}

TKLVKontoPoczty TDmKLVKonfigEmail::GetKonto() const {
    TKLVKontoPoczty k;
    k.Serwer = Trim(GetTekst("Serwer"));
    k.Port = GetInt("Port", k.Port);
    // Only a stored 1 gives TLS from the start; null, 0 or an unknown value such as 7 gives
    // STARTTLS.
    k.Tls = GetInt("TrybTLS") == TKLVKontoPoczty::OdPoczatku ? TKLVKontoPoczty::OdPoczatku : TKLVKontoPoczty::StartTls;
    k.Uzytkownik = GetTekst("Uzytkownik");
    const AnsiString zapisane = GetTekst("Haslo");
    k.Haslo = Ochrona().Odczytaj ? Ochrona().Odczytaj(zapisane) : zapisane;
    k.Nadawca = Trim(GetTekst("Nadawca"));
    k.PlikCA = GetTekst("PlikCA");
    return k;
}

void TDmKLVKonfigEmail::SetKonto(const TKLVKontoPoczty& AKonto) {
    AnsiString haslo;
    // An empty password needs no protection and is stored as empty text, replacing the earlier
    // one. The check and the protecting call come before the first setter, so an exception from
    // either leaves the record's columns as they were.
    if (!AKonto.Haslo.empty()) {
        // A password goes into the database protected, or not at all.
        if (!Ochrona().Zabezpiecz) throw Exception(Ansi("Nie można zabezpieczyć hasła poczty: brak ochrony haseł"));
        haslo = Ochrona().Zabezpiecz(AKonto.Haslo);
    }
    SetTekst("Serwer", Trim(AKonto.Serwer));
    SetInt("Port", AKonto.Port);
    SetInt("TrybTLS", AKonto.Tls);
    SetTekst("Uzytkownik", AKonto.Uzytkownik);
    SetTekst("Haslo", haslo);
    SetTekst("Nadawca", Trim(AKonto.Nadawca));
    SetTekst("PlikCA", AKonto.PlikCA);
}

int TDmKLVKonfigEmail::ZapiszKonto(TDmKLVWDWykazy* AWykazy, int AUzId, TKLVEmailTypKonfiguracji ARodzaj,
                                   const TKLVKontoPoczty& AKonto) {
    int konfId = -1;
    TDmKLVKonfigEmail konfiguracja(nullptr, AWykazy, -1);
    if (OdczytajKonfiguracjeEmail(AWykazy, konfId, AUzId, ARodzaj)) {
        konfiguracja.Odczytaj(konfId);
    } else {
        konfiguracja.OtworzNowy();
        // A new record starts with null columns, so it needs the user and kind by which the next
        // lookup will find it.
        konfiguracja.SetInt("UzId", AUzId);
        konfiguracja.SetInt("Rodzaj", ARodzaj);
    }
    konfiguracja.SetKonto(AKonto);
    konfiguracja.ZapiszZmiany();
    return konfiguracja.GetId();
}

void TDmKLVKonfigEmail::UstawOchroneHasla(const TKLVOchronaHasla& AOchrona) { Ochrona() = AOchrona; }
