// The realising document of a web-shop order mailed as a PDF, 200 times in
// a bounded loop, to an SMTP server on loopback (STARTTLS and AUTH, each
// message saved), against the same document printed to PDF alone: what a
// message adds to the print (the report gives the ratio of the two times
// per item).
//
// PdfEmailemWobecCurla runs the sending against the fastest road a user has
// for the same message: the same print to PDF, the message with the PDF
// attached composed in memory, and one curl process sending it over
// STARTTLS and AUTH to the same server, 20 messages a round each in
// interleaved rounds after a warm-up, every message checked received. The
// last line is the sending's ratio to it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "exchange/app/OchronaHasla.h"
#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TDmPdf2Email.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/WzoryDokumentowTestSupport.h"
#include "library/data/bench/BenchRounds.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/tests/SmtpTestServer.h"

namespace {

using namespace eksporttest;

// Fixed and shared by BM_SamPdf and BM_PdfEmailem, so that both times come from the same number of
// items.
constexpr int LiczbaWiadomosci = 200;

// What the benchmarks share. Members are destroyed in reverse order, so the documents, the sender
// and the server go before the session whose Wykazy the documents and the sender were given.
struct TStanowisko {
    std::unique_ptr<TSesjaEksportu> Sesja;
    std::string Katalog;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
    std::unique_ptr<smtptest::TSerwerSmtp> Serwer;
    std::unique_ptr<TDmPdf2Email> Nadawca;
    std::unique_ptr<TDmKLVDokument> Faktura, Zamowienie;
    // Log entries of level 1 or lower from the sender, counted over the whole run and never reset.
    int Bledy = 0;
};

// The first call builds the setup and later calls return the same one. Each benchmark calls it
// before its timed loop, so the building is not measured.
TStanowisko& Stanowisko() {
    static std::unique_ptr<TStanowisko> s = [] {
        auto st = std::make_unique<TStanowisko>();
        setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
        NowaBazaDemo("sqlite", 20);
        st->Katalog = CzystyKatalog("bench-pdf-email");
        st->Sesja = std::make_unique<TSesjaEksportu>("sqlite", st->Katalog);
        TDmKLVWDWykazy* wykazy = st->Sesja->Wykazy.get();
        TFmKLVWydrukDok::UstawKatalogProgramu(st->Katalog);
        // The directories must exist before the templates are written and before a PDF is printed
        // into them.
        std::filesystem::create_directories(st->Katalog + "/Dokumenty");
        std::filesystem::create_directories(st->Katalog + "/pdf");
        wydruktest::ZapiszWzoryDokumentow(st->Katalog + "/Dokumenty");
        TDmKLVDrukarka* drukarka = wykazy->GetDmDrukarka();
        drukarka->KatalogAutoPDF = st->Katalog + "/pdf";
        wykazy->SetWydrukBezposredniDoPDF(true);
        st->Nadawca = std::make_unique<TDmPdf2Email>(nullptr, wykazy, nullptr);
        // Captures the raw pointer because st itself is moved out when the setup is returned; the
        // object it points to stays where it is.
        st->Nadawca->OnLog = [raw = st.get()](int Poziom, const AnsiString&) {
            if (Poziom <= 1) ++raw->Bledy;
        };
        // Called after OnLog is set, so that errors logged during initialisation count as well.
        st->Nadawca->Inicjalizuj();
        st->Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        st->Pdf.PodlaczDrukarke(drukarka->Printer, "Bench");
        st->Serwer = std::make_unique<smtptest::TSerwerSmtp>();
        // Set before StoreAccount, so that this run works with a key file in its own directory.
        PlikKluczaHasel() = st->Katalog + "/klucz";
        smtptest::StoreAccount(wykazy, st->Nadawca->TrybPoczty, st->Serwer->Account());
        // Contractor 2 is the one on both the invoice and the order, and gets the address the curl
        // message goes to as well. It is saved to the database, since this object ends with the
        // setup.
        TDmKLVKontrahent klient(nullptr, wykazy);
        klient.Odczytaj(2);
        klient.SetEMail("klient@example.test");
        klient.ZapiszZmiany();
        // A ten-position invoice realising an order.
        st->Faktura = std::make_unique<TDmKLVDokument>(nullptr, wykazy);
        st->Faktura->OtworzNowy();
        st->Faktura->SetTypDok(33);
        st->Faktura->SetKontrId(2);
        st->Faktura->SetNrDok("FV/1/2026");
        // Adds goods 1 to 10; the first argument of UstawJakFakture runs from 10 to 19 and the
        // second repeats 1, 2, 3. The remainder by 20 would matter only beyond twenty positions.
        for (int i = 0; i < 10; ++i) {
            st->Faktura->GetPozycje()->Dodaj(i % 20 + 1);
            st->Faktura->GetPozycje()->Biezaca().Stawka = 2300;
            st->Faktura->GetPozycje()->Biezaca().VatId = 1;
            st->Faktura->GetPozycje()->UstawJakFakture(10 + i, 1 + i % 3, 0, 0, 0);
        }
        // The positions are summed before saving, so that the stored invoice carries its totals.
        st->Faktura->WysumujPozycje(false);
        st->Faktura->ZapiszZmiany();
        st->Zamowienie = std::make_unique<TDmKLVDokument>(nullptr, wykazy);
        st->Zamowienie->OtworzNowy();
        st->Zamowienie->SetTypDok(49);
        st->Zamowienie->SetKontrId(2);
        st->Zamowienie->SetNrDok("ZAM/1/2026");
        // Text 29 of the order names the invoice by its id and is the only link between the two
        // set here, so the invoice is saved first.
        st->Zamowienie->SetTekst(29, IntToStr(st->Faktura->GetId()));
        st->Zamowienie->ZapiszZmiany();
        return st;
    }();
    return *s;
}

// Clears one level only: a subdirectory that is not empty, or a missing AKatalog, raises a
// filesystem error.
void UsunPliki(const std::string& AKatalog) {
    for (const auto& p : std::filesystem::directory_iterator(AKatalog)) std::filesystem::remove(p.path());
}

// The invoice read from the database and printed to a PDF file as the
// sender prints it; the file's name, empty when none was written.
AnsiString DrukujFakture(TStanowisko& st, TDmKLVDrukarka* drukarka) {
    // A new object for each print, so that reading the invoice belongs to the measured time.
    TDmKLVDokument dok(nullptr, st.Sesja->Wykazy.get());
    dok.Odczytaj(st.Faktura->GetId());
    // Switched on just for this print and off again, because the printer object is shared with the
    // sender.
    drukarka->WydrukAutomatyczny = true;
    AnsiString plik;
    TDmKLVWydrukDok::Wydrukuj(&dok, 4, AnsiString(), AnsiString(), false, true, nullptr, 0, 0, plik);
    drukarka->WydrukAutomatyczny = false;
    return plik;
}

// The realising invoice printed as the sender prints it, read from the
// database each time, without the message.
void BM_SamPdf(benchmark::State& State) {
    TStanowisko& st = Stanowisko();
    TDmKLVDrukarka* drukarka = st.Sesja->Wykazy->GetDmDrukarka();
    for (auto _ : State) {
        const AnsiString plik = DrukujFakture(st, drukarka);
        // Checking and deleting stay outside the measured time. Deleting after each print keeps
        // the directory from growing over the 200 rounds.
        State.PauseTiming();
        if (plik.empty()) State.SkipWithError("no PDF written");
        UsunPliki(st.Katalog + "/pdf");
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_SamPdf)->Iterations(LiczbaWiadomosci)->Unit(benchmark::kMillisecond);

// The whole sending: print, message, SMTP over TLS, text 181 stored.
void BM_PdfEmailem(benchmark::State& State) {
    TStanowisko& st = Stanowisko();
    // The server keeps its messages for the whole run, so only the difference belongs to this
    // benchmark.
    const size_t przed = st.Serwer->Messages().size();
    int wyslane = 0;
    for (auto _ : State) {
        if (st.Nadawca->WyslijDokumentRealizacji(st.Zamowienie.get(), true)) ++wyslane;
        State.PauseTiming();
        UsunPliki(st.Katalog + "/pdf");
        State.ResumeTiming();
    }
    const size_t odebrane = st.Serwer->Messages().size() - przed;
    // Three independent checks: the sender's own answers, the messages that reached the server and
    // the errors logged. As Bledy covers the whole run, an error from the setup fails this
    // benchmark too.
    if (wyslane != static_cast<int>(State.iterations()) || odebrane != static_cast<size_t>(State.iterations()) ||
        st.Bledy != 0)
        State.SkipWithError("a message was not sent or not received");
    State.counters["Odebrane"] = static_cast<double>(odebrane);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PdfEmailem)->Iterations(LiczbaWiadomosci)->Unit(benchmark::kMillisecond);

// Turns three bytes into four characters and breaks the line after 76 of them, that is after 57
// bytes. Missing bytes count as zero and their characters become "=": "Ma" gives "TWE=". Empty
// input gives empty output.
std::string Base64(const std::string& ABajty) {
    static const char Znaki[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string wynik;
    size_t wLinii = 0;
    for (size_t i = 0; i < ABajty.size(); i += 3) {
        // The cast to unsigned char keeps bytes from 128 up from turning negative and spilling
        // into the other bits of v.
        const auto b = [&](size_t k) { return k < ABajty.size() ? static_cast<unsigned char>(ABajty[k]) : 0u; };
        const unsigned v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
        wynik += Znaki[v >> 18 & 63];
        wynik += Znaki[v >> 12 & 63];
        wynik += i + 1 < ABajty.size() ? Znaki[v >> 6 & 63] : '=';
        wynik += i + 2 < ABajty.size() ? Znaki[v & 63] : '=';
        if ((wLinii += 4) == 76) {
            wynik += "\r\n";
            wLinii = 0;
        }
    }
    return wynik;
}

// Both contenders print the same invoice and send 20 messages to the same server, so their
// difference lies in composing and sending. A failure anywhere raises bledy, which is examined
// after the rounds.
void BM_PdfEmailemWobecCurla(benchmark::State& State) {
    constexpr int Wiadomosci = 20;
    TStanowisko& st = Stanowisko();
    TDmKLVDrukarka* drukarka = st.Sesja->Wykazy->GetDmDrukarka();
    const TKLVKontoPoczty konto = st.Serwer->Account();
    const std::string eml = st.Katalog + "/curl.eml";
    int bledy = 0;
    size_t odebrane = st.Serwer->Messages().size();
    // Expects exactly 20 messages more than at the last check. The count then moves to what really
    // arrived, so one lost message spoils one check and not all the later ones.
    const auto sprawdz = [&] {
        const size_t teraz = st.Serwer->Messages().size();
        if (teraz != odebrane + Wiadomosci) ++bledy;
        odebrane = teraz;
    };
    const std::vector<TBenchContender> zawodnicy = {
        {"the same print, mailed by curl", nullptr,
         [&] {
             for (int i = 0; i < Wiadomosci; ++i) {
                 const AnsiString plik = DrukujFakture(st, drukarka);
                 {
                     // The inner block closes the stream, so the whole message is on disk before
                     // curl reads it.
                     std::ofstream w(eml, std::ios::binary);
                     w << "From: " << konto.Nadawca.c_str() << "\r\nTo: klient@example.test\r\n"
                       << "Subject: Faktura FV/1/2026\r\nMIME-Version: 1.0\r\n"
                       << "Content-Type: multipart/mixed; boundary=\"granica\"\r\n\r\n"
                       << "--granica\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nW załączeniu faktura.\r\n"
                       << "--granica\r\nContent-Type: application/pdf; name=\"faktura.pdf\"\r\n"
                       << "Content-Transfer-Encoding: base64\r\n"
                       << "Content-Disposition: attachment; filename=\"faktura.pdf\"\r\n\r\n"
                       << Base64(smtptest::Bytes(plik.c_str())) << "\r\n--granica--\r\n";
                 }
                 // The option --ssl-reqd makes curl fail rather than send without TLS, and any
                 // result other than 0 counts as an error.
                 if (smtptest::Run({"/usr/bin/curl", "-s", "-S", "--url",
                                    "smtp://127.0.0.1:" + std::to_string(konto.Port), "--ssl-reqd", "--cacert",
                                    konto.PlikCA.c_str(), "--user",
                                    std::string(konto.Uzytkownik.c_str()) + ":" + konto.Haslo.c_str(), "--mail-from",
                                    konto.Nadawca.c_str(), "--mail-rcpt", "klient@example.test", "-T", eml}) != 0)
                     ++bledy;
                 UsunPliki(st.Katalog + "/pdf");
             }
         },
         sprawdz},
        {"TDmPdf2Email", nullptr,
         [&] {
             for (int i = 0; i < Wiadomosci; ++i) {
                 // Prints, composes and sends in one call; the PDF is deleted afterwards, as in
                 // the curl round, so both sides bear the same cleaning.
                 if (!st.Nadawca->WyslijDokumentRealizacji(st.Zamowienie.get(), true)) ++bledy;
                 UsunPliki(st.Katalog + "/pdf");
             }
         },
         sprawdz},
    };
    for (auto _ : State) {
        std::vector<TBenchSpread> stosunki;
        RunBenchRounds("20 realising documents mailed as PDF", zawodnicy, zawodnicy[0].Name, 5, Wiadomosci, true, "",
                       nullptr, &stosunki);
        if (bledy != 0 || st.Bledy != 0) State.SkipWithError("a message was not sent or not received");
        // Index 1 is the sender, second in zawodnicy, and its ratio is taken to the first;
        // reordering the contenders would change the meaning of this line.
        BenchLastLine() = BenchPeerLine(zawodnicy[0].Name, "a realising document mailed as PDF", stosunki[1]);
    }
}
// One iteration is enough, since RunBenchRounds repeats and times the rounds itself.
BENCHMARK(BM_PdfEmailemWobecCurla)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }
