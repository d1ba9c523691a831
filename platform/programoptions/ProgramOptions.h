#pragma once
// The conventions every program of the system keeps on its command line, so
// that an administrator can ask any of them what it is and what it takes
// without it doing anything else:
// - "--help" prints the usage on the standard output and ends with 0;
// - "--version" prints one line, the program's name and the build's
//   version, and ends with 0;
// - an option the program does not know prints why and the usage on the
//   standard error and ends with 2.
// Both questions are answered before the program reads anything else, so
// that neither is taken for a file, a plug-in or a connection name, and
// nothing is written.
//
// A small library of its own: the printer simulators link nothing of
// Brassel.

// The status to end with when the command line asks for the help or the
// version; -1 when the program goes on.
int AnswerHelpOrVersion(int argc, char** argv, const char* program, const char* usage);

// Says that the option is unknown, with the usage, on the standard error;
// the status to end with (2).
int RefuseOption(const char* program, const char* option, const char* usage);

// For a program that takes no options: the first argument that is one (it
// starts with '-' and is not "-" alone), else nullptr.
const char* FirstOption(int argc, char** argv);
