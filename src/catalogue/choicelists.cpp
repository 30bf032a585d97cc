#include "catalogue/choicelists.h"

#include "catalogue/editrules.h"
#include "store/fields.h"
#include "store/fieldwidth.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

namespace text = store::text;

const ChoiceList &categoryList()
{
    static const ChoiceList l{QStringLiteral("poemlb"),   fields::category,           QStringLiteral("类别管理"),
                              QStringLiteral("原有类别"), QStringLiteral("新设类别"), QStringLiteral("poemlblr")};
    return l;
}

const ChoiceList &genreList()
{
    static const ChoiceList l{QStringLiteral("poemtc"),   fields::genre,
                              QStringLiteral("体裁管理"), QStringLiteral("原有体裁"),
                              QStringLiteral("新设体裁"), QStringLiteral("poemtclr")};
    return l;
}

bool addChoice(store::Store &store, const ChoiceList &list, const QString &value, QString *error)
{
    const QString v = text::trimBlanks(value);
    if (v.isEmpty())
        return false;
    const store::TextEquality mode = store.settings().equality();
    for (const QString &stored : fieldValues(store, list.table, list.field))
        if (store::textEquals(stored, v, mode))
            return false;
    store::WorkArea &a = store.area(list.table);
    const qint64 back = a.eof() ? 0 : a.recno();
    const bool ok = atomically(
        store, {},
        [&](QString *err) {
            return a.append({{list.field, v}}, err) > 0;
        },
        error);
    if (!ok && back > 0)
        (void)a.goTo(back);
    return ok;
}

bool BatchChanges::isEmpty() const
{
    for (const QString *s : {&era, &author, &genre, &category, &annotation, &source})
        if (!text::trimBlanks(*s).isEmpty())
            return false;
    return true;
}

int batchModify(store::Store &store, const QString &member, const BatchChanges &changes, QString *error)
{
    QVariantMap set;
    const auto gather = [&set](const QString &field, const QString &value) {
        const QString v = text::trimBlanks(value);
        if (!v.isEmpty())
            set.insert(field, v);
    };
    gather(fields::era, changes.era);
    gather(fields::author, changes.author);
    gather(fields::genre, changes.genre);
    gather(fields::category, changes.category);
    const QString annotation = text::trimBlanks(changes.annotation);
    const QString source = text::trimBlanks(changes.source);
    if (set.isEmpty() && annotation.isEmpty() && source.isEmpty())
        return 0;
    // A value its field cannot hold whole is refused, not cut short.
    if (const QString refusal = store::tooWideRefusal(store.poem().def(), set); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return -1;
    }

    // The member's favourites, by the whole member name.
    QList<qint64> numbers;
    {
        store::Statement st = store.db().prepare(QStringLiteral(
            "SELECT 编号 FROM main.poemsc WHERE 使用者 = ? AND _del = 0 GROUP BY 编号 ORDER BY min(rowid)"));
        st.bindAll({text::rtrimBlanks(member)});
        if (const auto read = st.forEachRow([&] { numbers << st.int64(0); }); read.failed()) {
            if (error)
                *error = read.userMessage();
            return -1;
        }
    }
    store::WorkArea &poem = store.poem();
    const qint64 back = poem.eof() ? 0 : poem.recno();
    int changed = 0;
    const bool ok = atomically(
        store, {QStringLiteral("poem")},
        [&](QString *err) {
            for (qint64 n : numbers) {
                // The poem of that number: the first record that has it.
                const qint64 rec =
                    store.db()
                        .scalar(QStringLiteral("SELECT rowid FROM main.poem WHERE 编号 = ? ORDER BY rowid LIMIT 1"),
                                {n})
                        .toLongLong();
                if (rec == 0 || !poem.goTo(rec))
                    continue;
                QVariantMap v = set;
                if (!annotation.isEmpty())
                    v.insert(fields::notes, poem.text(fields::notes) + QLatin1Char('\n') + annotation);
                if (!source.isEmpty())
                    v.insert(fields::source, poem.text(fields::source) + QLatin1Char('\n') + source);
                if (!poem.replace(v, err))
                    return false;
                ++changed;
            }
            return true;
        },
        error);
    poem.returnTo(back);
    return ok ? changed : -1;
}

}  // namespace qinvera::catalogue
