#include <gtest/gtest.h>

#include "store/wordreadings.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

// A small list in the shape of 词语读音.tsv (readings as the dictionaries give them).
const QList<QPair<QString, QString>> rows = {
    {QStringLiteral("正月"), QStringLiteral("zhēng yuè")},
    {QStringLiteral("看守"), QStringLiteral("kān shǒu")},
    {QStringLiteral("长相"), QStringLiteral("zhǎng xiàng")},
    {QStringLiteral("相思"), QStringLiteral("xiāng sī")},
    {QStringLiteral("长安"), QStringLiteral("cháng ān")},
    {QStringLiteral("长安城"), QStringLiteral("cháng ān chéng")},
    {QStringLiteral("重阳"), QStringLiteral("chóng yáng")},
    {QStringLiteral("阳春"), QStringLiteral("yáng chūn")},
    {QStringLiteral("坏行"), QStringLiteral("huài")},  // syllable count differs: left out
};

QString joined(const QStringList &l) { return l.join(QLatin1Char('|')); }

}  // namespace

TEST(WordReadings, EachCharacterGetsTheReadingOfTheWordCoveringIt)
{
    const WordReadings w = WordReadings::fromRows(rows);
    const struct {
        const char16_t *text, *expected;
    } cases[] = {
        {u"正月初一", u"zhēng|yuè||"},
        {u"春风正开", u"|||"},  // no listed word: nothing decided
        {u"看守寒门", u"kān|shǒu||"},
        {u"长相思", u"||"},                    // 长相 and 相思 disagree on 相: neither decides any character
        {u"西入长安城", u"||cháng|ān|chéng"},  // nested words agreeing
        {u"重阳春", u"chóng|yáng|chūn"},       // overlapping words agreeing on 阳
        {u"坏行", u"|"},
        {u"𠀋正月", u"|zhēng|yuè"},  // a character outside the BMP counts once
        {u"", u""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QStringList got = w.readingsOf(text);
        EXPECT_EQ(joined(got), QString::fromUtf16(c.expected)) << qPrintable(text);
    }
    EXPECT_TRUE(w.readingOf(QStringLiteral("坏行")).isEmpty());
    EXPECT_EQ(w.readingOf(QStringLiteral("看守")), (QStringList{QStringLiteral("kān"), QStringLiteral("shǒu")}));
}

TEST(WordReadings, AWordInsideALongerOneYieldsToIt)
{
    const WordReadings w = WordReadings::fromRows({{QStringLiteral("长相"), QStringLiteral("zhǎng xiàng")},
                                                   {QStringLiteral("长相思"), QStringLiteral("cháng xiāng sī")}});
    EXPECT_EQ(joined(w.readingsOf(u"长相思")), QStringLiteral("cháng|xiāng|sī"));
    EXPECT_EQ(joined(w.readingsOf(u"其长相")), QStringLiteral("|zhǎng|xiàng"));
}

TEST(WordReadings, LoadForReadsOnlyTheWordsOfTheTextAndSkipsDeletedRows)
{
    qinvera::testing::TempStore ts;
    Store &s = *ts;
    for (const auto &r : rows)
        ASSERT_TRUE(s.db().run(QStringLiteral("INSERT INTO poemcy (词语, 拼音) VALUES (?, ?)"), {r.first, r.second}));
    ASSERT_TRUE(s.db().run(QStringLiteral("UPDATE poemcy SET _del = 1 WHERE 词语 = '重阳'")));

    const WordReadings some = WordReadings::loadFor(s, u"正月长安");
    EXPECT_EQ(some.size(), 2);
    EXPECT_EQ(joined(some.readingsOf(u"正月长安")), QStringLiteral("zhēng|yuè|cháng|ān"));

    const WordReadings all = WordReadings::load(s);
    EXPECT_EQ(all.size(), 7);  // nine rows, less the deleted one and the one of the wrong length
    EXPECT_TRUE(all.readingOf(QStringLiteral("重阳")).isEmpty());
    EXPECT_TRUE(WordReadings::loadFor(s, u"重阳").isEmpty());
}

TEST(WordReadings, LoadForAnyTextAnswersEveryTextAsLoadForDoes)
{
    qinvera::testing::TempStore ts;
    Store &s = *ts;
    const QList<QPair<QString, QString>> stored = {
        {QStringLiteral(" 正月"), QStringLiteral("zhèng yuè")},  // not as a text has it: never looked up
        {QStringLiteral("正月"), QStringLiteral("zhēng yuè")},
        {QStringLiteral("正月"), QStringLiteral("zhèng yuè")},         // a second row of a word: the first counts
        {QStringLiteral("一剪梅"), QStringLiteral(" yī  jiǎn méi ")},  // blanks about the syllables; 一剪 is no word
        {QStringLiteral("卡拉OK"), QStringLiteral("kǎ lā ōu kèi")},    // not all Han: a text's runs never hold it
        {QStringLiteral("重阳"), QStringLiteral("chóng yáng")},        // deleted below
        {QStringLiteral("长安"), QStringLiteral("cháng ān")},
    };
    for (const auto &r : stored)
        ASSERT_TRUE(s.db().run(QStringLiteral("INSERT INTO poemcy (词语, 拼音) VALUES (?, ?)"), {r.first, r.second}));
    ASSERT_TRUE(s.db().run(QStringLiteral("UPDATE poemcy SET _del = 1 WHERE 词语 = '重阳'")));

    const WordReadings any = WordReadings::loadForAnyText(s);
    const struct {
        const char16_t *text, *expected;
    } cases[] = {
        {u"正月看一剪梅", u"zhēng|yuè||yī|jiǎn|méi"},
        {u"卡拉OK重阳", u"|||||"},
        {u"长安 正月", u"cháng|ān||zhēng|yuè"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(joined(any.readingsOf(text)), QString::fromUtf16(c.expected)) << qPrintable(text);
        EXPECT_EQ(joined(WordReadings::loadFor(s, text).readingsOf(text)), QString::fromUtf16(c.expected))
            << qPrintable(text);
    }
    EXPECT_EQ(any.readingOf(QStringLiteral("一剪梅")),
              (QStringList{QStringLiteral("yī"), QStringLiteral("jiǎn"), QStringLiteral("méi")}));
}
