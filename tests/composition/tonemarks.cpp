// The tone-mark page of the poem browser.
#include <gtest/gtest.h>

#include "composition/metre.h"
#include "metrefixture.h"

using namespace qinvera;
namespace fx = qinvera::testing;

namespace {

QString head(const QString &user)
{
    return QStringLiteral(
               "注：本软件依平水韵区分平仄和韵部，本表中平仄系由软件自动判断而成，其中\"可平可仄\"非代表此处格律"
               "\"可平可仄\"，而表示此字可能读作平声，也可能读作仄声，软件无法判断此处究竟读作何声，只好暂且如此"
               "标注，还请%1自已多加斟酌！\n○平声  ●仄声  ⊙可平可仄  △平韵   ▲仄韵\n\n")
        .arg(user);
}

struct ToneMarks : ::testing::Test {
    fx::TempStore st;
    void SetUp() override
    {
        fx::addRhymes(*st, {{"东", "平", "上平声一东", "平", "第一部"},
                            {"风", "平", "上平声一东", "平", "第一部"},
                            {"中", "平", "上平声一东", "平", " 第一部 "},
                            {"月", "仄", "入声六月", "仄", "第十八部"},
                            {"雪", "仄", "入声九屑", "仄", "第十八部"},
                            {"看", "重", "上平声十四寒", "平", "第七部"}});
    }
    QString page(const QString &content, const QString &genre = QStringLiteral("五绝"))
    {
        return composition::toneMarkPage(*st, QStringLiteral(" 李四 "), content, genre);
    }
};

}  // namespace

TEST_F(ToneMarks, QuatrainWithTwoClausesPerLine)
{
    // The first clause of the first line ends on 东, of the poem's ci rhyme
    // group: it takes the rhyme mark too.  Unknown characters and the
    // punctuation get two blanks; an unknown character before "。" gets ▲.
    const QString poem = QStringLiteral("东风月看东，月雪东风中。\n甲甲甲甲甲，风月东雪甲。");
    EXPECT_EQ(page(poem),
              head(QStringLiteral("李四")) + QStringLiteral("本作的韵脚是：上平声一东；可\"第一部\"通押。\n\n"
                                                            "东风月看东，月雪东风中。\n○○●⊙△  ●●○○△  \n"
                                                            "甲甲甲甲甲，风月东雪甲。\n            ○●○●▲  \n"));
}

TEST_F(ToneMarks, RulesOfTheMarkLines)
{
    struct Case {
        const char *what;
        const char *content;
        const char *genre;
        QString body;  // the page after the note
    };
    const Case cases[] = {
        {"without 。 no rhyme-group line and no first-line rule", "东风，东风！", "五绝",
         QStringLiteral("东风，东风！\n○○  ○△  \n")},
        {"only a clause of the same ci group rhymes with the line", "月雪，月东中。", "五绝",
         QStringLiteral("本作的韵脚是：上平声一东；可\"第一部\"通押。\n\n月雪，月东中。\n●●  ●○△  \n")},
        {"the rule holds for the first line only", "东，风。\n东，风。", "五绝",
         QStringLiteral("本作的韵脚是：上平声一东；可\"第一部\"通押。\n\n东，风。\n△  △  \n东，风。\n○  △  \n")},
        {"a ci takes the ci tones", "看东。", "词",
         QStringLiteral("本作的韵脚是：上平声一东；可\"第一部\"通押。\n\n看东。\n○△  \n")},
        {"a sanqu has empty mark lines", "看东。\n月。", "散曲",
         QStringLiteral("本作的韵脚是：上平声一东；可\"第一部\"通押。\n\n看东。\n\n月。\n\n")},
        {"half-width characters get no mark; a rhyme character missing from the table gives no group line",
         "东 a风，甲。", "五律", QStringLiteral("东 a风，甲。\n○○  ▲  \n")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(page(QString::fromUtf8(c.content), QString::fromUtf8(c.genre)), head(QStringLiteral("李四")) + c.body)
            << c.what;
}

TEST_F(ToneMarks, LongLinesFollowTheMemoLineWidth)
{
    // A line of 61 characters is two memo lines of 120 and 2 bytes.
    const QString line = QString(61, QChar(u'东'));
    EXPECT_EQ(page(line), head(QStringLiteral("李四")) + QString(60, QChar(u'东')) + QStringLiteral("\n") +
                              QString(60, QChar(u'○')) + QStringLiteral("\n东\n○\n"));
}
