#pragma once
// The order confirmations against a real retail database: an exporter with
// the confirmation definition, a printout double that writes a small valid
// PDF and a mail sender double, both recording their calls, and helpers
// that seed central orders, shop copies, realising documents and the links
// of their positions.
#include <cstdio>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TDmPdf2Email.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVDrukarka.h"

namespace potwierdzeniatest {

using namespace eksporttest;

// The mail sender as the confirmations see it: every mailing recorded with
// the texts it was given; Wynik, when set, decides by the order's number
// whether the mail goes or why not. The message's text goes, with the
// question asked before it as the mail module asks it, where the server
// took the envelope: for a message sent, unanswered or refused after its
// data; not where the server was never reached, the account could not work
// or the send was stopped. WKopercie and WTresci, when set, are called while
// the envelope goes and once the text is under way: the moments a kill can
// come.
class TPdf2EmailDubel : public TDmPdf2Email {
public:
    TPdf2EmailDubel() : TDmPdf2Email(nullptr, nullptr, nullptr) {}
    struct TWysylka {
        std::string NrZamowienia;
        bool KopiaZeSklepu;
        std::string Temat, Tresc;
        int Tryb;
        bool Opcja;
    };
    bool WyslijDokumentRealizacji(TDmKLVDokument* Zamowienie, bool) override {
        Wysylki.push_back({Zamowienie->GetNrDok(), Zamowienie->GetKopiaZeSklepu(), SzablonTematu, SzablonTresci,
                           TrybPoczty, OpcjaPoczty});
        OstatniBlad = Wynik ? Wynik(Zamowienie->GetNrDok()) : TKLVBladPoczty::Brak;
        OstatniPowod = OstatniBlad == TKLVBladPoczty::Brak ? "" : "550 odmowa";
        if (WKopercie) WKopercie();
        const bool tresc = OstatniBlad != TKLVBladPoczty::Serwer && OstatniBlad != TKLVBladPoczty::Konfiguracja &&
                           OstatniBlad != TKLVBladPoczty::Przerwano;
        if (tresc && PrzedTresciaPoczty && !PrzedTresciaPoczty()) {
            OstatniBlad = TKLVBladPoczty::Przerwano;
            OstatniPowod = "wysyłkę wstrzymano przed treścią wiadomości (nie zanotowano jej)";
            return false;
        }
        if (tresc && WTresci) WTresci();
        return OstatniBlad == TKLVBladPoczty::Brak;
    }
    std::vector<TWysylka> Wysylki;
    std::function<TKLVBladPoczty(const std::string&)> Wynik;
    std::function<void()> WKopercie, WTresci;
};

// The document printout: writes a one-page PDF under the given name into
// the given folder, or fails when told to; every call is recorded, with
// whether the printer module's automatic flag was up.
struct TDrukDubel {
    struct TWydruk {
        std::string NrDok, Nazwa, Katalog;
        int Tryb;
        bool Flaga1, Flaga2, Automatyczny;
    };
    std::vector<TWydruk> Wydruki;
    bool Zawiedz = false;
    TDmKLVWDWykazy* Wykazy = nullptr;

    TDmKLVWydrukDok::TDrukowanie Funkcja() {
        return [this](TDmKLVDokument* D, int Tryb, const AnsiString& Nazwa, const AnsiString& Katalog, bool F1, bool F2,
                      TKLVWydrukSeryjny*, int, int, AnsiString& Sciezka) {
            Wydruki.push_back(
                {D->GetNrDok(), Nazwa, Katalog, Tryb, F1, F2, Wykazy->GetDmDrukarka()->WydrukAutomatyczny});
            if (Zawiedz) throw Exception(AnsiString("drukarka PDF nie odpowiada"));
            Sciezka = Katalog + "/" + Nazwa;
            Zapisz(Sciezka, MalyPdf());
        };
    }
    static std::string MalyPdf() {
        std::string tresc = "%PDF-1.4\n";
        std::vector<size_t> miejsca;
        const char* obiekty[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
        for (int i = 0; i < 3; ++i) {
            miejsca.push_back(tresc.size());
            tresc += std::to_string(i + 1) + " 0 obj\n" + obiekty[i] + "\nendobj\n";
        }
        const size_t xref = tresc.size();
        tresc += "xref\n0 4\n0000000000 65535 f \n";
        for (size_t m : miejsca) {
            char linia[32];
            snprintf(linia, sizeof linia, "%010zu 00000 n \n", m);
            tresc += linia;
        }
        tresc += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return tresc;
    }
};

// Seeding in the retail server's dialect, through the session.
class TDaneZamowien {
public:
    explicit TDaneZamowien(TSesjaEksportu& S) : S(S) {}

    static std::string Data(int Dzien, const char* Godzina = "10:00:00") {
        char b[40];
        snprintf(b, sizeof b, "'2024-01-%02d %s'", Dzien, Godzina);
        return b;
    }
    static std::string Null(int V) { return V == Brak ? "null" : std::to_string(V); }
    static constexpr int Brak = -99999;

    // A central web-shop order (Opcja3 Brak: never confirmed, null).
    void Zamowienie(int DokId, int Param1, int Opcja3, int KontrId = 2) {
        Exec(
            "insert into Dok (DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, PlatnikId, UzId, Opcja1, Opcja2, "
            "Opcja3, Param1, Aktywny, Zmiana) values (" +
            std::to_string(DokId) + ", 49, 'ZS/" + std::to_string(DokId) + "/2024', " + Data(2) + ", " + Data(2) +
            ", " + Data(2) + ", " + std::to_string(KontrId) + ", -1, 1, 0, 1, " + Null(Opcja3) + ", " +
            std::to_string(Param1) + ", 1, " + Data(2) + ")");
    }
    // A shop copy of shop 1 (DokId Brak: not bound yet).
    void Kopia(int SklepDokId, int DokId, int Param1, int Status, int TypDok = 49, int KontrId = 2,
               int PlatnikId = -1) {
        Exec(
            "insert into SklepDok (SklepId, SklepDokId, DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, "
            "PlatnikId, UzId, Opcja1, Opcja2, Param1, Zmiana) values (1, " +
            std::to_string(SklepDokId) + ", " + Null(DokId) + ", " + std::to_string(TypDok) + ", '" +
            (TypDok == 49 ? "ZO/" : "FV ") + std::to_string(SklepDokId) + "/2024', " + Data(2) + ", " + Data(2) + ", " +
            Data(3, "23:59:00") + ", " + std::to_string(KontrId) + ", " + std::to_string(PlatnikId) + ", 1, " +
            std::to_string(Status) + ", 1, " + std::to_string(Param1) + ", " + Data(4, "08:30:15") + ")");
    }
    void TekstKopii(int SklepDokId, int Znaczenie, const std::string& Tekst) {
        Exec("insert into SklepTekstDok (SklepId, SklepDokId, Znaczenie, Tekst) values (1, " +
             std::to_string(SklepDokId) + ", " + std::to_string(Znaczenie) + ", '" + Tekst + "')");
    }
    void TekstDok(int DokId, int Znaczenie, const std::string& Tekst) {
        Exec("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + std::to_string(DokId) + ", " +
             std::to_string(Znaczenie) + ", '" + Tekst + "')");
    }
    // A position of a shop copy; the shop's goods ids are the central ones
    // in the demo database.
    void Pozycja(int SklepDokId, int Kolejnosc, int TowId, double Ilosc, double IleWZgrzewce = 0) {
        Exec(
            "insert into SklepPozDok (SklepId, SklepDokId, Kolejnosc, SklepTowId, IloscPlus, IloscMinus, "
            "IleWZgrzewce) values (1, " +
            std::to_string(SklepDokId) + ", " + std::to_string(Kolejnosc) + ", " + std::to_string(TowId) + ", " +
            Liczba(Ilosc) + ", 0, " + Liczba(IleWZgrzewce) + ")");
    }
    // Position Kolejnosc of realising copy SklepDokId realises these
    // positions of order copy Zamowienie, in this order.
    void Realizuje(int SklepDokId, int Kolejnosc, int Zamowienie, std::vector<int> Pozycje) {
        for (size_t i = 0; i < Pozycje.size(); ++i)
            Exec(
                "insert into SklepPozDokPowiazanie (SklepId, SklepDokId, Kolejnosc, Nr, PowDokId, PowKolejnosc) "
                "values (1, " +
                std::to_string(SklepDokId) + ", " + std::to_string(Kolejnosc) + ", " + std::to_string(i + 1) + ", " +
                std::to_string(Zamowienie) + ", " + std::to_string(Pozycje[i]) + ")");
    }
    // The integer column W of the first row; Brak without a row or for null.
    int Wartosc(const std::string& Sql) {
        TKMQuery q(nullptr);
        S.Baza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(Sql);
        q.Open();
        return q.GetEof() || q.FieldByName("W")->GetIsNull() ? Brak : q.FieldByName("W")->GetAsInteger();
    }
    void Exec(const std::string& Sql) { S.Exec(Sql); }

private:
    static std::string Liczba(double V) {
        char b[32];
        snprintf(b, sizeof b, "%.4f", V);
        return b;
    }
    TSesjaEksportu& S;
};

}  // namespace potwierdzeniatest
