#pragma once
// The everyday file component: the block and line operations of the base made
// public, and whole files of lines written and read in one call.

#include "library/foundation/TMCustomFile.h"
#include "platform/TStrings.h"

class TMFile : public TMCustomFile {
    BRL_CLASS(TMFile, TMCustomFile)
    explicit TMFile(TComponent* AOwner);

    void Write(const void* Buffer, int Count) { DoWrite(Buffer, Count); }
    int Read(void* Buffer, int Count) { return DoRead(Buffer, Count); }
    // The system's callers pass CR LF as the terminator.
    void WriteLine(const AnsiString& Text, const AnsiString& Terminator) { DoWriteLine(Text, Terminator); }
    bool ReadLine(AnsiString& Line, const AnsiString& Terminators) { return DoReadLine(Line, Terminators); }
    void Flush() { DoFlush(); }
    void SetEof() { DoSetEof(); }

    // The file becomes the entries of the list, each ended by CR LF, and
    // nothing else. Up to BufferSize bytes (clamped to 64..65536; 0 or less:
    // none) are gathered per system call; a longer entry goes out directly.
    static void WriteStringsToFile(const AnsiString& Path, TStrings* List, int BufferSize);
    // The list becomes the lines of the file: CR, LF and the zero byte end a
    // line, an LF right after a CR ends nothing, and a line end at the very
    // end adds no empty entry. Reads BufferSize bytes (clamped to 64..65536)
    // per system call.
    static void ReadStringsFromFile(const AnsiString& Path, TStrings* List, int BufferSize);
};
