#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/time.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ctime>
#include <functional>

#include "store/charindex.h"
#include "store/gbk.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

// The records that pass a condition, once through the character index and
// once by reading every record.
QList<qint64> passing(WorkArea &wa, const QString &cond, bool index)
{
    wa.setCharIndex(index);
    EXPECT_TRUE(wa.setFilter(cond)) << qPrintable(cond);
    QList<qint64> out;
    for (wa.goFirst(); !wa.eof(); wa.next())
        out << wa.recno();
    return out;
}

}  // namespace

TEST(CharIndex, AnswersContainmentExactlyAsAScan)
{
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    ASSERT_TRUE(charindex::present(ts->db()));
    const char *texts[] = {"床前明月光，疑是地上霜。",
                           "明月几时有？\n把酒问青天。",
                           "ABC abc",
                           "他说\"好\"。",
                           "a b  c",
                           "月",
                           "",
                           "𠀀字生僻"};
    for (const char *t : texts)
        ASSERT_GT(poem.append({{QStringLiteral("内容"), QString::fromUtf8(t)},
                               {QStringLiteral("题目"), QStringLiteral("月夜")}}),
                  0);
    ASSERT_TRUE(poem.goTo(2));
    ASSERT_TRUE(poem.replace(QStringLiteral("内容"), QStringLiteral("改过的明月")));  // the index follows updates
    ASSERT_TRUE(ts->db().run(QStringLiteral("DELETE FROM poem WHERE rowid = 6")));    // and deletions
    const char *conds[] = {"\"月\"$内容",
                           "\"明月\"$内容",
                           "\"月光，\"$内容",
                           "\"有？\n把\"$内容",
                           "\"abc\"$内容",
                           "\"ABC\"$内容",
                           "'\"好\"'$内容",
                           "\" b  \"$内容",
                           "\"b c\"$内容",
                           "\"𠀀\"$内容",
                           "\"月\"$题目 .and. \"明\"$内容",
                           "\"霜\"$内容 .or. \"酒\"$内容",
                           "\"几时\"$内容",
                           "\"月\"$内容 .and. .not. \"光\"$内容",
                           "\"\"$内容 .or. \"字\"$内容",
                           "\"明月\"$内容.or.\"明月\"$题目.or.\"明月\"$作者.or.\"明月\"$年代"};
    for (const char *c : conds) {
        const QString cond = QString::fromUtf8(c);
        EXPECT_EQ(passing(poem, cond, true), passing(poem, cond, false)) << c;
    }
    EXPECT_EQ(passing(poem, QStringLiteral("\"明月\"$内容"), true), (QList<qint64>{1, 2}));
}

TEST(CharIndex, SuspendedForBulkLoadsAndRebuilt)
{
    qinvera::testing::TempStore ts;
    ASSERT_TRUE(charindex::suspend(ts->db()));
    ASSERT_GT(ts->poem().append({{QStringLiteral("内容"), QStringLiteral("大漠孤烟直")}}), 0);
    ASSERT_TRUE(charindex::resume(ts->db()));
    EXPECT_EQ(passing(ts->poem(), QStringLiteral("\"孤烟\"$内容"), true).size(), 1);
}

// The index of a bulk load built on its own thread: the poems stored
// before it started and those handed to it are found as a scan finds them,
// and the index is whole (FTS5's own check against the poems).  A write by
// another connection meanwhile (not in the built index) keeps the index
// marked for a rebuild instead of putting in a wrong one.
TEST(CharIndex, BuiltBesideABulkLoadAnswersAsAScanUnlessTheLibraryChangedMeanwhile)
{
    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "changed by another connection" : "written by the load alone");
        qinvera::testing::TempStore ts;
        Database &db = ts->db();
        WorkArea &poem = ts->poem();
        for (const char *t : {"床前明月光", "月落乌啼霜满天", "白日依山尽"})
            ASSERT_GT(poem.append({{QStringLiteral("内容"), QString::fromUtf8(t)},
                                   {QStringLiteral("题目"), QStringLiteral("旧作")}}),
                      0);
        ASSERT_TRUE(charindex::suspend(db));
        charindex::Builder builder(db);
        ASSERT_TRUE(builder.start());
        // The load: poems stored with the triggers off, handed over by
        // rowid with their texts.
        auto texts = std::make_shared<QList<QByteArray>>();
        std::vector<charindex::Builder::Row> rows;
        for (const char *t : {"明月几时有", "海上生明月", "大漠孤烟直"}) {
            ASSERT_GT(poem.append({{QStringLiteral("内容"), QString::fromUtf8(t)},
                                   {QStringLiteral("题目"), QStringLiteral("新作")}}),
                      0);
            *texts << QByteArray("新作") << QByteArray(t);
        }
        Statement ids = db.prepare(QStringLiteral("SELECT rowid FROM poem WHERE 题目 = '新作' ORDER BY rowid"));
        int i = 0;
        ASSERT_TRUE(ids.forEachRow([&] {
                           rows.push_back({ids.int64(0), (*texts)[2 * i], {}, {}, (*texts)[2 * i + 1]});
                           ++i;
                       })
                        .ok());
        ASSERT_EQ(rows.size(), 3u);
        builder.add(std::move(rows), texts);
        if (changedMeanwhile) {
            Database other;
            ASSERT_TRUE(other.open(db.path()));
            ASSERT_TRUE(other.run(QStringLiteral("UPDATE poem SET 内容 = '春眠不觉晓' WHERE rowid = 1")));
        }
        QString err;
        EXPECT_EQ(builder.install(&err), !changedMeanwhile) << qPrintable(err);
        EXPECT_EQ(charindex::stale(db), changedMeanwhile);
        if (changedMeanwhile)
            ASSERT_TRUE(charindex::rebuild(db));
        ASSERT_TRUE(charindex::present(db));
        for (const char *c : {"\"明月\"$内容", "\"月\"$内容", "\"新\"$题目 .and. \"孤烟\"$内容", "\"旧\"$题目",
                              "\"春眠\"$内容", "\"霜\"$内容"}) {
            const QString cond = QString::fromUtf8(c);
            EXPECT_EQ(passing(poem, cond, true), passing(poem, cond, false)) << c;
        }
        EXPECT_EQ(passing(poem, QStringLiteral("\"明月\"$内容"), true).size(), changedMeanwhile ? 2 : 3);
        EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('integrity-check')")))
            << qPrintable(db.lastError().message);
        // Kept current again by its triggers.
        ASSERT_GT(poem.append({{QStringLiteral("内容"), QStringLiteral("孤帆远影碧空尽")}}), 0);
        EXPECT_EQ(passing(poem, QStringLiteral("\"孤帆\"$内容"), true).size(), 1);
    }
}

TEST(CharIndex, CountLeavesOutMarkedPoemsUnlessShown)
{
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    for (const char *t : {"明月光", "月落", "日出", "月"})
        ASSERT_GT(poem.append({{QStringLiteral("内容"), QString::fromUtf8(t)}}), 0);
    ASSERT_TRUE(poem.goTo(2));
    ASSERT_TRUE(poem.mark());
    for (const QString &cond : {QStringLiteral("\"月\"$内容.or.\"月\"$题目.or.\"月\"$作者.or.\"月\"$年代"),
                                QStringLiteral("\"月\"$内容 .and. \"明\"$内容")}) {
        for (bool shown : {false, true}) {
            ts->settings().setShowDeleted(shown);
            poem.setCharIndex(true);
            ASSERT_TRUE(poem.setFilter(cond));
            const qint64 indexed = poem.count();
            poem.setCharIndex(false);
            EXPECT_EQ(indexed, poem.count()) << qPrintable(cond) << shown;
        }
    }
    ts->settings().setShowDeleted(false);
    poem.setCharIndex(true);
    ASSERT_TRUE(poem.setFilter(QStringLiteral("\"月\"$内容")));
    EXPECT_EQ(poem.count(), 2);
}

// The fast paths against the plain ones: the count with no condition (the
// table less its marked poems) against a scan, and the rows, the first and
// the last poem of a containment search read from the index in its own
// order against a scan, with "已删记录可见" off and on.
TEST(CharIndex, FastCountsAndIndexOrderedRowsEqualAScan)
{
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    for (int i = 0; i < 40; ++i)
        ASSERT_GT(
            poem.append({{QStringLiteral("内容"), i % 3 ? QStringLiteral("明月%1").arg(i) : QStringLiteral("日出")},
                         {QStringLiteral("题目"), i % 7 ? QStringLiteral("无题") : QStringLiteral("月夜")}}),
            0);
    for (const qint64 recno : {2, 3, 14, 40}) {
        ASSERT_TRUE(poem.goTo(recno));
        ASSERT_TRUE(poem.mark());
    }
    const auto scanned = [&](const QString &where) {
        return ts->db().scalar(QStringLiteral("SELECT count(*) FROM poem WHERE ") + where).toLongLong();
    };
    // A search in two fields, and one in all four (the index without a
    // column filter), each with the scan that defines it.
    const struct {
        QString cond, scan;
    } searches[] = {{QStringLiteral("\"月\"$内容.or.\"月\"$题目"),
                     QStringLiteral("(instr(内容, '月') > 0 OR instr(题目, '月') > 0)")},
                    {QStringLiteral("\"明月\"$内容.or.\"明月\"$题目.or.\"明月\"$作者.or.\"明月\"$年代"),
                     QStringLiteral("(instr(内容, '明月') > 0 OR instr(题目, '明月') > 0 OR instr(作者, '明月') > 0 OR "
                                    "instr(年代, '明月') > 0)")}};
    for (const auto &[cond, scan] : searches)
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(qPrintable(
                cond + (shown ? QStringLiteral(", marked poems shown") : QStringLiteral(", marked poems hidden"))));
            ts->settings().setShowDeleted(shown);
            poem.clearFilter();
            EXPECT_EQ(poem.count(), scanned(shown ? QStringLiteral("1") : QStringLiteral("_del = 0")));
            EXPECT_EQ(poem.countAll(), 40);
            QList<QList<qint64>> byWay;
            qint64 inGrid = 0;
            for (const bool index : {true, false}) {
                poem.setCharIndex(index);
                ASSERT_TRUE(poem.setFilter(cond));
                QList<qint64> seen;
                for (qint64 offset = 0; offset < 40; offset += 7)
                    for (const WorkArea::Row &r : poem.rows(offset, 7, {QStringLiteral("内容")}))
                        seen << r.recno;
                inGrid = seen.size();
                poem.goFirst();
                seen << poem.recno();
                poem.goLast();
                seen << poem.recno();
                // Stepping both ways, and on from a poem outside the record set
                // (4 does not match; 3 is marked).
                for (poem.goFirst(); !poem.eof(); poem.next())
                    seen << poem.recno();
                for (poem.goLast(); !poem.bof(); poem.prior())
                    seen << -poem.recno();
                for (const qint64 from : {4, 3}) {
                    ASSERT_TRUE(poem.goTo(from));
                    poem.next();
                    seen << poem.recno();
                    ASSERT_TRUE(poem.goTo(from));
                    poem.prior();
                    seen << -poem.recno() << poem.bof();
                }
                byWay << seen;
            }
            EXPECT_EQ(byWay[0], byWay[1]);
            const qint64 expected = scanned(scan + (shown ? QString() : QStringLiteral(" AND _del = 0")));
            EXPECT_EQ(inGrid, expected);
        }
    ts->settings().setShowDeleted(false);
}

// A search's match read once serves its count, rows and steps only while
// nothing changed: after a mark, an append, a change of a field and a
// write by another connection, each read again equals a scan.
TEST(CharIndex, ASharedMatchFollowsEveryWrite)
{
    qinvera::testing::TempStore ts;
    WorkArea &poem = ts->poem();
    for (int i = 0; i < 12; ++i)
        ASSERT_GT(
            poem.append({{QStringLiteral("内容"), i % 2 ? QStringLiteral("明月%1").arg(i) : QStringLiteral("清风")}}),
            0);
    poem.setCharIndex(true);
    // Several characters: the count and the grid share the match.
    ASSERT_TRUE(poem.setFilter(QStringLiteral("\"明月\"$内容")));
    const auto scanned = [&] {
        QList<qint64> out;
        Statement st = ts->db().prepare(
            QStringLiteral("SELECT rowid FROM poem WHERE instr(内容, '明月') > 0 AND _del = 0 ORDER BY rowid"));
        EXPECT_TRUE(st.forEachRow([&] { out << st.int64(0); }).ok());
        return out;
    };
    const auto read = [&] {
        QList<qint64> grid, steps;
        const qint64 n = poem.count();
        for (const WorkArea::Row &r : poem.rows(0, 100, {}))
            grid << r.recno;
        for (poem.goFirst(); !poem.eof(); poem.next())
            steps << poem.recno();
        EXPECT_EQ(n, grid.size());
        EXPECT_EQ(grid, steps);
        return grid;
    };
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(ts->databasePath().toUtf8().constData(), &other), SQLITE_OK);
    charindex::registerTokenizer(other);
    gbk::registerCollation(other);
    const std::function<void()> writes[] = {
        [] {},
        [&] {
            ASSERT_TRUE(poem.goTo(2));
            ASSERT_TRUE(poem.mark());
        },
        [&] {
            ASSERT_GT(poem.append({{QStringLiteral("内容"), QStringLiteral("明月新")}}), 0);
        },
        [&] {
            ASSERT_TRUE(poem.goTo(4));
            ASSERT_TRUE(poem.replace(QStringLiteral("内容"), QStringLiteral("无")));
        },
        [&] {
            ASSERT_EQ(sqlite3_exec(other, "UPDATE poem SET 内容 = '明月' WHERE rowid = 1", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        },
    };
    int step = 0;
    for (const auto &write : writes) {
        SCOPED_TRACE(step++);
        write();
        EXPECT_EQ(read(), scanned());
    }
    sqlite3_close(other);
}

// The scratch folder of an import killed hours ago goes when the next bulk
// load starts; one of a build that may still be running stays.
TEST(CharIndex, BuilderClearsAwayScratchFoldersLeftByAKilledImport)
{
    qinvera::testing::TempStore ts;
    QTemporaryDir temp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const QString left = temp.filePath(QStringLiteral("qinvera-charindex-killed"));
    const QString recent = temp.filePath(QStringLiteral("qinvera-charindex-running"));
    const QString other = temp.filePath(QStringLiteral("someone-else"));
    for (const QString &d : {left, recent, other}) {
        ASSERT_TRUE(QDir().mkpath(d));
        QFile f(d + QStringLiteral("/poem_ci.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const time_t sevenHoursAgo = time(nullptr) - 7 * 3600;
    for (const QString &d : {left, other}) {
        const timeval times[2] = {{sevenHoursAgo, 0}, {sevenHoursAgo, 0}};
        ASSERT_EQ(utimes(d.toLocal8Bit().constData(), times), 0);
    }
    ASSERT_TRUE(charindex::suspend(ts->db()));
    {
        charindex::Builder builder(ts->db());
        ASSERT_TRUE(builder.start());
        EXPECT_TRUE(builder.install());
    }
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_TRUE(QFileInfo::exists(other));
}
