/*
 * Works out the new text of a poem's impressions or notes and stores it. Both confirm functions
 * follow one path: poemByNumber reads the stored text, a function without store access builds the
 * new one, and writePoem finds the record again and replaces the field through the poem work area.
 */
#include "collection/impressionsnotes.h"
#include "store/fields.h"

#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::collection {

QString impressionHeading(const QString &user, const QDate &date)
{
    return QStringLiteral("【%1】的感想：").arg(user.trimmed()) + QString(15, QLatin1Char(' ')) +
           date.toString(QStringLiteral("yyyy.MM.dd"));
}

bool isBlankText(const QString &text) { return text.trimmed().isEmpty(); }

QString appendImpression(const QString &memo, const QString &user, const QDate &date, const QString &newText)
{
    if (isBlankText(newText))
        return memo;
    const QString block = impressionHeading(user, date) + QLatin1Char('\n') + newText;
    if (memo.isEmpty())
        return block;
    QString base = memo;
    // A memo "A" with three line breaks at its end is cut back to "A", then gets two breaks and
    // the block.
    while (base.endsWith(QLatin1Char('\n')))  // exactly one empty line between blocks
        base.chop(1);
    return base + QStringLiteral("\n\n") + block;
}

std::optional<QVariantMap> poemByNumber(store::Store &store, qint64 number)
{
    // Sorting by _del first prefers a live row: with record 4 removed and record 9 live, 9 is
    // found. A removed row is used only when no live one has the number.
    store::Statement st = store.db().prepare(QStringLiteral(
        "SELECT rowid, 感想, 考证, 作者编号, 题目 FROM main.poem WHERE 编号 = ? ORDER BY _del, rowid LIMIT 1"));
    st.bindAll({number});
    bool found = false;
    if (st.readRow(found).failed() || !found)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("_recno"), st.int64(0)},
                       {store::fields::impressions, st.text(1)},
                       {store::fields::notes, st.text(2)},
                       {store::fields::authorNumber, st.int64(3)},
                       {store::fields::title, st.text(4)}};
}

bool writePoem(store::Store &store, qint64 number, const QVariantMap &values)
{
    const auto rec = poemByNumber(store, number);
    if (!rec)
        return false;
    store::WorkArea &poem = store.poem();
    const qint64 back = poem.eof() ? 0 : poem.recno();
    // If goTo fails, replace is skipped, so no other record is overwritten; the pointer is put
    // back in either case.
    bool ok = poem.goTo(rec->value(QStringLiteral("_recno")).toLongLong()) && poem.replace(values);
    poem.returnTo(back);
    return ok;
}

bool confirmImpressions(store::Store &store, store::Prompt &prompt, qint64 number, const QString &user,
                        const QDate &date, const QString &newText)
{
    const auto rec = poemByNumber(store, number);
    if (!rec)
        return false;
    const QString memo = rec->value(store::fields::impressions).toString();
    if (!isBlankText(newText))
        return writePoem(store, number, {{store::fields::impressions, appendImpression(memo, user, date, newText)}});
    // Asked only when there is something to clear. Declining, or a blank text on an empty memo,
    // changes nothing and still answers true.
    if (!memo.isEmpty() && prompt.ask(kClearImpressionsQuestion))
        return writePoem(store, number, {{store::fields::impressions, QString()}});
    return true;
}

QString notesAfterEdit(const QString &oldNotes, const QString &box)
{
    if (isBlankText(box))
        return QString();
    // The heading is added only to notes that were empty. On later edits it is already part of the
    // box text, so adding it again would double it.
    if (oldNotes.isEmpty())
        return kNotesHeading + QLatin1Char('\n') + box;
    return box;
}

bool confirmNotes(store::Store &store, qint64 number, const QString &box)
{
    const auto rec = poemByNumber(store, number);
    if (!rec)
        return false;
    return writePoem(store, number,
                     {{store::fields::notes, notesAfterEdit(rec->value(store::fields::notes).toString(), box)}});
}

}  // namespace qinvera::collection
