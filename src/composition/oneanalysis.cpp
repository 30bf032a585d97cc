// The detailed analysis of one poem from a store without reading its whole
// tables: the rhyme records of the poem's characters (RhymeTable::loadFor),
// the 平水韵部 article for their groups, and the forms of the one tune.
#include "composition/ciforms.h"
#include "composition/prosodyanalysis.h"
#include "composition/prosodytable.h"
#include "composition/rhymetable.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

namespace {

// The tone table of the characters of `content` under 平水韵, as
// ProsodyTable::of builds it for the whole table.
ProsodyTable pingshuiFor(store::Store &st, const QString &content)
{
    ProsodyTable t = ProsodyTable::fromRhymeTable(RhymeTable::loadFor(st, content));
    if (!st.isOpen())
        return t;
    store::Statement s = st.db().prepare(
        QStringLiteral("SELECT \"内容\" FROM poemcs WHERE \"文章题目\" = ? AND _del = 0 ORDER BY rowid LIMIT 1"),
        nullptr, false);
    if (s.isValid()) {
        s.bind(1, QStringLiteral("平水韵部"));
        bool found = false;
        if (s.readRow(found).ok() && found) {
            t.addShiBook(s.text(0));
            t.computeNeighbours();
        }
    }
    // The notes of the two-reading characters (a thousand short rows).
    QList<ReadingNote> notes;
    store::Statement n = st.db().prepare(
        QStringLiteral("SELECT \"字名\", \"今音\", \"今音平仄\", \"常读\", \"僻读韵部\" FROM poemld WHERE _del = 0 "
                       "ORDER BY rowid"),
        nullptr, false);
    // A read that fails part way gives no notes rather than some.
    if (n.forEachRow([&] {
             const QList<char32_t> cs = store::text::chars(store::text::trimBlanks(n.text(0)));
             if (!cs.isEmpty())
                 notes.append({cs.first(), n.text(1), n.text(2), n.text(3), n.text(4)});
         }).failed())
        notes.clear();
    t.addReadingNotes(notes);
    return t;
}

}  // namespace

Analysis detailedAnalysisOfOne(store::Store &store, const QString &content, const QString &genre,
                               const QString &tuneOrTitle, RhymeScheme scheme)
{
    if (scheme != RhymeScheme::Pingshui)
        return detailedAnalysis(store, content, genre, tuneOrTitle, scheme);
    const ProsodyTable table = pingshuiFor(store, content);
    ProsodyTable converted;
    return detailedAnalysisWith(
        store, table, content, genre, tuneOrTitle,
        [&store](const QString &tune) { return TuneBook::forTitle(store, tune).forms(tune); },
        [&](const QString &simple) -> const ProsodyTable & {
            converted = pingshuiFor(store, content + simple);
            return converted;
        });
}

}  // namespace qinvera::composition
