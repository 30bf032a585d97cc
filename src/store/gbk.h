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
// Registers the collation "GBK" on a connection, and the function the
// write guards of the catalogue's tables call (kWriteGuardFunction).
bool registerCollation(sqlite3 *db);

// A program that opens the catalogue without the collation (DB Browser for
// SQLite offers to go on with a stand-in that orders texts otherwise) would
// damage its indexes with any write.  Each indexed table has triggers
// before an insert, update or delete that call this function, which only
// the program and libqinvera_sqlite.so register: elsewhere the write is
// refused before it starts, with "no such function: " and this name.
inline constexpr char kWriteGuardFunction[] = "须先载入libqinvera_sqlite扩展";

}  // namespace qinvera::store::gbk
