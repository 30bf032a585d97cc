/*
 * Checks that ticked tables are copied to database files and brought back, with the live tables
 * left whole when a restore is refused or killed. A typical test ticks tables, backs them up,
 * changes the live records, ticks again and restores, then compares snapshots of rows taken along
 * the way. The second ticking is needed because a run clears the ticks. Tests of a sudden death
 * fork a child that opens the same home folder and kills itself from an SQLite update hook, after
 * which the parent reopens the store and looks at what is left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/backup.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/sourcetext.h"
#include "store/verseindex.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

// A row as a test compares it: record number, mark and the fields named.
struct Snapshot {
    qint64 recno;
    bool marked;
    QStringList values;
    // Compares all three members, so a restore that gave back the texts but renumbered a record or
    // lost a mark would be noticed.
    bool operator==(const Snapshot &) const = default;
};

// Rows come in record order, so two lists can be compared directly. A failing query is reported as
// a test failure, and the rows read so far are returned.
QList<Snapshot> snapshot(Database &db, const QString &table, const QStringList &fields, const QString &schema = "main")
{
    QStringList cols;
    for (const QString &f : fields)
        cols << quoteIdent(f);
    // Table and field names cannot be bound as parameters, so they are quoted and put into the SQL
    // text.
    Statement st = db.prepare(QStringLiteral("SELECT rowid, _del, %1 FROM %2.%3 ORDER BY rowid")
                                  .arg(cols.join(", "), quoteIdent(schema), quoteIdent(table)),
                              nullptr, false);
    QList<Snapshot> out;
    EXPECT_TRUE(st.forEachRow([&] {
                      // Columns 0 and 1 are the record number and the mark, which is why the named
                      // fields start at column 2.
                      Snapshot s{st.int64(0), st.int64(1) != 0, {}};
                      for (int i = 0; i < fields.size(); ++i)
                          s.values << st.text(2 + i);
                      out << s;
                  }).ok());
    return out;
}

// The rows of a table in a database file of its own.
QList<Snapshot> fileSnapshot(const QString &path, const QString &table, const QStringList &fields)
{
    // A file that cannot be opened gives an empty list, which fails against any expectation that
    // holds rows.
    Database db;
    if (!db.open(path))
        return {};
    return snapshot(db, table, fields);
}

const QStringList kPoemFields = {"编号", "作者", "题目", "内容"};

class BackupTest : public ::testing::Test {
protected:
    // Must stay declared before home, which is initialised from it. The path in home is still
    // needed while the store is closed, as in the tests that fork.
    qinvera::testing::TempStore ts;
    QString home = ts->homeDir();

    void SetUp() override
    {
        // One row for each table that can be backed up, unticked at first. Their order is the
        // order of the lists the tests read: index 0 is poem, index 1 is poemsc.
        for (const auto &[t, item] : QList<QPair<QString, QString>>{{"poem", "古典诗词"}, {"poemsc", "个人收藏"}})
            ASSERT_TRUE(ts->db().run("INSERT INTO sysback (filename, item, back) VALUES (?, ?, 0)", {t, item}));
    }
    qint64 addPoem(const QString &author, const QString &title, const QString &text)
    {
        return ts->poem().append({{"作者", author}, {"题目", title}, {"内容", text}});
    }
    // An empty answer means every name could be ticked. Call it before each backup or restore that
    // is to do something, since the run before has cleared the ticks.
    void tick(const QStringList &tables) { EXPECT_TRUE(tickBackupsByName(*ts, tables).isEmpty()); }
    QList<Snapshot> poems() { return snapshot(ts->db(), "poem", kPoemFields); }
    QString backupFile(const QString &t) { return home + "/databack/" + t + "_back.db"; }
    // Where a restore leaves the records it is about to replace.
    QString safetyFile(const QString &t) { return home + "/databack/auto/" + t + "_DELback.db"; }
    // Gives records 1 to 3, with record 2 marked so that the snapshots also cover the mark. The
    // work area is left on record 2.
    void fill()
    {
        addPoem("李白", "静夜思", "床前明月光，\n疑是地上霜。");
        addPoem("杜甫", "春望", "国破山河在，\n城春草木深。");
        addPoem("王维", "鹿柴", "空山不见人，\n但闻人语响。");
        EXPECT_TRUE(ts->poem().goTo(2));
        EXPECT_TRUE(ts->poem().mark());
    }
};

}  // namespace

TEST_F(BackupTest, BackingUpTwiceKeepsOnlyTheSecondCopyAndItsTime)
{
    fill();
    // Fixed times in whole seconds are passed in, so the stored time can be compared exactly.
    const QDateTime first(QDate(2026, 3, 1), QTime(8, 30, 0));
    const QDateTime second(QDate(2026, 3, 2), QTime(9, 45, 10));
    tick({"poem"});
    ASSERT_EQ(backupTicked(*ts, first).size(), 1);
    // The fourth poem makes the two copies differ: a file left over from the first run would hold
    // three rows.
    addPoem("孟浩然", "春晓", "春眠不觉晓，\n处处闻啼鸟。");
    const QList<Snapshot> atSecond = poems();
    tick({"poem"});
    const QList<TableResult> r = backupTicked(*ts, second);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].outcome, TableResult::Done);

    EXPECT_EQ(fileSnapshot(backupFile("poem"), "poem", kPoemFields), atSecond);
    EXPECT_EQ(atSecond.size(), 4);
    // The exact list also rules out a leftover part file or an older copy. The auto folder does
    // not appear, because just files are asked for.
    EXPECT_EQ(QDir(home + "/databack").entryList(QDir::Files), QStringList{"poem_back.db"});
    const QList<BackupItem> items = backupItems(*ts);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].lastBackup, second);
    EXPECT_FALSE(items[0].ticked);
    EXPECT_FALSE(items[1].lastBackup.isValid());  // never ticked, never backed up
}

TEST_F(BackupTest, TickingNothingStillCreatesTheFolders)
{
    // Removed first, so that finding the folders afterwards is the work of the run. The auto
    // folder lies inside databack, so one check covers both.
    QDir(home + "/databack").removeRecursively();
    EXPECT_TRUE(backupTicked(*ts, QDateTime::currentDateTime()).isEmpty());
    EXPECT_TRUE(QFileInfo(home + "/databack/auto").isDir());
}

TEST_F(BackupTest, RestorePutsBackExactlyTheBackedUpRecordsAndLeavesTheReplacedOnesAside)
{
    fill();
    const QList<Snapshot> backedUp = poems();
    tick({"poem"});
    backupTicked(*ts, QDateTime::currentDateTime());

    // Changes after the backup: an edited memo, a new poem, an unmarked one.
    WorkArea &poem = ts->poem();
    EXPECT_TRUE(poem.goTo(1));
    EXPECT_TRUE(poem.replace("内容", "床前看月光，\n疑是地上霜。\n举头望山月，"));
    addPoem("孟浩然", "春晓", "春眠不觉晓，");
    EXPECT_TRUE(poem.goTo(2));
    EXPECT_TRUE(poem.unmark());
    // Taken just before the restore: four poems, the first edited, the second no longer marked.
    // This is what the safety file must hold.
    const QList<Snapshot> replaced = poems();

    tick({"poem"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].outcome, TableResult::Done) << r[0].error.toStdString();

    // Equality here means that the edited text is the old one again, the added poem is gone and
    // record 2 has its mark back.
    EXPECT_EQ(poems(), backedUp);
    EXPECT_EQ(fileSnapshot(safetyFile("poem"), "poem", kPoemFields), replaced);
    // The tags of the table came with the backup, and the live ones still answer.
    Database back;
    ASSERT_TRUE(back.open(backupFile("poem")));
    EXPECT_TRUE(back.indexExists("poem_作者题目"));
    // The same work area that was open during the restore is used on, without reopening the table.
    EXPECT_TRUE(poem.setOrder("作者"));
    EXPECT_TRUE(poem.seek(QVariant("王维")));
    EXPECT_EQ(poem.recno(), 3);
    // The character index follows the restored texts.
    EXPECT_EQ(ts->db().scalar("SELECT count(*) FROM poem_ci WHERE poem_ci MATCH '\"看\"'").toLongLong(), 0);
    EXPECT_EQ(ts->db().scalar("SELECT count(*) FROM poem_ci WHERE poem_ci MATCH '\"闻\"'").toLongLong(), 1);
    EXPECT_FALSE(backupItems(*ts)[0].ticked);
}

TEST_F(BackupTest, ATableWithoutBackupIsLeftAsItWasAndTheOthersAreRestored)
{
    fill();
    // Just poem is backed up, so poemsc has no file when both are ticked for the restore.
    tick({"poem"});
    backupTicked(*ts, QDateTime::currentDateTime());
    addPoem("孟浩然", "春晓", "春眠不觉晓，");
    ASSERT_TRUE(ts->area("poemsc").append({{"使用者", "张三"}, {"编号", 1}}) > 0);

    tick({"poem", "poemsc"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].outcome, TableResult::Done);
    // A missing file skips its own table and lets the others go on. That differs from a file that
    // is present but bad, which stops the whole restore.
    EXPECT_EQ(r[1].outcome, TableResult::MissingBackup);
    EXPECT_EQ(r[1].message(), "  备份文件:poemsc_BACK 还未建立,或文件丢失!   ");
    EXPECT_EQ(ts->db().scalar("SELECT count(*) FROM poem").toLongLong(), 3);
    EXPECT_EQ(ts->db().scalar("SELECT count(*) FROM poemsc").toLongLong(), 1);
    // Nothing of this table was replaced, so there is nothing to set aside.
    EXPECT_FALSE(QFile::exists(safetyFile("poemsc")));
    // The tick is cleared for the skipped table as well as for the restored one.
    for (const BackupItem &it : backupItems(*ts))
        EXPECT_FALSE(it.ticked) << it.table.toStdString();
}

TEST_F(BackupTest, AnUnreadableBackupChangesNothingAndSaysSo)
{
    fill();
    const QList<Snapshot> before = poems();
    QDir().mkpath(home + "/databack");
    QFile f(home + "/databack/POEM_BACK.db");  // found whatever its case
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A page full of x does not begin with the header of an SQLite file, so it cannot be read as a
    // database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    tick({"poem"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].outcome, TableResult::Failed);
    EXPECT_TRUE(r[0].message().contains("该表保持原样")) << r[0].message().toStdString();
    EXPECT_EQ(poems(), before);
}

TEST_F(BackupTest, ARestoreKilledHalfWayLeavesTheLiveTableWhole)
{
    // The backup will hold 120 poems and the live table 170, so a half-done restore cannot be
    // mistaken for either state.
    for (int i = 0; i < 120; ++i)
        addPoem("作者", QString("题目%1").arg(i), "内容");
    tick({"poem"});
    backupTicked(*ts, QDateTime::currentDateTime());
    for (int i = 0; i < 50; ++i)
        addPoem("新作者", QString("新题%1").arg(i), "新内容");
    const QList<Snapshot> live = poems();
    tick({"poem"});
    // An SQLite connection must not be carried across a fork, so the store is closed first and the
    // child opens one of its own.
    ts->close();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The restore runs in a process of its own that dies in the middle of
        // writing the live table back: after the old records went and some
        // of the backup's came in.
        Store s;
        // _exit leaves at once, without running the parent's cleanup or test reporting in the
        // child. Its normal exit status makes the WIFSIGNALED check below fail.
        if (!s.open(home))
            _exit(3);
        // Static, because the hook is a plain C function pointer and its lambda cannot capture a
        // local variable.
        static int inserted = 0;
        sqlite3_update_hook(
            s.db().handle(),
            [](void *, int op, const char *db, const char *table, sqlite3_int64) {
                // SQLite calls the hook for each row written. Counting just inserts into main.poem
                // passes over the rows of other databases and tables, so the kill falls at the
                // 60th of 120 records.
                if (op == SQLITE_INSERT && qstrcmp(db, "main") == 0 && qstrcmp(table, "poem") == 0 && ++inserted == 60)
                    raise(SIGKILL);
            },
            nullptr);
        restoreTicked(s, BackupFolders::standard(home));
        _exit(0);  // not reached when the kill came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the child had ended by itself, the checks below would say nothing about an interrupted
    // restore.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore was not interrupted";

    // On reopening, SQLite discards what the killed process had not committed, so all 170 poems
    // must be there again.
    ASSERT_TRUE(ts->open(home));
    EXPECT_EQ(poems(), live);
    EXPECT_EQ(ts->db().scalar("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(BackupTest, RestoreFolderRules)
{
    // One restore setting with the three folders it must give; the alternative flag switches data
    // and databack to data1 and data1back.
    struct Case {
        bool alternative;
        QString prefix;
        QString data, backup, safety;
    };
    // An absolute prefix replaces the home folder, a relative one is put after it, and an empty
    // one leaves it as it is. The safety folder is the auto folder inside the backup folder in
    // each case.
    const QList<Case> cases = {
        {false, "", home + "/data", home + "/databack", home + "/databack/auto"},
        {true, "", home + "/data1", home + "/data1back", home + "/data1back/auto"},
        {false, "/srv/old/", "/srv/old/data", "/srv/old/databack", "/srv/old/databack/auto"},
        {true, "old/", home + "/old/data1", home + "/old/data1back", home + "/old/data1back/auto"},
    };
    for (const Case &c : cases) {
        const BackupFolders f = BackupFolders::forRestore(home, c.alternative, c.prefix);
        EXPECT_EQ(f.data, c.data) << c.prefix.toStdString();
        EXPECT_EQ(f.backup, c.backup) << c.prefix.toStdString();
        EXPECT_EQ(f.safety, c.safety) << c.prefix.toStdString();
    }
}

TEST_F(BackupTest, RestoreIntoTheAlternativeFoldersLeavesTheOpenCatalogueAlone)
{
    fill();
    const QList<Snapshot> backedUp = poems();
    tick({"poem"});
    backupTicked(*ts, QDateTime::currentDateTime());
    // The alternative restore reads from data1back, so the backup made in the normal folder is
    // copied there by hand.
    QDir().mkpath(home + "/data1back");
    ASSERT_TRUE(QFile::copy(backupFile("poem"), home + "/data1back/poem_back.db"));
    // A change in the open catalogue that a restore into the wrong place would wipe out.
    addPoem("孟浩然", "春晓", "春眠不觉晓，");
    const QList<Snapshot> live = poems();

    tick({"poem"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::forRestore(home, true, QString()));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].outcome, TableResult::Done) << r[0].error.toStdString();
    EXPECT_EQ(poems(), live);
    // The restored records go into a database file of their own under data1, with three poems
    // where the open one has four.
    EXPECT_EQ(fileSnapshot(home + "/data1/诗词.db", "poem", kPoemFields), backedUp);
    EXPECT_TRUE(QFile::exists(home + "/data1back/auto/poem_DELback.db"));
}

namespace {

// Writes a poem backup file of `home` by hand: the SQL makes its table.
void writeBackupFile(const QString &path, const QStringList &sql)
{
    // The folder may not exist yet, and a file from an earlier case has to go, or its tables would
    // still be there when the SQL runs.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    Database db;
    ASSERT_TRUE(db.open(path));
    for (const QString &s : sql)
        ASSERT_TRUE(db.exec(s)) << s.toStdString();
}

}  // namespace

TEST_F(BackupTest, BackupsThatAreNotTheTableAreRefusedAndNothingIsTouched)
{
    fill();
    const QList<Snapshot> before = poems();
    // The real statement for the table, so a case built on it differs from a good backup in one
    // point alone.
    const QString poemTable = schema::createTableSql(*schema::find("poem"), "main");
    struct Case {
        const char *what;
        QStringList sql;
        QString reason;  // a part of the message
    };
    // Each case is stopped by a different check: fields missing, no rows at all, a field with
    // another type, and the table not there.
    const QList<Case> cases = {
        {"other fields",
         {"CREATE TABLE poem(_del INTEGER, x TEXT)", "INSERT INTO poem VALUES (0, '床前明月光')"},
         "缺少字段"},
        {"no poems", {poemTable}, "没有一首诗词"},
        {"a field of another type",
         {QString(poemTable).replace("\"内容\" TEXT", "\"内容\" INTEGER"),
          "INSERT INTO poem (作者, 题目, 内容) VALUES ('李白', '静夜思', 1)"},
         "结构不同"},
        {"no poem table", {"CREATE TABLE poet(x TEXT)"}, "没有表"},
    };
    for (const Case &c : cases) {
        writeBackupFile(backupFile("poem"), c.sql);
        // Removed in each round, so the last check of the loop speaks of this case and not of an
        // earlier one.
        QFile::remove(safetyFile("poem"));
        tick({"poem"});
        const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
        ASSERT_EQ(r.size(), 1) << c.what;
        EXPECT_EQ(r[0].outcome, TableResult::Failed) << c.what;
        EXPECT_TRUE(r[0].message().contains(c.reason)) << c.what << ": " << r[0].message().toStdString();
        EXPECT_TRUE(r[0].message().contains("该表保持原样")) << c.what;
        EXPECT_EQ(poems(), before) << c.what;
        // The refusal must come before the live records are set aside, so not even a safety file
        // may appear.
        EXPECT_FALSE(QFile::exists(safetyFile("poem"))) << c.what;
    }
}

TEST_F(BackupTest, ADamagedBackupIsRefusedByItsIntegrityCheck)
{
    for (int i = 0; i < 400; ++i)
        addPoem("作者", QString("题目%1").arg(i), QString("内容%1").arg(i).repeated(20));
    tick({"poem"});
    backupTicked(*ts, QDateTime::currentDateTime());
    const QList<Snapshot> before = poems();
    // A page of one of the tags overwritten: the table's own pages still
    // read, so only the check of the whole file finds it.
    {
        Database db;
        ASSERT_TRUE(db.open(backupFile("poem")));
        // The root page is the place where the tag's tree starts in the file; its number is read
        // from the backup itself.
        const qint64 page = db.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'poem_作者题目'").toLongLong();
        const qint64 size = db.scalar("PRAGMA page_size").toLongLong();
        // Closed before the file is changed behind SQLite's back. The block then closes the QFile
        // too, so the damage is on disk before the restore reads it.
        db.close();
        QFile f(backupFile("poem"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page 5 with 4096 bytes starts at 4 * 4096 = 16384 and the
        // writing at 16392. Writing size - 8 bytes ends exactly at the page's end and leaves its
        // neighbours alone.
        ASSERT_TRUE(f.seek((page - 1) * size + 8));
        f.write(QByteArray(int(size - 8), '\x5a'));
    }
    addPoem("孟浩然", "春晓", "春眠不觉晓，");
    const QList<Snapshot> live = poems();
    tick({"poem"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].outcome, TableResult::Failed);
    // Both wordings are accepted, since the damage may be reported by the check or as a failure to
    // read.
    EXPECT_TRUE(r[0].message().contains("损坏") || r[0].message().contains("无法读取")) << r[0].message().toStdString();
    EXPECT_EQ(poems(), live);
    // Shows that the live table differed from the backup, so a restore that went through would
    // have been seen in the line above.
    EXPECT_NE(poems(), before);
}

TEST_F(BackupTest, TablesAreRestoredTogetherOrNotAtAll)
{
    fill();
    ASSERT_GT(ts->area("poemsc").append({{"使用者", "张三"}, {"编号", 1}}), 0);
    tick({"poem", "poemsc"});
    backupTicked(*ts, QDateTime::currentDateTime());
    // Makes the live poems differ from their backup, so restoring just that table would show.
    addPoem("孟浩然", "春晓", "春眠不觉晓，");
    const QList<Snapshot> live = poems();
    // The favourites' backup replaced by one of another table.
    writeBackupFile(backupFile("poemsc"), {"CREATE TABLE poemsc(_del INTEGER, x TEXT)"});

    tick({"poem", "poemsc"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 2);
    // The poem table is reported as failed although the fault lies in the other file, because the
    // run counts as one whole.
    EXPECT_EQ(r[0].outcome, TableResult::Failed);
    EXPECT_EQ(r[1].outcome, TableResult::Failed);
    EXPECT_EQ(poems(), live);  // its own backup was sound, but the other's was not
    EXPECT_EQ(ts->db().scalar("SELECT count(*) FROM poemsc").toLongLong(), 1);
}

TEST_F(BackupTest, AKillWhileTheSecondTableIsWrittenLeavesBothTablesAsTheyWere)
{
    for (int i = 0; i < 120; ++i)
        addPoem("作者", QString("题目%1").arg(i), "内容");
    // The favourites come second in the restore, and 80 of them leave room for a kill at the 40th.
    for (int i = 0; i < 80; ++i)
        ASSERT_GT(ts->area("poemsc").append({{"使用者", QString("用户%1").arg(i)}, {"编号", i}}), 0);
    tick({"poem", "poemsc"});
    backupTicked(*ts, QDateTime::currentDateTime());
    // One extra row in each table, so live and backup differ in both and each table can be checked
    // for having been left alone.
    addPoem("新作者", "新题", "新内容");
    ASSERT_GT(ts->area("poemsc").append({{"使用者", "新用户"}, {"编号", 999}}), 0);
    const QList<Snapshot> live = poems();
    const QList<Snapshot> liveFavourites = snapshot(ts->db(), "poemsc", {"使用者", "编号"});
    tick({"poem", "poemsc"});
    ts->close();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store s;
        if (!s.open(home))
            _exit(3);
        // Dies once the favourites are half written back: the poems before
        // them in table order are done by then.
        static int inserted = 0;
        sqlite3_update_hook(
            s.db().handle(),
            [](void *, int op, const char *db, const char *table, sqlite3_int64) {
                // Counts just the favourites written to the live database, so the poems before
                // them do not bring the kill forward.
                if (op == SQLITE_INSERT && qstrcmp(db, "main") == 0 && qstrcmp(table, "poemsc") == 0 &&
                    ++inserted == 40)
                    raise(SIGKILL);
            },
            nullptr);
        restoreTicked(s, BackupFolders::standard(home));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore was not interrupted";

    ASSERT_TRUE(ts->open(home));
    // By the time of the kill the poems had all been rewritten. They can be the live ones again
    // because both tables are written in a single transaction.
    EXPECT_EQ(poems(), live);
    EXPECT_EQ(snapshot(ts->db(), "poemsc", {"使用者", "编号"}), liveFavourites);
    EXPECT_EQ(ts->db().scalar("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(BackupTest, APartFileOfAKilledBackupGoesAtTheNextRun)
{
    // With 200 poems, a kill at the 100th insert falls in the middle of the copy.
    for (int i = 0; i < 200; ++i)
        addPoem("作者", QString("题目%1").arg(i), "内容");
    tick({"poem"});
    ts->close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store s;
        if (!s.open(home))
            _exit(3);
        static int inserted = 0;
        sqlite3_update_hook(
            s.db().handle(),
            [](void *, int op, const char *db, const char *, sqlite3_int64) {
                // The hook gets the name of the attached database, and qv_copy is the one the
                // backup writes its copy into. The table is not looked at.
                if (op == SQLITE_INSERT && qstrcmp(db, "qv_copy") == 0 && ++inserted == 100)
                    raise(SIGKILL);
            },
            nullptr);
        backupTicked(s, QDateTime::currentDateTime());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the backup was not interrupted";
    // The copy is written under the .part name and gets its proper name once it is complete, so a
    // half-written file cannot pass for a backup.
    ASSERT_TRUE(QFile::exists(backupFile("poem") + ".part"));
    EXPECT_FALSE(QFile::exists(backupFile("poem")));

    ASSERT_TRUE(ts->open(home));
    // The killed run left its tick set. Without clearing it, the next run would make a new backup,
    // and the part file's going would not show that leftovers are cleaned up.
    ASSERT_TRUE(untickAllBackups(*ts));
    backupTicked(*ts, QDateTime::currentDateTime());  // nothing ticked
    EXPECT_EQ(QDir(home + "/databack").entryList(QDir::Files), QStringList{});
}

TEST_F(BackupTest, ABigRestoreGivesBackEveryRecordAndTheCharacterIndex)
{
    // Enough poems for several pages of every tag, with marks and empty fields.
    Transaction tx(ts->db());
    // The remainders spread the values: 97 authors, every eleventh poem without text, every third
    // from 宋, every seventh marked.
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(ts->db().run("INSERT INTO poem (编号, 作者, 题目, 内容, 年代, _del) VALUES (?, ?, ?, ?, ?, ?)",
                                 {i + 1, QString("作者%1").arg(i % 97), QString("题目%1").arg(i),
                                  i % 11 ? QString("月%1照江").arg(i) : QString(), i % 3 ? "唐" : "宋", i % 7 == 0}));
    ASSERT_TRUE(tx.commit());
    const QStringList all = {"编号", "作者", "题目", "内容", "年代"};
    const QList<Snapshot> backedUp = snapshot(ts->db(), "poem", all);
    tick({"poem"});
    backupTicked(*ts, QDateTime::currentDateTime());
    // Takes out 600 of the 3000 poems; the update below changes another 600, so the restore has
    // both rows to bring back and rows to overwrite.
    ASSERT_TRUE(ts->db().exec("DELETE FROM poem WHERE rowid % 5 = 0"));
    // 风 occurs nowhere else in the poems, so after the restore neither the index nor the scan may
    // find it.
    ASSERT_TRUE(ts->db().exec("UPDATE poem SET 内容 = '风' WHERE rowid % 5 = 1"));

    tick({"poem"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].outcome, TableResult::Done) << r[0].error.toStdString();
    EXPECT_EQ(snapshot(ts->db(), "poem", all), backedUp);
    EXPECT_EQ(ts->db().scalar("PRAGMA integrity_check").toString(), "ok");
    // The index answers as a scan of the texts does.
    for (const char *ch : {"月", "风", "江", "宋"})
        EXPECT_EQ(ts->db().scalar(QString("SELECT group_concat(rowid) FROM (SELECT rowid FROM poem_ci WHERE poem_ci "
                                          "MATCH '\"%1\"' ORDER BY rowid)")
                                      .arg(ch)),
                  ts->db().scalar(QString("SELECT group_concat(rowid) FROM (SELECT rowid FROM poem WHERE instr(题目 || "
                                          "作者 || 年代 || 内容, '%1') ORDER BY rowid)")
                                      .arg(ch)))
            << ch;
    EXPECT_TRUE(ts->poem().setOrder("作者"));
    // 作者5 sorts before 作者50 to 作者59, so the seek must land on the exact name and not on a longer
    // one that begins with it.
    EXPECT_TRUE(ts->poem().seek(QVariant("作者5")));
    EXPECT_EQ(ts->poem().text("作者"), "作者5");
}
TEST_F(BackupTest, SeveralTablesAreRestoredInOneGo)
{
    fill();
    for (int i = 0; i < 8; ++i)
        ASSERT_GT(ts->area("poemsc").append({{"使用者", QString("用户%1").arg(i)}, {"编号", i}}), 0);
    tick({"poem", "poemsc"});
    backupTicked(*ts, QDateTime::currentDateTime());
    const QList<Snapshot> poemsBefore = poems();
    const QList<Snapshot> favouritesBefore = snapshot(ts->db(), "poemsc", {"使用者", "编号"});
    addPoem("孟浩然", "春晓", "春眠不觉晓，");
    // Changes four of the eight favourites, so the second table also has something to bring back.
    ASSERT_TRUE(ts->db().exec("UPDATE poemsc SET 使用者 = '改过' WHERE rowid % 2 = 0"));

    tick({"poem", "poemsc"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 2);
    for (const TableResult &t : r)
        EXPECT_EQ(t.outcome, TableResult::Done) << t.error.toStdString();
    EXPECT_EQ(poems(), poemsBefore);
    EXPECT_EQ(snapshot(ts->db(), "poemsc", {"使用者", "编号"}), favouritesBefore);
    // Each restored table gets a safety file, not just the first.
    EXPECT_TRUE(QFile::exists(safetyFile("poemsc")));
}

// The poems' companions after a restore: the line index answers as a scan
// of the restored poems and stays current after it (its triggers are back),
// the source texts of the replaced records are gone, and the table keeps
// every trigger it had (the guards against writers without the extension).
TEST_F(BackupTest, ARestoreOfThePoemsKeepsTheirTriggersLineIndexAndNoStaleSourceText)
{
    fill();
    // The line index and the source texts are set up before the triggers are listed, so the
    // triggers they add to poem are part of the comparison.
    ASSERT_TRUE(verseindex::rebuild(ts->db()));
    ASSERT_TRUE(sourcetext::ensure(ts->db()));
    // Lists each trigger with its SQL, so one that came back under its old name with a different
    // body would be noticed too.
    auto triggers = [&] {
        QStringList out;
        Statement st = ts->db().prepare(
            "SELECT name || ':' || sql FROM main.sqlite_master WHERE type = 'trigger' AND tbl_name = 'poem' "
            "ORDER BY name",
            nullptr, false);
        EXPECT_TRUE(st.forEachRow([&] { out << st.text(0); }).ok());
        return out;
    };
    const QStringList before = triggers();
    // Guards the later comparison, which two empty lists would also pass.
    ASSERT_FALSE(before.isEmpty());
    tick({"poem"});
    backupTicked(*ts, QDateTime::currentDateTime());
    const QList<Snapshot> backedUp = poems();
    // After the backup: a poem added with its source text, a text changed.
    const qint64 added = addPoem("孟浩然", "春晓", "春眠不觉晓，\n处处闻啼鸟。");
    // The source text refers to its poem by record number. That poem is not in the backup, so a
    // row left behind would belong to no poem or to a later one given the same number.
    ASSERT_TRUE(
        ts->db().run("INSERT INTO poem_original (poem, 题目, 作者, 内容) VALUES (?, '春曉', '孟浩然', '')", {added}));
    ASSERT_TRUE(ts->db().exec("UPDATE poem SET 内容 = '明月松间照，\n清泉石上流。' WHERE 作者 = '王维'"));

    tick({"poem"});
    const QList<TableResult> r = restoreTicked(*ts, BackupFolders::standard(home));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].outcome, TableResult::Done) << r[0].error.toStdString();
    EXPECT_EQ(poems(), backedUp);
    EXPECT_EQ(triggers(), before);
    EXPECT_EQ(sourcetext::count(ts->db()), 0);
    // No poem is waiting to be indexed again: the restore itself brought the line index up to
    // date.
    EXPECT_EQ(verseindex::changedPoems(ts->db()), 0);
    // 明月 stands in the first poem and, until the restore, in the edited third one; 空山 is back in
    // the third. 春眠 was in the added poem alone, so both searches must come back empty.
    for (const char *text : {"明月", "空山", "月", "春眠"}) {
        QList<verseindex::Hit> found, scanned;
        ASSERT_TRUE(verseindex::find(ts->db(), {QString::fromUtf8(text)}, found));
        ASSERT_TRUE(verseindex::scan(ts->db(), {QString::fromUtf8(text)}, scanned));
        EXPECT_EQ(found, scanned) << text;
    }
    // An edit after the restore reaches the index again.
    ASSERT_TRUE(ts->db().exec("UPDATE poem SET 内容 = '春眠不觉晓。' WHERE 作者 = '杜甫'"));
    // The update went through plain SQL, so the count can rise to 1 only if the restored triggers
    // noted the edited poem.
    EXPECT_EQ(verseindex::changedPoems(ts->db()), 1);
}
