// The backup screen: its two modes, the grid, the messages and closing.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "shell/backupwindow.h"
#include "shell/context.h"
#include "shellsupport.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "store/writelock.h"
#include "testsupport.h"

using namespace qinvera;
using store::BackupMode;

namespace {

// Drives the backup and restore window against a temporary store whose sysback table lists two
// items, the poem table at row 0 and poemsc at row 1. Tests tick rows through the grid's model,
// which writes to sysback at once, press a button, and compare the scripted prompt's messages, the
// files under databack and the ticks left in the table. A finished run clears the ticks and closes
// the window; a failed, refused or declined one leaves it open with its choice. Answers to the
// restore question must be queued before the start button is clicked, because the click runs the
// whole operation before it returns.
class BackupWindowTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*ts, prompt};
    // Read from ts, so it must stay declared after it.
    QString home = ts->homeDir();

    void SetUp() override
    {
        // The order of insertion gives the rows: tick(w, 0) means poem and tick(w, 1) means
        // poemsc.
        for (const auto &[t, item] : QList<QPair<QString, QString>>{{"poem", "古典诗词"}, {"poemsc", "个人收藏"}})
            ASSERT_TRUE(ts->db().run("INSERT INTO sysback (filename, item, back) VALUES (?, ?, 0)", {t, item}));
        EXPECT_GT(ts->poem().append({{"作者", "李白"}, {"题目", "静夜思"}}), 0);
    }
    void tick(shell::BackupWindow &w, int row)
    {
        // Goes through the check-state role, as a click on the box does, so the model's own
        // storing of the tick is exercised too.
        w.model()->setData(w.model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // Counts in the table and not in the model, so it also holds after a window has closed.
    qint64 ticked() { return ts->db().scalar("SELECT count(*) FROM sysback WHERE back <> 0").toLongLong(); }
};

}  // namespace

TEST_F(BackupWindowTest, EachModeShowsItsCaptionsAndOnlyTheTicksChange)
{
    struct Case {
        BackupMode mode;
        QString caption, label, tickHeader, itemHeader, tick, start;
    };
    const QList<Case> cases = {
        {BackupMode::Backup, "【系统维护—备份数据】", "请选择所要备份的数据(在项目左侧的\"□\"内打上\"√\")",
         "选择是否备份", "备份项目", "备份", "开始备份"},
        {BackupMode::Restore, "【系统维护—恢复备份】", "请选择需要恢复备份的数据(在项目左侧的\"□\"内打上\"√\")",
         "选择是否恢复", "恢复备份的项目", "恢复", "开始恢复"},
    };
    for (const Case &c : cases) {
        shell::BackupWindow w(ctx, c.mode);
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_EQ(w.label()->text(), c.label);
        QAbstractItemModel *m = w.grid()->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), c.tickHeader);
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), c.itemHeader);
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "最近一次的备份时间");
        // The tick column carries a word beside its box, and the word changes with the mode.
        EXPECT_EQ(m->data(m->index(0, 0)).toString(), c.tick);
        EXPECT_EQ(m->data(m->index(1, 1)).toString(), "个人收藏");
        EXPECT_EQ(w.startButton()->text(), c.start);
        EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
        for (int col : {1, 2})
            EXPECT_FALSE(m->flags(m->index(0, col)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        // The flags only keep the view from offering an edit, so the model itself must refuse the
        // write as well.
        EXPECT_FALSE(m->setData(m->index(0, 1), "改", Qt::EditRole));
    }
}

TEST_F(BackupWindowTest, BackingUpShowsTheCompletionAndTheTime)
{
    shell::BackupWindow w(ctx, BackupMode::Backup);
    w.show();
    tick(w, 0);
    EXPECT_EQ(ticked(), 1);  // stored at once
    w.startButton()->click();
    EXPECT_FALSE(w.isVisible());
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, "   系统备份完成！  ");
    EXPECT_EQ(prompt.lastMessage()->title, "确认");
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Information);  // a success is no warning
    EXPECT_TRUE(QFile::exists(home + "/databack/poem_back.db"));
    EXPECT_EQ(ticked(), 0);
    // A new window reads the times afresh: poem now has one, while poemsc, never backed up, stays
    // blank.
    shell::BackupWindow again(ctx, BackupMode::Backup);
    EXPECT_FALSE(again.grid()->model()->data(again.grid()->model()->index(0, 2)).toString().isEmpty());
    EXPECT_TRUE(again.grid()->model()->data(again.grid()->model()->index(1, 2)).toString().isEmpty());
}

TEST_F(BackupWindowTest, NothingTickedStillCreatesTheFoldersAndShowsTheMessage)
{
    // The folders are removed first so that their being there afterwards is the work of this run.
    QDir(home + "/databack").removeRecursively();
    shell::BackupWindow w(ctx, BackupMode::Backup);
    w.show();
    w.startButton()->click();
    EXPECT_TRUE(QFileInfo(home + "/databack/auto").isDir());
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, "   系统备份完成！  ");
}

TEST_F(BackupWindowTest, CancellingLeavesEveryItemUnticked)
{
    shell::BackupWindow w(ctx, BackupMode::Backup);
    w.show();
    tick(w, 0);
    // Both ticks are already in the table at this point, so cancelling has to undo stored data and
    // not just drop the window's state.
    tick(w, 1);
    w.cancelButton()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ticked(), 0);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(BackupWindowTest, RestoreWithoutBackupWaitsOnTheNoticeThenCompletes)
{
    shell::BackupWindow w(ctx, BackupMode::Restore);
    w.show();
    // No backup of poemsc was ever made, so its file is missing when the restore comes to it.
    tick(w, 1);
    prompt.queueAnswer(store::Answer::Yes);  // 真的要恢复吗？
    w.startButton()->click();
    bool noticed = false;
    for (const auto &e : prompt.entries)
        if (e.kind == store::ScriptedPrompt::Kind::WaitNotice)
            noticed = e.message.text == "  备份文件:poemsc_BACK 还未建立,或文件丢失!   ";
    EXPECT_TRUE(noticed);
    ASSERT_NE(prompt.lastMessage(), nullptr);
    // A missing backup file is told by the notice alone. The run still counts as complete, and the
    // tick is cleared.
    EXPECT_EQ(prompt.lastMessage()->text, "   系统恢复备份完成！  ");
    EXPECT_EQ(prompt.lastMessage()->title, "确认");
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Information);
    EXPECT_EQ(ticked(), 0);
}

TEST_F(BackupWindowTest, AFailedBackupIsReportedAsSuchAndTheWindowStaysWithItsTick)
{
    // A folder where the poem table's backup file should go: that copy fails.
    ASSERT_TRUE(QDir().mkpath(home + "/databack/poem_back.db/held"));
    shell::BackupWindow w(ctx, BackupMode::Backup);
    w.show();
    tick(w, 0);
    tick(w, 1);
    w.startButton()->click();
    QStringList texts = prompt.texts();
    EXPECT_FALSE(texts.contains("   系统备份完成！  "));
    ASSERT_NE(prompt.lastMessage(), nullptr);
    // Of the two ticked items the message names the one that failed and gives the number of the
    // others that succeeded, here 1.
    EXPECT_EQ(prompt.lastMessage()->text,
              "备份没有全部完成：古典诗词未能备份（其余 1 项已备份），原因见前面的提示，请处理后再试。");
    EXPECT_TRUE(w.isVisible()) << "the failed item can be tried again";
    // The item that succeeded lost its tick, so pressing start again tries only the failed one.
    EXPECT_EQ(ticked(), 1);
    EXPECT_TRUE(QFile::exists(home + "/databack/poemsc_back.db"));

    // Put right, the next try completes.
    ASSERT_TRUE(QDir(home + "/databack/poem_back.db").removeRecursively());
    w.startButton()->click();
    EXPECT_EQ(prompt.lastMessage()->text, "   系统备份完成！  ");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BackupWindowTest, AFailedRestoreIsReportedAsSuchAndLeavesTheTable)
{
    // A backup file that is no database at all.
    ASSERT_TRUE(QDir().mkpath(home + "/databack"));
    QFile junk(home + "/databack/poem_back.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file has content but no valid header. An empty file would not do, as SQLite opens one as
    // an empty database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    shell::BackupWindow w(ctx, BackupMode::Restore);
    w.show();
    tick(w, 0);
    prompt.queueAnswer(store::Answer::Yes);  // 真的要恢复吗？
    w.startButton()->click();
    EXPECT_FALSE(prompt.texts().contains("   系统恢复备份完成！  "));
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, "恢复没有完成：古典诗词未能恢复，仍是原来的数据，原因见前面的提示。");
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Exclamation);
    // The poem from SetUp is still there, so the failed restore did not empty or replace the
    // table.
    EXPECT_EQ(ts->db().scalar("SELECT 作者 FROM main.poem").toString(), "李白");
}

TEST_F(BackupWindowTest, RestoreAsksFirstAndAnswerNoRestoresNothing)
{
    shell::BackupWindow w(ctx, BackupMode::Restore);
    w.show();
    tick(w, 1);
    // Nothing is queued, so the prompt answers with the question's default button.
    w.startButton()->click();  // the question's default: 否
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].icon, store::Icon::Question);
    EXPECT_EQ(prompt.messages()[0].defaultButton, store::Answer::No);
    EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("真的要恢复吗")));
    for (const auto &e : prompt.entries)
        EXPECT_NE(e.kind, store::ScriptedPrompt::Kind::WaitNotice);  // no table was looked at
    EXPECT_TRUE(w.isVisible());                                      // the choice stays for another try
    EXPECT_EQ(ticked(), 1);
}

TEST_F(BackupWindowTest, WhileAnotherProgramWritesNeitherModeWritesAnything)
{
    // A good backup to restore from, then the lock held as another writer would.
    {
        // This window is gone before the lock is taken. Its backup holds the author 李白.
        shell::BackupWindow w(ctx, BackupMode::Backup);
        w.show();
        tick(w, 0);
        w.startButton()->click();
        ASSERT_EQ(prompt.lastMessage()->text, "   系统备份完成！  ");
    }
    const QString backupFile = home + "/databack/poem_back.db";
    const QDateTime backedUpAt = QFileInfo(backupFile).lastModified();
    // Makes the table differ from its backup: had the restore gone through, the author would read
    // 李白 again.
    ASSERT_TRUE(ts->db().run("UPDATE main.poem SET 作者 = '杜甫'"));
    store::WriteLock other;
    // Held through both passes of the loop, so each mode meets a store that another writer has
    // locked.
    ASSERT_TRUE(other.acquire(home));
    for (const BackupMode mode : {BackupMode::Backup, BackupMode::Restore}) {
        // Without this the busy message of the first pass could satisfy the check in the second.
        prompt.clear();
        shell::BackupWindow w(ctx, mode);
        w.show();
        tick(w, 0);
        if (mode == BackupMode::Restore)
            prompt.queueAnswer(store::Answer::Yes);  // 真的要恢复吗？
        w.startButton()->click();
        ASSERT_NE(prompt.lastMessage(), nullptr);
        EXPECT_EQ(prompt.lastMessage()->text, store::WriteLock::busyMessage());
        EXPECT_TRUE(w.isVisible()) << "the choice stays for another try";
    }
    EXPECT_EQ(ts->db().scalar("SELECT 作者 FROM main.poem").toString(), "杜甫") << "nothing restored";
    // An unchanged modification time shows that the refused backup did not rewrite the existing
    // file.
    EXPECT_EQ(QFileInfo(backupFile).lastModified(), backedUpAt) << "nothing backed up";
}
