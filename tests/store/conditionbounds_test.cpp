// The bounds of the condition language: every condition is answered within
// a second with a result or a message, and every condition the parser
// accepts is accepted by SQLite too (never an empty result for a refusal).
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

struct Bounds : ::testing::Test {
    qinvera::testing::TempStore ts;
    void SetUp() override
    {
        for (const char *t : {"床前明月光", "明月几时有", "大漠孤烟直", "春风又绿江南岸"})
            ASSERT_GT(ts->poem().append({{QStringLiteral("内容"), QString::fromUtf8(t)}}), 0);
    }
    // The count under a condition, or -1 with the message when refused.
    qint64 countUnder(const QString &cond, QString *message)
    {
        WorkArea &poem = ts->poem();
        message->clear();
        QElapsedTimer clock;
        clock.start();
        qint64 n = -1;
        if (poem.setFilter(cond, message)) {
            n = poem.count();
            EXPECT_FALSE(poem.failed()) << qPrintable(poem.errorMessage());
        }
        EXPECT_LT(clock.elapsed(), 1000) << cond.size() << " characters";
        return n;
    }
};

QString repeat(const QString &s, int n) { return s.repeated(n); }

}  // namespace

TEST_F(Bounds, HugeConditionsAreRefusedWithAMessage)
{
    const QString leaf = QStringLiteral("\"月\"$内容");
    struct Case {
        const char *name;
        QString cond;
        QString message;
    };
    const QString tooLong = QStringLiteral("查询条件有误：条件太长（%1 个字符，最多 8192 个）");
    const QString deep10k = repeat(QStringLiteral("("), 10000) + leaf + repeat(QStringLiteral(")"), 10000);
    const QString nots = repeat(QStringLiteral(".not. "), 100000) + leaf;
    QStringList ands(20000, leaf);
    const QString and20k = ands.join(QStringLiteral(" .and. "));
    const QString literal = QStringLiteral("\"") + QString(1024 * 1024, QChar(0x6708)) + QStringLiteral("\"$内容");
    const QString deep17 = repeat(QStringLiteral("("), 17) + leaf + repeat(QStringLiteral(")"), 17);
    QStringList terms257(257, leaf);
    const Case cases[] = {
        {"10,000 levels", deep10k, tooLong.arg(deep10k.size())},
        {"100,000 .not.", nots, tooLong.arg(nots.size())},
        {"20,000 .and. terms", and20k, tooLong.arg(and20k.size())},
        {"a literal of 1 MB", literal, tooLong.arg(literal.size())},
        {"17 levels", deep17, QStringLiteral("查询条件有误：查询条件的括号嵌套太深（最多 16 层）\n条件：") + deep17},
        {"257 terms", terms257.join(QStringLiteral(".or.")),
         QStringLiteral("查询条件有误：查询条件的项太多（最多 256 项）\n条件：") +
             terms257.join(QStringLiteral(".or."))},
    };
    const QString before = QStringLiteral("\"明\"$内容");
    ASSERT_TRUE(ts->poem().setFilter(before));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        EXPECT_EQ(countUnder(c.cond, &message), -1);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(ts->poem().filter(), before);  // the condition in force stays
        ASSERT_TRUE(ts->poem().setFilter(before));
    }
}

// At the bounds SQLite takes every condition, with and without the
// character index, and the answers are those of the rule.
TEST_F(Bounds, ConditionsWithinTheBoundsAreAnswered)
{
    const QString moon = QStringLiteral("\"月\"$内容");
    const QString wind = QStringLiteral("\"风\"$内容");
    // 16 levels alternating .and./.or./.not.: (月 .and. .not. (风 .or. (月 .and. .not. (…))))
    QString nested = moon;
    for (int level = 0; level < 16; ++level)
        nested = level % 2 ? QStringLiteral("(%1 .and. .not. %2)").arg(moon, nested)
                           : QStringLiteral("(%1 .or. %2)").arg(wind, nested);
    QStringList ors(128, moon), ands(128, QStringLiteral(".not. \"雪\"$内容"));
    struct Case {
        const char *name;
        QString cond;
        qint64 count;
    };
    const Case cases[] = {
        {"16 levels", nested, 2},  // it comes down to 月 .and. .not. 风
        {"41 .not.", repeat(QStringLiteral(".not. "), 41) + moon, 2},
        {"40 .not.", repeat(QStringLiteral(".not. "), 40) + moon, 2},
        {"256 terms",
         ors.join(QStringLiteral(" .or. ")) + QStringLiteral(" .and. ") + ands.join(QStringLiteral(" .and. ")), 2},
        {"a literal longer than the index takes", QStringLiteral("\"%1\"$内容").arg(QString(100, QChar(0x6708))), 0},
        {"a long literal that is there",
         QStringLiteral("\"春风又绿江南岸\"$内容 .or. \"%1\"$内容").arg(QString(70, QChar(0x6708))), 1},
    };
    const Case more[] = {
        {"a literal holding a NUL", QStringLiteral("\"明") + QChar(0) + QStringLiteral("\"$内容 .or. \"孤烟\"$内容"),
         1},
        {"a chain of 200 sums",
         QStringLiteral("编号") + repeat(QStringLiteral(" - 1"), 200) + QStringLiteral(" < -197"), 2},
    };
    for (const bool index : {true, false}) {
        ts->poem().setCharIndex(index);
        for (const Case &c : more) {
            SCOPED_TRACE(std::string(c.name) + (index ? " (index)" : " (scan)"));
            QString message;
            EXPECT_EQ(countUnder(c.cond, &message), c.count) << qPrintable(message);
        }
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (index ? " (index)" : " (scan)"));
            QString message;
            EXPECT_EQ(countUnder(c.cond, &message), c.count) << qPrintable(message);
        }
    }
}
