#include "framework/textsearch.h"

namespace qinvera::framework {

namespace {
QChar foldLatin(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

bool sameAt(const QString &text, qsizetype pos, const QString &target)
{
    if (pos + target.size() > text.size())
        return false;
    for (qsizetype i = 0; i < target.size(); ++i)
        if (foldLatin(text[pos + i]) != foldLatin(target[i]))
            return false;
    return true;
}
}  // namespace

bool sameForSearch(const QString &a, const QString &b) { return a.size() == b.size() && sameAt(a, 0, b); }

qsizetype findInText(const QString &text, const QString &target, qsizetype from)
{
    if (target.isEmpty())
        return -1;
    for (qsizetype p = std::max<qsizetype>(0, from); p + target.size() <= text.size(); ++p)
        if (sameAt(text, p, target))
            return p;
    return -1;
}

qsizetype searchStart(qsizetype selectionStart, const QString &selected, const QString &target)
{
    return sameForSearch(selected, target) ? selectionStart + 1 : selectionStart;
}

}  // namespace qinvera::framework
