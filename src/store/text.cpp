#include "store/text.h"

namespace qinvera::store::text {

QList<char32_t> chars(QStringView s)
{
    QList<char32_t> out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else {
            out.append(c.unicode());
        }
    }
    return out;
}

QString fromChars(const QList<char32_t> &cs) { return QString::fromUcs4(cs.constData(), cs.size()); }

namespace {
// Walks the code points of s; f(char32_t c, qsizetype utf16Pos, qsizetype utf16Len)
// returns false to stop.
template <typename F>
void walk(QStringView s, F f)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            if (!f(QChar::surrogateToUcs4(c, s[i + 1]), i, 2))
                return;
            i += 2;
        } else {
            if (!f(char32_t(c.unicode()), i, 1))
                return;
            ++i;
        }
    }
}
}  // namespace

int length(QStringView s)
{
    int n = 0;
    walk(s, [&](char32_t, qsizetype, qsizetype) {
        ++n;
        return true;
    });
    return n;
}

int width(QStringView s)
{
    int w = 0;
    walk(s, [&](char32_t c, qsizetype, qsizetype) {
        w += charWidth(c);
        return true;
    });
    return w;
}

QString cutToWidth(QStringView s, int bytes)
{
    int w = 0;
    qsizetype end = 0;
    walk(s, [&](char32_t c, qsizetype pos, qsizetype len) {
        if (w + charWidth(c) > bytes)
            return false;
        w += charWidth(c);
        end = pos + len;
        return true;
    });
    return s.left(end).toString();
}

QString padToWidth(QStringView s, int bytes)
{
    QString r = cutToWidth(s, bytes);
    const int w = width(r);
    if (w < bytes)
        r += QString(bytes - w, QLatin1Char(' '));
    return r;
}

QString padLeftToWidth(QStringView s, int bytes)
{
    const int w = width(s);
    if (w >= bytes)
        return s.toString();
    return QString(bytes - w, QLatin1Char(' ')) + s.toString();
}

int byteOffsetOfChar(QStringView s, int charIndex)
{
    int w = 0, i = 0;
    walk(s, [&](char32_t c, qsizetype, qsizetype) {
        if (i >= charIndex)
            return false;
        w += charWidth(c);
        ++i;
        return true;
    });
    return w;
}

int charIndexAtByte(QStringView s, int byteOffset)
{
    int w = 0, i = 0;
    bool found = false;
    walk(s, [&](char32_t c, qsizetype, qsizetype) {
        if (byteOffset < w + charWidth(c)) {
            found = true;
            return false;
        }
        w += charWidth(c);
        ++i;
        return true;
    });
    (void)found;
    return i;
}

int utf16PosOfChar(QStringView s, int charIndex)
{
    int i = 0;
    qsizetype out = s.size();
    walk(s, [&](char32_t, qsizetype pos, qsizetype) {
        if (i == charIndex) {
            out = pos;
            return false;
        }
        ++i;
        return true;
    });
    return int(out);
}

int charIndexOfUtf16(QStringView s, int utf16Pos)
{
    int i = 0;
    walk(s, [&](char32_t, qsizetype pos, qsizetype len) {
        if (pos + len > utf16Pos)
            return false;
        ++i;
        return true;
    });
    return i;
}

char32_t charAt(QStringView s, int charIndex)
{
    int i = 0;
    char32_t out = 0;
    walk(s, [&](char32_t c, qsizetype, qsizetype) {
        if (i == charIndex) {
            out = c;
            return false;
        }
        ++i;
        return true;
    });
    return out;
}

QString mid(QStringView s, int charIndex, int count)
{
    if (charIndex < 0)
        charIndex = 0;
    const int from = utf16PosOfChar(s, charIndex);
    if (count < 0)
        return s.mid(from).toString();
    const QStringView rest = s.mid(from);
    return rest.left(utf16PosOfChar(rest, count)).toString();
}

QString trimBlanks(QStringView s) { return rtrimBlanks(ltrimBlanks(s)); }

QString ltrimBlanks(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i).toString();
}

QString rtrimBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n).toString();
}

QString normalizeLineBreaks(QStringView s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\r')) {
            r += QLatin1Char('\n');
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            r += s[i];
        }
    }
    return r;
}

QString toCrLf(QStringView s)
{
    QString n = normalizeLineBreaks(s);
    n.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return n;
}

QStringList memoLines(QStringView memo, int widthBytes)
{
    QStringList out;
    if (memo.isEmpty())
        return out;
    const QString norm = normalizeLineBreaks(memo);
    const QStringList raw = norm.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < raw.size(); ++k) {
        const QString &line = raw[k];
        if (k == raw.size() - 1 && line.isEmpty())
            break;  // trailing line break
        if (line.isEmpty()) {
            out << QString();
            continue;
        }
        QStringView rest(line);
        while (!rest.isEmpty()) {
            QString piece = cutToWidth(rest, widthBytes);
            if (piece.isEmpty())  // a width below 2 bytes: take one character
                piece = mid(rest, 0, 1);
            out << piece;
            rest = rest.mid(piece.size());
        }
    }
    return out;
}

QString memoLine(QStringView memo, int n, int widthBytes)
{
    const QStringList lines = memoLines(memo, widthBytes);
    if (n < 1 || n > lines.size())
        return QString();
    return lines[n - 1];
}

QString firstLine(QStringView memo) { return memoLine(memo, 1); }

QString firstSentence(QStringView memo)
{
    const QString line = firstLine(memo);
    const qsizetype stop = line.indexOf(QChar(0x3002));  // 。
    if (stop >= 0)
        return trimBlanks(QStringView(line).left(stop + 1));
    return trimBlanks(line);
}

bool hasDoubleByte(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x3FFFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || c == 0x3007;
}

}  // namespace qinvera::store::text
