#include "shell/menudef.h"

#include "shell/context.h"
#include "shell/menuactions.h"

namespace qinvera::shell {

namespace {
MenuBar bar(const char *prompt, const QString &command) { return {QString::fromUtf8(prompt), command}; }
MenuBar sep() { return {QStringLiteral("\\-"), QString()}; }
}  // namespace

const QList<MenuPad> &mainMenu()
{
    static const QList<MenuPad> menu = {
        {QStringLiteral("录入与引入(\\<L)"),
         QStringLiteral("录入与引入"),
         {bar("诗词录入", commands::poemEntry), sep(), bar("作者信息录入", commands::authorEntry),
          bar("网友信息录入", commands::memberEntry), sep(), bar("诗词常识录入", commands::articleEntry),
          bar("词牌信息录入", commands::tuneEntry), sep(), bar("类别录入", commands::categoryList),
          bar("体裁录入", commands::genreList), sep(), bar("从数据库引入古代诗词", commands::importPoemExchange),
          bar("从文本文件引入古代诗词", commands::importPoemText),
          bar("从数据库引入网友诗词", commands::importMemberExchange),
          bar("从文本文件引入网友诗词", commands::importMemberText), sep(),
          bar("导入全部诗词（chinese-poetry）", commands::importFullCorpus), sep(),
          bar("单字拼音注释录入", commands::pinyinEntry)}},
        {QStringLiteral("查询与统计(\\<C)"),
         QStringLiteral("查询与统计"),
         {bar("诗词浏览", commands::browseAll), bar("设定条件查询", commands::filterQuery), sep(),
          bar("诗词条数统计", commands::countStatistics), bar("用字频率统计结果一览", commands::frequencyResults),
          sep(), bar("个人经典收藏", commands::favourites), bar("已配音诗词欣赏", commands::readings)}},
        {QStringLiteral("小测验(\\<X)"),
         QStringLiteral("小测验X"),
         {bar("小测验", commands::quiz), bar("飞花令", commands::flyingFlower)}},
        {QStringLiteral("吟诗填词(\\<Y)"),
         QStringLiteral("吟诗填词Y"),
         {bar("我要吟诗", commands::composePoem), bar("我要填词", commands::fillCi)}},
        {QStringLiteral("系统管理(\\<T)"),
         QStringLiteral("系统管理T"),
         {bar("退出Qinvera", commands::quit), bar("重新登录", commands::signIn), sep(),
          bar("重建索引", commands::rebuildIndexes), bar("重新生成第一句", commands::regenerateFirstLines), sep(),
          bar("数据备份", commands::backup), bar("数据恢复", commands::restore), sep(), bar("使用说明", commands::help),
          bar("关于...", commands::about), sep(), bar("系统设置", commands::settings)}},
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

QString barToolTip(const MenuBar &bar, const SharedState &state)
{
    if (bar.command == commands::restore && !barEnabled(bar, state))
        return QStringLiteral("数据恢复只对“系统管理员”开放：退出本程序，在终端运行 qinvera-admin admin-level on，"
                              "再启动本程序即可使用");
    return QString();
}

bool barEnabled(const MenuBar &bar, const SharedState &state)
{
    if (bar.command == commands::restore)
        return state.userLevel == kAdministratorLevel;
    return !bar.isSeparator();
}

}  // namespace qinvera::shell
