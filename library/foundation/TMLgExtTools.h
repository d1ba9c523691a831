#pragma once
// Translations supplied by the host program that loaded this code: instead of
// a string database of its own, the object asks the host for the encoded
// text of a (module ID, string ID) pair through the host's callback and
// decodes the answer as TMLgTools does. Nothing is ever stored.

#include <memory>

#include "platform/SyncObjs.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

extern "C" {
// The host's language callback. It writes the encoded text (Windows-1250,
// with the escapes of TMLgEncodedText) of the IDs into `buffer`, at most
// `size` characters (the caller adds the terminating zero), and returns the
// text's full length without a terminator, or a negative number when it does
// not know the string. The IDs are zero-terminated.
typedef int (*TMLgExtToolsCallback)(char* buffer, int size, const char* moduleId, const char* stringId);
}

class TMLgExtTools : public TComponent {
    BRL_CLASS(TMLgExtTools, TComponent)
    // A null callback knows no strings.
    TMLgExtTools(TComponent* AOwner, TMLgExtToolsCallback Callback);
    ~TMLgExtTools() override;

    // The host's text decoded with `Number`, or the default unchanged when
    // there is no object or the host does not know the string.
    static UnicodeString GetString(TMLgExtTools* Object, const AnsiString& ModuleId, const AnsiString& StringId,
                                   int Number, const UnicodeString& Default);

    // Asks the host with validated IDs. The answer is what stands in the
    // buffer before its first zero, never more than the length the host
    // gave; an answer longer than the buffer grows it (it never shrinks) and
    // costs one second call. Calls to the host are serialised per object; an
    // exception from the host passes on to the caller.
    bool GetExternalEncodedString(const AnsiString& ModuleId, const AnsiString& StringId, AnsiString& EncodedText);
    bool FindEncodedString(AnsiString& EncodedText, const AnsiString& ModuleId, const AnsiString& StringId);

private:
    static constexpr int InitialBufferSize = 1024;

    TCriticalSection FLock;
    const TMLgExtToolsCallback FCallback;
    std::unique_ptr<char[]> FBuffer;  // FBufferSize + 1 elements
    int FBufferSize = 0;
};
