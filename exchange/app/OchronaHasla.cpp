/*
 * Encrypts and decrypts stored passwords with AES-256-GCM under a key kept in a file. Saving gets
 * the key through KluczDoZapisu, which makes the file when none can be read, then encrypts and
 * writes hex after the prefix; reading takes these steps backwards but generates no key. Both
 * sides must agree on the order nonce, ciphertext, tag and on Kontekst, or stored values stop
 * decrypting. The key is read from disk for each password encrypted or decrypted.
 */
#include "exchange/app/OchronaHasla.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "exchange/app/FolderDanych.h"
#include "exchange/app/FolderProgramu.h"
#include "outside/business/TDmKLVKonfigEmail.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

const char* const Prefiks = "KLV1:";
constexpr size_t DlugoscKlucza = 32;
constexpr size_t DlugoscNonce = 12;
constexpr size_t DlugoscZnacznika = 16;
// Binds the value to what it is: a protected text cannot be moved to
// another key and decrypt there.
const unsigned char Kontekst[] = "HasloFTP";

struct TZwolnijKontekst {
    void operator()(EVP_CIPHER_CTX* k) const { EVP_CIPHER_CTX_free(k); }
};
using TKontekst = std::unique_ptr<EVP_CIPHER_CTX, TZwolnijKontekst>;

using TKlucz = std::string;

const char NazwaPlikuKlucza[] = "feldgate-hasla.klucz";

bool ZapiszNowyKlucz(const AnsiString& sciezka, const unsigned char* bajty);

AnsiString SciezkaKlucza() {
    if (!PlikKluczaHasel().empty()) return PlikKluczaHasel();
    return PrzeniesionyKlucz(FolderProgramu(), FolderStanu());
}

bool CzytajKlucz(const std::string& sciezka, TKlucz& klucz) {
    const int plik = open(sciezka.c_str(), O_RDONLY | O_CLOEXEC);
    if (plik < 0) return false;
    // One byte more than a key, so that a longer file shows itself: it reads 33 bytes, not 32, and
    // is refused like a short one.
    char bufor[DlugoscKlucza + 1];
    ssize_t n;
    do n = read(plik, bufor, sizeof bufor);
    while (n < 0 && errno == EINTR);
    close(plik);
    if (n != static_cast<ssize_t>(DlugoscKlucza)) return false;
    klucz.assign(bufor, DlugoscKlucza);
    return true;
}

// Makes the key file unless another program made it first. The file is
// linked into place from a complete temporary one, so a reader never sees
// half a key; a link, unlike the atomic writer's rename, never replaces a
// key that another program made meanwhile, which would orphan the
// passwords it protected.
bool UtworzKlucz(const AnsiString& sciezka) {
    unsigned char losowe[DlugoscKlucza];
    if (RAND_bytes(losowe, sizeof losowe) != 1) return false;
    return ZapiszNowyKlucz(sciezka, losowe);
}

bool ZapiszNowyKlucz(const AnsiString& sciezka, const unsigned char* bajty) {
    const size_t ukosnik = sciezka.find_last_of("\\/");
    const AnsiString folder = ukosnik == AnsiString::npos ? AnsiString(".") : sciezka.substr(0, ukosnik);
    // The temporary file is made in the key's own folder because a hard link cannot cross file
    // systems.
    const AnsiString tymczasowy = CreateTempFile(folder, "klucz");
    if (tymczasowy.empty()) return false;
    const std::string tymczasowySys = SystemPath(tymczasowy);
    bool zapisany = false;
    const int plik = open(tymczasowySys.c_str(), O_WRONLY | O_CLOEXEC);
    if (plik >= 0) {
        // Rights and contents are set and flushed before the link below, so the key's final name
        // is only given to a finished file.
        zapisany = fchmod(plik, 0640) == 0 && write(plik, bajty, DlugoscKlucza) == DlugoscKlucza && fsync(plik) == 0;
        close(plik);
    }
    // A name already taken counts as success, though `bajty` was then not stored: the file, not
    // the argument, holds the key in force.
    const bool polaczony =
        zapisany && (link(tymczasowySys.c_str(), SystemPath(sciezka).c_str()) == 0 || errno == EEXIST);
    unlink(tymczasowySys.c_str());
    return polaczony;
}

TKlucz KluczDoZapisu() {
    const AnsiString sciezka = SciezkaKlucza();
    TKlucz klucz;
    if (CzytajKlucz(SystemPath(sciezka), klucz)) return klucz;
    // The key is read back rather than kept from making it: when two programs race, both end up
    // with the one that was linked first.
    if (UtworzKlucz(sciezka) && CzytajKlucz(SystemPath(sciezka), klucz)) return klucz;
    throw Exception(Ansi("Nie można zabezpieczyć hasła FTP: nie można odczytać ani utworzyć pliku klucza ") + sciezka);
}

std::string NaHex(const std::string& bajty) {
    static const char cyfry[] = "0123456789abcdef";
    std::string tekst;
    for (unsigned char b : bajty) {
        tekst += cyfry[b >> 4];
        tekst += cyfry[b & 15];
    }
    return tekst;
}

// Takes only what NaHex writes, lower-case digits in pairs: "4b" gives 4 * 16 + 11 = 75, "4B" is
// refused. Empty text succeeds with no bytes, which Odszyfruj then refuses as too short.
bool ZHex(const std::string& tekst, std::string& bajty) {
    auto wartosc = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (tekst.size() % 2) return false;
    bajty.clear();
    for (size_t i = 0; i < tekst.size(); i += 2) {
        const int g = wartosc(tekst[i]), d = wartosc(tekst[i + 1]);
        if (g < 0 || d < 0) return false;
        bajty += static_cast<char>(g * 16 + d);
    }
    return true;
}

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* U(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

bool Odszyfruj(const TKlucz& klucz, const std::string& dane, AnsiString& haslo) {
    // The shortest value is 12 + 16 = 28 bytes, nonce and tag around no ciphertext; without this
    // check the lengths below would wrap round.
    if (dane.size() < DlugoscNonce + DlugoscZnacznika) return false;
    const std::string nonce = dane.substr(0, DlugoscNonce);
    const std::string szyfr = dane.substr(DlugoscNonce, dane.size() - DlugoscNonce - DlugoscZnacznika);
    std::string znacznik = dane.substr(dane.size() - DlugoscZnacznika);
    TKontekst k(EVP_CIPHER_CTX_new());
    std::string jawny(szyfr.size() + 16, '\0');
    int n = 0, reszta = 0;
    if (!k || EVP_DecryptInit_ex(k.get(), EVP_aes_256_gcm(), nullptr, U(klucz), U(nonce)) != 1) return false;
    // A null output makes this additional data, covered by the tag but not stored. It must come
    // before the ciphertext, with the same 8 bytes (no closing zero) as in ZabezpieczHaslo.
    if (EVP_DecryptUpdate(k.get(), nullptr, &n, Kontekst, sizeof Kontekst - 1) != 1) return false;
    if (EVP_DecryptUpdate(k.get(), U(jawny), &n, U(szyfr), static_cast<int>(szyfr.size())) != 1) return false;
    if (EVP_CIPHER_CTX_ctrl(k.get(), EVP_CTRL_GCM_SET_TAG, DlugoscZnacznika, U(znacznik)) != 1) return false;
    // The tag is compared here, so the decrypted bytes count only after this step; a wrong key or
    // an altered value fails and leaves `haslo` untouched.
    if (EVP_DecryptFinal_ex(k.get(), U(jawny) + n, &reszta) != 1) return false;
    jawny.resize(static_cast<size_t>(n + reszta));
    haslo = jawny;
    return true;
}

}  // namespace

AnsiString PrzeniesionyKlucz(const AnsiString& AFolderProgramu, const AnsiString& AFolderStanu) {
    const AnsiString stary = AFolderProgramu + "/" + NazwaPlikuKlucza;
    const AnsiString nowy = AFolderStanu + "/" + NazwaPlikuKlucza;
    if (stary == nowy) return nowy;
    TKlucz klucz;
    // A readable key in the new place wins; with no readable old key either, the new place is
    // where the first save makes one.
    if (CzytajKlucz(SystemPath(nowy), klucz) || !CzytajKlucz(SystemPath(stary), klucz)) return nowy;
    // A key that an older installation made beside the program: copied, as
    // a new file, so that every password it protected stays readable. The
    // old file stays for the older program; when no copy can be made, the
    // old key is read where it is.
    if (ZapiszNowyKlucz(nowy, reinterpret_cast<const unsigned char*>(klucz.data()))) return nowy;
    TKlucz zapisany;
    return CzytajKlucz(SystemPath(nowy), zapisany) ? nowy : stary;
}

AnsiString& PlikKluczaHasel() {
    static AnsiString sciezka;
    return sciezka;
}

bool CzyHasloZabezpieczone(const AnsiString& Zapisane) { return Zapisane.rfind(Prefiks, 0) == 0; }

AnsiString ZabezpieczHaslo(const AnsiString& Haslo) {
    if (Haslo.empty()) return {};
    const TKlucz klucz = KluczDoZapisu();
    std::string nonce(DlugoscNonce, '\0');
    std::string szyfr(Haslo.size() + 16, '\0');
    std::string znacznik(DlugoscZnacznika, '\0');
    TKontekst k(EVP_CIPHER_CTX_new());
    int n = 0, reszta = 0;
    // GCM must not see one nonce twice under the same key, so each call draws a new one, and the
    // same password gives a different stored text each time.
    const bool dobrze = k && RAND_bytes(U(nonce), DlugoscNonce) == 1 &&
                        EVP_EncryptInit_ex(k.get(), EVP_aes_256_gcm(), nullptr, U(klucz), U(nonce)) == 1 &&
                        EVP_EncryptUpdate(k.get(), nullptr, &n, Kontekst, sizeof Kontekst - 1) == 1 &&
                        EVP_EncryptUpdate(k.get(), U(szyfr), &n, U(Haslo), static_cast<int>(Haslo.size())) == 1 &&
                        EVP_EncryptFinal_ex(k.get(), U(szyfr) + n, &reszta) == 1 &&
                        EVP_CIPHER_CTX_ctrl(k.get(), EVP_CTRL_GCM_GET_TAG, DlugoscZnacznika, U(znacznik)) == 1;
    if (!dobrze) throw Exception(Ansi("Nie można zabezpieczyć hasła FTP: błąd szyfrowania"));
    szyfr.resize(static_cast<size_t>(n + reszta));
    // A password of 5 bytes gives 12 + 5 + 16 = 33 bytes, so 66 hex digits and 71 characters with
    // the prefix.
    return Prefiks + NaHex(nonce + szyfr + znacznik);
}

AnsiString OdczytajHaslo(const AnsiString& Zapisane) {
    if (!CzyHasloZabezpieczone(Zapisane)) return Zapisane;
    std::string dane;
    TKlucz klucz;
    AnsiString haslo;
    if (ZHex(Zapisane.substr(std::char_traits<char>::length(Prefiks)), dane) &&
        CzytajKlucz(SystemPath(SciezkaKlucza()), klucz) && Odszyfruj(klucz, dane, haslo))
        return haslo;
    return Zapisane;
}

// Mail passwords share the prefix, key and Kontekst with the FTP password, so a change to either
// function reaches both.
void UstawOchroneHaselPoczty() { TDmKLVKonfigEmail::UstawOchroneHasla({ZabezpieczHaslo, OdczytajHaslo}); }
