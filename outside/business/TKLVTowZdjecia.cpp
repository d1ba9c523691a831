/*
 * Loads the pictures of one goods item in two stages: first the list of numbers, names and
 * extensions, then the bytes of a single picture on request. The list comes either from a query or
 * from names handed over beforehand, which serve one load and are then forgotten. The bytes are
 * stored as hexadecimal text and decoded here.
 */
#include "outside/business/TKLVTowZdjecia.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

TKLVBazaDanych* Baza(TDmKLVWDWykazy* AWykazy) {
    if (!AWykazy || !AWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Zdjęcia bez połączenia z bazą"));
    return AWykazy->BazaDanych;
}

int Cyfra(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void TKLVDlugiZasobZdjecieTowaru::DoczytajDlugieDaneJesliJeszczeNieMa(TDmKLVWDWykazy* AWykazy) {
    // Both conditions matter: a caller that emptied Dane to free memory gets the bytes read again,
    // and so does a picture whose stored data is empty.
    if (FWczytane && !Dane.empty()) return;
    TKMQuery q(nullptr);
    Baza(AWykazy)->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Dane from TowZdjecie where TowId = " + IntToStr(FTowId) + " and Nr = " + IntToStr(FNr));
    q.Open();
    Dane.clear();
    if (!q.GetEof()) {
        const AnsiString hex = q.FieldByName("Dane")->GetAsString();
        Dane.reserve(hex.size() / 2);
        // Two digits make one byte: "4A" gives 4 * 16 + 10 = 74. A character that is no
        // hexadecimal digit yields -1 from Cyfra and raises the exception.
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            const int hi = Cyfra(hex[i]);
            const int lo = Cyfra(hex[i + 1]);
            if (hi < 0 || lo < 0) throw EKLVExceptionBase(Ansi("Uszkodzone dane zdjęcia ") + Nazwa);
            Dane += static_cast<char>(hi * 16 + lo);
        }
    }
    FWczytane = true;
}

void TKLVTowZdjecia::PrzyjmijOdczytane(int ATowId, std::vector<TKLVNazwaZdjecia> ANazwy) {
    // A new handover replaces one that was not taken yet.
    FOdczytaneDla = ATowId;
    FOdczytane = std::move(ANazwy);
}

void TKLVTowZdjecia::WczytajZBazy(int ATowId) {
    // This destroys the picture objects, so pointers got earlier from GetKolejne must not be used
    // after a reload.
    FZdjecia.clear();
    if (FOdczytaneDla == ATowId) {
        // Resetting the mark makes the next load of the same goods item query the database.
        FOdczytaneDla = -1;
        for (const TKLVNazwaZdjecia& n : FOdczytane)
            FZdjecia.push_back(std::make_unique<TKLVDlugiZasobZdjecieTowaru>(ATowId, n.Nr, n.Nazwa, n.Rozszerzenie));
        FOdczytane.clear();
        return;
    }
    TKMQuery q(nullptr);
    Baza(FWykazy)->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Nr, Nazwa, Rozszerzenie from TowZdjecie where TowId = " + IntToStr(ATowId) +
                        " order by Nr");
    q.Open();
    for (; !q.GetEof(); q.Next())
        FZdjecia.push_back(std::make_unique<TKLVDlugiZasobZdjecieTowaru>(ATowId, q.FieldByName("Nr")->GetAsInteger(),
                                                                         q.FieldByName("Nazwa")->GetAsString(),
                                                                         q.FieldByName("Rozszerzenie")->GetAsString()));
}

TKLVDlugiZasobZdjecieTowaru* TKLVTowZdjecia::GetKolejne(int AIndeks) {
    if (AIndeks < 0 || AIndeks >= GetIle()) return nullptr;
    return FZdjecia[AIndeks].get();
}
