#pragma once
// "录音": a small recording window of our own.  It records from the default
// sound input and saves a WAV file where the user chooses; the recording is
// attached to a poem afterwards with "配音".
#include <QDialog>
#include <functional>

#include "framework/recorder.h"

class QLabel;
class QPushButton;

namespace qinvera::store {
class Prompt;
}

namespace qinvera::recordings {

class RecordingWindow : public QDialog {
public:
    RecordingWindow(store::Prompt &prompt, const QString &suggestedName, QWidget *parent = nullptr);

    framework::WavRecorder &recorder() { return m_recorder; }
    QPushButton *recordButton() const { return m_record; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *timeLabel() const { return m_time; }

    void record();
    void stop();
    // Asks for the file and writes the recording; false when cancelled or failed.
    bool save();

protected:
    void done(int r) override;

private:
    void updateState();

    store::Prompt &m_prompt;
    QString m_suggested;
    framework::WavRecorder m_recorder;
    QPushButton *m_record = nullptr, *m_stop = nullptr, *m_save = nullptr, *m_leave = nullptr;
    QLabel *m_time = nullptr;
};

// "录音": the recording window, or the message that no input device exists.
void openRecorder(store::Prompt &prompt, const QString &suggestedName, QWidget *parent,
                  const std::function<int(QDialog *)> &run);

}  // namespace qinvera::recordings
