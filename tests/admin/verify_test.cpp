// The library's database in standard tools: the SQLite extension loaded
// into a plain connection, and verify on a sound and on damaged homes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <sqlite3.h>

#include "admin/seed.h"
#include "admin/verify.h"
#include "fixtures.h"
#include "store/charindex.h"
#include "store/maintenance.h"
#include "store/schema.h"
#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::admin;
using namespace qinvera::testing;

namespace {

// A home with three poems, the settings record, the tags and the index.
std::unique_ptr<TempStore> seededHome()
{
    // The store is still open when it is returned. A test that wants the file for itself resets
    // ts->store but keeps ts, because home() still needs the directory from it.
    auto ts = std::make_unique<TempStore>();
    store::Store &s = **ts;
    const char *poems[][3] = {{"王维", "相思", "红豆生南国，春来发几枝。"},
                              {"李白", "静夜思", "床前明月光，疑是地上霜。"},
                              {"白居易", "暮江吟", "一道残阳铺水中，半江瑟瑟半江红。"}};
    // Incremented before it is bound, so 编号 runs 1, 2, 3 in the order of the array; the poems
    // added later as 4 and 9 do not clash.
    int n = 0;
    for (const auto &p : poems)
        EXPECT_TRUE(s.db().run(QStringLiteral("INSERT INTO poem (编号, 作者, 题目, 内容) VALUES (?, ?, ?, ?)"),
                               {++n, QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2])}));
    EXPECT_TRUE(seedLists(s, nullptr, nullptr));
    EXPECT_TRUE(store::buildPoemIndexes(s));
    return ts;
}

// Asks the TempStore and not the store inside it, so the path can still be had after
// ts->store.reset().
QString home(TempStore &ts) { return ts.dir.path(); }

// Query rows of a plain connection, columns joined with "|".
QStringList query(sqlite3 *db, const char *sql, QString *error = nullptr)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    // A failed prepare returns an empty list, just as a query without rows does; error is what
    // tells the two apart. SQLite leaves st null in that case, so there is nothing to finalize.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cols;
        // A NULL column comes back as a null pointer, which fromUtf8() turns into an empty string,
        // so NULL and '' look alike in the joined row.
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << cols.join(QLatin1Char('|'));
    }
    // Needed before the caller closes the connection: sqlite3_close() refuses while a statement is
    // still open.
    sqlite3_finalize(st);
    return out;
}

}  // namespace

TEST(SqliteExtension, APlainConnectionReadsWritesAndChecksTheCatalogue)
{
    auto ts = seededHome();
    // Taken before the reset below, since the path is asked of the open store.
    const QByteArray path = (*ts)->databasePath().toUtf8();
    ts->store.reset();  // the library's own connection closed

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    QString e;
    // Only the error matters here. Sorting by 作者 needs the collation GBK, which a plain connection
    // does not know, so the statement already fails when it is prepared.
    query(db, "SELECT 作者 FROM poem ORDER BY 作者", &e);
    EXPECT_TRUE(e.contains(QStringLiteral("no such collation sequence: GBK"))) << e.toStdString();

    char *msg = nullptr;
    // SQLite refuses to load extensions until the connection allows it, so this call comes first.
    // The null entry point in the load makes SQLite look for its default init function names.
    ASSERT_EQ(sqlite3_enable_load_extension(db, 1), SQLITE_OK);
    ASSERT_EQ(sqlite3_load_extension(db, QINVERA_SQLITE_EXTENSION_FILE, nullptr, &msg), SQLITE_OK) << msg;

    // GBK order: 白 (bai) 李 (li) 王 (wang), not the code-point order 李 王 白.
    EXPECT_EQ(query(db, "SELECT 作者 FROM poem ORDER BY 作者"),
              (QStringList{QStringLiteral("白居易"), QStringLiteral("李白"), QStringLiteral("王维")}));
    // count(*) gives one row even for an empty table, so an empty list means that the query failed
    // and not that the table is empty.
    for (const char *t : {"poem", "poet", "poemxt", "poemyl", "poemcp", "py", "poemsc", "poemtj"})
        EXPECT_FALSE(query(db, (QByteArray("SELECT count(*) FROM ") + t).constData()).isEmpty()) << t;
    // A sound database answers with the single row "ok"; otherwise the rows describe the problems,
    // and the failed comparison prints them.
    EXPECT_EQ(query(db, "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});

    // A poem written by the other program is found through the character index.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO poem (编号, 作者, 题目, 内容) VALUES (4, '杜牧', '山行', '远上寒山石径斜。')",
                           nullptr, nullptr, &msg),
              SQLITE_OK)
        << msg;
    // The quoted text is an FTS5 phrase limited to the column 内容: its tokens must stand next to
    // each other there. 远上寒山石径斜 holds 寒山 and none of the three seeded poems does, so 山行 is the
    // only answer.
    EXPECT_EQ(query(db, "SELECT 题目 FROM poem WHERE rowid IN (SELECT rowid FROM poem_ci WHERE poem_ci MATCH "
                        "'内容 : \"寒山\"')"),
              QStringList{QStringLiteral("山行")});
    // With rank 1 FTS5 compares the index with its content table as well as with itself, so a new
    // poem that had missed the index would make this command fail.
    EXPECT_EQ(
        sqlite3_exec(db, "INSERT INTO poem_ci(poem_ci, rank) VALUES ('integrity-check', 1)", nullptr, nullptr, &msg),
        SQLITE_OK)
        << msg;
    sqlite3_close(db);
    EXPECT_TRUE(allPassed(verifyHome(home(*ts))));
}

namespace {

// The stand-in DB Browser for SQLite offers for a collation it lacks: some
// other order than GBK's (here the bytes').
int byteOrder(void *, int na, const void *a, int nb, const void *b)
{
    // The common length is compared first, and on a tie the shorter text sorts first: 李 (3 bytes)
    // against 李白 (6 bytes) gives 3 - 6 = -3.
    const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
    return c != 0 ? c : na - nb;
}

}  // namespace

TEST(SqliteExtension, AWriteWithoutTheExtensionIsRefusedBeforeItStarts)
{
    auto ts = seededHome();
    const QByteArray path = (*ts)->databasePath().toUtf8();
    ts->store.reset();

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    // Registered under the name GBK so that statements get past the missing collation. The
    // refusals below then come from the tokenizer and the guards.
    ASSERT_EQ(sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, &byteOrder), SQLITE_OK);
    // Reading works with the stand-in; every kind of write to an indexed
    // table is refused with the reason, and nothing is changed.
    EXPECT_EQ(query(db, "SELECT count(*) FROM poem"), QStringList{QStringLiteral("3")});
    // The poems' table is refused first by its character index (its
    // tokenizer is the extension's), the others by their write guards.
    const QString guard = QStringLiteral("no such function: 须先载入libqinvera_sqlite扩展");
    const QString tokenizer = QStringLiteral("no such tokenizer: qvchar");
    // Each reason is SQLite's whole message and is compared for equality. The guard's message is
    // the error for an unknown function whose name is itself the instruction to load the
    // extension. The rows refer to the two strings above, which must outlive them, and rows 0 and
    // 2 are run again at the end, so their positions matter.
    const struct {
        const char *sql;
        const QString &reason;
    } writes[] = {
        {"UPDATE poem SET 作者 = '王之涣' WHERE 题目 = '相思'", tokenizer},
        {"DELETE FROM poem WHERE 题目 = '静夜思'", tokenizer},
        {"UPDATE poemlb SET 类别 = '边塞'", guard},
        {"INSERT INTO poet (作者) VALUES ('杜甫')", guard},
        {"DELETE FROM poemtc", guard},
        {"UPDATE poemyl SET 字名 = '乙' WHERE rowid = (SELECT min(rowid) FROM poemyl)", guard},
    };
    for (const auto &w : writes) {
        // Stays null if a statement unexpectedly succeeds, hence the empty text in its place
        // below; sqlite3_free() accepts null.
        char *msg = nullptr;
        EXPECT_NE(sqlite3_exec(db, w.sql, nullptr, nullptr, &msg), SQLITE_OK) << w.sql;
        EXPECT_EQ(QString::fromUtf8(msg ? msg : ""), w.reason) << w.sql;
        sqlite3_free(msg);
    }
    EXPECT_EQ(query(db, "SELECT count(*) FROM poemlb WHERE 类别 = '边塞'"), QStringList{QStringLiteral("0")});
    EXPECT_EQ(query(db, "SELECT count(*) FROM poet WHERE 作者 = '杜甫'"), QStringList{QStringLiteral("0")});
    // The number of seeded rows is left open. A DELETE that got through would have left 0.
    EXPECT_NE(query(db, "SELECT count(*) FROM poemtc"), QStringList{QStringLiteral("0")});
    EXPECT_EQ(query(db, "SELECT 作者 FROM poem WHERE 题目 = '相思'"), QStringList{QStringLiteral("王维")});
    EXPECT_EQ(query(db, "SELECT count(*) FROM poem"), QStringList{QStringLiteral("3")});
    sqlite3_close(db);
    EXPECT_TRUE(allPassed(verifyHome(home(*ts))));

    // With the extension the same edit goes through.
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    char *msg = nullptr;
    ASSERT_EQ(sqlite3_enable_load_extension(db, 1), SQLITE_OK);
    ASSERT_EQ(sqlite3_load_extension(db, QINVERA_SQLITE_EXTENSION_FILE, nullptr, &msg), SQLITE_OK) << msg;
    // One statement for each kind of refusal: row 0 was stopped by the tokenizer, row 2 by a write
    // guard.
    EXPECT_EQ(sqlite3_exec(db, writes[0].sql, nullptr, nullptr, &msg), SQLITE_OK) << msg;
    EXPECT_EQ(sqlite3_exec(db, writes[2].sql, nullptr, nullptr, &msg), SQLITE_OK) << msg;
    EXPECT_EQ(query(db, "SELECT 作者 FROM poem WHERE 题目 = '相思'"), QStringList{QStringLiteral("王之涣")});
    sqlite3_close(db);
    EXPECT_TRUE(allPassed(verifyHome(home(*ts))));
}

// The first half fixes which checks a sound home gets and in what order. The second applies one
// kind of damage to a new home each time and expects the named check to fail with the named
// detail.
TEST(Verify, PassesOnASoundHomeAndNamesTheCheckThatFails)
{
    {
        auto ts = seededHome();
        const QList<VerifyCheck> checks = verifyHome(home(*ts));
        EXPECT_TRUE(allPassed(checks));
        QStringList what;
        for (const VerifyCheck &c : checks)
            if (c.file == QStringLiteral("data/诗词.db"))
                what << c.what;
        EXPECT_EQ(what, (QStringList{QStringLiteral("integrity_check"), QStringLiteral("字符索引 integrity-check"),
                                     QStringLiteral("字符索引行数"), QStringLiteral("poemcdx 索引"),
                                     QStringLiteral("poemxt 第一条记录")}));
    }
    // The index name is worked out from the schema, so the DROP INDEX below follows the schema's
    // naming. This relies on poem having a tag called 作者.
    const store::TableDef *poem = store::schema::find(QStringLiteral("poem"));
    const QString authorIndex =
        store::schema::indexName(*poem, *std::find_if(poem->tags.begin(), poem->tags.end(), [](const store::TagDef &t) {
            return t.name == QStringLiteral("作者");
        }));
    // apply gets the open store and the path of its home. file and failed must match a check
    // exactly, while detail need only occur somewhere in its text.
    const struct {
        const char *damage;
        std::function<void(store::Store &, const QString &)> apply;
        QString file, failed, detail;
    } cases[] = {
        {"a tag dropped",
         [&](store::Store &s, const QString &) {
             EXPECT_TRUE(s.db().exec(QStringLiteral("DROP INDEX ") + authorIndex));
         },
         QStringLiteral("data/诗词.db"), QStringLiteral("poemcdx 索引"), QStringLiteral("缺少 作者")},
        {"settings gone",
         [](store::Store &s, const QString &) { EXPECT_TRUE(s.db().exec(QStringLiteral("DELETE FROM poemxt"))); },
         QStringLiteral("data/诗词.db"), QStringLiteral("poemxt 第一条记录"), QStringLiteral("没有记录")},
        // The index marked out of date is named as such, not asked to check
        // itself (it would answer "database disk image is malformed").
        {"a poem written past the index",
         [](store::Store &s, const QString &) {
             EXPECT_TRUE(store::charindex::suspend(s.db()));
             EXPECT_TRUE(s.db().exec(
                 QStringLiteral("INSERT INTO poem (编号, 作者, 题目, 内容) VALUES (9, '杜牧', '山行', '远上寒山')")));
         },
         QStringLiteral("data/诗词.db"), QStringLiteral("字符索引"), QStringLiteral("标记为过期")},
        {"a backup that is not a database",
         [](store::Store &, const QString &h) {
             // The file lacks the header every SQLite database starts with, so SQLite reports that
             // it is not a database.
             writeFile(h + QStringLiteral("/databack/t_back.db"), QByteArray(4096, 'x'));
         },
         QStringLiteral("databack/t_back.db"), QStringLiteral("integrity_check"), QStringLiteral("not a database")},
    };
    for (const auto &c : cases) {
        // A new home for each case, so that one damage cannot cause the failure expected of
        // another.
        auto ts = seededHome();
        c.apply(**ts, home(*ts));
        ts->store.reset();
        const QList<VerifyCheck> checks = verifyHome(home(*ts));
        EXPECT_FALSE(allPassed(checks)) << c.damage;
        QStringList failed;
        for (const VerifyCheck &k : checks)
            if (!k.ok)
                failed << k.file + QLatin1Char(':') + k.what + QLatin1Char(':') + k.detail;
        // The closing colon keeps similar names apart: "字符索引:" does not match a failure of 字符索引行数.
        // Other checks may fail as well, but only one may match.
        const QStringList named = failed.filter(c.file + QLatin1Char(':') + c.failed + QLatin1Char(':'));
        ASSERT_EQ(named.size(), 1) << c.damage << failed.join("\n").toStdString();
        EXPECT_TRUE(named[0].contains(c.detail)) << c.damage << named[0].toStdString();
    }
    // A directory with no library in it must not pass merely because it holds nothing that could
    // be wrong.
    QTemporaryDir empty;
    EXPECT_FALSE(allPassed(verifyHome(empty.path())));
}
