// The prompt service on Qt: message boxes as the messages ask, and the two
// corner notices.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/qtprompt.h"

using namespace qinvera;
using namespace qinvera::shell;

TEST(QtPromptBox, IconsButtonsDefaultAndEscape)
{
    struct Case {
        store::Message m;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton def;
        QMessageBox::StandardButton esc;
    };
    store::Message quit{QStringLiteral("Qinvera"), QStringLiteral("真的要退出本系统吗？"), store::Icon::Question,
                        store::Buttons::OkCancel, store::Answer::Cancel};
    store::Message askNo =
        store::Message::question(QStringLiteral("现在保存吗？"), store::kDefaultTitle, store::Answer::No);
    const Case cases[] = {
        {store::Message::info(QStringLiteral("完成")), QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Ok},
        {store::Message::warning(QStringLiteral("不行")), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Ok},
        {store::Message::stop(QStringLiteral("停")), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Ok},
        {store::Message::question(QStringLiteral("是吗？")), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, QMessageBox::No},
        {askNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
        {quit, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel},
    };
    for (const Case &c : cases) {
        QMessageBox box;
        QtPrompt::configure(box, c.m);
        EXPECT_EQ(box.windowTitle(), c.m.title) << qPrintable(c.m.text);
        EXPECT_EQ(box.text(), c.m.text);
        EXPECT_EQ(box.icon(), c.icon) << qPrintable(c.m.text);
        EXPECT_EQ(box.standardButtons(), c.buttons) << qPrintable(c.m.text);
        ASSERT_NE(box.defaultButton(), nullptr);
        EXPECT_EQ(box.standardButton(box.defaultButton()), c.def) << qPrintable(c.m.text);
        EXPECT_EQ(box.standardButton(box.escapeButton()), c.esc) << qPrintable(c.m.text);
    }
    // An empty title falls back to the system's.
    QMessageBox box;
    store::Message untitled = store::Message::info(QStringLiteral("x"), QString());
    QtPrompt::configure(box, untitled);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("系统提示"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

TEST(QtPromptBox, AShortMessageBoxIsWideEnoughForItsTitle)
{
    QMessageBox box;
    QtPrompt::configure(box, store::Message::info(QStringLiteral("完成"), QStringLiteral("系统提示")));
    box.show();
    QApplication::processEvents();
    // The title and the title bar's buttons (about 160 pixels) fit.
    EXPECT_GE(box.width(), QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("系统提示")) + 160);
}

TEST(QtPromptBox, ShowAnswersTheButtonPressed)
{
    QtPrompt prompt;
    // Esc once the box is up: the escape button of OK/Cancel is Cancel.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            QTest::keyClick(w, Qt::Key_Escape);
    });
    const store::Answer a =
        prompt.show(store::Message{store::kDefaultTitle, QStringLiteral("退出吗？"), store::Icon::Question,
                                   store::Buttons::OkCancel, store::Answer::Ok});
    EXPECT_EQ(a, store::Answer::Cancel);
}

TEST(CornerNotices, TransientGoesAtTheNextKeyWhichStillActs)
{
    QtPrompt prompt;
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    prompt.transient(QStringLiteral("正在查询，请稍候......"));
    ASSERT_NE(prompt.cornerNotice(), nullptr);
    EXPECT_EQ(prompt.cornerNotice()->findChild<QLabel *>()->text(), QStringLiteral("正在查询，请稍候......"));
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(prompt.cornerNotice(), nullptr);
    EXPECT_EQ(edit.text(), QStringLiteral("a"));  // the key was not taken

    // A message box takes the notice away too.
    prompt.transient(QStringLiteral("一"));
    prompt.hideNotice();
    EXPECT_EQ(prompt.cornerNotice(), nullptr);
}

TEST(CornerNotices, TransientGoesWhenItsWorkEndsButALaterNoticeStays)
{
    QtPrompt prompt;
    prompt.transient(QStringLiteral("正在查询，请稍候......"));
    ASSERT_NE(prompt.cornerNotice(), nullptr);
    prompt.endTransient(QStringLiteral("正在查询，请稍候......"));
    EXPECT_EQ(prompt.cornerNotice(), nullptr);

    prompt.transient(QStringLiteral("正在处理，请稍候......"));
    prompt.transient(QStringLiteral("导入完成"));
    prompt.endTransient(QStringLiteral("正在处理，请稍候......"));
    ASSERT_NE(prompt.cornerNotice(), nullptr);
    EXPECT_EQ(prompt.cornerNotice()->findChild<QLabel *>()->text(), QStringLiteral("导入完成"));
    prompt.hideNotice();
}

TEST(CornerNotices, WaitingNoticeReturnsAtAKeyAndTakesIt)
{
    QtPrompt prompt;
    QLineEdit edit;
    edit.show();
    edit.setFocus();
    bool shownWhileWaiting = false;
    QTimer::singleShot(20, [&] {
        shownWhileWaiting = prompt.cornerNotice() != nullptr;
        QTest::keyClick(&edit, Qt::Key_B);
    });
    prompt.waitNotice(QStringLiteral("引入完成！"));
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_EQ(prompt.cornerNotice(), nullptr);
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST(FileChoosers, OpenInTheRequestsFolderElseTheHomeFolderNeverTheWorkingFolder)
{
    const QString home = QDir::homePath();
    const struct {
        store::FileRequest request;
        bool withName;
        QString start;
    } cases[] = {
        {{QStringLiteral("选择声音文件:"), QString(), QString(), QString()}, false, home},
        {{QStringLiteral("保存录音:"), QString(), QString(), QStringLiteral("静夜思.wav")},
         true,
         home + QStringLiteral("/静夜思.wav")},
        {{QStringLiteral("保存录音:"), QStringLiteral("/tmp/x"), QString(), QStringLiteral("静夜思.wav")},
         true,
         QStringLiteral("/tmp/x/静夜思.wav")},
        {{QStringLiteral("选择目录"), QStringLiteral("/tmp/x"), QString(), QStringLiteral("不用")},
         false,
         QStringLiteral("/tmp/x")},
        // A folder given relative to nothing would be the working folder's.
        {{QStringLiteral("选择文本文件:"), QStringLiteral("诗稿"), QString(), QString()}, false, home},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileChooserStart(c.request, c.withName), c.start) << c.request.title.toStdString();
    // The folder used last in the run comes before the home folder, not before the request's own.
    const QString last = QStringLiteral("/tmp/last");
    EXPECT_EQ(fileChooserStart({QStringLiteral("a"), QString(), QString(), QString()}, false, last), last);
    EXPECT_EQ(fileChooserStart({QStringLiteral("b"), QStringLiteral("诗稿"), QString(), QStringLiteral("静夜思.txt")},
                               true, last),
              QStringLiteral("/tmp/last/静夜思.txt"));
    EXPECT_EQ(fileChooserStart({QStringLiteral("c"), QStringLiteral("/tmp/x"), QString(), QString()}, false, last),
              QStringLiteral("/tmp/x"));
}
