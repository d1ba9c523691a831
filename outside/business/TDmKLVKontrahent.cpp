#include "outside/business/TDmKLVKontrahent.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"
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

AnsiString TDmKLVKontrahent::GetOpisy(int AZnaczenie) const {
    if (GetId() < 0) return AnsiString();
    return klv_detail::JedenTekst(GetBazaDanych(),
                                  "select Tekst from KontrOpis where KontrId = " + IntToStr(GetId()) +
                                      " and Znaczenie = " + IntToStr(AZnaczenie) + " and Nr = 0",
                                  "Tekst");
}

AnsiString TDmKLVKontrahent::GetPoleAdresu(int AIndeks, int ATypPola) const {
    if (GetId() < 0) return AnsiString();
    return klv_detail::JedenTekst(GetBazaDanych(),
                                  "select Tekst from KontrAdres where KontrId = " + IntToStr(GetId()) + " and Nr = " +
                                      IntToStr(AIndeks) + " and Typ = " + IntToStr(ATypPola),
                                  "Tekst");
}

int TDmKLVKontrahent::ZnajdzKontrahentKrajIdDlaKontrId(TDmKLVWDWykazy* AWykazy, int AKontrId, AnsiString& AKraj) {
    AKraj.clear();
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select k.KrajId, r.Nazwa from Kontrahent k join Kraj r on r.KrajId = k.KrajId "
                        "where k.KontrId = " + IntToStr(AKontrId));
    q.Open();
    if (q.GetEof()) return -1;
    AKraj = q.FieldByName("Nazwa")->GetAsString();
    return q.FieldByName("KrajId")->GetAsInteger();
}

int TDmKLVKontrahent::OdczytajObslugeOkresuRozliczeniowego(TDmKLVWDWykazy* AWykazy, int AKontrId) {
    return klv_detail::JednaLiczba(AWykazy->BazaDanych,
                                   "select ObslugaOkresu from Kontrahent where KontrId = " + IntToStr(AKontrId),
                                   "ObslugaOkresu", 0);
}
