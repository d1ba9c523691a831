/*
 * Fetches encoded texts from a host callback and decodes them on request. GetString goes through
 * FindEncodedString to GetExternalEncodedString, which holds FLock while the callback fills the
 * object's reusable buffer and copies the answer out. Decoding then runs on that copy, without the
 * lock.
 */
#include "library/foundation/TMLgExtTools.h"

#include <cstring>
#include <mutex>

#include "library/foundation/TMLgTools.h"

TMLgExtTools::TMLgExtTools(TComponent* AOwner, TMLgExtToolsCallback Callback)
    : TComponent(AOwner), FCallback(Callback) {}

TMLgExtTools::~TMLgExtTools() = default;

UnicodeString TMLgExtTools::GetString(TMLgExtTools* Object, const AnsiString& ModuleId, const AnsiString& StringId,
                                      int Number, const UnicodeString& Default) {
    AnsiString encoded;
    if (Object == nullptr || !Object->FindEncodedString(encoded, ModuleId, StringId)) return Default;
    return TMLgTools::DecodeString(encoded, Number);
}

bool TMLgExtTools::GetExternalEncodedString(const AnsiString& ModuleId, const AnsiString& StringId,
                                            AnsiString& EncodedText) {
    const AnsiString moduleId = TMLgTools::ValidateId(ModuleId);
    const AnsiString stringId = TMLgTools::ValidateId(StringId);
    EncodedText.clear();
    std::lock_guard<TCriticalSection> lock(FLock);
    if (FCallback == nullptr) return false;
    if (!FBuffer) {
        FBuffer = std::make_unique<char[]>(InitialBufferSize + 1);
        FBufferSize = InitialBufferSize;
    }
    const int length = FCallback(FBuffer.get(), FBufferSize, moduleId.c_str(), stringId.c_str());
    if (length < 0) return false;
    if (length > FBufferSize) {
        // Emptying both members before the allocation means that a throw from it leaves a null
        // buffer, which the next call replaces with one of the initial size.
        FBuffer.reset();
        FBufferSize = 0;
        FBuffer = std::make_unique<char[]>(static_cast<size_t>(length) + 1);
        FBufferSize = length;
        FCallback(FBuffer.get(), FBufferSize, moduleId.c_str(), stringId.c_str());
    }
    // Here `length` is at most FBufferSize and the buffer has one element more, so the zero fits.
    FBuffer[length] = '\0';
    EncodedText.assign(FBuffer.get(), std::strlen(FBuffer.get()));
    return true;
}

bool TMLgExtTools::FindEncodedString(AnsiString& EncodedText, const AnsiString& ModuleId, const AnsiString& StringId) {
    return GetExternalEncodedString(TMLgTools::ValidateId(ModuleId), TMLgTools::ValidateId(StringId), EncodedText);
}
