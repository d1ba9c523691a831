#pragma once
// The external packer: exchange files are packed for the web shop and the
// shop's archives unpacked by starting the 7-Zip command-line program and
// waiting for it, at most about 150 seconds, on the caller's thread.
//
// The program is looked for in the configured folder first, then on the
// PATH, under the names Debian gives it ("7zz" from the 7zip package, "7z"
// from p7zip-full). It is started with an argument vector, never through a
// shell, with the folder of this program as its working folder and its
// input and output on /dev/null.
//
// An archive to unpack comes from outside. It is therefore listed first and
// extracted into a private folder of its own beside it; only plain files
// whose names hold no folder part that climbs out of the folder are then
// moved into the archive's folder, and never over a file that is already
// there. Anything else fails the whole unpacking and moves nothing.
//
// Nothing here raises or logs: a result of true means the program ran and
// ended with exit code 0; on false the error text says why, or keeps what
// the caller put there when the program could not be started.

#include "platform/Text.h"

// The archive types.
constexpr int KLV_ARCH_ZIP = 0;
constexpr int KLV_ARCH_7Z = 1;
constexpr int KLV_ARCH_GZIP = 2;
constexpr int KLV_ARCH_BZIP2 = 3;
constexpr int KLV_ARCH_TAR = 4;
constexpr int KLV_ARCH_ISO = 5;
constexpr int KLV_ARCH_UDF = 6;
constexpr int KLV_ARCH_TARGZ = 7;  // the gzip switch; only the extension differs

// The type's switch for the packer ("-tzip" …), and its archive extension
// (".zip" …) in `Rozszerzenie`; both empty for an unknown type.
AnsiString ParametryArchiwum7z(int Typ, AnsiString& Rozszerzenie);

// Whether the name, which may hold the wildcards * and ? in its last part,
// matches at least one entry that is not a folder.
bool CzyIstniejaPliki(const AnsiString& Maska);

// Packs one file (or what a mask matches) into the archive named like it
// with the type's extension; `Archiwum` receives that path (it may be the
// same variable as `Plik`).
bool SpakujPlik7z(const AnsiString& Folder, const AnsiString& Plik, AnsiString& Archiwum, int Typ, AnsiString& Blad);

// The packing itself: the files the mask matches into the archive named by
// `NazwaArchiwum` with its extension replaced by the type's. `Archiwum`
// receives the archive's path before anything can fail.
bool SpakujDoArchiwum7z(const AnsiString& Folder, const AnsiString& Maska, const AnsiString& NazwaArchiwum, int Typ,
                        AnsiString& Blad, AnsiString& Archiwum);

// Extracts the files of the archive, without their folder paths, into the
// archive's own folder.
bool RozpakujPlik7z(const AnsiString& Folder, const AnsiString& Archiwum, AnsiString& Blad);
// The same; the third text is not used (the import run's form of the call).
bool RozpakujPlik7z(const AnsiString& Folder, const AnsiString& Archiwum, const AnsiString& Nieuzywany,
                    AnsiString& Blad);
