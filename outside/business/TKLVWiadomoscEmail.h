#pragma once
// One e-mail message as it goes over SMTP: headers, a UTF-8 text part and
// attachments as base64 parts of a multipart/mixed message.
//
// Header values come from templates, document numbers and customer records,
// so they lose CR and LF (a value can never start a header of its own); the
// subject is encoded as RFC 2047 words when it holds anything but plain
// ASCII, and a header line is folded to at most 76 characters wherever the
// value allows (an address is one word). An attachment's name that is not
// plain ASCII, or too long for one line, is given in RFC 2231 form. The text
// ends its lines in CR LF whatever it was written with. Texts are the
// system's 8-bit text (Windows-1250) and go out as UTF-8.
#include <string>
#include <vector>

#include "platform/Text.h"

struct TKLVZalacznikEmail {
    AnsiString Nazwa;  // the file name the recipient sees
    std::string Dane;  // the bytes
};

struct TKLVWiadomoscEmail {
    // The Message-ID value, angle brackets included.
    std::string IdWiadomosci;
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
// The text with every line end (CR LF, a lone LF or a lone CR) as CR LF.
std::string WierszeCrLf(const std::string& ATekst);
// A Message-ID in the sender's domain: "<" + AUnikat + "@" + domain + ">".
std::string IdWiadomosciEmail(const std::string& AUnikat, const AnsiString& ANadawca);
// A new Message-ID, another at every call, in the sender's domain.
std::string NowyIdWiadomosciEmail(const AnsiString& ANadawca);
// The whole message, CR LF line ends, with the given boundary and Date
// header value.
std::string ZbudujWiadomosc(const TKLVWiadomoscEmail& AWiadomosc, const std::string& AGranica,
                            const std::string& AData);
