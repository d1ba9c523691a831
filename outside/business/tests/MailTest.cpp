// The mail module against a real SMTP server on loopback (aiosmtpd with
// STARTTLS under a certificate of the test's own, AUTH, each message saved
// to a folder): what arrives is read back with Python's email package.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "outside/business/TDmKlvMail.h"
#include "outside/business/TKLVWiadomoscEmail.h"
#include "outside/business/tests/SmtpTestServer.h"
#include "platform/Text.h"

namespace {

using smtptest::Bytes;
using smtptest::Haslo;
using smtptest::Parsed;
using smtptest::Run;
using smtptest::TSerwerSmtp;

class Mail : public ::testing::Test {
protected:
    // A PDF-like file of bytes of every value.
    std::string Attachment(const std::string& folder) {
        std::string bytes = "%PDF-1.4\n";
        for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 % 256);
        const std::string path = folder + "/FV 7_2024.pdf";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void Prepare(TDmKlvMail& mail, const std::string& to, const std::string& attachment) {
        mail.WstepniePrzygotujWiadomosc();
        ASSERT_TRUE(mail.UstawKonfiguracjeEMail(false, -1));
        mail.Temat = Ansi("Zamówienie nr ZAM/5 - faktura FV 7/2024 źdźbło");
        mail.Tresc = Ansi("Dzień dobry,\r\nw załączniku faktura. Zażółć gęślą jaźń.");
        mail.SetOdbiorca(to);
        mail.DodajZalacznik(attachment);
    }
};

}  // namespace

TEST_F(Mail, AMessageOverStartTlsWithAuthCarriesTheFileByteForByte) {
    TSerwerSmtp server;
    TDmKlvMail mail(nullptr, nullptr);
    mail.UstawKonto(server.Account());
    const std::string file = Attachment(server.Folder);
    Prepare(mail, "klient@example.test", file);
    mail.WyslijEmail();
    ASSERT_TRUE(mail.Wyslano) << AnsiToUtf8(mail.BladWysylki);
    EXPECT_EQ(mail.Adres, "klient@example.test");
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string parsed = Parsed(messages[0], server.Folder + "/out.pdf");
    EXPECT_NE(parsed.find("TLS=yes\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("TO=klient@example.test\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("SUBJECT=Zamówienie nr ZAM/5 - faktura FV 7/2024 źdźbło\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("BODY=Dzień dobry,\r\nw załączniku faktura. Zażółć gęślą jaźń."), std::string::npos)
        << parsed;
    EXPECT_NE(parsed.find("FILE=FV 7_2024.pdf application/pdf\n"), std::string::npos) << parsed;
    EXPECT_EQ(Bytes(server.Folder + "/out.pdf"), Bytes(file));
    // The password went only through the TLS session.
    EXPECT_EQ(Bytes(messages[0]).find(Haslo), std::string::npos);

    // A subject built from outside text cannot add a header.
    Prepare(mail, "klient@example.test", file);
    mail.Temat = "FV 8\r\nBcc: szpieg@example.test";
    mail.WyslijEmail();
    ASSERT_TRUE(mail.Wyslano);
    ASSERT_EQ(server.Messages().size(), 2u);
    const std::string second = Parsed(server.Messages()[1], server.Folder + "/out2.pdf");
    EXPECT_NE(second.find("BCC=None\n"), std::string::npos) << second;
    EXPECT_NE(second.find("SUBJECT=FV 8  Bcc: szpieg@example.test\n"), std::string::npos) << second;
    EXPECT_NE(Bytes(server.Messages()[1]).find("\r\nX-Envelope-To: klient@example.test\r\n"), std::string::npos);
}

// What a mail reader checks of the form: a Message-ID, header lines within
// 76 characters however long the subject and the file name, CR LF line
// ends in the text however it was written, and a file name of Polish
// letters that reads back as it was.
TEST_F(Mail, TheMessageHasAnIdFoldedHeadersCrLfTextAndAnEncodedFileName) {
    TSerwerSmtp server;
    TDmKlvMail mail(nullptr, nullptr);
    mail.UstawKonto(server.Account());
    const std::string name = server.Folder +
                             "/Faktura zaliczkowa dla Przedsiębiorstwa Handlowego Źródło spółka "
                             "z ograniczoną odpowiedzialnością nr 7_2024.pdf";
    std::ofstream(name, std::ios::binary) << Bytes(Attachment(server.Folder));
    const struct {
        const char* Name;
        std::string Subject;
    } cases[] = {
        {"a long plain subject",
         "Zamowienie nr ZAM/5/2026/SKLEP-INTERNETOWY-PIERWSZY - faktura FV/7/2024/ODDZIAL-POLNOCNY - prosimy o "
         "zaplate w terminie"},
        {"a long subject of Polish letters",
         "Zamówienie nr ZAM/5/2026 - faktura FV 7/2024 dla Przedsiębiorstwa Handlowego Źródło, zażółć gęślą jaźń"},
        {"a plain word longer than a line", std::string(90, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare(mail, "klient@example.test", Utf8ToAnsi(name));
        mail.Temat = Ansi(c.Subject);
        mail.Tresc = Ansi("Dzień dobry,\nw załączniku faktura.\rPozdrawiamy\r\nSklep\n");
        mail.WyslijEmail();
        ASSERT_TRUE(mail.Wyslano) << AnsiToUtf8(mail.BladWysylki);
        const std::string message = server.Messages().back();
        const std::string form = smtptest::Form(message);
        EXPECT_NE(form.find("MESSAGE-ID=<"), std::string::npos) << form;
        EXPECT_NE(form.find("@example.test>\n"), std::string::npos) << form;
        EXPECT_EQ(form.find("LONG="), std::string::npos) << form;
        EXPECT_NE(form.find("BARE-LF=0\n"), std::string::npos) << form;
        EXPECT_NE(form.find("BODY-BARE-LF=0\n"), std::string::npos) << form;
        EXPECT_NE(form.find("FILE=" + name.substr(server.Folder.size() + 1) + "\n"), std::string::npos) << form;
        const std::string parsed = Parsed(message, server.Folder + "/out.pdf");
        EXPECT_NE(parsed.find("SUBJECT=" + c.Subject + "\n"), std::string::npos) << parsed;
        EXPECT_NE(parsed.find("BODY=Dzień dobry,\r\nw załączniku faktura.\r\nPozdrawiamy\r\nSklep\r\n"),
                  std::string::npos)
            << parsed;
        EXPECT_EQ(Bytes(server.Folder + "/out.pdf"), Bytes(name));
    }
    // Two messages never share an id.
    const auto messages = server.Messages();
    EXPECT_NE(smtptest::Form(messages[0]).substr(0, 60), smtptest::Form(messages[1]).substr(0, 60));
}

TEST_F(Mail, RefusalsLeaveTheMessageUnsentAndNameNoCredential) {
    TSerwerSmtp server;
    TSerwerSmtp plain(false);
    const struct {
        const char* Name;
        TKLVKontoPoczty Account;
        const char* To;
        bool MissingFile;
    } cases[] = {
        {"recipient refused with 550", server.Account(), "odmowa@example.test", false},
        {"two recipients", server.Account(), "a@example.test, b@example.test", false},
        {"no recipient", server.Account(), "", false},
        {"a header in the address", server.Account(), "a@example.test\r\nBcc: b@example.test", false},
        {"missing attachment", server.Account(), "klient@example.test", true},
        {"server without STARTTLS", plain.Account(), "klient@example.test", false},
        {"certificate of no trusted authority",
         [&] {
             TKLVKontoPoczty k = server.Account();
             k.PlikCA = plain.Folder + "/srv.pem";
             return k;
         }(),
         "klient@example.test", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDmKlvMail mail(nullptr, nullptr);
        mail.UstawKonto(c.Account);
        Prepare(mail, c.To, c.MissingFile ? server.Folder + "/brak.pdf" : Attachment(server.Folder));
        mail.WyslijEmail();
        EXPECT_FALSE(mail.Wyslano);
        EXPECT_FALSE(mail.BladWysylki.empty());
        EXPECT_EQ(mail.BladWysylki.find(Haslo), std::string::npos) << AnsiToUtf8(mail.BladWysylki);
    }
    EXPECT_TRUE(server.Messages().empty());
    EXPECT_TRUE(plain.Messages().empty());
    // An account without a server or sender is no configuration.
    TDmKlvMail mail(nullptr, nullptr);
    EXPECT_FALSE(mail.UstawKonfiguracjeEMail(false, -1));
}

// Each way a server fails gives its own reason, in the server's words where
// it said any, and the kind that tells the caller whether the account is at
// fault, the server or this message. A small bound on every wait keeps the
// silent and the slow server from holding the test.
TEST_F(Mail, EachFailureNamesTheServersReasonAndItsKind) {
    TSerwerSmtp server;
    TSerwerSmtp plain(false);
    smtptest::TSerwerMilczacy silent;
    const auto account = [&](int port) {
        TKLVKontoPoczty k = server.Account();
        k.Port = port;
        return k;
    };
    const struct {
        const char* Name;
        TKLVKontoPoczty Account;
        const char* To;
        TKLVBladPoczty Kind;
        const char* Reason;
    } cases[] = {
        {"server down", account(smtptest::PortBezSerwera()), "klient@example.test", TKLVBladPoczty::Serwer,
         "127.0.0.1"},
        {"no greeting", account(silent.Port), "klient@example.test", TKLVBladPoczty::Serwer, "imeout"},
        {"a reply later than the bound", server.Account(), "powoli@example.test", TKLVBladPoczty::Serwer, "imeout"},
        {"recipient refused", server.Account(), "odmowa@example.test", TKLVBladPoczty::Wiadomosc,
         "550 mailbox unavailable"},
        {"data refused for now", server.Account(), "chwilowo@example.test", TKLVBladPoczty::OdmowaChwilowa,
         "451 4.3.0 local error"},
        {"no STARTTLS", plain.Account(), "klient@example.test", TKLVBladPoczty::Konfiguracja, "STARTTLS"},
        {"password refused",
         [&] {
             TKLVKontoPoczty k = server.Account();
             k.Haslo = "zle-haslo";
             return k;
         }(),
         "klient@example.test", TKLVBladPoczty::Konfiguracja, "535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDmKlvMail mail(nullptr, nullptr);
        mail.UstawKonto(c.Account);
        mail.CzasOczekiwania = 1;
        Prepare(mail, c.To, Attachment(server.Folder));
        mail.WyslijEmail();
        EXPECT_FALSE(mail.Wyslano);
        EXPECT_EQ(mail.RodzajBledu, c.Kind) << AnsiToUtf8(mail.BladWysylki);
        EXPECT_NE(AnsiToUtf8(mail.BladWysylki).find(c.Reason), std::string::npos) << AnsiToUtf8(mail.BladWysylki);
        EXPECT_EQ(mail.BladWysylki.find(Haslo), std::string::npos);
    }
    EXPECT_TRUE(server.Messages().empty());
}

// A stop while the server keeps silent ends the send at once, though the
// bound on the wait is long, and says it was stopped.
TEST_F(Mail, AStopEndsASendThatWaitsForTheServer) {
    TSerwerSmtp server;
    smtptest::TSerwerMilczacy silent;
    TDmKlvMail mail(nullptr, nullptr);
    TKLVKontoPoczty k = server.Account();
    k.Port = silent.Port;
    mail.UstawKonto(k);
    mail.CzasOczekiwania = 600;
    // Asked once the client's connection waits in the silent server's queue.
    mail.CzyPrzerwac = [&] {
        pollfd p{silent.Gniazdo, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    };
    Prepare(mail, "klient@example.test", Attachment(server.Folder));
    mail.WyslijEmail();
    EXPECT_FALSE(mail.Wyslano);
    EXPECT_EQ(mail.RodzajBledu, TKLVBladPoczty::Przerwano) << AnsiToUtf8(mail.BladWysylki);
}

// A stop that comes once the server has taken the message does not undo
// it: the message counts as sent, so nobody sends it again.
TEST_F(Mail, AMessageTheServerTookCountsAsSentThoughAStopFollows) {
    TSerwerSmtp server;
    TDmKlvMail mail(nullptr, nullptr);
    mail.UstawKonto(server.Account());
    mail.CzyPrzerwac = [&] { return !server.Messages().empty(); };
    Prepare(mail, "klient@example.test", Attachment(server.Folder));
    mail.WyslijEmail();
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_TRUE(mail.Wyslano) << AnsiToUtf8(mail.BladWysylki);
    EXPECT_EQ(mail.RodzajBledu, TKLVBladPoczty::Brak);
}

// Each wait for the server ends at the one bound on a reply: the greeting
// that never comes (which libcurl bounds alone), a recipient's reply that
// comes late, and the answer to the whole message from a server that keeps
// the message but answers its end late (libcurl alone waited about twice
// the bound for the last two, the goodbye after the data included). The
// last says that the server may hold the message and names the Message-ID
// the message carried, so that a send once more can be the same message.
TEST_F(Mail, EachWaitForTheServerEndsAtTheOneBound) {
    TSerwerSmtp server;
    smtptest::TSerwerMilczacy silent;
    struct TWynik {
        TKLVBladPoczty Kind;
        std::string Id, Reason;
        std::chrono::steady_clock::duration Took;
    };
    const auto send = [&](int port, const char* to) {
        TDmKlvMail mail(nullptr, nullptr);
        TKLVKontoPoczty k = server.Account();
        k.Port = port;
        mail.UstawKonto(k);
        mail.CzasOczekiwania = 8;
        Prepare(mail, to, Attachment(server.Folder));
        const auto start = std::chrono::steady_clock::now();
        mail.WyslijEmail();
        EXPECT_FALSE(mail.Wyslano);
        return TWynik{mail.RodzajBledu, mail.IdWiadomosci, AnsiToUtf8(mail.BladWysylki),
                      std::chrono::steady_clock::now() - start};
    };
    const auto ms = [](std::chrono::steady_clock::duration d) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
    };
    const TWynik greeting = send(silent.Port, "klient@example.test");
    EXPECT_EQ(greeting.Kind, TKLVBladPoczty::Serwer) << greeting.Reason;
    const TWynik recipient = send(server.Port, "powoli@example.test");
    EXPECT_EQ(recipient.Kind, TKLVBladPoczty::Serwer) << recipient.Reason;
    EXPECT_NE(recipient.Reason.find("imeout"), std::string::npos) << recipient.Reason;
    EXPECT_TRUE(server.Messages().empty());
    const TWynik data = send(server.Port, "pozno@example.test");
    EXPECT_EQ(data.Kind, TKLVBladPoczty::BezOdpowiedzi) << data.Reason;
    EXPECT_NE(data.Reason.find("nie potwierdził przyjęcia całej wiadomości w 8 s"), std::string::npos) << data.Reason;
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_NE(smtptest::Form(server.Messages()[0]).find("MESSAGE-ID=" + data.Id + "\n"), std::string::npos) << data.Id;
    for (const auto* w : {&recipient, &data})
        EXPECT_LT(w->Took, greeting.Took * 3 / 2)
            << w->Reason << ": " << ms(w->Took) << " where the greeting's wait took " << ms(greeting.Took);
}

// A connection that breaks before the server answered the data is a failed
// transfer, whether the message was still going out or libcurl had handed
// out its last byte: a reset in the data of a message small enough for the
// socket's buffers, a reset while a message larger than they are is still
// being sent, a close after the final dot without a word, with TLS's own
// close or as a process that dies once it saved the message. The server
// said nothing of the message, so the server is at fault and the message
// goes again; the reason names the break and no wait that never ran. A
// reset drops what the server had not read, so only a close once the
// whole message was out leaves one the server may hold (MoglaDotrzec),
// as a server silent to the end of the bound does
// (EachWaitForTheServerEndsAtTheOneBound).
TEST_F(Mail, AConnectionBrokenBeforeTheAnswerToTheDataIsAFailedTransfer) {
    TSerwerSmtp server;
    const std::string small = Attachment(server.Folder);
    const std::string large = server.Folder + "/duzy.pdf";
    {
        std::string bytes = Bytes(small);
        while (bytes.size() < 8u << 20) bytes += bytes;
        std::ofstream(large, std::ios::binary) << bytes;
    }
    const struct {
        const char* Name;
        const char* To;
        std::string File;
        bool MayHaveArrived;
        bool Saved;
    } cases[] = {
        {"a reset in the data of a small message", "zerwij@example.test", small, false, false},
        {"a reset while a large message is still being sent", "zerwij@example.test", large, false, false},
        {"a close after the final dot", "zamknij@example.test", small, true, false},
        {"a small message saved, then the connection dropped", "zachowaj@example.test", small, true, true},
        {"a large message saved, then the connection dropped", "zachowaj@example.test", large, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDmKlvMail mail(nullptr, nullptr);
        mail.UstawKonto(server.Account());
        const size_t cuts = server.Cuts(), saved = server.Messages().size();
        Prepare(mail, c.To, c.File);
        mail.WyslijEmail();
        EXPECT_EQ(server.Cuts(), cuts + 1);
        EXPECT_FALSE(mail.Wyslano);
        const std::string reason = AnsiToUtf8(mail.BladWysylki);
        EXPECT_EQ(mail.RodzajBledu, TKLVBladPoczty::Serwer) << reason;
        EXPECT_NE(reason.find("połączenie z serwerem zerwane, zanim odpowiedział na wiadomość"), std::string::npos)
            << reason;
        EXPECT_EQ(reason.find("nie potwierdził"), std::string::npos) << reason;
        EXPECT_EQ(mail.MoglaDotrzec, c.MayHaveArrived) << reason;
        ASSERT_EQ(server.Messages().size(), saved + (c.Saved ? 1 : 0));
        if (c.Saved)
            EXPECT_NE(smtptest::Form(server.Messages().back()).find("MESSAGE-ID=" + mail.IdWiadomosci + "\n"),
                      std::string::npos);
    }
}

// A stop while the answer to the whole message is awaited ends the send in
// a small part of the server's delay and of the bound, and the message
// counts as one the server may hold, not as one that never went.
TEST_F(Mail, AStopWhileTheFinalReplyIsAwaitedLeavesAMessageTheServerMayHold) {
    TSerwerSmtp server;
    TDmKlvMail mail(nullptr, nullptr);
    mail.UstawKonto(server.Account());
    mail.CzasOczekiwania = 600;
    mail.CzyPrzerwac = [&] { return !server.Messages().empty(); };
    Prepare(mail, "pozno@example.test", Attachment(server.Folder));
    const auto start = std::chrono::steady_clock::now();
    mail.WyslijEmail();
    EXPECT_LT(std::chrono::steady_clock::now() - start, smtptest::OpoznienieOdpowiedzi / 2);
    EXPECT_FALSE(mail.Wyslano);
    EXPECT_EQ(mail.RodzajBledu, TKLVBladPoczty::BezOdpowiedzi) << AnsiToUtf8(mail.BladWysylki);
    EXPECT_NE(AnsiToUtf8(mail.BladWysylki).find("przerwano na żądanie zatrzymania"), std::string::npos);
    EXPECT_TRUE(mail.MoglaDotrzec);
    EXPECT_EQ(server.Messages().size(), 1u);
}

// A message sent once more carries the Message-ID it was given; one that
// is no plain "<local@domain>" never reaches a header, and a new one is made.
TEST_F(Mail, AGivenMessageIdIsUsedOnlyWhenItIsASoundOne) {
    TSerwerSmtp server;
    TDmKlvMail mail(nullptr, nullptr);
    mail.UstawKonto(server.Account());
    const struct {
        const char* Name;
        std::string Given;
        bool Kept;
    } cases[] = {
        {"a sound id", "<1766660000.42_7.klv@example.test>", true},
        {"a header in it", "<a@b>\r\nBcc: szpieg@example.test", false},
        {"no domain", "<abc>", false},
        {"no brackets", "abc@example.test", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare(mail, "klient@example.test", Attachment(server.Folder));
        mail.IdWiadomosci = c.Given;
        mail.WyslijEmail();
        ASSERT_TRUE(mail.Wyslano) << AnsiToUtf8(mail.BladWysylki);
        EXPECT_EQ(mail.IdWiadomosci == c.Given, c.Kept) << mail.IdWiadomosci;
        const std::string form = smtptest::Form(server.Messages().back());
        EXPECT_NE(form.find("MESSAGE-ID=" + mail.IdWiadomosci + "\n"), std::string::npos) << form;
        EXPECT_EQ(Bytes(server.Messages().back()).find("szpieg"), std::string::npos);
    }
}

TEST(WiadomoscEmail, HeaderValuesLoseLineBreaksAndTheSubjectIsEncodedWords) {
    EXPECT_EQ(BezZnakowKoncaWiersza("a\r\nBcc: x"), "a  Bcc: x");
    EXPECT_EQ(NaglowekRfc2047("FV 7/2024"), "FV 7/2024");
    EXPECT_EQ(NaglowekRfc2047(Ansi("Zażółć")), "=?UTF-8?B?WmHFvMOzxYLEhw==?=");
    // A long subject: words of whole characters, each within 75.
    const std::string words = NaglowekRfc2047(Ansi(std::string(40, 'x') + "ąąąąąąąąąą"));
    EXPECT_NE(words.find("?=\r\n =?UTF-8?B?"), std::string::npos) << words;
    EXPECT_EQ(Base64("", 0), "");
    EXPECT_EQ(Base64("f", 0), "Zg==");
    EXPECT_EQ(Base64("fo", 0), "Zm8=");
    EXPECT_EQ(Base64("foo", 0), "Zm9v");
    for (const char* address : {"a@b.pl", "jan.kowalski+faktury@sklep.example.test"})
        EXPECT_TRUE(CzyJedenAdresEmail(address)) << address;
    for (const char* address :
         {"", "a", "@b.pl", "a@", "a@b@c", "a@b.pl,c@d.pl", "Jan <a@b.pl>", "a b@c.pl", "a@b.pl\r\n", "a;b@c.pl"})
        EXPECT_FALSE(CzyJedenAdresEmail(address)) << address;
}
