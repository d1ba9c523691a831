#pragma once
// A text file written line by line, whole or not at all. Lines collect in a
// buffer that goes to the atomic writer in large pieces, so a list of
// hundreds of thousands of elements costs a few hundred writes, not millions.
#include <string>

#include "platform/FileSystem.h"

class TPlikWierszy {
public:
    // Raises the file error 104 when the temporary file cannot be made.
    explicit TPlikWierszy(const AnsiString& Sciezka);
    // Appends the line and CR LF; raises the file error 109 when a write
    // fails, and for a full disk an exception whose one line names the file,
    // the folder and "brak miejsca na dysku".
    void Linia(const AnsiString& Tekst);
    // A line built in place: the writer appends its text to the buffer, then
    // KoniecLinii ends it as Linia does (CR LF, and the same errors).
    std::string& Bufor() { return FBufor; }
    void KoniecLinii();
    // Syncs and renames over the target; false when that failed.
    bool Zatwierdz();

private:
    void Wyslij();

    AnsiString FSciezka;
    TAtomicFileWriter FZapis;
    std::string FBufor;
};
