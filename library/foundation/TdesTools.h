#pragma once
// A block cipher of the DES family (see Udes.h) in single or triple form that
// writes its cipher text as decimal digits: three digits (000-255) per cipher
// byte, 24 per block of 8 bytes. Plain text is cut into 8-byte blocks, the
// last one filled up with zero bytes.

#include <memory>

#include "platform/TObject.h"
#include "platform/Text.h"

struct TDesContext;

class TdesTools : public TObject {
    BRL_CLASS(TdesTools, TObject)
    TdesTools(bool triple, const AnsiString& key1, const AnsiString& key2);
    ~TdesTools() override;
    TdesTools(const TdesTools&) = delete;
    TdesTools& operator=(const TdesTools&) = delete;

    void SetTriple(bool triple);
    bool Triple() const;

    // Byte i (0..15) of the key block is ToUpperPl(key1[i]) XOR
    // ToUpperPl(key2[i]), a text adding nothing past its end; key 1 is bytes
    // 0-7, key 2 bytes 8-15. Single mode uses key 1, triple key 1, 2, 1.
    void SetKeys(const AnsiString& key1, const AnsiString& key2);

    // Windows-1250 upper case of a-z and the nine small Polish letters; every
    // other byte unchanged.
    static unsigned char ToUpperPl(unsigned char byte);

    // An empty text gives "" when `emptyStaysEmpty`, else one block of zeros.
    AnsiString EncryptToStr(const AnsiString& text, bool emptyStaysEmpty) const;
    // Each block is cut at its first zero byte. `ok` is set only when every
    // group of three characters is a number 0-255 and the length a multiple
    // of 24; otherwise the result is empty.
    AnsiString DecryptFromStr(const AnsiString& digits, bool& ok) const;

    AnsiString BinaryEncryptToStr(const void* bytes, int length, bool emptyStaysEmpty) const;
    // Stores the decrypted bytes (8 per block, zero filling included) while
    // they fit in `size` and a buffer is given, and returns how many there
    // are in all, so a call without a buffer asks for the size. A non-digit
    // returns the bytes of the blocks before it, a group above 255 returns 0;
    // `ok` is set only on success.
    int BinaryDecryptFromStr(const AnsiString& digits, void* buffer, int size, bool& ok) const;

private:
    std::unique_ptr<TDesContext> FContext;
};
