// qinvera-admin backup, restore and admin-level.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "admin/commands.h"
#include "store/userlevel.h"
#include "testsupport.h"

using namespace qinvera;

namespace {

// A store in a home folder of its own that the commands find through
// QINVERA_HOME.
class BackupCommandTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    QByteArray savedHome = qgetenv("QINVERA_HOME");

    void SetUp() override
    {
        qputenv("QINVERA_HOME", ts->homeDir().toUtf8());
        for (const char *t : {"poem", "poet"})
            ASSERT_TRUE(ts->db().run("INSERT INTO sysback (filename, item, back) VALUES (?, ?, 0)", {t, t}));
    }
    void TearDown() override { qputenv("QINVERA_HOME", savedHome); }
    qint64 count(const QString &t) { return ts->db().scalar("SELECT count(*) FROM " + t).toLongLong(); }
};

}  // namespace

TEST_F(BackupCommandTest, BackupThenRestoreWithTheSafetyCopy)
{
    EXPECT_GT(ts->poem().append({{"作者", "李白"}, {"题目", "静夜思"}}), 0);
    EXPECT_GT(ts->area("poet").append({{"作者", "李白"}}), 0);
    EXPECT_EQ(admin::cmdBackup({}), 0);  // every listed table
    EXPECT_TRUE(QFile::exists(ts->homeDir() + "/databack/poem_back.db"));
    EXPECT_TRUE(QFile::exists(ts->homeDir() + "/databack/poet_back.db"));

    EXPECT_GT(ts->poem().append({{"作者", "杜甫"}, {"题目", "春望"}}), 0);
    EXPECT_GT(ts->area("poet").append({{"作者", "杜甫"}}), 0);
    EXPECT_EQ(admin::cmdRestore({"--tables", "POEM"}), 0);
    EXPECT_EQ(count("poem"), 1);
    EXPECT_EQ(count("poet"), 2);  // not named: untouched
    EXPECT_TRUE(QFile::exists(ts->homeDir() + "/databack/auto/poem_DELback.db"));
    EXPECT_EQ(count("sysback WHERE back <> 0"), 0);
}

TEST_F(BackupCommandTest, RefusesUnknownTablesAndReportsMissingBackups)
{
    EXPECT_EQ(admin::cmdBackup({"--tables", "poem,nosuch"}), 2);
    EXPECT_FALSE(QFile::exists(ts->homeDir() + "/databack/poem_back.db"));
    EXPECT_EQ(admin::cmdRestore({"--tables", "poet"}), 1);  // never backed up
    EXPECT_EQ(admin::cmdBackup({"--bogus", "x"}), 2);
}

TEST_F(BackupCommandTest, OnlyTheCommandGrantsTheAdministratorLevel)
{
    EXPECT_TRUE(store::storedUserLevel(*ts).isEmpty());
    EXPECT_EQ(admin::cmdAdminLevel({"on"}), 0);
    EXPECT_EQ(store::storedUserLevel(*ts), "系统管理员");
    EXPECT_EQ(admin::cmdAdminLevel({"off"}), 0);
    EXPECT_TRUE(store::storedUserLevel(*ts).isEmpty());
    EXPECT_EQ(admin::cmdAdminLevel({"maybe"}), 2);
}

TEST_F(BackupCommandTest, ALevelThatCannotBeStoredFails)
{
    ASSERT_TRUE(QDir().mkpath(ts->homeDir() + "/poem.ini"));  // the settings file cannot be written
    EXPECT_EQ(admin::cmdAdminLevel({"on"}), 1);
    EXPECT_TRUE(store::storedUserLevel(*ts).isEmpty());
}
