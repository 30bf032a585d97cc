// 导入全部诗词 from the menu: which folders are the corpus, and what the
// user is told when the folder is not one.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/context.h"
#include "shell/corpusimport.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;

// Checks both halves of the corpus import: recognising a corpus folder by its layout, and the menu
// flow that asks for a folder and refuses a wrong one. Real temporary folders stand for the disk,
// and a scripted prompt supplies the chosen path and records what the user is told.
TEST(CorpusImport, ThePackageAndAGitCheckoutAreCorpusFolders)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // The marker is the quantangshi folder: under dist in the package, directly at the root in a
    // checkout. The parent folder is what gets tested.
    ASSERT_TRUE(d.mkpath(QStringLiteral("npm/dist/quantangshi")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("git/quantangshi")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("other/poems")));
    EXPECT_TRUE(shell::isCorpusFolder(d.filePath(QStringLiteral("npm"))));
    EXPECT_TRUE(shell::isCorpusFolder(d.filePath(QStringLiteral("git"))));
    EXPECT_FALSE(shell::isCorpusFolder(d.filePath(QStringLiteral("other"))));
    EXPECT_FALSE(shell::isCorpusFolder(d.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(shell::isCorpusFolder(QString()));
}

TEST(CorpusImport, AFolderWithoutTheCorpusIsRefusedWithHowToGetIt)
{
    qinvera::testing::TempStore ts;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*ts, prompt};
    QTemporaryDir other;

    // An empty path is how the script expresses a cancelled chooser, so silence is expected rather
    // than the refusal.
    prompt.queueFile(QString());  // the chooser cancelled: nothing happens
    shell::importFullCorpus(ctx);
    EXPECT_TRUE(prompt.messages().isEmpty());

    prompt.queueFile(other.path());
    shell::importFullCorpus(ctx);
    ASSERT_EQ(prompt.messages().size(), 1);
    const QString told = prompt.messages().first().text;
    EXPECT_TRUE(told.contains(QStringLiteral("没有 chinese-poetry 诗词包"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("npm install chinese-poetry"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("git clone https://github.com/chinese-poetry/chinese-poetry")));
    // The refusal must leave the store untouched, so no poem row may exist.
    EXPECT_EQ(ts->db().scalar(QStringLiteral("SELECT count(*) FROM poem")).toLongLong(), 0);
}
