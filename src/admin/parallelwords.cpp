#include "admin/parallelwords.h"

#include "admin/corpus.h"
#include "store/gbk.h"
#include "store/schema.h"
#include "store/store.h"

namespace qinvera::admin {

QList<Couplet> antitheticCouplets(const QString &content, const QString &genre)
{
    QList<Couplet> out;
    const bool lv = genre == QStringLiteral("五律") || genre == QStringLiteral("七律");
    const bool pai = genre == QStringLiteral("五排") || genre == QStringLiteral("七排");
    if (!lv && !pai)
        return out;
    const int width = genre.startsWith(QChar(u'五')) ? 5 : 7;
    const auto lines = verseLines(content);
    const qsizetype n = lines.size();
    if (n % 2 != 0 || (lv && n != 8) || (pai && n < 10))
        return out;
    for (const auto &l : lines)
        if (l.size() != width)
            return out;
    for (qsizetype k = 1; k + 1 < n / 2; ++k)
        out.append({lines[2 * k], lines[2 * k + 1]});
    return out;
}

namespace {

void addPair(const QString &a, const QString &b, QHash<QString, qint64> &counts)
{
    if (a == b)
        return;
    const bool swap = store::gbk::compare(a, b) > 0;
    counts[(swap ? b : a) + QChar(0x1f) + (swap ? a : b)] += 1;
}

}  // namespace

void countPairs(const Couplet &c, QHash<QString, qint64> &counts)
{
    const auto &a = c.first;
    const auto &b = c.second;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        addPair(QString::fromUcs4(&a[i], 1), QString::fromUcs4(&b[i], 1), counts);
    for (qsizetype i = 0; i + 1 < n - 1; i += 2)
        addPair(QString::fromUcs4(&a[i], 2), QString::fromUcs4(&b[i], 2), counts);
}

bool buildParallelWords(store::Store &store, ParallelWordsSummary *summary, QString *error)
{
    QHash<QString, qint64> counts;
    qint64 poems = 0;
    {
        store::Statement st = store.db().prepare(
            QStringLiteral("SELECT 内容, 体裁 FROM poem WHERE _del = 0 AND 体裁 IN ('五律', '七律', '五排', '七排')"),
            error, false);
        if (!st.isValid())
            return false;
        const auto read = st.forEachRow([&] {
            const auto couplets = antitheticCouplets(st.text(0), st.text(1));
            if (couplets.isEmpty())
                return;
            ++poems;
            for (const Couplet &c : couplets)
                countPairs(c, counts);
        });
        if (!store::readOk(read, error))
            return false;
    }
    store::Transaction tx(store.db());
    // The table's tags are built once after the rows are in.
    const store::TableDef &def = *store::schema::find(QStringLiteral("ctc"));
    store.db().clearCache();
    for (const store::TagDef &t : def.tags)
        if (!store.db().exec(
                QStringLiteral("DROP INDEX IF EXISTS main.%1").arg(store::quoteIdent(store::schema::indexName(def, t))),
                error))
            return false;
    if (!store.db().run(QStringLiteral("DELETE FROM ctc"), {}, error))
        return false;
    {
        store::Statement ins =
            store.db().prepare(QStringLiteral("INSERT INTO ctc (起词, 对词, 次数) VALUES (?, ?, ?)"), error, false);
        if (!ins.isValid())
            return false;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const int sep = it.key().indexOf(QChar(0x1f));
            ins.reset();
            ins.bindAll({it.key().left(sep), it.key().mid(sep + 1), it.value()});
            if (!store::readOk(ins.execute(), error))
                return false;
        }
    }
    for (const QString &sql : store::schema::createIndexSql(def, QStringLiteral("main")))
        if (!store.db().exec(sql, error))
            return false;
    if (!tx.commit()) {
        if (error)
            *error = store.db().lastError().message;
        return false;
    }
    if (summary) {
        summary->poems = poems;
        summary->pairs = counts.size();
    }
    return true;
}

}  // namespace qinvera::admin
