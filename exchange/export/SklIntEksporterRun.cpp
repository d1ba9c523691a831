// The export run: the walk along the list definition, the data phase with
// its merge and the sent state, the hand-over of the files, the archive.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "platform/TStrings.h"

bool SklIntEksporter::Zatrzymano() { return CzyZatrzymac && CzyZatrzymac(); }

bool SklIntEksporter::WykonajEksport() {
    if (!FDefinicja || FDefinicja->IloscElementow() < 1) {
        Komunikat(Ansi("UWAGA: nie można wykonać eksportu: brak lub źle zdefiniowany format pliku eksportu"),
                  plWarning);
        return false;
    }
    Komunikat("Rozpoczynam eksport", plInfo);
    bool Sklep = false, Kontrahenci = false, Towary = false, Wynik = false;
    try {
        Formater = std::make_unique<XmlEksport>();
        Formater->Inicjuj(FDefinicja, FKonfig, FDefinicjaPotwierdzen);
        Formater->CzyZatrzymac = CzyZatrzymac;
        const bool Slowniki = LicznikRund == 0;
        for (int i = 0; i < FDefinicja->IloscElementow(); ++i) {
            // What was read so far is dropped: nothing was written yet.
            if (Zatrzymano()) throw TZatrzymanieEksportu();
            switch (FDefinicja->Element(i)->Element->Id()) {
            case 2: if (Slowniki) { EksportujDaneSklepu(); Sklep = true; } break;
            case 28: if (Slowniki) EksportujJednostki(); break;
            case 34: if (Slowniki) EksportujStawkiVat(); break;
            case 41: if (Slowniki) EksportujFormyPlatnosci(); break;
            case 48: if (Slowniki) EksportujWaluty(); break;
            case 55: if (Slowniki) EksportujMagazyny(); break;
            case 60: if (Slowniki) EksportujUzytkownikow(); break;
            case 67: if (Slowniki) EksportujAsortymenty(); break;
            case 79: if (Slowniki) EksportujGrupyTowarowe(); break;
            case 92: if (Slowniki) EksportujParametry(); break;
            case 105: if (Slowniki) EksportujKategorie(); break;
            case 116: if (Slowniki) EksportujArtykuly(); break;
            case 120: EksportujKontrahentow(); Kontrahenci = true; break;
            case 227: EksportujTowary(); Towary = true; break;
            default: break;
            }
        }
        PelnaWysylka = false;
        if (Zatrzymano()) throw TZatrzymanieEksportu();

        if (!Formater->CzySaDane()) {
            Komunikat("Nie ma nowych danych do eksportu", plInfo);
            WyslijCzekajacePliki();
        } else {
            TStringList Pliki;
            try {
                Komunikat(Ansi("Zapisywanie plików z danymi"), plInfo);
                if (!Formater->ZapiszPliki(&Pliki))
                    throw Exception(Ansi("Nie udało się zapisać plików z danymi w katalogu ") + FKonfig->KatExportu);
                ScalStan();
                if (Sklep)
                    AktualizujStanSklepu(BiezaceDaneSklepu, WyslaneDaneSklepu);
                if (Kontrahenci)
                    FKonfig->ZapiszDateZmianyKontrahentow(FWykazy);
                if (Towary)
                    FKonfig->ZapiszDateZmianyTowarow(FWykazy);
                Komunikat("Zapisywanie aktualnego stanu", plFine);
                ZapiszAktualnyStan();
                PrzekazPliki(&Pliki);
                Komunikat(Ansi("Eksport zakończono"), plInfo);
                Wynik = true;
            } catch (const Exception& E) {
                KomunikatBledu(&E, Ansi("Błąd podczas zapisu stanu aktualnego i wysyłki plików"));
                throw;
            }
        }

        if (Zatrzymano()) throw TZatrzymanieEksportu();
        if (FKonfig->WyslijNaFTP) {
            try {
                TStringList Pliki;
                if (SpiszPlikiEksportu(&Pliki, true, "xml") > 0) {
                    Komunikat(Ansi("Rozpoczynam wysylanie plików błędów na serwer FTP."), plInfo);
                    if (FKonfig->ZipEksport && SpakujPliki(&Pliki))
                        SpiszPlikiEksportu(&Pliki, true, "zip");
                    WyslijPlikiNaFTP(&Pliki, true, false, false);
                }
                if (FKonfig->WysylacDodKat && SpiszPlikiDodKat(&Pliki, "*") > 0) {
                    Komunikat(Ansi("Rozpoczynam wysylanie plików z katalogu dodatkowego na serwer FTP."), plInfo);
                    if (FKonfig->ZipEksport && SpakujPliki(&Pliki))
                        SpiszPlikiDodKat(&Pliki, "zip");
                    WyslijPlikiNaFTP(&Pliki, false, true, false);
                    Wynik = true;
                }
                if (FKonfig->WysylajPotwPdfFtp && SpiszPlikiPotwPdf(&Pliki, "pdf") > 0) {
                    WyslijPlikiNaFTP(&Pliki, false, false, true);
                    Wynik = true;
                }
            } catch (const Exception& E) {
                KomunikatBledu(&E, Ansi("Błąd podczasy odczytu i wysyłania plików błędów."));
                throw;
            }
        }
        Biezace.Zwolnij();

        if (Zatrzymano()) throw TZatrzymanieEksportu();
        if (FKonfig->WykonujImport && FKonfig->RodzWysPotw != 0) {
            try {
                MapaPotwierdzen Potwierdzenia;
                if (PrzygotujPotwierdzenia(Potwierdzenia)) {
                    TStringList Pliki;
                    Formater->ZapiszPlikiPotwierdzen(&Pliki);
                    Komunikat(Ansi("Zapisano plik potwierdzeń zamówień: ") +
                                  (Pliki.GetCount() > 0 ? Pliki.Strings(0) : AnsiString()),
                              plInfo);
                    PrzekazPliki(&Pliki);
                    ZapiszStatusyPotwierdzen(Potwierdzenia);
                }
            } catch (const Exception& E) {
                KomunikatBledu(&E, Ansi("Błąd podczas generowania potwierdzeń"));
                throw;
            }
        }
    } catch (const TZatrzymanieEksportu&) {
        Komunikat(Ansi("Eksport przerwany na żądanie zatrzymania"), plInfo);
        Biezace.Zwolnij();
        Formater.reset();
        return Wynik;
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Błąd eksportu"));
        Biezace.Zwolnij();
        Formater.reset();
        throw;
    }
    Formater.reset();

    LicznikRund += 1;
    if (LicznikRund >= FKonfig->CoIleSprawdzWykazy)
        LicznikRund = 0;
    if (FKonfig->KopiaDoArchiwum) {
        if (FKonfig->LimitEksp > 0)
            OgraniczArchiwum(FKonfig->LimitEksp, FKonfig->PrefiksWykazow);
        if (FKonfig->LimitPotw > 0)
            OgraniczArchiwum(FKonfig->LimitPotw, FKonfig->PrefiksPotwierdzen);
        if (FKonfig->LimitImp > 0)
            OgraniczArchiwum(FKonfig->LimitImp, FKonfig->PrefiksZamowien);
        if (FKonfig->LimitImpErr > 0)
            OgraniczArchiwum(FKonfig->LimitImpErr, "err_" + FKonfig->PrefiksZamowien);
    }
    return Wynik;
}
