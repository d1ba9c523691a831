#pragma once
// Code sets of the exchange files. The program keeps its texts in
// Windows-1250; the files the web shop reads and writes are in the code set
// the configuration names (PolskieZnaki). Between the 8-bit code sets only
// the 18 Polish letters change, by one fixed table, so every other byte of a
// file passes through untouched whatever the shop's software made of it.
// UTF-8 is the one code set that is converted as a whole, through the
// platform's conversions of system text.

#include <string_view>

#include "platform/Text.h"

// The code-set numbers as the configuration stores them. 4 to 6 are 8-bit
// code sets known only by their column of the letter table.
constexpr int KLV_ZNAKI_WINDOWS = 0;  // Windows-1250, the program's own
constexpr int KLV_ZNAKI_LATIN2 = 1;   // code page 852
constexpr int KLV_ZNAKI_MAZOVIA = 2;
constexpr int KLV_ZNAKI_ASCII = 3;  // each Polish letter as its base letter
constexpr int KLV_ZNAKI_UTF8 = 7;
constexpr int KLV_ZNAKI_ISO8859_2 = 8;
constexpr int KLV_ZNAKI_LICZBA = 9;  // valid numbers are 0 .. 8

// Converts `Tekst` in place from one code set to another. With UTF-8 on
// either side the whole text is converted between UTF-8 and system text
// (the other side is taken to be system text); otherwise each byte that is
// one of the Polish letters of the source column becomes the same letter of
// the target column, and every other byte stays. A code-set number outside
// 0..8 on either side leaves the text unchanged.
void KonwertujPolskieZnaki(AnsiString& Tekst, int Zrodlo, int Cel);

// The length (1 to 4) of the well-formed UTF-8 character that starts at
// Pozycja, or 0 when the bytes there are none: a stray continuation byte, a
// cut or overlong sequence, a surrogate or a code point beyond U+10FFFF.
int DlugoscZnakuUtf8(std::string_view Tekst, size_t Pozycja);

// System text (Windows-1250) to UTF-8 bytes, and back. A character the
// system's code page lacks becomes '?'; a malformed UTF-8 sequence counts as
// one such character.
AnsiString AnsiNaUtf8(const AnsiString& Tekst);
AnsiString Utf8NaAnsi(const AnsiString& Tekst);

// A copy of system text in UTF-8: the form of the rotating log's lines.
AnsiString TekstNaUtf8(const AnsiString& Tekst);
