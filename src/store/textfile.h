#pragma once
// Text files exchanged with users: read in the encoding their bytes are
// in (UTF-8, UTF-16 in either byte order, Big5 or GB18030, a superset of
// GBK and GB2312), written as GB18030 unless UTF-8 is chosen.  The
// conversions go through iconv; the charset detector uchardet tells Big5
// from GB18030.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qinvera::store {

// The encodings a text file is read in.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Big5, Gb18030 };

// The encoding's name as users know it: "UTF-8", "UTF-16LE", "UTF-16BE",
// "Big5", "GB18030".
QString encodingName(TextEncoding encoding);
// What a reader of a file tells: 按 Big5 编码读入.
QString readInEncoding(TextEncoding encoding);

// The encoding of a text file's bytes, in this order: a byte-order mark
// (UTF-8, UTF-16LE, UTF-16BE); strict UTF-8 without a zero byte; UTF-16
// (either order) when nearly every two-byte unit reads as a character of
// a text (Chinese characters, punctuation, printable ASCII, line breaks)
// and the units pair up; strict UTF-8 with zero bytes; Big5 when the
// detector says so and the bytes are valid Big5; GB18030 otherwise, short
// texts the detector is unsure of among them.
TextEncoding detectEncoding(const QByteArray &bytes);

// Decodes the bytes of a text file in the encoding detectEncoding finds
// (a byte-order mark is dropped); *encoding, when given, is set to it.
// Bytes that are not valid in that encoding become U+FFFD.
QString decodeText(const QByteArray &bytes, TextEncoding *encoding = nullptr);
// Decodes the bytes in the encoding given (a byte-order mark of that
// encoding is dropped).
QString decodeTextAs(const QByteArray &bytes, TextEncoding encoding);
// True when the bytes are valid UTF-8 (with or without a byte-order mark).
bool isUtf8(const QByteArray &bytes);
// Encodes text for a file: UTF-8 (without byte-order mark) or GB18030.
QByteArray encodeText(const QString &text, bool utf8);
// Encodes text in one of the encodings a file is read in, without a
// byte-order mark; Big5 (which does not hold every character) is written
// as GB18030.
QByteArray encodeTextAs(const QString &text, TextEncoding encoding);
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
