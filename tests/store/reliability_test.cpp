// What a kill, a second writer or a hostile file must not do to the library:
// a character index left out of date, two bulk writers at once, a catalogue
// file that is not a library.
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/charindex.h"
#include "store/maintenance.h"
#include "store/scriptedprompt.h"
#include "store/writelock.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

qint64 indexedCount(Store &st, const QString &cond)
{
    WorkArea &poem = st.poem();
    EXPECT_TRUE(poem.setFilter(cond));
    return poem.count();
}

qint64 scanCount(Store &st, const QString &needle)
{
    return st.db()
        .scalar(QStringLiteral("SELECT count(*) FROM poem WHERE _del = 0 AND instr(内容, ?) > 0"), {needle})
        .toLongLong();
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

// A bulk load killed between the suspension of the index and its rebuild:
// the index is never used while out of date, and the start-up check (with
// its notice) and reindex bring it back.
TEST(StaleCharIndex, AKilledBulkLoadIsFoundAndRepaired)
{
    for (const bool viaReindex : {false, true}) {
        SCOPED_TRACE(viaReindex ? "reindex" : "start-up check");
        qinvera::testing::TempStore ts;
        ASSERT_GT(ts->poem().append({{QStringLiteral("内容"), QStringLiteral("床前明月光")}}), 0);
        ASSERT_TRUE(charindex::suspend(ts->db()));
        // Poems stored while the triggers are gone, and then the "kill": the
        // store closes without resume().
        for (const char *t : {"明月几时有", "月落乌啼霜满天", "大漠孤烟直"})
            ASSERT_TRUE(
                ts->db().run(QStringLiteral("INSERT INTO poem(编号, 内容) VALUES (9, ?)"), {QString::fromUtf8(t)}));
        const QString home = ts->homeDir();
        ts->close();

        Store st;
        ASSERT_TRUE(st.open(home));
        EXPECT_FALSE(charindex::present(st.db()));
        EXPECT_TRUE(charindex::stale(st.db()));
        EXPECT_FALSE(st.poem().charIndex());  // a search reads the table instead
        EXPECT_EQ(indexedCount(st, QStringLiteral("\"月\"$内容")), 3);

        ScriptedPrompt prompt;
        QString err;
        if (viaReindex)
            ASSERT_TRUE(rebuildIndexes(st, prompt, &err)) << qPrintable(err);
        else
            ASSERT_TRUE(checkPoemIndexes(st, prompt));
        EXPECT_EQ(prompt.texts(), QStringList{kReindexNotice});
        EXPECT_FALSE(charindex::stale(st.db()));
        EXPECT_TRUE(st.poem().charIndex());
        for (const QString &term : {QStringLiteral("月"), QStringLiteral("孤烟"), QStringLiteral("霜满")})
            EXPECT_EQ(indexedCount(st, QStringLiteral("\"%1\"$内容").arg(term)), scanCount(st, term))
                << qPrintable(term);
        EXPECT_EQ(scanCount(st, QStringLiteral("月")), 3);
    }
}

// An index an older program left short (its triggers in place, no mark, but
// fewer poems indexed than stored) is taken for out of date too.
TEST(StaleCharIndex, AnIndexHoldingFewerPoemsThanTheTableIsStale)
{
    qinvera::testing::TempStore ts;
    for (const char *t : {"明月光", "月落", "日出"})
        ASSERT_GT(ts->poem().append({{QStringLiteral("内容"), QString::fromUtf8(t)}}), 0);
    EXPECT_FALSE(charindex::stale(ts->db()));
    // Shortened the way the old bulk path did: triggers back, then no rebuild.
    ASSERT_TRUE(ts->db().exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('delete-all')")));
    ASSERT_TRUE(ts->db().run(QStringLiteral("INSERT INTO poem_ci(rowid, 内容) SELECT rowid, 内容 FROM poem LIMIT 1")));
    EXPECT_TRUE(charindex::stale(ts->db()));
    ScriptedPrompt prompt;
    ASSERT_TRUE(checkPoemIndexes(*ts, prompt));
    EXPECT_FALSE(charindex::stale(ts->db()));
    EXPECT_EQ(indexedCount(*ts, QStringLiteral("\"月\"$内容")), 2);
}

TEST(WriteLock, OneWriterPerHomeFolderUntilItLetsGo)
{
    qinvera::testing::TempStore ts;
    WriteLock first, second;
    QString err;
    ASSERT_TRUE(first.acquire(ts->homeDir(), &err)) << qPrintable(err);
    EXPECT_FALSE(second.acquire(ts->homeDir(), &err));
    EXPECT_EQ(err,
              QStringLiteral("另一个程序正在写入这个诗词库（导入、备份、恢复、建库或重建索引），请等它完成后再试。"));
    first.release();
    EXPECT_TRUE(second.acquire(ts->homeDir(), &err));
    EXPECT_TRUE(second.held());
}

// A catalogue file that is not a library is refused with its reason and
// left exactly as it was; a missing one is created.
TEST(CatalogueFile, EmptyForeignAndDamagedFilesAreRefusedUntouched)
{
    struct Case {
        const char *name;
        QByteArray content;  // empty: a zero-byte file
        bool foreignSqlite;
        const char *message;
    };
    QByteArray garbage(8192, 'x');
    garbage.prepend("SQLite format 3");
    const Case cases[] = {
        {"zero bytes", {}, false, "是空的（0 字节），不是诗词库，程序不会写入它"},
        {"another program's database", {}, true, "是另一个程序的数据库（其中没有诗词表 poem），程序不会写入它"},
        {"not a database", QByteArray(4096, 'z'), false, "已损坏或不是诗词库的数据库，无法打开"},
        {"damaged header", garbage, false, "已损坏或不是诗词库的数据库，无法打开"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("data"));
        const QString path = home.filePath(QStringLiteral("data/诗词.db"));
        if (c.foreignSqlite) {
            sqlite3 *db = nullptr;
            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            ASSERT_EQ(
                sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1);", nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const QByteArray before = digest(path);
        Store st;
        QString err;
        EXPECT_FALSE(st.open(home.path(), &err));
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << qPrintable(err);
        EXPECT_TRUE(err.contains(path)) << qPrintable(err);
        st.close();
        EXPECT_EQ(digest(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
    QTemporaryDir fresh;
    Store st;
    EXPECT_TRUE(st.open(fresh.path()));
}
