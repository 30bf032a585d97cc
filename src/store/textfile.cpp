#include "store/textfile.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace qinvera::store {

namespace {

// Converts with iconv; invalid or incomplete input sequences are replaced
// (one replacement per bad byte) so that a damaged file still reads.
QByteArray convert(const QByteArray &in, const char *from, const char *to, const QByteArray &replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char buffer[4096];
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, int(dst - buffer));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one byte of input.
            out.append(replacement);
            ++src;
            --srcLeft;
        }
    }
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, int(dst - buffer));
    iconv_close(cd);
    return out;
}

bool hasBom(const QByteArray &bytes) { return bytes.startsWith("\xEF\xBB\xBF"); }

}  // namespace

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(bytes);
    return !dec.hasError();
}

QString decodeText(const QByteArray &bytes)
{
    if (hasBom(bytes))
        return QString::fromUtf8(bytes.mid(3));
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(convert(bytes, "GB18030", "UTF-8", QByteArray("\xEF\xBF\xBD")));
}

QByteArray encodeText(const QString &text, bool utf8)
{
    const QByteArray u = text.toUtf8();
    if (utf8)
        return u;
    // Every Unicode character has a GB18030 code, so nothing is lost here.
    return convert(u, "UTF-8", "GB18030", QByteArray("?"));
}

}  // namespace qinvera::store
