#include <gtest/gtest.h>

#include "fixture.h"
#include "statistics/counts.h"
#include "store/maintenance.h"

using namespace qinvera;
using namespace qinvera::statistics;

namespace {

struct CountStatistics : qinvera::testing::StatisticsFixture {
    // 唐: 李白 ×3 (one marked deleted), 杜甫 ×2, 李 ×1; 宋: 苏轼 ×1, 李白 ×1.
    void SetUp() override
    {
        addPoem(QStringLiteral("李白"), QStringLiteral("甲"), QStringLiteral("唐"), QStringLiteral("五绝"));
        addPoem(QStringLiteral("杜甫"), QStringLiteral("乙"), QStringLiteral("唐"), QStringLiteral("五律"));
        addPoem(QStringLiteral("苏轼"), QStringLiteral("丙"), QStringLiteral("宋"), QStringLiteral("词"));
        addPoem(QStringLiteral("李白"), QStringLiteral("丁"), QStringLiteral("唐"), QStringLiteral("五律"));
        addPoem(QStringLiteral("杜甫"), QStringLiteral("戊"), QStringLiteral("唐"), QStringLiteral("五律"));
        addPoem(QStringLiteral("李"), QStringLiteral("己"), QStringLiteral("唐"), QStringLiteral("五绝"));
        addPoem(QStringLiteral("李白"), QStringLiteral("庚"), QStringLiteral("宋"), QStringLiteral("五绝"));
        addPoem(QStringLiteral("李白"), QStringLiteral("辛"), QStringLiteral("唐"), QStringLiteral("五绝"));
        ASSERT_TRUE(poem().mark());
    }

    CountResult run(const CountRequest &r)
    {
        QString err;
        const auto res = countPoems(*store, r, &err);
        EXPECT_TRUE(res.has_value()) << err.toStdString();
        return res.value_or(CountResult{});
    }

    static QStringList lines(const CountResult &r)
    {
        QStringList out;
        for (const CountRow &row : r.rows)
            out << (row.values + QStringList{QString::number(row.count)}).join(QLatin1Char(' '));
        return out;
    }
};

}  // namespace

TEST_F(CountStatistics, ByAuthorMostFirstWithCaption)
{
    const CountResult r = run({QString(), {QStringLiteral("作者")}, true, false});
    // Equal counts in GBK order of the author: 杜 (B6C5) before 李 (C0EE).
    EXPECT_EQ(lines(r), (QStringList{QStringLiteral("李白 3"), QStringLiteral("杜甫 2"), QStringLiteral("李 1"),
                                     QStringLiteral("苏轼 1")}));
    EXPECT_EQ(r.total(), 7);
    EXPECT_EQ(countCaption(r), QStringLiteral("诗词条数统计结果一览，作者数：4；诗词总条数：7"));
}

TEST_F(CountStatistics, Orders)
{
    // Fewest first.
    EXPECT_EQ(lines(run({QString(), {QStringLiteral("年代")}, false, false})),
              (QStringList{QStringLiteral("宋 2"), QStringLiteral("唐 5")}));
    // Era first (宋 CBCE before 唐 CCC6), within an era by count.
    const CountResult r = run({QString(), {QStringLiteral("年代"), QStringLiteral("作者")}, true, true});
    EXPECT_EQ(lines(r),
              (QStringList{QStringLiteral("宋 李白 1"), QStringLiteral("宋 苏轼 1"), QStringLiteral("唐 杜甫 2"),
                           QStringLiteral("唐 李白 2"), QStringLiteral("唐 李 1")}));
    EXPECT_EQ(countCaption(r), QStringLiteral("诗词条数统计结果一览，年代,作者数：5；诗词总条数：7"));
    // The chosen order of the items is the order of the columns.
    EXPECT_EQ(lines(run({QString(), {QStringLiteral("体裁"), QStringLiteral("年代")}, true, true})).first(),
              QStringLiteral("词 宋 1"));
}

TEST_F(CountStatistics, TheIndexOfAnItemGivesTheSameGroups)
{
    // 苏轼's one poem marked too: a group with only marked poems is no group.
    ASSERT_TRUE(poem().goTo(3));
    ASSERT_TRUE(poem().mark());
    const CountRequest byAuthor{QString(), {QStringLiteral("作者")}, true, false};
    const CountRequest byEra{QString(), {QStringLiteral("年代")}, false, false};
    const QStringList authors = lines(run(byAuthor)), eras = lines(run(byEra));
    EXPECT_EQ(authors, (QStringList{QStringLiteral("李白 3"), QStringLiteral("杜甫 2"), QStringLiteral("李 1")}));
    store->settings().setShowDeleted(true);
    const QStringList all = lines(run(byAuthor));
    store->settings().setShowDeleted(false);
    ASSERT_TRUE(store::buildPoemIndexes(*store));
    ASSERT_TRUE(store->db().indexExists(QStringLiteral("poem_作者")));
    EXPECT_EQ(lines(run(byAuthor)), authors);
    EXPECT_EQ(lines(run(byEra)), eras);
    store->settings().setShowDeleted(true);
    EXPECT_EQ(lines(run(byAuthor)), all);
    EXPECT_EQ(all.first(), QStringLiteral("李白 4"));
}

TEST_F(CountStatistics, OrderByTheItemHoldsForOneItemWithoutConditionWithOrWithoutItsIndex)
{
    // GBK order of the authors: 杜 (B6C5), 李 (C0EE) before 李白, 苏 (CBD5).
    const QStringList byAuthor{QStringLiteral("杜甫 2"), QStringLiteral("李 1"), QStringLiteral("李白 3"),
                               QStringLiteral("苏轼 1")};
    const CountRequest request{QString(), {QStringLiteral("作者")}, true, true};
    EXPECT_EQ(lines(run(request)), byAuthor) << "without the index";
    ASSERT_TRUE(store::buildPoemIndexes(*store));
    ASSERT_TRUE(store->db().indexExists(QStringLiteral("poem_作者")));
    EXPECT_EQ(lines(run(request)), byAuthor) << "from the index";
    store->settings().setShowDeleted(true);
    EXPECT_EQ(lines(run(request)).value(2), QStringLiteral("李白 4")) << "marked poems visible";
    EXPECT_EQ(lines(run({QString(), {QStringLiteral("作者")}, false, true})).first(), QStringLiteral("杜甫 2"));
}

TEST_F(CountStatistics, NoItemGivesOneRowAndThePlainCaption)
{
    for (const QString &all : {QString(), QStringLiteral("所有记录")}) {
        const CountResult r = run({all, {}, true, false});
        EXPECT_EQ(lines(r), QStringList{QStringLiteral("7")});
        EXPECT_EQ(countCaption(r), QStringLiteral("诗词条数统计结果一览"));
    }
    store->settings().setShowDeleted(true);
    EXPECT_EQ(lines(run({QString(), {}, true, false})), QStringList{QStringLiteral("8")});
}

TEST_F(CountStatistics, ConditionComparesUpToTheShorterText)
{
    // 作者="李白" takes in the author 李 as well; == stays exact.
    EXPECT_EQ(lines(run({QStringLiteral("作者=\"李白\""), {}, true, false})), QStringList{QStringLiteral("4")});
    EXPECT_EQ(lines(run({QStringLiteral("作者==\"李白\""), {}, true, false})), QStringList{QStringLiteral("3")});
    EXPECT_EQ(lines(run({QStringLiteral("体裁=\"五律诗\""), {}, true, false})), QStringList{QStringLiteral("3")});
    // The run-wide mode is left alone.
    EXPECT_EQ(store->settings().equality(), store::TextEquality::Exact);
}

TEST_F(CountStatistics, EmptySelectionGivesOneRowOfZero)
{
    const CountResult r = run({QStringLiteral("作者==\"王维\""), {}, true, false});
    EXPECT_EQ(lines(r), QStringList{QStringLiteral("0")});
    EXPECT_EQ(countCaption(r), QStringLiteral("诗词条数统计结果一览"));
}

TEST_F(CountStatistics, BadConditionIsRefused)
{
    QString err;
    EXPECT_FALSE(countPoems(*store, {QStringLiteral("作者=\"李"), {}, true, false}, &err).has_value());
    EXPECT_FALSE(err.isEmpty());
}

TEST_F(CountStatistics, RowConditionSelectsTheRowsPoems)
{
    const QString cond = QStringLiteral("体裁=\"五律\".or.体裁=\"五绝\"");
    const QStringList fields{QStringLiteral("作者"), QStringLiteral("年代")};
    const CountResult r = run({cond, fields, true, false});
    ASSERT_FALSE(r.rows.isEmpty());
    const CountRow &top = r.rows.first();
    EXPECT_EQ(top.values, (QStringList{QStringLiteral("杜甫"), QStringLiteral("唐")}));
    // Fixed field order 年代, 作者, whatever the chosen order.
    const QString rc = rowCondition(cond, fields, top);
    EXPECT_EQ(rc, QStringLiteral("(体裁=\"五律\".or.体裁=\"五绝\").and.年代==\"唐\".and.作者==\"杜甫\""));
    for (const CountRow &row : r.rows) {
        ASSERT_TRUE(poem().setFilter(rowCondition(cond, fields, row)));
        EXPECT_EQ(poem().count(), row.count) << row.values.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(rowCondition(QStringLiteral("所有记录"), {QStringLiteral("作者")}, {{QStringLiteral("李")}, 1}),
              QStringLiteral("作者==\"李\""));
    EXPECT_EQ(rowCondition(QString(), {}, {{}, 7}), QString());
    EXPECT_EQ(rowCondition(cond, {}, {{}, 7}), QLatin1Char('(') + cond + QLatin1Char(')'));
}
