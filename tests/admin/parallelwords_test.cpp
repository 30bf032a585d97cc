// The table of parallel words: which couplets are antithetic, which pairs
// they give, and the rebuilt table.
#include <gtest/gtest.h>

#include "admin/parallelwords.h"
#include "fixtures.h"
#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::admin;
using qinvera::testing::chunwang;

namespace {
// Checks the parallel-word table from its parts up to the whole. antitheticCouplets picks couplets
// out of a text by genre, countPairs adds one couplet's pairs to a hash, and buildParallelWords
// fills the table ctc from a store's poems. The first two run on plain strings, the last on a
// temporary store. The helpers here convert between strings and the lists of code points a couplet
// holds.
QString line(const QList<char32_t> &l) { return QString::fromUcs4(l.constData(), l.size()); }
QList<char32_t> chars(const QString &s)
{
    QList<char32_t> r;
    for (const char32_t c : s.toUcs4())
        r << c;
    return r;
}
}  // namespace

TEST(ParallelWords, AntitheticCoupletsByGenreAndShape)
{
    const QString cw = chunwang().join(QLatin1Char('\n'));
    auto c = antitheticCouplets(cw, QStringLiteral("五律"));
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(line(c[0].first), QStringLiteral("感时花溅泪"));
    EXPECT_EQ(line(c[0].second), QStringLiteral("恨别鸟惊心"));
    EXPECT_EQ(line(c[1].first), QStringLiteral("烽火连三月"));

    // 排律: every couplet but the first and the last.
    const QString pai = (chunwang() + chunwang().mid(0, 2)).join(QLatin1Char('\n'));
    // Four couplets plus the first two again make six. Without the ends, couplets 2, 3, 4 and the
    // repeated 1 remain, so c[3] begins with 国破山河在.
    c = antitheticCouplets(pai, QStringLiteral("五排"));
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(line(c[3].first), QStringLiteral("国破山河在"));

    EXPECT_TRUE(antitheticCouplets(cw, QStringLiteral("五绝")).isEmpty());
    EXPECT_TRUE(antitheticCouplets(cw, QStringLiteral("七律")).isEmpty());  // lines of five
    // Three couplets are six lines, not the eight of a 五律, so nothing is taken.
    EXPECT_TRUE(antitheticCouplets(chunwang().mid(0, 3).join(QString()), QStringLiteral("五律")).isEmpty());
}

TEST(ParallelWords, CountsCharacterAndWordPairsOnceInGbkOrder)
{
    QHash<QString, qint64> counts;
    const auto c = antitheticCouplets(QStringLiteral("一二三四五，六七八九十。白日依山尽，黄河入海流。"
                                                     "欲穷千里目，更上一层楼。明月松间照，清泉石上流。"),
                                      QStringLiteral("五律"));
    ASSERT_EQ(c.size(), 2);
    countPairs(c[0], counts);
    // A key is the two sides joined by U+001F, the one earlier in GBK first, so a pair has the
    // same key whichever line holds which side.
    const QChar sep(0x1f);
    EXPECT_EQ(counts.value(QStringLiteral("白") + sep + QStringLiteral("黄")), 1);
    EXPECT_EQ(counts.value(QStringLiteral("白日") + sep + QStringLiteral("黄河")), 1);
    EXPECT_EQ(counts.value(QStringLiteral("入海") + sep + QStringLiteral("依山")), 1);  // 入 sorts before 依 in GBK
    EXPECT_FALSE(counts.contains(QStringLiteral("依山") + sep + QStringLiteral("入海")));
    EXPECT_FALSE(counts.contains(QStringLiteral("山尽") + sep + QStringLiteral("海流")));  // not a word place
    // Five places give five character pairs. The line divides 2+2+1, so only places 1-2 and 3-4
    // give word pairs.
    EXPECT_EQ(counts.size(), 5 + 2);
    countPairs(c[0], counts);
    EXPECT_EQ(counts.value(QStringLiteral("白") + sep + QStringLiteral("黄")), 2);
    // The same character on both sides is no pair.
    QHash<QString, qint64> same;
    countPairs({chars(QStringLiteral("上一层楼")), chars(QStringLiteral("上二层台"))}, same);
    EXPECT_FALSE(same.contains(QStringLiteral("上") + sep + QStringLiteral("上")));
}

TEST(ParallelWords, BuildsFromTheLibraryIdempotently)
{
    qinvera::testing::TempStore ts;
    store::Store &s = *ts;
    const QString cw = chunwang().join(QLatin1Char('\n'));
    EXPECT_TRUE(s.db().run(
        QStringLiteral("INSERT INTO poem (编号, 体裁, 内容) VALUES (1, '五律', ?), (2, '五绝', ?), (3, '五律', ?)"),
        {cw, cw, cw}));
    EXPECT_TRUE(s.db().run(QStringLiteral("UPDATE poem SET _del = 1 WHERE 编号 = 3")));
    ParallelWordsSummary sum;
    ASSERT_TRUE(buildParallelWords(s, &sum));
    EXPECT_EQ(sum.poems, 1);
    const qint64 rows = s.db().scalar(QStringLiteral("SELECT count(*) FROM ctc")).toLongLong();
    EXPECT_EQ(rows, sum.pairs);
    // All three poems have this text, so a count of 1 shows that the 五绝 and the deleted poem were
    // left out.
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT 次数 FROM ctc WHERE 起词 = '花' AND 对词 = '鸟'")).toLongLong(), 1);
    ASSERT_TRUE(buildParallelWords(s, &sum));
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT count(*) FROM ctc")).toLongLong(), rows);
    // A rebuild that added to the old counts would keep the number of rows but raise this to 2.
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT max(次数) FROM ctc")).toLongLong(), 1);
}
