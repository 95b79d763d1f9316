// Code pages of 8-bit rich text: which page a font charset selects, the
// single-byte tables that turn a byte into Unicode and back, and the
// double-byte pages of East Asian text, decoded pair by pair.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

namespace printvane {

namespace detail {

// The page of symbol fonts (\fcharset2): bytes are glyph codes of the font,
// read as Windows-1252 so their text survives.
constexpr int kSymbolCodePage = 42;

// The code page a font's \fcharset selects: 0 is Windows-1252 whatever the
// document's page; 1 (the default charset) and unknown ones give AAnsiCodePage.
int CodePageOfCharset(int ACharset, int AAnsiCodePage);

// True for a page this reader decodes, single- or double-byte.
bool IsKnownCodePage(int ACodePage);

// True for the double-byte pages of East Asian text (932, 936, 949, 950, 1361).
bool IsDoubleByteCodePage(int ACodePage);
// True when AByte starts a two-byte character in ACodePage.
bool IsLeadByte(int ACodePage, unsigned char AByte);
// True when AByte may end a two-byte character in ACodePage.
bool IsTrailByte(int ACodePage, unsigned char AByte);

// The character of a lead and a trail byte of a double-byte page; U+FFFD when
// the pair means nothing there (then a trail byte below 0x80 is a character
// of its own, which the caller reads again).
char16_t DecodePair(int ACodePage, unsigned char ALead, unsigned char ATrail);

// Pairs are decoded by the toolkit's converter when it has the page (Qt built
// with ICU) and by the C library's iconv otherwise; both are asked here.
enum class TPairDecoder { Toolkit, CLibrary };
// The character of a pair by that decoder; nullopt when it lacks the page.
std::optional<char16_t> DecodePairWith(TPairDecoder ADecoder, int ACodePage, unsigned char ALead,
                                       unsigned char ATrail);

// Bytes of one page to text, pairs and single bytes alike (font names).
QString DecodeBytes(int ACodePage, QByteArrayView ABytes);

// True when ACodePage is one of the single-byte pages this reader knows.
bool IsKnownSingleByteCodePage(int ACodePage);

// The character of one byte; bytes below 0x80 are ASCII in every page. Unknown
// pages read as Windows-1252.
char16_t DecodeByte(int ACodePage, unsigned char AByte);

// The byte of AChar in ACodePage, or -1 when the page has no such character.
int EncodeChar(int ACodePage, char16_t AChar);

} // namespace detail

} // namespace printvane
