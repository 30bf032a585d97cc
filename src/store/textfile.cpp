#include "store/textfile.h"

#include <bitset>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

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

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Stops at the first fault, so a GB18030 file is told quickly.
bool isUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

namespace {

// The two-byte codes of GB18030 (lead 81–FE, trail 40–FE but 7F) as UTF-16
// units, built once from iconv; 0 where a code gives no single BMP character.
const std::vector<char16_t> &pairTable()
{
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(126 * 191, 0);
        iconv_t cd = iconv_open("UTF-16LE", "GB18030");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return t;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                char in[2] = {char(lead), char(trail)};
                char out[8];
                char *src = in, *dst = out;
                size_t srcLeft = 2, dstLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && dst - out == 2) {
                    const char16_t u = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
                    if (!QChar::isSurrogate(u))
                        t[size_t((lead - 0x81) * 191 + (trail - 0x40))] = u;
                }
            }
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

// GB18030 to text: ASCII and the two-byte codes through the table, the
// four-byte codes and anything the table lacks through iconv; a byte that
// begins no valid sequence becomes U+FFFD.
QString decodeGb18030(const QByteArray &bytes)
{
    const std::vector<char16_t> &table = pairTable();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.resize(n);
    QChar *o = out.data();
    qsizetype w = 0;
    auto slow = [&](qsizetype at, int len) {
        const QString s = QString::fromUtf8(convert(QByteArray(reinterpret_cast<const char *>(p + at), len), "GB18030",
                                                    "UTF-8", QByteArray("\xEF\xBF\xBD")));
        if (w + s.size() > out.size()) {
            out.resize(w + s.size() + (n - at));
            o = out.data();
        }
        for (QChar c : s)
            o[w++] = c;
    };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            o[w++] = QChar(c);
            ++i;
        } else if (c >= 0x81 && c <= 0xFE && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] <= 0xFE && p[i + 1] != 0x7F) {
            const char16_t u = table.empty() ? 0 : table[size_t((c - 0x81) * 191 + (p[i + 1] - 0x40))];
            if (u)
                o[w++] = QChar(u);
            else
                slow(i, 2);
            i += 2;
        } else if (c >= 0x81 && c <= 0xFE && i + 3 < n && p[i + 1] >= 0x30 && p[i + 1] <= 0x39) {
            slow(i, 4);
            i += 4;
        } else {
            o[w++] = QChar(0xFFFD);
            ++i;
        }
    }
    out.truncate(w);
    return out;
}

}  // namespace

QString decodeText(const QByteArray &bytes)
{
    if (hasBom(bytes))
        return QString::fromUtf8(bytes.mid(3));
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeGb18030(bytes);
}

QByteArray encodeText(const QString &text, bool utf8)
{
    const QByteArray u = text.toUtf8();
    if (utf8)
        return u;
    // Every Unicode character has a GB18030 code, so nothing is lost here.
    return convert(u, "UTF-8", "GB18030", QByteArray("?"));
}

namespace {

// The characters of the Basic Multilingual Plane that GB18030 holds: each
// encoded and decoded again through iconv (the conversions encodeText and
// the readers' slow path use) and compared.
const std::bitset<0x10000> &heldInGb18030()
{
    static const std::unique_ptr<std::bitset<0x10000>> held = [] {
        auto t = std::make_unique<std::bitset<0x10000>>();
        for (int c = 0; c < 0x80; ++c)
            t->set(size_t(c));
        iconv_t enc = iconv_open("GB18030", "UTF-16LE");
        iconv_t dec = iconv_open("UTF-16LE", "GB18030");
        if (enc == reinterpret_cast<iconv_t>(-1) || dec == reinterpret_cast<iconv_t>(-1)) {
            if (enc != reinterpret_cast<iconv_t>(-1))
                iconv_close(enc);
            if (dec != reinterpret_cast<iconv_t>(-1))
                iconv_close(dec);
            return t;  // nothing beyond ASCII is known to be held
        }
        for (int c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            char in[2] = {char(c & 0xFF), char(c >> 8)};
            char code[8], back[8];
            char *src = in, *dst = code;
            size_t srcLeft = 2, dstLeft = sizeof code;
            iconv(enc, nullptr, nullptr, nullptr, nullptr);
            if (iconv(enc, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft != 0)
                continue;
            size_t codeLeft = size_t(dst - code);
            src = code;
            dst = back;
            dstLeft = sizeof back;
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            if (iconv(dec, &src, &codeLeft, &dst, &dstLeft) == size_t(-1) || codeLeft != 0 || dst - back != 2)
                continue;
            if ((uchar(back[0]) | (uchar(back[1]) << 8)) == c)
                t->set(size_t(c));
        }
        iconv_close(enc);
        iconv_close(dec);
        return t;
    }();
    return *held;
}

}  // namespace

bool holdsInGb18030(QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *p = text.utf16();
    qsizetype i = 0;
    while (i < n && p[i] < 0x80)  // ASCII needs no table
        ++i;
    if (i == n)
        return true;
    const std::bitset<0x10000> &held = heldInGb18030();
    for (; i < n; ++i) {
        const char16_t u = p[i];
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                ++i;  // beyond the plane: a four-byte code
                continue;
            }
            return false;
        }
        if (QChar::isLowSurrogate(u) || !held.test(u))
            return false;
    }
    return true;
}

QByteArray encodeTextLosslessly(const QString &text, bool utf8, bool *switched)
{
    if (switched)
        *switched = false;
    if (utf8)
        return encodeText(text, true);
    QByteArray bytes = encodeText(text, false);
    if (decodeText(bytes) == text)
        return bytes;
    if (switched)
        *switched = true;
    return encodeText(text, true);
}

}  // namespace qinvera::store
