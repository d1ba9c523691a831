#pragma once
// Files that the exchange writes into the folders the shop side can write
// (the import, export and archive folders). The service may run with more
// rights than whoever fills those folders, so such a file is always created
// new and renamed into place, never opened through a link: a symbolic link
// found under its name is refused and left as it is.
#include "platform/FileSystem.h"
#include "platform/Text.h"

constexpr TLinkAtTarget LinkiWFolderzeWymiany = TLinkAtTarget::Refuse;

// Why a file of the exchange could not be written at the path, from errno as
// the failed writer left it: for a link the sentence that says it stays
// untouched, for a full disk (or quota) "brak miejsca na dysku", else the
// system's error text.
AnsiString PowodNiezapisania(const AnsiString& Sciezka);
