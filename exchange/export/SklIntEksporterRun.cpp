// The export run: the walk along the list definition, the data phase with
// its merge and the sent state, the hand-over of the files, the archive.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/XmlEksport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/TStrings.h"

using namespace ElementyWykazow;

namespace {

// PostgreSQL compiles a statement to machine code when its plan's cost
// passes a bound; the export's large reads (the goods buffer's full load at
// 100,000 goods) pass it, and the compiling cost more than it saved (about
// a second of a 100,000-goods first export of ten). The run reads without it
// and gives the session back its own setting, whatever that was, on every
// way out: other work on the same connection keeps the product's settings.
class TBezKompilacjiZapytan {
public:
    explicit TBezKompilacjiZapytan(TDmKLVWDWykazy* AWykazy) : FBaza(AWykazy ? AWykazy->BazaDanych : nullptr) {
        if (!FBaza || FBaza->GetSilnik() != TKLVSilnik::Postgresql) return;
        TKMQuery q(nullptr);
        FBaza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        // Null on a server that has no such setting.
        q.GetSQL()->SetText("select current_setting('jit', true) as Jit");
        q.Open();
        if (q.GetEof() || !AnsiSameText(q.GetFields()->GetFields(0)->GetAsString(), "on")) return;
        q.Close();
        FBaza->ExecSQL("set jit = off");
        FWylaczona = true;
    }
    ~TBezKompilacjiZapytan() {
        if (!FWylaczona) return;
        try {
            FBaza->ExecSQL("set jit = on");
        } catch (...) {
            // A connection lost during the run took the setting with it, and
            // a transaction the failure aborted undoes the setting's change
            // when it is rolled back; the run's own outcome stands.
        }
    }
    TBezKompilacjiZapytan(const TBezKompilacjiZapytan&) = delete;
    TBezKompilacjiZapytan& operator=(const TBezKompilacjiZapytan&) = delete;

private:
    TKLVBazaDanych* FBaza;
    bool FWylaczona = false;
};

}  // namespace

bool SklIntEksporter::Zatrzymano() { return CzyZatrzymac && CzyZatrzymac(); }

SklIntEksporter::TCzytaneListy SklIntEksporter::CzytajListy(bool Slowniki) {
    // The reader of each list element; the dictionaries and the shop data
    // are read on a dictionary round only.
    struct TLista {
        int Numer;
        void (SklIntEksporter::*Czytaj)();
        bool Slownik;
    };
    static constexpr TLista Listy[] = {
        {sipDaneSklepu, &SklIntEksporter::EksportujDaneSklepu, true},
        {sipWJednostki_miary, &SklIntEksporter::EksportujJednostki, true},
        {sipWStawki_vat, &SklIntEksporter::EksportujStawkiVat, true},
        {sipWFormy_platnosci, &SklIntEksporter::EksportujFormyPlatnosci, true},
        {sipWWaluty, &SklIntEksporter::EksportujWaluty, true},
        {sipWMagazyny, &SklIntEksporter::EksportujMagazyny, true},
        {sipWUzytkownicy, &SklIntEksporter::EksportujUzytkownikow, true},
        {sipWAsortymenty, &SklIntEksporter::EksportujAsortymenty, true},
        {sipWGrupy_towarowe, &SklIntEksporter::EksportujGrupyTowarowe, true},
        {sipWParametry, &SklIntEksporter::EksportujParametry, true},
        {sipWKategorie, &SklIntEksporter::EksportujKategorie, true},
        {sipWArtykuly, &SklIntEksporter::EksportujArtykuly, true},
        {sipWKontrahenci, &SklIntEksporter::EksportujKontrahentow, false},
        {sipWTowary, &SklIntEksporter::EksportujTowary, false},
    };
    TCzytaneListy czytane;
    for (int i = 0; i < FDefinicja->IloscElementow(); ++i) {
        // What was read so far is dropped: nothing was written yet.
        if (Zatrzymano()) throw TZatrzymanieEksportu();
        const int numer = FDefinicja->Element(i)->Element->Id();
        for (const TLista& lista : Listy) {
            if (lista.Numer != numer || (lista.Slownik && !Slowniki)) continue;
            (this->*lista.Czytaj)();
            czytane.Sklep |= numer == sipDaneSklepu;
            czytane.Kontrahenci |= numer == sipWKontrahenci;
            czytane.Towary |= numer == sipWTowary;
        }
    }
    return czytane;
}

bool SklIntEksporter::ZapiszIPrzekazDane(const TCzytaneListy& Listy) {
    if (!Formater->CzySaDane()) {
        Komunikat("Nie ma nowych danych do eksportu", plInfo);
        WyslijCzekajacePliki();
        return false;
    }
    TStringList pliki;
    try {
        Komunikat(Ansi("Zapisywanie plików z danymi"), plInfo);
        if (!Formater->ZapiszPliki(&pliki))
            throw Exception(Ansi("Nie udało się zapisać plików z danymi w katalogu ") + FKonfig->KatExportu);
        ScalStan();
        if (Listy.Sklep) AktualizujStanSklepu(BiezaceDaneSklepu, WyslaneDaneSklepu);
        if (Listy.Kontrahenci) FKonfig->ZapiszDateZmianyKontrahentow(FWykazy);
        if (Listy.Towary) FKonfig->ZapiszDateZmianyTowarow(FWykazy);
        Komunikat("Zapisywanie aktualnego stanu", plFine);
        ZapiszAktualnyStan();
        PrzekazPliki(&pliki);
        Komunikat(Ansi("Eksport zakończono"), plInfo);
        return true;
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczas zapisu stanu aktualnego i wysyłki plików"));
        throw;
    }
}

// True when files of the additional folder or confirmations' PDF files went.
bool SklIntEksporter::WyslijPlikiBledowNaFTP() {
    bool wyslano = false;
    try {
        TStringList pliki;
        if (SpiszPlikiEksportu(&pliki, true, "xml") > 0) {
            Komunikat(Ansi("Rozpoczynam wysylanie plików błędów na serwer FTP."), plInfo);
            if (FKonfig->ZipEksport && SpakujPliki(&pliki)) SpiszPlikiEksportu(&pliki, true, "zip");
            WyslijPlikiNaFTP(&pliki, true, false, false);
        }
        if (FKonfig->WysylacDodKat && SpiszPlikiDodKat(&pliki, "*") > 0) {
            Komunikat(Ansi("Rozpoczynam wysylanie plików z katalogu dodatkowego na serwer FTP."), plInfo);
            if (FKonfig->ZipEksport && SpakujPliki(&pliki)) SpiszPlikiDodKat(&pliki, "zip");
            WyslijPlikiNaFTP(&pliki, false, true, false);
            wyslano = true;
        }
        if (FKonfig->WysylajPotwPdfFtp && SpiszPlikiPotwPdf(&pliki, "pdf") > 0) {
            WyslijPlikiNaFTP(&pliki, false, false, true);
            wyslano = true;
        }
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczasy odczytu i wysyłania plików błędów."));
        throw;
    }
    return wyslano;
}

void SklIntEksporter::WyslijPotwierdzenia() {
    try {
        MapaPotwierdzen potwierdzenia;
        if (PrzygotujPotwierdzenia(potwierdzenia)) {
            TStringList pliki;
            Formater->ZapiszPlikiPotwierdzen(&pliki);
            Komunikat(
                Ansi("Zapisano plik potwierdzeń zamówień: ") + (pliki.GetCount() > 0 ? pliki.Strings(0) : AnsiString()),
                plInfo);
            PrzekazPliki(&pliki);
            ZapiszStatusyPotwierdzen(potwierdzenia);
        }
        // Also the documents of earlier runs whose mail did not go.
        WyslijDokumentyNaEmail();
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczas generowania potwierdzeń"));
        throw;
    }
}

void SklIntEksporter::OgraniczArchiwa() {
    if (FKonfig->LimitEksp > 0) OgraniczArchiwum(FKonfig->LimitEksp, FKonfig->PrefiksWykazow);
    if (FKonfig->LimitPotw > 0) OgraniczArchiwum(FKonfig->LimitPotw, FKonfig->PrefiksPotwierdzen);
    if (FKonfig->LimitImp > 0) OgraniczArchiwum(FKonfig->LimitImp, FKonfig->PrefiksZamowien);
    if (FKonfig->LimitImpErr > 0) OgraniczArchiwum(FKonfig->LimitImpErr, "err_" + FKonfig->PrefiksZamowien);
}

bool SklIntEksporter::WykonajEksport() {
    if (!FDefinicja || FDefinicja->IloscElementow() < 1) {
        Komunikat(Ansi("UWAGA: nie można wykonać eksportu: brak lub źle zdefiniowany format pliku eksportu"),
                  plWarning);
        return false;
    }
    Komunikat("Rozpoczynam eksport", plInfo);
    bool wynik = false;
    try {
        const TBezKompilacjiZapytan bezKompilacji(FWykazy);
        Formater = std::make_unique<XmlEksport>();
        Formater->Inicjuj(FDefinicja, FKonfig, FDefinicjaPotwierdzen);
        Formater->CzyZatrzymac = CzyZatrzymac;
        const TCzytaneListy listy = CzytajListy(LicznikRund == 0);
        PelnaWysylka = false;
        if (Zatrzymano()) throw TZatrzymanieEksportu();
        wynik = ZapiszIPrzekazDane(listy);

        if (Zatrzymano()) throw TZatrzymanieEksportu();
        if (FKonfig->WyslijNaFTP && WyslijPlikiBledowNaFTP()) wynik = true;
        Biezace.Zwolnij();

        if (Zatrzymano()) throw TZatrzymanieEksportu();
        if (FKonfig->WykonujImport && FKonfig->RodzWysPotw != 0) WyslijPotwierdzenia();
    } catch (const TZatrzymanieEksportu&) {
        Komunikat(Ansi("Eksport przerwany na żądanie zatrzymania"), plInfo);
        Biezace.Zwolnij();
        Formater.reset();
        return wynik;
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd eksportu"));
        Biezace.Zwolnij();
        Formater.reset();
        throw;
    }
    Formater.reset();

    LicznikRund += 1;
    if (LicznikRund >= FKonfig->CoIleSprawdzWykazy) LicznikRund = 0;
    if (FKonfig->KopiaDoArchiwum) OgraniczArchiwa();
    return wynik;
}
