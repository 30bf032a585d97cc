// The program's screen runner: a screen's loop ends when it is finished or
// deleted, never when it is only hidden.
#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include "screenscript.h"
#include "shell/context.h"

using namespace qinvera;
using qinvera::testing::ScreenScript;

TEST(ScreenRunner, HiddenScreenKeepsItsCallerWaitingUntilItIsFinished)
{
    shell::ScreenRunner runner;
    struct Case {
        const char *name;
        std::function<void(QDialog &)> finish;
        int result;
    } cases[] = {
        {"accept", [](QDialog &d) { d.accept(); }, QDialog::Accepted},
        {"close", [](QDialog &d) { d.close(); }, QDialog::Rejected},
        {"close while hidden", [](QDialog &d) { d.hide(), d.close(); }, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        QDialog screen;
        bool cameBack = false;
        ScreenScript script;
        script.then([&] { return screen.isVisible(); }, [&] { screen.hide(); })
            .then([] { return true; }, [&] { screen.show(); })
            .then([&] { return screen.isVisible(); },
                  [&] {
                      cameBack = true;
                      c.finish(screen);
                  });
        script.start();
        const int result = runner.run(&screen);
        EXPECT_TRUE(script.finished()) << c.name << ": the loop ended at step " << script.waitingAt();
        EXPECT_TRUE(cameBack) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_FALSE(screen.isVisible()) << c.name;
    }
}

TEST(ScreenRunner, ScreenThatDeletesItselfOnCloseIsDeletedWhenItsLoopEnds)
{
    shell::ScreenRunner runner;
    QPointer<QDialog> screen = new QDialog;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    ScreenScript script;
    script.then([&] { return screen && screen->isVisible(); }, [&] { screen->hide(); })
        .then([] { return true; }, [&] { screen->show(); })
        .then([&] { return screen && screen->isVisible(); }, [&] { screen->accept(); });
    script.start();
    EXPECT_EQ(runner.run(screen), QDialog::Accepted);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(screen.isNull());
}
