// The About window: closes itself after its time, a click stops and
// restarts the timer, the addresses go to the desktop.
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>

#include "shell/aboutwindow.h"
#include "shell/buildinfo.h"
#include "shell/context.h"
#include "shell/desktop.h"
#include "shell/helpwindow.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::shell;

TEST(AboutWindow, ClosesAfterItsTimeAndAClickHoldsIt)
{
    store::ScriptedPrompt prompt;
    QPointer<AboutWindow> w = new AboutWindow(prompt, nullptr, 60);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_TRUE(w->timer().isActive());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Qinvera"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);

    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(w->timer().isActive());
    EXPECT_EQ(qinvera::testing::advanceClock(w->timer(), 10000), 0);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());  // held open

    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(w->timer().isActive());
    qinvera::testing::advanceClock(w->timer(), 60);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST(AboutWindow, AddressesOpenThroughTheDesktopAndTheMailNoticeFollows)
{
    QList<QUrl> opened;
    const UrlOpener old = setUrlOpener([&](const QUrl &u) {
        opened << u;
        return false;  // no mail program: the notice comes all the same
    });
    store::ScriptedPrompt prompt;
    AboutWindow w(prompt, nullptr, 60000);
    w.show();
    QTest::mouseClick(w.mailLabel(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[0].path(), QStringLiteral("qinvera@example.org"));
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:%1?subject=%E5%85%B3%E4%BA%8EQinvera").arg(build::kEmail));
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("请注意：写信窗口已在状态条上打开，可以给作者写信了！"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Exclamation);
    EXPECT_EQ(prompt.lastMessage()->title, QStringLiteral("系统提示"));
    EXPECT_TRUE(w.timer().isActive());  // clicking an address is not a click on the window

    QTest::mouseClick(w.webLabel(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://qinvera.example.org/")));
    setUrlOpener(old);
}

TEST(MailtoAddress, SubjectIsPercentEncodedWhole)
{
    const QUrl u = mailtoUrl(QStringLiteral("a@b.org"), QStringLiteral("诗 & 词=#1"));
    EXPECT_EQ(u.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a@b.org?subject=%E8%AF%97%20%26%20%E8%AF%8D%3D%231"));
    EXPECT_EQ(mailtoUrl(QStringLiteral("a@b.org")).toString(), QStringLiteral("mailto:a@b.org"));
}

TEST(HelpPages, OpenOnTheBuiltInContentsAndFollowTheirLinks)
{
    qinvera::testing::TempStore st;
    store::ScriptedPrompt prompt;
    Context ctx(*st, prompt);
    openHelp(ctx);
    auto *w = qobject_cast<HelpWindow *>([] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow *>(t) && t->isVisible())
                return t;
        return static_cast<QWidget *>(nullptr);
    }());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->browser()->documentTitle(), QStringLiteral("Qinvera 使用说明"));
    EXPECT_TRUE(w->browser()->toPlainText().contains(QStringLiteral("网友")));
    w->browser()->setSource(QUrl(QStringLiteral("menu.html")));
    EXPECT_TRUE(w->browser()->toPlainText().contains(QStringLiteral("系统管理(T)")));
    openHelp(ctx);  // a second request: still one window
    int windows = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        windows += qobject_cast<HelpWindow *>(t) && t->isVisible();
    EXPECT_EQ(windows, 1);
    w->close();
}

TEST(HelpPages, TheWindowKeepsOffTheMainMenuBar)
{
    const QRect area(0, 0, 1600, 970);
    const QRect bar(0, 0, 1600, 24);  // rows 0 to 23
    // Over the bar: moved right under it, its width and left edge kept.
    EXPECT_EQ(helpWindowPlace(QRect(100, 0, 720, 560), bar, area), QRect(100, 24, 720, 560));
    // Too tall for the room under the bar: shortened to it.
    EXPECT_EQ(helpWindowPlace(QRect(100, 10, 720, 1000), bar, area), QRect(100, 24, 720, 946));
    // Clear of the bar: left where it is.
    EXPECT_EQ(helpWindowPlace(QRect(100, 24, 720, 560), bar, area), QRect(100, 24, 720, 560));
    // No menu bar shown: left where it is.
    EXPECT_EQ(helpWindowPlace(QRect(100, 0, 720, 560), QRect(), area), QRect(100, 0, 720, 560));
}
