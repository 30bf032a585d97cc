#include "search/quicksearch.h"
#include "store/fields.h"

#include "store/condition.h"
#include "store/namepinyin.h"
#include "store/text.h"

namespace qinvera::search {

namespace {
struct Entry {
    const char *entry;
    const char *field;
};
const Entry kEntries[] = {{"全部", ""},     {"内容", "内容"}, {"题目", "题目"}, {"作者", "作者"}, {"年代", "年代"},
                          {"体裁", "体裁"}, {"类别", "类别"}, {"注释", "考证"}, {"感想", "感想"}, {"出处", "出处"}};
}  // namespace

QStringList quickSearchEntries()
{
    QStringList out;
    for (const Entry &e : kEntries)
        out << QString::fromUtf8(e.entry);
    return out;
}

QString quickSearchField(const QString &entry)
{
    for (const Entry &e : kEntries)
        if (entry == QString::fromUtf8(e.entry))
            return QString::fromUtf8(e.field);
    return QString();
}

QString quickSearchCondition(const QString &typed, const QString &entry)
{
    const QString t = store::text::trimBlanks(typed);
    if (t.isEmpty())
        return QString();
    const QString lit = store::conditionLiteral(t);
    const QString field = quickSearchField(entry);
    if (field.isEmpty()) {
        const QStringList fields{store::fields::content, store::fields::title, store::fields::author,
                                 store::fields::era};
        QStringList parts;
        for (const QString &f : fields)
            parts << lit + QLatin1Char('$') + f;
        return parts.join(QStringLiteral(".or."));
    }
    return lit + QLatin1Char('$') + field;
}

QString pinyinSearchCondition(store::Database &db, const QString &typed, const QString &entry)
{
    const QString field = quickSearchField(entry);
    const bool authors = field.isEmpty() || field == store::fields::author;
    const bool titles = field.isEmpty() || field == store::fields::title;
    const QString t = store::text::trimBlanks(typed);
    if ((!authors && !titles) || store::namepinyin::normalized(t).size() < 2)
        return QString();
    constexpr int kNames = 40;  // of each kind: the condition stays within its bounds
    QStringList parts;
    using Kind = store::namepinyin::Kind;
    if (authors)
        for (const QString &name : store::namepinyin::find(db, Kind::Author, t, kNames))
            parts << store::fields::author + QStringLiteral(" == ") + store::conditionLiteral(name);
    if (titles)
        for (const QString &name : store::namepinyin::find(db, Kind::Title, t, kNames))
            parts << store::fields::title + QStringLiteral(" == ") + store::conditionLiteral(name);
    return parts.join(QStringLiteral(".or."));
}

QString highlightTerm(const QString &condition)
{
    const QString poemDot = QStringLiteral("Poem.");
    const int content = condition.indexOf(QStringLiteral("Poem.内容"));
    int k = 1;
    for (int at = condition.indexOf(poemDot); at >= 0; at = condition.indexOf(poemDot, at + 1)) {
        if (content >= 0 && at > content)
            break;
        if (content >= 0 && at == content)
            break;
        ++k;
    }
    // k counts the occurrences before the first Poem.内容 plus one: the
    // ordinal of that occurrence, or one more than the total when absent.
    // The term is the k-th literal of the condition.  A literal may be
    // written in double or in single quotes (a text holding a double quote
    // is written in single quotes, one holding both as "a"+'"'+"b"), so
    // literals are read as the condition's grammar reads them, and literals
    // joined by + are one text.
    QStringList literals;
    bool joined = false;  // the last literal is followed by + so far
    for (int i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int close = condition.indexOf(c, i + 1);
            if (close < 0)
                break;
            const QString text = condition.mid(i + 1, close - i - 1);
            if (joined && !literals.isEmpty())
                literals.last() += text;
            else
                literals << text;
            joined = false;
            i = close;
            // Look past blanks for a + that joins the next literal.
            int j = close + 1;
            while (j < condition.size() && condition.at(j) == QLatin1Char(' '))
                ++j;
            if (j < condition.size() && condition.at(j) == QLatin1Char('+')) {
                int n = j + 1;
                while (n < condition.size() && condition.at(n) == QLatin1Char(' '))
                    ++n;
                if (n < condition.size() &&
                    (condition.at(n) == QLatin1Char('"') || condition.at(n) == QLatin1Char('\''))) {
                    joined = true;
                    i = n - 1;
                }
            }
        }
    }
    return literals.value(k - 1);
}

QString captionAll(qint64 count) { return QStringLiteral("Qinvera共有记录%1条").arg(count); }

QString captionCounted(const QString &condition, qint64 count)
{
    return QStringLiteral("符合条件： [%1] 的记录共有%2条").arg(condition).arg(count);
}

QString captionCurrent(const QString &condition, bool restored)
{
    return QStringLiteral("当前条件： [%1]").arg(condition) + (restored ? QStringLiteral(" ") : QString());
}

QStringList eraList()
{
    return QStringLiteral("先秦,秦,汉,魏晋,南北,隋,唐,宋,南宋,北宋,辽,金,元,明,清,近代,现代,当代")
        .split(QLatin1Char(','));
}

QStringList sortEntries() { return QStringLiteral("编号,作者,题目,体裁,类别,年代,第一句").split(QLatin1Char(',')); }

}  // namespace qinvera::search
