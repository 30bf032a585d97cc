// Seeding a database from a small reference pack, Han database and corpus,
// twice, and without a pack.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "admin/seed.h"
#include "fixtures.h"
#include "store/maintenance.h"
#include "store/store.h"
#include "store/wordreadings.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::admin;
using namespace qinvera::testing;

namespace {

// Exercises seeding from small inputs written to a temporary folder: a reference pack, a Unihan
// readings file and a poem corpus. Pack writes them and hands their paths to seed, which fills a
// TempStore; the tests then read the tables back with count and text and look into the report
// lines. Further tests call the seeders of single tables, read the data compiled into the program,
// and use the project's real reference pack where it is present. Running a seeder twice on one
// store is a recurring check, because a second run must keep what is there.
struct Pack {
    // Owns everything on disk: the folder is removed with the Pack, so a Pack must outlive the
    // seed calls that read its paths.
    QTemporaryDir dir;
    QString ref, unihan, corpus;
    Pack()
    {
        ref = dir.filePath(QStringLiteral("ref"));
        // The lines cover a reading with two tones (看), a line without the columns (坏行) and a line
        // ending in CR LF (花). Four of the five data lines are usable.
        writeFile(ref + QStringLiteral("/poemyl.tsv"), "字名\t诗韵平仄\t诗韵描述\t词韵平仄\t词韵描述\n"
                                                       "东\t平\t上平声一东\t平\t第一部\n"
                                                       "月\t仄\t入声六月\t仄\t第十八部\n"
                                                       "看\t重\t上平声十四寒、去声十五翰\t重\t第七部\n"
                                                       "坏行\n"
                                                       "花\t平\t下平声六麻\t平\t第十部\r\n");
        // Six lines, one without a name, give five tunes. 蝶恋花 occurs twice as two forms, while 山花子
        // and 凤栖梧 are names that also serve as other names of tunes.
        writeFile(ref + QStringLiteral("/poemcp.jsonl"),
                  "{\"词牌名\": \"如梦令\", \"说明\": \"又名忆仙姿。单调三十三字。\", \"格律\": \"⊙●⊙○○▲。\"}\n"
                  "{\"词牌名\": \"蝶恋花\", \"说明\": \"双调六十字。\", \"格律\": \"⊙●⊙○○●▲。\"}\n"
                  "{\"词牌名\": \"蝶恋花\", \"说明\": \"变格。\", \"格律\": \"●●○○○●▲。\"}\n"
                  "{\"说明\": \"no name\"}\n"
                  "{\"词牌名\": \"山花子\", \"说明\": \"双调四十八字。\", \"格律\": \"○○●●●○△。\"}\n"
                  "{\"词牌名\": \"凤栖梧\", \"说明\": \"另一调。\", \"格律\": \"○○●●●○△。\"}\n");
        writeFile(ref + QStringLiteral("/平水韵部.txt"), "［上平声一东］东同铜\n［入声六月］月骨\n");
        writeFile(ref + QStringLiteral("/词韵简编.txt"), "【第一部平声】东同\n");
        unihan = dir.filePath(QStringLiteral("Unihan_Readings.txt"));
        // 行 has readings from three sources that overlap, 中 has a definition line that is no
        // reading, and 㐀 is known from a single source.
        writeFile(unihan, "# comment\n"
                          "U+884C\tkHanyuPinyin\t53470.010:xíng,háng,hàng,héng\n"
                          "U+884C\tkMandarin\txíng\n"
                          "U+884C\tkXHC1983\t1297.060:háng 1297.070:xíng\n"
                          "U+4E2D\tkMandarin\tzhōng\n"
                          "U+4E2D\tkDefinition\tcentral\n"
                          "U+3400\tkXHC1983\t0000.000:qiū\n");
        corpus = dir.filePath(QStringLiteral("chinese-poetry"));
        // The text is in traditional characters. 春望 carries a theme and a genre in its last list,
        // 相思 only the collection's name, so its genre has to be found another way.
        writeJson(corpus + QStringLiteral("/dist/quantangshi/唐诗三百首.json"),
                  {shi(QStringLiteral("杜甫"), QStringLiteral("春望"),
                       {QStringLiteral("國破山河在，城春草木深。"), QStringLiteral("感時花濺淚，恨別鳥驚心。"),
                        QStringLiteral("烽火連三月，家書抵萬金。"), QStringLiteral("白頭搔更短，渾欲不勝簪。")},
                       {QStringLiteral("唐诗三百首"), QStringLiteral("忧国忧民"), QStringLiteral("五言律诗")}),
                   shi(QStringLiteral("王維"), QStringLiteral("相思"),
                       {QStringLiteral("紅豆生南國，春來發幾枝。"), QStringLiteral("願君多采擷，此物最相思。")},
                       {QStringLiteral("唐诗三百首")})});
        writeJson(corpus + QStringLiteral("/dist/songci/宋词三百首.json"),
                  {ci(QStringLiteral("蘇軾"), QStringLiteral("念奴嬌・赤壁懷古"),
                      {QStringLiteral("大江東去，浪淘盡，千古風流人物。")})});
        writeJson(corpus + QStringLiteral("/dist/quantangshi/authors.tang.json"),
                  {QJsonObject{{QStringLiteral("name"), QStringLiteral("杜甫")},
                               {QStringLiteral("desc"), QStringLiteral("字子美。")}}});
    }
    // The values are matched by position, so a reordering of the members of SeedOptions could swap
    // the paths and still compile.
    SeedOptions options() const { return SeedOptions{ref, corpus, unihan, {}}; }
};

// The name is pasted into the SQL, as a bound parameter cannot stand for a table. That also lets
// callers append a WHERE clause to it.
qint64 count(store::Store &s, const QString &table)
{
    return s.db().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
}

// Callers join several columns with || to compare them in one go. In SQLite a NULL in one of them
// makes the whole NULL, so a column left unset fails the comparison too.
QString text(store::Store &s, const QString &sql, const QVariantList &params = {})
{
    return s.db().scalar(sql, params).toString();
}

}  // namespace

TEST(Seed, FillsEveryShippedTableAndKeepsThemOnASecondRun)
{
    Pack pack;
    TempStore ts;
    store::Store &s = *ts;
    QStringList report;
    QString err;
    ASSERT_TRUE(seed(s, pack.options(), &report, &err)) << err.toStdString();

    EXPECT_EQ(count(s, QStringLiteral("poemyl")), 4);
    EXPECT_EQ(text(s, QStringLiteral("SELECT 诗韵平仄 || 诗韵描述 FROM poemyl WHERE 字名 = '看'")),
              QStringLiteral("重上平声十四寒、去声十五翰"));
    // This is the last column of the line that ends in CR LF, so equality shows that the CR was
    // removed.
    EXPECT_EQ(text(s, QStringLiteral("SELECT 词韵描述 FROM poemyl WHERE 字名 = '花'")), QStringLiteral("第十部"));
    EXPECT_TRUE(report.filter(QStringLiteral("poemyl")).value(0).contains(QStringLiteral("1 行格式不符")));

    // Tunes: every form, the pack's order, other names added once.
    EXPECT_EQ(count(s, QStringLiteral("poemcp")), 5);
    // The pack's note already names 忆仙姿, so only the missing 宴桃源 is appended.
    EXPECT_EQ(text(s, QStringLiteral("SELECT 说明 FROM poemcp WHERE 词牌名 = '如梦令'")),
              QStringLiteral("又名忆仙姿。单调三十三字。又名宴桃源。"));
    // Row 3 is the second form of 蝶恋花: the nameless line takes no row, and each form gets the
    // other names, not just the first.
    EXPECT_EQ(text(s, QStringLiteral("SELECT 说明 FROM poemcp WHERE rowid = 3")),
              QStringLiteral("变格。又名鹊踏枝、凤栖梧、黄金缕、卷珠帘、一箩金。"));
    // A tune the pack names by one of the other names gets the rest.
    EXPECT_TRUE(text(s, QStringLiteral("SELECT 说明 FROM poemcp WHERE 词牌名 = '山花子'"))
                    .contains(QStringLiteral("摊破浣溪沙")));
    // A tune of its own that shares a name with another's line is left alone.
    EXPECT_EQ(text(s, QStringLiteral("SELECT 说明 FROM poemcp WHERE 词牌名 = '凤栖梧'")), QStringLiteral("另一调。"));

    EXPECT_EQ(text(s, QStringLiteral("SELECT 内容 FROM poemcs WHERE 文章题目 = '平水韵部'")),
              QStringLiteral("［上平声一东］东同铜\n［入声六月］月骨"));
    EXPECT_EQ(count(s, QStringLiteral("poemcs WHERE 文章题目 = '词韵简编'")), 1);
    EXPECT_GE(count(s, QStringLiteral("poemcs WHERE 作者 = 'Qinvera'")), 3);

    EXPECT_EQ(count(s, QStringLiteral("py")), 3);
    // The modern dictionaries' readings on the line; those only the
    // historical one gives are kept in the notes.
    EXPECT_EQ(text(s, QStringLiteral("SELECT py || '|' || dyz || '|' || zs FROM py WHERE hz = '行'")),
              QStringLiteral("xíng|háng|《汉语大字典》另收读音：hàng、héng"));
    EXPECT_EQ(text(s, QStringLiteral("SELECT py || '|' || dyz FROM py WHERE hz = '㐀'")), QStringLiteral("qiū|"));
    EXPECT_EQ(text(s, QStringLiteral("SELECT py || '|' || dyz FROM py WHERE hz = '中'")), QStringLiteral("zhōng|"));

    EXPECT_EQ(count(s, QStringLiteral("poemlb WHERE 类别 = '边塞'")), 1);
    EXPECT_EQ(count(s, QStringLiteral("poemtc WHERE 体裁 = '七律'")), 1);
    EXPECT_EQ(count(s, QStringLiteral("sysback WHERE filename = 'poem' AND back = 0")), 1);
    EXPECT_EQ(count(s, QStringLiteral("poemxt")), 1);

    // Starter library, in simplified characters.
    EXPECT_EQ(count(s, QStringLiteral("poem")), 3);
    // Here 忧国忧民 has become the category 忧国 and 五言律诗 the genre 五律, and the first sentence runs to
    // the full stop, across the comma.
    EXPECT_EQ(text(s, QStringLiteral(
                          "SELECT 作者 || '|' || 年代 || '|' || 类别 || '|' || 体裁 || '|' || 第一句 || '|' || 出处 "
                          "FROM poem WHERE 题目 = '春望'")),
              QStringLiteral("杜甫|唐|忧国|五律|国破山河在，城春草木深。|唐诗三百首"));
    // Four lines of five characters make a 五绝.
    EXPECT_EQ(text(s, QStringLiteral("SELECT 体裁 FROM poem WHERE 题目 = '相思'")),
              QStringLiteral("五绝"));  // from its shape
    EXPECT_EQ(text(s, QStringLiteral("SELECT 题目 || '|' || 作者 || '|' || 体裁 FROM poem WHERE 年代 = '宋'")),
              QStringLiteral("念奴娇·赤壁怀古|苏轼|词"));
    // Joining on 作者编号 checks the link between poem and author as well as the text, which comes
    // from authors.tang.json under a heading.
    EXPECT_EQ(text(s, QStringLiteral(
                          "SELECT p.简介 FROM poet p JOIN poem q ON q.作者编号 = p.作者编号 WHERE q.题目 = '春望'")),
              QStringLiteral("【作者小传】\n字子美。"));
    EXPECT_TRUE(store::poemIndexesPresent(s));
    EXPECT_GT(count(s, QStringLiteral("ctc")), 0);
    // This pair comes from 感时花溅泪，恨别鸟惊心 in 春望, so it depends on the text having been simplified and
    // the genre recognised beforehand.
    EXPECT_EQ(count(s, QStringLiteral("ctc WHERE 起词 = '花' AND 对词 = '鸟'")), 1);

    // Again: nothing is added twice.
    QStringList again;
    ASSERT_TRUE(seed(s, pack.options(), &again, &err)) << err.toStdString();
    // Each table of the store seeded twice is measured against a fresh store seeded once, so the
    // expected counts need no upkeep when the built-in data grows.
    for (const char *t : {"poemyl", "poemcp", "poemcs", "py", "poemlb", "poemtc", "sysback", "poemxt", "poem", "poet"})
        EXPECT_EQ(count(s, QString::fromLatin1(t)), [&] {
            TempStore fresh;
            seed(*fresh, pack.options(), nullptr, nullptr);
            return count(*fresh, QString::fromLatin1(t));
        }()) << t;
    EXPECT_TRUE(again.filter(QStringLiteral("poemyl")).value(0).contains(QStringLiteral("保留不动")));
}

TEST(Seed, WithoutPackOrCorpusSaysSoAndFillsTheRest)
{
    TempStore ts;
    store::Store &s = *ts;
    QStringList report;
    QTemporaryDir empty;
    SeedOptions o;
    o.unihanPath = empty.filePath(QStringLiteral("missing.txt"));
    // No pack named at all is allowed: seeding succeeds, and each part that could not be filled
    // gets one line in the report. A pack that is named but incomplete makes seed fail instead, as
    // AMissingReferencePackStopsBeforeAnythingIsWritten checks.
    ASSERT_TRUE(seed(s, o, &report, nullptr));
    EXPECT_EQ(count(s, QStringLiteral("poemyl")), 0);
    EXPECT_EQ(count(s, QStringLiteral("poemcp")), 0);
    EXPECT_EQ(count(s, QStringLiteral("poem")), 0);
    EXPECT_GT(count(s, QStringLiteral("poemtc")), 10);
    EXPECT_EQ(report.filter(QStringLiteral("未指定参考数据包")).size(), 1);
    EXPECT_EQ(report.filter(QStringLiteral("起步诗库未填入")).size(), 1);
    EXPECT_EQ(report.filter(QStringLiteral("拼音 py 未填入")).size(), 1);
    EXPECT_TRUE(store::poemIndexesPresent(s));

    // A pack whose rhyme table has the wrong header is refused, not guessed.
    QTemporaryDir bad;
    writeFile(bad.filePath(QStringLiteral("poemyl.tsv")), "字\t平仄\n东\t平\n");
    report.clear();
    // A wrong header is no failure of the call: it returns true, leaves the table empty and gives
    // the reason in the report. The report is cleared first because the check reads its first
    // line.
    ASSERT_TRUE(seedRhymeTable(s, bad.filePath(QStringLiteral("poemyl.tsv")), &report, nullptr));
    EXPECT_EQ(count(s, QStringLiteral("poemyl")), 0);
    EXPECT_TRUE(report.value(0).contains(QStringLiteral("表头")));
}

TEST(Seed, ProjectDataIsCompiledIn)
{
    const auto aliases = tuneAliases();
    EXPECT_GE(aliases.size(), 80);
    EXPECT_TRUE(aliases.value(QStringLiteral("念奴娇")).contains(QStringLiteral("酹江月")));
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it)
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    const auto articles = ownArticles();
    ASSERT_GE(articles.size(), 3);
    for (const Article &a : articles) {
        // A Chinese character counts as two bytes of the field's width, so 15 characters just fit
        // and 16 would not.
        EXPECT_LE(a.title.size() * 2, 30) << a.title.toStdString();  // fits 文章题目
        EXPECT_GT(a.content.size(), 200) << a.title.toStdString();
    }
}

TEST(Seed, KeepsWholeRhymeDescriptionsAndReportsEveryCut)
{
    Pack pack;
    // 禅 has three rhyme groups (66 bytes); the second line is longer than
    // the field (80 bytes) and is cut.
    const QByteArray longGroups = QStringLiteral("上平声一东、").repeated(7).toUtf8();  // 84 bytes
    // Replaces the pack's own rhyme table before anything is seeded from it.
    writeFile(pack.ref + QStringLiteral("/poemyl.tsv"), "字名\t诗韵平仄\t诗韵描述\t词韵平仄\t词韵描述\n"
                                                        "禅\t重\t上平声十四寒、下平声一先、去声十七霰\t重\t第七部\n"
                                                        "东\t平\t" +
                                                            longGroups + "\t平\t第一部\n");
    TempStore ts;
    store::Store &s = *ts;
    QStringList report;
    ASSERT_TRUE(seedRhymeTable(s, pack.ref + QStringLiteral("/poemyl.tsv"), &report, nullptr));
    EXPECT_EQ(text(s, QStringLiteral("SELECT 诗韵描述 FROM poemyl WHERE 字名 = '禅'")),
              QStringLiteral("上平声十四寒、下平声一先、去声十七霰"));
    // Seven times six characters are 42, or 84 bytes at two each. The field holds 80, so 40
    // characters stay; length() counts characters, not bytes.
    EXPECT_EQ(text(s, QStringLiteral("SELECT length(诗韵描述) FROM poemyl WHERE 字名 = '东'")), QStringLiteral("40"));
    EXPECT_EQ(report.filter(QStringLiteral("截断")).value(0),
              QStringLiteral("韵表 poemyl：超出字段宽度而截断 1 个值：poemyl.诗韵描述 1"));

    // A table seeded when the field was narrower is completed on the next
    // seed; a description changed by hand is left alone.
    ASSERT_TRUE(
        s.db().run(QStringLiteral("UPDATE poemyl SET 诗韵描述 = '上平声十四寒、下平声一先、去声' WHERE 字名 = '禅'")));
    ASSERT_TRUE(s.db().run(QStringLiteral("UPDATE poemyl SET 诗韵描述 = '自己的说明' WHERE 字名 = '东'")));
    report.clear();
    ASSERT_TRUE(seedRhymeTable(s, pack.ref + QStringLiteral("/poemyl.tsv"), &report, nullptr));
    EXPECT_EQ(text(s, QStringLiteral("SELECT 诗韵描述 FROM poemyl WHERE 字名 = '禅'")),
              QStringLiteral("上平声十四寒、下平声一先、去声十七霰"));
    EXPECT_EQ(text(s, QStringLiteral("SELECT 诗韵描述 FROM poemyl WHERE 字名 = '东'")), QStringLiteral("自己的说明"));
    // Only 禅 is counted, so 东 was neither changed nor reported as completed.
    EXPECT_TRUE(report.value(0).contains(QStringLiteral("补全 1 字")));
}

TEST(Seed, TheReferencePackFitsItsFields)
{
    const QString pack = QStringLiteral(QINVERA_SOURCE_DIR "/data/reference");
    // The pack is looked for in the source tree, and the test is skipped, not failed, where it is
    // absent.
    if (!QFileInfo::exists(pack + QStringLiteral("/poemyl.tsv")))
        GTEST_SKIP() << "no reference pack at " << pack.toStdString();
    TempStore ts;
    store::Store &s = *ts;
    QStringList report;
    ASSERT_TRUE(seedRhymeTable(s, pack + QStringLiteral("/poemyl.tsv"), &report, nullptr));
    // A new entry in the pack that is too wide for its field shows up here, with the report naming
    // the field.
    EXPECT_TRUE(report.filter(QStringLiteral("截断")).isEmpty()) << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(text(s, QStringLiteral("SELECT 诗韵描述 FROM poemyl WHERE 字名 = '禅'")),
              QStringLiteral("上平声十四寒、下平声一先、去声十七霰"));
}

TEST(Seed, TheWordReadingsOfThePackFixTheReadingByTheWord)
{
    const QString pack = QStringLiteral(QINVERA_SOURCE_DIR "/data/reference");
    if (!QFileInfo::exists(pack + QStringLiteral("/词语读音.tsv")))
        GTEST_SKIP() << "no word readings at " << pack.toStdString();
    TempStore ts;
    store::Store &s = *ts;
    QStringList report;
    ASSERT_TRUE(seedWordReadings(s, pack + QStringLiteral("/词语读音.tsv"), &report, nullptr));
    EXPECT_TRUE(report.value(0).contains(QStringLiteral("填入"))) << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(report.value(0).contains(QStringLiteral("格式不符")));
    // Readings as the dictionaries give them: 正月 zhēngyuè, 看守 kānshǒu, 重阳 chóngyáng, 乘凉 chéngliáng.
    const store::WordReadings words = store::WordReadings::load(s);
    const struct {
        const char16_t *text, *expected;
    } cases[] = {{u"正月", u"zhēng yuè"},   {u"看守", u"kān shǒu"},  {u"重阳", u"chóng yáng"},
                 {u"乘凉", u"chéng liáng"}, {u"将军", u"jiāng jūn"}, {u"长安", u"cháng ān"}};
    // readingsOf gives one syllable per character. These words hold characters with several
    // readings, such as 长, which must be cháng in 长安 and not zhǎng.
    for (const auto &c : cases)
        EXPECT_EQ(words.readingsOf(QString::fromUtf16(c.text)).join(QLatin1Char(' ')), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
    // A second run keeps the table.
    QStringList again;
    ASSERT_TRUE(seedWordReadings(s, pack + QStringLiteral("/词语读音.tsv"), &again, nullptr));
    EXPECT_TRUE(again.value(0).contains(QStringLiteral("保留不动")));
}

TEST(Seed, AMissingReferencePackStopsBeforeAnythingIsWritten)
{
    Pack pack;
    QTemporaryDir elsewhere;
    QFile::remove(pack.ref + QStringLiteral("/poemcp.jsonl"));
    // Three degrees of absence: a folder that does not exist, an empty one, where all four files
    // are named in order, and a pack lacking one file, where only that one is named.
    const struct {
        QString dir, says;
    } cases[] = {{elsewhere.filePath(QStringLiteral("nothing")), QStringLiteral("不存在")},
                 {elsewhere.path(), QStringLiteral("缺少 poemyl.tsv、poemcp.jsonl、平水韵部.txt、词韵简编.txt")},
                 {pack.ref, QStringLiteral("缺少 poemcp.jsonl")}};
    for (const auto &c : cases) {
        TempStore ts;
        SeedOptions o = pack.options();
        o.referenceDir = c.dir;
        QString err;
        EXPECT_FALSE(seed(*ts, o, nullptr, &err)) << c.dir.toStdString();
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        // poemlb is filled from built-in data, not from the pack, so its being empty shows that
        // the pack is checked before the first write of any kind.
        for (const char *t : {"poemlb", "poemyl", "poemxt", "poem", "py"})
            EXPECT_EQ(count(*ts, QString::fromLatin1(t)), 0) << t;
    }
}
