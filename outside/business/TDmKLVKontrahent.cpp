#include "outside/business/TDmKLVKontrahent.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

TDmKLVKontrahent::TDmKLVKontrahent(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

void TDmKLVKontrahent::Odczytaj(int AId) {
    TDmKLVElement::Odczytaj(AId);
    FNrSklepu = -1;
    FNrSeryjny.clear();
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select NrSklepu, NrSeryjny from Sklep where SklepId = " + IntToStr(AId));
    q.Open();
    if (q.GetEof()) return;
    FNrSklepu = q.FieldByName("NrSklepu")->GetAsInteger();
    FNrSeryjny = q.FieldByName("NrSeryjny")->GetAsString();
}

void TDmKLVKontrahent::UstawJakDlaSklepu(int ASklepId, int /*AOpcja1*/, int /*AOpcja2*/) {
    int shop = ASklepId;
    if (shop < 0) {
        TKMQuery q(nullptr);
        GetBazaDanych()->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select top 1 SklepId from Instalacja order by InstId");
        q.Open();
        if (q.GetEof() || q.FieldByName("SklepId")->GetIsNull())
            throw EKLVExceptionBase(Ansi("Instalacja nie wskazuje własnego sklepu"));
        shop = q.FieldByName("SklepId")->GetAsInteger();
    }
    Odczytaj(shop);
    if (FNrSklepu < 0) throw EKLVExceptionBase(Ansi("Kontrahent ") + IntToStr(shop) + Ansi(" nie jest sklepem"));
}
