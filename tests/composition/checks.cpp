// The regulated-verse check (checkRegulatedVerse) and the ci check (checkCi) on small rhyme
// tables written by the tests.
#include <gtest/gtest.h>

#include "composition/metre.h"
#include "composition/rhymetable.h"
#include "metrefixture.h"

using namespace qinvera;
namespace fx = qinvera::testing;
using composition::checkCi;
using composition::checkRegulatedVerse;

namespace {

const QString kHead = QStringLiteral("本分析结果依据的是平水韵，仅供参考：\n\n");

// 东 风 are level, 月 雪 oblique, 看 has both readings; 啼 is stored without its shi group.
struct Checks : ::testing::Test {
    fx::TempStore st;
    void SetUp() override
    {
        fx::addRhymes(*st, {{"东", "平", "上平声一东", "平", "第一部"},
                            {"风", "平", "上平声一东", "平", "第一部"},
                            {"月", "仄", "入声六月", "仄", "第十八部"},
                            {"雪", "仄", "入声九屑", "仄", "第十八部"},
                            {"看", "重", "上平声十四寒", "平", "第七部"},
                            {"啼", "平", "", "平", "第三部"}});
    }
};

// A poem of `n` characters: position p holds by[p], else the unknown 甲;
// punctuated as lines of `line` characters.
QString poem(int n, int line, const QMap<int, QString> &by)
{
    QString s;
    for (int p = 1; p <= n; ++p) {
        s += by.value(p, QStringLiteral("甲"));
        if (p % line == 0)
            s += (p / line) % 2 ? QStringLiteral("，") : QStringLiteral("。\n");
    }
    return s;
}

}  // namespace

// The whole message of the check of a 五绝: its form, its rhymes and their
// groups, the ci group they share, and every fault in order.
TEST(RegulatedVerseCheckMessage, GivesExactlyItsReport)
{
    fx::TempStore st;
    // c1..c20 = 一二三…; the tones at the checked and rhyme positions of the example.
    fx::addRhymes(*st, {{"二", "重", "上声四纸", "仄", "第三部"},
                        {"四", "平", "去声四寘", "仄", "第三部"},
                        {"七", "仄", "入声四质", "仄", "第十七部"},
                        {"九", "仄", "上声二十五有", "仄", "第十二部"},
                        {"十", "平", "上平声一东", "平", "第一部"},
                        {"千", "平", "下平声一先", "平", "第七部"},
                        {"亿", "仄", "入声十三职", "仄", "第十七部"},
                        {"垓", "平", "上平声十灰", "平", "第五部"},
                        {"穰", "仄", "下平声七阳", "平", "第二部"},
                        {"沟", "平", "下平声十一尤", "平", " 第十二部 "}});
    const QString text = QStringLiteral("一二三四五，六七八九十。\n百千万亿兆，京垓秭穰沟。");
    const store::Message m = checkRegulatedVerse(*st, text, QStringLiteral("五绝"));
    EXPECT_EQ(m.title, QStringLiteral("分析结果"));
    EXPECT_EQ(m.icon, store::Icon::Information);
    EXPECT_EQ(m.buttons, store::Buttons::Ok);
    EXPECT_EQ(m.text, kHead + QStringLiteral("这是一首仄起五绝。\n"
                                             "韵脚分别是\"十沟\"，押的是平声韵。\n"
                                             "十 韵部是：上平声一东\n"
                                             "沟 韵部是：下平声十一尤\n"
                                             "韵部\"第十二部\"可通押。\n\n"
                                             "第7字应为平声，七为仄声，不合律。\n"
                                             "第17字应为仄声，垓为平声，不合律。\n"
                                             "第19字应为平声，穰为仄声，不合律。\n"));
}

TEST_F(Checks, RefusesGenresItCannotCheck)
{
    for (const QString &g : {QStringLiteral("词"), QStringLiteral("散曲"), QString()}) {
        const store::Message m = checkRegulatedVerse(*st, QStringLiteral("东风"), g);
        EXPECT_EQ(m.title, QStringLiteral("系统提示"));
        EXPECT_EQ(m.icon, store::Icon::Information);
        EXPECT_EQ(m.text,
                  QStringLiteral("很遗憾，本软件目前仅对五绝、七绝、五律、七律作格律校验，对于%1还无能为力。").arg(g));
    }
}

TEST_F(Checks, StartRhymesAndVerdicts)
{
    struct Case {
        const char *what;
        QString text;
        const char *genre;
        QString expected;  // the report after its head line
    };
    const QString allClear = QStringLiteral("平仄未发现有不合律的地方。");
    const Case cases[] = {
        {"2nd character oblique: oblique start, oblique pattern", poem(20, 5, {{2, "月"}, {4, "月"}}), "五绝",
         QStringLiteral("这是一首仄起五绝。\n韵脚分别是\"\"，押的是平声韵。\n韵部\"\"可通押。\n\n"
                        "第4字应为平声，月为仄声，不合律。\n")},
        {"2nd unknown, 4th level: a flip position, so oblique start", poem(20, 5, {{4, "东"}, {2 + 5, "东"}}), "五绝",
         QStringLiteral("这是一首仄起五绝。\n韵脚分别是\"\"，押的是平声韵。\n韵部\"\"可通押。\n\n") + allClear},
        {"every checked character unknown or both tones: undecided, level pattern, all clear",
         poem(20, 5, {{2, "看"}, {10, "月"}}), "五绝",
         QStringLiteral("难以确定是\"平起\"还是\"仄起\"！\n韵脚分别是\"月\"，押的是仄声韵。\n月 韵部是：入声六月\n"
                        "韵部\"第十八部\"可通押。\n\n") +
             allClear},
        {"one level and one oblique rhyme: a tie goes to level", poem(20, 5, {{10, "月"}, {20, "东"}}), "五绝",
         QStringLiteral("难以确定是\"平起\"还是\"仄起\"！\n韵脚分别是\"月东\"，押的是平声韵。\n月 韵部是：入声六月\n"
                        "东 韵部是：上平声一东\n韵部\"第一部\"可通押。\n\n") +
             allClear},
        {"a rhyme of both tones is listed but counted in neither", poem(20, 5, {{10, "看"}, {20, "雪"}}), "五绝",
         QStringLiteral(
             "难以确定是\"平起\"还是\"仄起\"！\n韵脚分别是\"看雪\"，押的是仄声韵。\n看 韵部是：上平声十四寒\n"
             "雪 韵部是：入声九屑\n韵部\"第十八部\"可通押。\n\n") +
             allClear},
        {"a rhyme stored without its group says so", poem(20, 5, {{10, "啼"}}), "五绝",
         QStringLiteral("难以确定是\"平起\"还是\"仄起\"！\n韵脚分别是\"啼\"，押的是平声韵。\n"
                        "啼 韵部是：（韵表中没有此字的韵部）\n韵部\"第三部\"可通押。\n\n") +
             allClear},
        {"a level-start 七律 whose 41st character is level gives one verdict",
         [] {
             const QString pattern = QStringLiteral("平仄平仄平仄仄平仄平仄平平仄平仄平仄仄平仄平仄平");
             const QList<int> checked{2,  4,  6,  9,  11, 13, 16, 18, 20, 23, 25, 27,
                                      30, 32, 34, 37, 39, 41, 44, 46, 48, 51, 53, 55};
             QMap<int, QString> by;
             for (int k = 0; k < checked.size(); ++k)
                 by[checked[k]] = pattern.at(k) == u'平' ? QStringLiteral("东") : QStringLiteral("月");
             by[41] = QStringLiteral("风");
             return poem(56, 7, by);
         }(),
         "七律",
         QStringLiteral("这是一首平起七律。\n韵脚分别是\"\"，押的是平声韵。\n韵部\"\"可通押。\n\n"
                        "第41字应为仄声，风为平声，不合律。\n")},
    };
    for (const Case &c : cases) {
        const store::Message m = checkRegulatedVerse(*st, c.text, QString::fromUtf8(c.genre));
        EXPECT_EQ(m.text, kHead + c.expected) << c.what;
    }
}

TEST_F(Checks, OnlyTheTenMarksAreSkipped)
{
    // 月 at position 2 decides an oblique start; with a full-width
    // semicolon or enumeration comma in front it moves to position 3.
    const QString base = QStringLiteral("甲月甲甲甲，甲甲甲甲甲。");
    EXPECT_TRUE(checkRegulatedVerse(*st, base, QStringLiteral("五绝")).text.contains(QStringLiteral("仄起")));
    for (const QString &mark : {QStringLiteral("；"), QStringLiteral("、"), QStringLiteral("：")}) {
        QString t = base;
        t.insert(1, mark);
        EXPECT_TRUE(checkRegulatedVerse(*st, t, QStringLiteral("五绝")).text.contains(QStringLiteral("难以确定")))
            << qPrintable(mark);
    }
    // Half-width punctuation, blanks, line breaks and the ten marks never shift.
    const QString noisy = QStringLiteral("“甲”月 a,b（甲）《甲》！甲？\r\n甲甲甲甲甲。");
    EXPECT_EQ(checkRegulatedVerse(*st, noisy, QStringLiteral("五绝")).text,
              checkRegulatedVerse(*st, base, QStringLiteral("五绝")).text);
}

TEST_F(Checks, QuatrainOnOneLineReadsAsOnFourLines)
{
    const QString four = QStringLiteral("甲月甲东甲，\n甲东甲月风。\n甲东甲月甲，\n甲月甲东东。");
    QString one = four;
    one.remove(QLatin1Char('\n'));
    EXPECT_EQ(checkRegulatedVerse(*st, one, QStringLiteral("五绝")).text,
              checkRegulatedVerse(*st, four, QStringLiteral("五绝")).text);
}

TEST_F(Checks, GenreFollowsRunWideEquality)
{
    st->settings().setEquality(store::TextEquality::Prefix);
    EXPECT_EQ(checkRegulatedVerse(*st, QStringLiteral("甲月"), QStringLiteral("五绝句")).title,
              QStringLiteral("分析结果"));
    st->settings().setEquality(store::TextEquality::Exact);
    EXPECT_EQ(checkRegulatedVerse(*st, QStringLiteral("甲月"), QStringLiteral("五绝句")).title,
              QStringLiteral("系统提示"));
    EXPECT_EQ(checkRegulatedVerse(*st, QStringLiteral("甲月"), QStringLiteral("五绝  ")).title,
              QStringLiteral("分析结果"));
}

TEST_F(Checks, RhymeTableChangesAreSeen)
{
    const QString text = poem(20, 5, {{2, "春"}});
    EXPECT_TRUE(checkRegulatedVerse(*st, text, QStringLiteral("五绝")).text.contains(QStringLiteral("难以确定")));
    fx::addRhymes(*st, {{"春", "仄", "", "仄", ""}});
    EXPECT_TRUE(checkRegulatedVerse(*st, text, QStringLiteral("五绝")).text.contains(QStringLiteral("仄起")));
    // The first record of a character counts.
    fx::addRhymes(*st, {{"春", "平", "", "平", ""}});
    EXPECT_TRUE(checkRegulatedVerse(*st, text, QStringLiteral("五绝")).text.contains(QStringLiteral("仄起")));
}

// ---- the ci check

namespace {

struct CiChecks : Checks {
    void SetUp() override
    {
        Checks::SetUp();
        fx::addRhymes(*st, {{"花", "平", "下平声六麻", "平", "第十部"},
                            {"柳", "仄", "上声二十五有", "仄", "第十二部"},
                            {"重", "重", "上平声二冬", "重", "第一部"}});
        // Symbols ○ ● △ ⊙ ▲ with layout and a remark between them.
        fx::addTune(*st, QStringLiteral("测调"), QStringLiteral("又名试调。双调"), QStringLiteral("○●△。\n⊙，▲（韵）"));
        fx::addTune(*st, QStringLiteral("空调"), QString(), QString());
        fx::addTune(*st, QStringLiteral("无韵"), QString(), QStringLiteral("○●"));
    }
};

}  // namespace

TEST_F(CiChecks, FindsTheTuneByNameCutOrDescription)
{
    const QString ci = QStringLiteral("东月东。甲，雪。");
    const QString expected = QStringLiteral("韵脚分别是：【东、雪】\n韵脚【东】的韵部是：上平声一东\n"
                                            "韵脚【雪】的韵部是：入声九屑\n\n平仄未发现有不合律的地方。");
    for (const QString &tune : {QStringLiteral("测调"), QStringLiteral("测调 春思"), QStringLiteral("测调.春思"),
                                QStringLiteral("测调/春思"), QStringLiteral("测调·春思"), QStringLiteral("试调")}) {
        const store::Message m = checkCi(*st, ci, tune);
        EXPECT_EQ(m.title, QStringLiteral("系统提示")) << qPrintable(tune);
        EXPECT_EQ(m.icon, store::Icon::Information);  // all clear: no warning
        EXPECT_EQ(m.text, expected) << qPrintable(tune);
    }
    // A report with faults keeps the exclamation icon.
    EXPECT_EQ(checkCi(*st, QStringLiteral("月月东。甲，雪。"), QStringLiteral("测调")).icon, store::Icon::Exclamation);
}

TEST_F(CiChecks, Refusals)
{
    const QString noPattern = QStringLiteral("很遗憾！本软件中尚未输入该词牌的格律信息！");
    EXPECT_EQ(checkCi(*st, QStringLiteral("东"), QStringLiteral("未知调")).text, noPattern);
    EXPECT_EQ(checkCi(*st, QStringLiteral("东"), QStringLiteral("空调")).text, noPattern);
    EXPECT_EQ(checkCi(*st, QStringLiteral("东"), QString()).text, noPattern);
    const store::Message m = checkCi(*st, QStringLiteral("东月东。甲，雪雪。"), QStringLiteral("测调"));
    EXPECT_EQ(m.icon, store::Icon::Exclamation);
    EXPECT_EQ(m.text, QStringLiteral("您的作品有6字，该词牌要求5字。字数不合，请检查后再校验"));
}

TEST_F(CiChecks, PairsCharactersWithSymbols)
{
    struct Case {
        const char *what;
        const char *ci;
        QString expected;
    };
    const Case cases[] = {
        {"、；： are not characters here", "东；月、东：甲，雪。",
         QStringLiteral("韵脚分别是：【东、雪】\n韵脚【东】的韵部是：上平声一东\n韵脚【雪】的韵部是：入声九屑\n\n"
                        "平仄未发现有不合律的地方。")},
        {"an oblique character on a level rhyme: verdict, still a rhyme; ⊙ accepts anything", "月东月。柳，花。",
         QStringLiteral("韵脚分别是：【月、花】\n韵脚【月】的韵部是：入声六月\n韵脚【花】的韵部是：下平声六麻\n\n"
                        "第1字应为平声,\"月\"为仄声，不合律！\n第2字应为仄声,\"东\"为平声，不合律！\n"
                        "第3字应为平声,\"月\"为仄声，不合律！\n第5字应为仄声,\"花\"为平声，不合律！\n")},
        {"characters of either tone and unknown ones give no verdict; unknown rhymes have no group", "重重甲。甲，乙。",
         QStringLiteral("韵脚分别是：【甲、乙】\n韵脚【甲】的韵部是：（韵表中没有此字的韵部）\n韵脚【乙】的韵部是：（韵"
                        "表中没有此字的韵部）\n\n平仄未发现有不合律的地方。")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkCi(*st, QString::fromUtf8(c.ci), QStringLiteral("测调")).text, c.expected) << c.what;
    EXPECT_EQ(checkCi(*st, QStringLiteral("东月"), QStringLiteral("无韵")).text,
              QStringLiteral("韵脚分别是：【】\n\n平仄未发现有不合律的地方。"));
}

TEST_F(CiChecks, TuneNameUnderPrefixEquality)
{
    st->settings().setEquality(store::TextEquality::Prefix);
    EXPECT_EQ(checkCi(*st, QStringLiteral("东月"), QStringLiteral("无")).text,
              QStringLiteral("韵脚分别是：【】\n\n平仄未发现有不合律的地方。"));
}

TEST(RhymeTableKept, EachStoreSeesItsOwnTableAndMarks)
{
    // Stores opened one after another (often at the same addresses) never
    // share a kept table.
    for (int i = 0; i < 4; ++i) {
        fx::TempStore st;
        fx::addRhymes(*st, {{"春", i % 2 ? "平" : "仄", "", "", ""}});
        const QString text = QStringLiteral("甲春");
        EXPECT_TRUE(checkRegulatedVerse(*st, text, QStringLiteral("五绝"))
                        .text.contains(i % 2 ? QStringLiteral("平起") : QStringLiteral("仄起")))
            << i;
    }
    // A record with a deletion mark counts only while marked records are visible.
    fx::TempStore st;
    fx::addRhymes(*st, {{"春", "仄", "", "", ""}});
    store::WorkArea &yl = st->area(QStringLiteral("poemyl"));
    yl.goFirst();
    EXPECT_TRUE(yl.mark());
    st->touchRhymeTable();
    EXPECT_TRUE(checkRegulatedVerse(*st, QStringLiteral("甲春"), QStringLiteral("五绝"))
                    .text.contains(QStringLiteral("难以确定")));
    st->settings().setShowDeleted(true);
    EXPECT_TRUE(
        checkRegulatedVerse(*st, QStringLiteral("甲春"), QStringLiteral("五绝")).text.contains(QStringLiteral("仄起")));
}

// A check of one poem reads only the records of its characters: the record
// each character has in the whole table (the first in record order, under
// the name without its blanks, a marked one only while marked records are
// shown), and none of another character.
TEST(RhymeTableForAText, HoldsTheRecordsOfItsCharactersOnly)
{
    using composition::RhymeTable;
    fx::TempStore st;
    fx::addRhymes(*st, {{"春", "仄", "上声十一轸", "仄", "第六部"}});
    store::WorkArea &yl = st->area(QStringLiteral("poemyl"));
    yl.goFirst();
    ASSERT_TRUE(yl.mark());
    // Written as another program (or the sql command) may write them: names
    // with leading blanks or longer than one character, which the record
    // screens cut.
    for (const fx::Rhyme &r : std::initializer_list<fx::Rhyme>{{"春", "平", "上平声十一真", "平", "第六部"},
                                                               {"春", "仄", "", "", ""},
                                                               {"  月", "仄", "入声六月", "仄", "第十八部"},
                                                               {"月", "平", "", "", ""},
                                                               {"明日", "平", "下平声八庚", "平", "第十一部"},
                                                               {"明", "仄", "", "", ""},
                                                               {"𠀀", "仄", "某部", "仄", ""},
                                                               {"东", "平", "上平声一东", "平", "第一部"},
                                                               {"   ", "平", "", "", ""}})
        ASSERT_TRUE(st->db().run(
            QStringLiteral("INSERT INTO poemyl (\"字名\", \"诗韵平仄\", \"诗韵描述\", \"词韵平仄\", \"词韵描述\") "
                           "VALUES (?, ?, ?, ?, ?)"),
            {QString::fromUtf8(r.ch), QString::fromUtf8(r.shiTone), QString::fromUtf8(r.shiGroup),
             QString::fromUtf8(r.ciTone), QString::fromUtf8(r.ciGroup)}));
    st->touchRhymeTable();
    const QString text = QStringLiteral("春月明𠀀甲，。\n");
    struct Want {
        char32_t ch;
        const char *shiTone, *shiGroup;
    };
    const auto expect = [&](const RhymeTable &t, const std::vector<Want> &want) {
        ASSERT_EQ(t.size(), int(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            const composition::RhymeRecord &r = t.records()[i];
            EXPECT_EQ(r.ch, want[i].ch);
            EXPECT_EQ(r.shiTone, QString::fromUtf8(want[i].shiTone));
            EXPECT_EQ(r.shiGroup, QString::fromUtf8(want[i].shiGroup));
            EXPECT_EQ(t.find(want[i].ch), &r);
        }
        EXPECT_EQ(t.find(U'甲'), nullptr);
        EXPECT_EQ(t.find(U'东'), nullptr);
    };
    expect(
        RhymeTable::loadFor(*st, text),
        {{U'春', "平", "上平声十一真"}, {U'月', "仄", "入声六月"}, {U'明', "平", "下平声八庚"}, {U'𠀀', "仄", "某部"}});
    st->settings().setShowDeleted(true);
    expect(
        RhymeTable::loadFor(*st, text),
        {{U'春', "仄", "上声十一轸"}, {U'月', "仄", "入声六月"}, {U'明', "平", "下平声八庚"}, {U'𠀀', "仄", "某部"}});
    EXPECT_EQ(RhymeTable::loadFor(*st, QString()).size(), 0);

    // The empty-table note: a table of blank names and marked records only
    // is empty while marked records are hidden.
    EXPECT_FALSE(RhymeTable::isEmptyIn(*st));
    fx::TempStore other;
    EXPECT_TRUE(RhymeTable::isEmptyIn(*other));
    fx::addRhymes(*other, {{"春", "平", "", "", ""}});
    store::WorkArea &oyl = other->area(QStringLiteral("poemyl"));
    oyl.goFirst();
    ASSERT_TRUE(oyl.mark());
    fx::addRhymes(*other, {{"  ", "平", "", "", ""}});
    EXPECT_TRUE(RhymeTable::isEmptyIn(*other));
    other->settings().setShowDeleted(true);
    EXPECT_FALSE(RhymeTable::isEmptyIn(*other));
}
