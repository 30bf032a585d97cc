// Reading the chinese-poetry corpus: shapes and genres, the conversion to
// simplified characters, the layouts of its files, the order of its files.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "admin/corpus.h"
#include "fixtures.h"

using namespace qinvera;
using namespace qinvera::admin;
using qinvera::testing::chunwang;
using qinvera::testing::testTones;

TEST(CorpusText, VerseLinesAndCleaning)
{
    const auto lines = verseLines(QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3].size(), 5);
    EXPECT_EQ(verseLines(QStringLiteral("「天地」間，人為貴。")).value(0).size(), 3);  // quotes dropped
    EXPECT_TRUE(verseLines(QStringLiteral("，。")).isEmpty());
    EXPECT_EQ(cleanText(QStringLiteral(" 念奴娇・赤壁怀古 ")), QStringLiteral("念奴娇·赤壁怀古"));
    EXPECT_EQ(cleanText(QStringLiteral("隋•唐")), QStringLiteral("隋·唐"));
}

TEST(CorpusText, GenreFromShape)
{
    const QStringList cw = chunwang();
    const QString same8 = QString(QStringLiteral("国破山河在，")).repeated(8);
    const struct {
        QString content, genre;
    } cases[] = {
        {QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。"), QStringLiteral("五绝")},
        {QStringLiteral("朝辞白帝彩云间，千里江陵一日还。两岸猿声啼不住，轻舟已过万重山。"), QStringLiteral("七绝")},
        {cw.join(QLatin1Char('\n')), QStringLiteral("五律")},
        {same8, QStringLiteral("五古")},  // eight lines that break the tonal rules
        {(cw + cw.mid(0, 2)).join(QLatin1Char('\n')), QStringLiteral("五排")},
        {QStringLiteral("国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。烽火连三月，家书抵万金。"),
         QStringLiteral("五古")},
        {QStringLiteral("关关雎鸠，在河之洲。窈窕淑女，君子好逑。"), QStringLiteral("四言")},
        {QStringLiteral("前不见古人，后不见来者。念天地之悠悠，独怆然而涕下。"), QStringLiteral("杂言")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shapeGenre(c.content, testTones()), c.genre) << c.content.toStdString();
}

TEST(CorpusText, GenreAndCategoryFromTags)
{
    EXPECT_EQ(genreFromTags({QStringLiteral("唐诗三百首"), QStringLiteral("五言律诗")}), QStringLiteral("五律"));
    EXPECT_EQ(genreFromTags({QStringLiteral("乐府"), QStringLiteral("边塞")}), QStringLiteral("乐府"));
    EXPECT_EQ(genreFromTags({QStringLiteral("写景")}), QString());
    EXPECT_EQ(categoryFromTags({QStringLiteral("唐诗三百首"), QStringLiteral("咏物诗")}), QStringLiteral("咏物"));
    EXPECT_EQ(categoryFromTags({QStringLiteral("初中古诗"), QStringLiteral("离别"), QStringLiteral("思乡")}),
              QStringLiteral("送别"));
    EXPECT_EQ(categoryFromTags({QStringLiteral("初中古诗")}), QString());
}

TEST(CorpusFiles, ReadsEachLayoutConvertedToSimplified)
{
    T2S conv;
    ASSERT_TRUE(conv.ok()) << conv.error().toStdString();
    QTemporaryDir dir;
    const QString tang = dir.filePath(QStringLiteral("tang.json"));
    qinvera::testing::writeJson(
        tang, {qinvera::testing::shi(
                   QStringLiteral("駱賓王"), QStringLiteral("在獄詠蟬"),
                   {QStringLiteral("西陸蟬聲唱，南冠客思侵。"), QStringLiteral("那堪玄鬢影，來對白頭吟。")}),
               qinvera::testing::shi(QString(), QString(), {QStringLiteral("無人信高潔，誰爲表予心。")}),
               qinvera::testing::shi(QStringLiteral("某"), QStringLiteral("句"), {})});
    FileResult r =
        readCorpusFile({tang, CorpusFile::Shi, QStringLiteral("唐"), QStringLiteral("全唐诗")}, conv, testTones());
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.poems.size(), 2);
    EXPECT_EQ(r.poems[0].author, QStringLiteral("骆宾王"));
    EXPECT_EQ(r.poems[0].title, QStringLiteral("在狱咏蝉"));
    EXPECT_EQ(r.poems[0].content, QStringLiteral("西陆蝉声唱，南冠客思侵。\n那堪玄鬓影，来对白头吟。"));
    EXPECT_EQ(r.poems[0].era, QStringLiteral("唐"));
    EXPECT_EQ(r.poems[0].source, QStringLiteral("全唐诗"));
    EXPECT_EQ(r.poems[1].author, QStringLiteral("佚名"));
    EXPECT_EQ(r.poems[1].title, QStringLiteral("无题"));
    ASSERT_EQ(r.rejected.size(), 1);
    EXPECT_EQ(r.rejected[0], qMakePair(QStringLiteral("句"), QStringLiteral("内容为空")));

    // Ci: the tune becomes the title, or goes before a title of its own.
    const QString ci = dir.filePath(QStringLiteral("ci.json"));
    QJsonObject titled =
        qinvera::testing::ci(QStringLiteral("顾敻"), QStringLiteral("浣溪沙"), {QStringLiteral("春色迷人恨正赊。")});
    titled.insert(QStringLiteral("title"), QStringLiteral("浣溪沙・春色迷人恨正赊"));
    QJsonObject sub =
        qinvera::testing::ci(QStringLiteral("苏轼"), QStringLiteral("念奴娇"), {QStringLiteral("大江东去。")});
    sub.insert(QStringLiteral("title"), QStringLiteral("赤壁懷古"));
    qinvera::testing::writeJson(ci, {qinvera::testing::ci(QStringLiteral("晏幾道"), QStringLiteral("鷓鴣天"),
                                                          {QStringLiteral("彩袖殷勤捧玉鍾。")}),
                                     titled, sub});
    r = readCorpusFile({ci, CorpusFile::Ci, QStringLiteral("宋"), QStringLiteral("全宋词")}, conv, testTones());
    ASSERT_EQ(r.poems.size(), 3);
    EXPECT_EQ(r.poems[0].title, QStringLiteral("鹧鸪天"));
    EXPECT_EQ(r.poems[0].author, QStringLiteral("晏几道"));
    EXPECT_EQ(r.poems[0].genre, QStringLiteral("词"));
    EXPECT_EQ(r.poems[1].title, QStringLiteral("浣溪沙·春色迷人恨正赊"));
    EXPECT_EQ(r.poems[2].title, QStringLiteral("念奴娇·赤壁怀古"));

    // 诗经: content under "content", source with its chapter and section.
    const QString sj = dir.filePath(QStringLiteral("shijing.json"));
    qinvera::testing::writeJson(
        sj, {QJsonObject{{QStringLiteral("title"), QStringLiteral("关雎")},
                         {QStringLiteral("chapter"), QStringLiteral("国风")},
                         {QStringLiteral("section"), QStringLiteral("周南")},
                         {QStringLiteral("content"), QJsonArray{QStringLiteral("关关雎鸠，在河之洲。")}}}});
    r = readCorpusFile({sj, CorpusFile::Shijing, QStringLiteral("先秦"), QStringLiteral("诗经")}, conv, testTones());
    ASSERT_EQ(r.poems.size(), 1);
    EXPECT_EQ(r.poems[0].source, QStringLiteral("诗经·国风·周南"));
    EXPECT_EQ(r.poems[0].genre, QStringLiteral("四言"));
    EXPECT_EQ(r.poems[0].author, QStringLiteral("佚名"));

    // A broken file is an error of the file, not a crash.
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    qinvera::testing::writeFile(bad, "[{\"title\": ");
    r = readCorpusFile({bad, CorpusFile::Shi, QStringLiteral("唐"), QString()}, conv, testTones());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.poems.isEmpty());
}

TEST(CorpusFiles, ListsTheCorpusInNumericOrder)
{
    QTemporaryDir dir;
    const QString dist = dir.filePath(QStringLiteral("dist"));
    for (const char *f :
         {"quantangshi/poet.tang.1000.json", "quantangshi/poet.tang.0.json", "quantangshi/poet.tang.200.json",
          "quantangshi/poet.song.0.json", "quantangshi/authors.tang.json", "songci/ci.song.0.json",
          "songci/宋词三百首.json", "quantangshi/唐诗三百首.json", "shijing/shijing.json"})
        qinvera::testing::writeFile(dist + QLatin1Char('/') + QString::fromUtf8(f), "[]");
    QStringList names;
    for (const CorpusFile &f : corpusFiles(dir.path()))
        names << QFileInfo(f.path).fileName() + QLatin1Char(':') + f.era;
    EXPECT_EQ(names, (QStringList{QStringLiteral("poet.tang.0.json:唐"), QStringLiteral("poet.tang.200.json:唐"),
                                  QStringLiteral("poet.tang.1000.json:唐"), QStringLiteral("poet.song.0.json:宋"),
                                  QStringLiteral("ci.song.0.json:宋"), QStringLiteral("shijing.json:先秦")}));
    EXPECT_EQ(corpusFiles(dist).size(), 6);  // the dist folder itself works too
    EXPECT_EQ(starterFiles(dir.path()).size(), 2);
    EXPECT_TRUE(corpusFiles(dir.filePath(QStringLiteral("nothing"))).isEmpty());
}

TEST(CorpusProfiles, RepeatedVersionsAreKeptOnce)
{
    const QString a = QStringLiteral("白居易，字乐天，下邽人。《长庆集》诗二十卷。");
    const QString aPlain = QStringLiteral("白居易，字乐天，下邽人。长庆集诗二十卷。");  // punctuation differs
    const QString b = QStringLiteral("白居易字乐天，其先太原人。");
    const struct {
        QStringList texts;
        QString merged;
    } cases[] = {
        {{a}, a},
        // one entry holding three copies and a short other version, run together with blanks
        {{a + QStringLiteral("          ") + a + QStringLiteral(" ") + aPlain + QStringLiteral(" ") + b}, a + "\n" + b},
        // two entries of one author, the second contained in the first
        {{a, QStringLiteral("字乐天，下邽人。")}, a},
        {{QStringLiteral("字乐天。"), a}, a},
        {{a, b}, a + "\n" + b},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mergeProfiles(c.texts), c.merged) << c.texts.join("|").toStdString();
}

TEST(CorpusAnthology, TheSamePoemUnderTwoTitlesIsKeptOnce)
{
    auto poem = [](const QString &author, const QString &title, const QString &content) {
        Poem p;
        p.author = author;
        p.title = title;
        p.content = content;
        return p;
    };
    QList<Poem> poems = {
        poem(QStringLiteral("李白"), QStringLiteral("鼓吹曲辞 将进酒"),
             QStringLiteral("君不见黄河之水天上来，奔流到海不复回。")),
        poem(QStringLiteral("李白"), QStringLiteral("清平调 三"), QStringLiteral("名花倾国两相欢，常得君王带笑看。")),
        poem(QStringLiteral("李白"), QStringLiteral("将进酒"),
             QStringLiteral("君不见黄河之水天上来，奔流到海不复迴。")),
        poem(QStringLiteral("李白"), QStringLiteral("杂曲歌辞 清平调 三"),
             QStringLiteral("名花倾国两相欢，长得君王带笑看。")),
        // a character missing
        poem(QStringLiteral("李白"), QStringLiteral("相和歌辞 蜀道难"),
             QStringLiteral("噫吁嚱，危乎高哉！蜀道之难难于上青天！")),
        poem(QStringLiteral("李白"), QStringLiteral("蜀道难"), QStringLiteral("噫吁嚱，危乎高哉！蜀道之难于上青天！")),
        // three variants under the same title, and under another title
        poem(QStringLiteral("王维"), QStringLiteral("渭城曲"), QStringLiteral("渭城朝雨浥轻尘，客舍青青杨柳春。")),
        poem(QStringLiteral("王维"), QStringLiteral("杂曲歌辞 渭城曲"),
             QStringLiteral("谓城朝雨浥轻尘，客舍青青柳色春。")),
        poem(QStringLiteral("王维"), QStringLiteral("送别"), QStringLiteral("谓城朝雨浥轻尘，客舍青青柳色春。")),
        // another author's poem with the same text, and a poem differing in three characters
        poem(QStringLiteral("杜甫"), QStringLiteral("将进酒"),
             QStringLiteral("君不见黄河之水天上来，奔流到海不复回。")),
        poem(QStringLiteral("李白"), QStringLiteral("仿作"), QStringLiteral("君不见长江之水天边来，奔流到海不复回。")),
    };
    EXPECT_EQ(dropRepeatedPoems(poems), 4);
    QStringList titles;
    for (const Poem &p : poems)
        titles << p.author + p.title;
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("李白将进酒"), QStringLiteral("李白清平调 三"), QStringLiteral("李白蜀道难"),
                           QStringLiteral("王维渭城曲"), QStringLiteral("王维送别"), QStringLiteral("杜甫将进酒"),
                           QStringLiteral("李白仿作")}));
    EXPECT_EQ(poems[0].content, QStringLiteral("君不见黄河之水天上来，奔流到海不复迴。"));  // the kept one's text
}

TEST(CorpusAnthology, CiThatLostCharactersTakeTheFullText)
{
    auto ci = [](const QString &author, const QString &content) {
        Poem p;
        p.author = author;
        p.title = QStringLiteral("曲游春");
        p.content = content;
        return p;
    };
    const QString full = QStringLiteral("楚苑东风外，颺暖丝情絮，春思如织。");
    QList<Poem> anthology = {
        ci(QStringLiteral("周密"), QStringLiteral("楚苑东风外，暖丝情絮，春思如织。")),    // lost 颺
        ci(QStringLiteral("吴文英"), QStringLiteral("楚苑东风外，暖丝情絮，春思如织。")),  // not that author's
        ci(QStringLiteral("周密"), QStringLiteral("楚苑东风外，暖丝情絮，秋思如织。")),    // another text
        ci(QStringLiteral("周密"), QStringLiteral("楚苑东风外，颺暖丝情絮，春思如织。")),  // already whole
    };
    const QList<Poem> fullCi = {ci(QStringLiteral("周密"), QStringLiteral("别的词。")),
                                ci(QStringLiteral("周密"), full)};
    EXPECT_EQ(restoreFromFullCi(anthology, fullCi), 1);
    EXPECT_EQ(anthology[0].content, full);
    EXPECT_EQ(anthology[1].content, QStringLiteral("楚苑东风外，暖丝情絮，春思如织。"));
    EXPECT_EQ(anthology[2].content, QStringLiteral("楚苑东风外，暖丝情絮，秋思如织。"));
    EXPECT_EQ(anthology[3].content, full);
}

// A profiles file of several megabytes is converted in pieces on helper
// threads: every author keeps exactly his own profile, converted, with no
// record lost, doubled or cut at a piece's edge.
TEST(CorpusProfiles, ABigProfilesFileKeepsEveryProfileWhole)
{
    QTemporaryDir dir;
    QJsonArray authors;
    const int n = 6000;
    const QString traditional = QStringLiteral("字太白，號青蓮居士，又號謫仙人。詩風豪放，飄逸若仙，與杜甫並稱。");
    const QString simplified = QStringLiteral("字太白，号青莲居士，又号谪仙人。诗风豪放，飘逸若仙，与杜甫并称。");
    for (int i = 0; i < n; ++i)
        authors.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("詩人%1").arg(i)},
                                   {QStringLiteral("desc"), traditional.repeated(4) + QString::number(i)}});
    qinvera::testing::writeJson(dir.filePath(QStringLiteral("dist/quantangshi/authors.song.json")), authors);
    qinvera::testing::writeJson(dir.filePath(QStringLiteral("dist/quantangshi/poet.tang.0.json")), {});
    ASSERT_GT(QFileInfo(dir.filePath(QStringLiteral("dist/quantangshi/authors.song.json"))).size(), 2 * 1024 * 1024);
    T2S conv;
    ASSERT_TRUE(conv.ok());
    const QHash<QString, QString> profiles = readProfiles(dir.path(), conv);
    EXPECT_EQ(profiles.size(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(profiles.value(QStringLiteral("诗人%1").arg(i)), simplified.repeated(4) + QString::number(i)) << i;
}
