#pragma once
// Where the program writes what it keeps beside the program file: the
// service and window logs and the password key. The program's own folder
// (FolderProgramu.h) holds what the program only reads there; an installed
// program's folder is not the program's to write, so what it writes goes to
// the data folders, in this order:
//
// - the folder systemd gives the service: $LOGS_DIRECTORY for logs,
//   $STATE_DIRECTORY for state (the first entry when it names several);
// - the program's folder when the program runs from its build tree (the
//   tests, the demo: the build leaves the marker "kelvora-build-tree" beside
//   its programs, which no installation copies). Write access decides
//   nothing: root may write an installed program's folder, and nothing is
//   ever written under an installed prefix;
// - $XDG_STATE_HOME/kelvora, by default ~/.local/state/kelvora, made 0700
//   when it is missing.
//
// File names inside stay as the program has always named them.

#include "platform/Text.h"

// As system text, without a trailing separator.
AnsiString FolderLogow();
AnsiString FolderStanu();
// The shop's own print templates: "Dokumenty" in the folder for state
// (/var/lib/kelvora/Dokumenty for the service, ~/.local/state/kelvora/Dokumenty
// for a user, the program's own "Dokumenty" in the build tree). The
// printout looks there before the program's "Dokumenty", which an upgrade
// replaces and a removal deletes.
AnsiString FolderWzorowSklepu();
