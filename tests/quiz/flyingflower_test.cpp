// 飞花令: the reader's line is checked against the library (holds the
// character, found, not said before), and the program answers with a line
// not said yet, from the starter selections first.
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "quiz/flyingflower.h"
#include "quiz/flyingflowerwindow.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "store/verseindex.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::quiz;
using Verdict = FlyingFlowerGame::Verdict;

namespace {

struct FlyingFlower : ::testing::Test {
    qinvera::testing::TempStore ts;
    void SetUp() override
    {
        const char *poems[][4] = {
            {"春晓", "孟浩然", "春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。", "唐诗三百首"},
            {"江南逢李龟年", "杜甫", "岐王宅里寻常见，崔九堂前几度闻。\n正是江南好风景，落花时节又逢君。",
             "唐诗三百首"},
            {"无名", "某", "山花烂漫时，野花遍地开。", "全唐诗"},
        };
        for (const auto &p : poems)
            ASSERT_GT(ts->poem().append({{QStringLiteral("题目"), QString::fromUtf8(p[0])},
                                         {QStringLiteral("作者"), QString::fromUtf8(p[1])},
                                         {QStringLiteral("内容"), QString::fromUtf8(p[2])},
                                         {QStringLiteral("出处"), QString::fromUtf8(p[3])}}),
                      0);
        ASSERT_TRUE(store::verseindex::rebuild(ts->db()));
    }
};

}  // namespace

TEST_F(FlyingFlower, ChecksTheReadersLinesAndAnswersWithUnusedOnesFamousFirst)
{
    FlyingFlowerGame game(ts->db(), QStringLiteral("花"), [](int) { return 0; });
    EXPECT_EQ(game.readerSays(QStringLiteral("春眠不觉晓")), Verdict::LacksCharacter);
    EXPECT_EQ(game.readerSays(QStringLiteral("花开花落")), Verdict::NotFound);
    EXPECT_EQ(game.readerSays(QStringLiteral("  ")), Verdict::Empty);
    EXPECT_EQ(game.readerSays(QStringLiteral("山花烂漫时。")), Verdict::Accepted);  // punctuation does not count
    EXPECT_EQ(game.turns().last().line.title, QStringLiteral("无名"));
    ASSERT_TRUE(game.programAnswers());
    EXPECT_EQ(game.turns().last().line.text, QStringLiteral("花落知多少"));  // 唐诗三百首 first
    EXPECT_EQ(game.readerSays(QStringLiteral("花落知多少")), Verdict::AlreadySaid);
    EXPECT_EQ(game.readerSays(QStringLiteral("落花時節又逢君")), Verdict::Accepted);  // traditional input
    // The famous lines are said: the program takes the one left.
    ASSERT_TRUE(game.programAnswers());
    EXPECT_EQ(game.turns().last().line.text, QStringLiteral("野花遍地开"));
    EXPECT_FALSE(game.programAnswers());
    EXPECT_EQ(game.turns().size(), 4);
    EXPECT_EQ(FlyingFlowerGame::message(Verdict::NotFound, QStringLiteral("花"), QStringLiteral("花开花落")),
              QStringLiteral("诗库中找不到“花开花落”这一句。"));
}

TEST_F(FlyingFlower, TheScreenPlaysRoundsAndListsLines)
{
    store::ScriptedPrompt prompt;
    shell::Context ctx(*ts, prompt);
    qinvera::testing::TestScreenRunner runner;
    ctx.setRunner(&runner);
    FlyingFlowerWindow w(ctx, [](int) { return 0; });
    w.show();
    w.startGame();
    w.lineBox()->setText(QStringLiteral("山花烂漫时"));
    QTest::keyClick(w.lineBox(), Qt::Key_Return);
    ASSERT_EQ(w.game()->turns().size(), 2);
    EXPECT_TRUE(w.gameLog()->toPlainText().contains(QStringLiteral("Qinvera：花落知多少")));
    w.lineBox()->setText(QStringLiteral("山花烂漫时"));
    QTest::keyClick(w.lineBox(), Qt::Key_Return);
    EXPECT_EQ(w.gameNote()->text(), QStringLiteral("“山花烂漫时”已经说过了，请换一句。"));

    w.characterBox()->setText(QStringLiteral("花"));
    w.positionBox()->setValue(2);
    w.findLines();
    ASSERT_EQ(w.lineList()->rowCount(), 3);
    EXPECT_EQ(w.lineList()->item(0, 0)->text(), QStringLiteral("落花时节又逢君"));
    EXPECT_EQ(w.lineList()->item(1, 0)->text(), QStringLiteral("山花烂漫时"));
    EXPECT_EQ(w.lineList()->item(2, 0)->text(), QStringLiteral("野花遍地开"));
    EXPECT_EQ(w.lineList()->item(2, 1)->text(), QStringLiteral("无名"));
}
