// Screens that hide while a screen they open works: run by the program's own
// runner, the hidden screen comes back when the one over it closes.
#include <QPointer>
#include <gtest/gtest.h>

#include "browser/browserwindow.h"
#include "fixture.h"
#include "framework/twolistchooser.h"
#include "screenscript.h"
#include "statistics/countresultwindow.h"
#include "statistics/countsetupwindow.h"
#include "statistics/frequencyrun.h"
#include "statistics/frequencywindow.h"

using namespace qinvera;
using namespace qinvera::statistics;
using qinvera::testing::ScreenScript;

namespace {

struct HideAndShow : qinvera::testing::StatisticsFixture {
    store::ScriptedPrompt prompt;
    shell::Context ctx{*store, prompt};  // the program's runner: it waits
};

}  // namespace

TEST_F(HideAndShow, BrowserComesBackAfterTheFrequencyResult)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江月"));
    addPoem(QStringLiteral("王维"), QStringLiteral("山"));
    // The browser opens on a condition of its caller.
    ASSERT_TRUE(poem().setFilter(QStringLiteral("\"月\"$Poem.内容")));
    QPointer<browser::BrowserWindow> browser;
    bool hiddenDuringTheResult = false;
    bool backAfterwards = false;
    ScreenScript script;
    script
        .then([&] { return (browser = ScreenScript::visible<browser::BrowserWindow>()) != nullptr; },
              [&] { runCharacterFrequency(ctx, browser); })
        .then([] { return ScreenScript::visible<FrequencyResultWindow>() != nullptr; },
              [&] {
                  hiddenDuringTheResult = browser && !browser->isVisible();
                  ScreenScript::visible<FrequencyResultWindow>()->close();
              })
        .then([&] { return !ScreenScript::visible<FrequencyResultWindow>() && browser && browser->isVisible(); },
              [&] {
                  backAfterwards = browser && browser->isVisible();
                  if (browser)
                      browser->close();
              });
    script.start();
    browser::openBrowser(ctx, 2);
    EXPECT_FALSE(script.gaveUp());
    EXPECT_TRUE(script.finished()) << "the browser's loop ended at step " << script.waitingAt();
    EXPECT_TRUE(hiddenDuringTheResult);
    EXPECT_TRUE(backAfterwards);
    // Closed, the browser took its condition away: the next screen (诗词录入)
    // sees the whole library.
    EXPECT_FALSE(poem().hasFilter()) << poem().filter().toStdString();
    EXPECT_EQ(poem().count(), 3);
}

TEST_F(HideAndShow, CountSetupComesBackAfterTheCountResult)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("甲"), QStringLiteral("唐"));
    QPointer<CountSetupWindow> setup;
    bool backAfterwards = false;
    ScreenScript script;
    script
        .then([&] { return (setup = ScreenScript::visible<CountSetupWindow>()) != nullptr; },
              [&] {
                  setup->chooser()->setSelection({QStringLiteral("按作者")});
                  setup->start();
              })
        .then([] { return ScreenScript::visible<CountResultWindow>() != nullptr; },
              [&] { ScreenScript::visible<CountResultWindow>()->close(); })
        // Once the result is gone and the setup is back (with the loop of the
        // setup ended early, this never holds and the script is left over).
        .then([&] { return !ScreenScript::visible<CountResultWindow>() && setup && setup->isVisible(); },
              [&] {
                  backAfterwards = setup && setup->isVisible();
                  if (setup)
                      setup->close();
              });
    script.start();
    openCountStatistics(ctx);
    EXPECT_FALSE(script.gaveUp());
    EXPECT_TRUE(script.finished()) << "the setup's loop ended at step " << script.waitingAt();
    EXPECT_TRUE(backAfterwards);
}
