#include <gtest/gtest.h>

#include "fixture.h"
#include "statistics/frequency.h"

using namespace qinvera;
using namespace qinvera::statistics;
using qinvera::testing::StatisticsFixture;

namespace {

FrequencyResult countTexts(const QStringList &texts)
{
    FrequencyCounter c;
    for (const QString &t : texts) {
        c.addText(t);
        c.addPoem();
    }
    return c.result();
}

QString characters(const FrequencyResult &r)
{
    QString s;
    for (const FrequencyRow &row : r.rows)
        s += row.character;
    return s;
}

}  // namespace

TEST(FrequencyCount, TwoClausesOfFiveCharacters)
{
    const FrequencyResult r = countTexts({QStringLiteral("白日依山尽，黄河入海流。")});
    EXPECT_EQ(r.total, 10);
    EXPECT_EQ(r.distinct(), 10);
    EXPECT_EQ(r.poems, 1);
    for (const FrequencyRow &row : r.rows) {
        EXPECT_EQ(row.count, 1);
        EXPECT_DOUBLE_EQ(row.ratio, 10.0);
    }
    // Equal counts in GBK code order, which is pinyin order here:
    // bai hai he huang jin liu ri ru shan yi.
    EXPECT_EQ(characters(r), QStringLiteral("白海河黄尽流日入山依"));
}

TEST(FrequencyCount, WhichCharactersCount)
{
    const struct {
        const char *text;
        qint64 total;
        const char *chars;  // most frequent first
    } cases[] = {
        {"甲：乙、甲", 5, "甲、：乙"},                  // "：" and "、" count like characters
        {"“甲”（乙）《甲》？！", 3, "甲乙"},            // quotes, brackets, ？ ！ do not
        {"abc 12 甲\n乙\r\nX;", 2, "甲乙"},             // ASCII letters, digits, blanks, breaks do not
        {"甲\u3000乙", 2, "甲乙"},                      // nor the full-width blank
        {"；甲", 2, "；甲"},                            // ； A3BB before 甲 BCD7
        {"\U00020000甲\U00020000", 3, "\U00020000甲"},  // a rare character outside the basic plane is one
    };
    for (const auto &c : cases) {
        const FrequencyResult r = countTexts({QString::fromUtf8(c.text)});
        EXPECT_EQ(r.total, c.total) << c.text;
        EXPECT_EQ(characters(r), QString::fromUtf8(c.chars)) << c.text;
    }
}

TEST(FrequencyCount, EmptySetGivesZeros)
{
    const FrequencyResult r = countTexts({});
    EXPECT_EQ(r.total, 0);
    EXPECT_EQ(r.distinct(), 0);
    EXPECT_EQ(r.poems, 0);
}

TEST(FrequencyCount, RatioRoundedToFourDecimals)
{
    EXPECT_DOUBLE_EQ(frequencyRatio(1, 3), 33.3333);
    EXPECT_DOUBLE_EQ(frequencyRatio(2, 3), 66.6667);
    EXPECT_DOUBLE_EQ(frequencyRatio(1, 8), 12.5);
    EXPECT_DOUBLE_EQ(frequencyRatio(1, 200000), 0.0005);  // half up
    EXPECT_DOUBLE_EQ(frequencyRatio(0, 0), 0.0);
    const FrequencyResult r = countTexts({QStringLiteral("月月日"), QStringLiteral("月。")});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].count, 3);
    EXPECT_DOUBLE_EQ(r.rows[0].ratio, 75.0);
    EXPECT_DOUBLE_EQ(r.rows[1].ratio, 25.0);
}

TEST(FrequencyCount, UtfEightBytesCountAsText)
{
    const QString t = QStringLiteral("床前明月光，\n疑是地上霜。\U00020001ab");
    FrequencyCounter a, b;
    a.addText(t);
    const QByteArray u = t.toUtf8();
    b.addUtf8(u.constData(), int(u.size()));
    const FrequencyResult ra = a.result(), rb = b.result();
    EXPECT_EQ(characters(ra), characters(rb));
    EXPECT_EQ(ra.total, 11);
    EXPECT_EQ(rb.total, 11);
}

TEST(FrequencyProgress, BlocksOfTheProgressLine)
{
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(progressBlocks(p, 10), 5 * p);
    EXPECT_EQ(progressBlocks(1, 3), 16);
    EXPECT_EQ(progressBlocks(3, 3), 50);
    EXPECT_EQ(progressBlocks(0, 0), 0);
    EXPECT_EQ(progressBlocks(5, 0), 0);
    EXPECT_EQ(progressBlocks(12, 10), 50);
}

TEST(FrequencyTable, TwoEntriesALine)
{
    FrequencyResult r;
    r.rows = {{QStringLiteral("月"), 3, 50.0}, {QStringLiteral("日"), 2, 33.3333}, {QStringLiteral("白"), 1, 16.6667}};
    const QString expected = QStringLiteral("顺序 字   次数   比率|顺序 字   次数   比率\n") +
                             QString(46, QLatin1Char('-')) +
                             QStringLiteral("\n   1 月     3   50.00|   2 日     2   33.33\n   3 白     1   16.67|");
    EXPECT_EQ(resultTable(r), expected);

    r.rows.removeLast();
    EXPECT_TRUE(resultTable(r).endsWith(QStringLiteral("   2 日     2   33.33\n")));
}

TEST(FrequencyTable, OverflowingCountShowsAsterisks)
{
    FrequencyResult r;
    r.rows = {{QStringLiteral("之"), 123456, 100.0}, {QStringLiteral("乎"), 99999, 0.0}};
    const QStringList lines = resultTable(r).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[2], QStringLiteral("   1 之 *****  100.00|   2 乎 99999    0.00"));
}

TEST(FrequencyTable, OrderNumbersBeyondFourDigitsShowInFull)
{
    FrequencyResult r;
    for (int i = 0; i < 10000; ++i)
        r.rows.append({QStringLiteral("字"), 1, 0.01});
    EXPECT_TRUE(resultTable(r).endsWith(QStringLiteral("\n9999 字     1    0.01|10000 字     1    0.01\n")));
}

TEST_F(StatisticsFixture, CountingRunFollowsTheRecordSet)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光，明月。"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江月。"));
    addPoem(QStringLiteral("李白"), QStringLiteral("山。"));
    const qint64 marked = addPoem(QStringLiteral("李白"), QStringLiteral("月月月"));
    ASSERT_TRUE(poem().goTo(marked));
    ASSERT_TRUE(poem().mark());
    ASSERT_TRUE(poem().setFilter(QStringLiteral("作者=\"李白\"")));
    poem().goFirst();
    const qint64 before = poem().recno();

    QList<int> blocks;
    const FrequencyResult r = countRecordSet(poem(), poem().count(), [&](qint64, int b) { blocks << b; });
    EXPECT_EQ(r.poems, 2);
    EXPECT_EQ(r.total, 6);
    EXPECT_EQ(characters(r), QStringLiteral("明月光山"));
    EXPECT_EQ(blocks, (QList<int>{25, 50}));
    EXPECT_EQ(poem().recno(), before);
}

TEST_F(StatisticsFixture, WorkTableHoldsTheResultInOrder)
{
    FrequencyResult r = countTexts({QStringLiteral("日月月"), QStringLiteral("白")});
    QString err;
    ASSERT_TRUE(fillWorkTable(*store, r, &err)) << err.toStdString();
    ASSERT_TRUE(fillWorkTable(*store, r, &err)) << err.toStdString();  // afresh, not appended
    store::WorkArea &tj = store->area(QStringLiteral("tj"));
    ASSERT_TRUE(tj.setOrder(QStringLiteral("cs")));
    EXPECT_EQ(tj.count(), 3);
    tj.goFirst();
    EXPECT_EQ(tj.text(QStringLiteral("用字")), QStringLiteral("月"));
    EXPECT_EQ(tj.number(QStringLiteral("次数")), 2);
    EXPECT_DOUBLE_EQ(tj.real(QStringLiteral("比率")), 50.0);
    tj.next();
    EXPECT_EQ(tj.text(QStringLiteral("用字")), QStringLiteral("白"));  // bai before ri
}

TEST_F(StatisticsFixture, SavingTwiceReplaces)
{
    store->settings().setEquality(store::TextEquality::Prefix);
    FrequencyResult first = countTexts({QStringLiteral("月")});
    first.description = QStringLiteral("全部记录");
    FrequencyResult other = first;
    other.description = QStringLiteral("全部");  // a prefix of the first: a result of its own
    FrequencyResult second = countTexts({QStringLiteral("日日"), QStringLiteral("月")});
    second.description = QStringLiteral("全部记录");
    QString err;
    ASSERT_TRUE(saveResult(*store, first, &err)) << err.toStdString();
    ASSERT_TRUE(saveResult(*store, other, &err)) << err.toStdString();
    ASSERT_TRUE(saveResult(*store, second, &err)) << err.toStdString();

    store::WorkArea &saved = store->area(QStringLiteral("tjjg"));
    EXPECT_EQ(saved.count(), 2);
    ASSERT_TRUE(saved.seekExact({QStringLiteral("全部记录")}, QStringLiteral("说明")));
    EXPECT_EQ(saved.number(QStringLiteral("记录条数")), 2);
    EXPECT_EQ(saved.number(QStringLiteral("用字总数")), 3);
    EXPECT_EQ(saved.number(QStringLiteral("不同字总数")), 2);
    EXPECT_EQ(saved.text(QStringLiteral("详细结果")), resultTable(second));
}

TEST_F(StatisticsFixture, CharacterConditionRestrictsTheWholeRememberedCondition)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光"), QStringLiteral("唐"), QStringLiteral("五绝"), QString(),
            QStringLiteral("静夜思"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("月涌大江流"), QStringLiteral("唐"), QStringLiteral("五律"),
            QString(), QStringLiteral("李"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江月"), QStringLiteral("唐"), QStringLiteral("五律"), QString(),
            QStringLiteral("旅夜"));
    addPoem(QStringLiteral("李白"), QStringLiteral("山中"));

    EXPECT_EQ(characterCondition(QString(), QStringLiteral("月")), QStringLiteral("\"月\"$Poem.内容"));
    const QString quick = QStringLiteral("\"李\"$题目.or.\"李\"$作者.or.\"李\"$内容.or.\"李\"$第一句");
    const QString combined = characterCondition(quick, QStringLiteral("月"));
    EXPECT_EQ(combined, QLatin1Char('(') + quick + QStringLiteral(").and.\"月\"$Poem.内容"));
    QString err;
    ASSERT_TRUE(poem().setFilter(combined, &err)) << err.toStdString();
    EXPECT_EQ(poem().count(), 2);  // 静夜思 and the poem titled 李; not 旅夜, not 山中
}

TEST(FrequencyRunDescription, TheChosenConditionElseTheConditionInForceElseTheWholeLibrary)
{
    const struct {
        const char *chosen, *condition, *expected;
    } cases[] = {
        {"月诗", "\"月\"$内容", "月诗"},
        {"全部记录", "\"月\"$内容", "条件：\"月\"$内容"},
        {"", " \"月\"$内容 ", "条件：\"月\"$内容"},
        {"全部记录", "", "全部记录"},
        {"", "", "全部记录"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(runDescription(QString::fromUtf8(c.chosen), QString::fromUtf8(c.condition)),
                  QString::fromUtf8(c.expected))
            << c.chosen << " / " << c.condition;
}
