// The same-rhyme and antithesis look-ups of the workbenches.
#include <gtest/gtest.h>

#include "composition/lookups.h"
#include "metrefixture.h"
#include "store/text.h"

using namespace qinvera;
using namespace qinvera::composition;
namespace fx = qinvera::testing;

TEST(SameRhyme, GroupsOfTheArticle)
{
    const QString article = QStringLiteral("［上平声一东］东同中\n［上平声二冬］冬中钟\n［下平声七阳］阳光");
    struct Case {
        const char *what;
        const char *lookup;
        QString groups;
    };
    const Case cases[] = {
        {"a character of two groups shows both", "中", QStringLiteral("［上平声一东］东同中\n［上平声二冬］冬中钟\n")},
        {"a character of the last group runs to the end", "光", QStringLiteral("［下平声七阳］阳光")},
        {"text found only inside headings shows nothing", "上平声", QString()},
        {"not found", "甲", QString()},
        {"empty", "", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sameRhymeGroups(article, QString::fromUtf8(c.lookup), RhymeBook::Pingshui), c.groups) << c.what;
    // A character listed twice in one group yields that group twice.
    EXPECT_EQ(sameRhymeGroups(QStringLiteral("【第一部】东冬东【第二部】江"), QStringLiteral("东"), RhymeBook::Ciyun),
              QStringLiteral("【第一部】东冬东【第一部】东冬东"));
    // The other book's brackets are not headings.
    EXPECT_EQ(sameRhymeGroups(article, QStringLiteral("光"), RhymeBook::Ciyun), QString());
}

TEST(SameRhyme, ReadsTheArticleFromTheStore)
{
    fx::TempStore st;
    const SameRhymeResult missing = sameRhyme(*st, QStringLiteral("东"), RhymeBook::Pingshui);
    EXPECT_EQ(missing.kind, SameRhymeResult::MissingArticle);
    EXPECT_EQ(missing.message, store::Message::warning(QStringLiteral("数据库中没有平水韵部")));
    EXPECT_EQ(sameRhyme(*st, QStringLiteral("东"), RhymeBook::Ciyun).message.text,
              QStringLiteral("数据库中没有词韵简编"));

    EXPECT_GT(st->area(QStringLiteral("poemcs"))
                  .append({{QStringLiteral("文章题目"), QStringLiteral("词韵简编")},
                           {QStringLiteral("内容"), QStringLiteral("【第一部】东冬\n【第二部】江阳")}}),
              0);
    const SameRhymeResult r = sameRhyme(*st, QStringLiteral(" 阳 "), RhymeBook::Ciyun);
    EXPECT_EQ(r.kind, SameRhymeResult::Shown);
    EXPECT_EQ(r.text, QStringLiteral("［词韵简编］中“阳”字的同韵字如下：\n【第二部】江阳"));
    EXPECT_EQ(sameRhyme(*st, QStringLiteral("第一部"), RhymeBook::Ciyun).kind, SameRhymeResult::NothingFound);
    EXPECT_EQ(sameRhyme(*st, QString(), RhymeBook::Ciyun).kind, SameRhymeResult::NothingFound);
}

namespace {

struct Antithesis : ::testing::Test {
    fx::TempStore st;
    void add(const QString &a, const QString &b, qint64 n)
    {
        EXPECT_GT(st->area(QStringLiteral("ctc"))
                      .append({{QStringLiteral("起词"), a}, {QStringLiteral("对词"), b}, {QStringLiteral("次数"), n}}),
                  0);
    }
    static QString line(const QString &partner, qint64 n)
    {
        return QString(7, QLatin1Char(' ')) + store::text::padToWidth(partner, 20) + QStringLiteral("%1\n").arg(n, 10);
    }
};

}  // namespace

TEST_F(Antithesis, PartnersStrongestFirst)
{
    add(QStringLiteral("山"), QStringLiteral("水"), 5);
    add(QStringLiteral("海"), QStringLiteral("山"), 9);  // found from either side
    add(QStringLiteral("山"), QStringLiteral("水"), 5);  // the same pair twice: listed once
    add(QStringLiteral("山"), QStringLiteral("河"), 3);
    add(QStringLiteral("山"), QStringLiteral("河"), 4);       // another count: listed again
    add(QStringLiteral("山川"), QStringLiteral("日月"), 50);  // a longer word does not match
    const store::Message m = antithesis(*st, QStringLiteral(" 山 "));
    EXPECT_EQ(m.title, QStringLiteral("系统提示"));
    EXPECT_EQ(m.icon, store::Icon::Exclamation);
    EXPECT_EQ(m.text, QStringLiteral("［山］的对偶字及紧密度：\n") + line(QStringLiteral("海"), 9) +
                          line(QStringLiteral("水"), 5) + line(QStringLiteral("河"), 4) +
                          line(QStringLiteral("河"), 3));

    // Whole words also under the prefix comparison.
    st->settings().setEquality(store::TextEquality::Prefix);
    EXPECT_EQ(antithesis(*st, QStringLiteral("山")).text, m.text);
    EXPECT_EQ(antithesis(*st, QStringLiteral("月")).text, QStringLiteral("找不到对偶字!"));
    EXPECT_EQ(antithesis(*st, QString()).text, QStringLiteral("找不到对偶字!"));
}

TEST_F(Antithesis, ElevenRowsAtMost)
{
    for (int i = 1; i <= 12; ++i)
        add(QStringLiteral("云"), QString(QChar(u'甲' + i)), i);
    const QStringList lines = antithesis(*st, QStringLiteral("云")).text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12);  // the head line and eleven partners
    EXPECT_EQ(lines[1] + QLatin1Char('\n'), line(QString(QChar(u'甲' + 12)), 12));
    EXPECT_EQ(lines[11] + QLatin1Char('\n'), line(QString(QChar(u'甲' + 2)), 2));
}
