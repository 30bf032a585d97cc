#pragma once
// poemxt "系统设置": every control shows the stored value when the window
// opens and stores its change at once (there is no save button); music and
// wallpaper act on the background window, font and colour on the open
// screens.  The decisions are in SettingsChanges.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

#include "framework/settingschanges.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QFontDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace qinvera::framework {

class SettingsWindow : public QDialog {
public:
    explicit SettingsWindow(shell::Context &ctx, QWidget *parent = nullptr);

    // The font and colour dialogs (replaced in tests); std::nullopt when cancelled.
    std::function<std::optional<QFont>(const QFont &)> chooseFont;
    std::function<std::optional<QColor>(const QColor &)> chooseColour;

    QLineEdit *musicBox() const { return m_music; }
    QPushButton *musicBrowseButton() const { return m_musicBrowse; }
    QPushButton *musicButton() const { return m_musicSwitch; }
    QLineEdit *wallpaperBox() const { return m_wallpaper; }
    QPushButton *wallpaperBrowseButton() const { return m_wallpaperBrowse; }
    QPushButton *wallpaperOffButton() const { return m_wallpaperOff; }
    QLineEdit *fontBox() const { return m_font; }
    QPushButton *fontBrowseButton() const { return m_fontBrowse; }
    QPushButton *fontDefaultButton() const { return m_fontDefault; }
    QLineEdit *colourBox() const { return m_colour; }
    QLabel *colourSwatch() const { return m_colourSwatch; }
    QPushButton *colourBrowseButton() const { return m_colourBrowse; }
    QPushButton *colourDefaultButton() const { return m_colourDefault; }
    QComboBox *firstScreenBox() const { return m_firstScreen; }
    QCheckBox *printNotesBox() const { return m_notes; }
    QCheckBox *printImpressionsBox() const { return m_impressions; }
    QCheckBox *printSourceBox() const { return m_source; }
    QCheckBox *printAuthorBox() const { return m_authorMirror; }
    QCheckBox *printCommentaryBox() const { return m_commentaryMirror; }
    QRadioButton *alignmentButton(int alignment) const { return m_align[alignment - 1]; }
    QRadioButton *printModeButton(int mode) const { return m_mode[mode - 1]; }
    QCheckBox *scalableBox() const { return m_scalable; }
    QSpinBox *delayBox() const { return m_delay; }
    QCheckBox *restoreConditionBox() const { return m_restore; }
    QCheckBox *splashBox() const { return m_splash; }
    QCheckBox *poemOfTheDayBox() const { return m_poemOfTheDay; }
    QToolButton *exitButton() const { return m_exit; }

private:
    // The window's parts, built in their order on the screen.
    QGroupBox *buildSystemGroup();
    QHBoxLayout *buildLookGroups(QGroupBox *system);  // font, colour, scalable fonts
    QHBoxLayout *buildStartRow(QGroupBox *system);    // first screen, page-turn delay, restore condition, splash
    QGroupBox *buildPrintGroup();
    QHBoxLayout *buildExitRow();
    void connectControls();
    void showStored();
    void browseMusic();
    void toggleMusic();
    void browseWallpaper();
    void browseFont();
    void browseColour();
    void setNotes(bool on);
    void setImpressions(bool on);
    void showFont(const QString &setting);
    void showColour(qint64 n);

    shell::Context &m_ctx;
    SettingsChanges m_changes;
    bool m_loading = false;
    QLineEdit *m_music, *m_wallpaper, *m_font, *m_colour;
    QLabel *m_colourSwatch = nullptr;
    QString m_fontSetting;  // as stored
    qint64 m_colourNumber = 0;
    QPushButton *m_musicBrowse, *m_musicSwitch, *m_wallpaperBrowse, *m_wallpaperOff;
    QPushButton *m_fontBrowse, *m_fontDefault, *m_colourBrowse, *m_colourDefault;
    QComboBox *m_firstScreen;
    QCheckBox *m_notes, *m_impressions, *m_source, *m_authorMirror, *m_commentaryMirror;
    QRadioButton *m_align[3];
    QRadioButton *m_mode[2];
    QCheckBox *m_scalable, *m_restore, *m_splash;
    QCheckBox *m_poemOfTheDay = nullptr;
    QSpinBox *m_delay;
    QToolButton *m_exit;
};

// The font dialog of the settings window: Chinese fonts, a Chinese sample.
void showChineseSample(QFontDialog &dialog);

// The menu's 系统设置 and the right-click 系统设置(X).
void openSettings(shell::Context &ctx, QWidget *parent = nullptr);

}  // namespace qinvera::framework
