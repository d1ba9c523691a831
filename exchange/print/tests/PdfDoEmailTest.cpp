// The PDF-by-e-mail sender over a real retail database (SQLite and
// PostgreSQL) and a real SMTP server on loopback: the realising document of
// a web-shop order printed to PDF through the printer module and the PDF
// library, mailed to the customer, and the address stored as text 181 by
// itself; each refusal with its log line.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/app/OchronaHasla.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TDmPdf2Email.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/BudowaDokumentuTestSupport.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/tests/SmtpTestServer.h"
#include "platform/tests/DrawingTestSupport.h"

using namespace wydruktest;

namespace {

// One line the sender logged, with its text already in UTF-8 for comparison with the literals.
struct TLinia {
    int Poziom;
    std::string Tekst;
};

// Holds the sender with everything it needs in working order: printer, PDF folder, mail account,
// customer address, invoice and order. A test then breaks one condition and expects the matching
// refusal. By default the band-project printout is replaced with a small one, while the PDF export
// and the mail stay real.
class PdfDoEmail : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        Drukarka = Wykazy->GetDmDrukarka();
        Drukarka->KatalogAutoPDF = Folder / "pdf";
        // The folder has to exist, because the sender refuses to work when it is missing; one of
        // the refusal cases points at a folder that was not created.
        std::filesystem::create_directories(Folder / "pdf");
        Wykazy->SetWydrukBezposredniDoPDF(true);
        // The sender finds no PDF library beside the test program; the real
        // one is bound here, as the program's own folder would give it.
        Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        // The print function is a static setting shared by the whole program, so the earlier one
        // is kept for TearDown. The replacement captures this fixture and must not outlive it.
        Stary = TDmKLVWydrukDok::UstawDrukowanie([this](TDmKLVDokument* d, int tryb, const AnsiString& nazwa,
                                                        const AnsiString& katalog, bool, bool, TKLVWydrukSeryjny*, int,
                                                        int, AnsiString& sciezka) {
            // Counted before anything can fail, so a print that throws or makes no file still
            // counts as attempted.
            ++Wydruki;
            EXPECT_EQ(tryb, 4);
            EXPECT_TRUE(nazwa.empty() && katalog.empty());
            // The flag must be up while the print runs; the tests check separately that it is down
            // again afterwards, on success, on refusal and after an exception.
            EXPECT_TRUE(Drukarka->WydrukAutomatyczny);
            if (Awaria) throw Exception(u"drukarka odmówiła");
            // The path stays as it came in, and the sender takes the missing path to mean that no
            // PDF was made.
            if (BezProjektu) return;  // no band project chosen: ""
            // Kept in the fixture because the export callback works on a raw pointer to the band.
            Pasmo = GraphicTextBand(d->GetNrDok());
            // The document's number becomes the file name and the folder argument is empty, so the
            // file lands in the automatic-PDF folder. The path returned through the reference is
            // how the sender learns which file to attach.
            sciezka = Drukarka->EksportujDoPDFKLV(
                mpoGraphic, [this](TMPrintDocument* doc) { AddRecords(doc, Pasmo.get(), 1); }, "Wydruk", d->GetNrDok(),
                1, katalog);
        });
        Nadawca = std::make_unique<TDmPdf2Email>(nullptr, Wykazy, nullptr);
        // Connected before Inicjalizuj, so that lines logged during the set-up are caught too.
        Nadawca->OnLog = [this](int poziom, const AnsiString& tekst) { Log.push_back({poziom, AnsiToUtf8(tekst)}); };
        Nadawca->Inicjalizuj();
        // A sender that is not initialised refuses each order, which would make the refusal tests
        // pass for the wrong reason; so the set-up stops here.
        ASSERT_TRUE(Nadawca->GetZainicjowany());
        ASSERT_TRUE(Pdf.PodlaczDrukarke(Drukarka->Printer, "Jan"));
        // The function returns a reference to a program-wide setting. Assigning to it moves the
        // key file into this test's folder, and TearDown clears it again.
        PlikKluczaHasel() = Folder / "klucz";
        // The account is stored under the sender's own mail mode, so the sender must exist before
        // this call.
        smtptest::StoreAccount(Wykazy, Nadawca->TrybPoczty, Serwer.Account());
        // The customer's address, and an order realised by the invoice.
        TDmKLVKontrahent klient(nullptr, Wykazy);
        // Customer 2 is also the one that Zamow puts on the order, which is how the sender arrives
        // at this address.
        klient.Odczytaj(2);
        klient.SetEMail("klient@example.test");
        klient.ZapiszZmiany();
        Faktura = ZapisanaFaktura();
        // The order points to its realising document through text 29, which holds the invoice's id
        // as text. The invoice must therefore be saved first, to have an id.
        Zamowienie = Zamow(IntToStr(Faktura->GetId()));
    }
    void TearDown() override {
        // The sender goes first, while the fixture and the lists it was built on are still there;
        // the base class takes the database down last.
        Nadawca.reset();
        TDmKLVWydrukDok::UstawDrukowanie(Stary);
        PlikKluczaHasel().clear();
        TWydrukBazy::TearDown();
    }
    // Saves a new order with the given link in text 29. Repeated calls add further orders with the
    // same number, so a test can swap the link without editing a saved order. The fixture owns the
    // result; the returned pointer is only borrowed.
    TDmKLVDokument* Zamow(const AnsiString& ATekst29) {
        auto z = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        z->OtworzNowy();
        z->SetTypDok(49);
        z->SetKontrId(2);
        z->SetNrDok("ZAM/5/2026");
        z->SetTekst(29, ATekst29);
        z->ZapiszZmiany();
        Dokumenty.push_back(std::move(z));
        return Dokumenty.back().get();
    }
    // Asks the database and not the invoice object, so it proves what was really stored. Without
    // such a row the answer is the marker <brak>.
    std::string Tekst181() {
        return Jeden("select Tekst from TekstDok where DokId = " + IntToStr(Faktura->GetId()) + " and Znaczenie = 181");
    }
    // The level must match exactly, the text only in part, so a case can leave out changing pieces
    // such as a port number.
    bool Zalogowano(int poziom, const std::string& tekst) const {
        for (const auto& l : Log)
            if (l.Poziom == poziom && l.Tekst.find(tekst) != std::string::npos) return true;
        return false;
    }

    TTestFolder Folder;
    smtptest::TSerwerSmtp Serwer;
    TDmKLVDrukarka* Drukarka = nullptr;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
    std::unique_ptr<TDmPdf2Email> Nadawca;
    TDmKLVWydrukDok::TDrukowanie Stary;
    std::unique_ptr<TMPrintBand> Pasmo;
    TDmKLVDokument* Faktura = nullptr;
    TDmKLVDokument* Zamowienie = nullptr;
    std::vector<TLinia> Log;
    int Wydruki = 0;
    bool Awaria = false;
    bool BezProjektu = false;
};

}  // namespace

TEST_P(PdfDoEmail, TheInvoiceReachesTheCustomerAsTheWrittenPdfAndText181IsStoredAlone) {
    // Taken before the mail and compared after it: storing the address must add its one text and
    // leave the invoice's lines as they were, neither lost nor doubled.
    const std::string przed = Jeden("select count(*) from PozDok where DokId = " + IntToStr(Faktura->GetId()));
    Nadawca->SzablonTematu = Ansi("Zamówienie %NrDokZam: dokument %NrDokReal, źdźbło");
    // Placeholders are case-sensitive, so %nrdokzam at the end has to reach the customer
    // unchanged.
    Nadawca->SzablonTresci = Ansi("Dzień dobry, w załączniku %NrDokReal do %NrDokZam i %nrdokzam.");
    ASSERT_TRUE(Nadawca->WyslijDokumentRealizacji(Zamowienie, true));
    EXPECT_EQ(Wydruki, 1);
    EXPECT_FALSE(Drukarka->WydrukAutomatyczny);
    const auto wiadomosci = Serwer.Messages();
    ASSERT_EQ(wiadomosci.size(), 1u);
    // Named after the document's number, in the automatic-PDF folder.
    const std::string pdf = Folder / "pdf/FV_1_2026.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // An independent tool judges the file; its exit code 0 means that it found neither errors nor
    // warnings.
    EXPECT_EQ(RunProgram({"qpdf", "--check", pdf}).ExitCode, 0);
    // Decodes the mail as a recipient would and saves the attachment as z.pdf, which is compared
    // with the printed file below.
    const std::string odczyt = smtptest::Parsed(wiadomosci[0], Folder / "z.pdf");
    EXPECT_NE(odczyt.find("SUBJECT=Zamówienie ZAM/5/2026: dokument FV/1/2026, źdźbło\n"), std::string::npos) << odczyt;
    EXPECT_NE(odczyt.find("BODY=Dzień dobry, w załączniku FV/1/2026 do ZAM/5/2026 i %nrdokzam."), std::string::npos)
        << odczyt;
    // Equal bytes show that the attachment came through the mail encoding unharmed.
    EXPECT_EQ(smtptest::Bytes(Folder / "z.pdf"), smtptest::Bytes(pdf));
    EXPECT_EQ(Tekst181(), "7;klient@example.test");
    EXPECT_EQ(Jeden("select count(*) from PozDok where DokId = " + IntToStr(Faktura->GetId())), przed);
    EXPECT_TRUE(Zalogowano(2, "został przesłany na adres Email klient@example.test"));
}

// A message the server took is sent, whatever happens after it: a database
// that refuses text 181 costs a logged line, never a second mail.
TEST_P(PdfDoEmail, AMessageTheServerTookIsSentThoughText181CannotBeStored) {
    // SQLite cannot add a check constraint to an existing table, so a trigger refuses the row
    // there. PostgreSQL checks the rows already present when the constraint is added, which works
    // because no text 181 is stored yet.
    if (GetParam() == "sqlite")
        Sesja->Exec(
            "create trigger bez181 before insert on TekstDok when new.Znaczenie = 181 "
            "begin select raise(abort, 'odmowa zapisu'); end");
    else Sesja->Exec("alter table TekstDok add constraint bez181 check (Znaczenie <> 181)");
    EXPECT_TRUE(Nadawca->WyslijDokumentRealizacji(Zamowienie, true));
    EXPECT_EQ(Nadawca->OstatniBlad, TKLVBladPoczty::Brak);
    EXPECT_EQ(Serwer.Messages().size(), 1u);
    EXPECT_TRUE(Zalogowano(1, "Błąd zapisu adresu wysyłki dokumentu realizacji FV/1/2026"));
}

TEST_P(PdfDoEmail, TheRealPrintoutMailsTheInvoicePrintedByItsTemplate) {
    // Removes the replacement set by the fixture, so this test goes through the real printout.
    // TearDown still puts back the function that was there before SetUp.
    TDmKLVWydrukDok::UstawDrukowanie(nullptr);
    TFmKLVWydrukDok::UstawKatalogProgramu(Folder.Path());
    // Resets the static program folder when the test ends, also when an ASSERT leaves it early;
    // otherwise later tests would look for templates in a deleted folder.
    struct TPrzywroc {
        ~TPrzywroc() { TFmKLVWydrukDok::UstawKatalogProgramu(""); }
    } przywroc;
    // A name in plain letters keeps the search in the extracted text independent of how the PDF
    // encodes Polish ones.
    Sesja->Exec("update Towar set Nazwa = 'Maka' where TowId = 1");
    std::filesystem::create_directories(Folder / "Dokumenty");
    // Binary mode writes the line ending exactly as given on any platform. The temporary stream
    // closes at the end of the statement, so the file is complete before the print reads it.
    std::ofstream(Folder / "Dokumenty/DokDruki.def", std::ios::binary) << "FODB;Faktura;Faktura\r\n";
    ZapiszWzor(Folder / "Dokumenty/Faktura.rvp",
               {{"BNaglowek", {{"W", "Faktura %NrDok"}}}, {"BLinie", {{"_W_", "%PozLP. %PozNazwa"}}}});
    ASSERT_TRUE(Nadawca->WyslijDokumentRealizacji(Zamowienie, true));
    EXPECT_FALSE(Drukarka->WydrukAutomatyczny);
    const auto wiadomosci = Serwer.Messages();
    ASSERT_EQ(wiadomosci.size(), 1u);
    const std::string pdf = Folder / "pdf/FV_1_2026.pdf";
    smtptest::Parsed(wiadomosci[0], Folder / "z.pdf");
    EXPECT_EQ(smtptest::Bytes(Folder / "z.pdf"), smtptest::Bytes(pdf));
    // The final dash sends the text to standard output. It must hold the header with %NrDok filled
    // in and the item line, where %PozLP and %PozNazwa become "1. Maka".
    const std::string tekst = RunProgram({"pdftotext", "-layout", pdf, "-"}).Output;
    for (const char* oczekiwane : {"Faktura FV/1/2026", "1. Maka"})
        EXPECT_NE(tekst.find(oczekiwane), std::string::npos) << oczekiwane << " in:\n" << tekst;
    EXPECT_EQ(Tekst181(), "7;klient@example.test");
}

TEST_P(PdfDoEmail, EachRefusalLogsItsLineSendsNothingAndStoresNoText181) {
    const struct {
        const char* Name;
        // Breaks one condition, starting from a set-up in which the mail would go out.
        std::function<void()> Arrange;
        int Level;
        const char* Line;
        // Shows how far the sender got. A bad link, direct PDF switched off or a missing folder
        // stops it before printing; account, recipient and server trouble appears only after the
        // PDF is made.
        bool Prints;
        // Cases that leave this out expect a configuration error.
        TKLVBladPoczty Kind = TKLVBladPoczty::Konfiguracja;
    } cases[] = {
        {"text 29 empty", [&] { Zamowienie = Zamow(""); }, 4, "Błąd przy odczycie powiązania Zamówienia ZAM/5/2026",
         false, TKLVBladPoczty::Wiadomosc},
        {"text 29 not a number", [&] { Zamowienie = Zamow("x12"); }, 4, "z dokumentem realizującym.", false,
         TKLVBladPoczty::Wiadomosc},
        {"text 29 zero", [&] { Zamowienie = Zamow("0"); }, 4, "z dokumentem realizującym.", false,
         TKLVBladPoczty::Wiadomosc},
        {"text 29 negative", [&] { Zamowienie = Zamow("-4"); }, 4, "z dokumentem realizującym.", false,
         TKLVBladPoczty::Wiadomosc},
        {"no direct PDF", [&] { Wykazy->SetWydrukBezposredniDoPDF(false); }, 4,
         "Wydruk bezpośredni do PDF jest niedostępny", false},
        {"no automatic-PDF folder", [&] { Drukarka->KatalogAutoPDF = Folder / "brak"; }, 4,
         "Katalog dla plików PDF nie został wskazany lub nie istnieje.\r\nKontrola", false},
        {"no band project chosen", [&] { BezProjektu = true; }, 4, "Nie utworzono pliku PDF dokumentu realizacji", true,
         TKLVBladPoczty::Wiadomosc},
        {"no mail account", [&] { smtptest::StoreAccount(Wykazy, Nadawca->TrybPoczty, {}); }, 0,
         "Konfiguracja poczty Email nie została ustawiona.", true},
        {"recipient refused with 550",
         [&] {
             TDmKLVKontrahent klient(nullptr, Wykazy);
             klient.Odczytaj(2);
             // The order was saved before this change, so the case also shows that the new address
             // is the one used.
             klient.SetEMail("odmowa@example.test");
             klient.ZapiszZmiany();
         },
         1, "nie został przesłany na adres Email odmowa@example.test: smtp://127.0.0.1:", true,
         TKLVBladPoczty::Wiadomosc},
        // The server's own words, at SEVERE when the account is at fault.
        {"password refused",
         [&] {
             TKLVKontoPoczty k = Serwer.Account();
             k.Haslo = "zle";
             smtptest::StoreAccount(Wykazy, Nadawca->TrybPoczty, k);
         },
         0, "(odpowiedź serwera: 535", true},
        {"server down",
         [&] {
             TKLVKontoPoczty k = Serwer.Account();
             // A port with nothing listening; its number varies, so the expected line ends at the
             // colon before it.
             k.Port = smtptest::PortBezSerwera();
             smtptest::StoreAccount(Wykazy, Nadawca->TrybPoczty, k);
         },
         1, "nie został przesłany na adres Email klient@example.test: smtp://127.0.0.1:", true, TKLVBladPoczty::Serwer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared before the case is arranged, so a line or a print from the previous case cannot
        // satisfy this one.
        Log.clear();
        Wydruki = 0;
        c.Arrange();
        EXPECT_FALSE(Nadawca->WyslijDokumentRealizacji(Zamowienie, true));
        EXPECT_TRUE(Zalogowano(c.Level, c.Line));
        EXPECT_EQ(Nadawca->OstatniBlad, c.Kind);
        EXPECT_EQ(Wydruki, c.Prints ? 1 : 0);
        EXPECT_FALSE(Drukarka->WydrukAutomatyczny);
        // Put back what the case changed.
        Zamowienie = Zamow(IntToStr(Faktura->GetId()));
        // Everything is restored after each case, whichever part it changed, so the order of the
        // table does not matter for these settings.
        Wykazy->SetWydrukBezposredniDoPDF(true);
        Drukarka->KatalogAutoPDF = Folder / "pdf";
        BezProjektu = false;
        smtptest::StoreAccount(Wykazy, Nadawca->TrybPoczty, Serwer.Account());
        TDmKLVKontrahent klient(nullptr, Wykazy);
        klient.Odczytaj(2);
        klient.SetEMail("klient@example.test");
        klient.ZapiszZmiany();
    }
    // Still no account at the next order: said once where the user looks,
    // then only in the detail.
    smtptest::StoreAccount(Wykazy, Nadawca->TrybPoczty, {});
    // The table above has already logged this text at level 0; without clearing, the check that it
    // is absent there would fail.
    Log.clear();
    // This is the same sender that reported the missing account in the table. It remembers having
    // done so although working accounts were stored in between, and so logs at level 4 now.
    EXPECT_FALSE(Nadawca->WyslijDokumentRealizacji(Zamowienie, true));
    EXPECT_TRUE(Zalogowano(4, "Konfiguracja poczty Email nie została ustawiona."));
    EXPECT_FALSE(Zalogowano(0, "Konfiguracja poczty Email nie została ustawiona."));
    smtptest::StoreAccount(Wykazy, Nadawca->TrybPoczty, Serwer.Account());
    Zamowienie = Zamow(IntToStr(Faktura->GetId()));
    // Covers the whole table at once: after all the refusals the server holds no message and the
    // invoice has no text 181.
    EXPECT_TRUE(Serwer.Messages().empty());
    EXPECT_EQ(Tekst181(), "<brak>");
    // A print that fails: logged, passed on, and the automatic flag is down.
    Awaria = true;
    // Unlike a refusal, which returns false, a failed print reaches the caller as an exception,
    // after the log line is written and the flag lowered.
    EXPECT_THROW(Nadawca->WyslijDokumentRealizacji(Zamowienie, true), Exception);
    EXPECT_FALSE(Drukarka->WydrukAutomatyczny);
    EXPECT_TRUE(Zalogowano(1, "Błąd wysyłania PDF na Email"));
    // Without printers set up, nothing is sent at all.
    TDmPdf2Email nieZainicjowany(nullptr, Wykazy, nullptr);
    // The print is still set to fail, so a false result instead of an exception shows that this
    // sender stopped before printing.
    EXPECT_FALSE(nieZainicjowany.WyslijDokumentRealizacji(Zamowienie, true));
}

TEST_P(PdfDoEmail, SubjectAndBodyFromTheTemplates) {
    // A blank subject template falls back to the built-in subject with both numbers, while a blank
    // body stays empty. Spaces alone count as blank: "  " gives the default subject and " " an
    // empty body.
    const struct {
        const char* Subject;
        const char* Body;
        const char* ExpectSubject;
        const char* ExpectBody;
    } cases[] = {
        {"  ", "", "Zamówienie nr Z/1 - F/2", ""},
        {"", "Treść %NrDokReal", "Zamówienie nr Z/1 - F/2", "Treść F/2"},
        {"%NrDokZam i %NrDokZam, %NRDOKZAM", " ", "Z/1 i Z/1, %NRDOKZAM", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Subject);
        Nadawca->SzablonTematu = Ansi(c.Subject);
        Nadawca->SzablonTresci = Ansi(c.Body);
        AnsiString subject, body;
        // Called directly, so no document, print or mail takes part; the two numbers are simply
        // given.
        Nadawca->PrzygotujTematITresc("Z/1", "F/2", subject, body);
        EXPECT_EQ(AnsiToUtf8(subject), c.ExpectSubject);
        EXPECT_EQ(AnsiToUtf8(body), c.ExpectBody);
    }
    // A number that holds a placeholder is not searched again by the same
    // replacement.
    Nadawca->SzablonTematu = "%NrDokZam";
    AnsiString subject, body;
    // The template turns into A%NrDokZam in a single pass. A search that started over would find
    // the placeholder again and put another A in front each time.
    Nadawca->PrzygotujTematITresc("A%NrDokZam", "F/2", subject, body);
    EXPECT_EQ(subject, "A%NrDokZam");
}

// Runs each test of the fixture once for every engine name in the list; the name is what GetParam
// returns.
INSTANTIATE_TEST_SUITE_P(Engines, PdfDoEmail, ::testing::ValuesIn(OdbcTestEngines::Names()));
