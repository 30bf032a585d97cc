// Toolbar positions in poem.ini, the toolbars' members, and the
// right-click menu contextMenu with its guard.
#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QMainWindow>
#include <QSettings>
#include <QToolButton>
#include <gtest/gtest.h>

#include "formfixture.h"
#include "framework/formhooks.h"
#include "framework/recordtoolbar.h"
#include "framework/simpletoolbar.h"
#include "framework/toolbarpos.h"

using namespace qinvera;
using namespace qinvera::testing;
using framework::ToolbarPos;

namespace {

TEST(ToolbarPosValue, ReadsNumbersAndTheBadValueRule)
{
    struct Case {
        const char *value;
        ToolbarPos expected;
    };
    const Case cases[] = {
        {"120,300", {true, 120, 300, 0}},
        {"2", {false, 0, 0, 2}},
        {"3", {false, 0, 0, 3}},
        {"abc", {false, 0, 0, 0}},  // not a number: docked at the top
        {"x,y", {true, 0, 0, 0}},   // parts not numbers: top 0, left 0
        {"40,left", {true, 40, 0, 0}},
        {"7", {false, 0, 0, 0}},                     // no such dock position
        {"12345678,90123", {true, 12345678, 9, 0}},  // only 10 characters read
        {"", {false, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(framework::parseToolbarPos(QString::fromUtf8(c.value)), c.expected);
    }
    EXPECT_EQ(framework::formatToolbarPos({true, 120, 300, 0}), QStringLiteral("120,300"));
    EXPECT_EQ(framework::formatToolbarPos({false, 0, 0, 3}), QStringLiteral("3"));
}

class ToolbarTest : public ::testing::Test, public FormFixture {
protected:
    QString ini() { return store->systemSettings().iniPath(); }
    QString stored(const QString &caption)
    {
        QSettings s(ini(), QSettings::IniFormat);
        const QVariant v = s.value(QStringLiteral("WindowPositions/") + caption);
        return v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    }
};

TEST_F(ToolbarTest, AFloatingPositionIsWrittenAndTheNextFormOpensThere)
{
    {
        TitleForm f(ctx);
        f.show();
        f.recordToolbar()->floatAt(120, 300);
        f.recordToolbar()->show();
        f.close();
    }
    EXPECT_EQ(stored(QStringLiteral("常用")), QStringLiteral("120,300"));
    EXPECT_EQ(stored(QStringLiteral("Toolbar1")), QString()) << "each toolbar class has its own key";

    TitleForm again(ctx);
    again.show();
    ASSERT_TRUE(again.recordToolbar()->isFloating());
    EXPECT_EQ(again.recordToolbar()->pos(), QPoint(300, 120));
}

TEST_F(ToolbarTest, DockedPositionsRoundTripPerCaption)
{
    {
        TitleForm f(ctx, framework::RecordForm::ToolbarKind::Empty);
        f.host()->addToolBar(Qt::BottomToolBarArea, f.simpleToolbar());
    }
    EXPECT_EQ(stored(QStringLiteral("Toolbar1")), QStringLiteral("3"));
    TitleForm again(ctx, framework::RecordForm::ToolbarKind::Empty);
    EXPECT_EQ(again.host()->toolBarArea(again.simpleToolbar()), Qt::BottomToolBarArea);

    // No value yet for 常用: docked at the top.
    TitleForm record(ctx);
    EXPECT_FALSE(record.recordToolbar()->isFloating());
    EXPECT_EQ(record.host()->toolBarArea(record.recordToolbar()), Qt::TopToolBarArea);
}

TEST_F(ToolbarTest, APositionThatCannotBeWrittenIsSaid)
{
    ASSERT_TRUE(QDir().mkpath(ini()));  // a folder where poem.ini should be
    {
        TitleForm f(ctx);
        f.show();
        f.close();
    }
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_TRUE(prompt.lastMessage()->text.contains(ini())) << prompt.lastMessage()->text.toStdString();
    EXPECT_TRUE(prompt.lastMessage()->text.contains(QStringLiteral("没有保存")));
}

TEST_F(ToolbarTest, ABadStoredValueDocksAtTheTop)
{
    QSettings(ini(), QSettings::IniFormat).setValue(QStringLiteral("WindowPositions/常用"), QStringLiteral("左边"));
    TitleForm f(ctx);
    EXPECT_FALSE(f.recordToolbar()->isFloating());
    EXPECT_EQ(f.host()->toolBarArea(f.recordToolbar()), Qt::TopToolBarArea);
}

// Captions of a toolbar's widgets in order, "|" for a separator.
QStringList members(QToolBar *t)
{
    QStringList out;
    for (QAction *a : t->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("|");
        } else if (auto *b = qobject_cast<QToolButton *>(t->widgetForAction(a))) {
            out << b->objectName() + QLatin1Char(':') + b->text();
        }
    }
    return out;
}

TEST_F(ToolbarTest, MembersInOrderWithCaptionsAndTooltips)
{
    TitleForm f(ctx);
    EXPECT_EQ(f.recordToolbar()->windowTitle(), QStringLiteral("常用"));
    EXPECT_EQ(members(f.recordToolbar()),
              (QStringList{"|", "|", "cmdfirst:首条", "cmdprior:上条", "cmdnext:下条", "cmdlast:末条", "|",
                           "cmdnew:新增", "cmdsave:保存", "cmdcancel:取消", "|", "cmdpreview:打印", "cmdsearch:查找",
                           "|", "cmdclose:退出"}));
    EXPECT_EQ(f.recordToolbar()->closeButton->toolTip(), QStringLiteral("关闭当前窗口,以执行菜单其他功能"));
    EXPECT_EQ(f.recordToolbar()->cancelButton->toolTip(), QStringLiteral("取消所作的更改，不作保存"));
    EXPECT_FALSE(f.recordToolbar()->firstButton->icon().isNull());

    TitleForm small(ctx, framework::RecordForm::ToolbarKind::Empty);
    EXPECT_EQ(small.simpleToolbar()->windowTitle(), QStringLiteral("Toolbar1"));
    EXPECT_EQ(members(small.simpleToolbar()), (QStringList{"cmdpreview:打印", "|", "cmdclose:退出"}));
}

class RightMenuTest : public ToolbarTest {};

QStringList menuTexts(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

TEST_F(RightMenuTest, RightClickingTwiceOpensOneMenu)
{
    TitleForm f(ctx);
    f.show();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), f.title->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(f.title, &click);
    QMenu *first = f.contextMenu();
    ASSERT_NE(first, nullptr);
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(6, 6), f.title->mapToGlobal(QPoint(6, 6)));
    QCoreApplication::sendEvent(f.title, &again);
    EXPECT_EQ(f.contextMenu(), first);
    EXPECT_EQ(f.findChildren<QMenu *>(QStringLiteral("edtshort")).size(), 1);

    EXPECT_EQ(menuTexts(first), (QStringList{"查找下一个(&L)", "|", "复制(&C)", "粘贴(&P)", "全部(&A)", "|", "搜索(&S)",
                                             "生成文本文件(&W)", "系统设置(&X)"}));
    EXPECT_EQ(first->actions().at(7)->toolTip(), QStringLiteral("将当前诗词或符合当前条件的所有诗词输入到文本文件中"));

    // Once it has closed, the next right click opens it again.
    first->hide();
    QCoreApplication::processEvents();
    QCoreApplication::sendEvent(f.title, &again);
    EXPECT_NE(f.contextMenu(), nullptr);
}

TEST_F(RightMenuTest, PasteIsOffWithoutTextAndTheCommonExtensionRedefinesBars)
{
    framework::RightMenu m;
    framework::baseRightMenu(m, false);
    EXPECT_FALSE(m.bar(5)->enabled);
    framework::commonRightMenuExtension(m);
    QStringList order;
    for (const framework::MenuBar &b : m.bars())
        order << QString::number(b.number) + (b.isSeparator() ? "-" : b.action);
    EXPECT_EQ(order, (QStringList{"2mlocacon", "3-", "4copy", "5mpaste", "6selectall", "10-", "11msearch", "12poemxt",
                                  "13-", "14poemtotxt", "15poemtodbf"}));
    EXPECT_EQ(m.bar(15)->prompt, QStringLiteral("引出到交换数据库中(&Y)"));
}

TEST_F(RightMenuTest, ABarActsOnTheFieldFocusedBeforeTheMenuAndRunsItsHook)
{
    TitleForm f(ctx);
    f.show();
    f.activateWindow();
    f.title->setText(QStringLiteral("春江花月夜"));
    f.title->setFocus();
    f.showContextMenu(f.title->mapToGlobal(QPoint(2, 2)));
    ASSERT_NE(f.contextMenu(), nullptr);
    QAction *all = f.contextMenu()->actions().at(4);
    ASSERT_EQ(all->text(), QStringLiteral("全部(&A)"));
    all->trigger();
    f.contextMenu()->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.title->selectedText(), QStringLiteral("春江花月夜"));

    int searched = 0;
    QWidget *from = nullptr;
    framework::formHooks().searchWithCondition = [&](shell::Context &, QWidget *w) {
        ++searched;
        from = w;
    };
    f.runContextAction(framework::rightaction::kSearch);
    framework::formHooks().searchWithCondition = nullptr;
    EXPECT_EQ(searched, 1);
    EXPECT_EQ(from, &f);
}

TEST_F(RightMenuTest, ABarNotBuiltYetSaysSo)
{
    TitleForm f(ctx);
    f.runContextAction(framework::rightaction::kSearch);
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("正在建造中"));
}

}  // namespace
