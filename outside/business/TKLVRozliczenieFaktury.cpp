#include "outside/business/TKLVRozliczenieFaktury.h"

#include <cstdio>

#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/SysUtils.h"

bool TKLVRozliczenieFaktury::UstalPlatnosciNowegoDokumentuBezKomunikatow(TDmKLVDokument* ADokument,
                                                                         long double AKwotaRozliczenia,
                                                                         long double& AKwotaPlatnosci,
                                                                         AnsiString& ABlad, TDmKLVDokument*, int) {
    const long double razem = ADokument->GetRazem();
    if (AKwotaRozliczenia > razem + 0.005L) {
        ABlad = Ansi("kwota rozliczenia większa niż wartość dokumentu");
        AKwotaPlatnosci = 0;
        return false;
    }
    AKwotaPlatnosci = razem - AKwotaRozliczenia;
    return true;
}

void TKLVRozliczenieFaktury::ZaplataWTransakcjiZapisuDokumentu(TDmKLVWDWykazy* AWykazy, int ADokId,
                                                               long double AKwotaRozliczenia, long double, void*,
                                                               void*, int, int) {
    char kwota[64];
    std::snprintf(kwota, sizeof kwota, "%.2Lf", AKwotaRozliczenia);
    AWykazy->BazaDanych->ExecSQL("insert into Zaplata (DokId, Kwota, Data) values (" + IntToStr(ADokId) + ", " +
                                 kwota + ", getdate())");
}
