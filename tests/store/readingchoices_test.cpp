// The poem of the day (the same all day, another the next, the starter
// selections first) and the pinyin line of a whole poem (多音字 by the word
// they stand in).
#include <gtest/gtest.h>

#include <QSet>

#include "store/poempinyin.h"
#include "store/readingchoices.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

TEST(PoemOfTheDay, SameAllDayAnotherTomorrowStarterFirst)
{
    qinvera::testing::TempStore ts;
    for (int i = 0; i < 30; ++i)
        ASSERT_GT(ts->poem().append(
                      {{QStringLiteral("题目"), QStringLiteral("诗%1").arg(i)},
                       {QStringLiteral("内容"), QStringLiteral("月。")},
                       {QStringLiteral("出处"), i % 3 == 0 ? QStringLiteral("唐诗三百首") : QStringLiteral("全唐诗")}}),
                  0);
    const QDate day(2026, 12, 21);
    const qint64 today = poemOfTheDay(*ts, day);
    EXPECT_EQ(poemOfTheDay(*ts, day), today);
    QSet<qint64> days;
    for (int d = 0; d < 10; ++d) {
        const qint64 r = poemOfTheDay(*ts, day.addDays(d));
        ASSERT_TRUE(ts->poem().goTo(r));
        EXPECT_EQ(ts->poem().text(QStringLiteral("出处")), QStringLiteral("唐诗三百首"));
        days << r;
    }
    EXPECT_EQ(days.size(), 10);  // ten days, ten poems of the ten starter ones
    EXPECT_NE(poemOfTheDay(*ts, day.addDays(1)), today);
}

TEST(PoemPinyin, ReadsCharactersOfSeveralReadingsByTheirWord)
{
    qinvera::testing::TempStore ts;
    const char *py[][3] = {{"长", "zhǎng", "cháng"}, {"相", "xiāng", "xiàng"}, {"思", "sī", ""},   {"明", "míng", ""},
                           {"月", "yuè", ""},        {"何", "hé", ""},         {"时", "shí", ""},  {"照", "zhào", ""},
                           {"我", "wǒ", ""},         {"还", "hái", "huán"},    {"大", "dà", "dài"}};
    for (const auto &r : py)
        ASSERT_TRUE(ts->db().run(QStringLiteral("INSERT INTO py(hz, py, dyz, zs) VALUES (?, ?, ?, '')"),
                                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])}));
    EXPECT_EQ(poempinyin::poemPinyin(*ts, QStringLiteral("长相思\n明月何时照我还？")),
              (QStringList{QStringLiteral("cháng xiāng sī"), QStringLiteral("míng yuè hé shí zhào wǒ huán？")}));
    // A word of the phrase reading list (table poemcy).
    ASSERT_TRUE(ts->db().run(QStringLiteral("INSERT INTO poemcy(词语, 拼音) VALUES ('大夫', 'dài fū')")));
    ASSERT_TRUE(ts->db().run(QStringLiteral("INSERT INTO py(hz, py, dyz, zs) VALUES ('夫', 'fū', 'fú', '')")));
    EXPECT_EQ(poempinyin::poemPinyin(*ts, QStringLiteral("大夫")), QStringList{QStringLiteral("dài fū")});
    // Without a word, the first reading; a traditional character by its
    // simplified form; a character without a reading as itself.
    EXPECT_EQ(poempinyin::poemPinyin(*ts, QStringLiteral("长大，還。鳥")),
              (QStringList{QStringLiteral("zhǎng dà， hái。 鸟")}));
}
