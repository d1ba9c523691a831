#pragma once
// The base of the library's file components: a path, two open modes, a 64-bit
// position and size, block and line input and output. Texts are 8-bit and go
// to the file byte for byte. Every failure raises EMFileError with the
// component's class name, name and path; where a system call failed, the
// system error is its cause.
//
// Opening: read-only opens an existing file; read-write opens the file or
// creates a missing one, without cutting it. An open file is shared for
// reading only: while a component writes to it no other component (in this
// or another process) may open it, and while components read it none may
// write to it. Programs that do not ask are not held back, and devices such
// as /dev/null are shared by all.
//
// No lock: one object belongs to one thread at a time.

#include <cstdint>

#include "library/foundation/EMFileError.h"
#include "platform/TComponent.h"

class TMCustomFile : public TComponent {
    BRL_CLASS(TMCustomFile, TComponent)
    explicit TMCustomFile(TComponent* AOwner);
    // Closes an open file, with its flush.
    ~TMCustomFile() override;

    const AnsiString& GetPath() const { return FPath; }
    // The path and the modes change only while the file is closed (EMFileError
    // 105, 106, 107); setting the value they have is always allowed.
    void SetPath(const AnsiString& Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetRandomAccess() const { return FRandomAccess; }
    void SetRandomAccess(bool Value);
    // The line-end characters that the last ReadLine consumed; emptied by
    // every open and close.
    const AnsiString& GetLastLineEnd() const { return FLastLineEnd; }

    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    virtual bool GetActive();
    // Opening that fails raises 104 and leaves the file closed. Closing
    // flushes a writable file and never raises.
    virtual void SetActive(bool Value);

    // 0 when closed or when the system cannot tell.
    uint64_t GetPointer();
    // From the start of the file; 108 when closed or refused.
    void SetPointer(uint64_t Value);
    uint64_t GetSize();

    // 101 unless open; with ForWriting, 102 when open read-only.
    void CheckActive(bool ForWriting);
    // 103 when open.
    void CheckNotActive();

protected:
    // All Count bytes, or 109 (not open, read-only, refused) or 110 (fewer
    // written). A count of 0 or less does nothing, open or not.
    void DoWrite(const void* Buffer, int Count);
    // Up to Count bytes; 0 at the end of the file. 111 when not open or
    // refused.
    int DoRead(void* Buffer, int Count);
    // The text, then the terminator; neither gets anything added.
    void DoWriteLine(const AnsiString& Text, const AnsiString& Terminator);
    // The next line up to the first of the zero byte and the terminator
    // characters; the line-end characters after it are consumed, each at
    // most once, so CR LF and LF CR end one line and CR CR ends a line and
    // leaves an empty one. False at the end of the file with nothing read.
    // Reads in small chunks and gives back what the line did not take by
    // moving the position, so line and block reads mix freely.
    bool DoReadLine(AnsiString& Line, const AnsiString& Terminators);
    // 112 or 113 when not open, read-only or refused.
    void DoFlush();
    // The current position becomes the end of the file.
    void DoSetEof();

private:
    EMFileErrorOrigin Origin() const;
    // The check's error as the cause of a new error with the operation's code.
    void CheckActiveFor(int Code, bool ForWriting);
    void CheckNotActiveFor(int Code);
    void OpenHandle();
    void CloseHandle();

    int FHandle = -1;
    AnsiString FPath;
    bool FReadOnly = false;
    bool FRandomAccess = false;
    AnsiString FLastLineEnd;
};
