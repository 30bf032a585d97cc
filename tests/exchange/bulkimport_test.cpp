// The bulk path of the text import: a file of 20,000 lines or more into a
// library of fewer than 50,000 poems is written with the poem tags dropped
// and the character index suspended, both built again before the one
// commit.  Every poem arrives in file order with its fields, the index finds
// them afterwards, and a failure anywhere in between (a record that cannot
// be stored, a disk that fills while the poems or the tags are written)
// leaves the library as it was.
#include <gtest/gtest.h>

#include "bulkimport.h"
#include "exchange/textimport.h"
#include "exchangefixture.h"
#include "store/charindex.h"
#include "store/maintenance.h"

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace qinvera;
using namespace qinvera::exchange;
using qinvera::testing::addPoem;
using qinvera::testing::indexedPoems;
using qinvera::testing::kBulkPoems;
using qinvera::testing::LibraryState;
using qinvera::testing::madePoem;
using qinvera::testing::madePoemsText;
using qinvera::testing::poemCode;
using qinvera::testing::records;
using qinvera::testing::stateOf;
using qinvera::testing::TempStore;
using qinvera::testing::writeText;

namespace {

// The library's file may not grow beyond the pages it has now.
void fillTheDisk(store::Store &s)
{
    const qint64 pages = s.db().scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    ASSERT_GT(pages, 0);
    ASSERT_TRUE(s.db().exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages)));
}

}  // namespace

TEST(BulkTextImport, EveryPoemArrivesInFileOrderAndTheIndexFindsIt)
{
    TempStore store;
    ASSERT_TRUE(store::buildPoemIndexes(*store));
    QTemporaryDir dir;
    // Stored before: a poem of its own, and poem 4000 of the file (same
    // author, title and first sentence) with another second sentence.
    const qinvera::testing::MadePoem stored = madePoem(4000);
    ASSERT_GT(addPoem(*store, {{"题目", "旧诗"}, {"作者", "某人"}, {"内容", "旧日一句。\n"}}), 0);
    ASSERT_GT(addPoem(*store, {{"题目", stored.title},
                               {"作者", stored.author},
                               {"内容", stored.firstSentence + "\n旧句在此处。\n"},
                               {"第一句", stored.firstSentence}}),
              0);
    const QList<QVariantMap> before = records(*store, QStringLiteral("poem"));
    ASSERT_EQ(before.size(), 2);

    // Poem 100 stands twice in the file: the second is a duplicate of the first.
    TextImportOptions o;
    o.fileName = writeText(dir, QStringLiteral("bulk.txt"),
                           madePoemsText(0, 2500) + madePoemsText(100, 101) + madePoemsText(2500, kBulkPoems));
    qsizetype lines = 0;
    bool suspended = false;
    o.progress = [&](const ImportProgress &p) {
        lines = p.lines;
        suspended = suspended || !store::charindex::present(store->db());
    };
    const TextImportResult r = importClassicalPoems(*store, o);
    ASSERT_TRUE(r.stored) << r.notice.text.toStdString();
    EXPECT_EQ(lines, 20915);
    EXPECT_TRUE(suspended) << "the import did not take the bulk path";

    // Read 5,101, two of them duplicates left as they are.
    EXPECT_EQ(r.notice.text, QStringLiteral("成功引入作品5101首"));
    EXPECT_EQ(r.poems, 5101);
    EXPECT_EQ(r.added, 5099);
    EXPECT_EQ(r.replaced, 0);
    EXPECT_EQ(r.authorsAdded, 50);

    const QList<QVariantMap> ps = records(*store, QStringLiteral("poem"));
    ASSERT_EQ(ps.size(), 5101);
    EXPECT_EQ(ps.mid(0, 2), before);  // the duplicate keeps its content
    // The first and the last of the file, as the text gives them.
    EXPECT_EQ(ps[2].value("题目").toString(), QStringLiteral("诗甲甲甲甲"));
    EXPECT_EQ(ps[2].value("作者").toString(), QStringLiteral("某甲甲"));
    EXPECT_EQ(ps[2].value("内容").toString(), QStringLiteral("甲甲甲甲春，甲甲甲甲秋。\n明月照高楼，清风入竹林。\n"));
    EXPECT_EQ(ps[2].value("第一句").toString(), QStringLiteral("甲甲甲甲春，甲甲甲甲秋。"));
    EXPECT_EQ(ps[2].value("考证").toString(), QStringLiteral("注甲甲甲甲"));
    EXPECT_EQ(ps[5100].value("题目").toString(), QStringLiteral("诗甲寅辰酉"));  // 5099 = 12·400 + 14·20 + 19
    EXPECT_EQ(ps[5100].value("作者").toString(), QStringLiteral("某丙癸"));      // 49
    EXPECT_EQ(ps[5100].value("考证").toString(), QString());
    // Every one in file order, the duplicates left out.
    int at = 2;
    for (int i = 0; i < kBulkPoems; ++i) {
        if (i == 4000)
            continue;
        SCOPED_TRACE(i);
        const qinvera::testing::MadePoem p = madePoem(i);
        const QVariantMap &got = ps[at];
        EXPECT_EQ(got.value("题目").toString(), p.title);
        EXPECT_EQ(got.value("作者").toString(), p.author);
        EXPECT_EQ(got.value("年代").toString(), QStringLiteral("唐"));
        EXPECT_EQ(got.value("体裁").toString(), QStringLiteral("五绝"));
        EXPECT_EQ(got.value("内容").toString(), p.content);
        EXPECT_EQ(got.value("第一句").toString(), p.firstSentence);
        EXPECT_EQ(got.value("考证").toString(), p.annotation);
        EXPECT_EQ(got.value("编号").toLongLong(), ps[at - 1].value("编号").toLongLong() + 1);
        ++at;
        if (HasFailure())
            break;
    }
    const QList<QVariantMap> poets = records(*store, QStringLiteral("poet"));
    ASSERT_EQ(poets.size(), 50);
    EXPECT_EQ(poets[0].value("作者").toString(), QStringLiteral("某甲甲"));
    EXPECT_EQ(poets[49].value("作者").toString(), QStringLiteral("某丙癸"));
    EXPECT_EQ(poets[49].value("年代").toString(), QStringLiteral("唐"));
    EXPECT_EQ(ps[5100].value("作者编号"), poets[49].value("作者编号"));

    // The tags and the character index are back, current, and find every poem.
    EXPECT_TRUE(store::poemIndexesPresent(*store));
    EXPECT_TRUE(store::charindex::present(store->db()));
    EXPECT_FALSE(store::charindex::stale(store->db()));
    QList<qint64> rowids;
    store::Statement ids = store->db().prepare(QStringLiteral("SELECT rowid FROM main.poem ORDER BY rowid"));
    ASSERT_TRUE(ids.forEachRow([&] { rowids << ids.int64(0); }).ok());
    const auto rowid = [&](int row) { return rowids.value(row); };
    EXPECT_EQ(indexedPoems(*store, QStringLiteral("明月照高楼")).size(), 5099);
    EXPECT_EQ(indexedPoems(*store, QStringLiteral("旧句在此处")), QList<qint64>{rowid(1)});
    const struct {
        int poem, row;
    } samples[] = {{0, 2}, {100, 102}, {2500, 2502}, {3999, 4001}, {4000, 1}, {4001, 4002}, {5099, 5100}};
    for (const auto &s : samples)
        EXPECT_EQ(indexedPoems(*store, poemCode(s.poem) + QStringLiteral("春")), QList<qint64>{rowid(s.row)}) << s.poem;
}

TEST(BulkTextImport, AFailureAnywhereLeavesTheLibraryAsItWas)
{
    enum class Full { Never, HalfWay, AtTheEnd };
    const struct {
        const char *what;
        const char *trigger;  // makes the import fail at a known record
        Full full;            // the disk fills while the import runs
        bool tags;            // the poem tags are there to be dropped and built again
        const char *reason;
    } cases[] = {
        {"poem 2540 cannot be stored",
         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.poem WHEN NEW.题目 = '诗甲庚辛甲' "
         "BEGIN SELECT RAISE(ABORT, '写不进去'); END",
         Full::Never, true, "写不进去"},
        {"the author first met half-way cannot be stored",
         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.poet WHEN NEW.作者 = '新人' "
         "BEGIN SELECT RAISE(ABORT, '作者写不进去'); END",
         Full::Never, true, "作者写不进去"},
        {"the disk fills half-way through the poems", nullptr, Full::HalfWay, true, "database or disk is full"},
        {"the disk fills while the tags are built", nullptr, Full::AtTheEnd, true, "database or disk is full"},
        {"the disk fills while the character index is built", nullptr, Full::AtTheEnd, false,
         "database or disk is full"},
    };
    QTemporaryDir dir;
    const QString file = writeText(dir, QStringLiteral("bulk.txt"),
                                   madePoemsText(0, 2500) + QStringLiteral(">五绝·新来\nZZ唐·新人\n新来一句。\n") +
                                       madePoemsText(2500, kBulkPoems));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempStore store;
        if (c.tags) {
            ASSERT_TRUE(store::buildPoemIndexes(*store));
        }
        ASSERT_GT(addPoem(*store, {{"题目", "旧诗"}, {"作者", "某甲甲"}, {"内容", "旧日一句。\n"}}), 0);
        ASSERT_GT(store->area("poet").append({{"作者", "某甲甲"}, {"年代", "宋"}}), 0);
        const LibraryState before = stateOf(*store);
        ASSERT_EQ(before.indexed.size(), 1);
        if (c.trigger) {
            ASSERT_TRUE(store->db().exec(QString::fromUtf8(c.trigger)));
        }

        TextImportOptions o;
        o.fileName = file;
        bool filled = false;
        o.progress = [&](const ImportProgress &p) {
            const bool now =
                (c.full == Full::HalfWay && p.line * 2 >= p.lines) || (c.full == Full::AtTheEnd && p.line == p.lines);
            if (now && !filled) {
                fillTheDisk(*store);
                filled = true;
            }
        };
        const TextImportResult r = importClassicalPoems(*store, o);
        EXPECT_FALSE(r.stored);
        EXPECT_EQ(r.notice.kind, Notice::Kind::Stop);
        EXPECT_EQ(r.notice.text,
                  QStringLiteral("引入失败：%1\n诗词库保持引入前的样子，本次没有存入任何诗词。").arg(c.reason));
        EXPECT_EQ(r.poems, 0);
        EXPECT_EQ(r.added, 0);
        EXPECT_EQ(store->db().transactionDepth(), 0);
        EXPECT_EQ(filled, c.full != Full::Never);

        // Records, tags, triggers and the index's poems as before; the
        // index current and answering.
        const LibraryState after = stateOf(*store);
        EXPECT_EQ(after.poems, before.poems);
        EXPECT_EQ(after.poets, before.poets);
        EXPECT_EQ(after.schema, before.schema);
        EXPECT_EQ(after.indexed, before.indexed);
        EXPECT_EQ(store::poemIndexesPresent(*store), c.tags);
        EXPECT_TRUE(store::charindex::present(store->db()));
        EXPECT_FALSE(store::charindex::stale(store->db()));
        EXPECT_EQ(indexedPoems(*store, QStringLiteral("旧日")).size(), 1);
        EXPECT_TRUE(indexedPoems(*store, QStringLiteral("明月照高楼")).isEmpty());

        // Without the fault the same file goes in whole.
        ASSERT_TRUE(store->db().exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.refuse")));
        ASSERT_TRUE(store->db().exec(QStringLiteral("PRAGMA max_page_count=1073741823")));
        o.progress = nullptr;
        const TextImportResult again = importClassicalPoems(*store, o);
        ASSERT_TRUE(again.stored) << again.notice.text.toStdString();
        EXPECT_EQ(again.added, kBulkPoems + 1);
        EXPECT_EQ(indexedPoems(*store, QStringLiteral("明月照高楼")).size(), kBulkPoems);
    }
}
