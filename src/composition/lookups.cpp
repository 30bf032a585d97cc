#include "composition/lookups.h"
#include "store/fields.h"

#include <algorithm>

#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

namespace {

QChar openingBracket(RhymeBook b) { return b == RhymeBook::Pingshui ? QChar(u'［') : QChar(u'【'); }
QChar closingBracket(RhymeBook b) { return b == RhymeBook::Pingshui ? QChar(u'］') : QChar(u'】'); }

}  // namespace

QString sameRhymeGroups(const QString &article, const QString &t, RhymeBook book)
{
    if (t.isEmpty())
        return {};
    const QChar open = openingBracket(book), close = closingBracket(book);
    QString out;
    for (qsizetype at = article.indexOf(t); at >= 0; at = article.indexOf(t, at + t.size())) {
        // Backwards to the opening bracket of the group, noting whether its
        // heading was closed on the way (otherwise the text stands inside a
        // heading or before the first one).
        bool closed = false;
        qsizetype from = at;
        while (from > 0) {
            --from;
            const QChar c = article.at(from);
            if (c == close)
                closed = true;
            if (c == open)
                break;
        }
        if (!closed)
            continue;
        qsizetype to = article.indexOf(open, at);
        if (to < 0)
            to = article.size();
        out += article.mid(from, to - from);
    }
    return out;
}

SameRhymeResult sameRhyme(store::Store &store, const QString &lookupText, RhymeBook book)
{
    SameRhymeResult r;
    const QString title = book == RhymeBook::Pingshui ? QStringLiteral("平水韵部") : QStringLiteral("词韵简编");
    store::WorkArea &cs = store.area(QStringLiteral("poemcs"));
    const bool found = cs.seek(title, store::fields::articleTitle);
    const QString article = found ? cs.text(store::fields::content) : QString();
    if (!found) {
        r.kind = SameRhymeResult::MissingArticle;
        r.message = store::Message::warning(QStringLiteral("数据库中没有") + title);
        return r;
    }
    const QString t = store::text::trimBlanks(lookupText);
    const QString groups = sameRhymeGroups(article, t, book);
    if (groups.isEmpty())
        return r;
    r.kind = SameRhymeResult::Shown;
    r.text = (book == RhymeBook::Pingshui ? QStringLiteral("［平水韵］中“") : QStringLiteral("［词韵简编］中“")) + t +
             QStringLiteral("”字的同韵字如下：\n") + groups;
    return r;
}

store::Message antithesis(store::Store &store, const QString &lookupText)
{
    const QString w = store::text::trimBlanks(lookupText);
    struct Row {
        QString partner;
        qint64 count;
    };
    QList<Row> rows;
    if (!w.isEmpty()) {
        // Whole-word equality whatever the run-wide comparison mode; marked
        // records follow the run-wide visibility.
        const QString del = store.settings().showDeleted() ? QStringLiteral("1") : QStringLiteral("_del = 0");
        store::Statement st = store.db().prepare(
            QStringLiteral("SELECT \"对词\", \"次数\" FROM ctc WHERE %1 AND rtrim(\"起词\", ' ') = ?1 "
                           "UNION ALL SELECT \"起词\", \"次数\" FROM ctc WHERE %1 AND rtrim(\"对词\", ' ') = ?1")
                .arg(del));
        st.bind(1, w);
        const auto read = st.forEachRow([&] {
            Row row{st.text(0), st.int64(1)};
            const QString key = store::text::rtrimBlanks(row.partner);
            const bool dup = std::any_of(rows.cbegin(), rows.cend(), [&](const Row &o) {
                return o.count == row.count && store::text::rtrimBlanks(o.partner) == key;
            });
            if (!dup)
                rows.append(row);
        });
        if (read.failed())
            return store::Message::warning(QStringLiteral("读不出对仗词表：") + read.userMessage());
    }
    if (rows.isEmpty())
        return store::Message::warning(QStringLiteral("找不到对偶字!"));
    // Highest count first; equal counts keep the order of the table.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.count > b.count; });
    const store::FieldDef *f = store::schema::find(QStringLiteral("ctc"))->field(store::fields::pairedWord);
    const int width = f ? f->width : 20;
    QString text = QStringLiteral("［") + w + QStringLiteral("］的对偶字及紧密度：\n");
    for (int i = 0; i < rows.size() && i < 11; ++i)
        text += QString(7, QLatin1Char(' ')) + store::text::padToWidth(rows[i].partner, width) +
                store::text::padLeftToWidth(QString::number(rows[i].count), 10) + QLatin1Char('\n');
    return store::Message::warning(text);
}

}  // namespace qinvera::composition
