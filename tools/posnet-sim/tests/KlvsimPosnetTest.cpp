// klvsim-posnet as a driver meets it: over a loopback TCP connection, with
// the record stamped.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tools/posnet-sim/TSimPrinter.h"

// Starts the built simulator as a child process on a free port, learns the port from its standard
// output, sends one status query over TCP and then reads the record file. The child is terminated
// and waited for before the file is opened, so nothing can be added to it while it is checked.
extern char** environ;

namespace {

TEST(KlvsimPosnet, TheRecordIsStampedOverTcp) {
    char dir[] = "/tmp/klvsim-posnet-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string record = std::string(dir) + "/frames.txt";
    const std::string program = std::string(TEST_BINARY_DIR) + "/bin/klvsim-posnet";
    std::vector<std::string> args = {program, "--tcp", "0", "--record", record, "--stamp"};
    // posix_spawn wants a null-terminated array of writable strings; these pointers lead into
    // args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string port;
    // The parent has closed its own write end by now, so a child that dies early ends this loop
    // with an empty port instead of leaving it blocked.
    for (char c; ::read(out[0], &c, 1) == 1 && c != '\n';) port += c;
    ::close(out[0]);
    ASSERT_FALSE(port.empty());

    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Typed out: "sdev" TAB, its CRC-16/XMODEM in lower case.
    const std::string frame = "\x02sdev\t#233a\x03";
    ASSERT_EQ(::write(client, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    std::string reply;
    char byte;
    // TCP may deliver the reply in pieces, so bytes are gathered until ETX closes the frame.
    while (reply.empty() || reply.back() != '\x03') {
        ASSERT_EQ(::read(client, &byte, 1), 1);
        reply += byte;
    }
    EXPECT_EQ(reply, TSimPrinter::Frame("sdev", {"ds0", "qeT"}));
    ::close(client);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);

    std::ifstream file(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    // One line for the accepted connection and one for the frame, in that order.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("\\d+\\.\\d{3} connection"))) << lines[0];
    EXPECT_TRUE(
        std::regex_match(lines[1], std::regex("\\d+\\.\\d{3} crc-ok-lower \\[STX\\]sdev\\[TAB\\]#233a\\[ETX\\]")))
        << lines[1];
    std::remove(record.c_str());
    ::rmdir(dir);
}

}  // namespace
