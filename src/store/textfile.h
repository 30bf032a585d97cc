#pragma once
// Text files exchanged with users: read as UTF-8 when the bytes carry a UTF-8
// byte-order mark or decode cleanly as UTF-8, otherwise as GB18030 (a
// superset of GBK and GB2312); written as GB18030 unless UTF-8 is chosen.
// The conversions go through iconv.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qinvera::store {

// Decodes the bytes of a text file (a UTF-8 byte-order mark is dropped).
// Bytes that are not valid GB18030 either become U+FFFD.
QString decodeText(const QByteArray &bytes);
// True when the bytes are valid UTF-8 (with or without a byte-order mark).
bool isUtf8(const QByteArray &bytes);
// Encodes text for a file: UTF-8 (without byte-order mark) or GB18030.
QByteArray encodeText(const QString &text, bool utf8);
// As encodeText, but GB18030 only when the file reads back as the same text:
// a character it does not hold the same way (some private-use characters)
// makes the file UTF-8, and *switched says so.
QByteArray encodeTextLosslessly(const QString &text, bool utf8, bool *switched);
// True when every character of the text comes back the same from GB18030:
// false for the few private-use characters this system's GB18030 has no
// code for (U+E817 …) and for a lone surrogate.  One look-up a character
// (the table of the Basic Multilingual Plane is built once per run); every
// character beyond it has a four-byte code.
bool holdsInGb18030(QStringView text);

}  // namespace qinvera::store
