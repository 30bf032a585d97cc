// Windows open inside their screen and where they were last on it.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/windowplacement.h"

using namespace qinvera::shell;

TEST(WindowPlacement, ARectIsMovedAndShrunkIntoTheArea)
{
    const QRect area(0, 0, 800, 600);
    struct Case {
        QRect rect, expected;
    };
    const Case cases[] = {
        {{10, 20, 300, 200}, {10, 20, 300, 200}},      // inside: kept
        {{0, 0, 1100, 720}, {0, 0, 800, 600}},         // larger: shrunk
        {{700, 500, 300, 200}, {500, 400, 300, 200}},  // off the right and bottom: moved in
        {{-50, -30, 300, 200}, {0, 0, 300, 200}},      // off the left and top
        {{400, 300, 1650, 1080}, {0, 0, 800, 600}},    // at QT_SCALE_FACTOR=1.5 a 1100×720 window is 1650×1080
    };
    for (const Case &c : cases)
        EXPECT_EQ(clampedToArea(c.rect, area), c.expected) << c.rect.x() << "," << c.rect.y();
    // An area beside the first screen.
    EXPECT_EQ(clampedToArea({0, 0, 300, 200}, {800, 0, 1024, 768}), QRect(800, 0, 300, 200));
}

TEST(WindowPlacement, AWindowLargerThanTheScreenOpensInsideItAndReopensWhereItWas)
{
    QTemporaryDir dir;
    WindowPlacement placement(dir.filePath(QStringLiteral("windows.ini")));
    placement.install();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QMainWindow w;
        w.resize(area.width() + 300, area.height() + 120);
        w.show();
        EXPECT_LE(w.width(), area.width());
        EXPECT_LE(w.height(), area.height());
        EXPECT_TRUE(area.contains(w.geometry())) << w.geometry().x() << "," << w.geometry().y();
        // The user makes it smaller and moves it; it is closed.
        w.setGeometry(area.x() + 40, area.y() + 30, area.width() / 2, area.height() / 2);
        w.close();
    }
    QMainWindow again;
    again.resize(area.width() + 300, area.height() + 120);
    again.show();
    EXPECT_EQ(again.geometry(), QRect(area.x() + 40, area.y() + 30, area.width() / 2, area.height() / 2));
    again.close();
    qApp->removeEventFilter(&placement);
}

TEST(WindowPlacement, PlacesThatCannotBeWrittenAreToldOnceUntilAWriteSucceeds)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("windows.ini"));
    ASSERT_TRUE(QDir().mkpath(ini));  // a folder where the file should be
    WindowPlacement placement(ini);
    QStringList told;
    placement.onWriteFailure = [&told](const QString &reason) { told << reason; };
    placement.install();
    for (int i = 0; i < 2; ++i) {
        QMainWindow w;
        w.show();
        w.close();
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(ini)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("没有保存"))) << told[0].toStdString();

    // Written again, a later failure is told again.
    ASSERT_TRUE(QDir(ini).removeRecursively());
    {
        QMainWindow w;
        w.show();
        w.close();
    }
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkpath(ini));
    {
        QMainWindow w;
        w.show();
        w.close();
    }
    EXPECT_EQ(told.size(), 2);
    qApp->removeEventFilter(&placement);
}
