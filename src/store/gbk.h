#pragma once
// Text keys are ordered by their GBK code, so that the common characters of
// GB2312 sort by pinyin as users of GB2312 software expect.  ASCII keeps its
// byte value; a character outside GBK sorts after every GBK character, by
// code point.  The codes come from a compiled-in table (gbkmap.h).
#include <QByteArray>
#include <QString>
#include <cstdint>

struct sqlite3;

namespace qinvera::store::gbk {

// Sort key of one code point: byte value for ASCII, the two-byte GBK code
// for a GBK character, 0x10000 + code point otherwise.
uint32_t sortKey(char32_t c);
// The GBK code (two bytes as 0xHHLL) of c, 0 when c is not in GBK or ASCII.
uint16_t codeOf(char32_t c);
// The character of a GBK code, 0 when the code is unassigned.
char32_t charOf(uint16_t code);
// Compares two texts by the sort key of their characters (shorter first on
// an equal beginning).  <0, 0, >0.
int compare(QStringView a, QStringView b);
// Compares two UTF-8 byte strings the same way (the SQLite collation).
int compareUtf8(const char *a, int na, const char *b, int nb);
// Registers the collation "GBK" on a connection.
bool registerCollation(sqlite3 *db);

}  // namespace qinvera::store::gbk
