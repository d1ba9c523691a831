/*
 * Builds a complete e-mail message as one string, with helpers for its headers, encodings and
 * Message-ID. ZbudujWiadomosc writes the headers, then the text part and the attachments between
 * boundary lines. Header texts first lose their line ends and become UTF-8, and only then are they
 * folded or encoded, because the length limits count UTF-8 bytes. The Message-ID, boundary and
 * date are written exactly as given, so the caller must supply them in finished form.
 */
#include "outside/business/TKLVWiadomoscEmail.h"

#include <cctype>
#include <ctime>
#include <random>

namespace {

// Declared ahead because NaglowekTematu uses it; the definition follows after Base64.
std::string KodowaneSlowa(const std::string& utf8);

constexpr const char* Alfabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Tabs and other controls fail the test as well; an empty text passes.
bool ZwyklyAscii(const std::string& ATekst) {
    for (unsigned char c : ATekst)
        if (c < 32 || c > 126) return false;
    return true;
}

constexpr size_t NajdluzszyWiersz = 76;

// The Content-Disposition header of an attachment: the name as a quoted
// string when it is plain ASCII without quotes and backslashes and the line
// fits; else in RFC 2231 form, UTF-8 percent-encoded, in numbered pieces of
// one folded line each.
std::string NaglowekZalacznika(const AnsiString& ANazwa) {
    const std::string nazwa = AnsiToUtf8(BezZnakowKoncaWiersza(ANazwa));
    const std::string wprost = "Content-Disposition: attachment; filename=\"" + nazwa + "\"";
    if (ZwyklyAscii(nazwa) && nazwa.find_first_of("\"\\") == std::string::npos && wprost.size() <= NajdluzszyWiersz)
        return wprost + "\r\n";
    static const char cyfry[] = "0123456789ABCDEF";
    std::vector<std::string> kawalki(1);
    // Room for " filename*NN*=" and "UTF-8''" and the ";" of each piece.
    const size_t miejsce = NajdluzszyWiersz - 24;
    for (unsigned char c : nazwa) {
        std::string znak;
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') znak = static_cast<char>(c);
        else znak = std::string("%") + cyfry[c >> 4] + cyfry[c & 15];
        // The character's whole code moves to the next piece, so a percent code is never cut in
        // two.
        if (kawalki.back().size() + znak.size() > miejsce) kawalki.emplace_back();
        kawalki.back() += znak;
    }
    std::string naglowek = "Content-Disposition: attachment";
    for (size_t i = 0; i < kawalki.size(); ++i)
        naglowek += ";\r\n filename*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "") + kawalki[i];
    return naglowek + "\r\n";
}

// "Name: value" folded at blanks so that no line passes 76 characters where
// the value has a blank to fold at.
std::string ZawinietyNaglowek(const std::string& ANazwa, const std::string& AWartosc) {
    std::string wynik = ANazwa + ":";
    size_t wWierszu = wynik.size();
    size_t i = 0;
    // With <= an empty value still passes once and gives "Name: "; doubled blanks give empty
    // words, which keeps them in the output.
    while (i <= AWartosc.size()) {
        size_t koniec = AWartosc.find(' ', i);
        if (koniec == std::string::npos) koniec = AWartosc.size();
        const std::string slowo = AWartosc.substr(i, koniec - i);
        // The second condition keeps the first word on the line of the header name, however long
        // it is.
        if (wWierszu + 1 + slowo.size() > NajdluzszyWiersz && wWierszu > ANazwa.size() + 1) {
            wynik += "\r\n";
            wWierszu = 0;
        }
        wynik += " " + slowo;
        wWierszu += 1 + slowo.size();
        i = koniec + 1;
    }
    return wynik + "\r\n";
}

// The subject: plain ASCII folded at its blanks when every word fits a
// line, else as encoded words, one per line.
std::string NaglowekTematu(const AnsiString& ATemat) {
    const std::string utf8 = AnsiToUtf8(BezZnakowKoncaWiersza(ATemat));
    if (ZwyklyAscii(utf8)) {
        const std::string zawiniety = ZawinietyNaglowek("Subject", utf8);
        // Folding cannot shorten a word: a first word of 68 characters makes 8 + 1 + 68 = 77, and
        // the subject then goes out as encoded words. The folded header ends in CR LF, so the
        // search below finds an end for each line.
        bool miesci = true;
        for (size_t i = 0; i < zawiniety.size();) {
            const size_t koniec = zawiniety.find("\r\n", i);
            miesci = miesci && koniec - i <= NajdluzszyWiersz;
            i = koniec + 2;
        }
        if (miesci) return zawiniety;
    }
    return "Subject: " + KodowaneSlowa(utf8) + "\r\n";
}

}  // namespace

AnsiString BezZnakowKoncaWiersza(const AnsiString& ATekst) {
    AnsiString wynik = ATekst;
    for (char& c : wynik)
        if (c == '\r' || c == '\n') c = ' ';
    return wynik;
}

bool CzyJedenAdresEmail(const AnsiString& AAdres) {
    const size_t malpa = AAdres.find('@');
    if (AAdres.empty() || malpa == 0 || malpa == AnsiString::npos || malpa + 1 >= AAdres.size()) return false;
    if (AAdres.find('@', malpa + 1) != AnsiString::npos) return false;
    // Bytes from 127 up are refused too, so an address with national letters does not pass.
    for (unsigned char c : AAdres)
        if (c <= 32 || c >= 127 || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' ||
            c == '\\')
            return false;
    return true;
}

// A line length of 0 means no breaks. A break is written only when another character follows a
// full line, so the result has no line end of its own and callers add one.
std::string Base64(const std::string& ADane, size_t ADlugoscWiersza) {
    std::string wynik;
    size_t wWierszu = 0;
    auto dopisz = [&](char c) {
        if (ADlugoscWiersza > 0 && wWierszu == ADlugoscWiersza) {
            wynik += "\r\n";
            wWierszu = 0;
        }
        wynik += c;
        ++wWierszu;
    };
    for (size_t i = 0; i < ADane.size(); i += 3) {
        // Without the cast a byte above 127 could be negative and spoil the other bits of v.
        const unsigned b0 = static_cast<unsigned char>(ADane[i]);
        const unsigned b1 = i + 1 < ADane.size() ? static_cast<unsigned char>(ADane[i + 1]) : 0;
        const unsigned b2 = i + 2 < ADane.size() ? static_cast<unsigned char>(ADane[i + 2]) : 0;
        // Three bytes form 24 bits, read as four groups of six. Missing bytes count as 0 and their
        // places become '=': "Ma" gives "TWE=".
        const unsigned v = (b0 << 16) | (b1 << 8) | b2;
        dopisz(Alfabet[(v >> 18) & 63]);
        dopisz(Alfabet[(v >> 12) & 63]);
        dopisz(i + 1 < ADane.size() ? Alfabet[(v >> 6) & 63] : '=');
        dopisz(i + 2 < ADane.size() ? Alfabet[v & 63] : '=');
    }
    return wynik;
}

std::string NaglowekRfc2047(const AnsiString& ATekst) {
    const std::string utf8 = AnsiToUtf8(BezZnakowKoncaWiersza(ATekst));
    if (ZwyklyAscii(utf8)) return utf8;
    return KodowaneSlowa(utf8);
}

std::string WierszeCrLf(const std::string& ATekst) {
    std::string wynik;
    wynik.reserve(ATekst.size() + ATekst.size() / 16);
    for (size_t i = 0; i < ATekst.size(); ++i) {
        const char c = ATekst[i];
        if (c == '\r' || c == '\n') {
            wynik += "\r\n";
            // The LF of a CR LF pair is skipped, so the pair counts as one line end.
            if (c == '\r' && i + 1 < ATekst.size() && ATekst[i + 1] == '\n') ++i;
            continue;
        }
        wynik += c;
    }
    return wynik;
}

std::string NowyIdWiadomosciEmail(const AnsiString& ANadawca) {
    std::random_device los;
    // The random numbers tell apart messages made within the same second.
    return IdWiadomosciEmail(
        std::to_string(time(nullptr)) + "." + std::to_string(los()) + "_" + std::to_string(los()) + ".klv", ANadawca);
}

std::string IdWiadomosciEmail(const std::string& AUnikat, const AnsiString& ANadawca) {
    const size_t malpa = ANadawca.rfind('@');
    std::string domena = malpa == AnsiString::npos ? std::string() : AnsiToUtf8(ANadawca.substr(malpa + 1));
    // A sender without a usable domain gets "localhost", so the identifier keeps its form.
    if (domena.empty() || !ZwyklyAscii(domena) || domena.find_first_of(" <>\"") != std::string::npos)
        domena = "localhost";
    return "<" + AUnikat + "@" + domena + ">";
}

namespace {

std::string KodowaneSlowa(const std::string& utf8) {
    // Words of at most 39 bytes (52 base64 characters), never splitting a
    // UTF-8 character, so that "Subject: " and the first word, and a blank
    // and each further word, stay within 76 characters.
    std::string wynik;
    size_t i = 0;
    while (i < utf8.size()) {
        // 39 is a multiple of 3, so a full word needs no padding. With 12 characters of framing it
        // takes 64, and "Subject: " makes 73.
        size_t koniec = std::min(utf8.size(), i + 39);
        // A byte of the form 10xxxxxx continues a character, so the cut moves back to that
        // character's start: with a two-byte character at 38 and 39, koniec goes from 39 to 38.
        while (koniec < utf8.size() && koniec > i && (static_cast<unsigned char>(utf8[koniec]) & 0xC0) == 0x80)
            --koniec;
        // The blank marks a continued header line; readers drop the space between neighbouring
        // encoded words.
        if (!wynik.empty()) wynik += "\r\n ";
        wynik += "=?UTF-8?B?" + Base64(utf8.substr(i, koniec - i), 0) + "?=";
        i = koniec;
    }
    return wynik;
}

}  // namespace

std::string ZbudujWiadomosc(const TKLVWiadomoscEmail& AWiadomosc, const std::string& AGranica,
                            const std::string& AData) {
    std::string m;
    m += "Date: " + AData + "\r\n";
    m += "From: <" + AnsiToUtf8(BezZnakowKoncaWiersza(AWiadomosc.Nadawca)) + ">\r\n";
    m += "To: <" + AnsiToUtf8(BezZnakowKoncaWiersza(AWiadomosc.Odbiorca)) + ">\r\n";
    if (!AWiadomosc.IdWiadomosci.empty()) m += "Message-ID: " + AWiadomosc.IdWiadomosci + "\r\n";
    m += NaglowekTematu(AWiadomosc.Temat);
    m += "MIME-Version: 1.0\r\n";
    // The second line end makes the blank line that closes the headers.
    m += "Content-Type: multipart/mixed; boundary=\"" + AGranica + "\"\r\n\r\n";
    m += "--" + AGranica + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    // Line ends are unified before encoding, since base64 hides them afterwards. The encoded text
    // contains no '-', so it cannot be mistaken for a boundary line.
    m += Base64(WierszeCrLf(AnsiToUtf8(AWiadomosc.Tresc)), 76) + "\r\n";
    for (const TKLVZalacznikEmail& z : AWiadomosc.Zalaczniki) {
        m += "--" + AGranica + "\r\n";
        // The length test comes first because a shorter name would make the subtraction wrap
        // around. Upper-case endings such as ".PDF" match as well.
        const bool pdf = z.Nazwa.size() >= 4 && AnsiLowerCase(z.Nazwa.substr(z.Nazwa.size() - 4)) == ".pdf";
        m += std::string("Content-Type: ") + (pdf ? "application/pdf" : "application/octet-stream") +
             "\r\nContent-Transfer-Encoding: base64\r\n";
        // NaglowekZalacznika ends its own line, so the added line end is the blank one before the
        // data.
        m += NaglowekZalacznika(z.Nazwa) + "\r\n";
        m += Base64(z.Dane, 76) + "\r\n";
    }
    // The trailing "--" marks the end of the last part.
    m += "--" + AGranica + "--\r\n";
    return m;
}
