#pragma once
// Text in the bytes of another encoding, made by iconv (not by the
// program's own conversions), for the tests that read files in every
// encoding.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <iconv.h>

namespace qinvera::testing {

// The text's bytes in an encoding iconv knows by that name ("UTF-16LE",
// "BIG5", "GB18030"), without a byte-order mark; a character the encoding
// does not hold fails the test.
inline QByteArray encodedWith(const QString &text, const char *encoding)
{
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv does not know " << encoding;
        return {};
    }
    QByteArray in = text.toUtf8(), out(in.size() * 4 + 16, '\0');
    char *src = in.data(), *dst = out.data();
    size_t srcLeft = size_t(in.size()), dstLeft = size_t(out.size());
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
        ADD_FAILURE() << encoding << " cannot hold " << text.toStdString();
    out.truncate(out.size() - qsizetype(dstLeft));
    iconv_close(cd);
    return out;
}

// The bytes read by iconv as the encoding named.
inline QString decodedWith(const QByteArray &bytes, const char *encoding)
{
    iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv does not know " << encoding;
        return {};
    }
    QByteArray in = bytes, out(bytes.size() * 4 + 16, '\0');
    char *src = in.data(), *dst = out.data();
    size_t srcLeft = size_t(in.size()), dstLeft = size_t(out.size());
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
        ADD_FAILURE() << "not valid " << encoding << ": " << bytes.toHex().toStdString();
    out.truncate(out.size() - qsizetype(dstLeft));
    iconv_close(cd);
    return QString::fromUtf8(out);
}

}  // namespace qinvera::testing
