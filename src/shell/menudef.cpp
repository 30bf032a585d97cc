#include "shell/menudef.h"

#include "shell/context.h"
#include "shell/menuactions.h"

namespace qinvera::shell {

namespace {
MenuBar bar(const char *prompt, const QString &command) { return {QString::fromUtf8(prompt), command}; }
MenuBar sep() { return {QStringLiteral("\\-"), QString()}; }
} // namespace

const QList<MenuPad> &mainMenu()
{
    static const QList<MenuPad> menu = {
        {QStringLiteral("录入与引入(\\<L)"),
         QStringLiteral("录入与引入"),
         {bar("诗词录入", cmd::poemlr), sep(), bar("作者信息录入", cmd::poetlr), bar("网友信息录入", cmd::userxx), sep(),
          bar("诗词常识录入", cmd::poemcslr), bar("词牌信息录入", cmd::poemcplr), sep(), bar("类别录入", cmd::poemlblr),
          bar("体裁录入", cmd::poemtclr), sep(), bar("从数据库引入古代诗词", cmd::poemyrPoem),
          bar("从文本文件引入古代诗词", cmd::pfromtxt), bar("从数据库引入网友诗词", cmd::poemyrUser),
          bar("从文本文件引入网友诗词", cmd::ufromtxt), sep(), bar("单字拼音注释录入", cmd::pyzslr)}},
        {QStringLiteral("查询与统计(\\<C)"),
         QStringLiteral("查询与统计"),
         {bar("诗词浏览", cmd::mll), bar("设定条件查询", cmd::poemfilt), sep(), bar("诗词条数统计", cmd::tjsd),
          bar("用字频率统计结果一览", cmd::tjjgll), sep(), bar("个人经典收藏", cmd::poemsc),
          bar("已配音诗词欣赏", cmd::poemsoun)}},
        {QStringLiteral("小测验(\\<X)"), QStringLiteral("小测验X"), {bar("小测验", cmd::poemxcy)}},
        {QStringLiteral("吟诗填词(\\<Y)"),
         QStringLiteral("吟诗填词Y"),
         {bar("我要吟诗", cmd::poemzs), bar("我要填词", cmd::poemtc)}},
        {QStringLiteral("系统管理(\\<T)"),
         QStringLiteral("系统管理T"),
         {bar("退出Qinvera", cmd::end), bar("重新登录", cmd::poemjr), sep(), bar("重建索引", cmd::mreindex),
          bar("重新生成第一句", cmd::mscdyj), sep(), bar("数据备份", cmd::backup), bar("数据恢复", cmd::restore), sep(),
          bar("使用说明", cmd::help), bar("关于...", cmd::about), sep(), bar("系统设置", cmd::settings)}},
    };
    return menu;
}

QChar accessKey(const QString &prompt)
{
    const qsizetype i = prompt.indexOf(QLatin1String("\\<"));
    if (i < 0 || i + 2 >= prompt.size())
        return QChar();
    return prompt.at(i + 2).toUpper();
}

QString qtCaption(const QString &prompt)
{
    QString s = prompt;
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    s.replace(QLatin1String("\\<"), QLatin1String("&"));
    return s;
}

bool barEnabled(const MenuBar &bar, const SharedState &state)
{
    if (bar.command == cmd::restore)
        return state.gclevel == kAdministratorLevel;
    return !bar.isSeparator();
}

} // namespace qinvera::shell
