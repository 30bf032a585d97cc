// The steps of the detailed analysis one by one, on real lines and small
// poems with the reference pack's tables: the expected values are worked
// out by hand from the rules of regulated verse and ci and the tones and
// groups the pack's rhyme table gives the characters.
#include <gtest/gtest.h>

#include <array>

#include "composition/ciforms.h"
#include "composition/prosodysteps.h"
#include "referenceprosody.h"

using namespace qinvera;
using namespace qinvera::composition;
using namespace qinvera::composition::prosody;
namespace fx = qinvera::testing;

namespace {

class ProsodySteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fx::referenceProsody().ok)
            GTEST_SKIP() << "reference pack not found";
    }
    const ProsodyTable &table() const { return fx::referenceProsody().table; }
    Clause line(const char *text) const
    {
        const QList<Clause> clauses = countedClauses(table(), QString::fromUtf8(text), false);
        return clauses.isEmpty() ? Clause() : clauses.first();
    }
    QList<Clause> poemLines(const char *text) const { return countedClauses(table(), QString::fromUtf8(text), false); }
};

// Findings as "kind@position" (or "kind@line.position"), sorted.
QStringList placesOf(const QList<Finding> &findings, bool withLine = false)
{
    QStringList out;
    for (const Finding &f : findings)
        out << (withLine ? QStringLiteral("%1@%2.%3").arg(f.kind).arg(f.line).arg(f.position)
                         : QStringLiteral("%1@%2").arg(f.kind).arg(f.position));
    out.sort();
    return out;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

constexpr Tone L = Tone::Level;
constexpr Tone O = Tone::Oblique;

// 十六字令 (归字谣) as 龙榆生 gives it: clauses of 1, 7, 3 and 5 characters.
const char *const kSixteenPattern = "△。⊙●○○●●△。○○●，⊙●●○△。";
// 蔡伸's 十六字令, which follows it.
const char *const kSixteen = "天。休使圆蟾照客眠。人何在，桂影自婵娟。";

TuneForm sixteenForm()
{
    return TuneForm::parse(QStringLiteral("十六字令"), QString(), QString::fromUtf8(kSixteenPattern));
}

}  // namespace

TEST_F(ProsodySteps, CountedClausesSkipBlanksAndKeepTextPositions)
{
    // A blank neither counts nor ends a clause; a mark, a line break and an
    // ASCII letter end one; a character beyond the BMP counts once.
    const QString text = QStringLiteral("床前明月光，\n疑是 地上霜。𠀋月x光");
    const QList<Clause> clauses = countedClauses(table(), text, false);
    ASSERT_EQ(clauses.size(), 4);
    EXPECT_EQ(clauses[0].size(), 5);
    EXPECT_EQ(clauses[1].size(), 5);
    EXPECT_EQ(clauses[2].size(), 2);
    EXPECT_EQ(clauses[3].size(), 1);
    EXPECT_EQ(clauses[1][0].textPos, 7);   // 疑, after "，" and the line break
    EXPECT_EQ(clauses[1][2].textPos, 10);  // 地, after the blank
    EXPECT_EQ(clauses[2][0].character, U'𠀋');
    EXPECT_EQ(clauses[2][0].prosody, nullptr);  // the table does not hold it: either tone
    EXPECT_EQ(clauses[2][0].tone, Tone::Either);
    EXPECT_EQ(clauses[2][1].textPos, 16);          // 月 after the two UTF-16 units of 𠀋
    EXPECT_EQ(clauses[0][0].tone, Tone::Level);    // 床
    EXPECT_EQ(clauses[0][3].tone, Tone::Oblique);  // 月

    // The shi and the ci tone of a character can differ: 拖 is level in
    // 平水韵 (下平声五歌), of both tones in 词林正韵 (第九部 平 and 仄).
    EXPECT_EQ(countedClauses(table(), QStringLiteral("拖"), false)[0][0].tone, Tone::Level);
    EXPECT_EQ(countedClauses(table(), QStringLiteral("拖"), true)[0][0].tone, Tone::Either);
}

TEST_F(ProsodySteps, LinesOfTheGenre)
{
    const Genre *quatrain = genreNamed(QStringLiteral(" 五言绝句 "));
    ASSERT_NE(quatrain, nullptr);
    EXPECT_EQ(quatrain, genreNamed(QStringLiteral("五绝")));
    EXPECT_EQ(genreOfCount(56), genreNamed(QStringLiteral("七律")));
    EXPECT_EQ(genreOfCount(24), nullptr);
    EXPECT_EQ(genreNamed(QStringLiteral("七古")), nullptr);

    // Clauses of the wrong shape are cut into lines of five; a count that is
    // not twenty gives no lines.
    const QList<Clause> lines = linesOfGenre(poemLines("白日依山尽黄河入海流，欲穷千里目更上一层楼。"), *quatrain);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1][0].character, U'黄');
    EXPECT_EQ(lines[3][4].character, U'楼');
    EXPECT_TRUE(linesOfGenre(poemLines("白日依山尽，黄河入海流。"), *quatrain).isEmpty());
}

TEST_F(ProsodySteps, EachLineIsJudgedByThePatternOfItsPlace)
{
    struct Case {
        const char *what;
        const char *line;
        const char *next;  // the couplet's next line, "" for none
        Tone coreHead;
        bool levelEnd;
        QStringList findings;  // kind@position
        double cost;
    };
    const Case cases[] = {
        {"仄仄平平仄 kept", "白日依山尽", "", O, false, {}, 0},
        {"平平仄仄平 kept", "黄河入海流", "", L, true, {}, 0},
        {"the other head: the second and fourth places", "白日依山尽", "", L, false, {"平仄@2", "平仄@4"}, 2},
        {"first and third oblique: 孤平", "渭河入海流", "", L, true, {"孤平@1"}, 0.5},
        {"first oblique, rescued by a level third", "往来成古今", "", L, true, {"拗救@3"}, 0.05},
        {"大拗 rescued by 成 in the next line", "人事有代谢", "往来成古今", O, false, {"拗救@4"}, 0.05},
        {"大拗 without a next line", "人事有代谢", "", O, false, {"大拗@4"}, 1},
        {"third oblique: 小拗", "三日入厨下", "洗手作羹汤", O, false, {"小拗@3"}, 0.05},
        {"平平仄平仄: 特拗", "何时倚虚幌", "", L, false, {"特拗@4"}, 0.05},
        {"平平仄仄仄: 三仄尾, a note only", "潮平两岸阔", "", L, false, {"三仄尾@3"}, 0},
        {"三平尾; 听 read oblique", "静听松风寒", "", O, true, {"三平尾@3", "两读@2"}, 0.5},
        {"中 read level; the rhyme 看 not named", "闺中只独看", "", L, true, {"两读@2"}, 0},
        {"seven: the second opposite the head", "故人西辞黄鹤楼", "", L, true, {"平仄@2"}, 1},
        {"seven: 小拗 (堦 through its variant 阶)", "映堦碧草自春色", "隔叶黄鹂空好音", O, false, {"小拗@5"}, 0.05},
        {"seven: 𠀋 unknown", "映𠀋碧草自春色", "隔叶黄鹂空好音", O, false, {"小拗@5", "未收字@2"}, 0.05},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Clause next = line(c.next);
        const LineJudgement j = judgeLine(line(c.line), 3, c.coreHead, c.levelEnd, next.isEmpty() ? nullptr : &next);
        EXPECT_EQ(placesOf(j.findings), sorted(c.findings));
        EXPECT_DOUBLE_EQ(j.cost, c.cost);
        for (const Finding &f : j.findings)
            EXPECT_EQ(f.line, 3);
    }

    // What a finding names: the character, the tone the place wants, how it weighs.
    const LineJudgement lonely = judgeLine(line("渭河入海流"), 2, L, true, nullptr);
    ASSERT_EQ(lonely.findings.size(), 1);
    EXPECT_EQ(lonely.findings[0].ch, QStringLiteral("渭"));
    EXPECT_EQ(lonely.findings[0].expected, QStringLiteral("平"));
    EXPECT_EQ(lonely.findings[0].severity, Severity::Fault);
    const LineJudgement reading = judgeLine(line("静听松风寒"), 2, O, true, nullptr);
    for (const Finding &f : reading.findings)
        if (f.kind == QStringLiteral("两读")) {
            EXPECT_EQ(f.ch, QStringLiteral("听"));
            EXPECT_EQ(f.expected, QStringLiteral("仄"));
            EXPECT_EQ(f.severity, Severity::Note);
        }
}

TEST_F(ProsodySteps, RhymesAndTheGroupOfThePoem)
{
    struct Case {
        const char *name;
        const char *text;
        bool oblique;
        const char *group;
        bool firstRhymes;
        QStringList evenFindings;  // kind@line.position
        const char *firstFinding;  // "" for none
    };
    const Case cases[] = {
        // 宫 红 are 一东; 宗 (二冬) is a neighbouring group, allowed only in the first line.
        {"行宫",
         "寥落古行宫，宫花寂寞红。白头宫女在，闲坐说玄宗。",
         false,
         "上平声一东",
         true,
         {"出韵@4.5"},
         "首句入韵"},
        // 纷 (十二文) opens a poem in 十三元, its neighbour: 孤雁出群.
        {"清明",
         "清明时节雨纷纷，路上行人欲断魂。借问酒家何处有，牧童遥指杏花村。",
         false,
         "上平声十三元",
         true,
         {},
         "孤雁出群"},
        // The first line ends oblique: it does not rhyme.
        {"登鹳雀楼", "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。", false, "下平声十一尤", false, {}, ""},
        // Oblique rhymes: 灭 雪, with 绝 of the same group.
        {"江雪", "千山鸟飞绝，万迳人踪灭。孤舟蓑笠翁，独钓寒江雪。", true, "入声九屑", true, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Clause> lines = poemLines(c.text);
        const int length = int(lines[0].size());
        const VerseRhymes r = readVerseRhymes(table(), lines);
        EXPECT_EQ(r.oblique, c.oblique);
        ASSERT_GE(r.group, 0);
        EXPECT_EQ(table().shiGroupName(r.group), QString::fromUtf8(c.group));
        ASSERT_EQ(r.evenEnds.size(), 2);
        EXPECT_EQ(r.evenEnds[1], &lines[3].last());
        EXPECT_EQ(r.firstEnd, &lines[0].last());
        if (c.oblique)
            continue;  // read as ancient verse, not judged here
        EXPECT_EQ(firstLineRhymes(r), c.firstRhymes);
        EXPECT_EQ(placesOf(evenLineRhymeFindings(table(), r, length), true), sorted(c.evenFindings));
        const std::optional<Finding> first = firstLineRhymeFinding(table(), r, length);
        if (c.firstRhymes) {
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(first->kind, QString::fromUtf8(c.firstFinding));
            EXPECT_EQ(first->line, 1);
            EXPECT_EQ(first->position, length);
            EXPECT_EQ(first->expected, QString::fromUtf8(c.group));
        }
    }
    const QList<Clause> palace = poemLines("寥落古行宫，宫花寂寞红。白头宫女在，闲坐说玄宗。");
    const VerseRhymes r = readVerseRhymes(table(), palace);
    EXPECT_EQ(rhymeSummary(table(), r, true), QStringLiteral("宫红宗（上平声一东）"));
    EXPECT_EQ(rhymeSummary(table(), r, false), QStringLiteral("红宗（上平声一东）"));
    const QList<Finding> even = evenLineRhymeFindings(table(), r, 5);
    ASSERT_EQ(even.size(), 1);
    EXPECT_EQ(even[0].ch, QStringLiteral("宗"));
    EXPECT_TRUE(even[0].note.contains(QStringLiteral("邻韵"))) << even[0].note.toStdString();
}

TEST_F(ProsodySteps, TheChainFollowsTheSecondCharactersAndStartsAgainAtABreak)
{
    // 三日入厨下: the second characters are 日 仄, 手 仄, 谙 平, 遣 仄; the
    // second line breaks 对 (it wants 平), the third breaks 粘 against the
    // second (it wants 仄, as 手), the fourth keeps 对 with the third.
    const QList<Clause> bride = poemLines("三日入厨下，洗手作羹汤。未谙姑食性，先遣小姑尝。");
    const ToneChain b = bestToneChain(bride, false);
    EXPECT_EQ(b.coreHeads, (QList<Tone>{O, O, L, O}));
    ASSERT_EQ(b.judgements.size(), 4);
    EXPECT_FALSE(chainBreak(bride, b, 0).has_value());
    const std::optional<Finding> pair = chainBreak(bride, b, 1);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->kind, QStringLiteral("失对"));
    EXPECT_EQ(pair->line, 2);
    EXPECT_EQ(pair->position, 2);
    EXPECT_EQ(pair->ch, QStringLiteral("手"));
    EXPECT_EQ(pair->expected, QStringLiteral("平"));
    const std::optional<Finding> couplets = chainBreak(bride, b, 2);
    ASSERT_TRUE(couplets.has_value());
    EXPECT_EQ(couplets->kind, QStringLiteral("失粘"));
    EXPECT_EQ(couplets->expected, QStringLiteral("仄"));
    EXPECT_FALSE(chainBreak(bride, b, 3).has_value());

    // Seven characters: the second characters 雨 藜 漠 阴 中 下 老 鸥 are
    // 仄 平 仄 平 (平) 仄 仄 平 with one break of 粘 at the third line; the
    // core heads are their opposites.  中 (of both tones) follows the chain.
    const QList<Clause> rain = poemLines("积雨空林烟火迟，蒸藜炊黍饷东菑。漠漠水田飞白鹭，阴阴夏木啭黄鹂。"
                                         "山中习静观朝槿，松下清斋折露葵。野老与人争席罢，海鸥何事更相疑。");
    const ToneChain r = bestToneChain(rain, true);
    EXPECT_EQ(r.coreHeads, (QList<Tone>{L, O, L, O, O, L, L, O}));
    QStringList breaks;
    for (int i = 0; i < rain.size(); ++i)
        if (const std::optional<Finding> f = chainBreak(rain, r, i))
            breaks << QStringLiteral("%1@%2").arg(f->kind).arg(f->line);
    EXPECT_EQ(breaks, QStringList{QStringLiteral("失粘@3")});
    EXPECT_EQ(secondCharacterTone(7, r.coreHeads[0]), O);  // 仄起
    EXPECT_EQ(secondCharacterTone(5, b.coreHeads[2]), L);
}

TEST_F(ProsodySteps, ClausesAlignWithTheFormsClauses)
{
    const TuneForm form = sixteenForm();
    ASSERT_EQ(form.clauses.size(), 4);
    struct Case {
        const char *what;
        QList<int> lengths;
        double division;
        QList<ClauseGroup> groups;
    };
    const Case cases[] = {
        {"every clause its own", {1, 7, 3, 5}, 0, {{0, 1, 0, 1}, {1, 2, 1, 2}, {2, 3, 2, 3}, {3, 4, 3, 4}}},
        {"the last two written as one: one clause against two",
         {1, 7, 8},
         0.5,
         {{0, 1, 0, 1}, {1, 2, 1, 2}, {2, 3, 2, 4}}},
        {"the second cut in two: two clauses against one",
         {1, 3, 4, 3, 5},
         0.5,
         {{0, 1, 0, 1}, {1, 3, 1, 2}, {3, 4, 2, 3}, {4, 5, 3, 4}}},
        {"a character more in the third", {1, 7, 4, 5}, 2, {{0, 1, 0, 1}, {1, 2, 1, 2}, {2, 3, 2, 3}, {3, 4, 3, 4}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ClauseAlignment a = alignClauses(c.lengths, form);
        EXPECT_DOUBLE_EQ(a.division, c.division);
        EXPECT_EQ(a.groups, c.groups);
    }
}

TEST_F(ProsodySteps, CharactersMoreOrFewerGoWhereTheRestFitsBest)
{
    const TuneForm form = sixteenForm();
    EXPECT_EQ(symbolTone(U'△'), L);
    EXPECT_EQ(symbolTone(U'▲'), O);
    EXPECT_EQ(symbolTone(U'⊙'), Tone::Either);

    // 人何处在 against ○○●: leaving out 处 or 在 both fit; the earlier, 处,
    // is the extra character.
    const CiText extra = ciText(table(), QStringLiteral("天。休使圆蟾照客眠。人何处在，桂影自婵娟。"));
    const ClauseAlignment a = alignClauses(extra.clauseLengths, form);
    const QList<Pairing> pairs = pairCharacters(extra, form, a.groups);
    ASSERT_EQ(pairs.size(), 17);
    EXPECT_EQ(pairs.mid(8, 4), (QList<Pairing>{{8, 8}, {9, 9}, {10, -1}, {11, 10}}));
    EXPECT_EQ(pairs.last(), (Pairing{16, 15}));
    const PairJudgement judged = judgePairs(table(), extra, form, pairs);
    EXPECT_EQ(placesOf(judged.findings, true), QStringList{QStringLiteral("多字@3.3")});
    EXPECT_EQ(judged.findings[0].ch, QStringLiteral("处"));
    EXPECT_EQ(judged.toneFaults, 0);

    // 人在 against ○○●: the missing ○ goes first (both places fit, the
    // earlier wins) and is told at the character after it, 人.
    const CiText fewer = ciText(table(), QStringLiteral("天。休使圆蟾照客眠。人在，桂影自婵娟。"));
    const QList<Pairing> fewerPairs = pairCharacters(fewer, form, alignClauses(fewer.clauseLengths, form).groups);
    EXPECT_EQ(fewerPairs.mid(8, 3), (QList<Pairing>{{-1, 8}, {8, 9}, {9, 10}}));
    const PairJudgement missing = judgePairs(table(), fewer, form, fewerPairs);
    ASSERT_EQ(missing.findings.size(), 1);
    EXPECT_EQ(missing.findings[0].kind, QStringLiteral("少字"));
    EXPECT_EQ(missing.findings[0].line, 3);
    EXPECT_EQ(missing.findings[0].position, 1);
    EXPECT_EQ(missing.findings[0].ch, QStringLiteral("人"));
    EXPECT_EQ(missing.findings[0].expected, QStringLiteral("○"));

    // The rhymes are the characters at △: 天 眠 娟.
    const CiText poem = ciText(table(), QString::fromUtf8(kSixteen));
    const PairJudgement whole =
        judgePairs(table(), poem, form, pairCharacters(poem, form, alignClauses(poem.clauseLengths, form).groups));
    QString rhymes;
    for (const RhymeAt &r : whole.rhymes)
        rhymes += QString::fromUcs4(&poem.characters[r.poemIndex].character, 1);
    EXPECT_EQ(rhymes, QStringLiteral("天眠娟"));
}

TEST_F(ProsodySteps, RhymesRunByToneAndByStanzaWhereTheFormChangesRhyme)
{
    // Level rhymes at symbols 2, 6 | (stanza) 10, 15.
    const QString pattern = QStringLiteral("○○△，●●○△。\n●●○△，○○●●△。");
    const QList<RhymeAt> rhymes{{0, 2}, {1, 6}, {2, 10}, {3, 15}};
    const TuneForm changing = TuneForm::parse(QStringLiteral("甲"), QStringLiteral("双调。后段换韵。"), pattern);
    const TuneForm keeping = TuneForm::parse(QStringLiteral("乙"), QStringLiteral("双调。"), pattern);
    EXPECT_EQ(rhymeRuns(changing, rhymes), (QList<RhymeRun>{{0, 2}, {2, 4}}));
    EXPECT_EQ(rhymeRuns(keeping, rhymes), (QList<RhymeRun>{{0, 4}}));
    // Oblique then level rhymes: two runs whatever the description says.
    const TuneForm mixed = TuneForm::parse(QStringLiteral("丙"), QString(), QStringLiteral("○○▲，●●○▲。●●○△，○○●●△。"));
    EXPECT_EQ(rhymeRuns(mixed, rhymes), (QList<RhymeRun>{{0, 2}, {2, 4}}));
}

TEST_F(ProsodySteps, ARunRhymesInTheGroupMostOfItShares)
{
    const TuneForm form = sixteenForm();
    // 天 眠 are 第七部, 东 第一部 (no neighbour of it): the run is in 第七部 and 东 is out of it.
    const CiText poem = ciText(table(), QStringLiteral("天。休使圆蟾照客眠。人何在，桂影自婵东。"));
    const QList<RhymeAt> rhymes{{0, 0}, {7, 7}, {15, 15}};
    const RhymeRun run{0, 3};
    ASSERT_GE(runGroup(poem, rhymes, run), 0);
    EXPECT_EQ(table().ciGroupName(runGroup(poem, rhymes, run)), QStringLiteral("第七部"));
    const RunJudgement j = judgeRhymeRun(table(), poem, form, rhymes, run);
    EXPECT_EQ(j.summary, QStringLiteral("天眠东（第七部平声）"));
    ASSERT_EQ(j.findings.size(), 1);
    EXPECT_EQ(j.findings[0].kind, QStringLiteral("出韵"));
    EXPECT_EQ(j.findings[0].ch, QStringLiteral("东"));
    EXPECT_EQ(j.findings[0].line, 4);
    EXPECT_EQ(j.findings[0].position, 5);
    EXPECT_EQ(j.findings[0].expected, QStringLiteral("第七部"));

    // One each: the group of the earlier rhyme.
    EXPECT_EQ(table().ciGroupName(runGroup(poem, rhymes, RhymeRun{1, 3})), QStringLiteral("第七部"));
    const QList<RhymeAt> reversed{{15, 15}, {7, 7}};
    EXPECT_EQ(table().ciGroupName(runGroup(poem, reversed, RhymeRun{0, 2})), QStringLiteral("第一部"));
}

TEST_F(ProsodySteps, APoemAgainstOneForm)
{
    const TuneForm form = sixteenForm();
    const CiFit fit = fitForm(table(), ciText(table(), QString::fromUtf8(kSixteen)), form);
    EXPECT_EQ(fit.countDiff, 0);
    EXPECT_DOUBLE_EQ(fit.division, 0);
    EXPECT_EQ(fit.rhymeMisses, 0);
    EXPECT_EQ(fit.toneFaults, 0);
    EXPECT_TRUE(fit.findings.isEmpty()) << placesOf(fit.findings, true).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(fit.rhymes, QStringLiteral("天眠娟（第七部平声）"));

    // 圆 made 月: an oblique tone at ○; 娟 made 东: a rhyme out of 第七部; a
    // character more in the last clause.
    const CiFit faults =
        fitForm(table(), ciText(table(), QStringLiteral("天。休使月蟾照客眠。人何在，桂影自婵婵东。")), form);
    EXPECT_EQ(faults.countDiff, 1);
    EXPECT_DOUBLE_EQ(faults.division, 2);
    EXPECT_EQ(faults.toneFaults, 1);
    EXPECT_EQ(faults.rhymeMisses, 1);
    EXPECT_EQ(placesOf(faults.findings, true),
              sorted({QStringLiteral("平仄@2.3"), QStringLiteral("多字@4.4"), QStringLiteral("出韵@4.6")}));

    // Forms are compared without the notes' texts: the same costs and places.
    const CiText text = ciText(table(), QStringLiteral("天。休使月蟾照客眠。人何在，桂影自婵婵东。"));
    const CiFit costs = fitForm(table(), text, form, alignClauses(text.clauseLengths, form, &text), false);
    EXPECT_EQ(costs.countDiff, 1);
    EXPECT_DOUBLE_EQ(costs.division, 2);
    EXPECT_EQ(costs.toneFaults, 1);
    EXPECT_EQ(costs.rhymeMisses, 1);
    EXPECT_EQ(placesOf(costs.findings, true),
              sorted({QStringLiteral("平仄@2.3"), QStringLiteral("多字@4.4"), QStringLiteral("出韵@4.6")}));
}

TEST_F(ProsodySteps, AClauseEndingOnItsRhymeKeepsTheRhymeWhenACharacterIsMissing)
{
    // The form's clause ●○▲ ends on a rhyme; the poem's clause 月明 lacks a
    // character.  明 ends the clause, so it stands at the rhyme (and is of
    // the wrong tone there); the missing character is the ○ before it.
    const TuneForm form = TuneForm::parse(QStringLiteral("甲"), QString(), QStringLiteral("●○▲。"));
    const CiText poem = ciText(table(), QStringLiteral("月明。"));
    const QList<Pairing> pairs = pairCharacters(poem, form, alignClauses(poem.clauseLengths, form).groups);
    EXPECT_EQ(pairs, (QList<Pairing>{{0, 0}, {-1, 1}, {1, 2}}));
}

// The free places (⊙) a form takes from the other forms of its tune: the
// symbols of each form after lending, clause by clause.
TEST(TuneBookFreePlaces, AFormTakesTheFreePlacesOfTheOtherFormsOfItsTune)
{
    const auto symbolsOf = [](const TuneForm &f) {
        QString s;
        for (char32_t c : f.symbols)
            s += QChar(char16_t(c));
        return s;
    };
    struct {
        const char *what;
        QList<std::array<const char *, 3>> forms;  // name, description, pattern
        QStringList expected;                      // the symbols of each form after lending, in order
    } cases[] = {
        {"a 又一体 that marks nothing takes the 正体's ⊙ in the clauses of its length, and those of every form",
         {{"甲调", "双调十字", "⊙○⊙●，⊙●●○△。"},
          {"甲调", "双调十一字", "○○●●，●●●○○△。"},
          {"甲调", "双调十一字", "○○●●，○●⊙○○△。"}},
         {"⊙○⊙●⊙●●○△", "⊙○⊙●●●⊙○○△", "○○●●○●⊙○○△"}},
        {"a form that marks its own takes those of the forms of its length only",
         {{"乙调", "双调十字", "⊙○⊙●，●●●○△。"},
          {"乙调", "双调十字", "○○●●，●⊙●○△。"},
          {"乙调", "双调十一字", "○○●⊙，⊙●●○○△。"}},
         {"⊙○⊙●●⊙●○△", "⊙○⊙●●⊙●○△", "○○●⊙⊙●●○○△"}},
        {"another name of the tune lends as its own name does; a related tune (慢) does not",
         {{"丙调", "又名丁调。双调十字", "○○●●，●●●○△。"},
          {"丁调", "双调十字", "○⊙●●，●●●○△。"},
          {"丙调慢", "双调十字", "○○⊙●，●●●○△。"}},
         {"○⊙●●●●●○△", "○⊙●●●●●○△", "○○⊙●●●●○△"}},
        {"a 又一体 that marks nothing takes the odd places in a clause no form pairs with (朝中措's seven "
         "where the 正体 has four and four), the lent ones in the others",
         {{"庚调", "双调八字", "⊙○⊙●，⊙●○△。"}, {"庚调", "双调十三字", "○○●●，●○●●○○●，○△。"}},
         {"⊙○⊙●⊙●○△", "⊙○⊙●⊙○⊙●⊙○●○△"}},
        {"a form of the same length and sentences takes them place by place, though the other book splits a "
         "sentence with 、 (虞美人)",
         {{"己调", "单调九字", "⊙●⊙○⊙●、●○△。"}, {"己调", "单调九字", "⊙●⊙○○●●○△。"}},
         {"⊙●⊙○⊙●●○△", "⊙●⊙○⊙●●○△"}},
        {"a rhyme is never made free",
         {{"戊调", "双调四字", "⊙⊙⊙⊙。"}, {"戊调", "双调四字", "○●○△。"}},
         {"⊙⊙⊙⊙", "⊙⊙⊙△"}},
    };
    for (const auto &c : cases) {
        TuneBook book;
        for (const auto &f : c.forms)
            book.add(QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]));
        book.lendFreeTones();
        QStringList got;
        for (const auto &f : c.forms) {
            const QList<TuneForm> forms = book.forms(QString::fromUtf8(f[0]));
            for (const TuneForm &form : forms)
                if (form.name == QString::fromUtf8(f[0]) && form.description == QString::fromUtf8(f[1]) &&
                    form.pattern == QString::fromUtf8(f[2]))
                    got << symbolsOf(form);
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}
