#include "framework/rightmenu.h"

namespace qinvera::framework {

MenuBar &RightMenu::slot(int number)
{
    for (MenuBar &b : m_bars)
        if (b.number == number)
            return b;
    m_bars.append(MenuBar{number});
    return m_bars.last();
}

void RightMenu::define(int number, const QString &prompt, const QString &message, const QString &action)
{
    slot(number) = MenuBar{number, prompt, message, action, true};
}

void RightMenu::separator(int number) { slot(number) = MenuBar{number}; }

void RightMenu::setEnabled(int number, bool on)
{
    for (MenuBar &b : m_bars)
        if (b.number == number)
            b.enabled = on;
}

void RightMenu::setAction(int number, const QString &action)
{
    for (MenuBar &b : m_bars)
        if (b.number == number)
            b.action = action;
}

const MenuBar *RightMenu::bar(int number) const
{
    for (const MenuBar &b : m_bars)
        if (b.number == number)
            return &b;
    return nullptr;
}

namespace {
const QString kToTextMessage = QStringLiteral("将当前诗词或符合当前条件的所有诗词输入到文本文件中");
const QString kSettingsMessage = QStringLiteral("设置背景音乐、背景墙纸、字体、颜色、初始界面以及打印特性等");
}  // namespace

void baseRightMenu(RightMenu &m, bool clipboardHasText)
{
    using namespace rightaction;
    m.define(2, QStringLiteral("查找下一个(&L)"), QStringLiteral("继续在搜索中设定的记录定位"), kLocateNext);
    m.separator(3);
    m.define(4, QStringLiteral("复制(&C)"), QStringLiteral("将选定内容复制到剪贴板上"), kCopy);
    m.define(5, QStringLiteral("粘贴(&P)"), QStringLiteral("粘贴剪贴板上的内容"), kPaste);
    m.setEnabled(5, clipboardHasText);
    m.define(6, QStringLiteral("全部(&A)"), QStringLiteral("选定当前窗口中的所有文本或数据项"), kSelectAll);
    m.separator(10);
    m.define(11, QStringLiteral("搜索(&S)"), QStringLiteral("设定条件并搜索符合"), kSearch);
    m.define(12, QStringLiteral("生成文本文件(&W)"), kToTextMessage, kToText);
    m.define(13, QStringLiteral("系统设置(&X)"), kSettingsMessage, kSettings);
}

void commonRightMenuExtension(RightMenu &m)
{
    using namespace rightaction;
    m.define(12, QStringLiteral("系统设置(&X)"), kSettingsMessage, kSettings);
    m.separator(13);
    m.define(14, QStringLiteral("生成文本文件(&W)"), kToTextMessage, kToText);
    m.define(15, QStringLiteral("引出到交换数据库中(&Y)"),
             QStringLiteral("将当前诗词或符合当前条件的所有诗词引出到交换数据库文件中"), kToExchange);
}

}  // namespace qinvera::framework
