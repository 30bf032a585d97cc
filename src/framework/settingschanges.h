#pragma once
// What the controls of the settings screen do: each stores its value in the
// settings at once and makes it act where it acts now (the background
// window's music and wallpaper, the open screens' font and colour, the
// run's print values).  No widgets: the settings screen calls these.
#include <QString>

namespace qinvera::shell {
class Context;
}

namespace qinvera::framework {

// The first-screen choices of "初始界面".
inline const QString kFirstScreens = QStringLiteral("新增,条件查询,浏览,小测验,个人收藏");
inline const QString kDefaultFont = QStringLiteral("宋体,11,");

class SettingsChanges {
public:
    explicit SettingsChanges(shell::Context &ctx) : m_ctx(ctx) {}

    // "浏览" beside "更换背景音乐": stores the path (empty when the dialog was
    // cancelled) with the music switched on, and plays it.
    bool chooseMusic(const QString &path);
    // The music button: off stops the music; on plays the stored file from
    // its beginning.  Answers the new state.
    bool toggleMusic();
    // "浏览" beside "更换背景墙纸": shows the picture now and stores it (a
    // cancelled dialog changes nothing).
    bool chooseWallpaper(const QString &path);
    // "关闭": no wallpaper for this run; the stored one comes back at the next start.
    void wallpaperOffForThisRun();
    // Font: stores "name,size,style" and applies it to the open screens.
    bool setFont(const QString &setting);
    // Colour: stores the colour number and applies it; a cancelled colour
    // dialog (no colour) is never passed here.
    bool setColour(qint64 colourNumber);
    bool setFirstScreen(const QString &choice);
    // 打印注释 / 打印感想 / 打印出处 and the run's print values with them.
    bool setPrintNotes(bool on);
    bool setPrintImpressions(bool on);
    bool setPrintSource(bool on);
    // 内容对齐方式 1 left, 2 right, 3 centred, with the run's value.
    bool setAlignment(int alignment);
    // 打印操作方式 1 preview first, 2 print at once (the alignment stays).
    bool setPrintMode(int mode);
    bool setScalableFonts(bool on);
    bool setTurnDelay(int seconds);
    bool setRestoreBrowseCondition(bool on);

private:
    bool store(const QString &field, const QVariant &value);
    shell::Context &m_ctx;
};

}  // namespace qinvera::framework
