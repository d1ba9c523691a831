#pragma once
// The folder of the running program file: what the program reads beside
// itself, and where the packer is started. What the program writes goes to
// the data folders (FolderDanych.h).

#include "platform/Text.h"

// As system text, without a trailing separator ("/" for a program at the
// root, and when the system cannot tell).
AnsiString FolderProgramu();
