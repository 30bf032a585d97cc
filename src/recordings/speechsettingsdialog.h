#pragma once
// scspeak "诗词朗读设置": reading the browser's poem aloud with the speech
// engine, for a poem without a recording.  Volume, rate and "顺序朗读"
// keep their values while the browser is open (the browser keeps the
// window); the window stays usable while the voice speaks.
#include <QDialog>
#include <functional>

#include "recordings/readaloud.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace qinvera::store {
class Prompt;
}

namespace qinvera::recordings {

// The three lines of the window.
inline const QString kSpeechNoRecording = QStringLiteral("对不起，因为没有为这首作品配音，只能采用机器发声，");
inline const QString kSpeechDataHint =
    QStringLiteral("如果听不到声音，请安装语音数据（Debian 软件包 espeak-ng-data）。");
inline const QString kSpeechRough = QStringLiteral("发声效果比较生硬，您可以在此略作调整。");

class SpeechSettingsDialog : public QDialog {
public:
    // `shown` answers the poem as the browser's first page shows it.
    SpeechSettingsDialog(ReadAloud &reader, store::Prompt &prompt, std::function<ShownPoem()> shown,
                         QWidget *parent = nullptr);

    QSpinBox *volumeBox() const { return m_volume; }
    QSpinBox *rateBox() const { return m_rate; }
    QCheckBox *sequenceBox() const { return m_sequence; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *leaveButton() const { return m_leave; }
    QList<QLabel *> lines() const { return m_lines; }

    // "开始", "停止", "离开".
    void start();
    void stop();
    void leave();

private:
    void updateButtons();

    ReadAloud &m_reader;
    store::Prompt &m_prompt;
    std::function<ShownPoem()> m_shown;
    QSpinBox *m_volume = nullptr;
    QSpinBox *m_rate = nullptr;
    QCheckBox *m_sequence = nullptr;
    QPushButton *m_start = nullptr, *m_stop = nullptr, *m_leave = nullptr;
    QList<QLabel *> m_lines;
};

}  // namespace qinvera::recordings
