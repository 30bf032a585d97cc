// The detailed analysis of one poem from a store without reading its whole
// tables: the rhyme records of the poem's characters (RhymeTable::loadFor),
// the 平水韵部 article for their groups, and the forms of the one tune.
#include <algorithm>
#include <utility>
#include <vector>

#include "composition/ciforms.h"
#include "composition/prosodyanalysis.h"
#include "composition/prosodytable.h"
#include "composition/rhymetable.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

namespace {

// The notes of poemld (the characters of two readings) on the characters
// of `content`, in record order, as the whole table gives them: a note is
// of the first character of its trimmed 字名.  Read through the index of
// 字名 as RhymeTable::loadFor reads poemyl: in the collation every name that
// begins with a character follows that character alone and comes before
// any name that begins with another, and names with leading blanks follow " ".
QList<ReadingNote> readingNotesFor(store::Store &st, QStringView content)
{
    std::vector<char32_t> wanted;
    for (const char32_t c : store::text::chars(content))
        if (c != U' ' && c != 0)
            wanted.push_back(c);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    store::Statement n = st.db().prepare(
        QStringLiteral("SELECT rowid, \"字名\", \"今音\", \"今音平仄\", \"常读\", \"僻读韵部\", _del FROM poemld "
                       "WHERE \"字名\" >= ? ORDER BY \"字名\""),
        nullptr, false);
    if (wanted.empty() || !n.isValid())
        return {};
    std::vector<std::pair<qint64, ReadingNote>> found;
    const auto take = [&](char32_t c) {
        if (n.int64(6) == 0)
            found.push_back({n.int64(0), {c, n.text(2), n.text(3), n.text(4), n.text(5)}});
    };
    const auto firstOf = [](const QString &name) { return store::text::chars(name).value(0, 0); };
    for (const char32_t c : wanted) {
        n.reset();
        n.bind(1, QString::fromUcs4(&c, 1));
        // A read that fails part way gives no notes rather than some.
        if (n.forEachRow([&] {
                 if (firstOf(n.text(1)) != c)
                     return false;
                 take(c);
                 return true;
             }).failed())
            return {};
    }
    n.reset();
    n.bind(1, QStringLiteral(" "));
    if (n.forEachRow([&] {
             const QString name = n.text(1);
             if (!name.startsWith(QLatin1Char(' ')))
                 return false;
             const char32_t c = firstOf(store::text::trimBlanks(name));
             if (c != 0 && std::binary_search(wanted.begin(), wanted.end(), c))
                 take(c);
             return true;
         }).failed())
        return {};
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<ReadingNote> notes;
    notes.reserve(qsizetype(found.size()));
    for (auto &f : found)
        notes.append(std::move(f.second));
    return notes;
}

// The tone table of the characters of `content` under 平水韵, as
// ProsodyTable::of builds it for the whole table.
ProsodyTable pingshuiFor(store::Store &st, const QString &content)
{
    ProsodyTable t = ProsodyTable::fromRhymeTable(RhymeTable::loadFor(st, content));
    if (!st.isOpen())
        return t;
    t.addShiBookOf(st);
    t.addReadingNotes(readingNotesFor(st, content));
    return t;
}

}  // namespace

Analysis detailedAnalysisOfOne(store::Store &store, const QString &content, const QString &genre,
                               const QString &tuneOrTitle, RhymeScheme scheme)
{
    // A hundred short reads or so (a character's records, a word): one snapshot for all.
    const store::ReadTransaction read(store.db());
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
