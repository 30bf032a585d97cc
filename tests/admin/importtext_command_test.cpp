// qinvera-admin import-text with a file big enough for the bulk path: what
// it prints and the exit code when the import goes through and when it
// fails half-way, and the library it leaves.
#include <gtest/gtest.h>

#include "admin/commands.h"
#include "bulkimport.h"
#include "fixtures.h"
#include "store/maintenance.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::testing;

namespace {

// A library in a home folder of its own that the command finds through
// QINVERA_HOME, its tags built, and the made-up poems in a UTF-8 file.
class ImportTextCommand : public ::testing::Test {
protected:
    TempStore ts;
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("bulk.txt"));
    QByteArray savedHome = qgetenv("QINVERA_HOME");

    void SetUp() override
    {
        qputenv("QINVERA_HOME", ts->homeDir().toUtf8());
        ASSERT_TRUE(store::buildPoemIndexes(*ts));
        writeFile(file, madePoemsText(0, kBulkPoems).toUtf8());
    }
    void TearDown() override { qputenv("QINVERA_HOME", savedHome); }

    struct Run {
        int code;
        std::string out, err;
    };
    Run run(const QStringList &args)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = admin::cmdImportText(args);
        std::string out = ::testing::internal::GetCapturedStdout();
        return {code, std::move(out), ::testing::internal::GetCapturedStderr()};
    }
};

bool endsWith(const std::string &s, const std::string &end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_F(ImportTextCommand, ABulkFileGoesInWholeAndReplacesTheDuplicateAsAsked)
{
    // Poem 4000 is stored already, with another second sentence.
    const MadePoem stored = madePoem(4000);
    ASSERT_GT(ts->poem().append({{"题目", stored.title},
                                 {"作者", stored.author},
                                 {"内容", stored.firstSentence + "\n旧句在此处。\n"},
                                 {"第一句", stored.firstSentence}}),
              0);
    const Run r = run({file, QStringLiteral("--duplicates"), QStringLiteral("content")});
    EXPECT_EQ(r.code, 0);
    // Progress is shown only on a terminal's stderr; captured, neither
    // stream carries it.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("共有20910行"), std::string::npos) << r.out;
    EXPECT_EQ(r.out, "按 UTF-8 编码读入\n新增 5099 首，替换 1 首，新增作者 50 位\n成功引入作品5100首\n");

    EXPECT_EQ(ts->db().scalar(QStringLiteral("SELECT count(*) FROM poem")).toLongLong(), 5100);
    EXPECT_EQ(ts->db().scalar(QStringLiteral("SELECT 内容 FROM poem WHERE rowid = 1")).toString(),
              QStringLiteral("甲子甲甲春，甲子甲甲秋。\n明月照高楼，清风入竹林。\n"));  // 4000 = 10·400
    EXPECT_TRUE(store::poemIndexesPresent(*ts));
    EXPECT_TRUE(store::charindex::present(ts->db()));
    EXPECT_FALSE(store::charindex::stale(ts->db()));
    EXPECT_EQ(indexedPoems(*ts, QStringLiteral("明月照高楼")).size(), 5100);
    EXPECT_TRUE(indexedPoems(*ts, QStringLiteral("旧句在此处")).isEmpty());
    EXPECT_EQ(indexedPoems(*ts, QStringLiteral("甲子甲甲春")), QList<qint64>{1});
}

TEST_F(ImportTextCommand, AFailureHalfWayIsReportedAndLeavesTheLibraryAsItWas)
{
    ASSERT_GT(ts->poem().append({{"题目", "旧诗"}, {"作者", "某甲甲"}, {"内容", "旧日一句。\n"}}), 0);
    // Poem 2540 of the file cannot be stored: the command's connection
    // meets this trigger of the library.
    ASSERT_TRUE(ts->db().exec(QStringLiteral("CREATE TRIGGER main.refuse BEFORE INSERT ON poem WHEN NEW.题目 = "
                                             "'诗甲庚辛甲' BEGIN SELECT RAISE(ABORT, '写不进去'); END")));
    const LibraryState before = stateOf(*ts);
    const Run r = run({file});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "引入失败：写不进去\n诗词库保持引入前的样子，本次没有存入任何诗词。\n");
    EXPECT_EQ(r.out.find("新增"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("成功引入"), std::string::npos) << r.out;

    const LibraryState after = stateOf(*ts);
    EXPECT_EQ(after.poems, before.poems);
    EXPECT_EQ(after.poets, before.poets);
    EXPECT_EQ(after.schema, before.schema);
    EXPECT_EQ(after.indexed, before.indexed);
    EXPECT_TRUE(store::charindex::present(ts->db()));
    EXPECT_EQ(indexedPoems(*ts, QStringLiteral("旧日")), QList<qint64>{1});
}
