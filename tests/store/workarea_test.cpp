#include <gtest/gtest.h>

#include "store/maintenance.h"
#include "store/scriptedprompt.h"
#include "store/systemsettings.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

qint64 addPoem(WorkArea &poem, const QString &author, const QString &title, const QString &content = QString(),
               const QString &era = QStringLiteral("唐"))
{
    return poem.append({{QStringLiteral("作者"), author},
                        {QStringLiteral("题目"), title},
                        {QStringLiteral("年代"), era},
                        {QStringLiteral("内容"), content}});
}

class WorkAreaTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
};

}  // namespace

TEST_F(WorkAreaTest, AppendedNumbersAreUniqueAndKnownAtOnce)
{
    QSet<qint64> seen;
    for (int i = 0; i < 5; ++i) {
        const qint64 rec = addPoem(poem, QStringLiteral("李白"), QStringLiteral("题%1").arg(i));
        ASSERT_GT(rec, 0);
        EXPECT_EQ(poem.recno(), rec);
        const qint64 n = poem.number(QStringLiteral("编号"));
        EXPECT_GT(n, 0);
        EXPECT_FALSE(seen.contains(n));
        seen.insert(n);
    }
    // A marked poem keeps its number; the next append still gets a new one.
    ASSERT_TRUE(poem.mark());
    addPoem(poem, QStringLiteral("杜甫"), QStringLiteral("登高"));
    EXPECT_FALSE(seen.contains(poem.number(QStringLiteral("编号"))));
    // Automatic numbers are never written by the caller.
    ASSERT_GT(poem.append({{QStringLiteral("编号"), 1}, {QStringLiteral("题目"), QStringLiteral("x")}}), 0);
    EXPECT_EQ(poem.number(QStringLiteral("编号")), 7);
}

TEST_F(WorkAreaTest, FieldWidthsCutInBytesAndTrailingBlanksGo)
{
    const QString title25 = QString(25, QChar(0x6708));
    ASSERT_GT(poem.append({{QStringLiteral("题目"), title25},
                           {QStringLiteral("年代"), QStringLiteral("南北朝")},
                           {QStringLiteral("作者"), QStringLiteral("李白   ")},
                           {QStringLiteral("类别"), QStringLiteral("ab山水cd")}}),
              0);
    EXPECT_EQ(poem.text(QStringLiteral("题目")), QString(20, QChar(0x6708)));
    EXPECT_EQ(poem.text(QStringLiteral("年代")), QStringLiteral("南北"));
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("李白"));
    EXPECT_EQ(poem.text(QStringLiteral("类别")), QStringLiteral("ab山水cd"));
    ASSERT_TRUE(poem.replace(QStringLiteral("年代"), QStringLiteral("a南北")));
    EXPECT_EQ(poem.text(QStringLiteral("年代")), QStringLiteral("a南"));
    // Memos keep their length and store LF line breaks.
    ASSERT_TRUE(poem.replace(QStringLiteral("内容"), QStringLiteral("一\r\n二\r三")));
    EXPECT_EQ(poem.text(QStringLiteral("内容")), QStringLiteral("一\n二\n三"));
}

TEST_F(WorkAreaTest, MarkedRecordsHideAndReappearWithTheSwitch)
{
    addPoem(poem, QStringLiteral("甲"), QStringLiteral("一"));
    const qint64 second = addPoem(poem, QStringLiteral("乙"), QStringLiteral("二"));
    addPoem(poem, QStringLiteral("丙"), QStringLiteral("三"));
    ASSERT_TRUE(poem.goTo(second));
    ASSERT_TRUE(poem.mark());
    EXPECT_TRUE(poem.isMarked());
    EXPECT_EQ(poem.count(), 2);
    EXPECT_EQ(poem.countAll(), 3);
    poem.goFirst();
    poem.next();
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("丙"));
    ts->settings().setShowDeleted(true);
    EXPECT_EQ(poem.count(), 3);
    poem.goFirst();
    poem.next();
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("乙"));
    EXPECT_TRUE(poem.isMarked());
    ASSERT_TRUE(poem.unmark());
    ts->settings().setShowDeleted(false);
    EXPECT_EQ(poem.count(), 3);
}

TEST_F(WorkAreaTest, MovementReachesEndAndBeforeFirst)
{
    for (const char *a : {"甲", "乙", "丙"})
        addPoem(poem, QString::fromUtf8(a), QStringLiteral("题"));
    poem.goLast();
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("丙"));
    poem.next();
    EXPECT_TRUE(poem.eof());
    EXPECT_EQ(poem.recno(), 0);
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QString());  // every field reads empty at the end
    EXPECT_EQ(poem.number(QStringLiteral("编号")), 0);
    poem.next();  // stays at the end
    EXPECT_TRUE(poem.eof());
    poem.prior();  // from the end back to the last record
    EXPECT_FALSE(poem.eof());
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("丙"));
    poem.goFirst();
    EXPECT_FALSE(poem.bof());
    poem.prior();
    EXPECT_TRUE(poem.bof());
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("甲"));  // stays on the first record
    poem.next();
    EXPECT_FALSE(poem.bof());
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("乙"));
    // An empty record set is at the beginning and the end at once.
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者==\"无\"")));
    poem.goFirst();
    EXPECT_TRUE(poem.bof());
    EXPECT_TRUE(poem.eof());
}

TEST_F(WorkAreaTest, OrdersByTagsInGbkOrder)
{
    addPoem(poem, QStringLiteral("杜甫"), QStringLiteral("登高"));
    addPoem(poem, QStringLiteral("李白"), QStringLiteral("静夜思"));
    addPoem(poem, QStringLiteral("白居易"), QStringLiteral("长恨歌"));
    addPoem(poem, QStringLiteral("李白"), QStringLiteral("将进酒"));
    ASSERT_TRUE(poem.setOrder(QStringLiteral("作者题目")));
    QStringList seen;
    for (poem.goFirst(); !poem.eof(); poem.next())
        seen << poem.text(QStringLiteral("作者")) + poem.text(QStringLiteral("题目"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("白居易长恨歌"), QStringLiteral("杜甫登高"),
                                 QStringLiteral("李白将进酒"), QStringLiteral("李白静夜思")}));
    // Backwards gives the reverse.
    QStringList back;
    for (poem.goLast(); !poem.bof(); poem.prior())
        back << poem.text(QStringLiteral("题目"));
    EXPECT_EQ(back, (QStringList{QStringLiteral("静夜思"), QStringLiteral("将进酒"), QStringLiteral("登高"),
                                 QStringLiteral("长恨歌")}));
    EXPECT_FALSE(poem.setOrder(QStringLiteral("没有")));
    EXPECT_EQ(poem.order(), QStringLiteral("作者题目"));
    // Grid reads follow the same order and positions agree with them.
    const auto rows = poem.rows(1, 2, {QStringLiteral("题目")});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].values[0].toString(), QStringLiteral("登高"));
    EXPECT_EQ(poem.positionOf(rows[1].recno), 2);
}

TEST_F(WorkAreaTest, DescendingTagsWalkFromTheTop)
{
    WorkArea &users = ts->area(QStringLiteral("poemuser"));
    for (int score : {30, 10, 50, 20})
        ASSERT_GT(users.append(
                      {{QStringLiteral("姓名"), QStringLiteral("人%1").arg(score)}, {QStringLiteral("积分"), score}}),
                  0);
    ASSERT_TRUE(users.setOrder(QStringLiteral("jf")));
    QList<qint64> seen;
    for (users.goFirst(); !users.eof(); users.next())
        seen << users.number(QStringLiteral("积分"));
    EXPECT_EQ(seen, (QList<qint64>{50, 30, 20, 10}));
}

TEST_F(WorkAreaTest, UniqueNumberTagHoldsOnlyTheFirstOfEqualNumbers)
{
    addPoem(poem, QStringLiteral("甲"), QStringLiteral("一"));
    addPoem(poem, QStringLiteral("乙"), QStringLiteral("二"));
    // A copy with a repeated number (as an old import could leave it).
    ASSERT_TRUE(ts->db().run(QStringLiteral("INSERT INTO poem (编号, 作者, 题目) VALUES (1, '丙', '三')")));
    ASSERT_TRUE(poem.setOrder(QStringLiteral("编号")));
    QStringList seen;
    for (poem.goFirst(); !poem.eof(); poem.next())
        seen << poem.text(QStringLiteral("作者"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_TRUE(poem.seek(1));
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("甲"));
    ASSERT_TRUE(poem.setOrder(QString()));
    EXPECT_EQ(poem.count(), 3);
}

TEST_F(WorkAreaTest, SeekFollowsTheRunWideEquality)
{
    addPoem(poem, QStringLiteral("李白"), QStringLiteral("静夜思"));
    addPoem(poem, QStringLiteral("李商隐"), QStringLiteral("锦瑟"));
    ASSERT_TRUE(poem.setOrder(QStringLiteral("作者")));
    EXPECT_FALSE(poem.seek(QStringLiteral("李")));
    EXPECT_TRUE(poem.eof());
    EXPECT_TRUE(poem.seek(QStringLiteral("李白  ")));
    ts->settings().setEquality(TextEquality::Prefix);
    ASSERT_TRUE(poem.seek(QStringLiteral("李")));
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("李白"));
    EXPECT_FALSE(poem.seekExact({QStringLiteral("李")}));
    // Seek of a missing number leaves the pointer at the end.
    EXPECT_FALSE(poem.seek(99, QStringLiteral("编号")));
    EXPECT_TRUE(poem.eof());
    // Compound keys: author then title.
    EXPECT_TRUE(poem.seek({QStringLiteral("李商隐"), QStringLiteral("锦")}, QStringLiteral("作者题目")));
    EXPECT_EQ(poem.text(QStringLiteral("题目")), QStringLiteral("锦瑟"));
    // The seek respects the condition in force.
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者=\"李商隐\"")));
    EXPECT_FALSE(poem.seek(QStringLiteral("李白")));
}

TEST_F(WorkAreaTest, LocateAndContinue)
{
    addPoem(poem, QStringLiteral("甲"), QStringLiteral("月一"));
    addPoem(poem, QStringLiteral("乙"), QStringLiteral("日"));
    addPoem(poem, QStringLiteral("丙"), QStringLiteral("月二"));
    ASSERT_TRUE(poem.locate(QStringLiteral("\"月\"$题目")));
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("甲"));
    EXPECT_TRUE(poem.continueLocate());
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("丙"));
    EXPECT_FALSE(poem.continueLocate());
    EXPECT_TRUE(poem.eof());
    EXPECT_FALSE(poem.found());
    QString err;
    poem.goFirst();
    EXPECT_FALSE(poem.locate(QStringLiteral("\"月\"$"), &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(poem.text(QStringLiteral("作者")), QStringLiteral("甲"));  // the pointer did not move
}

TEST_F(WorkAreaTest, BadConditionKeepsTheConditionInForce)
{
    addPoem(poem, QStringLiteral("李白"), QStringLiteral("静夜思"));
    addPoem(poem, QStringLiteral("杜甫"), QStringLiteral("登高"));
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者=\"杜甫\"")));
    const char *bad[] = {"作者=",          "作者=\"李白",   "朝代=\"唐\"", "(作者=\"李白\"",    "作者=5",
                         "\"a\"$作者编号", "作者 \"李白\"", "题目",        "foo.作者=\"李白\"", "作者=\"李白\" .and."};
    for (const char *b : bad) {
        QString err;
        EXPECT_FALSE(poem.setFilter(QString::fromUtf8(b), &err)) << b;
        EXPECT_FALSE(err.isEmpty()) << b;
        EXPECT_EQ(poem.filter(), QStringLiteral("作者=\"杜甫\"")) << b;
        EXPECT_EQ(poem.count(), 1) << b;
    }
}

TEST(SystemSettings, FirstRecordWithDefaults)
{
    qinvera::testing::TempStore ts;
    SystemSettings &xt = ts->systemSettings();
    EXPECT_EQ(xt.values().font, QStringLiteral("宋体,11,"));  // default before any record
    ASSERT_TRUE(xt.update([](SystemSettingsValues &v) { v.browseNumber = 12; }));
    EXPECT_EQ(ts->area(QStringLiteral("poemxt")).countAll(), 1);
    EXPECT_EQ(xt.values().browseNumber, 12);
    EXPECT_EQ(xt.values().firstScreen, QStringLiteral("浏览"));
    EXPECT_EQ(xt.values().turnDelaySeconds, 5);
    // Written at once: a second store on the same home reads it.
    Store other;
    ASSERT_TRUE(other.open(ts->homeDir()));
    EXPECT_EQ(other.systemSettings().number(QStringLiteral("当前浏览编号")), 12);
    EXPECT_EQ(other.systemSettings().text(QStringLiteral("字体")), QStringLiteral("宋体,11,"));
    other.close();
    // A second record never takes over.
    ASSERT_GT(ts->area(QStringLiteral("poemxt")).append({{QStringLiteral("当前浏览编号"), 99}}), 0);
    xt.reload();
    EXPECT_EQ(xt.values().browseNumber, 12);
    // An unknown field refuses the whole change.
    QString error;
    EXPECT_FALSE(xt.updateFields({{QStringLiteral("没有"), 1}, {QStringLiteral("当前浏览编号"), 7}}, &error));
    EXPECT_EQ(error, QStringLiteral("设置中没有“没有”一项"));
    EXPECT_EQ(xt.values().browseNumber, 12);
    // Values are stored as the field holds them: 使用者 is C 8.
    ASSERT_TRUE(xt.update([](SystemSettingsValues &v) { v.member = QStringLiteral("欧阳修欧阳修"); }));
    EXPECT_EQ(xt.values().member, QStringLiteral("欧阳修欧"));
}

TEST(Maintenance, MissingTagsAreRebuiltAfterTheNotice)
{
    QTemporaryDir dir;
    {
        Store st;
        ASSERT_TRUE(st.open(dir.path()));
        store::ScriptedPrompt prompt;
        EXPECT_TRUE(checkPoemIndexes(st, prompt));  // a fresh store has no poemcdx yet
        ASSERT_EQ(prompt.entries.size(), 1);
        EXPECT_EQ(prompt.entries[0].kind, store::ScriptedPrompt::Kind::Transient);
        EXPECT_EQ(prompt.entries[0].message.text, QStringLiteral("正在重建索引，请稍候......"));
        EXPECT_TRUE(poemIndexesPresent(st));
        prompt.clear();
        EXPECT_FALSE(checkPoemIndexes(st, prompt));
        EXPECT_TRUE(prompt.entries.isEmpty());
        ASSERT_TRUE(st.db().exec(QStringLiteral("DROP INDEX \"poem_作者题目\"; DROP INDEX \"poem_编号\"")));
    }
    Store st;
    ASSERT_TRUE(st.open(dir.path()));
    EXPECT_FALSE(poemIndexesPresent(st));
    store::ScriptedPrompt prompt;
    EXPECT_TRUE(checkPoemIndexes(st, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("正在重建索引，请稍候......")});
    EXPECT_TRUE(poemIndexesPresent(st));
    // rebuildIndexes shows the notice and leaves every tag in place.
    prompt.clear();
    EXPECT_TRUE(rebuildIndexes(st, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("正在重建索引，请稍候......")});
    EXPECT_TRUE(poemIndexesPresent(st));
}

TEST(Maintenance, FirstLineRegeneration)
{
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    struct Case {
        QString content;
        QString first;
    };
    const Case cases[] = {
        {QStringLiteral("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。"),
         QStringLiteral("白日依山尽，黄河入海流。")},
        {QStringLiteral("明月几时有？把酒问青天，\n不知天上宫阙"), QStringLiteral("明月几时有？把酒问青天，")},
        {QStringLiteral("  题外一行  \n正文。"), QStringLiteral("题外一行")},
        {QString(), QString()},
        {QString(70, QChar(0x6708)) + QStringLiteral("。"), QString(60, QChar(0x6708))},  // cut at the line width
    };
    for (const Case &c : cases)
        ASSERT_GT(
            poem.append({{QStringLiteral("内容"), c.content}, {QStringLiteral("第一句"), QStringLiteral("旧值")}}), 0);
    poem.goFirst();
    ASSERT_TRUE(poem.mark());  // hidden marked records are skipped
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者=\"x\"")));
    store::ScriptedPrompt prompt;
    ASSERT_TRUE(regenerateFirstLines(*ts, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("正在处理，请稍候......")});
    EXPECT_FALSE(poem.hasFilter());
    EXPECT_TRUE(poem.eof());
    ts->settings().setShowDeleted(true);
    ASSERT_TRUE(poem.setOrder(QString()));
    int i = 0;
    for (poem.goFirst(); !poem.eof(); poem.next(), ++i)
        EXPECT_EQ(poem.text(QStringLiteral("第一句")), i == 0 ? QStringLiteral("旧值") : cases[i].first) << i;
}
