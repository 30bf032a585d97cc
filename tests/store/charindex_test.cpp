#include <gtest/gtest.h>

#include "store/charindex.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

// The records that pass a condition, once through the character index and
// once by reading every record.
QList<qint64> passing(WorkArea &wa, const QString &cond, bool index)
{
    wa.setCharIndex(index);
    EXPECT_TRUE(wa.setFilter(cond)) << qPrintable(cond);
    QList<qint64> out;
    for (wa.goFirst(); !wa.eof(); wa.next())
        out << wa.recno();
    return out;
}

}  // namespace

TEST(CharIndex, AnswersContainmentExactlyAsAScan)
{
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    ASSERT_TRUE(charindex::present(ts->db()));
    const char *texts[] = {"床前明月光，疑是地上霜。",
                           "明月几时有？\n把酒问青天。",
                           "ABC abc",
                           "他说\"好\"。",
                           "a b  c",
                           "月",
                           "",
                           "𠀀字生僻"};
    for (const char *t : texts)
        ASSERT_GT(poem.append({{QStringLiteral("内容"), QString::fromUtf8(t)},
                               {QStringLiteral("题目"), QStringLiteral("月夜")}}),
                  0);
    ASSERT_TRUE(poem.goTo(2));
    ASSERT_TRUE(poem.replace(QStringLiteral("内容"), QStringLiteral("改过的明月")));  // the index follows updates
    ASSERT_TRUE(ts->db().run(QStringLiteral("DELETE FROM poem WHERE rowid = 6")));    // and deletions
    const char *conds[] = {"\"月\"$内容",
                           "\"明月\"$内容",
                           "\"月光，\"$内容",
                           "\"有？\n把\"$内容",
                           "\"abc\"$内容",
                           "\"ABC\"$内容",
                           "'\"好\"'$内容",
                           "\" b  \"$内容",
                           "\"b c\"$内容",
                           "\"𠀀\"$内容",
                           "\"月\"$题目 .and. \"明\"$内容",
                           "\"霜\"$内容 .or. \"酒\"$内容",
                           "\"几时\"$内容",
                           "\"月\"$内容 .and. .not. \"光\"$内容",
                           "\"\"$内容 .or. \"字\"$内容"};
    for (const char *c : conds) {
        const QString cond = QString::fromUtf8(c);
        EXPECT_EQ(passing(poem, cond, true), passing(poem, cond, false)) << c;
    }
    EXPECT_EQ(passing(poem, QStringLiteral("\"明月\"$内容"), true), (QList<qint64>{1, 2}));
}

TEST(CharIndex, SuspendedForBulkLoadsAndRebuilt)
{
    qinvera::testing::TempStore ts;
    ASSERT_TRUE(charindex::suspend(ts->db()));
    ASSERT_GT(ts->poem().append({{QStringLiteral("内容"), QStringLiteral("大漠孤烟直")}}), 0);
    ASSERT_TRUE(charindex::resume(ts->db()));
    EXPECT_EQ(passing(ts->poem(), QStringLiteral("\"孤烟\"$内容"), true).size(), 1);
}

TEST(CharIndex, CountLeavesOutMarkedPoemsUnlessShown)
{
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    for (const char *t : {"明月光", "月落", "日出", "月"})
        ASSERT_GT(poem.append({{QStringLiteral("内容"), QString::fromUtf8(t)}}), 0);
    ASSERT_TRUE(poem.goTo(2));
    ASSERT_TRUE(poem.mark());
    for (const QString &cond : {QStringLiteral("\"月\"$内容.or.\"月\"$题目.or.\"月\"$作者.or.\"月\"$年代"),
                                QStringLiteral("\"月\"$内容 .and. \"明\"$内容")}) {
        for (bool shown : {false, true}) {
            ts->settings().setShowDeleted(shown);
            poem.setCharIndex(true);
            ASSERT_TRUE(poem.setFilter(cond));
            const qint64 indexed = poem.count();
            poem.setCharIndex(false);
            EXPECT_EQ(indexed, poem.count()) << qPrintable(cond) << shown;
        }
    }
    ts->settings().setShowDeleted(false);
    poem.setCharIndex(true);
    ASSERT_TRUE(poem.setFilter(QStringLiteral("\"月\"$内容")));
    EXPECT_EQ(poem.count(), 2);
}
