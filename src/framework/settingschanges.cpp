#include "framework/settingschanges.h"

#include <QVariant>

#include "shell/background.h"
#include "shell/context.h"
#include "shell/smallcommands.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::framework {

bool SettingsChanges::store(const QString &field, const QVariant &value)
{
    QString why;
    if (m_ctx.store().systemSettings().updateFields({{field, value}}, &why))
        return true;
    m_ctx.prompt().warning(QStringLiteral("设置未能保存：%1").arg(why));
    return false;
}

bool SettingsChanges::chooseMusic(const QString &path)
{
    QString why;
    if (!m_ctx.store().systemSettings().updateFields(
            {{QStringLiteral("声音"), path}, {QStringLiteral("声音开关"), true}}, &why)) {
        m_ctx.prompt().warning(QStringLiteral("设置未能保存：%1").arg(why));
        return false;
    }
    if (m_ctx.background) {
        m_ctx.background->stopMusic();
        if (!path.isEmpty())
            m_ctx.background->playBackgroundMusic(path);
    }
    return true;
}

bool SettingsChanges::toggleMusic()
{
    store::SystemSettings &s = m_ctx.store().systemSettings();
    const bool on = !s.values().musicOn;
    if (!store(QStringLiteral("声音开关"), on))
        return !on;
    if (m_ctx.background) {
        m_ctx.background->stopMusic();
        if (on && !s.values().music.isEmpty())
            m_ctx.background->playBackgroundMusic(s.values().music);
    }
    return on;
}

bool SettingsChanges::chooseWallpaper(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (m_ctx.background)
        m_ctx.background->setPicture(path);
    return store(QStringLiteral("图象"), path);
}

void SettingsChanges::wallpaperOffForThisRun()
{
    if (m_ctx.background)
        m_ctx.background->setPicture(QString());
}

bool SettingsChanges::setFont(const QString &setting)
{
    if (!store(QStringLiteral("字体"), setting))
        return false;
    shell::applyFontToOpenScreens(setting);
    return true;
}

bool SettingsChanges::setColour(qint64 colourNumber)
{
    if (!store(QStringLiteral("颜色"), colourNumber))
        return false;
    shell::applyColourToOpenScreens(colourNumber);
    return true;
}

bool SettingsChanges::setFirstScreen(const QString &choice) { return store(QStringLiteral("初始"), choice); }

bool SettingsChanges::setPrintNotes(bool on)
{
    m_ctx.state().printNotes = on;
    return store(QStringLiteral("打印注释"), on);
}

bool SettingsChanges::setPrintImpressions(bool on)
{
    m_ctx.state().printImpressions = on;
    return store(QStringLiteral("打印感想"), on);
}

bool SettingsChanges::setPrintSource(bool on)
{
    m_ctx.state().printSource = on;
    return store(QStringLiteral("打印出处"), on);
}

bool SettingsChanges::setAlignment(int alignment)
{
    m_ctx.state().printAlignment = alignment;
    return store(QStringLiteral("对齐方式"), alignment);
}

bool SettingsChanges::setPrintMode(int mode) { return store(QStringLiteral("打印方式"), mode); }
bool SettingsChanges::setScalableFonts(bool on) { return store(QStringLiteral("字体可伸缩"), on); }
bool SettingsChanges::setTurnDelay(int seconds) { return store(QStringLiteral("翻页延时数"), seconds); }
bool SettingsChanges::setRestoreBrowseCondition(bool on) { return store(QStringLiteral("恢复浏览条件"), on); }

}  // namespace qinvera::framework
