// What the import keeps for readers: the text of a poem whose source is
// traditional as the source prints it (poem_original), nothing for a
// simplified source, the line index built beside the writer and agreeing
// with a scan, and the source text dropped when the poem is edited.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "admin/importer.h"
#include "fixtures.h"
#include "store/maintenance.h"
#include "store/namepinyin.h"
#include "store/sourcetext.h"
#include "store/store.h"
#include "store/verseindex.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::admin;
using namespace qinvera::testing;

TEST(ReadersImport, KeepsTheTraditionalSourceTextAndBuildsTheLineIndex)
{
    QTemporaryDir dir;
    const QString dist = dir.filePath(QStringLiteral("dist"));
    writeJson(dist + QStringLiteral("/quantangshi/poet.tang.0.json"),
              {shi(QStringLiteral("李白"), QStringLiteral("靜夜思"),
                   {QStringLiteral("床前明月光，疑是地上霜。"), QStringLiteral("舉頭望明月，低頭思故鄉。")}),
               shi(QStringLiteral("杜甫"), QStringLiteral("絕句"),
                   {QStringLiteral("兩個黃鸝鳴翠柳，一行白鷺上青天。"),
                    QStringLiteral("窗含西嶺千秋雪，門泊東吳萬里船。")})});
    writeJson(dist + QStringLiteral("/yuanqu/yuanqu.json"),
              {shi(QStringLiteral("马致远"), QStringLiteral("天净沙·秋思"),
                   {QStringLiteral("枯藤老树昏鸦，小桥流水人家，古道西风瘦马。")})});
    for (const qint64 bulkBytes : {qint64(4) << 20, qint64(1)}) {  // the small and the bulk path
        TempStore ts;
        store::Store &s = *ts;
        ASSERT_TRUE(store::buildPoemIndexes(s));
        ImportOptions o;
        o.corpusDir = dir.path();
        o.threads = 2;
        o.bulkBytes = bulkBytes;
        ImportSummary sum;
        QString err;
        ASSERT_TRUE(importCorpus(s, o, &sum, &err)) << err.toStdString();
        ASSERT_EQ(sum.added, 3);
        EXPECT_EQ(sum.printed, 2);
        EXPECT_EQ(store::sourcetext::count(s.db()), 2);
        const qint64 jys = s.db().scalar(QStringLiteral("SELECT rowid FROM poem WHERE 题目 = '静夜思'")).toLongLong();
        const std::optional<store::sourcetext::Text> kept = store::sourcetext::read(s.db(), jys);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->title, QStringLiteral("靜夜思"));
        EXPECT_EQ(kept->content, QStringLiteral("床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。"));
        EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT 内容 FROM poem WHERE rowid = ?"), {jys}).toString(),
                  QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"));
        const qint64 qiusi = s.db().scalar(QStringLiteral("SELECT rowid FROM poem WHERE 作者 = '马致远'")).toLongLong();
        EXPECT_FALSE(store::sourcetext::read(s.db(), qiusi));

        EXPECT_TRUE(store::verseindex::present(s.db()));
        EXPECT_EQ(store::verseindex::changedPoems(s.db()), 0);
        for (const store::verseindex::Query &q : {store::verseindex::Query{QStringLiteral("明月"), 0, 0},
                                                  {QStringLiteral("月"), 5, 5},
                                                  {QStringLiteral("白"), 3, 7},
                                                  {QStringLiteral("马"), 0, 0}}) {
            QList<store::verseindex::Hit> indexed, scanned;
            ASSERT_TRUE(store::verseindex::find(s.db(), q, indexed));
            ASSERT_TRUE(store::verseindex::scan(s.db(), q, scanned));
            EXPECT_EQ(indexed, scanned) << q.text.toStdString();
            EXPECT_FALSE(indexed.isEmpty()) << q.text.toStdString();
        }

        // An edited text is no longer the source's: its source text goes.
        ASSERT_TRUE(s.db().run(QStringLiteral("UPDATE poem SET 内容 = '改过。' WHERE rowid = ?"), {jys}));
        EXPECT_FALSE(store::sourcetext::read(s.db(), jys));
        EXPECT_EQ(store::sourcetext::count(s.db()), 1);
    }
}

namespace {

// The rows of the pinyin index of names, in key order.
QStringList namePinyinRows(store::Database &db)
{
    QStringList rows;
    store::Statement q = db.prepare(
        QStringLiteral("SELECT kind, name, full, initials FROM name_pinyin ORDER BY kind, full, name, initials"));
    EXPECT_TRUE(store::readOk(
        q.forEachRow([&] { rows << QStringLiteral("%1 %2 %3 %4").arg(q.text(0), q.text(1), q.text(2), q.text(3)); })));
    return rows;
}

}  // namespace

// Each import adds the names of its poems to the pinyin index, which then
// holds what a rebuild from the library's poems holds: the names of the
// imports before it too, and not a cut author name that an import wrote
// whole again.
TEST(ReadersImport, NamePinyinOfEachImportEqualsARebuild)
{
    QTemporaryDir first, second;
    // 爱新觉罗 is 爱新觉罗弘历 cut to the author's old width: the same poem
    // written with the whole name completes it.
    writeJson(
        first.filePath(QStringLiteral("dist/quantangshi/poet.tang.0.json")),
        {shi(QStringLiteral("李白"), QStringLiteral("静夜思"), {QStringLiteral("床前明月光，疑是地上霜。")}),
         shi(QStringLiteral("爱新觉罗"), QStringLiteral("绝句"), {QStringLiteral("长河落日圆，大漠孤烟直。")}),
         shi(QStringLiteral("爱新觉罗弘历"), QStringLiteral("绝句"), {QStringLiteral("长河落日圆，大漠孤烟直。")})});
    writeJson(
        second.filePath(QStringLiteral("dist/quantangshi/poet.tang.0.json")),
        {shi(QStringLiteral("杜甫"), QStringLiteral("绝句"), {QStringLiteral("两个黄鹂鸣翠柳，一行白鹭上青天。")}),
         shi(QStringLiteral("李白"), QStringLiteral("长相思"), {QStringLiteral("长相思，在长安。")})});
    for (const qint64 bulkBytes : {qint64(4) << 20, qint64(1)}) {  // the small and the bulk path
        TempStore ts;
        store::Database &db = ts->db();
        const char *readings[][3] = {{"李", "lǐ", ""},         {"白", "bái", ""},       {"静", "jìng", ""},
                                     {"夜", "yè", ""},         {"思", "sī", ""},        {"爱", "ài", ""},
                                     {"新", "xīn", ""},        {"觉", "jué", "jiào"},   {"罗", "luó", ""},
                                     {"弘", "hóng", ""},       {"历", "lì", ""},        {"绝", "jué", ""},
                                     {"句", "jù", ""},         {"杜", "dù", ""},        {"甫", "fǔ", ""},
                                     {"长", "cháng", "zhǎng"}, {"相", "xiāng", "xiàng"}};
        for (const auto &r : readings)
            ASSERT_TRUE(db.run(QStringLiteral("INSERT INTO py(hz, py, dyz, zs) VALUES (?, ?, ?, '')"),
                               {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])}));
        ASSERT_TRUE(store::buildPoemIndexes(*ts));
        for (const QTemporaryDir *corpus : {&first, &second}) {
            ImportOptions o;
            o.corpusDir = corpus->path();
            o.threads = 2;
            o.bulkBytes = bulkBytes;
            ImportSummary sum;
            QString err;
            ASSERT_TRUE(importCorpus(*ts, o, &sum, &err)) << err.toStdString();
            const QStringList imported = namePinyinRows(db);
            ASSERT_TRUE(store::namepinyin::rebuild(db, &err)) << err.toStdString();
            EXPECT_EQ(imported, namePinyinRows(db)) << bulkBytes;
        }
        EXPECT_EQ(ts->db().scalar(QStringLiteral("SELECT count(*) FROM poem")).toInt(), 4);
        using K = store::namepinyin::Kind;
        // No exact "axjl" any more: the whole name, which begins so.
        EXPECT_EQ(store::namepinyin::find(db, K::Author, QStringLiteral("axjl")),
                  QStringList{QStringLiteral("爱新觉罗弘历")});
        EXPECT_EQ(store::namepinyin::find(db, K::Author, QStringLiteral("dufu")), QStringList{QStringLiteral("杜甫")});
        EXPECT_EQ(store::namepinyin::find(db, K::Title, QStringLiteral("zhangxiangsi")),
                  QStringList{QStringLiteral("长相思")});
        EXPECT_EQ(store::namepinyin::find(db, K::Title, QStringLiteral("jys")), QStringList{QStringLiteral("静夜思")});
    }
}
