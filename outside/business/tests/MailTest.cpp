// The mail module against a real SMTP server on loopback (aiosmtpd with
// STARTTLS under a certificate of the test's own, AUTH, each message saved
// to a folder): what arrives is read back with Python's email package.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside/business/TDmKlvMail.h"
#include "outside/business/TKLVWiadomoscEmail.h"
#include "platform/Text.h"
#include "platform/testsupport/LoopbackPort.h"

extern char** environ;

namespace {

constexpr const char* Haslo = "Tajne-H@slo-42";

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program; its standard output, and the exit code.
int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    if (out) *out = text;
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The SMTP server of one test, with its folder and certificate.
class TSerwerSmtp {
public:
    explicit TSerwerSmtp(bool tls = true) {
        char pattern[] = "/tmp/klvmail-XXXXXX";
        Folder = mkdtemp(pattern);
        std::filesystem::create_directories(Folder + "/mail");
        Cert = Folder + "/srv.pem";
        Key = Folder + "/srv.key";
        EXPECT_EQ(Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                       "-nodes", "-keyout", Key, "-out", Cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1", "-addext", "basicConstraints=critical,CA:TRUE"}),
                  0);
        Port = testsupport::FreeLoopbackPort();
        std::vector<std::string> args = {"/usr/bin/python3", TEST_SOURCE_DIR "/tests/smtp/smtp_test_server.py",
                                         std::to_string(Port), Folder + "/mail", Cert, Key, "sklep", Haslo};
        if (!tls) args.push_back("--no-tls");
        int toChild[2], fromChild[2];
        EXPECT_EQ(pipe(toChild), 0);
        EXPECT_EQ(pipe(fromChild), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        Stdin = toChild[1];
        std::string line;
        char c;
        while (read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
        close(fromChild[0]);
        EXPECT_EQ(line, "READY");
    }
    ~TSerwerSmtp() {
        close(Stdin);
        int status = 0;
        waitpid(Pid, &status, 0);
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(Folder + "/mail"))
            if (e.path().extension() == ".eml") out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    TKLVKontoPoczty Account() const {
        TKLVKontoPoczty k;
        k.Serwer = "127.0.0.1";
        k.Port = Port;
        k.Uzytkownik = "sklep";
        k.Haslo = Haslo;
        k.Nadawca = "sklep@example.test";
        k.PlikCA = Cert;
        return k;
    }

    std::string Folder, Cert, Key;
    int Port = 0;
    pid_t Pid = 0;
    int Stdin = -1;
};

// The saved message read by Python's email package: headers of interest,
// the text, and the attachment written to a file.
std::string Parsed(const std::string& message, const std::string& attachmentOut) {
    const std::string script =
        "import email, email.policy, sys\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
        "print('TLS=' + str(m['X-Tls']))\n"
        "print('TO=' + str(m['To']))\n"
        "print('BCC=' + str(m['Bcc']))\n"
        "print('SUBJECT=' + str(m['Subject']))\n"
        "for p in m.iter_parts():\n"
        "    if p.get_content_disposition() == 'attachment':\n"
        "        open(sys.argv[2], 'wb').write(p.get_content())\n"
        "        print('FILE=' + p.get_filename() + ' ' + p.get_content_type())\n"
        "    else:\n"
        "        print('BODY=' + p.get_content())\n";
    std::string out;
    EXPECT_EQ(Run({"/usr/bin/python3", "-c", script, message, attachmentOut}, &out), 0) << out;
    return out;
}

class Mail : public ::testing::Test {
protected:
    void TearDown() override { TDmKlvMail::UstawKonto({}); }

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
    TDmKlvMail::UstawKonto(server.Account());
    TDmKlvMail mail(nullptr, nullptr);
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
        {"certificate of no trusted authority", [&] {
             TKLVKontoPoczty k = server.Account();
             k.PlikCA = plain.Folder + "/srv.pem";
             return k;
         }(),
         "klient@example.test", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDmKlvMail::UstawKonto(c.Account);
        TDmKlvMail mail(nullptr, nullptr);
        Prepare(mail, c.To, c.MissingFile ? server.Folder + "/brak.pdf" : Attachment(server.Folder));
        mail.WyslijEmail();
        EXPECT_FALSE(mail.Wyslano);
        EXPECT_FALSE(mail.BladWysylki.empty());
        EXPECT_EQ(mail.BladWysylki.find(Haslo), std::string::npos) << AnsiToUtf8(mail.BladWysylki);
    }
    EXPECT_TRUE(server.Messages().empty());
    EXPECT_TRUE(plain.Messages().empty());
    // An account without a server or sender is no configuration.
    TDmKlvMail::UstawKonto({});
    TDmKlvMail mail(nullptr, nullptr);
    EXPECT_FALSE(mail.UstawKonfiguracjeEMail(false, -1));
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
    for (const char* address : {"", "a", "@b.pl", "a@", "a@b@c", "a@b.pl,c@d.pl", "Jan <a@b.pl>", "a b@c.pl",
                                "a@b.pl\r\n", "a;b@c.pl"})
        EXPECT_FALSE(CzyJedenAdresEmail(address)) << address;
}
