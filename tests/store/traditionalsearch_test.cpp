// Conditions take traditional characters: a literal is also sought in its
// simplified form (as the import converts), and what its own characters
// find stays found.
#include <gtest/gtest.h>

#include "store/chinesescript.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

TEST(TraditionalSearch, TraditionalLiteralsFindTheSimplifiedText)
{
    ASSERT_TRUE(script::available());
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    const char *poems[][3] = {{"长恨歌", "白居易", "汉皇重色思倾国，御宇多年求不得。"},
                              {"长安春望", "卢纶", "东风吹雨过青山，却望千门草色闲。"},
                              {"静夜思", "李白", "床前明月光，疑是地上霜。"},
                              {"易赞", "某", "乾坤定矣，日月长明。"}};
    for (const auto &p : poems)
        ASSERT_GT(poem.append({{QStringLiteral("题目"), QString::fromUtf8(p[0])},
                               {QStringLiteral("作者"), QString::fromUtf8(p[1])},
                               {QStringLiteral("内容"), QString::fromUtf8(p[2])}}),
                  0);
    struct Case {
        const char *condition;
        qint64 count;
    } cases[] = {
        {"\"長安\"$题目", 1},    {"\"长安\"$题目", 1}, {"\"長恨歌\"$题目.or.\"長恨歌\"$内容", 1},
        {"作者 == \"李白\"", 1}, {"\"乾坤\"$内容", 1}, {"\"乾\"$内容", 1},  // 乾 alone converts to 干
        {"\"長\"$题目", 2},      {"\"東風\"$内容", 1}, {"!\"長安\"$题目", 3},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(poem.setFilter(QString::fromUtf8(c.condition))) << c.condition;
        EXPECT_EQ(poem.count(), c.count) << c.condition;
    }
}

TEST(TraditionalSearch, ConvertsBothWays)
{
    EXPECT_EQ(script::toSimplified(QStringLiteral("舉頭望明月，低頭思故鄉。")),
              QStringLiteral("举头望明月，低头思故乡。"));
    EXPECT_EQ(script::toTraditional(QStringLiteral("举头望明月，低头思故乡。")),
              QStringLiteral("舉頭望明月，低頭思故鄉。"));
    EXPECT_EQ(script::toSimplified(QStringLiteral("abc")), QStringLiteral("abc"));
    const QString withNul = QStringLiteral("長") + QChar(0) + QStringLiteral("安");  // kept whole
    EXPECT_EQ(script::toSimplified(withNul), QStringLiteral("长") + QChar(0) + QStringLiteral("安"));
}
