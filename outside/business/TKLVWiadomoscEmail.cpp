#include "outside/business/TKLVWiadomoscEmail.h"

namespace {

constexpr const char* Alfabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool ZwyklyAscii(const std::string& ATekst) {
    for (unsigned char c : ATekst)
        if (c < 32 || c > 126) return false;
    return true;
}

// A file name for the Content-Disposition header: plain ASCII without
// quotes and backslashes, or an encoded word.
std::string NazwaPliku(const AnsiString& ANazwa) {
    std::string nazwa = AnsiToUtf8(BezZnakowKoncaWiersza(ANazwa));
    if (ZwyklyAscii(nazwa) && nazwa.find_first_of("\"\\") == std::string::npos) return "\"" + nazwa + "\"";
    return "\"" + NaglowekRfc2047(ANazwa) + "\"";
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
    for (unsigned char c : AAdres)
        if (c <= 32 || c >= 127 || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' ||
            c == '\\')
            return false;
    return true;
}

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
        const unsigned b0 = static_cast<unsigned char>(ADane[i]);
        const unsigned b1 = i + 1 < ADane.size() ? static_cast<unsigned char>(ADane[i + 1]) : 0;
        const unsigned b2 = i + 2 < ADane.size() ? static_cast<unsigned char>(ADane[i + 2]) : 0;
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
    // Words of at most 45 bytes (60 base64 characters), never splitting a
    // UTF-8 character, so each encoded word stays within 75 characters.
    std::string wynik;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t koniec = std::min(utf8.size(), i + 45);
        while (koniec < utf8.size() && koniec > i && (static_cast<unsigned char>(utf8[koniec]) & 0xC0) == 0x80)
            --koniec;
        if (!wynik.empty()) wynik += "\r\n ";
        wynik += "=?UTF-8?B?" + Base64(utf8.substr(i, koniec - i), 0) + "?=";
        i = koniec;
    }
    return wynik;
}

std::string ZbudujWiadomosc(const TKLVWiadomoscEmail& AWiadomosc, const std::string& AGranica,
                            const std::string& AData) {
    std::string m;
    m += "Date: " + AData + "\r\n";
    m += "From: <" + AnsiToUtf8(BezZnakowKoncaWiersza(AWiadomosc.Nadawca)) + ">\r\n";
    m += "To: <" + AnsiToUtf8(BezZnakowKoncaWiersza(AWiadomosc.Odbiorca)) + ">\r\n";
    m += "Subject: " + NaglowekRfc2047(AWiadomosc.Temat) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + AGranica + "\"\r\n\r\n";
    m += "--" + AGranica + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += Base64(AnsiToUtf8(AWiadomosc.Tresc), 76) + "\r\n";
    for (const TKLVZalacznikEmail& z : AWiadomosc.Zalaczniki) {
        m += "--" + AGranica + "\r\n";
        const bool pdf = z.Nazwa.size() >= 4 && AnsiLowerCase(z.Nazwa.substr(z.Nazwa.size() - 4)) == ".pdf";
        m += std::string("Content-Type: ") + (pdf ? "application/pdf" : "application/octet-stream") +
             "\r\nContent-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=" + NazwaPliku(z.Nazwa) + "\r\n\r\n";
        m += Base64(z.Dane, 76) + "\r\n";
    }
    m += "--" + AGranica + "--\r\n";
    return m;
}
