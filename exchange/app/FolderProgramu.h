#pragma once
// The folder of the running program file, where the program keeps its logs
// and where the packer is started.

#include "platform/Text.h"

// As system text, without a trailing separator ("/" for a program at the
// root, and when the system cannot tell).
AnsiString FolderProgramu();
