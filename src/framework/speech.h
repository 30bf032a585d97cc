#pragma once
// Reading aloud with the speech engine libespeak-ng and its Mandarin voice.
// A text is synthesised into a buffer of 16-bit mono samples; the engine
// runs on a thread of its own so that windows stay usable while it works,
// and a synthesis can be stopped at any moment.  Playing the buffer is left
// to the caller (a WAV file through the sound player).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

namespace qinvera::framework {

// The voice's settings as the reading-aloud window shows them.
struct SpeechSettings {
    int volume = 100;  // 0 to 100
    int rate = 0;      // -10 (slowest) to 10 (fastest)
};

// The engine's own values: volume 0–100 onto the engine's amplitude, where
// 100 is its normal full volume (louder distorts); rate −10…10 onto words
// per minute, −10 the engine's slowest, 0 its normal and 10 its fastest, in
// even steps on each side.
int engineVolume(int volume);
int engineRate(int rate);

// Synthesised speech.
struct SpeechAudio {
    QByteArray samples;  // 16-bit signed, native byte order, mono
    int sampleRate = 0;
    QString error;  // non-empty when the engine could not speak
    bool cancelled = false;

    bool ok() const { return error.isEmpty() && !cancelled; }
    qint64 sampleCount() const { return samples.size() / 2; }
    // The largest absolute sample value.
    int peak() const;
    // The buffer as a WAV file (RIFF, PCM).
    QByteArray wav() const;
};

// Synthesises a text with the Mandarin voice on the calling thread.  The
// engine is one per process: calls from several threads take turns.
// Setting `*cancel` stops the synthesis soon (the answer is then cancelled).
SpeechAudio synthesise(const QString &text, const SpeechSettings &settings, const std::atomic_bool *cancel = nullptr);

// True when the engine starts and has its Mandarin voice; otherwise the
// reason in *error.
bool speechAvailable(QString *error = nullptr);

// Synthesis off the user-interface thread: say() starts one text; ready()
// comes on the owner's thread with its sound.  A new say() or stop() drops
// a synthesis still running (its result never arrives).
class SpeechEngine : public QObject {
    Q_OBJECT
public:
    explicit SpeechEngine(QObject *parent = nullptr);
    ~SpeechEngine() override;  // stops and waits for the thread

    void say(const QString &text, const SpeechSettings &settings);
    void stop();
    bool busy() const { return m_job != nullptr; }

Q_SIGNALS:
    void ready(const qinvera::framework::SpeechAudio &audio);

private:
    struct Job;
    void finish(Job *job, SpeechAudio audio);
    void dropJob();

    std::shared_ptr<Job> m_job;
    QList<std::shared_ptr<Job>> m_dropped;  // cancelled, their threads still ending
};

}  // namespace qinvera::framework

Q_DECLARE_METATYPE(qinvera::framework::SpeechAudio)
