/*
 * Checks three ciphers against fixed answers and against rules their output must keep: single and
 * triple DES blocks, the decimal digit texts of TdesTools, and the keyed byte scrambler TMcrTool.
 * The DES tests turn hex texts into 8-byte blocks, build a key schedule under a chosen set of
 * conventions and run one block through it. The TdesTools tests go from key texts through padding
 * to digits and back, including malformed digits and buffers that are too small. The TMcrTool
 * tests depend on call order, because one tool's generator moves on with each conversion, so
 * decoding needs a fresh tool or one put back by Init.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/foundation/TMcrTool.h"
#include "library/foundation/TdesTools.h"
#include "library/foundation/Udes.h"

namespace {

using Block = std::array<std::uint8_t, 8>;

// Takes two digits per byte, so "0123456789ABCDEF" gives 0x01 in block[0] and 0xEF in block[7].
// The text must have 16 digits: with 14 or fewer, substr or stoul throws, and digits after the
// sixteenth are ignored.
Block FromHex(const std::string& hex) {
    Block block{};
    for (std::size_t i = 0; i < 8; ++i) {
        block[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    }
    return block;
}

// Mirrors the bits inside each byte and keeps the byte order: 0x4E (01001110) becomes 0x72
// (01110010). Applying it twice gives the block back. The block is passed by value, so the
// caller's copy stays as it was.
Block ReverseBitsOfBytes(Block block) {
    for (auto& byte : block) {
        std::uint8_t reversed = 0;
        for (int bit = 0; bit < 8; ++bit) reversed |= static_cast<std::uint8_t>(((byte >> bit) & 1) << (7 - bit));
        byte = reversed;
    }
    return block;
}

// Builds a new schedule on each call, so no key carries over between cases. The same conventions
// must go to the schedule and to the block function. Decryption uses the same schedule as
// encryption and differs by the flag.
Block Crypt(const Block& key, const Block& in, bool decrypt, const TDesConventions& conventions) {
    TDesKeySchedule schedule;
    DesMakeKeySchedule(key.data(), schedule, conventions);
    Block out{};
    DesCryptBlock(schedule, in.data(), out.data(), decrypt, conventions);
    return out;
}

// Each text holds 16 hex digits, the length FromHex needs.
struct KnownAnswer {
    const char* Key;
    const char* Plain;
    const char* Cipher;
};

// Published DES known answers (FIPS 81 example, NIST SP 800-17 tables), each
// confirmed with this machine's OpenSSL DES-ECB.
const KnownAnswer kStandardDes[] = {
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},  // "Now is t"
    {"0123456789ABCDEF", "68652074696D6520", "6A271787AB8883F9"},
    {"0123456789ABCDEF", "666F7220616C6C20", "893D51EC4B563B53"},
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "0123456789ABCDE7", "C95744256A5ED31D"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},  // variable plain text
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},  // variable key
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"1046913489980131", "0000000000000000", "88D55E54F54C97B4"},  // permutation operation
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},  // substitution tables
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
};

// Both directions are compared with the table instead of with each other. A plain round trip would
// also pass for a wrong cipher that merely undoes itself.
TEST(Udes, StandardFormMatchesPublishedKnownAnswers) {
    for (const auto& c : kStandardDes) {
        SCOPED_TRACE(c.Key + std::string(" / ") + c.Plain);
        const Block key = FromHex(c.Key);
        EXPECT_EQ(Crypt(key, FromHex(c.Plain), false, DesStandardConventions), FromHex(c.Cipher));
        EXPECT_EQ(Crypt(key, FromHex(c.Cipher), true, DesStandardConventions), FromHex(c.Plain));
    }
}

// Looks at the round keys themselves, so that a fault in the key schedule can be told from one in
// the block function. Subkeys counts from 0, so round 1 is Subkeys[0] and round 16 is Subkeys[15].
TEST(Udes, StandardFormKeyScheduleMatchesPublishedRoundKeys) {
    // Round keys 1 and 16 of key 133457799BBCDFF1, written bit 1 first.
    const std::string k1 = "000110110000001011101111111111000111000001110010";
    const std::string k16 = "110010110011110110001011000011100001011111110101";
    TDesKeySchedule schedule;
    DesMakeKeySchedule(FromHex("133457799BBCDFF1").data(), schedule, DesStandardConventions);
    const auto asText = [](std::uint64_t subkey) {
        std::string text;
        // Round key bit n sits at bit n-1 of the integer, so the least significant bit is written
        // first. The text k1 starts with 0001, which means bits 0 to 2 are clear and bit 3 is set.
        for (int n = 1; n <= 48; ++n) text += ((subkey >> (n - 1)) & 1) ? '1' : '0';
        return text;
    };
    EXPECT_EQ(asText(schedule.Subkeys[0]), k1);
    EXPECT_EQ(asText(schedule.Subkeys[15]), k16);
}

// Two-key triple DES encrypts with key 1, decrypts with key 2 and encrypts with key 1 again. Slot
// 0 of the context holds key 1 and slot 1 holds key 2.
TEST(Udes, StandardTripleFormMatchesOpenSslEde) {
    // openssl enc -des-ede-ecb -K <key1><key2>
    TDesContext context;
    context.Triple = true;
    DesSetKey(context, 0, FromHex("0123456789ABCDEF").data(), DesStandardConventions);
    DesSetKey(context, 1, FromHex("23456789ABCDEF01").data(), DesStandardConventions);
    Block block = FromHex("4E6F772069732074");
    // The block functions of the context work in place: the cipher text replaces the plain text,
    // and the decryption below starts from that result.
    DesEncryptBlock(context, block.data(), DesStandardConventions);
    EXPECT_EQ(block, FromHex("B7835779EE26ACB7"));
    DesDecryptBlock(context, block.data(), DesStandardConventions);
    EXPECT_EQ(block, FromHex("4E6F772069732074"));

    // Sets both keys again in the context already used, so the new schedules must fully replace
    // the old ones.
    DesSetKey(context, 0, FromHex("133457799BBCDFF1").data(), DesStandardConventions);
    DesSetKey(context, 1, FromHex("0E329232EA6D0D73").data(), DesStandardConventions);
    block = FromHex("0123456789ABCDEF");
    DesEncryptBlock(context, block.data(), DesStandardConventions);
    EXPECT_EQ(block, FromHex("055152350CD7A4BB"));
}

// Counting bits from the least significant end alone is the published
// algorithm on bit-reversed bytes.
TEST(Udes, LowBitFirstNumberingIsDesOnReversedBytes) {
    // Just the numbering flag is set, so this convention is tested by itself. Key, plain text and
    // cipher text must all be mirrored for the published answers to hold.
    const TDesConventions lowBitFirstOnly{true, false, false};
    for (const auto& c : kStandardDes) {
        SCOPED_TRACE(c.Key + std::string(" / ") + c.Plain);
        const Block key = ReverseBitsOfBytes(FromHex(c.Key));
        EXPECT_EQ(Crypt(key, ReverseBitsOfBytes(FromHex(c.Plain)), false, lowBitFirstOnly),
                  ReverseBitsOfBytes(FromHex(c.Cipher)));
    }
}

// Rotating the key halves up by the cumulative shifts 1, 14, 27 and 28 is
// rotating them down by 27, 14, 1 and 28: round keys 1, 8, 15, 16 of the
// upward schedule are round keys 15, 8, 1, 16 of the downward one, and the
// others differ.
TEST(Udes, UpwardKeyRotationMirrorsTheScheduleAtItsFixedPoints) {
    // The two sets differ in their second flag alone, so any difference between the schedules
    // comes from the direction of rotation.
    const TDesConventions down{true, false, true};
    const TDesConventions up{true, true, true};
    for (const char* key : {"0123456789ABCDEF", "133457799BBCDFF1", "7CA110454A1A6E57"}) {
        SCOPED_TRACE(key);
        TDesKeySchedule downward;
        TDesKeySchedule upward;
        DesMakeKeySchedule(FromHex(key).data(), downward, down);
        DesMakeKeySchedule(FromHex(key).data(), upward, up);
        // A key half has 28 bits, so turning it up by 1 (round 1) equals turning it down by 27,
        // the total reached in round 15. Index 14 is therefore the partner of index 0.
        EXPECT_EQ(upward.Subkeys[0], downward.Subkeys[14]);
        EXPECT_EQ(upward.Subkeys[7], downward.Subkeys[7]);
        EXPECT_EQ(upward.Subkeys[14], downward.Subkeys[0]);
        EXPECT_EQ(upward.Subkeys[15], downward.Subkeys[15]);
        // Round 2 has a total shift of 2, and 2 up equals 26 down, not 2 down. Round 9 has 15, and
        // 15 up equals 13 down. These rounds must differ for the keys used here.
        EXPECT_NE(upward.Subkeys[1], downward.Subkeys[1]);
        EXPECT_NE(upward.Subkeys[8], downward.Subkeys[8]);
    }
}

// The two forms read the same six bits differently. The library row is b1 + 2*b6 with b2 as the
// lowest column bit; the published row is 2*b1 + b6 with b2 as the highest. For 0b100101 that
// gives column 2 against column 4, both in row 3.
TEST(Udes, SBoxLookupInBothBitOrders) {
    struct Case {
        int Box;
        unsigned Input;  // bit k-1 is b_k
        unsigned Library;
        // The published output with its four bits mirrored, so that the first output bit is bit 0:
        // a table value of 4 (0100) is expected as 2 (0010), and 3 (0011) as 12 (1100).
        unsigned Standard;
    };
    // Worked by hand from the published S-boxes.
    const Case cases[] = {
        {0, 0b000001, 0, 2},    // S1: library row 1 col 0 = 0;  published row 2 col 0 = 4 (0100)
        {0, 0b100000, 4, 0},    // S1: library row 2 col 0 = 4;  published row 1 col 0 = 0
        {0, 0b000010, 4, 12},   // S1: library row 0 col 1 = 4;  published row 0 col 8 = 3 (0011)
        {0, 0b010000, 3, 2},    // S1: library row 0 col 8 = 3;  published row 0 col 1 = 4 (0100)
        {4, 0b100101, 12, 8},   // S5: library row 3 col 2 = 12; published row 3 col 4 = 1 (0001)
        {7, 0b111111, 11, 13},  // S8: row 3 col 15 = 11 (1011) in both
    };
    for (const auto& c : cases) {
        // Puts box and input into one number. Inputs stay below 64, so the last two digits are the
        // input: box 4 with input 37 shows as 437.
        SCOPED_TRACE(c.Box * 100 + static_cast<int>(c.Input));
        EXPECT_EQ(DesSBoxLookup(c.Box, c.Input, DesLibraryConventions), c.Library);
        EXPECT_EQ(DesSBoxLookup(c.Box, c.Input, DesStandardConventions), c.Standard);
    }
}

// Uses the key and plain text of the first row of kStandardDes, whose standard cipher text is
// 3FA40E8A984D4815. The fixed value pins the library's own form, which a round trip alone would
// not do.
TEST(Udes, LibraryFormDiffersFromStandardAndInverts) {
    const Block key = FromHex("0123456789ABCDEF");
    const Block plain = FromHex("4E6F772069732074");
    const Block cipher = Crypt(key, plain, false, DesLibraryConventions);
    EXPECT_EQ(cipher, FromHex("421C51A348EAE19D"));
    EXPECT_EQ(Crypt(key, cipher, true, DesLibraryConventions), plain);
}

// Makes a new tool for each text, so two results can differ through keys, mode and text alone. The
// false asks for a padded block even when the text is empty.
AnsiString Encrypt(bool triple, const AnsiString& key1, const AnsiString& key2, const AnsiString& text) {
    return TdesTools(triple, key1, key2).EncryptToStr(text, false);
}

// Three decimal digits stand for one cipher byte, so the 11 letters of "Ala ma kota", padded to 16
// bytes, give 48 digits. A change in key folding, padding, conventions or digit format would show
// here.
TEST(TdesTools, FixedCipherTexts) {
    struct Case {
        bool Triple;
        AnsiString Key1;
        AnsiString Key2;
        AnsiString Text;
        AnsiString Digits;
    };
    const Case cases[] = {
        {false, "Klucz", "", "Ala ma kota", "130131027128243161112083144040110036171025034085"},
        {false, "", "", "", "135222228143096218084082"},
        {true, "Klucz", "Sekret-drugiej-polowy", "Ala ma kota", "027219118089254207066072017012216020144223098044"},
        {true, "0123456789ABCDEF", "", Ansi("ąćęłńóśźż"), "004189030181167108191046071040240176050179092193"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key1 + "/" + c.Key2);
        TdesTools tool(c.Triple, c.Key1, c.Key2);
        EXPECT_EQ(tool.EncryptToStr(c.Text, false), c.Digits);
        // Starts as false, so the check below passes only if the call sets it.
        bool ok = false;
        EXPECT_EQ(tool.DecryptFromStr(c.Digits, ok), c.Text);
        EXPECT_TRUE(ok);
    }
}

// Key texts that differ only in case must give the same cipher text, in either key argument. The
// pair "Haslo" and "hASLO" also shows that case is folded before the two texts are combined, since
// otherwise their bytes would not cancel.
TEST(TdesTools, KeysAreCaseBlindForLatinAndPolishLetters) {
    const AnsiString text = "tekst jawny";
    EXPECT_EQ(Encrypt(false, Ansi("zażółć gęślą jaźń"), "", text), Encrypt(false, Ansi("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"), "", text));
    EXPECT_EQ(Encrypt(true, "abc", Ansi("ąś"), text), Encrypt(true, "ABC", Ansi("ĄŚ"), text));
    // Equal texts cancel out to a key block of zeros.
    EXPECT_EQ(Encrypt(true, "Haslo", "hASLO", text), Encrypt(true, "", "", text));
    // Only 16 bytes count.
    EXPECT_EQ(Encrypt(true, "0123456789ABCDEFxyz", "", text), Encrypt(true, "0123456789ABCDEF", "", text));
    // Key 2 (bytes 8-15) is used by the triple form only.
    EXPECT_EQ(Encrypt(false, "12345678AAAA", "", text), Encrypt(false, "12345678BBBB", "", text));
    EXPECT_NE(Encrypt(true, "12345678AAAA", "", text), Encrypt(true, "12345678BBBB", "", text));
}

TEST(TdesTools, ToUpperPlTouchesOnlyLatinAndPolishSmallLetters) {
    // The bytes '`' and '{' lie just outside 'a' to 'z' and catch a range that is one too wide.
    // The Polish letters need their own mapping, as the distance varies: 156 drops by 16, 185 by
    // 20 and 230 by 32.
    const std::pair<unsigned char, unsigned char> cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'0', '0'}, {'{', '{'}, {'`', '`'}, {156, 140},
        {159, 143}, {179, 163}, {185, 165}, {191, 175}, {230, 198}, {234, 202}, {241, 209},
        {243, 211}, {154, 154}, {157, 157}, {190, 190}, {255, 255}, {140, 140}, {0, 0},  // š ť ľ ˙ stay
    };
    // The cast prints the byte as a number; as a character it could be unreadable in the failure
    // message.
    for (const auto& [in, out] : cases) EXPECT_EQ(TdesTools::ToUpperPl(in), out) << int(in);
}

// With equal halves, the decryption in the middle undoes the first encryption, and one single DES
// pass is left. The single form takes the first 8 key bytes alone.
TEST(TdesTools, TripleWithEqualHalvesIsSingle) {
    const AnsiString text = "Ala ma kota, a kot ma Ale";
    EXPECT_EQ(Encrypt(true, "ABCDEFGHABCDEFGH", "", text), Encrypt(false, "ABCDEFGH", "", text));
    EXPECT_NE(Encrypt(true, "ABCDEFGHIJKLMNOP", "", text), Encrypt(false, "ABCDEFGH", "", text));

    // The mode can be switched on a finished tool without giving the keys again. The key halves
    // differ, so the cipher text must change.
    TdesTools tool(false, "ABCDEFGHIJKLMNOP", "");
    EXPECT_FALSE(tool.Triple());
    const AnsiString single = tool.EncryptToStr(text, false);
    tool.SetTriple(true);
    EXPECT_TRUE(tool.Triple());
    EXPECT_NE(tool.EncryptToStr(text, false), single);
}

// Nine bytes are padded to 16 and give 48 digits. Eight bytes already fill a block and get no
// extra one, so they give 24. An empty text still takes one block, unless the last argument is
// true; then the result is empty.
TEST(TdesTools, CipherTextLengthIsThreeDigitsPerPaddedByte) {
    TdesTools tool(false, "k", "");
    EXPECT_EQ(tool.EncryptToStr("123456789", false).size(), 48u);
    EXPECT_EQ(tool.EncryptToStr("12345678", false).size(), 24u);
    EXPECT_EQ(tool.EncryptToStr("", false).size(), 24u);
    EXPECT_EQ(tool.EncryptToStr("", true), "");
    // Input of length 0 must encrypt like eight zero bytes, which shows that the padding is made
    // of zeros.
    EXPECT_EQ(tool.BinaryEncryptToStr("", 0, false), tool.EncryptToStr(AnsiString(8, '\0'), false));
    EXPECT_EQ(tool.BinaryEncryptToStr(nullptr, 5, true), "");
}

// Zero padding stores no length, so the text comes back by dropping zero bytes. That works for
// these texts because they contain none. Lengths 1, 8 and 9 test the block edge, and 200 bytes of
// 0xFF fill 25 blocks with high values.
TEST(TdesTools, DecryptGivesTextsWithoutZeroBytesBack) {
    for (bool triple : {false, true}) {
        TdesTools tool(triple, Ansi("Zażółć"), "drugi klucz");
        for (const AnsiString& text : {AnsiString("a"), AnsiString("12345678"), AnsiString("123456789"),
                                       Ansi("Łódź, ul. Piękna 5\r\n\tżółw"), AnsiString(std::string(200, '\xFF'))}) {
            bool ok = false;
            EXPECT_EQ(tool.DecryptFromStr(tool.EncryptToStr(text, false), ok), text);
            EXPECT_TRUE(ok);
        }
    }
}

// The 12 bytes fill two blocks. The first holds "ab", a zero and "cdefg", and yields "ab"; the
// second holds "hi", a zero, "j" and padding, and yields "hi". Data with zero bytes must therefore
// be read with BinaryDecryptFromStr.
TEST(TdesTools, DecryptCutsEachBlockAtItsFirstZeroByte) {
    TdesTools tool(false, "k", "");
    const char bytes[] = {'a', 'b', '\0', 'c', 'd', 'e', 'f', 'g', 'h', 'i', '\0', 'j'};
    bool ok = false;
    EXPECT_EQ(tool.DecryptFromStr(tool.BinaryEncryptToStr(bytes, 12, false), ok), "abhi");
    EXPECT_TRUE(ok);
}

TEST(TdesTools, MalformedDigitTexts) {
    TdesTools tool(false, "k", "");
    const AnsiString good = tool.EncryptToStr("0123456789", false);  // two blocks
    struct Case {
        AnsiString Digits;
        bool Ok;
        int Count;  // BinaryDecryptFromStr's result
    };
    // The good text has 48 digits, and lengths that are not a multiple of 24 are refused. A sign
    // or a leading space is refused too, although common number parsers accept both.
    const Case cases[] = {
        {"", true, 0},
        {good.substr(0, 23), false, 0},
        {good + "0", false, 0},
        {"256" + good.substr(3), false, 0},
        {good.substr(0, 24) + "12a" + good.substr(27), false, 8},  // non-digit in block 2: block 1 counts
        {good.substr(0, 24) + "999" + good.substr(27), false, 0},  // above 255 in block 2: nothing counts
        {"-12" + good.substr(3), false, 0},
        {" 12" + good.substr(3), false, 0},
        {good, true, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Digits);
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails the test.
        bool ok = !c.Ok;
        const AnsiString text = tool.DecryptFromStr(c.Digits, ok);
        EXPECT_EQ(ok, c.Ok);
        // The text form gives nothing back on failure, even for the "12a" case, where the binary
        // form below still reports the 8 bytes of block 1.
        if (!c.Ok) {
            EXPECT_EQ(text, "");
        }
        ok = !c.Ok;
        EXPECT_EQ(tool.BinaryDecryptFromStr(c.Digits, nullptr, 0, ok), c.Count);
        EXPECT_EQ(ok, c.Ok);
    }
}

// The result is the full decrypted length whatever the buffer holds: 11 bytes come back as 16,
// padding included. A caller who needs the exact length has to keep it separately.
TEST(TdesTools, BinaryDecryptCountsWhatDoesNotFit) {
    TdesTools tool(true, "klucz", "inny");
    const unsigned char plain[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 255};
    const AnsiString digits = tool.BinaryEncryptToStr(plain, 11, false);
    bool ok = false;
    EXPECT_EQ(tool.BinaryDecryptFromStr(digits, nullptr, 100, ok), 16);
    EXPECT_TRUE(ok);

    // The 0xAA filling marks bytes that must not be written. With a size of 5, buffer[5] is the
    // first of them.
    std::vector<unsigned char> buffer(20, 0xAA);
    EXPECT_EQ(tool.BinaryDecryptFromStr(digits, buffer.data(), 5, ok), 16);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 5),
              std::vector<unsigned char>(plain, plain + 5));
    EXPECT_EQ(buffer[5], 0xAA);

    EXPECT_EQ(tool.BinaryDecryptFromStr(digits, buffer.data(), 20, ok), 16);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 11),
              std::vector<unsigned char>(plain, plain + 11));
    // Bytes 11 to 15 are padding and are written as zeros. Writing stops after the 16 decrypted
    // bytes, so buffer[16] keeps its mark although the size allows 20.
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 11, buffer.begin() + 16), std::vector<unsigned char>(5, 0));
    EXPECT_EQ(buffer[16], 0xAA);
}

// Makes a writable copy, since Convert changes its buffer in place.
std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST(TMcrTool, FixedScrambledBytes) {
    std::vector<unsigned char> buffer = Bytes("Ala ma kota, a kot ma Ale.");
    // The check value 1900573 is 29 * 65536 + 29: the third sum is 29, and the two low sums add up
    // to 29.
    EXPECT_EQ(TMcrTool::SimpleConvert("klucz", buffer.data(), static_cast<int>(buffer.size()), false), 1900573);
    const unsigned char expected[] = {0x4A, 0x35, 0x15, 0x77, 0x01, 0x40, 0x47, 0x06, 0x5D, 0x1E, 0x52, 0x74, 0xE6,
                                      0xD3, 0x8B, 0xD8, 0xBF, 0x9D, 0x11, 0x2A, 0xD4, 0x39, 0xA3, 0x28, 0xBF, 0xB0};
    EXPECT_EQ(buffer, std::vector<unsigned char>(std::begin(expected), std::end(expected)));

    std::vector<unsigned char> zeros(16, 0);
    EXPECT_EQ(TMcrTool::SimpleConvert("", zeros.data(), 16, false), 0);
    const unsigned char stream[] = {0x07, 0x35, 0x0C, 0x3A, 0x18, 0x0E, 0x03, 0x09,
                                    0x0D, 0x0A, 0x08, 0x0C, 0xCA, 0xFC, 0x92, 0xA5};
    EXPECT_EQ(zeros, std::vector<unsigned char>(std::begin(stream), std::end(stream)));
}

// Each direction gets its own new tool, so both start from the same generator state. The check
// value is taken from the plain bytes in either direction, which is why both calls must return the
// same number.
TEST(TMcrTool, DecodingOnAFreshToolGivesPlainBytesAndTheSameCheckValue) {
    const std::string longKey(300, 'q');
    for (const AnsiString& key : {AnsiString(""), AnsiString("k"), Ansi("hasło"), AnsiString(longKey)}) {
        for (std::size_t length : {0u, 1u, 3u, 64u, 1000u}) {
            // Key size and length share one number: a 300-byte key with 1000 bytes shows as
            // 3001000.
            SCOPED_TRACE(key.size() * 10000 + length);
            std::vector<unsigned char> plain(length);
            for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<unsigned char>(i * 37 + 11);
            std::vector<unsigned char> buffer = plain;
            const int encoded = TMcrTool(key).Convert(buffer.data(), static_cast<int>(length), false);
            // An empty buffer cannot change, and a very short one could match its plain bytes by
            // chance, so a difference is asked for from 8 bytes on.
            if (length >= 8) {
                EXPECT_NE(buffer, plain);
            }
            const int decoded = TMcrTool(key).Convert(buffer.data(), static_cast<int>(length), true);
            EXPECT_EQ(buffer, plain);
            EXPECT_EQ(decoded, encoded);
        }
    }
}

// With a source given, the plain bytes are read from there and the result goes to the target. The
// target starts as zeros, so a match with the in-place result shows that the source was read.
TEST(TMcrTool, ConvertFromASourceLeavesTheSourceAlone) {
    const std::vector<unsigned char> plain = Bytes("zrodlo bez zmian");
    std::vector<unsigned char> inPlace = plain;
    const int crc = TMcrTool::SimpleConvert("k", inPlace.data(), static_cast<int>(plain.size()), false);
    std::vector<unsigned char> target(plain.size(), 0);
    EXPECT_EQ(TMcrTool::SimpleConvert("k", target.data(), static_cast<int>(plain.size()), false, plain.data()), crc);
    EXPECT_EQ(target, inPlace);
    EXPECT_EQ(plain, Bytes("zrodlo bez zmian"));
}

// The same 10 bytes scramble differently the second time, because the generator has moved on. Init
// with the same key takes it back to the start.
TEST(TMcrTool, GeneratorCarriesOnAcrossCallsUntilInit) {
    const std::vector<unsigned char> plain = Bytes("pierwsza i druga czesc");
    TMcrTool tool("klucz");
    std::vector<unsigned char> first = plain;
    tool.Convert(first.data(), 10, false);
    std::vector<unsigned char> second = plain;
    tool.Convert(second.data(), 10, false);
    EXPECT_NE(first, second);

    tool.Init("klucz");
    std::vector<unsigned char> again = plain;
    tool.Convert(again.data(), 10, false);
    EXPECT_EQ(again, first);

    // Decoding the two parts in the same order on one tool gives them back.
    TMcrTool decoder("klucz");
    // The parts must be decoded in the order they were encoded, each with its original length.
    // Bytes after the tenth were not converted, so the whole vectors can be compared.
    decoder.Convert(first.data(), 10, true);
    decoder.Convert(second.data(), 10, true);
    EXPECT_EQ(first, plain);
    EXPECT_EQ(second, plain);
}

TEST(TMcrTool, DifferentKeysScrambleDifferently) {
    std::vector<unsigned char> a(32, 'x');
    std::vector<unsigned char> b(32, 'x');
    TMcrTool::SimpleConvert("klucz1", a.data(), 32, false);
    TMcrTool::SimpleConvert("klucz2", b.data(), 32, false);
    EXPECT_NE(a, b);
}

// The sums repeat every three positions: the first byte goes into sums 1 and 2, the second into 1
// and 3, the third into 2 and 3. Each plain byte here is a separate bit, so a sum shows exactly
// which bytes went into it.
TEST(TMcrTool, CheckValueFoldsPlainBytesByPositionAndAddsTheLowSums) {
    // sum1 = 1^2^8^16 = 27, sum2 = 1^4^8^32 = 45, sum3 = 2^4^16^32 = 54.
    const unsigned char plain[] = {1, 2, 4, 8, 16, 32};
    const int expected = 54 * 65536 + 45 + 27;
    std::vector<unsigned char> buffer(plain, plain + 6);
    EXPECT_EQ(TMcrTool("a").Convert(buffer.data(), 6, false), expected);
    EXPECT_EQ(TMcrTool("a").Convert(buffer.data(), 6, true), expected);
    std::vector<unsigned char> other(plain, plain + 6);
    // Another key must give the same value, as the sums depend on the plain bytes and not on the
    // scrambled ones.
    EXPECT_EQ(TMcrTool("inny klucz").Convert(other.data(), 6, false), expected);

    int s1 = 0, s2 = 0, s3 = 0;
    // Position 5 is the third place of its group of three, so sums 2 and 3 change and sum 1 stays
    // 0.
    TMcrTool::CntCrc(s1, s2, s3, 5, 0x81);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0x81);
    EXPECT_EQ(s3, 0x81);
}

// A null buffer, a zero length and a negative length each return 0, and the byte keeps its value.
TEST(TMcrTool, NoBufferConvertsNothing) {
    EXPECT_EQ(TMcrTool("k").Convert(nullptr, 10, false), 0);
    unsigned char byte = 7;
    EXPECT_EQ(TMcrTool("k").Convert(&byte, 0, false), 0);
    EXPECT_EQ(TMcrTool("k").Convert(&byte, -3, false), 0);
    EXPECT_EQ(byte, 7);
}

TEST(TMcrTool, KeyValuesWrapAroundTheKey) {
    int values[8];
    // Starting at index 2 of "abc", the eight values begin with 'c' and then wrap to 'a'.
    TMcrTool::GetPVals(values, "abc", 2);
    EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a'}));
    // Index 8 lies past the end of a one-byte key and wraps as well. The byte must be read as
    // unsigned, giving 243 and not a negative number.
    TMcrTool::GetPVals(values, "\xF3", 8);
    EXPECT_EQ(std::vector<int>(values, values + 8), std::vector<int>(8, 0xF3));
    TMcrTool::GetPVals(values, "", 0);
    EXPECT_EQ(std::vector<int>(values, values + 8), std::vector<int>(8, 0));

    // Separate powers of two show which values were taken. The choice 0, 2, 5, 7 gives 165; with
    // true, the four values not chosen give 90.
    const int pvals[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    const int choice[4] = {0, 2, 5, 7};
    EXPECT_EQ(TMcrTool::Crc4PVals(pvals, choice, false), 1 + 4 + 32 + 128);
    EXPECT_EQ(TMcrTool::Crc4PVals(pvals, choice, true), 2 + 8 + 16 + 64);
}

// The second argument is the first member to write and the third is the count: 5 and 3 give
// members 5 to 7, and part[3] keeps its 0xEE. A negative start such as -4 counts as 0.
TEST(TMcrTool, StartValuesByMember) {
    unsigned char all[16];
    TMcrTool::WriteFNs(all, 0, 16);
    unsigned char part[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    TMcrTool::WriteFNs(part, 5, 3);
    EXPECT_EQ(std::vector<unsigned char>(part, part + 3), std::vector<unsigned char>(all + 5, all + 8));
    EXPECT_EQ(part[3], 0xEE);
    TMcrTool::WriteFNs(part, -4, 2);
    EXPECT_EQ(std::vector<unsigned char>(part, part + 2), std::vector<unsigned char>(all, all + 2));
    TMcrTool::WriteFNs(part, 0, 0);
    TMcrTool::WriteFNs(part, 0, -1);
    EXPECT_EQ(std::vector<unsigned char>(part, part + 2), std::vector<unsigned char>(all, all + 2));
}

TEST(TMcrTool, FourBytesMostSignificantFirst) {
    unsigned char buffer[4];
    TMcrTool::Write4Bytes(buffer, 0x01020304u);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 4), (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(TMcrTool::Read4Bytes(buffer), 0x01020304u);
    // A value with its top bit set must survive the round trip, which would fail if a byte were
    // widened with its sign.
    TMcrTool::Write4Bytes(buffer, 0xFEDCBA98u);
    EXPECT_EQ(TMcrTool::Read4Bytes(buffer), 0xFEDCBA98u);
    EXPECT_EQ(buffer[0], 0xFE);
}

}  // namespace
