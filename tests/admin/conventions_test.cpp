// The two programs as a shell sees them, run as processes: "-" for the
// standard streams, progress on standard error only on a terminal, the
// sql command's output modes, search --json, the exit codes, --help and
// --version.  Each case is a command line, its input and what must (and
// must not) come out.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "fixtures.h"
#include "store/maintenance.h"
#include "store/systemsettings.h"
#include "store/writelock.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::testing;

namespace {

struct Outcome {
    int code = -1;
    QByteArray out, err;
};

// A library of two poems in a home folder of its own.
class Conventions : public ::testing::Test {
protected:
    TempStore ts;
    QTemporaryDir work;

    void SetUp() override
    {
        ASSERT_GT(ts->poem().append({{"题目", QStringLiteral("静夜思")},
                                     {"作者", QStringLiteral("李白")},
                                     {"年代", QStringLiteral("唐")},
                                     {"体裁", QStringLiteral("五绝")},
                                     {"内容", QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n")},
                                     {"第一句", QStringLiteral("床前明月光")}}),
                  0);
        ASSERT_GT(ts->poem().append({{"题目", QStringLiteral("春晓")},
                                     {"作者", QStringLiteral("孟浩然")},
                                     {"年代", QStringLiteral("唐")},
                                     {"体裁", QStringLiteral("五绝")},
                                     {"内容", QStringLiteral("春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。\n")},
                                     {"第一句", QStringLiteral("春眠不觉晓")}}),
                  0);
        ASSERT_TRUE(store::buildPoemIndexes(*ts));
    }

    Outcome run(const QString &program, const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QINVERA_HOME"), ts->homeDir());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(program, args);
        if (!p.waitForStarted(10000))
            return {};
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    Outcome admin(const QStringList &args, const QByteArray &input = {})
    {
        return run(QStringLiteral(QINVERA_ADMIN_PROGRAM), args, input);
    }
};

std::string text(const QByteArray &b) { return b.toStdString(); }

}  // namespace

TEST_F(Conventions, ADashIsTheStandardInputOrOutput)
{
    // Poems read from standard input go in; the messages name 标准输入.
    const QByteArray poem =
        QStringLiteral(">五绝·登鹳雀楼\nZZ唐·王之涣\n白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n").toUtf8();
    const Outcome in = admin({QStringLiteral("import-text"), QStringLiteral("-")}, poem);
    EXPECT_EQ(in.code, 0) << text(in.err);
    EXPECT_NE(in.out.indexOf("成功引入作品1首"), -1) << text(in.out);
    EXPECT_EQ(ts->db().scalar(QStringLiteral("SELECT count(*) FROM poem WHERE 题目 = '登鹳雀楼'")).toLongLong(), 1);

    // Poems written to standard output: the text alone on stdout, the
    // count on stderr, and no file named "-".
    const Outcome outRun = admin({QStringLiteral("export-text"), QStringLiteral("-"), QStringLiteral("--utf8"),
                                  QStringLiteral("--condition"), QStringLiteral("作者='李白'")});
    EXPECT_EQ(outRun.code, 0) << text(outRun.err);
    const QString exported = QString::fromUtf8(outRun.out);
    EXPECT_TRUE(exported.contains(QStringLiteral("静夜思"))) << text(outRun.out);
    EXPECT_TRUE(exported.contains(QStringLiteral("床前明月光，疑是地上霜。"))) << text(outRun.out);
    EXPECT_FALSE(exported.contains(QStringLiteral("春晓")));
    EXPECT_FALSE(exported.contains(QStringLiteral("写出")));
    EXPECT_NE(outRun.err.indexOf("写出 1 首"), -1) << text(outRun.err);
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("-"))));

    // What one command writes to "-", the other reads from "-".
    ASSERT_EQ(ts->db().exec(QStringLiteral("DELETE FROM poem WHERE 作者 = '李白'")), true);
    const Outcome back = admin({QStringLiteral("import-text"), QStringLiteral("-")}, outRun.out);
    EXPECT_EQ(back.code, 0) << text(back.err);
    EXPECT_EQ(ts->db().scalar(QStringLiteral("SELECT 内容 FROM poem WHERE 题目 = '静夜思'")).toString(),
              QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n"));
}

TEST_F(Conventions, SqlPrintsInTheModesOfTheSqliteShell)
{
    const QString query = QStringLiteral(
        "SELECT 'a,b' AS 甲, 'say \"hi\"' AS 乙, 'line1' || char(10) || 'line2' AS 丙, NULL AS 丁, 7 AS 戊, 2.5 AS 己, "
        "x'00ff10' AS 庚, 'tab' || char(9) || 'x\\y' AS 辛");
    struct Case {
        QStringList options;
        QByteArray expected;
    };
    const Case cases[] = {
        // sqlite3's list mode: no header for a query given as an argument.
        {{}, "a,b|say \"hi\"|line1\nline2||7|2.5|X'00FF10'|tab\tx\\y\n"},
        {{QStringLiteral("--header")},
         "甲|乙|丙|丁|戊|己|庚|辛\na,b|say \"hi\"|line1\nline2||7|2.5|X'00FF10'|tab\tx\\y\n"},
        // RFC 4180: quoted where needed, quotes doubled, CRLF line ends.
        {{QStringLiteral("--csv")},
         "甲,乙,丙,丁,戊,己,庚,辛\r\n\"a,b\",\"say \"\"hi\"\"\",\"line1\nline2\",,7,2.5,X'00FF10',tab\tx\\y\r\n"},
        {{QStringLiteral("--csv"), QStringLiteral("--noheader")},
         "\"a,b\",\"say \"\"hi\"\"\",\"line1\nline2\",,7,2.5,X'00FF10',tab\tx\\y\r\n"},
        // One row, one line: tab, line break and backslash escaped.
        {{QStringLiteral("--tsv")},
         "甲\t乙\t丙\t丁\t戊\t己\t庚\t辛\na,b\tsay \"hi\"\tline1\\nline2\t\t7\t2.5\tX'00FF10'\ttab\\tx\\\\y\n"},
        {{QStringLiteral("--json")},
         "[{\"甲\":\"a,b\",\"乙\":\"say \\\"hi\\\"\",\"丙\":\"line1\\nline2\",\"丁\":null,\"戊\":7,\"己\":2.5,"
         "\"庚\":\"X'00FF10'\",\"辛\":\"tab\\tx\\\\y\"}]\n"},
    };
    for (const Case &c : cases) {
        const Outcome r = admin(QStringList{QStringLiteral("sql")} + c.options + QStringList{query});
        EXPECT_EQ(r.code, 0) << c.options.join(' ').toStdString() << text(r.err);
        EXPECT_EQ(text(r.out), text(c.expected)) << c.options.join(' ').toStdString();
    }
    // Rows of the library, several per statement, and the GBK collation.
    const Outcome rows = admin({QStringLiteral("sql"), QStringLiteral("--json"),
                                QStringLiteral("SELECT 题目 FROM poem ORDER BY 题目 COLLATE gbk")});
    EXPECT_EQ(text(rows.out), "[{\"题目\":\"春晓\"},\n{\"题目\":\"静夜思\"}]\n");
    // Statements read from standard input, a header for each.
    const Outcome piped = admin({QStringLiteral("sql"), QStringLiteral("--csv")},
                                "SELECT 1 AS n;\nSELECT 'x' AS s UNION ALL SELECT 'y';\n");
    EXPECT_EQ(text(piped.out), "n\r\n1\r\ns\r\nx\r\ny\r\n");
}

TEST_F(Conventions, SearchAnswersJsonAndTabs)
{
    const Outcome json =
        admin({QStringLiteral("search"), QStringLiteral("--quick"), QStringLiteral("明月"), QStringLiteral("--json")});
    ASSERT_EQ(json.code, 0) << text(json.err);
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(json.out, &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << text(json.out);
    ASSERT_EQ(d.array().size(), 1);
    EXPECT_EQ(d.array()[0].toObject().value(QStringLiteral("题目")).toString(), QStringLiteral("静夜思"));
    EXPECT_EQ(d.array()[0].toObject().value(QStringLiteral("作者")).toString(), QStringLiteral("李白"));
    EXPECT_TRUE(d.array()[0].toObject().value(QStringLiteral("编号")).isDouble());

    const Outcome none =
        admin({QStringLiteral("search"), QStringLiteral("--quick"), QStringLiteral("大漠"), QStringLiteral("--json")});
    EXPECT_EQ(text(none.out), "[]\n");
    const Outcome tabs = admin({QStringLiteral("search"), QStringLiteral("--quick"), QStringLiteral("明月")});
    EXPECT_TRUE(tabs.out.endsWith("\t静夜思\t李白\t唐\n")) << text(tabs.out);
}

TEST_F(Conventions, ExitCodesAsDocumented)
{
    struct Case {
        QStringList args;
        QByteArray input;
        int code;
        const char *inErr;  // a piece of the message on standard error
    };
    const Case cases[] = {
        {{QStringLiteral("no-such-command")}, {}, 2, "未知的命令"},
        {{}, {}, 2, ""},
        {{QStringLiteral("verify"), QStringLiteral("extra")}, {}, 2, "多余的参数"},
        {{QStringLiteral("search"), QStringLiteral("--limit"), QStringLiteral("x")}, {}, 2, "--limit"},
        {{QStringLiteral("sql"), QStringLiteral("--xml"), QStringLiteral("SELECT 1")}, {}, 2, "用法"},
        {{QStringLiteral("sql"), QStringLiteral("SELECT * FROM no_such_table")}, {}, 1, "no such table"},
        {{QStringLiteral("search"), QStringLiteral("题目 ==== (")}, {}, 2, "查询条件有误"},
        // With no rhyme table a check would pass every character: refused.
        {{QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("-")},
         QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。").toUtf8(),
         1,
         "韵表 poemyl 是空的"},
        {{QStringLiteral("import-text"), QStringLiteral("-")}, {}, 1, "空的"},
        // An unseeded home has no settings record: one check fails.
        {{QStringLiteral("verify")}, {}, 1, "项检查未通过"},
        {{QStringLiteral("--help")}, {}, 0, ""},
        {{QStringLiteral("sql"), QStringLiteral("--help")}, {}, 0, ""},
    };
    for (const Case &c : cases) {
        const Outcome r = admin(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << text(r.err);
        EXPECT_NE(r.err.indexOf(c.inErr), -1) << c.args.join(' ').toStdString() << "\n" << text(r.err);
        if (c.code == 1 && c.args.value(0) == QLatin1String("check")) {
            EXPECT_EQ(text(r.out), "");
        }
    }
}

TEST_F(Conventions, ProgressOnlyOnATerminalAndOnlyOnStandardError)
{
    // A small corpus package: two poems.
    const QString corpus = work.filePath(QStringLiteral("chinese-poetry"));
    writeJson(corpus + QStringLiteral("/dist/quantangshi/poet.tang.0.json"),
              {shi(QStringLiteral("王维"), QStringLiteral("鹿柴"),
                   {QStringLiteral("空山不见人，但闻人语响。"), QStringLiteral("返景入深林，复照青苔上。")}),
               shi(QStringLiteral("王维"), QStringLiteral("竹里馆"),
                   {QStringLiteral("独坐幽篁里，弹琴复长啸。"), QStringLiteral("深林人不知，明月来相照。")})});
    // Piped: the summary on stdout, nothing on stderr, no progress bar.
    const Outcome piped = admin({QStringLiteral("import-corpus"), QStringLiteral("--corpus"), corpus});
    ASSERT_EQ(piped.code, 0) << text(piped.err);
    EXPECT_EQ(text(piped.err), "");
    EXPECT_NE(piped.out.indexOf("导入 2 首"), -1) << text(piped.out);
    EXPECT_EQ(piped.out.indexOf("个文件，已导入"), -1) << text(piped.out);
    EXPECT_EQ(piped.out.indexOf('\r'), -1);

    // On a terminal (script(1) gives the command one) the progress is one
    // line updated in place on stderr; stdout goes to a file here.
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        GTEST_SKIP() << "script(1) is not installed";
    const QString outFile = work.filePath(QStringLiteral("out.txt"));
    const QString line = QStringLiteral("'%1' import-corpus --corpus '%2' >'%3'")
                             .arg(QStringLiteral(QINVERA_ADMIN_PROGRAM), corpus, outFile);
    const Outcome tty = run(script, {QStringLiteral("-qec"), line, QStringLiteral("/dev/null")});
    ASSERT_EQ(tty.code, 0) << text(tty.out);
    EXPECT_NE(tty.out.indexOf("\r[##############################] 1/1 个文件，已导入"), -1) << text(tty.out);
    QFile f(outFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written.indexOf('\r'), -1);
    EXPECT_NE(written.indexOf("重复而略过 2 首"), -1) << text(written);
}

TEST_F(Conventions, HelpAndVersionNeedNoWindowAndNoHome)
{
    const QString home = work.filePath(QStringLiteral("not-made"));
    for (const QString &program : {QStringLiteral(QINVERA_GUI_PROGRAM), QStringLiteral(QINVERA_ADMIN_PROGRAM)}) {
        for (const QString &option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QINVERA_HOME"), home);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
            p.setProcessEnvironment(env);
            p.start(program, {option});
            ASSERT_TRUE(p.waitForFinished(10000));
            const QByteArray out = p.readAllStandardOutput();
            const std::string what = program.toStdString() + " " + option.toStdString();
            EXPECT_EQ(p.exitCode(), 0) << what << p.readAllStandardError().toStdString();
            EXPECT_TRUE(out.contains(option == QLatin1String("--help") ? "usage" : " 1.")) << what << text(out);
            EXPECT_FALSE(QFileInfo::exists(home)) << what;
        }
    }
}

TEST_F(Conventions, AReadOnlyHomeAnswersTheReadingCommandsAndRefusesWritingOnes)
{
    // A WAL library closed cleanly (no -wal, no -shm) in a home that cannot be written.
    ASSERT_TRUE(ts->systemSettings().ensureRecord());
    ASSERT_TRUE(ts->db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    const QString home = work.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/data")));
    const QString db = home + QStringLiteral("/data/诗词.db");
    ASSERT_TRUE(QFile::copy(ts->databasePath(), db));
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_EQ(f.read(20).at(18), 2) << "the file is in WAL mode";
    }
    const auto setWritable = [&](bool on) {
        const QFile::Permissions r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(db, on ? r | QFile::WriteOwner : r);
        for (const QString &dir : {home + QStringLiteral("/data"), home})
            QFile::setPermissions(dir, on ? r | x | QFile::WriteOwner : r | x);
    };
    QFile::setPermissions(work.path(), QFile::permissions(work.path()) | QFile::ExeOther | QFile::ReadOther);
    setWritable(false);

    // Under root the commands run as nobody, whom the permissions bind.
    QStringList asReader;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty()) {
            setWritable(true);
            GTEST_SKIP() << "root, and no setpriv to run the commands as another user";
        }
        asReader = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups"), QStringLiteral("--")};
    }
    QString readerHome = home;
    const auto runAsReader = [&](const QStringList &command, const QByteArray &input = {}) {
        const QStringList all = asReader + command;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QINVERA_HOME"), readerHome);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(all.first(), all.mid(1));
        Outcome o;
        if (!p.waitForStarted(10000))
            return o;
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        o = {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
             p.readAllStandardError()};
        return o;
    };
    const QString probe = home + QStringLiteral("/probe");
    if (runAsReader({QStringLiteral("touch"), probe}).code == 0 ||
        runAsReader({QStringLiteral(QINVERA_ADMIN_PROGRAM), QStringLiteral("--version")}).code != 0) {
        QFile::remove(probe);
        setWritable(true);
        GTEST_SKIP() << "the permissions do not bind here, or the other user cannot run the program";
    }

    const QByteArray poem = QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。").toUtf8();
    const QByteArray refused = store::WriteLock::cannotWriteMessage(home).toUtf8();
    struct Case {
        QStringList args;
        QByteArray input;
        int code;
        QByteArray out, err;  // what standard output is, a piece of standard error
    };
    const Case cases[] = {
        {{QStringLiteral("search"), QStringLiteral("--quick"), QStringLiteral("明月"), QStringLiteral("--count")},
         {},
         0,
         "1\n",
         ""},
        // 床前明月光 and 举头望明月.
        {{QStringLiteral("lines"), QStringLiteral("明月"), QStringLiteral("--count")}, {}, 0, "2\n", ""},
        // Opened and read: refused only for its empty rhyme table.
        {{QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("-")},
         poem,
         1,
         "",
         "韵表 poemyl 是空的"},
        {{QStringLiteral("import-text"), QStringLiteral("-")}, ">春晓\n" + poem, 1, "", refused},
        {{QStringLiteral("reindex")}, {}, 1, "", refused},
        {{QStringLiteral("seed")}, {}, 1, "", refused},
    };
    for (const Case &c : cases) {
        const Outcome r = runAsReader(QStringList{QStringLiteral(QINVERA_ADMIN_PROGRAM)} + c.args, c.input);
        const std::string what = c.args.join(' ').toStdString() + "\n" + text(r.err);
        EXPECT_EQ(r.code, c.code) << what;
        EXPECT_EQ(text(r.out), text(c.out)) << what;
        EXPECT_NE(r.err.indexOf(c.err), -1) << what;
    }
    const Outcome v = runAsReader({QStringLiteral(QINVERA_ADMIN_PROGRAM), QStringLiteral("verify")});
    EXPECT_EQ(v.code, 0) << text(v.out) << text(v.err);
    EXPECT_EQ(QDir(home + QStringLiteral("/data")).entryList(QDir::Files), QStringList{QStringLiteral("诗词.db")})
        << "nothing was made beside the library";
    setWritable(true);

    // A -wal with pages but no -shm beside it cannot be read there: said so.
    readerHome = work.filePath(QStringLiteral("logged"));
    const QString logged = readerHome + QStringLiteral("/data/诗词.db");
    ASSERT_TRUE(QDir().mkpath(readerHome + QStringLiteral("/data")));
    ASSERT_TRUE(ts->db().exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
    ASSERT_TRUE(QFile::copy(ts->databasePath(), logged));
    ASSERT_TRUE(ts->db().run(QStringLiteral("UPDATE main.poem SET 题目 = '夜思' WHERE 题目 = '静夜思'")));
    ASSERT_TRUE(QFile::copy(ts->databasePath() + QStringLiteral("-wal"), logged + QStringLiteral("-wal")));
    const QStringList loggedFiles{logged, logged + QStringLiteral("-wal"), readerHome + QStringLiteral("/data"),
                                  readerHome};
    for (const QString &f : loggedFiles)
        QFile::setPermissions(f, QFile::permissions(f) & ~(QFile::WriteOwner | QFile::WriteUser));
    const Outcome s = runAsReader({QStringLiteral(QINVERA_ADMIN_PROGRAM), QStringLiteral("search"),
                                   QStringLiteral("--quick"), QStringLiteral("夜思"), QStringLiteral("--count")});
    EXPECT_EQ(s.code, 1) << text(s.out);
    EXPECT_NE(s.err.indexOf(QStringLiteral("还没写回的日志").toUtf8()), -1) << text(s.err);
    for (const QString &f : loggedFiles)
        QFile::setPermissions(f, QFile::permissions(f) | QFile::WriteOwner);
}
