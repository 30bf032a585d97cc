// The pattern-aligned view: the n-th character of the ci under the n-th
// symbol of the pattern, whatever the ci's own line division.
#include <gtest/gtest.h>

#include "composition/rhymetable.h"
#include "workbench/patternview.h"

using namespace qinvera;
using namespace qinvera::workbench;
using composition::RhymeRecord;
using composition::RhymeTable;

namespace {

RhymeTable table()
{
    auto rec = [](char32_t c, const char *ci) {
        RhymeRecord r;
        r.ch = c;
        r.ciTone = QString::fromUtf8(ci);
        r.ci = RhymeTable::toneOf(r.ciTone);
        return r;
    };
    return RhymeTable({rec(U'东', "平"), rec(U'风', "平"), rec(U'月', "仄"), rec(U'雪', "仄"), rec(U'看', "重")});
}

// The characters of the places, "_" for an open one.
QString placed(const PatternView &v)
{
    QString s;
    for (const PatternPlace &p : v.places)
        s += p.character ? QString::fromUcs4(&p.character, 1) : QStringLiteral("_");
    return s;
}

}  // namespace

TEST(PatternView, PairsByOrderNotByLayout)
{
    const RhymeTable t = table();
    const QString pattern = QStringLiteral("○●，△。\n（换韵）\n●⊙▲。");
    // The same ci written on one line and on two lines, with marks the ci
    // check skips (、；：) among its characters.
    for (const QString &ci : {QStringLiteral("东月，风。月看雪。"), QStringLiteral("东月、风；\n月：看雪。")}) {
        const PatternView v = alignToPattern(t, pattern, ci);
        EXPECT_EQ(placed(v), QStringLiteral("东月风月看雪"));
        EXPECT_EQ(v.filled, 6);
        EXPECT_EQ(v.clashes, 0);
        EXPECT_TRUE(v.extra.isEmpty());
    }
    // The pattern keeps its own lines: three, the middle one only text.
    const PatternView v = alignToPattern(t, pattern, QString());
    ASSERT_EQ(v.lines.size(), 3);
    EXPECT_EQ(v.lines[1].size(), 1);
    EXPECT_EQ(v.lines[1][0].literal, QStringLiteral("（换韵）"));
    EXPECT_EQ(placed(v), QStringLiteral("______"));
}

TEST(PatternView, FitOfEveryPlace)
{
    const RhymeTable t = table();
    const PatternView v = alignToPattern(t, QStringLiteral("○●⊙△▲○"), QStringLiteral("月东月看甲东东雪"), 2);
    const PlaceFit expected[] = {PlaceFit::Clashes, PlaceFit::Clashes, PlaceFit::Free,
                                 PlaceFit::Free,    PlaceFit::Unknown, PlaceFit::Agrees};
    ASSERT_EQ(v.places.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v.places[i].fit, expected[i]) << "place " << i;
    EXPECT_EQ(v.clashes, 2);
    EXPECT_EQ(v.extra, (QList<char32_t>{U'东', U'雪'}));
    EXPECT_EQ(v.current, 1);  // the cursor stands after the second character
    EXPECT_EQ(patternViewSummary(v), QStringLiteral("已填 6/6 字，平仄不合 2 处，多出 2 字"));
    const QString html = patternViewHtml(v);
    EXPECT_TRUE(html.contains(QStringLiteral("多出的字：东雪")));
    EXPECT_TRUE(html.contains(QStringLiteral("#c00000")));

    const PatternView open = alignToPattern(t, QStringLiteral("○●△"), QStringLiteral("东"), 0);
    EXPECT_EQ(open.places[1].fit, PlaceFit::Open);
    EXPECT_EQ(open.current, -1);
    EXPECT_EQ(patternViewSummary(open), QStringLiteral("已填 1/3 字"));
}

// The hook for the detailed analysis: the findings of the verse line being written.
#include "workbench/liveanalysis.h"

TEST(LiveAnalysis, FindingsOfTheVerseLineBeingWritten)
{
    const QString poem = QStringLiteral("东风月，\n看雪。东风");
    // Clauses end at the marks and at line breaks, a break after a mark ending none.
    EXPECT_EQ(verseLineAt(poem, 0), 1);
    EXPECT_EQ(verseLineAt(poem, 3), 1);
    EXPECT_EQ(verseLineAt(poem, 5), 1);  // after "，\n": the line just closed
    EXPECT_EQ(verseLineAt(poem, 6), 2);  // 看 begins the second
    EXPECT_EQ(verseLineAt(poem, 8), 2);  // after "。"
    EXPECT_EQ(verseLineAt(poem, 9), 3);
    EXPECT_EQ(verseLineAt(poem, 100), 3);

    LiveVerdict v;
    v.verdict = QStringLiteral("不合律");
    v.findings = {{QStringLiteral("孤平"), 2, 7, QStringLiteral("雪"), QStringLiteral("平声字被仄声字夹住")},
                  {QStringLiteral("出韵"), 3, 0, {}, {}},
                  {QStringLiteral("平仄"), 2, 4, QStringLiteral("东"), {}},
                  {QStringLiteral("首句入韵"), 0, 0, {}, QStringLiteral("首句不入韵")}};
    EXPECT_EQ(
        liveFindingsText(v, 2),
        QStringLiteral("详细分析：不合律\n【孤平】平声字被仄声字夹住\n【平仄】第4字“东”\n【首句入韵】首句不入韵"));
    EXPECT_EQ(liveFindingsText(LiveVerdict{}, 1), QString());
    LiveVerdict refused;
    refused.message = QStringLiteral("字数不合");
    EXPECT_EQ(liveFindingsText(refused, 1), QStringLiteral("详细分析：字数不合"));
}

TEST(LiveAnalysis, AnIrregularVerdictNamesItsFirstReasonWhereverItLies)
{
    LiveVerdict v;
    v.verdict = QStringLiteral("不合律");
    v.findings = {{QStringLiteral("两读"), 1, 3, QStringLiteral("看"), QStringLiteral("看读平声"), false},
                  {QStringLiteral("平仄"), 2, 4, QStringLiteral("酒"), QStringLiteral("此处当平"), true},
                  {QStringLiteral("出韵"), 4, 7, QStringLiteral("杯"), QStringLiteral("与同段韵脚不同部"), true}};
    // Writing line 1 or 3, whose findings are no faults: the first fault of the poem, with its place.
    EXPECT_EQ(liveFindingsText(v, 1), QStringLiteral("详细分析：不合律\n第2句：【平仄】此处当平\n【两读】看读平声"));
    EXPECT_EQ(liveFindingsText(v, 3), QStringLiteral("详细分析：不合律\n第2句：【平仄】此处当平"));
    // A fault of the line being written is the reason shown; nothing is repeated.
    EXPECT_EQ(liveFindingsText(v, 4), QStringLiteral("详细分析：不合律\n【出韵】与同段韵脚不同部"));
    // A regular verdict adds nothing.
    v.verdict = QStringLiteral("拗而能救");
    EXPECT_EQ(liveFindingsText(v, 3), QStringLiteral("详细分析：拗而能救"));
}
