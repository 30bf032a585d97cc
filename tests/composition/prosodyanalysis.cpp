// The detailed analysis on real poems: the findings a prosodist expects,
// worked out by hand from the rules and the tones of the reference pack's
// rhyme table (平水韵 groups completed from its 平水韵部 article).
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <gtest/gtest.h>

#include "composition/ciforms.h"
#include "composition/newrhyme.h"
#include "composition/prosodyanalysis.h"
#include "composition/prosodytable.h"
#include "metrefixture.h"
#include "referenceprosody.h"

using namespace qinvera;
using namespace qinvera::composition;
namespace fx = qinvera::testing;

namespace {

const fx::ReferenceProsody &reference() { return fx::referenceProsody(); }

// The findings that matter for a verdict or name a rhyme: every finding but
// the reading notes (两读) and the characters the table lacks, as
// "kind@line.position".
QStringList significant(const Analysis &a)
{
    QStringList out;
    for (const Finding &f : a.findings)
        if (f.kind != QStringLiteral("两读") && f.kind != QStringLiteral("未收字"))
            out << QStringLiteral("%1@%2.%3").arg(f.kind).arg(f.line).arg(f.position);
    out.sort();
    return out;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

const Finding *findingOf(const Analysis &a, const QString &kind)
{
    for (const Finding &f : a.findings)
        if (f.kind == kind)
            return &f;
    return nullptr;
}

class DetailedAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!reference().ok)
            GTEST_SKIP() << "reference pack not found";
    }
    const ProsodyTable &table() const { return reference().table; }
    Analysis ci(const QString &title, const QString &text) const
    {
        return analyzeCi(table(), text, reference().book.forms(title));
    }
};

struct ShiCase {
    const char *name;
    const char *genre;
    const char *text;
    Verdict verdict;
    const char *form;
    QStringList findings;
};

}  // namespace

TEST_F(DetailedAnalysis, RegulatedPoems)
{
    const ShiCase cases[] = {
        // 相 takes its oblique reading; 自 in the fifth place of 映堦碧草自春色 is a 小拗.
        {"蜀相",
         "七律",
         "丞相祠堂何处寻，锦官城外柏森森。\n映堦碧草自春色，隔叶黄鹂空好音。\n三顾频烦天下计，两朝开济老臣心。\n"
         "出师未捷身先死，长使英雄泪满襟。",
         Verdict::Licensed,
         "仄起首句入韵七律",
         {"首句入韵@1.7", "小拗@3.5"}},
        // 人事有代谢: 大拗 rescued by 成 in the next line, which also saves 往来成古今 from 孤平.
        {"与诸子登岘山",
         "五律",
         "人事有代谢，往来成古今。\n江山留胜迹，我辈复登临。\n水落鱼梁浅，天寒梦泽深。\n羊公碑字在，读罢泪沾襟。",
         Verdict::Licensed,
         "仄起首句不入韵五律",
         {"拗救@1.4", "拗救@2.3"}},
        // 漠漠水田飞白鹭 breaks the 粘 once; the lines after it follow the new chain.
        {"积雨辋川庄作",
         "七律",
         "积雨空林烟火迟，蒸藜炊黍饷东菑。\n漠漠水田飞白鹭，阴阴夏木啭黄鹂。\n山中习静观朝槿，松下清斋折露葵。\n"
         "野老与人争席罢，海鸥何事更相疑。",
         Verdict::Irregular,
         "仄起首句入韵七律",
         {"首句入韵@1.7", "失粘@3.2"}},
        // The whole poem is 仄起; only 人 of the first line is out of place.
        {"黄鹤楼送孟浩然之广陵",
         "七绝",
         "故人西辞黄鹤楼，烟花三月下扬州。\n孤帆远影碧山尽，唯见长江天际流。",
         Verdict::Irregular,
         "仄起首句入韵七绝",
         {"平仄@1.2", "首句入韵@1.7", "小拗@3.5"}},
        // 宫 红 are 一东, 宗 is 二冬: a neighbouring group outside the first line.
        {"行宫",
         "五绝",
         "寥落古行宫，宫花寂寞红。\n白头宫女在，闲坐说玄宗。",
         Verdict::Irregular,
         "仄起首句入韵五绝",
         {"首句入韵@1.5", "出韵@4.5"}},
        // 何时倚虚幌 and 遥怜小儿女 are 平平仄平仄: 儿's 入声 (三觉) reading is rare
        // and licenses no place.
        {"月夜",
         "五律",
         "今夜鄜州月，闺中只独看。\n遥怜小儿女，未解忆长安。\n香雾云鬟湿，清辉玉臂寒。\n何时倚虚幌，双照泪痕干。",
         Verdict::Licensed,
         "仄起首句不入韵五律",
         {"特拗@3.4", "特拗@7.4"}},
        // 松风寒 is 三平尾; 古调虽自爱 is rescued by 多.
        {"听弹琴",
         "五绝",
         "泠泠七丝上，静听松风寒。\n古调虽自爱，今人多不弹。",
         Verdict::Irregular,
         "平起首句不入韵五绝",
         {"特拗@1.4", "三平尾@2.3", "拗救@3.4"}},
        // 纷 (十二文) opens a poem in 十三元.
        {"清明",
         "七绝",
         "清明时节雨纷纷，路上行人欲断魂。\n借问酒家何处有，牧童遥指杏花村。",
         Verdict::Licensed,
         "平起首句入韵七绝",
         {"孤雁出群@1.7"}},
        // The second line breaks 对, the third 粘 against the second: two breaks, each told once.
        {"新嫁娘词 三",
         "五绝",
         "三日入厨下，洗手作羹汤。\n未谙姑食性，先遣小姑尝。",
         Verdict::Irregular,
         "仄起首句不入韵五绝",
         {"小拗@1.3", "失对@2.2", "失粘@3.2"}},
        // 登鹳雀楼 with 黄 made oblique (渭): 渭河入海流 has one level tone besides the rhyme.
        {"登鹳雀楼（改一字）",
         "五绝",
         "白日依山尽，渭河入海流。\n欲穷千里目，更上一层楼。",
         Verdict::Irregular,
         "仄起首句不入韵五绝",
         {"孤平@2.1"}},
        // Rhymes on oblique tones: a 古绝, ancient verse, not a failed 五绝.
        {"江雪",
         "五绝",
         "千山鸟飞绝，万迳人踪灭。\n孤舟蓑笠翁，独钓寒江雪。",
         Verdict::Ancient,
         "古绝（仄韵五绝）",
         {"古绝@0.0"}},
    };
    for (const ShiCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Analysis a = analyzeRegulatedVerse(table(), QString::fromUtf8(c.text), QString::fromUtf8(c.genre));
        EXPECT_EQ(verdictName(a.verdict), verdictName(c.verdict));
        EXPECT_EQ(a.form, QString::fromUtf8(c.form));
        EXPECT_EQ(significant(a), sorted(c.findings));
    }
}

TEST_F(DetailedAnalysis, FindingsNameTheCharacterAndItsPlaceInTheText)
{
    const QString text = QStringLiteral("寥落古行宫，宫花寂寞红。\n白头宫女在，闲坐说玄宗。");
    const Analysis a = analyzeRegulatedVerse(table(), text, QString());  // 20 characters: 五绝
    const Finding *f = findingOf(a, QStringLiteral("出韵"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ch, QStringLiteral("宗"));
    EXPECT_EQ(f->expected, QStringLiteral("上平声一东"));
    EXPECT_EQ(f->severity, Severity::Fault);
    EXPECT_EQ(text.mid(f->textPos, 1), QStringLiteral("宗"));
    EXPECT_EQ(a.rhymes, QStringLiteral("宫红宗（上平声一东）"));

    // 看 has both tones; at the rhyme it is read level.  长 in 长安 is read as
    // the word reads it (cháng, level), and the note says so.
    const QString moon = QStringLiteral(
        "今夜鄜州月，闺中只独看。遥怜小儿女，未解忆长安。香雾云鬟湿，清辉玉臂寒。何时倚虚幌，双照泪痕干。");
    const Analysis m = analyzeRegulatedVerse(table(), moon, QStringLiteral("五律"), reference().words.readingsOf(moon));
    const Finding *reading = findingOf(m, QStringLiteral("两读"));
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->line, 4);
    EXPECT_EQ(reading->ch, QStringLiteral("长"));
    EXPECT_EQ(reading->expected, QStringLiteral("平"));
    EXPECT_TRUE(reading->note.contains(QStringLiteral("cháng"))) << reading->note.toStdString();
}

TEST_F(DetailedAnalysis, RefusesWhatIsNotRegulatedVerse)
{
    EXPECT_EQ(
        analyzeRegulatedVerse(table(), QStringLiteral("床前明月光，疑是地上霜。"), QStringLiteral("五律")).verdict,
        Verdict::Refused);
    EXPECT_EQ(analyzeRegulatedVerse(table(), QStringLiteral("床前明月光"), QString()).verdict, Verdict::Refused);
    const Analysis a = analyzeRegulatedVerse(table(), QStringLiteral("床前明月光"), QStringLiteral("七古"));
    EXPECT_EQ(a.verdict, Verdict::Refused);
    EXPECT_TRUE(a.message.contains(QStringLiteral("七古")));
}

namespace {

const char *const kLinjiangxian = "夜饮东坡醒复醉，归来仿佛三更。\n家童鼻息已雷鸣。\n敲门都不应，倚杖听江声。\n"
                                  "长恨此身非我有，何时忘却营营。\n夜阑风静縠纹平。\n小舟从此逝，江海寄馀生。";
const char *const kJiangchengzi = "十年生死两茫茫。\n不思量。\n自难忘。\n千里孤坟，无处话凄凉。\n"
                                  "纵使相逢应不识，尘满面，鬓如霜。\n夜来幽梦忽还乡。\n小轩窗。\n正梳妆。\n"
                                  "相顾无言，惟有泪千行。\n料得年年肠断处，明月夜，短松冈。";

QString replaced(const char *text, const QString &from, const QString &to)
{
    return QString::fromUtf8(text).replace(from, to);
}

}  // namespace

TEST_F(DetailedAnalysis, CiIsCheckedAgainstTheFormThatFits)
{
    // 临江仙 has many forms in the two books; the one chosen has sixty characters (苏轼's).
    const Analysis ljx = ci(QStringLiteral("临江仙"), QString::fromUtf8(kLinjiangxian));
    EXPECT_EQ(ljx.verdict, Verdict::Regular) << analysisText(ljx, RhymeScheme::Pingshui).toStdString();
    EXPECT_TRUE(ljx.form.startsWith(QStringLiteral("临江仙（双调六十字")));
    EXPECT_TRUE(ljx.formNote.contains(QStringLiteral("字数相合"))) << ljx.formNote.toStdString();
    EXPECT_TRUE(ljx.rhymes.contains(QStringLiteral("更鸣声营平生")));

    // 江城子 under its other name before "·": the seventy-character form.
    const Analysis jcz = ci(QStringLiteral("江神子·江城子"), QString::fromUtf8(kJiangchengzi));
    EXPECT_EQ(jcz.verdict, Verdict::Regular) << analysisText(jcz, RhymeScheme::Pingshui).toStdString();
    EXPECT_TRUE(jcz.form.startsWith(QStringLiteral("江城子（双调七十字")));
    // The library's text has 断肠处 for 肠断处: the two places are named.
    const Analysis stored =
        ci(QStringLiteral("江神子·江城子"), replaced(kJiangchengzi, QStringLiteral("肠断"), QStringLiteral("断肠")));
    EXPECT_EQ(significant(stored), sorted({QStringLiteral("平仄@14.5"), QStringLiteral("平仄@14.6")}));

    // 姜夔's 庆宫春, titled with 高阳台 after "·" in the anthology: 庆宫春 is
    // 庆春宫 (王沂孙's 庆宫春 is its oblique form), not 高阳台 (庆春泽).
    const Analysis qgc = ci(QStringLiteral("庆宫春·高阳台"),
                            QStringLiteral("双桨莼波，一蓑松雨，暮愁渐满空阔。呼我盟鸥，翩翩欲下，背人还过木末。"
                                           "那回归去，荡云雪、孤舟夜发。伤心重见，依约眉山，黛痕低压。\n"
                                           "采香径里春寒，老子婆娑，自歌谁答。垂虹西望，飘然引去，此兴平生难遏。"
                                           "酒醒波远，政凝想、明珰素袜。如今安在，唯有阑干，伴人一霎。"));
    EXPECT_TRUE(qgc.form.startsWith(QStringLiteral("庆春宫（双调一百二字")));
    EXPECT_EQ(findingOf(qgc, QStringLiteral("平仄")), nullptr)
        << analysisText(qgc, RhymeScheme::Pingshui).toStdString();
    // 贺铸 names his 忆秦娥 子夜歌, a name of 菩萨蛮 and of a long tune too:
    // his 46 characters, line for line 李白's 忆秦娥, are judged by that tune.
    const Analysis zyg =
        ci(QStringLiteral("子夜歌"), QStringLiteral("三更月。中庭恰照梨花雪。梨花雪。不胜凄断，杜鹃啼血。\n"
                                                    "王孙何许音尘绝。柔桑陌上吞声别。吞声别。陇头流水，替人呜咽。"));
    EXPECT_TRUE(zyg.form.startsWith(QStringLiteral("忆秦娥（双调四十六字"))) << zyg.form.toStdString();
    EXPECT_EQ(zyg.verdict, Verdict::Regular) << analysisText(zyg, RhymeScheme::Pingshui).toStdString();
}

TEST_F(DetailedAnalysis, CiFormChoiceWeighsAMissingCharacterAgainstTones)
{
    // A form of the poem's thirteen characters that its tones break in
    // every clause, and one of fourteen that they keep but for a character
    // the poem lacks (照 of 月明千里照楼台): a character missing costs about
    // two tones, so the longer form is the one the poem is judged by.
    const QList<TuneForm> forms = {
        TuneForm::parse(QStringLiteral("测调"), QStringLiteral("双调十三字。"), QStringLiteral("●●○○●●△。○●●○○△。")),
        TuneForm::parse(QStringLiteral("测调"), QStringLiteral("双调十四字。"), QStringLiteral("○○●●○○△。●○○●●○△。")),
    };
    const Analysis a = analyzeCi(table(), QStringLiteral("千山万水人归来。月明千里楼台。"), forms);
    EXPECT_TRUE(a.form.startsWith(QStringLiteral("测调（双调十四字"))) << a.form.toStdString();
    const QStringList found = significant(a);
    ASSERT_EQ(found.size(), 1) << analysisText(a, RhymeScheme::Pingshui).toStdString();
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("少字@2."))) << found.first().toStdString();
    EXPECT_TRUE(a.formNote.contains(QStringLiteral("1体字数相合"))) << a.formNote.toStdString();

    // A form a fifth longer is another form, never weighed against one the
    // poem's length has: eight tones against the form of eight characters
    // are told, not a refusal for the eleven-character form whose three
    // missing characters would cost less.
    const QList<TuneForm> twoLengths = {
        TuneForm::parse(QStringLiteral("测调"), QStringLiteral("双调八字。"), QStringLiteral("●●○○，●●●○。")),
        TuneForm::parse(QStringLiteral("测调"), QStringLiteral("双调十一字。"), QStringLiteral("○○●●，○○○●，○○○。")),
    };
    const Analysis near = analyzeCi(table(), QStringLiteral("千山万水，人归来去。"), twoLengths);
    EXPECT_TRUE(near.form.startsWith(QStringLiteral("测调（双调八字"))) << near.message.toStdString();
    EXPECT_EQ(near.verdict, Verdict::Irregular);
    EXPECT_EQ(significant(near).size(), 8) << analysisText(near, RhymeScheme::Pingshui).toStdString();
}

TEST_F(DetailedAnalysis, CiClausesAlignOneByOne)
{
    // Two clauses written as one: the division differs, nothing is wrong.
    const Analysis joined = ci(QStringLiteral("临江仙"),
                               replaced(kLinjiangxian, QStringLiteral("敲门都不应，"), QStringLiteral("敲门都不应")));
    EXPECT_EQ(joined.verdict, Verdict::Regular) << analysisText(joined, RhymeScheme::Pingshui).toStdString();

    // One character more: no form has 61, the nearest is used, the extra
    // character is named where it stands and the clauses after it are not shifted.
    const Analysis extra =
        ci(QStringLiteral("临江仙"), replaced(kLinjiangxian, QStringLiteral("已雷鸣"), QStringLiteral("已如雷鸣")));
    EXPECT_EQ(extra.verdict, Verdict::Irregular);
    EXPECT_TRUE(extra.form.startsWith(QStringLiteral("临江仙（双调六十字")));
    EXPECT_EQ(significant(extra), QStringList{QStringLiteral("多字@3.6")});
    EXPECT_EQ(findingOf(extra, QStringLiteral("多字"))->ch, QStringLiteral("如"));

    // One character less: reported in its clause (the sixth), not refused.
    const Analysis missing =
        ci(QStringLiteral("江城子"), replaced(kJiangchengzi, QStringLiteral("相逢应不识"), QStringLiteral("相逢不识")));
    EXPECT_EQ(missing.verdict, Verdict::Irregular);
    EXPECT_TRUE(missing.form.startsWith(QStringLiteral("江城子（双调七十字")));
    const QStringList found = significant(missing);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("少字@6."))) << found.first().toStdString();

    // Twice the length of every stored form: another form, refused with the reason.
    const Analysis doubled =
        ci(QStringLiteral("江城子"), QString::fromUtf8(kJiangchengzi) + QString::fromUtf8(kJiangchengzi));
    EXPECT_EQ(doubled.verdict, Verdict::Refused);
    EXPECT_TRUE(doubled.message.contains(QStringLiteral("140字"))) << doubled.message.toStdString();

    // A rhyme out of the 部 of the others: 年 (第七部) among 更鸣声营平 (第十一部).
    const Analysis rhyme = ci(QStringLiteral("临江仙"),
                              replaced(kLinjiangxian, QStringLiteral("江海寄馀生"), QStringLiteral("江海寄馀年")));
    EXPECT_EQ(significant(rhyme), QStringList{QStringLiteral("出韵@10.5")});
    EXPECT_EQ(findingOf(rhyme, QStringLiteral("出韵"))->expected, QStringLiteral("第十一部"));
    // 春 (第六部) among them is 通押 of the neighbouring 部 (-n with -ng), a licence.
    const Analysis mixed = ci(QStringLiteral("临江仙"),
                              replaced(kLinjiangxian, QStringLiteral("江海寄馀生"), QStringLiteral("江海寄馀春")));
    EXPECT_EQ(significant(mixed), QStringList{QStringLiteral("通押@10.5")});
    EXPECT_EQ(mixed.verdict, Verdict::Licensed);
}

TEST_F(DetailedAnalysis, TuneNamesThroughAliasesSpellingsAndRelatedTunes)
{
    const TuneBook &book = reference().book;
    struct {
        const char *title;
        const char *firstForm;
    } cases[] = {
        {"醉中真·浣溪沙", "浣溪沙"},       // the name after "·"
        {"六么令", "六幺令"},              // 么/幺
        {"薄幸", "薄倖"},                  // 幸/倖
        {"一翦梅", "一剪梅"},              // 翦/剪
        {"念奴娇（赤壁怀古）", "念奴娇"},  // a title in brackets
        {"三台（大曲）", "三台（大曲）"},  // a tune whose own name has brackets
        {"酹江月", "念奴娇"},              // an other name in the description
        {"谢池春", "谢池春"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QList<TuneForm> forms = book.forms(QString::fromUtf8(c.title));
        ASSERT_FALSE(forms.isEmpty());
        EXPECT_EQ(forms.first().name, QString::fromUtf8(c.firstForm));
    }
    EXPECT_TRUE(book.forms(QStringLiteral("没有这个词牌")).isEmpty());
    EXPECT_EQ(analyzeCi(table(), QStringLiteral("甲乙丙。"), {}).verdict, Verdict::Refused);

    // A 浪淘沙 of 133 characters is the stored 浪淘沙慢.
    const QString lts = QStringLiteral(
        "梦觉、透窗风一线，寒灯吹息。\n那堪酒醒，又闻空阶，夜雨频滴。\n嗟因循、久作天涯客。\n"
        "负佳人、几许盟言，便忍把、从前欢会，陡顿翻成忧戚。\n愁极。\n"
        "再三追思，洞房深处，几度饮散歌阑，香暖鸳鸯被，岂暂时疏散，费伊心力。\n云尤雨，有万般千种，相怜相惜。\n"
        "恰到如今，天长漏永，无端自家疏隔。\n知何时、却拥秦云态，愿低帏昵枕，轻轻细说与，江乡夜夜，数寒更思忆。");
    const Analysis a = ci(QStringLiteral("浪淘沙"), lts);
    ASSERT_NE(a.verdict, Verdict::Refused);
    EXPECT_TRUE(a.form.startsWith(QStringLiteral("浪淘沙慢"))) << a.form.toStdString();
    // 龙榆生 gives 浪淘沙慢 as a form of 浪淘沙: the note names the form's own name.
    EXPECT_TRUE(a.formNote.contains(QStringLiteral("「浪淘沙慢」"))) << a.formNote.toStdString();
}

TEST(NewRhyme, SyllablesGoToTheFourteenRhymes)
{
    struct {
        const char *syllable;
        int rhyme;
        Tone tone;
    } cases[] = {
        {"mā", 1, Tone::Level},    {"huā", 1, Tone::Level},    {"wǒ", 2, Tone::Oblique},   {"gē", 2, Tone::Level},
        {"xué", 3, Tone::Level},   {"yuè", 3, Tone::Oblique},  {"kāi", 4, Tone::Level},    {"huì", 5, Tone::Oblique},
        {"gāo", 6, Tone::Level},   {"liú", 7, Tone::Level},    {"kàn", 8, Tone::Oblique},  {"yuán", 8, Tone::Level},
        {"yún", 9, Tone::Level},   {"guāng", 10, Tone::Level}, {"zhōng", 11, Tone::Level}, {"jiǒng", 11, Tone::Oblique},
        {"lǜ", 12, Tone::Oblique}, {"qù", 12, Tone::Oblique},  {"ér", 12, Tone::Level},    {"yī", 12, Tone::Level},
        {"shī", 13, Tone::Level},  {"zì", 13, Tone::Oblique},  {"gǔ", 14, Tone::Oblique},  {"wú", 14, Tone::Level},
        {"de", 2, Tone::Either},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.syllable);
        const NewRhymeReading r = newRhymeOf(QString::fromUtf8(c.syllable));
        EXPECT_EQ(r.rhyme, c.rhyme);
        EXPECT_EQ(r.tone, c.tone);
    }
}

TEST(NewRhyme, AnalysisUnderTheModernRhymes)
{
    // 行宫 in Mandarin: 宫 红 宗 all rhyme in 十一庚, so there is no 出韵;
    // 白 is level (bái), 说 has both tones (shuō, shuì).
    const QList<std::pair<char32_t, QStringList>> readings{
        {U'寥', {"liáo"}}, {U'落', {"luò", "là"}}, {U'古', {"gǔ"}},  {U'行', {"xíng", "háng"}},
        {U'宫', {"gōng"}}, {U'花', {"huā"}},       {U'寂', {"jì"}},  {U'寞', {"mò"}},
        {U'红', {"hóng"}}, {U'白', {"bái"}},       {U'头', {"tóu"}}, {U'女', {"nǚ"}},
        {U'在', {"zài"}},  {U'闲', {"xián"}},      {U'坐', {"zuò"}}, {U'说', {"shuō", "shuì"}},
        {U'玄', {"xuán"}}, {U'宗', {"zōng"}}};
    const ProsodyTable t = ProsodyTable::fromReadings(readings);
    const Analysis a = analyzeRegulatedVerse(t, QStringLiteral("寥落古行宫，宫花寂寞红。白头宫女在，闲坐说玄宗。"),
                                             QStringLiteral("五绝"));
    EXPECT_EQ(a.verdict, Verdict::Regular) << analysisText(a, RhymeScheme::NewRhyme).toStdString();
    EXPECT_EQ(a.rhymes, QStringLiteral("宫红宗（十一庚（平））"));
    EXPECT_EQ(significant(a), QStringList{QStringLiteral("首句入韵@1.5")});
}

TEST_F(DetailedAnalysis, JsonHasTheAgreedShape)
{
    const Analysis a = analyzeRegulatedVerse(
        table(), QStringLiteral("寥落古行宫，宫花寂寞红。白头宫女在，闲坐说玄宗。"), QStringLiteral("五绝"));
    const QJsonObject o = QJsonDocument::fromJson(analysisJson(a).toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("verdict")).toString(), QStringLiteral("不合律"));
    EXPECT_EQ(o.value(QStringLiteral("form")).toString(), QStringLiteral("仄起首句入韵五绝"));
    bool found = false;
    for (const QJsonValue &v : o.value(QStringLiteral("findings")).toArray()) {
        const QJsonObject f = v.toObject();
        if (f.value(QStringLiteral("kind")).toString() != QStringLiteral("出韵"))
            continue;
        found = true;
        EXPECT_EQ(f.value(QStringLiteral("line")).toInt(), 4);
        EXPECT_EQ(f.value(QStringLiteral("position")).toInt(), 5);
        EXPECT_EQ(f.value(QStringLiteral("char")).toString(), QStringLiteral("宗"));
        EXPECT_EQ(f.value(QStringLiteral("expected")).toString(), QStringLiteral("上平声一东"));
        EXPECT_FALSE(f.value(QStringLiteral("note")).toString().isEmpty());
    }
    EXPECT_TRUE(found);
}

namespace {

struct MixedCase {
    const char *name;
    const char *tune;
    const char *text;
    const char *ch;       // the rhyme of the neighbouring 部
    const char *section;  // its 部
    const char *run;      // the 部 of the run
};

}  // namespace

TEST_F(DetailedAnalysis, CiRhymesOfNeighbouringSectionsAreMixedNotOutOfRhyme)
{
    const MixedCase cases[] = {
        // 杯 回 徊 are 第三部, 台 来 第五部: the 灰 rhymes the two 部 share in the shi book.
        {"晏殊 浣溪沙", "浣溪沙",
         "一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回。\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。", "台",
         "第五部", "第三部"},
        // 壁 is 第十七部 (锡) among the 第十八部 入声 of 物 雪 杰 发 灭 月.
        {"苏轼 念奴娇", "念奴娇",
         "大江东去，浪淘尽、千古风流人物。故垒西边人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，卷起千堆雪。"
         "江山如画，一时多少豪杰。\n遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾谈笑间，强虏灰飞烟灭。"
         "故国神游，多情应笑，我早生华发。人间如梦，一尊还酹江月。",
         "壁", "第十七部", "第十八部"},
    };
    for (const MixedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Analysis a = ci(QString::fromUtf8(c.tune), QString::fromUtf8(c.text));
        ASSERT_NE(a.verdict, Verdict::Refused) << a.message.toStdString();
        EXPECT_EQ(findingOf(a, QStringLiteral("出韵")), nullptr)
            << analysisText(a, RhymeScheme::Pingshui).toStdString();
        const Finding *mixed = nullptr;
        for (const Finding &f : a.findings)
            if (f.kind == QStringLiteral("通押") && f.ch == QString::fromUtf8(c.ch))
                mixed = &f;
        ASSERT_NE(mixed, nullptr) << analysisText(a, RhymeScheme::Pingshui).toStdString();
        EXPECT_EQ(mixed->severity, Severity::Licence);
        EXPECT_TRUE(mixed->note.contains(QString::fromUtf8(c.section))) << mixed->note.toStdString();
        EXPECT_TRUE(mixed->note.contains(QString::fromUtf8(c.run))) << mixed->note.toStdString();
    }
    // 浣溪沙 has no fault beside the mixed rhymes.
    EXPECT_EQ(ci(QStringLiteral("浣溪沙"), QString::fromUtf8(cases[0].text)).verdict, Verdict::Licensed);
}

TEST_F(DetailedAnalysis, CiEnteringToneStandsForTheObliqueOfItsSectionOnly)
{
    struct Case {
        const char *name, *tune, *text, *ch;
        bool licensed;  // 通押 (入声作三声); otherwise 出韵
    };
    const Case cases[] = {
        // 卜 (屋, 第十五部) among 辅梦睹举部主… (第四部): 屋沃 went to 鱼虞.
        {"晁补之 西平乐", "西平乐",
         "凤诏传来绛阙，当宁思贤辅。淮海甘棠惠化，霖雨商岩吉梦，熊虎周郊旧卜。千秋盛际，催促朝天归去。动离绪。\n"
         "空眷恋，难暂驻。新植双亭临水，风月佳名未睹。准拟金尊时举。况乐府、风流一部。妍歌妙舞，萦云回雪，"
         "亲教与，恨难诉。争欲攀辕借住。功成绣衮，重与江山作主。",
         "卜", true},
        // The run is of 入声 (歇叶月, 第十八部) and 也 (马, 第十部) stands with it: 屑叶 went to 车遮.
        {"张可久 寿阳曲", "寿阳曲", "弹初罢，酒暂歇。醉诗人、满山红叶。问山中、许由何处也。剩猿啼、冷泉秋月。", "也",
         true},
        // 色 (职, 第十七部) went to 支微齐, not to 鱼虞: among the 第四部 still out of rhyme.
        {"晁补之 西平乐, 卜 written 色", "西平乐",
         "凤诏传来绛阙，当宁思贤辅。淮海甘棠惠化，霖雨商岩吉梦，熊虎周郊旧色。千秋盛际，催促朝天归去。动离绪。\n"
         "空眷恋，难暂驻。新植双亭临水，风月佳名未睹。准拟金尊时举。况乐府、风流一部。妍歌妙舞，萦云回雪，"
         "亲教与，恨难诉。争欲攀辕借住。功成绣衮，重与江山作主。",
         "色", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Analysis a = ci(QString::fromUtf8(c.tune), QString::fromUtf8(c.text));
        ASSERT_NE(a.verdict, Verdict::Refused) << a.message.toStdString();
        const QString ch = QString::fromUtf8(c.ch);
        QStringList kinds;
        for (const Finding &f : a.findings)
            if (f.ch == ch && (f.kind == QStringLiteral("通押") || f.kind == QStringLiteral("出韵")))
                kinds << f.kind;
        EXPECT_EQ(kinds, QStringList{c.licensed ? QStringLiteral("通押") : QStringLiteral("出韵")})
            << analysisText(a, RhymeScheme::Pingshui).toStdString();
    }
    // In a level run an entering tone is out of rhyme whatever its 部: 白
    // (陌, 第十七部) among the 第三部 level rhymes of 浣溪沙.
    const Analysis level =
        ci(QStringLiteral("浣溪沙"), QStringLiteral("一曲新词酒一杯，去年天气旧亭台。夕阳西下几时白。\n"
                                                    "无可奈何花落去，似曾相识燕归来。小园香径独徘徊。"));
    const Finding *out = findingOf(level, QStringLiteral("出韵"));
    ASSERT_NE(out, nullptr) << analysisText(level, RhymeScheme::Pingshui).toStdString();
    EXPECT_EQ(out->ch, QStringLiteral("白"));
}

TEST_F(DetailedAnalysis, CiRhymedOnEnteringTonesTakesAnObliqueForm)
{
    // 霜天晓角 of 郑域, rhymed 叶屑洁绝说别月 (入声, 第十八部): the tune has
    // level and oblique forms of 43 characters; only an oblique one is used.
    const QString text = QStringLiteral("绿云剪叶。低护黄金屑。占断花中声誉，香与韵、两清洁。\n"
                                        "胜绝。君听说。是他来处别。试看金衣犹带，金庭露、玉阶月。");
    const Analysis a = ci(QStringLiteral("霜天晓角"), text);
    EXPECT_EQ(a.rhymes, QStringLiteral("叶屑洁绝说别月（第十八部仄声）"));
    EXPECT_EQ(findingOf(a, QStringLiteral("平仄")), nullptr) << analysisText(a, RhymeScheme::Pingshui).toStdString();

    // The same against the forms of the pack's tune table alone, whose
    // level form divides its clauses as this text does: still an oblique one.
    TuneBook table;
    QFile tunes(fx::referenceDir() + QStringLiteral("/poemcp.jsonl"));
    ASSERT_TRUE(tunes.open(QIODevice::ReadOnly));
    while (!tunes.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(tunes.readLine()).object();
        if (o.value(QStringLiteral("词牌名")).toString() == QStringLiteral("霜天晓角"))
            table.add(o.value(QStringLiteral("词牌名")).toString(), o.value(QStringLiteral("说明")).toString(),
                      o.value(QStringLiteral("格律")).toString());
    }
    const Analysis stored = analyzeCi(this->table(), text, table.forms(QStringLiteral("霜天晓角")));
    EXPECT_TRUE(stored.rhymes.endsWith(QStringLiteral("仄声）"))) << stored.rhymes.toStdString();
}

TEST_F(DetailedAnalysis, CiLackingItsLastClauseIsToldOnceAtTheEnd)
{
    // 江城子 without 短松冈 (●○△ in the book): the missing clause, nothing else.
    const Analysis a = ci(QStringLiteral("江城子"),
                          replaced(kJiangchengzi, QStringLiteral("明月夜，短松冈。"), QStringLiteral("明月夜。")));
    EXPECT_EQ(significant(a), QStringList{QStringLiteral("少字@15.3")})
        << analysisText(a, RhymeScheme::Pingshui).toStdString();
    EXPECT_TRUE(a.form.startsWith(QStringLiteral("江城子（双调七十字")));
    EXPECT_EQ(findingOf(a, QStringLiteral("少字"))->expected, QStringLiteral("●○△"));
}

namespace {

// The 平水韵 groups of a character as the analysis reads them, joined by "、".
QString groupsOf(const ProsodyTable &t, const char16_t *ch)
{
    const CharProsody *p = t.find(QString::fromUtf16(ch).toUcs4().value(0));
    if (!p)
        return QStringLiteral("（未收）");
    QStringList names;
    for (int id = 0; id < t.shiGroupCount(); ++id)
        if (p->shiGroups.test(size_t(id)))
            names << t.shiGroupName(id);
    names.sort();
    return names.join(QChar(u'、'));
}

QString sortedGroups(const QString &joined)
{
    QStringList names = joined.split(QChar(u'、'));
    names.sort();
    return names.join(QChar(u'、'));
}

}  // namespace

TEST_F(DetailedAnalysis, TheRhymeTableHasTheReadingsOfTheBook)
{
    // Each character with the groups 《平水韵》 gives it (rare readings left
    // out), after the corrections of the pack (CHANGELOG.md).
    const struct {
        const char16_t *ch, *groups, *why;
    } cases[] = {
        {u"苹", u"上平声十一真、下平声八庚", u"蘋 (白蘋) is 十一真, 苹 (藾蒿) 八庚: simplification merged them"},
        {u"衰", u"上平声四支、上平声十灰", u"等衰: 乡音无改鬓毛衰 rhymes with 回 来"},
        {u"槎", u"下平声六麻", u"浮槎; its 上声 reading is rare"},
        {u"凭", u"下平声十蒸、去声二十五径", u"凭几, 依也"},
        {u"溪", u"上平声八齐", u"had a tone and no group"},
        {u"啼", u"上平声八齐", u"had a tone and no group"},
        {u"葱", u"上平声一东", u"had a tone and no group"},
        {u"惭", u"下平声十三覃", u"had a tone and no group"},
        {u"迹", u"入声十一陌", u"had a tone and no group"},
        {u"遍", u"去声十七霰", u"had a tone and no group"},
        {u"沉", u"下平声十二侵", u"missing; reached through 沈, whose 上声 and 去声 readings are rare"},
        {u"簷", u"下平声十四盐", u"missing; its variant 檐"},
        {u"鴈", u"去声十六谏", u"missing; its variant 雁"},
        {u"猨", u"上平声十三元", u"missing; its variant 猿"},
        {u"疎", u"上平声六鱼", u"missing; its variant 疏"},
        {u"樽", u"上平声十三元", u"missing; it rhymes in 十三元"},
        {u"庭", u"下平声九青", u"去声 (径庭) rare: 洞庭 is level"},
        {u"峨", u"下平声五歌", u"上声 rare"},
        {u"征", u"下平声八庚、下平声十蒸", u"上声四纸 came from 徵 (宫商角徵羽): rare"},
        {u"仙", u"下平声一先", u"上声 rare"},
        {u"龙", u"上平声二冬", u"入声 rare"},
        {u"儿", u"上平声四支、上平声八齐", u"入声 rare"},
        {u"汉", u"去声十五翰", u"上平声 rare"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groupsOf(table(), c.ch), sortedGroups(QString::fromUtf16(c.groups)))
            << QString::fromUtf16(c.ch).toStdString() << ": " << QString::fromUtf16(c.why).toStdString();

    // In ci a character has the tones of both books: 那 (更那堪) and 厌 (厌厌)
    // are 仄 in 词林正韵 and also 平 (下平声五歌, 下平声十四盐) in 平水韵.
    EXPECT_EQ(table().find(U'那')->ci, Tone::Either);
    EXPECT_EQ(table().find(U'厌')->ci, Tone::Either);
    // A rare reading gives no tone to ci either: 乡 (去声 as 向) and 龙 (入声) stay level.
    EXPECT_EQ(table().find(U'乡')->ci, Tone::Level);
    EXPECT_EQ(table().find(U'乡')->shi, Tone::Level);
    EXPECT_EQ(table().find(U'龙')->ci, Tone::Level);

    // The ci readings the rhyme books and the tune books' examples give
    // beyond 词林正韵's lists (CHANGELOG.md, 词韵订正).
    const struct {
        char32_t ch;
        Tone ci;
        std::initializer_list<int> sections;  // 部 it must have
        const char *why;
    } ciCases[] = {
        {U'这', Tone::Oblique, {}, "這 去声; not in the shi book"},
        {U'凝', Tone::Either, {11}, "去声二十五径 (凝伫), oblique in nine examples"},
        {U'阿', Tone::Either, {9}, "集韵 上声哿韵 (阿谁, 阿母)"},
        {U'祇', Tone::Either, {3}, "as 只, 上声纸韵"},
        {U'靥', Tone::Oblique, {14, 18}, "上声二十八琰 beside 入声十六叶"},
        {U'燠', Tone::Oblique, {8, 15}, "入声一屋 beside 去声二十号"},
        {U'泞', Tone::Oblique, {4, 11}, "淡泞 rhymes in 第四部 in four examples"},
    };
    for (const auto &c : ciCases) {
        const CharProsody *p = table().find(c.ch);
        ASSERT_NE(p, nullptr) << c.why;
        EXPECT_EQ(p->ci, c.ci) << c.why;
        for (int s : c.sections)
            EXPECT_TRUE(p->ciGroups & (1u << s)) << c.why << ": 部 " << s;
    }
    EXPECT_EQ(table().find(U'这')->shi, Tone::Oblique);
}

TEST_F(DetailedAnalysis, ReadingsAreDecidedByTheWordAndTheBooks)
{
    const ShiCase cases[] = {
        // 峨's 上声 is rare: 峨眉峰 is three level tones.
        {"听蜀僧濬弹琴",
         "五律",
         "蜀僧抱绿绮，西下峨眉峰。\n为我一挥手，如听万壑松。\n客心洗流水，余响入霜钟。\n不觉碧山暮，秋云暗几重。",
         Verdict::Irregular,
         "平起首句不入韵五律",
         {"三仄尾@1.3", "三平尾@2.3", "小拗@3.3", "特拗@5.4", "小拗@7.3"}},
        // 闻猿愁: three level tones, whichever tone 暝 takes.
        {"宿桐庐江寄广陵旧游",
         "五律",
         "山暝闻猿愁，沧江急夜流。\n风鸣两岸叶，月照一孤舟。\n建德非吾土，维扬忆旧游。\n还将两行泪，遥寄海西头。",
         Verdict::Irregular,
         "仄起首句入韵五律",
         {"三平尾@1.3", "首句入韵@1.5", "三仄尾@3.3"}},
        // 空 is level wherever no word reads it otherwise: 空人心 is 三平尾.
        {"题破山寺后禅院",
         "五律",
         "清晨入古寺，初日照高林。\n曲径通幽处，禅房花木深。\n山光悦鸟性，潭影空人心。\n万籁此都寂，但余钟磬音。",
         Verdict::Irregular,
         "平起首句不入韵五律",
         {"三仄尾@1.3", "三仄尾@5.3", "三平尾@6.3", "小拗@7.3", "拗救@8.3"}},
        // 庭 is level (its 去声 is rare): 昔闻洞庭水 is 平平仄平仄 with the first free, a 特拗.
        {"登岳阳楼",
         "五律",
         "昔闻洞庭水，今上岳阳楼。\n吴楚东南坼，乾坤日夜浮。\n亲朋无一字，老病有孤舟。\n戎马关山北，凭轩涕泗流。",
         Verdict::Licensed,
         "平起首句不入韵五律",
         {"特拗@1.4"}},
        // 衰 is in 十灰 with 回 and 来.
        {"回乡偶书",
         "七绝",
         "少小离家老大回，乡音无改鬓毛衰。\n儿童相见不相识，笑问客从何处来。",
         Verdict::Licensed,
         "仄起首句入韵七绝",
         {"首句入韵@1.7", "小拗@3.5", "拗救@4.5"}},
        // 白苹 is 十一真 (蘋) with 春 人 新.
        {"送杭州姚员外",
         "五律",
         "浙江江上郡，杨柳到时春。\n堑起背城雁，帆分向海人。\n峤云侵寺吐，汀月隔楼新。\n静理更何事，还应咏白苹。",
         Verdict::Licensed,
         "平起首句不入韵五律",
         {"小拗@3.3"}},
    };
    for (const ShiCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const Analysis a =
            analyzeRegulatedVerse(table(), text, QString::fromUtf8(c.genre), reference().words.readingsOf(text));
        EXPECT_EQ(verdictName(a.verdict), verdictName(c.verdict));
        EXPECT_EQ(a.form, QString::fromUtf8(c.form));
        EXPECT_EQ(significant(a), sorted(c.findings));
        // No note claims a reading the table or the word rules out.
        for (const Finding &f : a.findings)
            EXPECT_FALSE(f.note.contains(QStringLiteral("「庭」平仄两读")) ||
                         f.note.contains(QStringLiteral("「峨」平仄两读")))
                << f.note.toStdString();
    }
}

TEST_F(DetailedAnalysis, AWordFixesTheToneOfACharacterOfTwoReadings)
{
    // 正月 reads 正 zhēng (level); the fourth place of 欲穷千正月 wants an
    // oblique tone, and the poem may mean the other word: a note, not a
    // fault, that names the reading.
    const QString text = QStringLiteral("白日依山尽，黄河入海流。\n欲穷千正月，更上一层楼。");
    const Analysis a = analyzeRegulatedVerse(table(), text, QStringLiteral("五绝"), reference().words.readingsOf(text));
    EXPECT_EQ(a.verdict, Verdict::Regular) << analysisText(a, RhymeScheme::Pingshui).toStdString();
    const Finding *f = findingOf(a, QStringLiteral("两读"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ch, QStringLiteral("正"));
    EXPECT_EQ(f->line, 3);
    EXPECT_EQ(f->position, 4);
    EXPECT_TRUE(f->note.contains(QStringLiteral("zhēng"))) << f->note.toStdString();
    EXPECT_FALSE(f->note.contains(QStringLiteral("此处当读仄声"))) << f->note.toStdString();

    // Without the word 正 takes its usual tone, 仄 (level only as 正月 and
    // 正朔 in the book), the one the place wants: nothing left to note.
    const Analysis free = analyzeRegulatedVerse(table(), text, QStringLiteral("五绝"));
    EXPECT_EQ(free.verdict, Verdict::Regular);
    EXPECT_EQ(findingOf(free, QStringLiteral("两读")), nullptr)
        << analysisText(free, RhymeScheme::Pingshui).toStdString();
}

TEST_F(DetailedAnalysis, ACharacterOfTwoReadingsTakesTheReadingOfItsWordOrOfTheBook)
{
    struct Case {
        const char *name, *genre, *text;
        int line, position;
        bool fault;  // a 平仄 fault at the place
    };
    const Case cases[] = {
        // 乘 is level as a verb (乘 = 驾, 下平声十蒸): against the fourth place of 平平仄仄平平仄.
        {"崔颢 黄鹤楼", "七律",
         "昔人已乘黄鹤去，此地空余黄鹤楼。\n黄鹤一去不复返，白云千载空悠悠。\n晴川历历汉阳树，芳草萋萋鹦鹉洲。\n"
         "日暮乡关何处是？烟波江上使人愁。",
         1, 4, true},
        // 万乘 is 车乘 (去声二十五径), oblique where 仄仄平平平仄仄 wants it.
        {"刘禹锡 郡内书情献裴侍中留守", "七律",
         "功成频献乞身章，摆落襄阳镇洛阳。\n万乘旌旗分一半，八方风雨会中央。\n兵符今奉黄公略，书殿曾随翠凤翔。\n"
         "心寄华亭一双鹤，日陪高步绕池塘。",
         3, 2, false},
        // 花正开: 正 = 正在 is oblique (去声二十四敬), against the sixth place of 平平仄仄仄平平.
        {"韦应物 酬柳郎中春日归扬州南郭见别之作", "七绝",
         "广陵三月花正开，花里逢君醉一回。\n南北相过殊不远，暮潮从去早潮来。", 1, 6, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const Analysis a =
            analyzeRegulatedVerse(table(), text, QString::fromUtf8(c.genre), reference().words.readingsOf(text));
        bool fault = false;
        for (const Finding &f : a.findings)
            fault = fault || (f.kind == QStringLiteral("平仄") && f.line == c.line && f.position == c.position &&
                              f.severity == Severity::Fault);
        EXPECT_EQ(fault, c.fault) << analysisText(a, RhymeScheme::Pingshui).toStdString();
    }
}

TEST_F(DetailedAnalysis, VersesThatAreNotRegulatedAreAncient)
{
    // 李白 古风 其十九 (its first eight lines) rhymes on level tones but keeps
    // neither 粘 nor 对: never 合律.
    const Analysis gufeng = analyzeRegulatedVerse(
        table(),
        QStringLiteral(
            "西上莲花山，迢迢见明星。素手把芙蓉，虚步蹑太清。霓裳曳广带，飘拂升天行。邀我至云台，高揖卫叔卿。"),
        QStringLiteral("五律"));
    EXPECT_NE(gufeng.verdict, Verdict::Regular);

    const Analysis jiangxue = analyzeRegulatedVerse(
        table(), QStringLiteral("千山鸟飞绝，万迳人踪灭。孤舟蓑笠翁，独钓寒江雪。"), QStringLiteral("五绝"));
    EXPECT_EQ(jiangxue.verdict, Verdict::Ancient);
    EXPECT_EQ(jiangxue.form, QStringLiteral("古绝（仄韵五绝）"));

    // Eight lines rhymed on oblique tones (孟浩然 春晓 twice): 古体, not a 古绝.
    const Analysis eight = analyzeRegulatedVerse(
        table(),
        QStringLiteral(
            "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。"),
        QStringLiteral("五律"));
    EXPECT_EQ(eight.verdict, Verdict::Ancient);
    EXPECT_EQ(eight.form, QStringLiteral("仄韵五言八句（古体）"));
    ASSERT_NE(findingOf(eight, QStringLiteral("古体")), nullptr);
    EXPECT_EQ(findingOf(eight, QStringLiteral("古体"))->note,
              QStringLiteral("仄韵五言八句，按古体论，不按律诗论粘对平仄"));
    EXPECT_EQ(findingOf(eight, QStringLiteral("古绝")), nullptr);
    EXPECT_TRUE(analysisText(eight, RhymeScheme::Pingshui).contains(QStringLiteral("结论：古体")));

    // 将进酒 (opening): ancient verse with its rhymes and each change of rhyme.
    const Analysis jiang = analyzeRegulatedVerse(
        table(),
        QStringLiteral("君不见黄河之水天上来，奔流到海不复回。\n君不见高堂明镜悲白发，朝如青丝暮成雪。\n"
                       "人生得意须尽欢，莫使金樽空对月。\n天生我材必有用，千金散尽还复来。"),
        QStringLiteral("乐府"));
    EXPECT_EQ(jiang.verdict, Verdict::Ancient);
    EXPECT_EQ(jiang.form, QStringLiteral("乐府（杂言，八句）"));
    EXPECT_EQ(jiang.rhymes, QStringLiteral("来回（上平声十灰） → 雪月（入声九屑） → 来（上平声十灰）"));
    QStringList changes;
    for (const Finding &f : jiang.findings)
        if (f.kind == QStringLiteral("换韵") || f.kind == QStringLiteral("通押"))
            changes << QStringLiteral("%1@%2").arg(f.kind).arg(f.line);
    EXPECT_EQ(changes, (QStringList{QStringLiteral("换韵@4"), QStringLiteral("通押@6"), QStringLiteral("换韵@8")}));
    const Finding *share = findingOf(jiang, QStringLiteral("律句"));
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->note.startsWith(QStringLiteral("五言、七言句 6 句"))) << share->note.toStdString();

    // A text of no character the table holds is not analysed.
    EXPECT_EQ(
        analyzeRegulatedVerse(table(), QStringLiteral("ＡＢＣＤＥ，ＦＧＨＩＪ。"), QStringLiteral("五绝")).verdict,
        Verdict::Refused);
}

TEST_F(DetailedAnalysis, LongRegulatedVerseIsJudgedOverAllItsCouplets)
{
    // Twelve lines of seven (杜甫 登楼 with its second and third couplets
    // again): one 粘对 chain over all six couplets.
    const QString twelve = QStringLiteral(
        "花近高楼伤客心，万方多难此登临。锦江春色来天地，玉垒浮云变古今。北极朝廷终不改，西山寇盗莫相侵。"
        "可怜后主还祠庙，日暮聊为梁甫吟。锦江春色来天地，玉垒浮云变古今。北极朝廷终不改，西山寇盗莫相侵。");
    const Analysis a = analyzeRegulatedVerse(table(), twelve, QString());
    EXPECT_TRUE(a.form.endsWith(QStringLiteral("七言排律"))) << a.form.toStdString();
    EXPECT_NE(a.verdict, Verdict::Refused);
    // The ninth line repeats the third after the eighth: 粘 breaks there.
    EXPECT_EQ(findingOf(a, QStringLiteral("失粘"))->line, 9);
}

TEST_F(DetailedAnalysis, CiLostCharactersAreNeverFaults)
{
    // 全宋词 marks a character lost in the source with □: it holds its place
    // in the clause (no clause ends there, nothing is missing) and is no fault.
    struct {
        const char *tune, *text;
        const char *lostAt;  // line.position of a □
    } cases[] = {
        // 贺铸 南歌子, 双调五十二字 (前后段各四句): 啼钿半□妆 is the seventh clause, the □ its fourth character.
        {"南歌子",
         "绣幕深朱户，熏炉小象床。\n扶肩醉被冒明珰。\n绣履可怜分破、两鸳鸯。\n梦枕初回雨，啼钿半□妆。\n"
         "一钩新月渡横塘。\n谁认凌波微步、袜尘香。",
         "7.4"},
        // 贺铸 花心动, three gaps: 画□簟长, 指□□, 黄昏翠荷□雨.
        {"花心动",
         "西郭园林，远尘烦，门临绿杨堤路。\n画□簟长，水馆帘空，竟日素襟销暑。\n小湾红芰清香里，深隐映、风标鸳鹭。\n"
         "指□□，相将故故，背人飞去。\n翻念多情自苦。\n当置酒徵歌，梦云难驻。\n醉眼渐迷，花拂墙低，误认宋邻偷顾。\n"
         "彩阑倚遍平桥晚，空相望、凌波仙步。\n断魂处，黄昏翠荷□雨。",
         "4.2"},
    };
    for (const auto &c : cases) {
        const Analysis a = ci(QString::fromUtf8(c.tune), QString::fromUtf8(c.text));
        const std::string report = analysisText(a, RhymeScheme::Pingshui).toStdString();
        ASSERT_NE(a.verdict, Verdict::Refused) << c.tune << "\n" << report;
        for (const Finding &f : a.findings) {
            EXPECT_NE(f.kind, QStringLiteral("少字")) << c.tune << "\n" << report;
            EXPECT_NE(f.kind, QStringLiteral("多字")) << c.tune << "\n" << report;
            EXPECT_NE(f.ch, QStringLiteral("□")) << c.tune << "\n" << report;
            EXPECT_NE(QStringLiteral("%1.%2").arg(f.line).arg(f.position), QString::fromUtf8(c.lostAt))
                << c.tune << "\n"
                << report;
        }
    }
}

// check --batch reads the tables once and whole; each poem still gets the
// analysis detailedAnalysis gives it, the words that fix readings included
// (a row whose word the store holds with a blank before it is one no text
// looks up, so it decides nothing).
TEST(DetailedAnalyser, GivesEachPoemTheAnalysisOfDetailedAnalysis)
{
    fx::TempStore st;
    if (!fx::loadRealRhymes(*st))
        GTEST_SKIP() << "reference pack not found";
    ASSERT_TRUE(st->db().run(QStringLiteral(
        "INSERT INTO poemcy (词语, 拼音) VALUES (' 正月', 'zhèng yuè'), ('正月', 'zhēng yuè'), ('白日', 'bái rì')")));
    ASSERT_TRUE(st->db().run(QStringLiteral(
        "INSERT INTO poemld (字名, 今音, 今音平仄, 常读, 僻读韵部) VALUES ('正', 'zhèng', '重', '', '')")));
    fx::addTune(*st, QStringLiteral("浣溪沙"), QStringLiteral("又名浣沙溪"),
                QStringLiteral("⊙●⊙○⊙●△，⊙○⊙●●○△。⊙○⊙●●○△。\n⊙●⊙○○●●，⊙○⊙●●○△。⊙○⊙●●○△。"));
    const struct {
        const char16_t *text, *genre, *tune;
    } poems[] = {
        {u"白日依山尽，黄河入海流。\n欲穷千正月，更上一层楼。", u"五绝", u""},
        {u"寥落古行宮，宮花寂寞紅。\n白頭宮女在，閒坐說玄宗。", u"五绝", u""},  // converted first
        {u"一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。", u"词",
         u"浣沙溪"},
        {u"明月几时有", u"词", u"没有这个词牌"},
        {u"床前明月光", u"七律", u""},
    };
    for (const RhymeScheme scheme : {RhymeScheme::Pingshui, RhymeScheme::NewRhyme}) {
        DetailedAnalyser analyser(*st, scheme);
        for (const auto &p : poems) {
            const QString text = QString::fromUtf16(p.text), genre = QString::fromUtf16(p.genre),
                          tune = QString::fromUtf16(p.tune);
            SCOPED_TRACE(text.toStdString());
            const Analysis batch = analyser.analyse(text, genre, tune);
            const Analysis one = detailedAnalysis(*st, text, genre, tune, scheme);
            EXPECT_EQ(analysisJson(batch), analysisJson(one));
            EXPECT_EQ(analysisText(batch, scheme), analysisText(one, scheme));
        }
        if (scheme != RhymeScheme::Pingshui)
            continue;
        // 正 of 正月 is read zhēng, as the word's first row as a text has it says.
        const Analysis a = analyser.analyse(QString::fromUtf16(poems[0].text), QStringLiteral("五绝"), QString());
        const Finding *f = findingOf(a, QStringLiteral("两读"));
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->note.contains(QStringLiteral("zhēng"))) << f->note.toStdString();
    }
}

// One check reads only the records of its poem's characters and its tune's
// rows; the analysis is the one the whole tables give.  The notes of poemld
// count in record order (a later note on a character overrides an earlier
// one), whether the name has a blank before it or not, deleted ones never;
// a tune is found by the other name another record's description gives it.
TEST(DetailedAnalysisOfOne, GivesTheAnalysisOfTheWholeTables)
{
    fx::TempStore st;
    if (!fx::loadRealRhymes(*st))
        GTEST_SKIP() << "reference pack not found";
    ASSERT_TRUE(st->db().run(QStringLiteral("INSERT INTO poemld (字名, 今音, 今音平仄, 常读, 僻读韵部) VALUES "
                                            "(' 中', 'zhōng', '重', '仄', ''), ('中', 'zhōng', '重', '平', ''), "
                                            "('正', 'zhèng', '重', '', ''), ('空 ', 'kōng', '重', '仄', '')")));
    ASSERT_TRUE(st->db().run(QStringLiteral("UPDATE poemld SET _del = 1 WHERE 字名 = '空 '")));
    ASSERT_TRUE(st->db().run(QStringLiteral("INSERT INTO poemcy (词语, 拼音) VALUES ('正月', 'zhēng yuè')")));
    fx::addTune(*st, QStringLiteral("浣溪沙"), QStringLiteral("双调四十二字。"),
                QStringLiteral("⊙●⊙○⊙●△，⊙○⊙●●○△。⊙○⊙●●○△。\n⊙●⊙○○●●，⊙○⊙●●○△。⊙○⊙●●○△。"));
    fx::addTune(*st, QStringLiteral("摊破浣溪沙"), QStringLiteral("又名山花子。"),
                QStringLiteral("⊙●○○●●△，⊙○⊙●●○△。⊙●⊙○○●●，●○△。"));
    fx::addTune(*st, QStringLiteral("小庭花"), QStringLiteral("又名浣沙溪、减字浣溪沙。"),
                QStringLiteral("⊙●⊙○⊙●△，⊙○⊙●●○△。⊙○⊙●●○△。\n⊙●⊙○○●●，⊙○⊙●●○△。⊙○⊙●●○△。"));
    const struct {
        const char16_t *text, *genre, *tune;
    } poems[] = {
        {u"空山新雨后，天气晚来秋。\n明月松间照，清泉石上流。\n竹喧归浣女，莲动下渔舟。\n随意春芳歇，王孙自可留。",
         u"五律", u""},
        {u"白日依山尽，黄河入海流。\n欲穷千正月，更上一层楼。", u"五绝", u""},
        {u"山中相送罢，日暮掩柴扉。\n春草明年绿，王孙归不归。", u"五绝", u""},  // 中 where the chain reads it
        {u"一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。", u"词",
         u"浣沙溪"},
    };
    for (const auto &p : poems) {
        const QString text = QString::fromUtf16(p.text), genre = QString::fromUtf16(p.genre),
                      tune = QString::fromUtf16(p.tune);
        SCOPED_TRACE(text.toStdString() + " " + tune.toStdString());
        const Analysis one = detailedAnalysisOfOne(*st, text, genre, tune);
        const Analysis whole = detailedAnalysis(*st, text, genre, tune);
        EXPECT_EQ(analysisJson(one), analysisJson(whole));
        EXPECT_EQ(analysisText(one, RhymeScheme::Pingshui), analysisText(whole, RhymeScheme::Pingshui));
    }
}
