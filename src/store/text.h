#pragma once
// Text rules of the whole system.
//
// A character is a Unicode code point.  A double-byte character is any
// character that is not ASCII; widths and offsets "in bytes" count 2 for a
// double-byte character and 1 for an ASCII one, so a field of 40 bytes holds
// 20 Chinese characters.  Blanks are the ASCII space only.  A memo stores its
// line breaks as LF; readers accept CR, LF and CR LF.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qinvera::store::text {

inline constexpr int kMemoLineWidth = 120;  // bytes

inline int charWidth(char32_t c) { return c < 0x80 ? 1 : 2; }

// The code points of s (a character outside the basic plane is one entry).
QList<char32_t> chars(QStringView s);
QString fromChars(const QList<char32_t> &cs);
// Number of characters (code points).
int length(QStringView s);
// Width in bytes.
int width(QStringView s);

// The longest leading part of s whose width is at most `bytes`; a character
// that would be split is left out.
QString cutToWidth(QStringView s, int bytes);
// cutToWidth, then blanks appended up to exactly `bytes` (a double-byte
// character that did not fit leaves one blank more).
QString padToWidth(QStringView s, int bytes);
// Blanks prepended so that the width is at least `bytes` (right alignment).
QString padLeftToWidth(QStringView s, int bytes);

// Byte offset of the character with index `charIndex` (0-based); an index
// past the end gives the width of the whole text.
int byteOffsetOfChar(QStringView s, int charIndex);
// Index of the character that holds byte offset `byteOffset`; an offset in
// the second byte of a double-byte character gives that character; past the
// end gives the number of characters.
int charIndexAtByte(QStringView s, int byteOffset);
// UTF-16 position (as QString and QTextCursor use) <-> character index.
int utf16PosOfChar(QStringView s, int charIndex);
int charIndexOfUtf16(QStringView s, int utf16Pos);
// The character at index i (0 when out of range).
char32_t charAt(QStringView s, int charIndex);
// Characters [from, from+count) as text.
QString mid(QStringView s, int charIndex, int count = -1);

// Blank trimming (ASCII blanks only, not all white space).
QString trimBlanks(QStringView s);
QString ltrimBlanks(QStringView s);
QString rtrimBlanks(QStringView s);

// CR LF and lone CR become LF.
QString normalizeLineBreaks(QStringView s);
// LF (after normalising) becomes CR LF, for text files the program writes.
QString toCrLf(QStringView s);

// Memo lines: a line ends at a line break or after `widthBytes` bytes
// (never inside a character).  An empty memo has no lines; a memo that ends
// with a line break has no empty last line.
QStringList memoLines(QStringView memo, int widthBytes = kMemoLineWidth);
// The n-th memo line, counted from 1; empty when there is none.
QString memoLine(QStringView memo, int n, int widthBytes = kMemoLineWidth);
// The first memo line.
QString firstLine(QStringView memo);
// First line as the text import and first-line regeneration derive it: the
// first memo line up to and including its first "。", else the whole first
// line without leading and trailing blanks.
QString firstSentence(QStringView memo);

// True when the text holds at least one double-byte character.
bool hasDoubleByte(QStringView s);
// A CJK ideograph (any of the unified and compatibility blocks).
bool isHan(char32_t c);

}  // namespace qinvera::store::text
