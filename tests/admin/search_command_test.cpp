// qinvera-admin search: the listing of what a condition finds.
#include <gtest/gtest.h>

#include "admin/commands.h"
#include "store/database.h"
#include "testsupport.h"

using namespace qinvera;

namespace {

// Compares what the search command prints with a plain SQL scan of the same store. SetUp fills a
// temporary store and points QINVERA_HOME at it, since cmdSearch is handed only its arguments. run
// captures the command's standard output, scan builds the expected bytes, and the test compares
// the two for each condition.
class SearchCommandTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    // Read when the fixture is constructed, before SetUp overwrites the variable, so TearDown has
    // the earlier value to put back.
    QByteArray savedHome = qgetenv("QINVERA_HOME");

    void SetUp() override
    {
        qputenv("QINVERA_HOME", ts->homeDir().toUtf8());
        // More rows than one output block, in an order of their own, with
        // tabs and line breaks in the titles.
        const QStringList words = {"月", "风", "江", "山"};
        store::Transaction tx(ts->db());
        // 7919 and 9000 share no factor, so the numbers run through 1 to 9000 once each but out of
        // order: i = 0, 1, 2 give 1, 7920, 6839.
        for (int i = 0; i < 9000; ++i)
            ASSERT_TRUE(ts->db().run("INSERT INTO poem (编号, 作者, 题目, 年代, 内容) VALUES (?, ?, ?, ?, ?)",
                                     {(i * 7919) % 9000 + 1, i % 3 ? "李白" : "杜甫",
                                      QString("题\t%1\n").arg(i) + QString(30, QChar(0x6C34)), i % 2 ? "唐" : "宋",
                                      words[i % 4] + words[(i / 4) % 4] + "。"}));
        ASSERT_TRUE(tx.commit());
    }
    void TearDown() override { qputenv("QINVERA_HOME", savedHome); }

    // The lines a listing must print, from a scan of the texts.
    QByteArray scan(const QString &where, const QString &order, int limit = -1)
    {
        // Tabs and line breaks in a title become spaces, so a poem stays one line of four columns.
        // A limit of -1 means no limit in SQLite.
        store::Statement st = ts->db().prepare(
            QString(
                "SELECT 编号, replace(replace(题目, char(9), ' '), char(10), ' '), 作者, 年代 FROM poem WHERE _del = "
                "0 AND %1 ORDER BY %2 LIMIT %3")
                .arg(where, order)
                .arg(limit),
            nullptr, false);
        QByteArray out;
        EXPECT_TRUE(
            st.forEachRow([&] {
                  out +=
                      (QString("%1\t%2\t%3\t%4\n").arg(st.int64(0)).arg(st.text(1), st.text(2), st.text(3))).toUtf8();
              }).ok());
        return out;
    }
    QByteArray run(const QStringList &args, int *rc)
    {
        ::testing::internal::CaptureStdout();
        *rc = admin::cmdSearch(args);
        return QByteArray::fromStdString(::testing::internal::GetCapturedStdout());
    }
};

}  // namespace

TEST_F(SearchCommandTest, TheListingIsTheScansRowsInOrder)
{
    struct Case {
        QStringList args;
        QString where, order;
        int limit;
    };
    // In the last case 562 poems contain 江山, so the empty result expected comes from the limit of
    // 0, which must not be taken as "no limit".
    const QList<Case> cases = {
        {{"--quick", "月"}, "instr(题目 || 作者 || 年代 || 内容, '月')", "rowid", -1},
        {{"\"风\"$内容 .and. 作者==\"杜甫\""}, "instr(内容, '风') AND 作者 = '杜甫'", "rowid", -1},
        {{"年代==\"唐\"", "--limit", "2500"}, "年代 = '唐'", "rowid", 2500},
        {{"\"江山\"$内容", "--limit", "0"}, "0", "rowid", -1},
    };
    for (const Case &c : cases) {
        int rc = -1;
        const QByteArray listed = run(c.args, &rc);
        EXPECT_EQ(rc, 0) << c.args.join(' ').toStdString();
        const QByteArray expected = scan(c.where, c.order, c.limit);
        EXPECT_EQ(listed.count('\n'), expected.count('\n')) << c.args.join(' ').toStdString();
        EXPECT_TRUE(listed == expected) << c.args.join(' ').toStdString();
    }
    int rc = -1;
    // 2250 poems have 月 first, 2252 have it second and 563 have both: 2250 + 2252 - 563 = 3939.
    EXPECT_EQ(run({"--quick", "月", "--count"}, &rc), "3939\n");  // i % 4 == 0 or i / 4 % 4 == 0
}
