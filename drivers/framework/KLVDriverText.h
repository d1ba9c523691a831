#pragma once
// The drivers' handling of texts that cross the interface: results copied
// into the host's buffers, texts translated through the host's language
// provider, the printers' Mazovia code page, and the accumulated error
// text of a session.

#include <cstddef>
#include <memory>
#include <string_view>

#include "interfaces/KLVDriverApi.h"
#include "platform/Text.h"

class TMLgExtTools;

// A new language object on the host's provider (callback type 34).
std::unique_ptr<TMLgExtTools> KLVMakeLgTools(KLVCallback provider);

// A text of the driver: a UTF-8 source literal, and the key it is
// translated under in the driver's language section (null: a fixed text).
struct TKLVText {
    const char* Utf8 = "";
    const char* Key = nullptr;
};

// Copies at most KLV_TEXT_BUFFER - 1 characters of `text` into `out` and
// terminates it. A null `out` is left alone.
void KLVCopyResult(char* out, std::string_view text);

// The text in Windows-1250: the host's translation of (section, key) when a
// language object is given and knows it, the built-in text otherwise. A
// fixed text, or no section, gives the built-in text.
AnsiString KLVTranslate(const TKLVText& text, const char* section, TMLgExtTools* lgTools);

// Replaces the 18 Polish letters of Windows-1250 by their codes in the
// Mazovia code page, in place; every other byte stays.
void KLVToMazovia(char* text);
// The same into code page 852 (Latin II).
void KLVToLatin2(char* text);

// The error text a session keeps: earlier errors, each joined to the next by
// CR LF, never longer than `limit`. When a new error does not fit, the
// oldest errors make room, so the newest is always there in full (cut to
// `limit` only when it alone is longer).
void KLVAppendError(AnsiString& errors, const AnsiString& text, std::size_t limit = 300);
