// pinyinInitials, its initials table, and the small helpers of the procedure library.
#include <gtest/gtest.h>

#include "store/gbk.h"
#include "store/helpers.h"
#include "store/pinyin.h"
#include "store/scriptedprompt.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

QString fromGbk(uint16_t code) { return QString::fromUcs4(std::u32string(1, gbk::charOf(code)).data(), 1); }

}  // namespace

TEST(InitialsTable, HasTheLevelOneRunsBlanksAndLevelTwoRows)
{
    const QString &t = pinyin::initialsTable();
    ASSERT_EQ(t.size(), 7194);
    // Run boundaries: last slot of one run and first of the next.
    struct Edge {
        uint16_t code;
        char letter;
    } edges[] = {{0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xB2C0, 'B'}, {0xB2C1, 'C'}, {0xB7A1, 'E'},
                 {0xB7A2, 'F'}, {0xBBF6, 'H'}, {0xBBF7, 'J'}, {0xC5B6, 'O'}, {0xC5BD, 'O'}, {0xC5BE, 'P'},
                 {0xCDD9, 'T'}, {0xCDDA, 'W'}, {0xD4D0, 'Y'}, {0xD4D1, 'Z'}, {0xD7F9, 'Z'}};
    for (const Edge &e : edges) {
        const int q = 100 * (e.code >> 8) + (e.code & 0xFF) - 17760;
        EXPECT_EQ(t.at(q - 1), QLatin1Char(e.letter)) << std::hex << e.code;
    }
    EXPECT_EQ(t.mid(3989, 11), QString(11, QLatin1Char(' ')));
    // Each level-2 row ends in 6 spare blanks, except the last.
    for (int row = 0; row < 31; ++row)
        EXPECT_EQ(t.mid(4000 + row * 100 + 94, 6), QString(6, QLatin1Char(' '))) << row;
    EXPECT_NE(t.at(7193), QLatin1Char(' '));
}

TEST(InitialsTable, LevelTwoRowsMatchTheHanDatabase)
{
    const QString path = pinyin::defaultUnihanPath();
    if (path.isEmpty())
        GTEST_SKIP() << "no Unihan_Readings on this machine";
    QHash<char32_t, QStringList> readings;
    QString err;
    ASSERT_TRUE(pinyin::readUnihan(path, readings, &err)) << err.toStdString();
    EXPECT_GT(readings.size(), 20000);
    EXPECT_EQ(readings.value(U'行').value(0), QStringLiteral("xíng"));
    EXPECT_TRUE(readings.value(U'行').contains(QStringLiteral("háng")));
    const QString rows = pinyin::levelTwoRows(readings);
    EXPECT_EQ(rows, pinyin::initialsTable().mid(4000)) << rows.toStdString();
}

TEST(Pinyin, InitialOfSyllable)
{
    const struct {
        const char16_t *syllable;
        char initial;
    } cases[] = {{u"ǎi", 'A'}, {u"lǜ", 'L'}, {u"Zhōng", 'Z'}, {u"ē", 'E'}, {u"ó", 'O'}, {u"", 0}, {u"1", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(pinyin::initialOf(QString::fromUtf16(c.syllable)), c.initial ? QChar(c.initial) : QChar())
            << QString::fromUtf16(c.syllable).toStdString();
}

TEST(Topy, InitialsOfNamesAndTexts)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("啊"), QStringLiteral("A")},
        {QStringLiteral("座"), QStringLiteral("Z")},
        {QStringLiteral("李白"), QStringLiteral("LB")},
        {QStringLiteral("杜甫"), QStringLiteral("DF")},
        {QStringLiteral("白居易"), QStringLiteral("BJY")},
        {QStringLiteral("纳兰·性德"), QStringLiteral("NLVXD")},
        {QStringLiteral("  王维  "), QStringLiteral("WW")},
        {QStringLiteral("王 维"), QStringLiteral("W W")},
        {QStringLiteral("A李3"), QStringLiteral("AL3")},
        {QStringLiteral("，。"), QStringLiteral("VV")},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        // level 2 (ordered by radical): 亓 丌 鄢 冼
        {QStringLiteral("亓"), QStringLiteral("Q")},
        {QStringLiteral("鄢"), QStringLiteral("Y")},
        {QStringLiteral("冼"), QStringLiteral("X")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pinyinInitials(c.in), c.out) << c.in.toStdString();
}

TEST(Topy, UnassignedAndOutsideCharacters)
{
    // D7FA to D7FE have no character in GB2312; their slots are blanks.
    for (int q = 3990; q <= 3994; ++q)
        EXPECT_EQ(pinyin::initialsTable().at(q - 1), QLatin1Char(' '));
    // No character of the code table has those codes, so no text reaches
    // the blank slots: GB18030 gives them the private-use characters
    // U+E810..U+E814, which are not Han characters and have no initial.
    for (uint16_t code = 0xD7FA; code <= 0xD7FE; ++code) {
        EXPECT_EQ(gbk::charOf(code), 0u) << std::hex << code;
        const QString privateUse = QString(QChar(char16_t(0xE810 + (code - 0xD7FA))));
        EXPECT_EQ(pinyinInitials(QStringLiteral("李") + privateUse), QStringLiteral("L")) << std::hex << code;
    }
    // A character outside GB2312 takes the initial of its Mandarin reading
    // (陳 chén, 賀 hè) when the Han database is installed; a non-Han
    // character outside GB2312 gives nothing.
    if (!pinyin::defaultUnihanPath().isEmpty()) {
        EXPECT_EQ(pinyinInitials(QStringLiteral("陳賀")), QStringLiteral("CH"));
        EXPECT_EQ(pinyinInitials(QString::fromUcs4(U"\U00020000")), QStringLiteral("H"));  // 𠀀 hē
    }
    EXPECT_EQ(pinyinInitials(QStringLiteral("ب李é")), QStringLiteral("LV"));  // é is a pinyin letter of row A8
    EXPECT_EQ(fromGbk(0xB0A1), QStringLiteral("啊"));
}

TEST(Helpers, IsChinese)
{
    EXPECT_FALSE(isChinese(QString()));
    EXPECT_FALSE(isChinese(QStringLiteral("abc 12")));
    EXPECT_TRUE(isChinese(QStringLiteral("ab中")));
    EXPECT_TRUE(isChinese(QStringLiteral("，")));
}

TEST(Helpers, chineseNumeral)
{
    EXPECT_EQ(chineseNumeral(0), QString());
    EXPECT_EQ(chineseNumeral(1), QStringLiteral("一"));
    EXPECT_EQ(chineseNumeral(9), QStringLiteral("九"));
    EXPECT_EQ(chineseNumeral(10), QString());
}

TEST(Helpers, DollarReadsAmounts)
{
    const struct {
        double amount;
        const char16_t *words;
    } cases[] = {
        {0, u"无金额"},
        {10, u"一十元整"},
        {1, u"一元整"},
        {15, u"一十五元整"},
        {101, u"一百零一元整"},
        {1010, u"一千零一十元整"},
        {10000, u"一万元整"},
        {10005.3, u"一万零五元三角"},
        {20300405, u"二千零三十万零四百零五元整"},
        {100000005, u"一亿零五元整"},
        {123456789012.0, u"一千二百三十四亿五千六百七十八万九千零一十二元整"},
        {0.5, u"五角"},
        {0.05, u"五分"},
        {0.75, u"七角五分"},
        {3.05, u"三元零五分"},
        {2.4, u"二元四角"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(amountInChinese(c.amount), QString::fromUtf16(c.words)) << c.amount;
}

TEST(Helpers, NotYet)
{
    store::ScriptedPrompt prompt;
    NotYet(prompt);
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(prompt.texts().first(), QStringLiteral("正在建造中"));
}
