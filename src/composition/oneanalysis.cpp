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
        if (s.step()) {
            t.addShiBook(s.text(0));
            t.computeNeighbours();
        }
    }
    return t;
}

}  // namespace

Analysis detailedAnalysisOfOne(store::Store &store, const QString &content, const QString &genre,
                               const QString &tuneOrTitle, RhymeScheme scheme)
{
    if (scheme != RhymeScheme::Pingshui)
        return detailedAnalysis(store, content, genre, tuneOrTitle, scheme);
    const QString g = store::text::trimBlanks(genre);
    const ProsodyTable table = pingshuiFor(store, content);
    if (g == QStringLiteral("词") || (g.isEmpty() && !store::text::trimBlanks(tuneOrTitle).isEmpty()))
        return analyzeCi(table, content, TuneBook::forTitle(store, tuneOrTitle).forms(tuneOrTitle));
    return analyzeRegulatedVerse(table, content, g);
}

}  // namespace qinvera::composition
