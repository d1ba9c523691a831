#pragma once
// A log file that several threads may write through one object. Each call of
// Log appends the lines of its text, the first behind a prefix of the
// writing thread's number and the local time, the others indented to the
// same column; the lines of one call are never split by another thread's.
// Open, close, the active state, the time format and Log share one re-entrant
// lock; path and modes are set before logging starts.

#include "library/foundation/TMCustomFile.h"
#include "library/foundation/TdtTools.h"
#include "platform/SyncObjs.h"

class TMLogfile : public TMCustomFile {
    BRL_CLASS(TMLogfile, TMCustomFile)
    explicit TMLogfile(TComponent* AOwner);
    ~TMLogfile() override;

    bool GetActive() override;
    // Opening places the file's position at its end.
    void SetActive(bool Value) override;

    TdtTools::TdtFormat GetDTFormat();
    void SetDTFormat(TdtTools::TdtFormat Value);

    // The text is cut at a zero byte and split at CR LF, CR or LF; a final
    // line break adds no empty line and an empty text writes nothing. Each
    // line is "[" + the thread's number in 8 upper-case hex digits + "] " +
    // the time in DTFormat + "> " + the line, or as many blanks as that
    // prefix has in place of it after the first line; every line ends with
    // CR LF. EMFileError 101 or 102 when the file is not open for writing.
    void Log(const AnsiString& Text);

private:
    TCriticalSection FLock;
    TdtTools::TdtFormat FDTFormat = TdtTools::fmtDateTimeCompressed;
};
