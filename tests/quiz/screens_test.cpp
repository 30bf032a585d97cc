// The quiz window and the score board driven as a member drives them, with
// a fixed random source and a clock the test moves.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "quiz/quizwindow.h"
#include "quiz/scoreboardwindow.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::quiz;

namespace {

struct QuizScreens : ::testing::Test {
    qinvera::testing::TempStore store;
    store::ScriptedPrompt prompt;
    qinvera::testing::TestScreenRunner runner;
    shell::Context ctx{*store, prompt};
    RandomSource random{3};
    ManualClock clock;

    void SetUp() override
    {
        ctx.setRunner(&runner);
        ctx.state().signedInMember = QStringLiteral("张三");
        ASSERT_GT(store->area(QStringLiteral("poemuser")).append({{QStringLiteral("姓名"), QStringLiteral("张三")}}),
                  0);
        ASSERT_GT(store->poem().append({{QStringLiteral("题目"), QStringLiteral("静夜思")},
                                        {QStringLiteral("作者"), QStringLiteral("李白")},
                                        {QStringLiteral("内容"), QStringLiteral("床前明月光，疑是地上霜。")}}),
                  0);
        ASSERT_GT(store->area(QStringLiteral("poemtj"))
                      .append({{QStringLiteral("说明"), QStringLiteral("李白")},
                               {QStringLiteral("条件"), QStringLiteral("作者=\"李白\"")}}),
                  0);
        ASSERT_GT(store->area(QStringLiteral("poemtj"))
                      .append({{QStringLiteral("说明"), QStringLiteral("王维")},
                               {QStringLiteral("条件"), QStringLiteral("作者=\"王维\"")}}),
                  0);
    }
    QString lastMessage() const { return prompt.entries.isEmpty() ? QString() : prompt.entries.last().message.text; }
};

}  // namespace

TEST_F(QuizScreens, AskJudgeAndCount)
{
    QuizWindow w(ctx, &random, &clock);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("你好！张三你目前的积分是:0分"));
    EXPECT_EQ(w.conditionBox()->placeholderText(), QStringLiteral("请先在此选择条件再按开始"));
    EXPECT_FALSE(w.startButton()->isEnabled());
    w.chooseCondition(w.conditionBox()->findText(QStringLiteral("李白")));
    EXPECT_TRUE(w.startButton()->isEnabled());

    // 猜作者
    w.pages()->setCurrentIndex(0);
    w.start();
    const auto &author = w.page(QuestionKind::Author);
    EXPECT_EQ(author.title->text(), QStringLiteral("静夜思"));
    EXPECT_EQ(author.text->toPlainText(), QStringLiteral("床前明月光，疑是地上霜。"));
    EXPECT_FALSE(w.startButton()->isEnabled());
    author.answer->setText(QStringLiteral(" 李白 "));
    author.ok->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("恭喜你！你做对了！加5分"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("你好！张三你目前的积分是:5分"));
    EXPECT_TRUE(author.title->text().isEmpty());
    EXPECT_TRUE(w.startButton()->isEnabled());

    // 填空: the asterisk replaces the hidden character.
    w.pages()->setCurrentIndex(2);
    w.start();
    const auto &blank = w.page(QuestionKind::Blank);
    const QString shown = blank.text->toPlainText();
    EXPECT_EQ(shown.count(QChar(u'＊')), 1);
    EXPECT_EQ(blank.author->text(), QStringLiteral("李白"));
    const QString hidden = w.quiz().question()->hidden;
    EXPECT_EQ(QString(shown).replace(QChar(u'＊'), hidden), QStringLiteral("床前明月光，疑是地上霜。"));
    blank.answer->setText(QStringLiteral("错"));
    blank.ok->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("很遗憾！正确答案是：") + hidden);

    // 确定 without an open question counts nothing.
    const Scores before = w.quiz().scores();
    w.page(QuestionKind::Title).ok->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("请先按“开始”出题。"));
    const Scores after = w.quiz().scores();
    EXPECT_EQ(after.answered, before.answered);
    EXPECT_EQ(after.answered, 2);
    EXPECT_EQ(after.wrong, 1);
}

TEST_F(QuizScreens, AnAnswerWithoutAQuestionIsToldWhatToDoAsTheStartButtonStands)
{
    QuizWindow w(ctx, &random, &clock);
    w.show();
    const QString chooseFirst = QStringLiteral("请先在工具栏的条件列表中选择一个有诗词的条件，再按“开始”出题。");
    // 开始 greyed for want of poems: the message does not send the user to it.
    for (const char *condition : {"", "王维"}) {
        SCOPED_TRACE(condition);
        if (*condition)
            w.chooseCondition(w.conditionBox()->findText(QString::fromUtf8(condition)));
        ASSERT_FALSE(w.startButton()->isEnabled());
        w.page(QuestionKind::Author).ok->click();
        EXPECT_EQ(lastMessage(), chooseFirst);
    }
    // 开始 greyed while a question is open on another page: that page is named.
    w.chooseCondition(w.conditionBox()->findText(QStringLiteral("李白")));
    w.pages()->setCurrentIndex(0);
    w.start();
    ASSERT_FALSE(w.startButton()->isEnabled());
    w.page(QuestionKind::Title).answer->setText(QStringLiteral("静夜思"));
    w.page(QuestionKind::Title).ok->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("题目在“猜作者”页上，请到那一页作答。"));
    EXPECT_TRUE(w.quiz().asking()) << "the open question stays";
    EXPECT_EQ(w.quiz().scores().answered, 0);
    // 开始 pressable: the plain request.
    w.page(QuestionKind::Author).answer->setText(QStringLiteral("李白"));
    w.page(QuestionKind::Author).ok->click();
    ASSERT_TRUE(w.startButton()->isEnabled());
    w.page(QuestionKind::Author).ok->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("请先按“开始”出题。"));
}

TEST_F(QuizScreens, TimeOutEmptiesTheActivePage)
{
    QuizWindow w(ctx, &random, &clock);
    w.show();
    w.chooseCondition(w.conditionBox()->findText(QStringLiteral("李白")));
    w.pages()->setCurrentIndex(1);
    w.start();
    EXPECT_TRUE(w.answerTimer().isActive());
    w.pages()->setCurrentIndex(0);  // switching pages keeps the time running
    w.page(QuestionKind::Author).answer->setText(QStringLiteral("半句"));
    clock.advance(29000);
    w.tick();
    EXPECT_TRUE(prompt.entries.isEmpty());
    clock.advance(1000);
    w.tick();
    EXPECT_EQ(lastMessage(), QStringLiteral("很遗憾，你已经超时了，请在30秒钟内答完"));
    EXPECT_TRUE(w.page(QuestionKind::Author).answer->text().isEmpty());
    EXPECT_FALSE(w.answerTimer().isActive());
    EXPECT_TRUE(w.startButton()->isEnabled());
    EXPECT_EQ(w.quiz().scores().wrong, 1);
    EXPECT_EQ(w.quiz().scores().answered, 1);
}

TEST_F(QuizScreens, ConditionWithoutPoemsSaysSo)
{
    QuizWindow w(ctx, &random, &clock);
    w.chooseCondition(w.conditionBox()->findText(QStringLiteral("王维")));
    EXPECT_EQ(lastMessage(), QStringLiteral("很遗憾！库中没有您所要的数据。"));
    EXPECT_FALSE(w.startButton()->isEnabled());
}

TEST_F(QuizScreens, ScoreBoardShowsTheRankingAndPutsTheOrderBack)
{
    store::WorkArea &members = store->area(QStringLiteral("poemuser"));
    ASSERT_GT(members.append({{QStringLiteral("姓名"), QStringLiteral("李四")}, {QStringLiteral("积分"), 25}}), 0);
    ASSERT_GT(members.append({{QStringLiteral("姓名"), QStringLiteral("王五")}, {QStringLiteral("积分"), 10}}), 0);
    ASSERT_TRUE(members.setOrder(QStringLiteral("姓名")));
    QuizWindow w(ctx, &random, &clock);
    w.show();
    {
        ScoreBoardWindow board(ctx);
        board.show();
        EXPECT_EQ(board.windowTitle(), QStringLiteral("积分排行榜"));
        QAbstractItemModel *m = board.grid()->model();
        ASSERT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("测试者"));
        EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("出错次数"));
        EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("李四"));
        EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("王五"));
        EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("张三"));
        EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("0"));  // never answered: zeros
        board.accept();
    }
    EXPECT_EQ(members.order(), QStringLiteral("姓名"));
    w.showBoard();
    EXPECT_EQ(runner.classes, QStringList{QStringLiteral("qinvera::quiz::ScoreBoardWindow")});
    EXPECT_TRUE(w.isVisible());  // shown again when the board closes
}
