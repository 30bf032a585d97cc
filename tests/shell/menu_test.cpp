// The main menu: pads, bars in order with their separators, the disabled
// rule of 数据恢复, and what the bars run.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "shell/context.h"
#include "shell/mainmenu.h"
#include "shell/menuactions.h"
#include "shell/menudef.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::shell;

namespace {

// Builds the real main menu on a bare menu bar and checks it without showing a window. SetUp()
// links the actions table to the context and then builds the bar, after which tests look up
// entries by position with pad() or by command with find(). Triggering an entry goes through the
// actions table, where a test can put its own handler. The results show up in ran, in the scripted
// prompt or in the store.
struct MenuFixture : ::testing::Test {
    qinvera::testing::TempStore st;
    store::ScriptedPrompt prompt;
    // Refers to st and prompt, so it must stay declared after them: members are built in this
    // order and destroyed in reverse.
    Context ctx{*st, prompt};
    MenuActions actions;
    QMenuBar bar;
    QStringList ran;

    void SetUp() override
    {
        ctx.actions = &actions;
        buildMainMenu(&bar, ctx);
    }
    // Counts top-level entries from 0, so pad(4) is 系统管理.
    QMenu *pad(int i) { return bar.actions().at(i)->menu(); }
    // Captions of a list, "-" for a separator.
    QStringList captions(QMenu *m)
    {
        QStringList out;
        for (QAction *a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // Compares the command kept as the action's data, not its caption. Returns null when no entry
    // carries the command, and the tests trigger the result directly, so ask only for commands
    // that are in the menu.
    QAction *find(const QString &command)
    {
        for (QAction *top : bar.actions())
            for (QAction *a : top->menu()->actions())
                if (a->data().toString() == command)
                    return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(MenuFixture, FivePadsWithAccessKeysAndEveryBarInOrder)
{
    ASSERT_EQ(bar.actions().size(), 5);
    const QStringList pads = {QStringLiteral("录入与引入(&L)"), QStringLiteral("查询与统计(&C)"),
                              QStringLiteral("小测验(&X)"), QStringLiteral("吟诗填词(&Y)"),
                              QStringLiteral("系统管理(&T)")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar.actions().at(i)->text(), pads[i]);

    // Separators are part of the expected lists, so a moved or doubled one fails as well as a
    // moved caption.
    EXPECT_EQ(captions(pad(0)), QStringList({"诗词录入", "-", "作者信息录入", "网友信息录入", "-", "诗词常识录入",
                                             "词牌信息录入", "-", "类别录入", "体裁录入", "-", "从数据库引入古代诗词",
                                             "从文本文件引入古代诗词", "从数据库引入网友诗词", "从文本文件引入网友诗词",
                                             "-", "导入全部诗词（chinese-poetry）", "-", "单字拼音注释录入"}));
    EXPECT_EQ(captions(pad(1)), QStringList({"诗词浏览", "设定条件查询", "-", "诗词条数统计", "用字频率统计结果一览",
                                             "-", "个人经典收藏", "已配音诗词欣赏"}));
    EXPECT_EQ(captions(pad(2)), QStringList({"小测验", "飞花令"}));
    EXPECT_EQ(captions(pad(3)), QStringList({"我要吟诗", "我要填词"}));
    EXPECT_EQ(captions(pad(4)), QStringList({"退出Qinvera", "重新登录", "-", "重建索引", "重新生成第一句", "-",
                                             "数据备份", "数据恢复", "-", "使用说明", "关于...", "-", "系统设置"}));
    // The access key is the letter after the ampersand, so 系统管理(&T) gives T.
    EXPECT_EQ(accessKey(mainMenu()[4].prompt), QChar(u'T'));
}

TEST_F(MenuFixture, RestoreOnlyForTheAdministratorLevelEvaluatedWhenTheListOpens)
{
    // Positions include separators: 数据备份 is 6 and 数据恢复 is 7. The caption check guards against a
    // shifted list.
    QAction *restore = pad(4)->actions().at(7);
    ASSERT_EQ(restore->text(), QStringLiteral("数据恢复"));
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_TRUE(pad(4)->actions().at(6)->isEnabled());  // 数据备份

    ctx.state().userLevel = kAdministratorLevel;
    EXPECT_FALSE(restore->isEnabled());  // not until the list opens
    // The list never pops up here, so the signal that precedes its opening is sent by hand. This
    // is the moment when the level is read again.
    Q_EMIT pad(4)->aboutToShow();
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_FALSE(restore->toolTip().contains(QStringLiteral("admin-level")));
    // Taking the level away must grey the entry again at the next opening, so the rule works in
    // both directions.
    ctx.state().userLevel = QStringLiteral("网友");
    Q_EMIT pad(4)->aboutToShow();
    EXPECT_FALSE(restore->isEnabled());
    // The greyed item names its way in.
    EXPECT_TRUE(pad(4)->toolTipsVisible());
    EXPECT_TRUE(restore->toolTip().contains(QStringLiteral("qinvera-admin admin-level on")))
        << restore->toolTip().toStdString();
}

TEST_F(MenuFixture, BarsRunTheirCommandOrNotYet)
{
    // Set after the menu was built, which shows that an entry looks up its handler when triggered
    // and not when created.
    actions.set(commands::composePoem, [this](Context &) { ran << commands::composePoem; });
    find(commands::composePoem)->trigger();
    EXPECT_EQ(ran, QStringList{commands::composePoem});
    // A wired command must not also show the message for entries that are not ready.
    EXPECT_TRUE(prompt.entries.isEmpty());

    find(commands::countStatistics)->trigger();  // nothing wired
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("正在建造中"));
}

TEST_F(MenuFixture, BrowseRemovesTheConditionThenOpensTheBrowser)
{
    // Assigns into the fixture's table, so the pointer held by the context stays valid and the
    // built menu sees the new commands.
    actions = MenuActions::shellCommands();
    // A start value that differs from an empty filter, so a browser that never opened cannot pass
    // as one opened without a condition.
    QString filterSeen = QStringLiteral("unset");
    // Records the filter at the moment the browser opens. Checking only afterwards would not show
    // that the condition was removed first.
    actions.set(commands::browser, [&](Context &c) { filterSeen = c.store().poem().filter(); });
    ASSERT_TRUE(st->poem().setFilter(QStringLiteral("作者=\"李白\"")));
    find(commands::browseAll)->trigger();
    EXPECT_EQ(filterSeen, QString());
    EXPECT_FALSE(st->poem().hasFilter());
}
