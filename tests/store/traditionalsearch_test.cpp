// Conditions take traditional characters: a literal is also sought in its
// simplified form (as the import converts), and what its own characters
// find stays found.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

// Short texts are looked up in the table of t2s's keys before the converter
// is opened: a text with a key (a character, or a phrase of characters that
// are no keys alone) is converted, one without is given back as it is.
TEST(TraditionalSearch, ShortTextsLookedUpBeforeConverting)
{
    struct Case {
        const char16_t *text, *simplified;
        bool mayChange;
    } cases[] = {
        {u"長安", u"长安", true},
        {u"沈默", u"沉默", true},              // a phrase key: 沈 alone stays
        {u"\U00029028", u"\U0002B55A", true},  // a key beyond the basic plane
        {u"月照", u"月照", false},
        {u"李白", u"李白", false},
        {u"沈", u"沈", false},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(script::t2sMayChange(text), c.mayChange) << text.toStdString();
        EXPECT_EQ(script::toSimplified(text), QString::fromUtf16(c.simplified)) << text.toStdString();
    }
}

// The table written from OpenCC's dictionaries holds every key of this
// machine's: a key missing from it would leave a traditional search text
// unconverted.
TEST(TraditionalSearch, KeyTableCoversTheDictionaries)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("opencc_dict"));
    if (tool.isEmpty())
        GTEST_SKIP() << "opencc_dict is not installed";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    int keys = 0;
    for (const QString name : {QStringLiteral("TSCharacters"), QStringLiteral("TSPhrases")}) {
        const QString out = tmp.filePath(name + QStringLiteral(".txt"));
        ASSERT_EQ(QProcess::execute(tool, {QStringLiteral("-i"), QStringLiteral("/usr/share/opencc/%1.ocd2").arg(name),
                                           QStringLiteral("-o"), out, QStringLiteral("-f"), QStringLiteral("ocd2"),
                                           QStringLiteral("-t"), QStringLiteral("text")}),
                  0);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QString key = QString::fromUtf8(line.left(line.indexOf('\t')));
            ++keys;
            EXPECT_TRUE(script::t2sMayChange(key)) << name.toStdString() << " " << key.toStdString();
        }
    }
    EXPECT_GT(keys, 1000);
}
