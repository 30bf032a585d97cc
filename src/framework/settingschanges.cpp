#include "framework/settingschanges.h"
#include "store/fields.h"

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
    m_ctx.prompt().warning(why);
    return false;
}

bool SettingsChanges::chooseMusic(const QString &path)
{
    QString why;
    if (!m_ctx.store().systemSettings().updateFields(
            {{store::fields::settingsMusic, path}, {store::fields::settingsMusicOn, true}}, &why)) {
        m_ctx.prompt().warning(why);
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
    if (!store(store::fields::settingsMusicOn, on))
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
    return store(store::fields::settingsWallpaper, path);
}

void SettingsChanges::wallpaperOffForThisRun()
{
    if (m_ctx.background)
        m_ctx.background->setPicture(QString());
}

bool SettingsChanges::setFont(const QString &setting)
{
    if (!store(store::fields::settingsFont, setting))
        return false;
    shell::applyFontToOpenScreens(setting);
    return true;
}

bool SettingsChanges::setColour(qint64 colourNumber)
{
    if (!store(store::fields::settingsColour, colourNumber))
        return false;
    shell::applyColourToOpenScreens(colourNumber);
    return true;
}

bool SettingsChanges::setFirstScreen(const QString &choice)
{
    return store(store::fields::settingsFirstScreen, choice);
}

bool SettingsChanges::setPrintNotes(bool on)
{
    m_ctx.state().printNotes = on;
    return store(store::fields::settingsPrintNotes, on);
}

bool SettingsChanges::setPrintImpressions(bool on)
{
    m_ctx.state().printImpressions = on;
    return store(store::fields::settingsPrintImpressions, on);
}

bool SettingsChanges::setPrintSource(bool on)
{
    m_ctx.state().printSource = on;
    return store(store::fields::settingsPrintSource, on);
}

bool SettingsChanges::setAlignment(int alignment)
{
    m_ctx.state().printAlignment = alignment;
    return store(store::fields::settingsAlignment, alignment);
}

bool SettingsChanges::setPrintMode(int mode) { return store(store::fields::settingsPrintMode, mode); }
bool SettingsChanges::setScalableFonts(bool on) { return store(store::fields::settingsScalableFonts, on); }
bool SettingsChanges::setTurnDelay(int seconds) { return store(store::fields::settingsTurnDelay, seconds); }
bool SettingsChanges::setRestoreBrowseCondition(bool on) { return store(store::fields::settingsRestoreCondition, on); }

}  // namespace qinvera::framework
