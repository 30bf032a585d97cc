#include "store/textfile.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet.h>
#include <vector>

namespace qinvera::store {

namespace {

// Converts with iconv; invalid or incomplete input sequences are replaced
// (one replacement per bad byte) so that a damaged file still reads, and
// counted in *bad.
QByteArray convert(const QByteArray &in, const char *from, const char *to, const QByteArray &replacement,
                   qsizetype *bad = nullptr)
{
    if (bad)
        *bad = 0;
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
            if (bad)
                ++*bad;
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

namespace {

bool hasUtf16Bom(const QByteArray &bytes, bool bigEndian)
{
    return bytes.startsWith(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
}

char16_t unitAt(const unsigned char *p, bool bigEndian)
{
    return bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]);
}

// A two-byte unit that a Chinese text is made of: a Chinese character (or
// half of a surrogate pair, judged with its partner), CJK or general
// punctuation, a full-width form, the squares and circles that stand for
// lost characters, printable ASCII or a line break.
bool isTextUnit(char16_t u)
{
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x2000 && u <= 0x206F) || (u >= 0x25A0 && u <= 0x25FF) ||
           (u >= 0x20 && u < 0x7F) || u == '\n' || u == '\r' || u == '\t' || u == 0xB7;
}

// The fewest units of a UTF-16 text without a zero byte that are taken as
// one.
constexpr qsizetype kUtf16WithoutZero = 8;

// True when the bytes read as UTF-16 in that order give a text: an even
// number of bytes, the surrogates in pairs (a pair may be cut at the end of
// the bytes, which may be the start of a file), nine units in ten text
// units, or every unit when there is no zero byte.
bool readsAsUtf16(const QByteArray &bytes, bool bigEndian)
{
    const qsizetype n = bytes.size();
    if (n < 2 || n % 2 != 0)
        return false;
    // Without a zero byte there is no ASCII, not even a line break: a line
    // of GB18030 or Big5 would pass too often unless every unit is text.
    const bool zero = bytes.contains('\0');
    if (!zero && n < 2 * kUtf16WithoutZero)
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    // More units than this that are no text units, and it is no text.
    const qsizetype allowed = zero ? (n / 2) / 10 : 0;
    qsizetype good = 0, other = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        const char16_t u = unitAt(p + i, bigEndian);
        if (QChar::isHighSurrogate(u) && i + 2 == n) {
            ++other;  // the last unit: a pair cut where the bytes end
        } else if (QChar::isHighSurrogate(u)) {
            if (!QChar::isLowSurrogate(unitAt(p + i + 2, bigEndian)))
                return false;
            good += 2;
            i += 2;
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        } else if (isTextUnit(u)) {
            ++good;
        } else if (++other > allowed) {
            return false;
        }
    }
    return good * 10 >= (n / 2) * 9;
}

// Strict UTF-8 that has no zero byte and no control character but the
// white space of a text: the common file, told without a second look.
bool isPlainUtf8(const QByteArray &bytes)
{
    // isUtf8 first: it stops at the first byte of a GB18030 or Big5 file.
    if (!isUtf8(bytes))
        return false;
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' && b != 0x1A)
            return false;
    }
    return true;
}

// The charset the detector names for the bytes ("" when it is unsure).  It
// is given the first 4 MiB, far more than it needs to be sure.
QByteArray detectorCharset(const QByteArray &bytes)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    const size_t len = size_t(qMin<qsizetype>(bytes.size(), 4 << 20));
    QByteArray charset;
    if (uchardet_handle_data(detector, bytes.constData(), len) == 0) {
        uchardet_data_end(detector);
        charset = QByteArray(uchardet_get_charset(detector)).toUpper();
    }
    uchardet_delete(detector);
    return charset;
}

// The first 64 KiB of the bytes, cut after a line break (a byte that is
// no part of a two-byte code in Big5 or GB18030) when there is one.
QByteArray textSample(const QByteArray &bytes)
{
    constexpr qsizetype kSample = 64 * 1024;
    if (bytes.size() <= kSample)
        return bytes;
    const qsizetype cut = bytes.lastIndexOf('\n', kSample - 1);
    return bytes.left(cut > 0 ? cut + 1 : kSample);
}

// True when every character of the text is one a Chinese text is made of
// (see isTextUnit; a character outside the basic plane counts).
bool readsAsText(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (!isTextUnit(u) && u != '\f' && u != '\v' && u != 0x1A)
            return false;
    }
    return true;
}

// The fewest two-byte characters of a text the detector is unsure of that
// are enough to tell Big5 from GB18030 by the characters they read as.
constexpr qsizetype kFewestToTell = 4;

// The bytes above ASCII.
qsizetype doubleBytes(const QByteArray &bytes)
{
    return std::count_if(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
}

// Big5 as Taiwan and Hong Kong write it: the Hong Kong supplement holds
// every code of Big5 and the characters added to it.
constexpr const char *kBig5 = "BIG5-HKSCS";

QString decodeUtf16(const QByteArray &bytes, bool bigEndian)
{
    const qsizetype from = hasUtf16Bom(bytes, bigEndian) ? 2 : 0;
    const qsizetype units = (bytes.size() - from) / 2;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + from;
    QString out(units, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < units; ++i)
        o[i] = unitAt(p + 2 * i, bigEndian);
    // A surrogate without its partner is no character.
    for (qsizetype i = 0; i < units; ++i) {
        if (QChar::isHighSurrogate(o[i]) && i + 1 < units && QChar::isLowSurrogate(o[i + 1]))
            ++i;
        else if (QChar::isSurrogate(o[i]))
            o[i] = 0xFFFD;
    }
    if ((bytes.size() - from) % 2 != 0)
        out += QChar(0xFFFD);
    return out;
}

}  // namespace

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Big5:
        return QStringLiteral("Big5");
    case TextEncoding::Gb18030:
        break;
    }
    return QStringLiteral("GB18030");
}

QString readInEncoding(TextEncoding encoding) { return QStringLiteral("按 %1 编码读入").arg(encodingName(encoding)); }

TextEncoding detectEncoding(const QByteArray &bytes)
{
    if (hasBom(bytes))
        return TextEncoding::Utf8;
    if (hasUtf16Bom(bytes, false))
        return TextEncoding::Utf16LE;
    if (hasUtf16Bom(bytes, true))
        return TextEncoding::Utf16BE;
    if (isPlainUtf8(bytes))
        return TextEncoding::Utf8;
    const bool le = readsAsUtf16(bytes, false), be = readsAsUtf16(bytes, true);
    if (le != be)
        return le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    if (le) {
        // Both orders read as text (ASCII does: "Z" is 5A 00, and 5A00 a
        // Chinese character): the zero bytes of the ASCII say which.
        qsizetype odd = 0, even = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\0')
                ++(i % 2 ? odd : even);
        if (odd != even)
            return odd > even ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
    }
    if (isUtf8(bytes))
        return TextEncoding::Utf8;
    const QByteArray charset = detectorCharset(bytes);
    if (charset == "GB18030")
        return TextEncoding::Gb18030;
    // Big5 when the detector says so and the bytes are valid Big5; a text
    // the detector is unsure of (a line or two) is Big5 when it reads
    // as a Chinese text in Big5 and not in GB18030 — Big5's punctuation
    // and commonest characters are private-use codes, kana or Greek there —
    // and has enough characters to tell.
    const QByteArray sample = textSample(bytes);
    qsizetype bad = 0;
    const QString big5 = QString::fromUtf8(convert(sample, kBig5, "UTF-8", QByteArray("\xEF\xBF\xBD"), &bad));
    if (bad == 0 && (charset == "BIG5" || (doubleBytes(sample) >= 2 * kFewestToTell && readsAsText(big5) &&
                                           !readsAsText(decodeGb18030(sample)))))
        return TextEncoding::Big5;
    return TextEncoding::Gb18030;
}

QString decodeTextAs(const QByteArray &bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(hasBom(bytes) ? bytes.mid(3) : bytes);
    case TextEncoding::Utf16LE:
        return decodeUtf16(bytes, false);
    case TextEncoding::Utf16BE:
        return decodeUtf16(bytes, true);
    case TextEncoding::Big5:
        return QString::fromUtf8(convert(bytes, kBig5, "UTF-8", QByteArray("\xEF\xBF\xBD")));
    case TextEncoding::Gb18030:
        break;
    }
    return decodeGb18030(bytes);
}

QString decodeText(const QByteArray &bytes, TextEncoding *encoding)
{
    const TextEncoding e = detectEncoding(bytes);
    if (encoding)
        *encoding = e;
    return decodeTextAs(bytes, e);
}

QByteArray encodeText(const QString &text, bool utf8)
{
    const QByteArray u = text.toUtf8();
    if (utf8)
        return u;
    // Every Unicode character has a GB18030 code, so nothing is lost here.
    return convert(u, "UTF-8", "GB18030", QByteArray("?"));
}

QByteArray encodeTextAs(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return encodeText(text, true);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool big = encoding == TextEncoding::Utf16BE;
        QByteArray out;
        out.reserve(text.size() * 2);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            out += char(big ? u >> 8 : u & 0xFF);
            out += char(big ? u & 0xFF : u >> 8);
        }
        return out;
    }
    case TextEncoding::Big5:
    case TextEncoding::Gb18030:
        break;
    }
    return encodeText(text, false);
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
    if (decodeTextAs(bytes, TextEncoding::Gb18030) == text)
        return bytes;
    if (switched)
        *switched = true;
    return encodeText(text, true);
}

}  // namespace qinvera::store
