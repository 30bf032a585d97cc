#pragma once
// The browser's "朗读", "配音" and "录音": its hidden sound player (repeat
// off), the reading-aloud window it keeps while it is open, and the
// recording window.
#include <QObject>
#include <functional>
#include <memory>

#include "recordings/readaloud.h"

class QDialog;
class QWidget;

namespace qinvera::shell {
class Context;
}

namespace qinvera::framework {
class SoundBackend;
class SoundPlayer;
}  // namespace qinvera::framework

namespace qinvera::recordings {

class SpeechSettingsDialog;

class BrowserSound : public QObject {
    Q_OBJECT
public:
    // `shown` answers the current poem as the browser's first page shows it.
    BrowserSound(shell::Context &ctx, QWidget *browser, std::function<ShownPoem()> shown);
    ~BrowserSound() override;  // stops what plays or speaks

    // "朗读": plays the current poem's recording once, or opens the
    // reading-aloud window when it has none (or its file is gone).
    void readAloud();
    // "配音": a sound file for the current poem, played once and stored.
    void attachRecording();
    // "录音": the recording window.
    void record();

    SpeechSettingsDialog *speechWindow() const { return m_speechWindow.get(); }
    ReadAloud &reader() { return *m_reader; }
    framework::SoundPlayer &player() { return *m_player; }

Q_SIGNALS:
    // Reading in sequence moved the poem pointer.
    void poemChanged();

private:
    shell::Context &m_ctx;
    QWidget *m_browser;
    std::function<ShownPoem()> m_shown;
    std::unique_ptr<framework::SoundBackend> m_backend;
    std::unique_ptr<framework::SoundPlayer> m_player;
    std::unique_ptr<framework::SoundBackend> m_speechBackend;
    std::unique_ptr<framework::SoundPlayer> m_speechPlayer;
    std::unique_ptr<ReadAloud> m_reader;
    std::unique_ptr<SpeechSettingsDialog> m_speechWindow;
};

}  // namespace qinvera::recordings
