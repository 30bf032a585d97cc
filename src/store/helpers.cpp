#include "store/helpers.h"

#include <QGuiApplication>
#include <QWindow>
#include <cmath>

#include "shell/prompt.h"
#include "store/gbk.h"
#include "store/pinyin.h"
#include "store/text.h"

namespace qinvera::store {

QString TOPY(const QString &input)
{
    const QString s = text::trimBlanks(input);
    if (s.isEmpty())
        return s;
    const QString &table = pinyin::initialsTable();
    QString out;
    out.reserve(s.size());
    for (const char32_t c : s.toUcs4()) {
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
            const QChar l = pinyin::mandarinInitial(c);
            if (!l.isNull())
                out += l;
        }
    }
    return out;
}

bool ischines(const QString &s) { return text::hasDoubleByte(s); }

bool FormIsObject()
{
    const QWindow *w = QGuiApplication::focusWindow();
    if (!w)
        return false;
    const Qt::WindowType t = w->type();
    return t == Qt::Window || t == Qt::Dialog || t == Qt::Sheet;
}

void NotYet(shell::Prompt &prompt) { prompt.info(QStringLiteral("正在建造中")); }

QString Num2Text(int digit)
{
    static const char16_t *const words[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};
    if (digit < 1 || digit > 9)
        return QString();
    return QString::fromUtf16(words[digit - 1]);
}

QString DOLLAR(double amount)
{
    if (amount < 0)
        return QStringLiteral("负") + DOLLAR(-amount);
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
                out += Num2Text(d) + QString::fromUtf16(units[p % 4]);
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
        out += Num2Text(jiao) + QStringLiteral("角");
    else if (whole > 0)
        out += QStringLiteral("零");
    if (fen > 0)
        out += Num2Text(fen) + QStringLiteral("分");
    return out;
}

} // namespace qinvera::store
