// Rules of the single-page view: texts, picture and music choice, tune name,
// locate and the vertical reading mode.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "composition/metre.h"
#include "search/quicksearch.h"
#include "sidefixture.h"
#include "singlepage/singlepage.h"

using namespace qinvera;
using namespace qinvera::search;
using namespace qinvera::singlepage;

TEST(SidePage, TextsOfOnePoem)
{
    PagePoem p;
    p.number = 12;
    p.title = QStringLiteral(" 静夜思 ");
    p.author = QStringLiteral("李白 ");
    p.era = QStringLiteral("唐");
    p.genre = QStringLiteral("五绝");
    p.content = QStringLiteral("床前明月光");
    EXPECT_EQ(pageCaption(p), QStringLiteral("第12首"));
    EXPECT_EQ(pageTitle(p), QStringLiteral("【静夜思】"));
    EXPECT_EQ(pageInfo(p), QStringLiteral("作者：李白（唐）   体裁：五绝"));
    EXPECT_EQ(pageContent(p), QStringLiteral("床前明月光"));
    p.source = QStringLiteral("唐诗三百首");
    EXPECT_EQ(pageContent(p), QStringLiteral("床前明月光\n") + QString(30, QLatin1Char('-')) +
                                  QStringLiteral("\n【出处】\n唐诗三百首"));
}

TEST(SidePage, PictureOnlyWithoutNotesAndFromQualifyingFiles)
{
    const QStringList names{QStringLiteral("a.JPG"), QStringLiteral("readme.txt"), QStringLiteral("b.gif"),
                            QStringLiteral("c.pcx"), QStringLiteral("d.bmp"),      QStringLiteral("e.png")};
    EXPECT_EQ(pictureFiles(names), (QStringList{QStringLiteral("a.JPG"), QStringLiteral("b.gif"),
                                                QStringLiteral("c.pcx"), QStringLiteral("d.bmp")}));
    QRandomGenerator rng(7);
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(choosePicture(names, QString(), rng));
    EXPECT_EQ(seen, (QSet<QString>{QStringLiteral("a.JPG"), QStringLiteral("b.gif"), QStringLiteral("c.pcx"),
                                   QStringLiteral("d.bmp")}));
    EXPECT_EQ(choosePicture(names, QStringLiteral("有注释"), rng), QString());
    EXPECT_EQ(choosePicture({QStringLiteral("x.txt")}, QString(), rng), QString());
}

TEST(SidePage, MusicIsChosenAtStartAndAfterEachEnd)
{
    struct FakeMusic : PageMusic {
        QStringList played;
        bool ended = false;
        void play(const QString &p) override { played << p, ended = false; }
        bool finished() override { return ended; }
        void stop() override {}
    } music;
    const QStringList files{QStringLiteral("/m/a.mid"), QStringLiteral("/m/notes.txt"), QStringLiteral("/m/b.WAV")};
    QRandomGenerator rng(3);
    QString chosen = musicTick(music, QString(), files, rng);
    ASSERT_EQ(music.played.size(), 1);
    EXPECT_NE(chosen, QStringLiteral("/m/notes.txt"));
    chosen = musicTick(music, chosen, files, rng);
    EXPECT_EQ(music.played.size(), 1);  // still playing
    music.ended = true;
    musicTick(music, chosen, files, rng);
    EXPECT_EQ(music.played.size(), 2);
    EXPECT_EQ(musicTick(music, QString(), {QStringLiteral("x.txt")}, rng), QString());
}

TEST(SidePage, TuneNameIsCutAtBlankThenDot)
{
    const QList<std::pair<QString, QString>> cases{{QStringLiteral(" 水调歌头 丙辰中秋 "), QStringLiteral("水调歌头")},
                                                   {QStringLiteral("念奴娇.赤壁怀古"), QStringLiteral("念奴娇")},
                                                   {QStringLiteral("如梦令.其一 常记"), QStringLiteral("如梦令")},
                                                   {QStringLiteral("浣溪沙　一曲新词"), QStringLiteral("浣溪沙")},
                                                   {QStringLiteral("蝶恋花·春景"), QStringLiteral("蝶恋花")},
                                                   {QStringLiteral("虞美人"), QStringLiteral("虞美人")},
                                                   {QString(), QString()}};
    for (const auto &[title, tune] : cases)
        EXPECT_EQ(tuneName(title), tune) << title.toStdString();
}

TEST(SidePage, MetreCheckChoosesCiCheckForCi)
{
    qinvera::testing::SideLibrary lib;
    PagePoem ci;
    ci.genre = QStringLiteral("词");
    ci.title = QStringLiteral("水调歌头 丙辰中秋");
    ci.content = QStringLiteral("明月几时有？把酒问青天。");
    // The tune is the title up to the blank: its pattern is found and the
    // two rhyme positions are listed (the library has no rhyme table, so no
    // tone is judged).
    const store::Message ciReport = checkPageMetre(*lib, ci);
    EXPECT_EQ(ciReport.text, QStringLiteral("韵脚分别是：【有、天】\n韵脚【有】的韵部是：（韵表中没有此字的韵部）\n韵脚"
                                            "【天】的韵部是：（韵表中没有此字的韵部）\n\n"
                                            "平仄未发现有不合律的地方。"));
    // A genre with a trailing blank is still 五绝.
    PagePoem shi = ci;
    shi.genre = QStringLiteral("五绝 ");
    const store::Message shiReport = checkPageMetre(*lib, shi);
    EXPECT_EQ(shiReport.title, QStringLiteral("分析结果"));
    EXPECT_TRUE(shiReport.text.startsWith(QStringLiteral("本分析结果依据的是平水韵，仅供参考：")))
        << shiReport.text.toStdString();
}

TEST(SidePage, LocateLineAndNext)
{
    // The locate line builds the browser's quick-search conditions.
    EXPECT_EQ(quickSearchCondition(QStringLiteral(" 月 "), QStringLiteral("全部")),
              QStringLiteral("\"月\"$内容.or.\"月\"$题目.or.\"月\"$作者.or.\"月\"$年代"));
    EXPECT_EQ(quickSearchCondition(QStringLiteral("井"), QStringLiteral("注释")), QStringLiteral("\"井\"$考证"));
    EXPECT_EQ(quickSearchCondition(QStringLiteral("  "), QStringLiteral("作者")), QString());
    EXPECT_EQ(quickSearchEntries().size(), 10);

    qinvera::testing::SideLibrary lib;
    store::WorkArea &poem = lib->poem();
    // A quoted value cannot change the condition's structure.
    EXPECT_FALSE(pageLocate(poem, QStringLiteral("全部"), QStringLiteral("\".or.\"")));
    poem.goFirst();
    EXPECT_FALSE(pageLocate(poem, QStringLiteral("全部"), QString()));  // blank: nothing happens
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.jys);

    ASSERT_TRUE(pageLocate(poem, QStringLiteral("内容"), QStringLiteral("明月")));
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.jys);
    ASSERT_TRUE(pageLocateNext(poem));
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.swg);
    EXPECT_FALSE(pageLocateNext(poem));  // no further match: end position
    EXPECT_TRUE(poem.eof());
    EXPECT_TRUE(pageLocateNext(poem));  // after a failed search: the first poem
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.jys);
}

TEST(SidePage, CurrentPoemCarriesAuthorProfile)
{
    qinvera::testing::SideLibrary lib;
    lib->poem().goFirst();
    EXPECT_EQ(currentPagePoem(*lib).profile, QStringLiteral("字太白"));
    lib->poem().goEnd();
    EXPECT_EQ(currentPagePoem(*lib).recno, 0);
}

TEST(SidePage, VerticalColumnsRunTopDownAndWrap)
{
    const QList<QStringList> cols = verticalColumns(QStringLiteral("床前明月光，\n\n低头思故乡。\n"), 4);
    ASSERT_EQ(cols.size(), 5);
    EXPECT_EQ(cols[0],
              (QStringList{QStringLiteral("床"), QStringLiteral("前"), QStringLiteral("明"), QStringLiteral("月")}));
    EXPECT_EQ(cols[1], (QStringList{QStringLiteral("光"), QStringLiteral("︐")}));
    EXPECT_TRUE(cols[2].isEmpty());  // the empty line
    EXPECT_EQ(cols[4].last(), QStringLiteral("︒"));
    EXPECT_EQ(verticalForm(U'【'), QStringLiteral("︻"));
    EXPECT_EQ(verticalForm(U'月'), QStringLiteral("月"));
    EXPECT_TRUE(verticalColumns(QString(), 4).isEmpty());
    // The rule before the source stays one column.
    const QList<QStringList> ruled =
        verticalColumns(QStringLiteral("月\n") + QString(30, QLatin1Char('-')) + QStringLiteral("\n【出处】"), 8);
    ASSERT_EQ(ruled.size(), 3);
    EXPECT_EQ(ruled[1], QStringList(8, QStringLiteral("︱")));
    // A character outside the basic plane stays one cell.
    EXPECT_EQ(verticalColumns(QStringLiteral("𠀀字"), 1).size(), 2);
    // The rule column is drawn as a line; a column of one dash is a character.
    EXPECT_TRUE(isRuleColumn(ruled[1]));
    EXPECT_FALSE(isRuleColumn(ruled[0]));
    EXPECT_FALSE(isRuleColumn(QStringList{QStringLiteral("︱")}));
}

TEST(SidePage, VerticalPagesHoldTheColumnsInOrder)
{
    const QList<QStringList> cols = verticalColumns(QStringLiteral("一\n二\n三\n四\n五"), 4);
    const QList<QList<QStringList>> pages = verticalPages(cols, 2);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0], (QList<QStringList>{{QStringLiteral("一")}, {QStringLiteral("二")}}));
    EXPECT_EQ(pages[2], (QList<QStringList>{{QStringLiteral("五")}}));
    EXPECT_EQ(verticalPages(cols, 0).size(), 5);  // at least one column a page
    EXPECT_TRUE(verticalPages({}, 3).isEmpty());
}

TEST(SidePage, ReadingModeIsRememberedInIni)
{
    qinvera::testing::TempStore store;
    store::SystemSettings &settings = store->systemSettings();
    EXPECT_FALSE(readVerticalMode(settings));
    writeVerticalMode(settings, true);
    EXPECT_TRUE(readVerticalMode(settings));
    QSettings ini(QDir(store->homeDir()).filePath(QStringLiteral("poem.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ini.value(QStringLiteral("poemzdh1/vertical")).toBool());
    writeVerticalMode(settings, false);
    EXPECT_FALSE(readVerticalMode(settings));
}
