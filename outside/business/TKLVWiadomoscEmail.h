#pragma once
// One e-mail message as it goes over SMTP: headers, a UTF-8 text part and
// attachments as base64 parts of a multipart/mixed message.
//
// Header values come from templates, document numbers and customer records,
// so they lose CR and LF (a value can never start a header of its own); the
// subject is encoded as RFC 2047 words when it holds anything but plain
// ASCII. Texts are the system's 8-bit text (Windows-1250) and go out as
// UTF-8.
#include <string>
#include <vector>

#include "platform/Text.h"

struct TKLVZalacznikEmail {
    AnsiString Nazwa;  // the file name the recipient sees
    std::string Dane;  // the bytes
};

struct TKLVWiadomoscEmail {
    AnsiString Nadawca;
    AnsiString Odbiorca;  // exactly one address
    AnsiString Temat;
    AnsiString Tresc;
    std::vector<TKLVZalacznikEmail> Zalaczniki;
};

// The value without CR and LF (each becomes a blank).
AnsiString BezZnakowKoncaWiersza(const AnsiString& ATekst);
// Whether the text is one plain address ("a@b.c"): no blanks, controls,
// separators of a list or of a display name.
bool CzyJedenAdresEmail(const AnsiString& AAdres);
// A header value as RFC 2047 encoded words (UTF-8, base64), or as it is
// when it is plain printable ASCII.
std::string NaglowekRfc2047(const AnsiString& ATekst);
std::string Base64(const std::string& ADane, size_t ADlugoscWiersza);
// The whole message, CR LF line ends, with the given boundary and Date
// header value.
std::string ZbudujWiadomosc(const TKLVWiadomoscEmail& AWiadomosc, const std::string& AGranica,
                            const std::string& AData);
