// Rows are read through Statement::forEachRow() and readRow(), which answer
// how the read ended: a read that fails part way is a failure with
// SQLite's reason (and the reason in Chinese for the user), never the end of
// the rows; a walk the reader stops is a clean end.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "store/database.h"

using namespace qinvera::store;

namespace {

// fail_at(x, n): x, or an error once x reaches n (a read refused part way).
void failAt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_int64(argv[0]) >= sqlite3_value_int64(argv[1])) {
        sqlite3_result_error_code(ctx, SQLITE_CORRUPT);
        return;
    }
    sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
}

class RowReads : public ::testing::Test {
protected:
    Database db;
    void SetUp() override
    {
        ASSERT_TRUE(db.open(QStringLiteral(":memory:")));
        ASSERT_EQ(sqlite3_create_function(db.handle(), "fail_at", 2, SQLITE_UTF8, nullptr, failAt, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(
            db.exec(QStringLiteral("CREATE TABLE t(x INTEGER); "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                                   "INSERT INTO t SELECT i FROM n")));
    }
};

}  // namespace

TEST_F(RowReads, HowAWalkEnds)
{
    const struct {
        const char *what;
        int failFrom;   // fail_at's bound (6: never)
        int stopAfter;  // the reader stops after this many rows (0: never)
        bool ok;
        int rows;
    } cases[] = {
        {"every row", 6, 0, true, 5},
        {"refused at the third row", 3, 0, false, 2},
        {"refused at the first row", 1, 0, false, 0},
        {"stopped by the reader before the refusal", 4, 2, true, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Statement st = db.prepare(QStringLiteral("SELECT fail_at(x, ?) FROM t"), nullptr, false);
        st.bindAll({c.failFrom});
        int rows = 0;
        const ReadResult r = st.forEachRow([&] {
            ++rows;
            return c.stopAfter == 0 || rows < c.stopAfter;
        });
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(rows, c.rows);
        if (!c.ok) {
            EXPECT_EQ(r.error().primaryCode(), SQLITE_CORRUPT);
            EXPECT_TRUE(r.userMessage().startsWith(QStringLiteral("数据库文件已损坏")))
                << r.userMessage().toStdString();
            QString reason;
            EXPECT_FALSE(readOk(r, &reason));
            EXPECT_EQ(reason, r.userMessage());
        }
    }
}

TEST_F(RowReads, OneRowAndNoneAndARefusal)
{
    const struct {
        const char *sql;
        bool ok, found;
    } cases[] = {
        {"SELECT x FROM t WHERE x = 2", true, true},
        {"SELECT x FROM t WHERE x = 9", true, false},
        {"SELECT fail_at(x, 1) FROM t", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        Statement st = db.prepare(QString::fromUtf8(c.sql), nullptr, false);
        bool found = true;
        const ReadResult r = st.readRow(found);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(found, c.found);
    }
    // A statement that did not prepare fails at once, with its reason.
    Statement bad = db.prepare(QStringLiteral("SELECT x FROM nowhere"), nullptr, false);
    bool found = true;
    const ReadResult r = bad.readRow(found);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(found);
    EXPECT_TRUE(r.message().contains(QStringLiteral("nowhere"))) << r.message().toStdString();
    EXPECT_TRUE(bad.forEachRow([] {}).failed());
}

// A read transaction: its statements see one snapshot of the file (a write
// of another connection shows only after it), and inside an open
// transaction it neither ends nor commits that transaction.
TEST(ReadTransaction, OneSnapshotAndLeavesAnOpenTransactionAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    Database reader, writer;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.exec(QStringLiteral("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)")));
    ASSERT_TRUE(reader.open(path));
    const auto count = [](Database &db) { return db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); };
    {
        const ReadTransaction read(reader);
        EXPECT_EQ(count(reader), 1);
        ASSERT_TRUE(writer.exec(QStringLiteral("INSERT INTO t VALUES (2)")));
        EXPECT_EQ(count(reader), 1);  // still the snapshot the first read took
    }
    EXPECT_EQ(count(reader), 2);

    {
        Transaction tx(reader);
        ASSERT_TRUE(reader.exec(QStringLiteral("INSERT INTO t VALUES (3)")));
        {
            const ReadTransaction read(reader);
            EXPECT_EQ(count(reader), 3);
        }
        EXPECT_EQ(reader.transactionDepth(), 1);
    }  // rolled back: the read did not commit it
    EXPECT_EQ(count(reader), 2);
    EXPECT_EQ(count(writer), 2);
}
