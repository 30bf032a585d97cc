#include <QMap>
#include <gtest/gtest.h>

#include "quiz/quiz.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::quiz;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct QuizTest : ::testing::Test {
    qinvera::testing::TempStore store;
    RandomSource random{42};
    ManualClock clock;

    qint64 addPoem(const QString &title, const QString &author, const QString &text)
    {
        EXPECT_GT(
            store->poem().append(
                {{QStringLiteral("题目"), title}, {QStringLiteral("作者"), author}, {QStringLiteral("内容"), text}}),
            0);
        return store->poem().recno();
    }
    void addMember(const QString &name, qint64 total = 0)
    {
        EXPECT_GT(store->area(QStringLiteral("poemuser"))
                      .append({{QStringLiteral("姓名"), name}, {QStringLiteral("积分"), total}}),
                  0);
    }
    void saveCondition(const QString &description, const QString &condition)
    {
        EXPECT_GT(store->area(QStringLiteral("poemtj"))
                      .append({{QStringLiteral("说明"), description}, {QStringLiteral("条件"), condition}}),
                  0);
    }
};

}  // namespace

TEST(QuizBlanks, Candidates)
{
    const struct {
        const char *text;
        QList<int> indices;
    } cases[] = {
        {"春眠，不觉？晓。", {0, 1, 3, 4, 6}},  // ，？。 never hidden
        {"好！", {0, 1}},                       // ！ may be hidden
        {"a 甲；\n乙", {2, 3, 5}},              // ASCII passed over, ； a candidate
        {"\U00020000甲", {0, 1}},               // a rare character is one
        {"，。？ab", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(blankCandidates(QString::fromUtf8(c.text)), c.indices) << c.text;
}

TEST(QuizJudging, AnswersAreTrimmedAndComparedWhole)
{
    Question q;
    q.kind = QuestionKind::Author;
    q.author = QStringLiteral("李白");
    q.title = QStringLiteral("静夜思");
    const struct {
        QuestionKind kind;
        const char *answer;
        bool right;
        const char *message;
    } cases[] = {
        {QuestionKind::Author, "  李白 ", true, "恭喜你！你做对了！加5分"},
        {QuestionKind::Author, "李白甲", false, "很遗憾！正确答案是：李白"},  // only begins with the name
        {QuestionKind::Author, "李", false, "很遗憾！正确答案是：李白"},
        {QuestionKind::Title, "静夜思", true, "恭喜你！你做对了！加5分"},
        {QuestionKind::Title, "", false, "很遗憾！正确答案是：静夜思"},
    };
    for (store::TextEquality mode : {store::TextEquality::Exact, store::TextEquality::Prefix})
        for (const auto &c : cases) {
            q.kind = c.kind;
            const Judgement j = judge(q, QString::fromUtf8(c.answer), mode);
            EXPECT_EQ(j.right, c.right) << c.answer;
            EXPECT_EQ(j.points, c.right ? 5 : 0);
            EXPECT_EQ(j.message, QString::fromUtf8(c.message));
        }
}

TEST(QuizJudging, BlankFollowsTheRunWideEquality)
{
    Question q;
    q.kind = QuestionKind::Blank;
    q.hidden = QStringLiteral("月");
    EXPECT_TRUE(judge(q, QStringLiteral(" 月 "), store::TextEquality::Exact).right);
    EXPECT_EQ(judge(q, QStringLiteral("月"), store::TextEquality::Exact).message,
              QStringLiteral("恭喜你！你做对了！加10分"));
    EXPECT_EQ(judge(q, QStringLiteral("月"), store::TextEquality::Exact).points, 10);
    EXPECT_FALSE(judge(q, QStringLiteral("月光"), store::TextEquality::Exact).right);
    EXPECT_TRUE(judge(q, QStringLiteral("月光"), store::TextEquality::Prefix).right);
    EXPECT_FALSE(judge(q, QStringLiteral("光月"), store::TextEquality::Prefix).right);
    EXPECT_FALSE(judge(q, QString(), store::TextEquality::Prefix).right);
    EXPECT_EQ(judge(q, QStringLiteral("日"), store::TextEquality::Prefix).message,
              QStringLiteral("很遗憾！正确答案是：月"));
}

TEST_F(QuizTest, PoolOfOneAlwaysAsksThatPoem)
{
    addPoem(QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙丁"));
    const qint64 only = addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"), QStringLiteral("床前明月光"));
    Quiz quiz(*store, random, clock, QString());
    quiz.setPool({only});
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(quiz.start(QuestionKind::Title), Quiz::Start::Asked);
        EXPECT_EQ(quiz.question()->recno, only);
        EXPECT_EQ(store->poem().recno(), only);  // the current poem
        EXPECT_EQ(quiz.question()->author, QStringLiteral("李白"));
        ASSERT_TRUE(quiz.answer(QuestionKind::Title, QStringLiteral("静夜思"))->right);
    }
}

TEST_F(QuizTest, EveryEntryOfThePoolIsDrawn)
{
    QList<qint64> pool;
    for (int i = 0; i < 4; ++i)
        pool << addPoem(QString::number(i), QStringLiteral("某"), QStringLiteral("甲"));
    Quiz quiz(*store, random, clock, QString());
    quiz.setPool(pool);
    QMap<qint64, int> seen;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(quiz.start(QuestionKind::Author), Quiz::Start::Asked);
        ++seen[quiz.question()->recno];
        quiz.answer(QuestionKind::Author, QString());
    }
    ASSERT_EQ(seen.size(), 4);
    for (int n : seen)
        EXPECT_GT(n, 400);  // 500 expected each
}

TEST_F(QuizTest, BlankHidesOneCandidate)
{
    const qint64 bang = addPoem(QStringLiteral("叹"), QStringLiteral("某"), QStringLiteral("，！。"));
    Quiz quiz(*store, random, clock, QString());
    quiz.setPool({bang});
    ASSERT_EQ(quiz.start(QuestionKind::Blank), Quiz::Start::Asked);
    EXPECT_EQ(quiz.question()->hidden, QStringLiteral("！"));
    EXPECT_EQ(quiz.question()->text, QStringLiteral("，＊。"));
    EXPECT_EQ(quiz.question()->hiddenPos, 1);
    EXPECT_TRUE(quiz.answer(QuestionKind::Blank, QStringLiteral("！"))->right);

    // A rare character outside the basic plane is hidden whole.
    const qint64 rare = addPoem(QStringLiteral("僻"), QStringLiteral("某"), QStringLiteral("ab\U00020000"));
    quiz.setPool({rare});
    ASSERT_EQ(quiz.start(QuestionKind::Blank), Quiz::Start::Asked);
    EXPECT_EQ(quiz.question()->text, QStringLiteral("ab＊"));
    EXPECT_EQ(quiz.question()->hidden, QStringLiteral("\U00020000"));
    EXPECT_EQ(quiz.question()->hiddenPos, 2);
}

TEST_F(QuizTest, EmptyPoolAndPoemsWithoutCandidates)
{
    Quiz quiz(*store, random, clock, QString());
    EXPECT_EQ(quiz.start(QuestionKind::Author), Quiz::Start::EmptyPool);
    const qint64 none = addPoem(QStringLiteral("空"), QStringLiteral("某"), QStringLiteral("，。abc"));
    quiz.setPool({none});
    EXPECT_EQ(quiz.start(QuestionKind::Blank), Quiz::Start::NoBlank);
    EXPECT_FALSE(quiz.asking());
    // Another poem of the pool is drawn instead.
    const qint64 some = addPoem(QStringLiteral("有"), QStringLiteral("某"), QStringLiteral("甲，"));
    quiz.setPool({none, some, none});
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(quiz.start(QuestionKind::Blank), Quiz::Start::Asked);
        EXPECT_EQ(quiz.question()->recno, some);
        EXPECT_EQ(quiz.start(QuestionKind::Blank), Quiz::Start::Busy);
        quiz.answer(QuestionKind::Blank, QStringLiteral("甲"));
    }
    // The author page's poem is not judged on the title page.
    quiz.start(QuestionKind::Author);
    EXPECT_FALSE(quiz.answer(QuestionKind::Title, QStringLiteral("有")).has_value());
    EXPECT_TRUE(quiz.asking());
}

TEST_F(QuizTest, PoolFromASavedCondition)
{
    const qint64 a = addPoem(QStringLiteral("一"), QStringLiteral("李白"), QStringLiteral("甲"));
    addPoem(QStringLiteral("二"), QStringLiteral("杜甫"), QStringLiteral("乙"));
    const qint64 c = addPoem(QStringLiteral("三"), QStringLiteral("李白"), QStringLiteral("丙"));
    const qint64 d = addPoem(QStringLiteral("四"), QStringLiteral("李白"), QStringLiteral("丁"));
    ASSERT_TRUE(store->poem().goTo(d));
    ASSERT_TRUE(store->poem().mark());
    saveCondition(QStringLiteral("李白的诗"), QStringLiteral("作者=\"李白\""));
    saveCondition(QStringLiteral("全部"), QString());
    saveCondition(QStringLiteral("王维"), QStringLiteral("作者=\"王维\""));
    Quiz quiz(*store, random, clock, QString());
    EXPECT_EQ(quiz.conditions(),
              (QStringList{QStringLiteral("李白的诗"), QStringLiteral("全部"), QStringLiteral("王维")}));
    qint64 n = -1;
    ASSERT_TRUE(quiz.choosePool(QStringLiteral("李白的诗"), &n));
    EXPECT_EQ(quiz.pool(), (QList<qint64>{a, c}));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(quiz.choosePool(QStringLiteral("没有这个")));
    EXPECT_EQ(quiz.pool(), (QList<qint64>{a, c}));  // unchanged
    ASSERT_TRUE(quiz.choosePool(QStringLiteral("全部"), &n));
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(quiz.choosePool(QStringLiteral("王维"), &n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(quiz.start(QuestionKind::Author), Quiz::Start::EmptyPool);
}

TEST_F(QuizTest, TimeOutCountsAsAWrongAnswer)
{
    addMember(QStringLiteral("张三"));
    const qint64 p = addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"), QStringLiteral("床前明月光"));
    Quiz quiz(*store, random, clock, QStringLiteral("张三"));
    quiz.setPool({p});
    ASSERT_EQ(quiz.start(QuestionKind::Author), Quiz::Start::Asked);
    clock.advance(kAnswerTimeMs - 1);
    EXPECT_FALSE(quiz.checkTimeOut());
    EXPECT_EQ(quiz.remainingMs(), 1);
    clock.advance(1);
    EXPECT_TRUE(quiz.checkTimeOut());
    EXPECT_FALSE(quiz.asking());
    EXPECT_FALSE(quiz.checkTimeOut());  // once
    EXPECT_FALSE(quiz.answer(QuestionKind::Author, QStringLiteral("李白")).has_value());
    Scores s = quiz.scores();
    EXPECT_EQ(s.answered, 1);
    EXPECT_EQ(s.wrong, 1);
    EXPECT_EQ(s.total, 0);

    // A judged question never also times out.
    ASSERT_EQ(quiz.start(QuestionKind::Author), Quiz::Start::Asked);
    clock.advance(1000);
    EXPECT_TRUE(quiz.answer(QuestionKind::Author, QStringLiteral("李白"))->right);
    clock.advance(kAnswerTimeMs);
    EXPECT_FALSE(quiz.checkTimeOut());
    s = quiz.scores();
    EXPECT_EQ(s.answered, 2);
    EXPECT_EQ(s.wrong, 1);
    EXPECT_EQ(s.author, 5);
}

TEST_F(QuizTest, TotalIsTheSumOfTheThreeScores)
{
    addMember(QStringLiteral("李四"));
    addMember(QStringLiteral("张三"));
    QList<qint64> pool;
    for (int i = 0; i < 5; ++i)
        pool << addPoem(QStringLiteral("题%1").arg(i), QStringLiteral("作者%1").arg(i),
                        QStringLiteral("春眠不觉晓，处处闻啼鸟。"));
    Quiz quiz(*store, random, clock, QStringLiteral("张三"));
    quiz.setPool(pool);
    EXPECT_EQ(quiz.caption(), QStringLiteral("你好！张三你目前的积分是:0分"));

    RandomSource script(7);
    qint64 points[3] = {0, 0, 0}, answered = 0, wrong = 0;
    for (int i = 0; i < 60; ++i) {
        const auto kind = QuestionKind(script.below(3));
        ASSERT_EQ(quiz.start(kind), Quiz::Start::Asked);
        const Question q = *quiz.question();
        ++answered;
        switch (script.below(3)) {
        case 0: {  // right
            const QString a = kind == QuestionKind::Author  ? q.author
                              : kind == QuestionKind::Title ? q.title
                                                            : q.hidden;
            ASSERT_TRUE(quiz.answer(kind, QLatin1Char(' ') + a)->right);
            points[int(kind)] += kind == QuestionKind::Blank ? 10 : 5;
            break;
        }
        case 1:  // wrong
            ASSERT_FALSE(quiz.answer(kind, QStringLiteral("错"))->right);
            ++wrong;
            break;
        default:  // time-out
            clock.advance(kAnswerTimeMs);
            ASSERT_TRUE(quiz.checkTimeOut());
            ++wrong;
        }
        const Scores s = quiz.scores();
        ASSERT_EQ(s.total, s.author + s.title + s.blank);
    }
    const Scores s = quiz.scores();
    EXPECT_EQ(s.author, points[0]);
    EXPECT_EQ(s.title, points[1]);
    EXPECT_EQ(s.blank, points[2]);
    EXPECT_EQ(s.answered, answered);
    EXPECT_EQ(s.wrong, wrong);
    EXPECT_EQ(quiz.caption(), QStringLiteral("你好！张三你目前的积分是:%1分").arg(s.total));
    EXPECT_EQ(ScoreBook(*store, QStringLiteral("李四")).scores().answered, 0);  // the other member untouched
}

TEST_F(QuizTest, MemberWithoutRecordCountsNothing)
{
    addMember(QStringLiteral("张三丰"));
    const qint64 p = addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"), QStringLiteral("床前明月光"));
    store->settings().setEquality(store::TextEquality::Prefix);
    Quiz quiz(*store, random, clock, QStringLiteral("张三"));  // not 张三丰
    EXPECT_FALSE(quiz.hasMember());
    EXPECT_EQ(quiz.caption(), QStringLiteral("小测验"));
    quiz.setPool({p});
    quiz.start(QuestionKind::Author);
    EXPECT_EQ(quiz.answer(QuestionKind::Author, QStringLiteral("李白"))->message,
              QStringLiteral("恭喜你！你做对了！加5分"));
    EXPECT_EQ(ScoreBook(*store, QStringLiteral("张三丰")).scores().total, 0);
}

TEST_F(QuizTest, BoardOrderIsDescendingTotalAndIsPutBack)
{
    addMember(QStringLiteral("甲"), 10);
    addMember(QStringLiteral("乙"), 30);
    addMember(QStringLiteral("丙"), 20);
    addMember(QStringLiteral("丁"), 30);
    addMember(QStringLiteral("戊"), 0);
    store::WorkArea &members = store->area(QStringLiteral("poemuser"));
    ASSERT_TRUE(members.setOrder(QStringLiteral("姓名")));
    members.goFirst();
    const qint64 current = members.recno();
    {
        BoardOrder order(members);
        QStringList names;
        for (const auto &row : members.rows(0, 100, kBoardFields))
            names << row.values[0].toString() + row.values[1].toString();
        // Equal totals as the tag jf gives them (descending, later records first).
        EXPECT_EQ(names, (QStringList{QStringLiteral("丁30"), QStringLiteral("乙30"), QStringLiteral("丙20"),
                                      QStringLiteral("甲10"), QStringLiteral("戊0")}));
    }
    EXPECT_EQ(members.order(), QStringLiteral("姓名"));
    EXPECT_EQ(members.recno(), current);
}
