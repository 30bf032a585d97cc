#pragma once
// Recording from the default sound input into a WAV file (the browser's
// "录音"): start, stop, save.  The samples come in the input's own format,
// 16-bit mono at 22050 Hz when the device takes it.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

#include "framework/wav.h"

class QAudioSource;
class QIODevice;

namespace qinvera::framework {

inline const QString kNoInputDevice = QStringLiteral("没有找到录音设备（麦克风），无法录音。");

class WavRecorder : public QObject {
    Q_OBJECT
public:
    explicit WavRecorder(QObject *parent = nullptr);
    ~WavRecorder() override;

    // True when a sound input device exists.
    static bool inputExists();
    // Starts a new recording (what was recorded before is dropped); false
    // with the reason when there is no input device or it cannot start.
    bool start(QString *error = nullptr);
    void stop();
    bool recording() const { return m_source != nullptr; }
    // Milliseconds recorded so far.
    qint64 recordedMs() const;
    bool isEmpty() const { return m_samples.isEmpty(); }
    // Writes what was recorded as a WAV file.
    bool save(const QString &path, QString *error = nullptr) const;

    // The samples and their format (also filled by tests through append()).
    void append(const QByteArray &samples) { m_samples.append(samples); }
    void setFormat(const WavFormat &f) { m_format = f; }
    const WavFormat &format() const { return m_format; }

Q_SIGNALS:
    void progress(qint64 ms);

private:
    void readAvailable();

    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    QByteArray m_samples;
    WavFormat m_format;
};

}  // namespace qinvera::framework
