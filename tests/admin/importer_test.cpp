// Importing a whole corpus: summary, duplicates across files, broken files,
// the poemcdx tags afterwards, and a second run.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <limits>

#include "admin/importer.h"
#include "fixtures.h"
#include "store/charindex.h"
#include "store/maintenance.h"
#include "store/pinyin.h"
#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::admin;
using namespace qinvera::testing;

TEST(ImportCorpus, ImportsSkipsDuplicatesAndReportsRejections)
{
    QTemporaryDir dir;
    const QString dist = dir.filePath(QStringLiteral("dist"));
    const QJsonObject jys =
        shi(QStringLiteral("李白"), QStringLiteral("靜夜思"),
            {QStringLiteral("床前明月光，疑是地上霜。"), QStringLiteral("舉頭望明月，低頭思故鄉。")});
    writeJson(dist + QStringLiteral("/quantangshi/poet.tang.0.json"),
              {jys, shi(QStringLiteral("李白"), QStringLiteral("殘句"), {}),
               shi(QStringLiteral("杜甫"), QStringLiteral("絕句"),
                   {QStringLiteral("兩個黃鸝鳴翠柳，一行白鷺上青天。"),
                    QStringLiteral("窗含西嶺千秋雪，門泊東吳萬里船。")})});
    writeJson(dist + QStringLiteral("/quantangshi/poet.tang.1000.json"), {jys});  // the same poem again
    writeFile(dist + QStringLiteral("/songci/ci.song.0.json"), "{ broken");
    writeJson(dist + QStringLiteral("/yuanqu/yuanqu.json"),
              {shi(QStringLiteral("马致远"), QStringLiteral("天净沙・秋思"),
                   {QStringLiteral("枯藤老树昏鸦，小桥流水人家，古道西风瘦马。")})});
    writeJson(dist + QStringLiteral("/quantangshi/authors.tang.json"),
              {QJsonObject{{QStringLiteral("name"), QStringLiteral("李白")},
                           {QStringLiteral("desc"), QStringLiteral("字太白。")}}});

    TempStore ts;
    store::Store &s = *ts;
    ASSERT_TRUE(store::buildPoemIndexes(s));
    ImportOptions o;
    o.corpusDir = dir.path();
    o.threads = 2;
    QList<int> progress;
    o.progress = [&](int done, int total, qint64) { progress << done * 100 + total; };
    ImportSummary sum;
    QString err;
    ASSERT_TRUE(importCorpus(s, o, &sum, &err)) << err.toStdString();
    EXPECT_EQ(sum.files, 4);
    EXPECT_EQ(sum.added, 3);
    EXPECT_EQ(sum.duplicates, 1);
    EXPECT_EQ(sum.rejected, 1);
    EXPECT_EQ(sum.rejectedBy.value(QStringLiteral("内容为空")), 1);
    EXPECT_EQ(sum.badFiles, 1);
    ASSERT_EQ(sum.fileErrors.size(), 1);
    EXPECT_TRUE(sum.fileErrors[0].startsWith(QStringLiteral("songci/ci.song.0.json：")));
    EXPECT_EQ(sum.authors, 3);
    EXPECT_EQ(progress, (QList<int>{104, 204, 304, 404}));
    EXPECT_TRUE(store::poemIndexesPresent(s));
    // The character index was rebuilt and is kept current again.
    EXPECT_TRUE(store::charindex::present(s.db()));
    EXPECT_EQ(s.db()
                  .scalar(QStringLiteral("SELECT count(*) FROM poem_ci WHERE poem_ci MATCH ?"),
                          {store::charindex::phrase(QStringLiteral("明月"))})
                  .toLongLong(),
              1);

    EXPECT_EQ(s.db()
                  .scalar(QStringLiteral(
                      "SELECT 题目 || '|' || 体裁 || '|' || 年代 || '|' || 出处 FROM poem WHERE 作者 = '马致远'"))
                  .toString(),
              QStringLiteral("天净沙·秋思|散曲|元|元曲"));
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT 体裁 FROM poem WHERE 题目 = '绝句'")).toString(),
              QStringLiteral("七绝"));
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT 简介 FROM poet WHERE 作者 = '李白'")).toString(),
              QStringLiteral("【作者小传】\n字太白。"));
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT count(DISTINCT 编号) FROM poem")).toLongLong(), 3);

    // A second run finds everything already there.
    ASSERT_TRUE(importCorpus(s, o, &sum, &err));
    EXPECT_EQ(sum.added, 0);
    EXPECT_EQ(sum.duplicates, 4);
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT count(*) FROM poem")).toLongLong(), 3);
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT count(*) FROM poet")).toLongLong(), 3);
}

TEST(ImportCorpus, CountsEveryValueCutToItsField)
{
    QTemporaryDir dir;
    const QString longTitle = QString(25, QChar(u'题'));  // 50 bytes into 题目 C 40
    writeJson(dir.filePath(QStringLiteral("dist/quantangshi/poet.tang.0.json")),
              {shi(QStringLiteral("无名氏宦门子弟错立身又一人"), longTitle,
                   {QStringLiteral("床前明月光，疑是地上霜。")}),  // 作者 C 24: 13 characters
               shi(QStringLiteral("李白"), QStringLiteral("静夜思"), {QStringLiteral("举头望明月，低头思故乡。")})});
    TempStore ts;
    ImportOptions o;
    o.corpusDir = dir.path();
    o.threads = 1;
    ImportSummary sum;
    QString err;
    ASSERT_TRUE(importCorpus(*ts, o, &sum, &err)) << err.toStdString();
    EXPECT_EQ(sum.added, 2);
    // The author's pinyin code (拼音码 C 8) holds 8 of its 13 initials.
    EXPECT_EQ(sum.cuts, QStringLiteral("超出字段宽度而截断 3 个值：poem.作者 1、poem.题目 1、poet.拼音码 1"));
    // The title's full wording is kept in the notes.
    EXPECT_TRUE((*ts)
                    .db()
                    .scalar(QStringLiteral("SELECT 考证 FROM poem WHERE 作者 = '无名氏宦门子弟错立身又一'"))
                    .toString()
                    .startsWith(longTitle));
}

// A poet's initials of characters outside GB2312 (昉, 翃) come from the
// library's own readings when it has them — a character they lack gives
// none — and from the Han database of the machine when it has none.
TEST(ImportCorpus, PoetInitialsOutsideGb2312FollowTheLibrarysReadings)
{
    QTemporaryDir dir;
    writeJson(dir.filePath(QStringLiteral("dist/quantangshi/poet.tang.0.json")),
              {shi(QStringLiteral("王昉"), QStringLiteral("春晓"), {QStringLiteral("春眠不觉晓，处处闻啼鸟。")}),
               shi(QStringLiteral("李翃"), QStringLiteral("静夜思"), {QStringLiteral("举头望明月，低头思故乡。")})});
    auto initialsOf = [](store::Store &s, const char *poet) {
        return s.db()
            .scalar(QStringLiteral("SELECT 拼音码 FROM poet WHERE 作者 = ?"), {QString::fromUtf8(poet)})
            .toString();
    };
    ImportOptions o;
    o.corpusDir = dir.path();
    o.threads = 2;
    QString err;
    {
        // The library reads 昉 as bǎi (the Han database: fǎng) and lacks 翃.
        TempStore ts;
        ASSERT_TRUE(ts->db().run(QStringLiteral("INSERT INTO py(hz, py, dyz, zs) VALUES ('昉', 'bǎi', '', '')")));
        ASSERT_TRUE(ts->db().run(QStringLiteral("INSERT INTO py(hz, py, dyz, zs) VALUES ('王', 'wáng', '', '')")));
        ASSERT_TRUE(importCorpus(*ts, o, nullptr, &err)) << err.toStdString();
        EXPECT_EQ(initialsOf(*ts, "王昉"), QStringLiteral("WB"));
        EXPECT_EQ(initialsOf(*ts, "李翃"), QStringLiteral("L"));
    }
    if (store::pinyin::defaultUnihanPath().isEmpty())
        GTEST_SKIP() << "no Han database on this machine";
    TempStore ts;
    ASSERT_TRUE(importCorpus(*ts, o, nullptr, &err)) << err.toStdString();
    EXPECT_EQ(initialsOf(*ts, "王昉"), QStringLiteral("WF"));
    EXPECT_EQ(initialsOf(*ts, "李翃"), QStringLiteral("LH"));
}

TEST(ImportCorpus, RefusesAFolderWithoutTheCorpus)
{
    QTemporaryDir dir;
    TempStore ts;
    ImportOptions o;
    o.corpusDir = dir.path();
    QString err;
    EXPECT_FALSE(importCorpus(*ts, o, nullptr, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("chinese-poetry")));
}

// The bulk path and the poem-by-poem path, into an empty library and into
// one that already holds other poems, store the same poems with the same
// fields; the numbers follow those already given, the tags and the
// character index are in place and answer as a scan.
TEST(ImportCorpus, BulkOrNotIntoAnEmptyOrAFullLibraryStoresTheSamePoems)
{
    QTemporaryDir dir;
    const QString dist = dir.filePath(QStringLiteral("dist"));
    QJsonArray poems;
    const QString chars = QStringLiteral("春江花月夜山水云天风雨雪霜");
    for (int i = 0; i < 60; ++i) {
        QString a, b;
        for (int k = 0; k < 5; ++k) {
            a += chars[(i + k) % chars.size()];
            b += chars[(i * 3 + k) % chars.size()];
        }
        poems.append(shi(QStringLiteral("作者%1").arg(i % 7), QStringLiteral("诗%1").arg(i),
                         {a + QStringLiteral("，") + b + QStringLiteral("。")}));
    }
    writeJson(dist + QStringLiteral("/quantangshi/poet.tang.0.json"), poems);
    const auto rowsOf = [](store::Store &s, qint64 firstNumber) {
        QStringList out;
        store::Statement st = s.db().prepare(QStringLiteral(
            "SELECT 编号 - ?, 题目, 作者, 年代, 体裁, 内容, 第一句 FROM poem WHERE 编号 >= ? ORDER BY rowid"));
        st.bindAll({firstNumber, firstNumber});
        EXPECT_TRUE(st.forEachRow([&] {
                          QStringList cols;
                          for (int c = 0; c < 7; ++c)
                              cols << st.text(c);
                          out << cols.join(QLatin1Char('|'));
                      }).ok());
        return out;
    };
    QList<QStringList> results;
    for (const bool bulk : {true, false}) {
        for (const int others : {0, 25}) {
            SCOPED_TRACE(std::string(bulk ? "bulk" : "poem by poem") + ", " + std::to_string(others) + " other poems");
            TempStore ts;
            store::Store &s = *ts;
            for (int i = 1; i <= others; ++i)
                ASSERT_GT(s.poem().append({{QStringLiteral("题目"), QStringLiteral("旧%1").arg(i)},
                                           {QStringLiteral("内容"), QStringLiteral("明月松间照")}}),
                          0);
            ImportOptions o;
            o.corpusDir = dir.path();
            o.threads = 2;
            o.bulkBytes = bulk ? 0 : std::numeric_limits<qint64>::max();
            ImportSummary sum;
            QString err;
            ASSERT_TRUE(importCorpus(s, o, &sum, &err)) << err.toStdString();
            EXPECT_EQ(sum.added, 60);
            EXPECT_TRUE(store::poemIndexesPresent(s) || !bulk);
            EXPECT_TRUE(store::charindex::present(s.db()));
            EXPECT_FALSE(store::charindex::stale(s.db()));
            results << rowsOf(s, others + 1);
            store::WorkArea &poem = s.poem();
            ASSERT_TRUE(poem.setFilter(QStringLiteral("\"月\"$内容")));
            EXPECT_EQ(
                poem.count(),
                s.db().scalar(QStringLiteral("SELECT count(*) FROM poem WHERE instr(内容, '月') > 0")).toLongLong());
        }
    }
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0].size(), 60);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(results[i], results[0]) << i;
}
