// What the import keeps for readers: the text of a poem whose source is
// traditional as the source prints it (poem_original), nothing for a
// simplified source, the line index built beside the writer and agreeing
// with a scan, and the source text dropped when the poem is edited.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "admin/importer.h"
#include "fixtures.h"
#include "store/maintenance.h"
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
