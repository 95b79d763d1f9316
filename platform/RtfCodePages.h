// Code pages of 8-bit rich text: which page a font charset selects, and the
// single-byte tables that turn a byte into Unicode and back.
#pragma once

#include <QChar>

namespace Rtf {

// The code page a font's \fcharset selects; charsets that mean "the document's
// ANSI page" (0, 1) and unknown ones give AAnsiCodePage.
int CodePageOfCharset(int ACharset, int AAnsiCodePage);

// True for the double-byte pages of East Asian text (932, 936, 949, 950, 1361).
bool IsDoubleByteCodePage(int ACodePage);
// True when AByte starts a two-byte character in ACodePage.
bool IsLeadByte(int ACodePage, unsigned char AByte);

// True when ACodePage is one of the single-byte pages this reader knows.
bool IsKnownSingleByteCodePage(int ACodePage);

// The character of one byte; bytes below 0x80 are ASCII in every page. Unknown
// pages read as Windows-1252.
char16_t DecodeByte(int ACodePage, unsigned char AByte);

// The byte of AChar in ACodePage, or -1 when the page has no such character.
int EncodeChar(int ACodePage, char16_t AChar);

} // namespace Rtf
