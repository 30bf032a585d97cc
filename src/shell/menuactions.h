#pragma once
// What every command of the main menu and every first screen runs.  Menu
// bars and the first-screen choice name their target by a command word (the
// screen's system name, with the argument after a colon where the screen
// takes one); this table maps each word to the code that opens the screen.
//
// A subsystem wires its screen by adding one line to the program's command
// table (src/app/commandtable.cpp); the menu code itself never changes.  A command with no
// entry shows "正在建造中" (store::NotYet).
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace qinvera::shell {

class Context;

using Action = std::function<void(Context &)>;

namespace commands {
// 录入与引入
inline const QString poemEntry = QStringLiteral("poemlr");                      // 诗词录入
inline const QString authorEntry = QStringLiteral("poetlr");                    // 作者信息录入
inline const QString memberEntry = QStringLiteral("userxx");                    // 网友信息录入
inline const QString articleEntry = QStringLiteral("poemcslr");                 // 诗词常识录入
inline const QString tuneEntry = QStringLiteral("poemcplr");                    // 词牌信息录入
inline const QString categoryList = QStringLiteral("poemlblr");                 // 类别录入
inline const QString genreList = QStringLiteral("poemtclr");                    // 体裁录入
inline const QString batchModify = QStringLiteral("cpxg");                      // 个人经典收藏 → 成批修改
inline const QString importPoemExchange = QStringLiteral("poemyr:poemexch");    // 从数据库引入古代诗词
inline const QString importPoemText = QStringLiteral("pfromtxt");               // 从文本文件引入古代诗词
inline const QString importMemberExchange = QStringLiteral("poemyr:userexch");  // 从数据库引入网友诗词
inline const QString importMemberText = QStringLiteral("ufromtxt");             // 从文本文件引入网友诗词
inline const QString pinyinEntry = QStringLiteral("pyzslr");                    // 单字拼音注释录入
inline const QString importFullCorpus = QStringLiteral("mimportcorpus");        // 导入全部诗词
// 查询与统计
inline const QString browseAll = QStringLiteral("mll");            // 诗词浏览: all poems
inline const QString browser = QStringLiteral("poemll");           // the browser with argument 1
inline const QString filterQuery = QStringLiteral("poemfilt");     // 设定条件查询
inline const QString countStatistics = QStringLiteral("tjsd");     // 诗词条数统计
inline const QString frequencyResults = QStringLiteral("tjjgll");  // 用字频率统计结果一览
inline const QString favourites = QStringLiteral("poemsc");        // 个人经典收藏
inline const QString readings = QStringLiteral("poemsoun");        // 已配音诗词欣赏
// 小测验, 吟诗填词
inline const QString quiz = QStringLiteral("poemxcy");
inline const QString flyingFlower = QStringLiteral("poemfhl");           // 飞花令: the game and the line list
inline const QString signInThenQuiz = QStringLiteral("poemjr:poemxcy");  // first screen 小测验
inline const QString composePoem = QStringLiteral("poemzs");             // 我要吟诗 (member: signedInMember)
inline const QString fillCi = QStringLiteral("poemtc");                  // 我要填词 (member: signedInMember)
// 系统管理
inline const QString quit = QStringLiteral("end");                     // 退出Qinvera
inline const QString signIn = QStringLiteral("poemjr");                // 重新登录
inline const QString rebuildIndexes = QStringLiteral("mreindex");      // 重建索引
inline const QString regenerateFirstLines = QStringLiteral("mscdyj");  // 重新生成第一句
inline const QString backup = QStringLiteral("sys_back:1");            // 数据备份
inline const QString restore = QStringLiteral("sys_back:2");           // 数据恢复
inline const QString help = QStringLiteral("help");                    // 使用说明
inline const QString about = QStringLiteral("about");                  // 关于...
inline const QString settings = QStringLiteral("poemxt");              // 系统设置
}  // namespace commands

class MenuActions {
public:
    // The shell's own commands (about, help, sign-in, index rebuild, first
    // lines, all poems).  The program's composition root (src/app/) adds the
    // screens of every subsystem above the shell.
    static MenuActions shellCommands();

    void set(const QString &command, Action a) { m_actions.insert(command, std::move(a)); }
    void remove(const QString &command) { m_actions.remove(command); }
    bool has(const QString &command) const { return m_actions.contains(command); }
    QStringList commands() const { return m_actions.keys(); }
    // Runs a command: its action, or NotYet when it has none.
    void run(const QString &command, Context &ctx) const;

private:
    QHash<QString, Action> m_actions;
};

// Runs a command through the table the context carries (NotYet when the
// context has no table or the table no entry).
void runCommand(Context &ctx, const QString &command);

}  // namespace qinvera::shell
