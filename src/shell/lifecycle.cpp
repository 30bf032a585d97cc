#include "shell/lifecycle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "shell/context.h"
#include "shell/menuactions.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::shell {

std::optional<store::Message> smallScreenWarning(QSize screen)
{
    if (screen.width() >= 800 && screen.height() >= 600)
        return std::nullopt;
    store::Message m;
    m.title = kSmallScreenTitle;
    m.text = QStringLiteral("你目前的显示分辨率是%1＊%2，\n本系统要求在800＊600以上，\n你一定要强行进入吗？")
                 .arg(screen.width())
                 .arg(screen.height());
    m.icon = store::Icon::Stop;
    m.buttons = store::Buttons::YesNo;
    m.defaultButton = store::Answer::Yes;
    return m;
}

QStringList searchFolders(const QString &home)
{
    static const char *const subs[] = {"PROGS",   "FORMs",   "data", "MENUS",    "OTHER",
                                       "REPORTs", "INCLUDE", "HELP", "graphics", "libs"};
    QStringList out{home};
    const QDir h(home);
    for (const char *s : subs)
        out << h.filePath(QString::fromLatin1(s));
    // Installed resources come after the home folder.
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString &d : {appDir, QDir(appDir).filePath(QStringLiteral("../share/qinvera"))}) {
        const QString clean = QDir::cleanPath(d);
        if (!clean.isEmpty() && QFileInfo(clean).isDir() && !out.contains(clean))
            out << clean;
    }
    return out;
}

QString findOnSearchPath(const QString &home, const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QFileInfo direct(name);
    if (direct.isAbsolute() || name.contains(QLatin1Char('/')))
        return direct.isFile() ? direct.absoluteFilePath() : QString();
    for (const QString &folder : searchFolders(home)) {
        const QFileInfo fi(QDir(folder).filePath(name));
        if (fi.isFile())
            return fi.absoluteFilePath();
    }
    return QString();
}

QString resolveSoundFile(const QString &stored, const QStringList &programFolders)
{
    const QString path = stored.trimmed();
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).isFile())
        return QFileInfo(path).absoluteFilePath();
    // Stored paths may come from another installation, even with Windows
    // separators: only the file name counts for the fallback.
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName();
    if (name.isEmpty())
        return QString();
    for (const QString &folder : programFolders) {
        const QFileInfo fi(QDir(folder).filePath(name));
        if (fi.isFile())
            return fi.absoluteFilePath();
    }
    return QString();
}

void Environment::set()
{
    if (!m_set) {
        m_oldShowDeleted = m_settings.showDeleted();
        m_oldEquality = m_settings.equality();
        m_set = true;
    }
    m_settings.setShowDeleted(false);
    m_settings.setEquality(store::TextEquality::Exact);
}

void Environment::reset()
{
    if (!m_set)
        return;
    m_settings.setShowDeleted(m_oldShowDeleted);
    m_settings.setEquality(m_oldEquality);
    m_set = false;
}

QString readRunValues(store::Store &store, SharedState &state)
{
    const store::SystemSettingsValues &xt = store.systemSettings().values();
    state.printNotes = xt.printNotes;
    state.printImpressions = xt.printImpressions;
    state.printSource = xt.printSource;
    const qint64 align = xt.printAlignment;
    state.printAlignment = (align >= 1 && align <= 3) ? int(align) : 1;
    return xt.firstScreen;
}

QString firstScreenCommand(const QString &initial)
{
    const QString v = initial.trimmed();
    if (v == QStringLiteral("新增"))
        return commands::poemEntry;
    if (v == QStringLiteral("条件查询"))
        return commands::filterQuery;
    if (v == QStringLiteral("小测验"))
        return commands::signInThenQuiz;  // the sign-in, then the quiz
    if (v == QStringLiteral("个人收藏"))
        return commands::favourites;
    return commands::browser;  // 浏览 and every other value
}

store::Message quitRefusedMessage()
{
    store::Message m;
    m.title = kQuitTitle;
    m.text = QStringLiteral("你还没有退出当前窗口！\n退出当前窗口后方可使用菜单条上其他功能或关闭本系统。");
    m.icon = store::Icon::Question;
    m.buttons = store::Buttons::Ok;
    m.defaultButton = store::Answer::Ok;
    return m;
}

store::Message quitQuestion()
{
    store::Message m;
    m.title = kQuitTitle;
    m.text = QStringLiteral("真的要退出本系统吗？  请确认  ");
    m.icon = store::Icon::Question;
    m.buttons = store::Buttons::OkCancel;
    m.defaultButton = store::Answer::Cancel;
    return m;
}

bool confirmQuit(store::Prompt &prompt, bool otherWindowOpen)
{
    if (otherWindowOpen) {
        prompt.show(quitRefusedMessage());
        return false;
    }
    return prompt.show(quitQuestion()) == store::Answer::Ok;
}

}  // namespace qinvera::shell
