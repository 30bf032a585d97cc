#pragma once
// Small rhyme tables, tunes and articles written into a temporary store,
// and the real rhyme table of the reference pack for checks of real poems.
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "store/store.h"
#include "testsupport.h"

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace qinvera::testing {

struct Rhyme {
    const char *ch;
    const char *shiTone;
    const char *shiGroup;
    const char *ciTone;
    const char *ciGroup;
};

inline void addRhymes(store::Store &st, std::initializer_list<Rhyme> rows)
{
    store::WorkArea &yl = st.area(QStringLiteral("poemyl"));
    for (const Rhyme &r : rows)
        EXPECT_GT(yl.append({{QStringLiteral("字名"), QString::fromUtf8(r.ch)},
                             {QStringLiteral("诗韵平仄"), QString::fromUtf8(r.shiTone)},
                             {QStringLiteral("诗韵描述"), QString::fromUtf8(r.shiGroup)},
                             {QStringLiteral("词韵平仄"), QString::fromUtf8(r.ciTone)},
                             {QStringLiteral("词韵描述"), QString::fromUtf8(r.ciGroup)}}),
                  0);
    st.touchRhymeTable();
}

inline void addTune(store::Store &st, const QString &name, const QString &desc, const QString &pattern)
{
    EXPECT_GT(
        st.area(QStringLiteral("poemcp"))
            .append(
                {{QStringLiteral("词牌名"), name}, {QStringLiteral("说明"), desc}, {QStringLiteral("格律"), pattern}}),
        0);
}

// The reference pack's folder (the project's own unless $QINVERA_REFERENCE names another).
inline QString referenceDir()
{
    const QString env = qEnvironmentVariable("QINVERA_REFERENCE");
    QStringList candidates;
    if (!env.isEmpty())
        candidates << env;
    candidates << QStringLiteral(QINVERA_SOURCE_DIR "/data/reference");
    for (const QString &c : candidates)
        if (QFile::exists(c + QStringLiteral("/poemyl.tsv")))
            return QDir(c).absolutePath();
    return {};
}

// Loads the pack's poemyl.tsv (a header line, then 字名, 诗韵平仄, 诗韵描述,
// 词韵平仄, 词韵描述 separated by tabs).  False when the pack is missing.
inline bool loadRealRhymes(store::Store &st)
{
    const QString dir = referenceDir();
    if (dir.isEmpty())
        return false;
    QFile f(dir + QStringLiteral("/poemyl.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    store::Transaction tx(st.db());
    QTextStream in(&f);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(QLatin1Char('\t'));
        if (c.size() < 5)
            continue;
        EXPECT_TRUE(st.db().run(
            QStringLiteral("INSERT INTO poemyl (\"字名\", \"诗韵平仄\", \"诗韵描述\", \"词韵平仄\", \"词韵描述\") "
                           "VALUES (?, ?, ?, ?, ?)"),
            {c[0], c[1], c[2], c[3], c[4]}));
    }
    EXPECT_TRUE(tx.commit());
    st.touchRhymeTable();
    return true;
}

}  // namespace qinvera::testing
