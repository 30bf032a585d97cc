#pragma once
// The background window `log` as other screens see it: its wallpaper and
// its background music.  The settings screen changes both; the dubbed-poem
// screen and the single-page view restart the music when they close.
#include <QString>

namespace qinvera::shell {

class Background {
public:
    virtual ~Background() = default;

    // Shows a picture file as the wallpaper; an empty path shows none.
    virtual void setPicture(const QString &path) = 0;
    virtual QString picture() const = 0;

    // playBackgroundMusic: plays a sound file over and over (the file of the same name in
    // the program's folder when none exists at the path); nothing happens
    // without a sound device or when neither file exists.
    virtual void playBackgroundMusic(const QString &path) = 0;
    // Stops the music, and the player no longer starts by itself.
    virtual void stopMusic() = 0;
    // The opening steps again: plays poemxt.声音 when poemxt.声音开关 is on.
    virtual void restartMusic() = 0;
    virtual bool musicPlaying() const = 0;
};

}  // namespace qinvera::shell
