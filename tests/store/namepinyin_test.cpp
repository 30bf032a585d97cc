// Finding authors and titles by pinyin: full syllables with or without
// tones, or initials, from the index (readings from the table py).
#include <gtest/gtest.h>

#include "store/namepinyin.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

TEST(NamePinyin, NormalizesTonesAndRefusesOtherText)
{
    struct Case {
        const char *typed, *expected;
    } cases[] = {{"libai", "libai"},        {"Lǐ Bái", "libai"}, {"li3bai2", "libai"}, {"lǚ", "lv"},
                 {"jing'yesi", "jingyesi"}, {"李白", ""},        {"li,bai", ""},       {"", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(namepinyin::normalized(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected)) << c.typed;
}

TEST(NamePinyin, FindsAuthorsAndTitlesBySyllablesOrInitials)
{
    qinvera::testing::TempStore ts;
    Database &db = ts->db();
    const char *readings[][3] = {{"李", "lǐ", ""},         {"白", "bái", ""}, {"静", "jìng", ""},
                                 {"夜", "yè", ""},         {"思", "sī", ""},  {"长", "zhǎng", "cháng"},
                                 {"相", "xiāng", "xiàng"}, {"百", "bǎi", ""}, {"药", "yào", ""}};
    for (const auto &r : readings)
        ASSERT_TRUE(db.run(QStringLiteral("INSERT INTO py(hz, py, dyz, zs) VALUES (?, ?, ?, '')"),
                           {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])}));
    WorkArea &poem = ts->poem();
    const char *poems[][2] = {{"静夜思", "李白"}, {"长相思", "李白"}, {"夜思", "李百药"}};
    for (const auto &p : poems)
        ASSERT_GT(poem.append({{QStringLiteral("题目"), QString::fromUtf8(p[0])},
                               {QStringLiteral("作者"), QString::fromUtf8(p[1])},
                               {QStringLiteral("内容"), QStringLiteral("月。")}}),
                  0);
    QString e;
    ASSERT_TRUE(namepinyin::rebuild(db, &e)) << e.toStdString();
    using K = namepinyin::Kind;
    struct Case {
        K kind;
        const char *typed;
        QStringList expected;
    } cases[] = {
        {K::Author, "libai", {QStringLiteral("李白")}},
        {K::Author, "lb", {QStringLiteral("李白")}},  // exact initials before the longer names
        {K::Author, "lǐbái", {QStringLiteral("李白")}},
        {K::Author, "libaiy", {QStringLiteral("李百药")}},  // no exact match: the names that begin so
        {K::Author, "lby", {QStringLiteral("李百药")}},
        {K::Title, "jys", {QStringLiteral("静夜思")}},
        {K::Title, "jingyesi", {QStringLiteral("静夜思")}},
        {K::Title, "changxiangsi", {QStringLiteral("长相思")}},  // a second reading
        {K::Title, "zhangxiangsi", {QStringLiteral("长相思")}},
        {K::Title, "ys", {QStringLiteral("夜思")}},
        {K::Title, "du", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namepinyin::find(db, c.kind, QString::fromUtf8(c.typed)), c.expected) << c.typed;
}
