#include "statistics/counts.h"
#include "store/fields.h"

#include "store/condition.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::statistics {

const QList<CountItem> &countItems()
{
    static const QList<CountItem> items{{QStringLiteral("按年代"), store::fields::era},
                                        {QStringLiteral("按作者"), store::fields::author},
                                        {QStringLiteral("按体裁"), store::fields::genre},
                                        {QStringLiteral("按类别"), store::fields::category}};
    return items;
}

QString countItemField(const QString &caption)
{
    for (const CountItem &i : countItems())
        if (i.caption == caption)
            return i.field;
    return QString();
}

qint64 CountResult::total() const
{
    qint64 n = 0;
    for (const CountRow &r : rows)
        n += r.count;
    return n;
}

bool selectsAll(const QString &condition)
{
    const QString c = store::text::trimBlanks(condition);
    return c.isEmpty() || c == QStringLiteral("所有记录");
}

std::optional<CountResult> countPoems(store::Store &store, const CountRequest &request, QString *error)
{
    const store::TableDef *poem = store::schema::find(QStringLiteral("poem"));
    CountResult result;
    QStringList columns;
    for (const QString &f : request.groupFields) {
        const store::FieldDef *def = poem->field(f);
        if (!def) {
            if (error)
                *error = QStringLiteral("表“poem”中没有字段“%1”").arg(f);
            return std::nullopt;
        }
        result.groupFields << def->name;
        columns << QStringLiteral("t.") + store::quoteIdent(def->name);
    }

    QStringList where;
    QVariantList params;
    if (!store.settings().showDeleted())
        where << QStringLiteral("t.") + store::kDeletedColumn + QStringLiteral(" = 0");
    if (!selectsAll(request.condition)) {
        const auto cond = store::Condition::parse(request.condition, *poem, error);
        if (!cond)
            return std::nullopt;
        const store::CompiledCondition c = cond->compile(store::TextEquality::Shorter);
        if (!c.sql.isEmpty()) {
            where << QLatin1Char('(') + c.sql + QLatin1Char(')');
            params = c.params;
        }
    }
    const QString whereSql = where.isEmpty() ? QStringLiteral("1") : where.join(QStringLiteral(" AND "));
    const QString dir = request.mostFirst ? QStringLiteral(" DESC") : QString();

    // A single item over all poems with an index tag of its own: the groups
    // come from the index alone, in its order, and the marked poems (few) are
    // taken off in the same statement.  This spares reading and sorting every
    // poem.
    QString indexed;
    if (columns.size() == 1 && selectsAll(request.condition))
        for (const store::TagDef &tag : poem->tags)
            if (tag.fields == QStringList{result.groupFields.first()} && !tag.unique &&
                store.db().indexExists(store::schema::indexName(*poem, tag)))
                indexed = store::schema::indexName(*poem, tag);

    QString sql;
    if (!indexed.isEmpty()) {
        const QString c = columns.first();
        const QString all = QStringLiteral("SELECT %1 AS g0, count(*) AS n FROM %2 AS t INDEXED BY %3 GROUP BY %1")
                                .arg(c, poem->sqlName(), store::quoteIdent(indexed));
        QStringList order;
        // 按统计项目排序: the item first, as in the grouped query below.
        if (request.byFirstItem)
            order << QStringLiteral("g0 COLLATE GBK");
        order << QStringLiteral("n") + dir << QStringLiteral("g0");
        if (store.settings().showDeleted()) {
            sql = QStringLiteral("SELECT g0, n FROM (%1) ORDER BY %2").arg(all, order.join(QStringLiteral(", ")));
        } else {
            // The marked poems count negatively; "+" keeps the planner off the
            // item's index there, so that they are found by their own
            // (partial) index or one scan.
            const QString marked =
                QStringLiteral("SELECT +%1 AS g0, -count(*) AS n FROM %2 AS t WHERE t.%3 <> 0 GROUP BY +%1")
                    .arg(c, poem->sqlName(), store::kDeletedColumn);
            sql = QStringLiteral(
                      "SELECT g0, sum(n) AS n FROM (%1 UNION ALL %2) GROUP BY g0 HAVING sum(n) > 0 ORDER BY %3")
                      .arg(all, marked, order.join(QStringLiteral(", ")));
        }
    } else if (columns.isEmpty()) {
        sql = QStringLiteral("SELECT count(*) FROM %1 AS t WHERE %2").arg(poem->sqlName(), whereSql);
    } else {
        // Grouping compares the stored bytes (two values are equal under the
        // GBK collation exactly when they are the same text), which spares
        // the collation on every poem; only the groups are then put in GBK
        // order.  The grid order: the count, or the first item then the
        // count; groups of equal keys by their values so that the order is
        // the same on every run.
        QStringList select, groups, byValue;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString g = QStringLiteral("g%1").arg(i);
            select << columns[i] + QStringLiteral(" COLLATE BINARY AS ") + g;
            groups << g;
            byValue << g + QStringLiteral(" COLLATE GBK");
        }
        QStringList order;
        if (request.byFirstItem)
            order << byValue.first();
        order << QStringLiteral("n") + dir;
        order << byValue;
        sql = QStringLiteral("SELECT %1, count(*) AS n FROM %2 AS t WHERE %3 GROUP BY %4 ORDER BY %5")
                  .arg(select.join(QStringLiteral(", ")), poem->sqlName(), whereSql, groups.join(QStringLiteral(", ")),
                       order.join(QStringLiteral(", ")));
    }
    store::Statement st = store.db().prepare(sql, error, false);
    if (!st.isValid())
        return std::nullopt;
    st.bindAll(params);
    const int k = int(columns.size());
    const auto read = st.forEachRow([&] {
        CountRow row;
        for (int i = 0; i < k; ++i)
            row.values << st.text(i);
        row.count = st.int64(k);
        result.rows << row;
    });
    if (!store::readOk(read, error))
        return std::nullopt;
    return result;
}

QString countCaption(const CountResult &result)
{
    const QString plain = QStringLiteral("诗词条数统计结果一览");
    if (result.rows.size() <= 1)
        return plain;
    return plain + QStringLiteral("，%1数：%2；诗词总条数：%3")
                       .arg(result.groupFields.join(QLatin1Char(',')))
                       .arg(result.rows.size())
                       .arg(result.total());
}

QString countTsv(const CountResult &result)
{
    QString out =
        (result.groupFields + QStringList{store::fields::poemCount}).join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const CountRow &r : result.rows)
        out += (r.values + QStringList{QString::number(r.count)}).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

QString rowCondition(const QString &condition, const QStringList &groupFields, const CountRow &row)
{
    QStringList parts;
    if (!selectsAll(condition))
        parts << QLatin1Char('(') + condition + QLatin1Char(')');
    for (const CountItem &item : countItems()) {
        const qsizetype at = groupFields.indexOf(item.field);
        if (at < 0 || at >= row.values.size())
            continue;
        // Whole-text equality: a row of the author 李 must not also select
        // the poems of 李白.
        parts << item.field + QStringLiteral("==") + store::conditionLiteral(row.values[at]);
    }
    return parts.join(QStringLiteral(".and."));
}

}  // namespace qinvera::statistics
