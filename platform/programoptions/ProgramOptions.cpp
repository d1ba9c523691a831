/*
 * Scans the command line for the conventional options and prints the answers, returning the exit
 * status for the caller to end with instead of exiting itself.
 */
#include "platform/programoptions/ProgramOptions.h"

#include <cstdio>
#include <cstring>

int AnswerHelpOrVersion(int argc, char** argv, const char* program, const char* usage) {
    // Each argument is looked at, wherever it stands, and the first match decides: "--version
    // --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program, KELVORA_VERSION);
            return 0;
        }
    }
    return -1;
}

int RefuseOption(const char* program, const char* option, const char* usage) {
    std::fprintf(stderr, "%s: unknown option %s\n", program, option);
    std::fputs(usage, stderr);
    return 2;
}

const char* FirstOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') return argv[i];
    return nullptr;
}
