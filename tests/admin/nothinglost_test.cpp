// Nothing lost, nothing reported falsely, from the command line: a library
// that fails to be read part way is reported by every command that reads it
// whole (never a partial count or a partial file with exit 0); conditions
// read digits of every script; exit codes mean one thing each; exchange
// files that are damaged or foreign are set aside; check and import-text
// refuse input that is no poem text, and bound what they read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "admin/commands.h"
#include "encodedtext.h"
#include "fixtures.h"
#include "store/store.h"
#include "store/workarea.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::testing;

namespace {

struct CommandRun {
    int code;
    QString out, err;
};

CommandRun runCommand(int (*command)(const QStringList &), const QStringList &args)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = command(args);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    return {code, QString::fromStdString(out), QString::fromStdString(err)};
}

// A home of its own, found by the commands through QINVERA_HOME.
class HomeTest : public ::testing::Test {
protected:
    TempStore ts;
    QTemporaryDir dir;
    QByteArray savedHome = qgetenv("QINVERA_HOME");

    void SetUp() override { qputenv("QINVERA_HOME", ts->homeDir().toUtf8()); }
    void TearDown() override { qputenv("QINVERA_HOME", savedHome); }

    void addPoems(int n, int contentRepeats = 1)
    {
        store::Transaction tx(ts->db());
        for (int i = 1; i <= n; ++i) {
            QString content;
            for (int k = 0; k < contentRepeats; ++k)
                content += QStringLiteral("明月照高楼，清风入竹林%1。\n").arg(i * 100 + k);
            ASSERT_GT(ts->poem().append({{"编号", i},
                                         {"题目", QStringLiteral("诗%1").arg(i)},
                                         {"作者", QStringLiteral("某人")},
                                         {"内容", content}}),
                      0);
        }
        ASSERT_TRUE(tx.commit());
    }
};

}  // namespace

// ------------------------------------------------------ a damaged library

// Overwrites the first 200 bytes of every other leaf page of the poem table
// past its first ten (the schema and the first poems stay readable, so the
// library opens): the commands that read every poem must fail with the
// reason, never answer part.
class DamagedLibrary : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        addPoems(3000, 6);
        // Every page in the file itself (none left in the log to be
        // copied back over the damage).
        ASSERT_TRUE(ts->db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        QList<qint64> pages;
        store::Statement st = ts->db().prepare(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'poem' AND pagetype = 'leaf' ORDER BY pageno"),
            nullptr, false);
        ASSERT_TRUE(st.forEachRow([&] { pages << st.int64(0); }).ok());
        ASSERT_GT(pages.size(), 40);
        const qint64 pageSize = ts->db().scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const QString path = ts->databasePath();
        ts->close();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray junk(200, '\x5a');
        for (qsizetype i = 10; i < pages.size(); i += 2) {
            ASSERT_TRUE(f.seek((pages[i] - 1) * pageSize));
            ASSERT_EQ(f.write(junk), 200);
        }
    }
};

TEST_F(DamagedLibrary, EveryWholeReadFailsWithTheReason)
{
    const QString file = dir.filePath(QStringLiteral("all.txt"));
    const struct {
        const char *what;
        int (*command)(const QStringList &);
        QStringList args;
    } cases[] = {
        {"frequency", admin::cmdFrequency, {}},
        {"count", admin::cmdCount, {QStringLiteral("--by"), QStringLiteral("作者")}},
        {"export-text", admin::cmdExportText, {file, QStringLiteral("--layout"), QStringLiteral("importable")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun r = runCommand(c.command, c.args);
        EXPECT_NE(r.code, 0) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("损坏"))) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("生成完毕"))) << r.out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(file));
}

// ------------------------------------------------------------- conditions

class Conditions : public HomeTest {};

TEST_F(Conditions, DigitsOfEveryScriptReadAsNumbers)
{
    addPoems(20);
    store::WorkArea &poem = ts->poem();
    const struct {
        const char *condition;
        qint64 count;
    } cases[] = {
        {"编号>10", 10},      {"编号>１０", 10},  // full-width
        {"编号>١٠", 10},                          // Arabic-Indic
        {"编号>۱۰", 10},                          // Extended Arabic-Indic
        {"编号>=１５.５", 5},                     // a decimal in full-width digits
        {"编号=２", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        QString e;
        ASSERT_TRUE(poem.setFilter(QString::fromUtf8(c.condition), &e)) << e.toStdString();
        EXPECT_EQ(poem.count(), c.count);
    }
}

TEST_F(Conditions, ABadConditionIsUsageWithOneHeading)
{
    addPoems(3);
    const struct {
        const char *what;
        int (*command)(const QStringList &);
        QStringList args;
    } cases[] = {
        {"search", admin::cmdSearch, {QStringLiteral("编号>>")}},
        {"frequency", admin::cmdFrequency, {QStringLiteral("--condition"), QStringLiteral("编号>>")}},
        {"count", admin::cmdCount, {QStringLiteral("--condition"), QStringLiteral("编号>>")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun r = runCommand(c.command, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("查询条件有误："))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("条件有误：查询条件有误"))) << r.err.toStdString();
    }
}

// --------------------------------------------------------- exchange files

TEST(ExchangeFiles, DamagedOrForeignFilesAreSetAsideAndTheStoreOpens)
{
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"random bytes", [](const QString &p) { writeFile(p, QByteArray(5000, '\x7f')); }},
        {"a truncated library",
         [](const QString &p) {
             QByteArray head("SQLite format 3\0", 16);
             head += QByteArray(84, '\0');
             head[16] = 0x10;  // page size 4096
             head[17] = 0x00;
             head[28] = 0x7f;  // 127 pages claimed, none there
             writeFile(p, head);
         }},
        {"another program's database",
         [](const QString &p) {
             store::Database db;
             ASSERT_TRUE(db.open(p));
             ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES ('mine')")));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("data"))));
        const QString path = home.filePath(QStringLiteral("poemexch.db"));
        c.make(path);
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        store::Store s;
        QString e;
        ASSERT_TRUE(s.open(home.path(), &e)) << e.toStdString();
        ASSERT_EQ(s.openNotices().size(), 1);
        EXPECT_TRUE(s.openNotices().first().contains(QStringLiteral("已改名为")))
            << s.openNotices().first().toStdString();
        // The old file is kept, byte for byte, under its new name.
        QStringList aside = QDir(home.path()).entryList({QStringLiteral("poemexch.db.damaged-*")}, QDir::Files);
        aside.removeIf(
            [](const QString &n) { return n.endsWith("-wal") || n.endsWith("-shm") || n.endsWith("-journal"); });
        ASSERT_EQ(aside.size(), 1);
        QFile kept(home.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), before);
        // And the new exchange file works.
        EXPECT_TRUE(s.db().run(QStringLiteral("INSERT INTO poemexch.poemexch (题目) VALUES ('试')")));
    }
}

TEST(ExchangeFiles, AGoodFileIsKept)
{
    QTemporaryDir home;
    {
        store::Store s;
        ASSERT_TRUE(s.open(home.path()));
        ASSERT_TRUE(s.db().run(QStringLiteral("INSERT INTO poemexch.poemexch (题目) VALUES ('留')")));
    }
    store::Store s;
    ASSERT_TRUE(s.open(home.path()));
    EXPECT_TRUE(s.openNotices().isEmpty());
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT 题目 FROM poemexch.poemexch")).toString(), QStringLiteral("留"));
}

// ------------------------------------------------- input that is no poem text

class BadInput : public HomeTest {};

// A poem file in UTF-16, with its mark or without, is read (and the
// encoding named); a binary file is refused.
TEST_F(BadInput, CheckReadsUtf16AndRefusesBinary)
{
    addPoems(1);
    const QString poem = QStringLiteral("白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n");
    QByteArray binary = poem.toUtf8();
    binary.insert(10, QByteArray("\0\0\x01\x02", 4));
    const struct {
        const char *what;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"UTF-16 with its mark", "\xff\xfe" + qinvera::testing::encodedWith(poem, "UTF-16LE"), "按 UTF-16LE 编码读入"},
        {"UTF-16 without a mark", qinvera::testing::encodedWith(poem, "UTF-16BE"), "按 UTF-16BE 编码读入"},
        {"binary", binary, "不是文本文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("poem.txt"));
        writeFile(file, c.bytes);
        const CommandRun r = runCommand(admin::cmdCheck, {QStringLiteral("--genre"), QStringLiteral("五绝"), file});
        EXPECT_EQ(r.code, 1);  // no rhyme table here: the text is read, the check refused
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("平仄"))) << r.out.toStdString();
    }
}

TEST_F(BadInput, ImportTextRefusesWhatIsNoPoemTextAndStoresNothing)
{
    addPoems(1);
    const QString longLine = dir.filePath(QStringLiteral("longline.txt"));
    writeFile(longLine, ">题\nZZ某\n" + QByteArray(3 << 20, 'x') + "\n");
    const QString longPoem = dir.filePath(QStringLiteral("longpoem.txt"));
    {
        QByteArray t = ">长诗\nZZ某\n";
        const QByteArray line = QStringLiteral("春风又绿江南岸，明月何时照我还。\n").toUtf8();
        while (t.size() < 2 * 1024 * 1024)
            t += line;
        writeFile(longPoem, t);
    }
    const QString zero = dir.filePath(QStringLiteral("zero.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const struct {
        const char *what;
        QString file;
        const char *says;
    } cases[] = {
        {"a line of 3 MiB", longLine, "有一行长于"},
        {"a poem of 200,000 characters and more", longPoem, "超过一首诗词的上限"},
        {"a device without end", zero, "不是文本文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun r = runCommand(admin::cmdImportText, {c.file});
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE((r.out + r.err).contains(QString::fromUtf8(c.says))) << (r.out + r.err).toStdString();
    }
    store::Store s;
    ASSERT_TRUE(s.openReadOnly(ts->homeDir()));
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT count(*) FROM poem")).toLongLong(), 1);
}
