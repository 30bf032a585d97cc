/*
 * Keeps bookmarks as records of one work area, identified by description and number together.
 * Lists are matched loosely, by common prefix, while storing and removing go through find, which
 * compares the whole description. find leaves the area on the record it found, and replace or mark
 * then acts on that record, so nothing may move the pointer in between.
 */
#include "search/bookmarks.h"
#include "store/fields.h"

#include "store/store.h"
#include "store/text.h"

namespace qinvera::search {

namespace {
const QString kTable = QStringLiteral("poemsq");
const QString kNumber = store::fields::number;
const QString kTitle = store::fields::title;
const QString kDesc = store::fields::description;
}  // namespace

// The width of 5 pads but does not cut: 42 becomes "   42:" before the title, and a six-digit
// number keeps all its digits.
QString Bookmarks::entryText(qint64 number, const QString &title)
{
    return QStringLiteral("%1:%2").arg(number, 5).arg(title);
}

// Cuts at the first colon, so colons inside a title do no harm. Trimming removes the padding added
// by entryText; text that is no number gives 0.
qint64 Bookmarks::numberOf(const QString &entry)
{
    const int colon = entry.indexOf(QLatin1Char(':'));
    return (colon < 0 ? entry : entry.left(colon)).trimmed().toLongLong();
}

QStringList Bookmarks::entries(const QString &description)
{
    store::WorkArea &a = m_store.area(kTable);
    // The work area is shared, and a filter or order left on it would hide or rearrange bookmarks.
    a.clearFilter();
    a.clearOrder();
    const QString want = store::text::rtrimBlanks(description);
    QStringList out;
    for (const auto &r : a.rows(0, 1 << 30, {kNumber, kTitle, kDesc})) {
        const QString d = store::text::rtrimBlanks(r.values.value(2).toString());
        // Compared over the shorter length: "ab" matches both "a" and "abc" but not "ac". A
        // bookmark with an empty description appears in every list.
        const int n = int(std::min(d.size(), want.size()));
        if (d.left(n) != want.left(n))
            continue;
        out << entryText(r.values.value(0).toLongLong(), r.values.value(1).toString());
    }
    return out;
}

bool Bookmarks::find(const QString &description, qint64 number)
{
    store::WorkArea &a = m_store.area(kTable);
    a.clearFilter();
    // Whole-text equality: a bookmark of another description never stands
    // in for this one.
    return a.seekExact({store::text::rtrimBlanks(description), number}, QStringLiteral("tjbh"));
}

bool Bookmarks::store(const QString &description, qint64 number, const QString &title, QString *error)
{
    store::WorkArea &a = m_store.area(kTable);
    const QVariantMap values{{kNumber, number}, {kTitle, title}, {kDesc, store::text::trimBlanks(description)}};
    if (find(description, number))
        return a.replace(values, error);
    // append answers 0 on failure.
    return a.append(values, error) != 0;
}

bool Bookmarks::remove(const QString &description, qint64 number)
{
    if (!find(description, number))
        return false;
    return m_store.area(kTable).mark();
}

}  // namespace qinvera::search
