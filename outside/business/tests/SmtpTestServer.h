#pragma once
// The mail tests' SMTP server: aiosmtpd on a loopback port with STARTTLS
// under a certificate of the test's own (made with openssl), AUTH for one
// user, each message saved to a folder, and recipients that play a failing
// server (smtp/smtp_test_server.py names them). One server per test object.
// Beside it a server that takes connections and never says a word, and a
// port where nothing listens.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside/business/TDmKLVKonfigEmail.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKlvMail.h"
#include "outside/connection/TKLVBazaDanych.h"

extern char** environ;

namespace smtptest {

inline constexpr const char* Haslo = "Tajne-H@slo-42";
// How long the server keeps "pozno@example.test" waiting for the answer to
// the end of its data (SLOW_REPLY_SECONDS of smtp/smtp_test_server.py): a
// stop that ends the wait does so in a small part of it.
inline constexpr std::chrono::seconds OpoznienieOdpowiedzi{60};

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program; its standard output, and the exit code.
inline int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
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

// The SMTP server of one test, with its folder and certificate. The data
// for "zerwij…", "zamknij…" and "zachowaj…@example.test" is cut (by a
// reset, by a close, by a drop once the message is saved) every time, or
// only the first cutDataTimes times for each address.
class TSerwerSmtp {
public:
    explicit TSerwerSmtp(bool tls = true, int cutDataTimes = -1) {
        char pattern[] = "/tmp/klvmail-XXXXXX";
        Folder = mkdtemp(pattern);
        std::filesystem::create_directories(Folder + "/mail");
        Cert = Folder + "/srv.pem";
        Key = Folder + "/srv.key";
        EXPECT_EQ(Run({"/usr/bin/openssl",
                       "req",
                       "-x509",
                       "-newkey",
                       "ec",
                       "-pkeyopt",
                       "ec_paramgen_curve:P-256",
                       "-nodes",
                       "-keyout",
                       Key,
                       "-out",
                       Cert,
                       "-days",
                       "2",
                       "-subj",
                       "/CN=127.0.0.1",
                       "-addext",
                       "subjectAltName=IP:127.0.0.1",
                       "-addext",
                       "basicConstraints=critical,CA:TRUE"}),
                  0);
        // The server binds a port of the kernel's choice itself and names it,
        // so that no other process can take it between a choice and the bind.
        std::vector<std::string> args = {
            "/usr/bin/python3", SMTP_TEST_SERVER, Folder + "/mail", Cert, Key, "sklep", Haslo};
        if (!tls) args.push_back("--no-tls");
        if (cutDataTimes >= 0) {
            args.push_back("--cut-data-times");
            args.push_back(std::to_string(cutDataTimes));
        }
        int toChild[2], fromChild[2];
        // Close-on-exec: no other child may hold the server's input open.
        EXPECT_EQ(pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        const std::string errors = Folder + "/server-errors.txt";
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
        const std::string ready = "READY ";
        EXPECT_EQ(line.rfind(ready, 0), 0u) << "the SMTP server did not start: " << Bytes(errors);
        if (line.rfind(ready, 0) == 0) Port = std::atoi(line.c_str() + ready.size());
    }
    ~TSerwerSmtp() {
        close(Stdin);
        kill(Pid, SIGTERM);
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
    // The saved messages whose envelope names that recipient.
    std::vector<std::string> MessagesTo(const std::string& address) const {
        std::vector<std::string> out;
        for (const auto& m : Messages())
            if (Bytes(m).find("\r\nX-Envelope-To: " + address + "\r\n") != std::string::npos) out.push_back(m);
        return out;
    }
    // How many times the data was refused for now (451).
    size_t Refusals() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(Folder + "/mail"))
            if (e.path().extension() == ".451") ++n;
        return n;
    }
    // How many times the server cut the connection in a message's data.
    size_t Cuts() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(Folder + "/mail"))
            if (e.path().extension() == ".cut") ++n;
        return n;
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

// A listening socket on loopback that nobody accepts from: the kernel
// completes each connection, and the client waits for a greeting that never
// comes.
class TSerwerMilczacy {
public:
    TSerwerMilczacy() {
        Gniazdo = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        EXPECT_EQ(bind(Gniazdo, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(Gniazdo, 16), 0);
        getsockname(Gniazdo, reinterpret_cast<sockaddr*>(&a), &n);
        Port = ntohs(a.sin_port);
    }
    ~TSerwerMilczacy() { close(Gniazdo); }
    TSerwerMilczacy(const TSerwerMilczacy&) = delete;
    TSerwerMilczacy& operator=(const TSerwerMilczacy&) = delete;
    int Gniazdo = -1;
    int Port = 0;
};

// A loopback port where nothing listens: one the kernel gave and took back.
inline int PortBezSerwera() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// The account stored as the signed-in user's e-mail configuration of that
// kind, as the retail program's settings keep it.
inline void StoreAccount(TDmKLVWDWykazy* wykazy, int kind, const TKLVKontoPoczty& account) {
    TDmKLVKonfigEmail::ZapiszKonto(wykazy, wykazy->BazaDanych->UzId, kind, account);
}

// The saved message read by Python's email package: headers of interest,
// the text, and the attachment written to a file.
inline std::string Parsed(const std::string& message, const std::string& attachmentOut) {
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

// The form of the saved message as a mail reader meets it, read by
// Python's email package: its Message-ID, the longest line of the header
// block, how many line ends are not CR LF in the message and in the decoded
// text, and each attachment's name as the reader decodes it.
inline std::string Form(const std::string& message) {
    const std::string script =
        "import email, email.policy, sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "m = email.message_from_bytes(raw, policy=email.policy.default)\n"
        "head = raw.split(b'\\r\\n\\r\\n', 1)[0]\n"
        "print('MESSAGE-ID=' + str(m['Message-ID']))\n"
        "print('LONGEST-HEADER-LINE=%d' % max(len(l) for l in head.split(b'\\r\\n')))\n"
        "print('BARE-LF=%d' % raw.replace(b'\\r\\n', b'').count(b'\\n'))\n"
        "for p in m.walk():\n"
        "    if p.get_content_type() == 'text/plain':\n"
        "        body = p.get_payload(decode=True)\n"
        "        print('BODY-BARE-LF=%d' % (body.replace(b'\\r\\n', b'').count(b'\\n') +\n"
        "              body.replace(b'\\r\\n', b'').count(b'\\r')))\n"
        "    elif p.get_content_disposition() == 'attachment':\n"
        "        print('FILE=' + p.get_filename())\n"
        "for l in head.split(b'\\r\\n'):\n"
        "    if len(l) > 76: print('LONG=' + l.decode())\n";
    std::string out;
    EXPECT_EQ(Run({"/usr/bin/python3", "-c", script, message}, &out), 0) << out;
    return out;
}

}  // namespace smtptest
