#include "store/helpers.h"

#include <cmath>

#include "store/gbk.h"
#include "store/pinyin.h"
#include "store/prompt.h"
#include "store/text.h"

namespace qinvera::store {

QString pinyinInitials(const QString &input) { return pinyinInitials(input, nullptr); }

QString pinyinInitials(const QString &input, const QHash<char32_t, QChar> *outsideGb2312)
{
    // Blanks at both ends are skipped without copying the text.
    qsizetype from = 0, to = input.size();
    while (from < to && input.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && input.at(to - 1) == QLatin1Char(' '))
        --to;
    if (from == to)
        return QString();
    const QString &table = pinyin::initialsTable();
    QString out;
    out.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        char32_t c = input.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < to && input.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), input.at(++i).unicode());
        if (c < 0x80) {
            out += QChar(c);
            continue;
        }
        const uint16_t code = gbk::codeOf(c);
        const int hi = code >> 8, lo = code & 0xFF;
        if (hi >= 0xA1 && hi <= 0xF7 && lo >= 0xA1 && lo <= 0xFE) {  // GB2312
            const int q = 100 * hi + lo - 17760;
            if (q < 1)
                out += QLatin1Char('V');
            else if (q <= table.size())
                out += table.at(q - 1);
            continue;
        }
        if (text::isHan(c)) {
            const QChar l = outsideGb2312 ? outsideGb2312->value(c) : pinyin::mandarinInitial(c);
            if (!l.isNull())
                out += l;
        }
    }
    return out;
}

bool isChinese(const QString &s) { return text::hasDoubleByte(s); }

void NotYet(store::Prompt &prompt) { prompt.info(QStringLiteral("正在建造中")); }

QString chineseNumeral(int digit)
{
    static const char16_t *const words[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};
    if (digit < 1 || digit > 9)
        return QString();
    return QString::fromUtf16(words[digit - 1]);
}

QString amountInChinese(double amount)
{
    if (amount < 0)
        return QStringLiteral("负") + amountInChinese(-amount);
    const qint64 cents = std::llround(amount * 100.0);
    if (cents == 0)
        return QStringLiteral("无金额");
    const qint64 whole = cents / 100;
    const int jiao = int(cents / 10 % 10), fen = int(cents % 10);

    static const char16_t *const units[] = {u"", u"十", u"百", u"千"};
    static const char16_t *const groups[] = {u"元", u"万", u"亿"};
    QString out;
    if (whole > 0) {
        const QString digits = QString::number(whole);
        const int n = digits.size();
        bool started = false, pendingZero = false, groupHasDigit = false;
        for (int i = 0; i < n; ++i) {
            const int p = n - 1 - i;  // power of ten
            const int d = digits.at(i).digitValue();
            if (d == 0) {
                if (started)
                    pendingZero = true;
            } else {
                if (pendingZero)
                    out += QStringLiteral("零");
                pendingZero = false;
                out += chineseNumeral(d) + QString::fromUtf16(units[p % 4]);
                started = groupHasDigit = true;
            }
            if (p % 4 == 0) {
                if (groupHasDigit || p == 0)
                    out += QString::fromUtf16(groups[std::min(p / 4, 2)]);
                groupHasDigit = false;
            }
        }
    }
    if (jiao == 0 && fen == 0)
        return out + QStringLiteral("整");
    if (jiao > 0)
        out += chineseNumeral(jiao) + QStringLiteral("角");
    else if (whole > 0)
        out += QStringLiteral("零");
    if (fen > 0)
        out += chineseNumeral(fen) + QStringLiteral("分");
    return out;
}

}  // namespace qinvera::store
