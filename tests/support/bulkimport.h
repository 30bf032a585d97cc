#pragma once
// Helpers of the tests of the bulk imports: poems made up by number (the
// tests write their big files themselves, none is kept), and the state of a
// library that a failed import must leave as it found it.
//
// Poem i has a title, a first sentence and a phrase of its own: the four
// digits of i in base 20, spelt with the characters of kPoemDigits.
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "store/charindex.h"
#include "store/store.h"

namespace qinvera::testing {

inline const QString kPoemDigits = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉");

// i (0 ≤ i < 160,000) as four digits: 0 is 甲甲甲甲, 21 is 甲甲乙乙.
inline QString poemCode(int i)
{
    QString s;
    for (int d = 8000; d > 0; d /= 20)
        s += kPoemDigits.at((i / d) % 20);
    return s;
}

struct MadePoem {
    QString title, author, firstSentence, content, annotation;
};

// Poem i: 诗 and its code, by one of 50 authors (某 and the last two digits
// of i mod 50), 五绝 of 唐, two sentences of which the first is its own
// (「code春，code秋。」) and the second every poem's; every tenth has an
// annotation.
inline MadePoem madePoem(int i)
{
    const QString code = poemCode(i);
    MadePoem p;
    p.title = QStringLiteral("诗") + code;
    p.author = QStringLiteral("某") + poemCode(i % 50).right(2);
    p.firstSentence = code + QStringLiteral("春，") + code + QStringLiteral("秋。");
    p.content = p.firstSentence + QStringLiteral("\n明月照高楼，清风入竹林。\n");
    if (i % 10 == 0)
        p.annotation = QStringLiteral("注") + code;
    return p;
}

// Poems from … to-1 in the importable text form: a title line, an author
// line, two content lines and, every tenth, an annotation line.
inline QString madePoemsText(int from, int to)
{
    QString text;
    for (int i = from; i < to; ++i) {
        const MadePoem p = madePoem(i);
        text += QStringLiteral(">五绝·") + p.title + QStringLiteral("\nZZ唐·") + p.author + QLatin1Char('\n');
        text += p.firstSentence + QStringLiteral("\n明月照高楼，清风入竹林。\n");
        if (!p.annotation.isEmpty())
            text += QStringLiteral("ZS") + p.annotation + QLatin1Char('\n');
    }
    return text;
}

// 5,100 poems make 20,910 lines: past the 20,000 lines from which an import
// into a small library takes the bulk path.
constexpr int kBulkPoems = 5100;

// The rowids of the poems whose indexed fields hold `text`, as the
// character index answers.
inline QList<qint64> indexedPoems(store::Store &s, const QString &text)
{
    QList<qint64> out;
    store::Statement st = s.db().prepare(
        QStringLiteral("SELECT rowid FROM main.poem_ci WHERE poem_ci MATCH ? ORDER BY rowid"), nullptr, false);
    st.bindAll({store::charindex::phrase(text)});
    EXPECT_TRUE(st.forEachRow([&] { out << st.int64(0); }).ok());
    return out;
}

// The rows a query answers, each row's values joined by "|".
inline std::vector<std::string> rowsOf(store::Store &s, const QString &sql)
{
    std::vector<std::string> out;
    store::Statement st = s.db().prepare(sql, nullptr, false);
    EXPECT_TRUE(st.forEachRow([&] {
                      QStringList values;
                      for (int i = 0; i < st.columnCount(); ++i)
                          values << st.text(i);
                      out.push_back(values.join(QLatin1Char('|')).toStdString());
                  }).ok());
    return out;
}

// What an import may change: the poems and authors with every field, the
// tables, tags and triggers of the library, and the poems the character
// index holds.
struct LibraryState {
    std::vector<std::string> poems, poets, schema, indexed;
};

inline LibraryState stateOf(store::Store &s)
{
    return {rowsOf(s, QStringLiteral("SELECT rowid, * FROM main.poem ORDER BY rowid")),
            rowsOf(s, QStringLiteral("SELECT rowid, * FROM main.poet ORDER BY rowid")),
            rowsOf(s, QStringLiteral("SELECT type, name, sql FROM main.sqlite_master ORDER BY type, name")),
            rowsOf(s, QStringLiteral("SELECT id FROM main.poem_ci_docsize ORDER BY id"))};
}

}  // namespace qinvera::testing
