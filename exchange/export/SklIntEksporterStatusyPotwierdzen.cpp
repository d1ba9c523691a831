// After the confirmation file went out: each confirmed status is stored on
// its central order, so that an order is confirmed once per status, and the
// realising documents of realised orders are noted and mailed when so
// configured; a mail that fails stays noted for a later run.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/app/FolderDanych.h"
#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/print/TDmPdf2Email.h"
#include "library/foundation/TMCfgParam.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKonfigEmail.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVListaPodpisEmail.h"
#include "outside/business/TDmKLVPodpisEmail.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVWiadomoscEmail.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {
constexpr TKLVEmailTypKonfiguracji RodzajEmail = 3;
constexpr int ParametrPlatnikOdbiorca = 753;
// Of a line of the list that is no document's, the log quotes this many
// bytes at most: the line may be of any length (a damaged file, a file
// written by anything), and its warning comes at every start.
constexpr size_t NajwiecejBajtowWierszaWLogu = 120;

// A noted document as the log names it: its realising document and its
// order, or the order's id where they cannot be read.
AnsiString NazwaDokumentowDoLogu(TDmKLVDokument& AZamowienie, TDmKLVDokument& ARealizujacy) {
    return NazwaDoLogu(ARealizujacy.GetNrDok()) + Ansi(" zamówienia ") + NazwaDoLogu(AZamowienie.GetNrDok());
}
AnsiString NazwaZamowieniaDoLogu(int ADokId) { return Ansi("zamówienia DokId ") + IntToStr(ADokId); }

// As much of the line as the log quotes, cut between whole characters so
// that the quote reads as the line does.
std::string_view PoczatekWiersza(std::string_view AWiersz) {
    size_t koniec = 0;
    while (koniec < AWiersz.size()) {
        const size_t znak = static_cast<size_t>(std::max(1, DlugoscZnakuUtf8(AWiersz, koniec)));
        if (koniec + znak > NajwiecejBajtowWierszaWLogu) break;
        koniec += znak;
    }
    return AWiersz.substr(0, koniec);
}

// The line as its warning quotes it, with its length when it is cut.
AnsiString CytatWiersza(std::string_view AWiersz) {
    const std::string_view poczatek = PoczatekWiersza(AWiersz);
    AnsiString cytat = NazwaDoLoguZBajtow(std::string(poczatek));
    if (poczatek.size() < AWiersz.size())
        cytat += Ansi("… (długość wiersza w bajtach: ") + std::to_string(AWiersz.size()) + ")";
    return cytat;
}
}  // namespace

void SklIntEksporter::ZapiszStatusyPotwierdzen(const MapaPotwierdzen& Potwierdzenia) {
    // The first of the run's two steps with the list.
    FListaEmailNiezapisana = false;
    if (Potwierdzenia.empty()) return;
    Komunikat(Ansi("Zapisuję wysłane statusy potwierdzeń zamówień"), plInfo);
    std::optional<TKLVPonowieniaEmail> doWysylki;
    if (FKonfig->WysylajPotwPdfEMail && FPdf2Email) {
        doWysylki.emplace(PlikDokumentowDoWysylkiEmail());
        WczytajListeEmail(*doWysylki);
    }
    try {
        for (const auto& [DokId, P] : Potwierdzenia) {
            // Noted before the status is stored: a run that dies between the
            // two confirms the order again and finds it noted, never the other
            // way. Where it cannot be noted its status waits too, and the next
            // run confirms it again.
            if (doWysylki && CzyStatusZrealizowany(P.Status) && P.DokIdRealizujacy > 0) {
                if (FListaEmailNiezapisana) continue;
                if (doWysylki->Dodaj({.DokId = DokId,
                                      .SklepId = P.SklepId,
                                      .SklepDokId = P.SklepDokId,
                                      .DokIdRealizujacy = P.DokIdRealizujacy}) &&
                    !ZapiszListeEmail(*doWysylki))
                    continue;
            }
            FWykazy->BazaDanych->ExecSQL("Update Dok SET Opcja3 = " + IntToStr(P.Status) + ", Zmiana = getdate()" +
                                         " WHERE DokId = " + IntToStr(DokId));
        }
    } catch (...) {
        // The run ends here, before its mailing: the next one starts afresh.
        FListaEmailNiezapisana = false;
        throw;
    }
}

AnsiString SklIntEksporter::PlikDokumentowDoWysylkiEmail() const {
    const AnsiString katalog = Trim(FKonfig->KatStanow).empty() ? FolderStanu() : FKonfig->KatStanow;
    return katalog + "\\" + FKonfig->NazwaStanu + "_email.txt";
}

void SklIntEksporter::WyslijDokumentyNaEmail() {
    if (!FKonfig->WysylajPotwPdfEMail || !FPdf2Email) return;
    // The last of the run's two steps with the list: the next run tries to
    // write it again.
    struct TKoniecBiegu {
        bool& Niezapisana;
        ~TKoniecBiegu() { Niezapisana = false; }
    } koniecBiegu{FListaEmailNiezapisana};
    // Nothing goes whose sending the list could not remember.
    if (FListaEmailNiezapisana) return;
    TKLVPonowieniaEmail lista(PlikDokumentowDoWysylkiEmail());
    WczytajListeEmail(lista);
    const TDateTime teraz = Now();
    const bool ograniczono = OgraniczOdlegleProby(lista, teraz);
    // Given up before anything goes, so that no third message follows them.
    const std::vector<std::pair<AnsiString, AnsiString>> porzucone = PorzucOstatnieKopieBezOdpowiedzi(lista);
    if ((ograniczono || !porzucone.empty()) && !ZapiszListeEmail(lista)) return;
    for (const auto& [nazwa, rezygnacja] : porzucone)
        Komunikat(Ansi("Rezygnuję z wysyłki na Email dokumentu realizacji ") + nazwa + ": " + rezygnacja, plSevere);
    // A document refused for now waits its interval.
    std::vector<std::pair<int, int>> nalezne;
    for (const auto& [klucz, wpis] : lista.Wpisy())
        if (wpis.NastepnaProba <= teraz) nalezne.push_back(klucz);
    int pozostale = static_cast<int>(nalezne.size());
    std::optional<AnsiString> nadawca;
    for (const auto& [dokId, dokIdRealizujacy] : nalezne) {
        if (Zatrzymano()) return;
        TKLVPonowienieEmail& wpis = *lista.Znajdz(dokId, dokIdRealizujacy);
        // As it stood before this try: a send that never reached the server
        // gives its try back.
        const TKLVPonowienieEmail przed = wpis;
        // A Message-ID noted already was a send that may have reached the
        // server, or one killed before it could: the document goes again as
        // that message.
        if (wpis.IdWiadomosci.empty()) {
            if (!nadawca) nadawca = NadawcaEmail();
            wpis.IdWiadomosci = NowyIdWiadomosciEmail(*nadawca);
            wpis.Kopie = 0;
        }
        // The try is counted in the same write that notes the id, before the
        // send starts, and its message as a copy the server may hold only in
        // the write made once the server has taken the envelope, before the
        // text goes. A kill while the connection, the greeting, TLS, the
        // login, the PDF or the envelope are under way leaves the document to
        // go at the next run as the same message, however many such kills
        // come; a kill once its text started leaves the copy counted, so that
        // no kill lets a third copy go; and nothing goes that the list could
        // not take off again.
        const TDateTime chwila = Now();
        ++wpis.Proby;
        // A first try ahead of now was noted while the clock stood ahead: the
        // days of tries counted from it would last until the clock caught up
        // with it and those days more.
        if (wpis.PierwszaProba == 0 || wpis.PierwszaProba > chwila) wpis.PierwszaProba = chwila;
        if (!ZapiszListeEmail(lista)) return;
        AnsiString powod, nazwa;
        bool moglaDotrzec = false;
        bool kopiaPoszla = false;
        const TKLVBladPoczty blad = WyslijDokumentNaEmail(wpis, powod, nazwa, moglaDotrzec, [&] {
            ++wpis.Kopie;
            kopiaPoszla = true;
            return ZapiszListeEmail(lista);
        });
        if (blad == TKLVBladPoczty::Brak) {
            lista.Usun(dokId, dokIdRealizujacy);
            if (!ZapiszListeEmail(lista)) return;
            --pozostale;
            continue;
        }
        // The others would fail alike, each after its own wait.
        const bool wstrzymajPozostale = blad == TKLVBladPoczty::Serwer || blad == TKLVBladPoczty::Konfiguracja;
        if (!moglaDotrzec && (wstrzymajPozostale || blad == TKLVBladPoczty::Przerwano)) {
            // The server was never reached, the account cannot work, or the
            // send ended before the message went out: no try, and the id as
            // it was (a new one off again).
            wpis = przed;
        } else if (!moglaDotrzec) {
            // The server answered this message or it never went: it holds no
            // copy of this try, and with none of an earlier one the id goes.
            if (kopiaPoszla) --wpis.Kopie;
            if (wpis.Kopie == 0) wpis.IdWiadomosci.clear();
        }
        if (blad == TKLVBladPoczty::Przerwano) {
            ZapiszListeEmail(lista);
            return;
        }
        --pozostale;
        // Such a failure counts no try on the document, but a message that
        // may have reached the server is a try of it all the same, and a
        // second such one its last.
        if (!wstrzymajPozostale || moglaDotrzec) {
            if (nazwa.empty()) nazwa = NazwaZamowieniaDoLogu(dokId);
            const AnsiString rezygnacja = OcenNieudanaProbe(wpis, blad, moglaDotrzec);
            if (!rezygnacja.empty()) {
                Komunikat(Ansi("Rezygnuję z wysyłki na Email dokumentu realizacji ") + nazwa + ": " + rezygnacja +
                              Ansi("; ostatnia próba: ") + powod,
                          plSevere);
                lista.Usun(dokId, dokIdRealizujacy);
            } else if (wpis.NastepnaProba > 0) {
                Komunikat(Ansi("Następna próba wysyłki na Email dokumentu realizacji ") + nazwa + " po " +
                              TekstCzasuPonowienia(wpis.NastepnaProba),
                          plInfo);
            }
        }
        if (!ZapiszListeEmail(lista)) return;
        if (wstrzymajPozostale) {
            if (pozostale > 0)
                Komunikat(Ansi("Wysyłka na Email pozostałych dokumentów realizacji (") + IntToStr(pozostale) +
                              Ansi(") odłożona do następnego eksportu"),
                          plInfo);
            return;
        }
    }
}

std::vector<std::pair<AnsiString, AnsiString>> SklIntEksporter::PorzucOstatnieKopieBezOdpowiedzi(
    TKLVPonowieniaEmail& ALista) {
    std::vector<std::pair<AnsiString, AnsiString>> porzucone;
    std::vector<std::pair<int, int>> klucze;
    for (const auto& [klucz, wpis] : ALista.Wpisy())
        if (wpis.Kopie >= NajwiecejKopiiEmail) klucze.push_back(klucz);
    for (const auto& [dokId, dokIdRealizujacy] : klucze) {
        const TKLVPonowienieEmail& wpis = *ALista.Znajdz(dokId, dokIdRealizujacy);
        porzucone.emplace_back(NazwaDokumentuEmail(wpis),
                               Ansi("lista nie zna wyniku drugiej wysyłki tej samej wiadomości (") +
                                   IntToStr(wpis.Proby) +
                                   Ansi(". próba; program przerwano w jej trakcie albo nie zdołał zapisać jej "
                                        "wyniku); mogła dotrzeć, nie zostanie wysłana ponownie"));
        ALista.Usun(dokId, dokIdRealizujacy);
    }
    return porzucone;
}

AnsiString SklIntEksporter::NazwaDokumentuEmail(const TKLVPonowienieEmail& AWpis) {
    try {
        TDmKLVDokument zamowienie(nullptr, FWykazy), realizujacy(nullptr, FWykazy);
        OdczytajDokumentyEmail(AWpis, zamowienie, realizujacy);
        return NazwaDokumentowDoLogu(zamowienie, realizujacy);
    } catch (...) {
        // Named by its ids, as a document that cannot be read is elsewhere.
    }
    return NazwaZamowieniaDoLogu(AWpis.DokId);
}

void SklIntEksporter::OdczytajDokumentyEmail(const TKLVPonowienieEmail& AWpis, TDmKLVDokument& AZamowienie,
                                             TDmKLVDokument& ARealizujacy) {
    if (AWpis.SklepId > 0) AZamowienie.OdczytajKopieZeSklepu(AWpis.SklepId, AWpis.SklepDokId, false);
    else AZamowienie.Odczytaj(AWpis.DokId);
    if (AZamowienie.GetKopiaZeSklepu())
        ARealizujacy.OdczytajKopieZeSklepu(AWpis.SklepId, AWpis.DokIdRealizujacy, false);
    else ARealizujacy.Odczytaj(AWpis.DokIdRealizujacy);
}

void SklIntEksporter::WczytajListeEmail(TKLVPonowieniaEmail& ALista) {
    ALista.Wczytaj();
    for (const TKLVWierszPonowien& w : ALista.Nieodczytane()) {
        // Remembered by its hash and length: the line itself may be huge,
        // and the list keeps it anyway.
        if (!FOstrzezoneWierszeEmail.emplace(std::hash<std::string_view>()(w.Tekst), w.Tekst.size()).second) continue;
        std::string_view tekst = w.Tekst;
        if (!tekst.empty() && tekst.back() == '\r') tekst.remove_suffix(1);
        Komunikat(Ansi("Wiersz ") + IntToStr(w.Nr) + Ansi(" listy dokumentów do ponownej wysyłki na Email ") +
                      NazwaDoLogu(ALista.Plik()) + Ansi(" nie jest zapisem dokumentu i zostaje w niej bez zmian: ") +
                      CytatWiersza(tekst),
                  plWarning);
    }
}

bool SklIntEksporter::ZapiszListeEmail(const TKLVPonowieniaEmail& ALista) {
    try {
        ALista.Zapisz();
        return true;
    } catch (const Exception& e) {
        if (!FListaEmailNiezapisana)
            Komunikat(e.GetAnsiMessage() +
                          Ansi("; dokumenty realizacji nie zostaną wysłane na Email, dopóki nie uda się jej zapisać"),
                      plSevere);
        FListaEmailNiezapisana = true;
        return false;
    }
}

bool SklIntEksporter::OgraniczOdlegleProby(TKLVPonowieniaEmail& ALista, TDateTime ATeraz) {
    constexpr double Minuta = 1.0 / (24 * 60);
    const TDateTime najpozniej = ATeraz + NajdluzszaPrzerwaPonowieniaEmailMin * Minuta;
    bool ograniczono = false;
    for (const auto& [klucz, wpis] : ALista.Wpisy()) {
        if (wpis.NastepnaProba <= najpozniej) continue;
        TKLVPonowienieEmail& w = *ALista.Znajdz(klucz.first, klucz.second);
        Komunikat(Ansi("Następna próba wysyłki na Email dokumentu realizacji zamówienia DokId ") + IntToStr(w.DokId) +
                      Ansi(" wyznaczona na ") + TekstCzasuPonowienia(w.NastepnaProba) +
                      Ansi(", dalej niż najdłuższa przerwa od teraz (zegar był przestawiony?); przesunięta na ") +
                      TekstCzasuPonowienia(najpozniej),
                  plWarning);
        w.NastepnaProba = najpozniej;
        ograniczono = true;
    }
    return ograniczono;
}

AnsiString SklIntEksporter::NadawcaEmail() {
    AnsiString nadawca;
    try {
        int konfId = -1;
        if (TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(FWykazy, konfId, FWykazy->BazaDanych->UzId, RodzajEmail)) {
            TDmKLVKonfigEmail konfiguracja(nullptr, FWykazy, konfId);
            konfiguracja.Odczytaj(konfId);
            nadawca = Trim(konfiguracja.GetTekst("Nadawca"));
        }
    } catch (const Exception&) {
        // An account that cannot be read fails the send itself, in its words.
    }
    return nadawca;
}

AnsiString SklIntEksporter::OcenNieudanaProbe(TKLVPonowienieEmail& AWpis, TKLVBladPoczty ABlad,
                                              bool AMoglaDotrzec) const {
    const TDateTime teraz = Now();
    AWpis.NastepnaProba = 0;
    if (AMoglaDotrzec) {
        // Once more, as the same message: without the server's answer it
        // never took the message over, but it may well hold it.
        if (AWpis.Kopie >= NajwiecejKopiiEmail)
            return Ansi("serwer po raz drugi nie potwierdził przyjęcia całej wiadomości (") + IntToStr(AWpis.Proby) +
                   Ansi(". próba); mogła dotrzeć, nie zostanie wysłana ponownie");
        return AnsiString();
    }
    if (ABlad == TKLVBladPoczty::OdmowaChwilowa) {
        // As a mail server retries: at growing intervals, for days.
        const int dni = std::max(1, FKonfig->DniPonawianiaEmail);
        const TDateTime koniec = AWpis.PierwszaProba + dni;
        if (teraz >= koniec)
            return Ansi("serwer odmawia chwilowo od ") + IntToStr(dni) + Ansi(" dni (") + IntToStr(AWpis.Proby) +
                   Ansi(" prób)");
        AWpis.NastepnaProba = std::min(teraz + PrzerwaPonowieniaEmail(AWpis.Proby), koniec);
        return AnsiString();
    }
    if (AWpis.Proby >= MaksProbWysylkiEmail) return Ansi("po ") + IntToStr(AWpis.Proby) + Ansi(" nieudanych próbach");
    return AnsiString();
}

TDateTime SklIntEksporter::PrzerwaPonowieniaEmail(int AProby) {
    constexpr double Minuta = 1.0 / (24 * 60);
    double przerwa = PierwszaPrzerwaPonowieniaEmailMin * Minuta;
    for (int i = 1; i < AProby && przerwa < NajdluzszaPrzerwaPonowieniaEmailMin * Minuta; ++i) przerwa *= 2;
    return std::min(przerwa, NajdluzszaPrzerwaPonowieniaEmailMin * Minuta);
}

TKLVBladPoczty SklIntEksporter::WyslijDokumentNaEmail(const TKLVPonowienieEmail& AWpis, AnsiString& APowod,
                                                      AnsiString& ANazwa, bool& AMoglaDotrzec,
                                                      std::function<bool()> APrzedTrescia) {
    AMoglaDotrzec = false;
    // The question is the caller's for this send alone: it holds the
    // caller's list.
    FPdf2Email->PrzedTresciaPoczty = std::move(APrzedTrescia);
    struct TKoniecWysylki {
        std::function<bool()>& Pytanie;
        ~TKoniecWysylki() { Pytanie = nullptr; }
    } koniecWysylki{FPdf2Email->PrzedTresciaPoczty};
    try {
        auto zamowienie = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
        auto realizujacy = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
        OdczytajDokumentyEmail(AWpis, *zamowienie, *realizujacy);
        ANazwa = NazwaDokumentowDoLogu(*zamowienie, *realizujacy);

        int odbiorca;
        if (realizujacy->GetKontrId() < 0 && realizujacy->GetPlatnikId() < 0) odbiorca = zamowienie->GetKontrId();
        else if (FWykazy->Parametr(ParametrPlatnikOdbiorca, true)->GetAsInteger() != 0 &&
                 realizujacy->GetPlatnikId() > 0)
            odbiorca = realizujacy->GetPlatnikId();
        else odbiorca = realizujacy->GetKontrId();
        // Nobody to mail: nothing to keep either.
        if (!TDmKLVKontrahent::CzyKontrahentMaZdefiniowanyEMail(FWykazy, odbiorca)) return TKLVBladPoczty::Brak;
        Komunikat(Ansi("Rozpoczynam wysyłkę na maila dok. realizacji zamówienia: ") + zamowienie->GetNrDok() +
                      " dla KontrId: " + IntToStr(odbiorca),
                  plInfo);
        AnsiString temat, tresc;
        UstalTematITrescEmail(temat, tresc);
        FPdf2Email->SzablonTematu = temat;
        FPdf2Email->SzablonTresci = tresc;
        FPdf2Email->TrybPoczty = 3;
        FPdf2Email->OpcjaPoczty = false;
        FPdf2Email->CzasOczekiwaniaPoczty = FKonfig->TimeoutEmail;
        FPdf2Email->CzyPrzerwac = CzyZatrzymac;
        FPdf2Email->IdWiadomosciPoczty = AWpis.IdWiadomosci;
        if (FPdf2Email->WyslijDokumentRealizacji(zamowienie.get(), true)) return TKLVBladPoczty::Brak;
        APowod = FPdf2Email->OstatniPowod;
        AMoglaDotrzec = FPdf2Email->OstatniBlad == TKLVBladPoczty::BezOdpowiedzi || FPdf2Email->OstatniaMoglaDotrzec;
        return FPdf2Email->OstatniBlad == TKLVBladPoczty::Brak ? TKLVBladPoczty::Wiadomosc : FPdf2Email->OstatniBlad;
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        APowod = e.GetAnsiMessage();
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        APowod = Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email");
    }
    return TKLVBladPoczty::Wiadomosc;
}

void SklIntEksporter::UstalTematITrescEmail(AnsiString& Temat, AnsiString& Tresc) {
    Temat.clear();
    Tresc.clear();
    if (TekstyZKonfiguracjiEmail(Temat, Tresc)) return;
    int podpisId = TDmKLVPodpisEmail::DomyslnyPodpisUzytkownika(FWykazy, RodzajEmail);
    if (podpisId < 0) {
        TDmKLVListaPodpisEmail lista(nullptr, FWykazy, false);
        lista.WczytajZBazy();
        if (lista.GetIlosc() > 0) {
            lista.SetPozycja(0);
            podpisId = lista.GetId();
        }
    }
    TekstyZPodpisuEmail(podpisId, Temat, Tresc);
}

bool SklIntEksporter::TekstyZKonfiguracjiEmail(AnsiString& Temat, AnsiString& Tresc) {
    int podpisId = -1;
    try {
        int konfId = -1;
        TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(FWykazy, konfId, FWykazy->BazaDanych->UzId, RodzajEmail);
        if (konfId >= 0) {
            TDmKLVKonfigEmail konfiguracja(nullptr, FWykazy, -1);
            konfiguracja.Odczytaj(konfId);
            podpisId = konfiguracja.GetTEZIId();
        }
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd przy odczycie konfiguracji email"));
        return false;
    }
    if (podpisId <= 0) return false;
    TekstyZPodpisuEmail(podpisId, Temat, Tresc);
    return true;
}

void SklIntEksporter::TekstyZPodpisuEmail(int PodpisId, AnsiString& Temat, AnsiString& Tresc) {
    if (PodpisId < 0) return;
    AnsiString podpis;
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpeTemat, Temat);
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpeTresc, Tresc);
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpePodpis, podpis);
    Tresc += "\r\n\r\n" + podpis;
}
