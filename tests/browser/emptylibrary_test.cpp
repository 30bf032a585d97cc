// The empty library's hint in the browser and how it runs the companion
// program.
#include <QPushButton>
#include <gtest/gtest.h>

#include "browser/browserwindow.h"
#include "browser/emptylibrary.h"
#include "browserfixture.h"

using namespace qinvera;
using namespace qinvera::browser;

TEST(EmptyLibraryFill, ArgumentsAndTheProgressOfTheCompanionsOutput)
{
    EXPECT_EQ(fillArguments(LibraryFill::Starter, QStringLiteral("/c")),
              (QStringList{QStringLiteral("seed"), QStringLiteral("--corpus"), QStringLiteral("/c")}));
    EXPECT_EQ(fillArguments(LibraryFill::WholeCorpus, QStringLiteral("/c")),
              (QStringList{QStringLiteral("import-corpus"), QStringLiteral("--corpus"), QStringLiteral("/c")}));
    // Lines as import-corpus writes them when its output is not a terminal.
    const struct {
        const char *line;
        int percent;
    } cases[] = {
        {"[###...........................] 10%  36/354 个文件，已导入 35699 首", 10},
        {"[##############################] 100%  354/354 个文件，已导入 343900 首", 100},
        {"正在导入 /x/chinese-poetry ……", -1},
        {"  起步诗库（唐诗三百首、宋词三百首）新增 619 首", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportedPercent(QString::fromUtf8(c.line)), c.percent) << c.line;
}

struct EmptyLibrary : qinvera::testing::BrowserFixture {};

TEST_F(EmptyLibrary, TheBrowserOfAnEmptyLibraryOffersBothFillsAndAFullOneDoesNot)
{
    {
        BrowserWindow w(ctx, 0);
        w.show();
        auto *starter = w.findChild<QPushButton *>(QStringLiteral("fillStarter"));
        auto *whole = w.findChild<QPushButton *>(QStringLiteral("fillWholeCorpus"));
        ASSERT_NE(starter, nullptr);
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(starter->isVisible());
        EXPECT_EQ(starter->text(), QStringLiteral("装入起步诗库"));
        EXPECT_EQ(whole->text(), QStringLiteral("导入全部诗词"));
    }
    addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"), QStringLiteral("床前明月光"));
    BrowserWindow w(ctx, 1);
    w.show();
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("fillStarter")), nullptr);
}

TEST_F(EmptyLibrary, AFillSaysWhatIsMissingAndAChooserLeftEmptyRunsNothing)
{
    // The home has no chinese-poetry link: the folder is asked for (when the
    // companion program is there); no answer, no run, nothing written.
    EXPECT_TRUE(homeCorpus(store->homeDir()).isEmpty());
    EXPECT_FALSE(fillLibrary(ctx, LibraryFill::Starter, nullptr));
    ASSERT_EQ(prompt.entries.size(), 1);
    if (companionProgram().isEmpty())
        EXPECT_EQ(prompt.entries[0].message.text, QStringLiteral("找不到 qinvera-admin 程序，无法装入诗词。"));
    else
        EXPECT_EQ(prompt.entries[0].kind, store::ScriptedPrompt::Kind::ChooseDirectory);
    EXPECT_EQ(poem().countAll(), 0);
}
