#pragma once
// log: the background window.  It fills the main window behind every
// screen, shows the wallpaper poemxt.图象 and plays the background music
// poemxt.声音 (when poemxt.声音开关 is on) over and over.
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "shell/background.h"
#include "shell/music.h"

namespace qinvera::shell {

class Context;

class BackgroundWindow : public QWidget, public Background {
    Q_OBJECT
public:
    // `port` null: the system's player.
    BackgroundWindow(Context &ctx, std::unique_ptr<MusicPort> port = nullptr, QWidget *parent = nullptr);
    ~BackgroundWindow() override;

    // Reads poemxt: wallpaper and music (the window's opening steps).
    void load();

    void setPicture(const QString &path) override;
    QString picture() const override { return m_picturePath; }
    bool hasPicture() const { return !m_pixmap.isNull(); }
    void playBackgroundMusic(const QString &path) override;
    void stopMusic() override;
    void restartMusic() override;
    bool musicPlaying() const override { return m_music.playing(); }
    BackgroundMusic &music() { return m_music; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Context &m_ctx;
    std::unique_ptr<MusicPort> m_port;
    BackgroundMusic m_music;
    QString m_picturePath;
    QPixmap m_pixmap;
};

}  // namespace qinvera::shell
