// A database that refuses to be read must say so: a locked or damaged file
// is reported by every read path of a work area instead of passing for an
// empty table, and a table the schema does not have is refused outright.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <sqlite3.h>

#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

// One read path: answers whether it found something.
struct Read {
    const char *name;
    std::function<bool(WorkArea &)> run;
};

const QList<Read> &everyRead()
{
    static const QList<Read> reads = {
        {"goFirst",
         [](WorkArea &a) {
             a.goFirst();
             return !a.eof();
         }},
        {"goLast",
         [](WorkArea &a) {
             a.goLast();
             return !a.eof();
         }},
        {"goTo", [](WorkArea &a) { return a.goTo(1); }},
        {"seek", [](WorkArea &a) { return a.seek(QStringLiteral("李白"), QStringLiteral("作者")); }},
        {"seekExact", [](WorkArea &a) { return a.seekExact({QStringLiteral("李白")}, QStringLiteral("作者")); }},
        {"locate", [](WorkArea &a) { return a.locate(QStringLiteral("作者=\"李白\"")); }},
        {"count", [](WorkArea &a) { return a.count() > 0; }},
        {"countAll", [](WorkArea &a) { return a.countAll() > 0; }},
        {"rows", [](WorkArea &a) { return !a.rows(0, 10, {QStringLiteral("作者")}).isEmpty(); }},
        {"positionOf", [](WorkArea &a) { return a.positionOf(1) >= 0; }},
    };
    return reads;
}

// A library file holding one poem by 李白 (record 1), closed again.
QString libraryWithOnePoem(qinvera::testing::TempStore &ts)
{
    WorkArea &poem = ts->poem();
    EXPECT_EQ(poem.append({{QStringLiteral("作者"), QStringLiteral("李白")},
                           {QStringLiteral("题目"), QStringLiteral("静夜思")}}),
              1);
    const QString path = ts->databasePath();
    ts->close();
    return path;
}

// A bare connection and work area on the poem table of `path`, so that
// opening the file does not already stumble over the damage.
struct Reader {
    Database db;
    RunSettings settings;
    std::unique_ptr<WorkArea> poem;
    explicit Reader(const QString &path)
    {
        db.setBusyTimeout(0);  // a lock answers at once
        EXPECT_TRUE(db.open(path));
        poem = std::make_unique<WorkArea>(db, *schema::find(QStringLiteral("poem")), settings);
    }
};

void expectEveryReadRefused(WorkArea &poem, int code, const QString &cause)
{
    for (const Read &r : everyRead()) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.run(poem));
        ASSERT_TRUE(poem.failed());
        EXPECT_EQ(poem.error().primaryCode(), code) << qPrintable(poem.error().message);
        EXPECT_TRUE(poem.errorMessage().contains(cause)) << qPrintable(poem.errorMessage());
        EXPECT_TRUE(poem.eof());
        EXPECT_EQ(poem.text(QStringLiteral("作者")), QString());
    }
}

}  // namespace

TEST(StoreErrors, ALockedDatabaseIsReportedByEveryReadAndReadsAgainOnceFree)
{
    qinvera::testing::TempStore ts;
    const QString path = libraryWithOnePoem(ts);

    // Another program holds the library exclusively.
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE held(x);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    Reader reader(path);
    expectEveryReadRefused(*reader.poem, SQLITE_BUSY, QStringLiteral("数据库正被另一个程序占用"));
    EXPECT_EQ(reader.db.lastError().primaryCode(), SQLITE_BUSY);

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // Free again: the same reads find the poem, and a search that finds
    // nothing is no error.
    for (const Read &r : everyRead()) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.run(*reader.poem));
        EXPECT_FALSE(reader.poem->failed());
    }
    EXPECT_FALSE(reader.poem->seek(QStringLiteral("杜甫"), QStringLiteral("作者")));
    EXPECT_FALSE(reader.poem->failed());
    EXPECT_EQ(reader.poem->errorMessage(), QString());
}

TEST(StoreErrors, ADamagedTableIsReportedByEveryRead)
{
    qinvera::testing::TempStore ts;
    const QString path = libraryWithOnePoem(ts);
    ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));  // everything is in the file itself

    // Overwrite the poem table's root page; the schema page stays sound.
    qint64 rootPage = 0, pageSize = 0;
    {
        Database db;
        ASSERT_TRUE(db.open(path));
        rootPage = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'poem'")).toLongLong();
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    ASSERT_GT(rootPage, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((rootPage - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(int(pageSize), char(0x5a))), pageSize);
    file.close();

    Reader reader(path);
    expectEveryReadRefused(*reader.poem, SQLITE_CORRUPT, QStringLiteral("数据库文件已损坏"));

    // A write is refused as well and says why.
    QString error;
    EXPECT_EQ(reader.poem->append({{QStringLiteral("作者"), QStringLiteral("杜甫")}}, &error), 0);
    EXPECT_TRUE(reader.poem->failed());
    EXPECT_TRUE(error.contains(QStringLiteral("数据库文件已损坏"))) << qPrintable(error);
}

TEST(StoreErrors, AMoveFromARecordReportsARefusedStep)
{
    // SQLite interrupts every statement while the handler is installed: the
    // move from the second poem fails at its step, not at its end.
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    for (const char *author : {"李白", "杜甫", "李白"})
        ASSERT_GT(poem.append({{QStringLiteral("作者"), QString::fromUtf8(author)}}), 0);
    const auto interrupt = [](void *) { return 1; };
    const QList<Read> moves = {
        {"next",
         [](WorkArea &a) {
             a.next();
             return !a.eof();
         }},
        {"prior",
         [](WorkArea &a) {
             a.prior();
             return !a.eof();
         }},
        {"continueLocate", [](WorkArea &a) { return a.continueLocate(); }},
    };
    for (const Read &m : moves) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(poem.locate(QStringLiteral("作者=\"杜甫\" .or. 作者=\"李白\"")));
        ASSERT_TRUE(poem.goTo(2));
        sqlite3_progress_handler(ts->db().handle(), 1, interrupt, nullptr);
        EXPECT_FALSE(m.run(poem));
        sqlite3_progress_handler(ts->db().handle(), 0, nullptr, nullptr);
        EXPECT_TRUE(poem.failed());
        EXPECT_EQ(poem.error().primaryCode(), SQLITE_INTERRUPT);
        EXPECT_TRUE(poem.eof());  // not left on the second poem as if nothing happened
        EXPECT_FALSE(poem.bof());
    }
}

TEST(StoreErrors, AnUnknownTableIsRefusedAndNoOtherTableStandsIn)
{
    qinvera::testing::TempStore ts;
    EXPECT_THROW((void)ts->area(QStringLiteral("poems")), UnknownTableError);
    EXPECT_EQ(ts->findArea(QStringLiteral("poems")), nullptr);
    EXPECT_FALSE(ts->hasArea(QStringLiteral("poem")));  // no work area was handed out instead
    try {
        (void)ts->area(QStringLiteral("peom"));
    } catch (const UnknownTableError &e) {
        EXPECT_EQ(e.table(), QStringLiteral("peom"));
    }
    // Known names, in any case, still answer their own table.
    EXPECT_EQ(ts->findArea(QStringLiteral("POEMXT")), &ts->area(QStringLiteral("poemxt")));
    EXPECT_EQ(ts->area(QStringLiteral("poemxt")).name(), QStringLiteral("poemxt"));
}
